#include "ui/sheet/SheetHistory.h"

#include <QUndoCommand>

namespace kr::ui {

namespace {
enum StepId { kItemStep = 1, kCommonPartStep = 2 };
}  // namespace

// A change of one text from `before` to `after`, made by redo() (also when
// it is pushed) and taken back by undo().
class SheetHistory::Step : public QUndoCommand {
 public:
  Step(ResultSheet& sheet, int row, ItemKind item, Bytes before, Bytes after)
      : sheet_(sheet), row_(row), item_(item), before_(std::move(before)), after_(std::move(after)) {}
  void undo() override { apply(before_); }
  void redo() override { apply(after_); }
  // The cell it changes; row -1 for the common part.
  int row() const { return row_; }
  ItemKind item() const { return item_; }

 protected:
  // Takes the later step's end as this one's; a step that ends where it
  // began is obsolete, and the stack drops it.
  void extendTo(const Bytes& after) {
    after_ = after;
    setObsolete(after_ == before_);
  }
  const Bytes& after() const { return after_; }

 private:
  void apply(const Bytes& text) {
    if (row_ < 0)
      sheet_.SetCommonPart(text);
    else
      sheet_.SetItem(row_, item_, text);
  }

  ResultSheet& sheet_;
  int row_;
  ItemKind item_;
  Bytes before_;
  Bytes after_;
};

// A cell's text.
class SheetHistory::ItemStep : public Step {
 public:
  ItemStep(ResultSheet& sheet, int row, ItemKind item, Bytes before, Bytes after, EditKind kind, bool mergeable)
      : Step(sheet, row, item, std::move(before), std::move(after)), kind_(kind), mergeable_(mergeable) {}

  int id() const override { return kItemStep; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const ItemStep*>(other);
    // One run of typing in one cell; an emptied cell stands alone.
    if (!next->mergeable_ || kind_ != EditKind::Typing || next->kind_ != EditKind::Typing) return false;
    if (next->row() != row() || next->item() != item() || after().empty() || next->after().empty()) return false;
    extendTo(next->after());
    return true;
  }

 private:
  EditKind kind_;
  bool mergeable_;
};

// The common part, its three fields together.
class SheetHistory::CommonPartStep : public Step {
 public:
  CommonPartStep(ResultSheet& sheet, Bytes before, Bytes after, int run)
      : Step(sheet, -1, ItemKind::Price, std::move(before), std::move(after)), run_(run) {}

  int id() const override { return kCommonPartStep; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const CommonPartStep*>(other);
    if (run_ == 0 || next->run_ != run_) return false;
    extendTo(next->after());
    return true;
  }

 private:
  int run_;
};

SheetHistory::SheetHistory(ResultSheet& sheet, QObject* parent) : QObject(parent), sheet_(sheet) {
  stack_.setUndoLimit(0);  // no limit: a sheet's whole history is small
}

void SheetHistory::edit(int row, ItemKind item, Bytes text, EditKind kind) {
  const Bytes& before = sheet_.Item(row, item);
  if (before == text) return;
  const int steps = stack_.index();
  stack_.push(new ItemStep(sheet_, row, item, before, std::move(text), kind, runOpen_));
  // A run that came back to its start left no step: what follows begins anew.
  runOpen_ = kind == EditKind::Typing && stack_.index() >= steps;
}

void SheetHistory::editCommonPart(Bytes text) {
  if (sheet_.CommonPart() == text) return;
  runOpen_ = false;
  stack_.push(new CommonPartStep(sheet_, sheet_.CommonPart(), std::move(text), commonRun_));
}

void SheetHistory::startCommonPartRun() { commonRun_ = ++commonRuns_; }

void SheetHistory::startAfresh() {
  stack_.clear();
  stack_.resetClean();
  runOpen_ = false;
  commonRun_ = 0;
}

void SheetHistory::markSaved() {
  stack_.setClean();
  runOpen_ = false;  // typing after a save is a new step
}

void SheetHistory::undo() {
  if (!stack_.canUndo()) return;
  runOpen_ = false;
  stack_.undo();
  const auto* step = static_cast<const Step*>(stack_.command(stack_.index()));
  emit replayed(step->row(), step->item(), true);
}

void SheetHistory::redo() {
  if (!stack_.canRedo()) return;
  runOpen_ = false;
  stack_.redo();
  const auto* step = static_cast<const Step*>(stack_.command(stack_.index() - 1));
  emit replayed(step->row(), step->item(), false);
}

}  // namespace kr::ui
