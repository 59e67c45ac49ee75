#include "ui/sheet/SheetHistory.h"

#include <QUndoCommand>

namespace kr::ui {

namespace {
enum StepId { kItemStep = 1, kCommonPartStep = 2 };

// A change from `before` to `after`. A step is pushed after its change was
// made, so its first redo() does nothing.
class AppliedStep : public QUndoCommand {
 public:
  AppliedStep(Bytes before, Bytes after) : before_(std::move(before)), after_(std::move(after)) {}
  void undo() override { apply(before_); }
  void redo() override {
    if (done_) apply(after_);
    done_ = true;
  }

 protected:
  virtual void apply(const Bytes& text) = 0;
  // Takes the later step's end as this one's; a step that ends where it
  // began is obsolete, and the stack drops it.
  void extendTo(const Bytes& after) {
    after_ = after;
    setObsolete(after_ == before_);
  }
  Bytes before_;
  Bytes after_;

 private:
  bool done_ = false;
};
}  // namespace

// A cell's text.
class SheetHistory::ItemStep : public AppliedStep {
 public:
  ItemStep(SheetHistory& history, int row, ItemKind item, Bytes before, Bytes after, EditKind kind, bool mergeable)
      : AppliedStep(std::move(before), std::move(after)), history_(history), row_(row), item_(item), kind_(kind),
        mergeable_(mergeable) {}

  int id() const override { return kItemStep; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const ItemStep*>(other);
    // One run of typing in one cell; an emptied cell stands alone.
    if (!next->mergeable_ || kind_ != EditKind::Typing || next->kind_ != EditKind::Typing) return false;
    if (next->row_ != row_ || next->item_ != item_ || after_.empty() || next->after_.empty()) return false;
    extendTo(next->after_);
    return true;
  }

 private:
  void apply(const Bytes& text) override {
    history_.lastRow_ = row_;
    history_.lastItem_ = item_;
    history_.sheet_.SetItem(row_, item_, text);
  }

  SheetHistory& history_;
  int row_;
  ItemKind item_;
  EditKind kind_;
  bool mergeable_;
};

// The common part, its three fields together.
class SheetHistory::CommonPartStep : public AppliedStep {
 public:
  CommonPartStep(SheetHistory& history, Bytes before, Bytes after, int run)
      : AppliedStep(std::move(before), std::move(after)), history_(history), run_(run) {}

  int id() const override { return kCommonPartStep; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const CommonPartStep*>(other);
    if (run_ == 0 || next->run_ != run_) return false;
    extendTo(next->after_);
    return true;
  }

 private:
  void apply(const Bytes& text) override {
    history_.lastRow_ = -1;
    history_.sheet_.SetCommonPart(text);
  }

  SheetHistory& history_;
  int run_;
};

SheetHistory::SheetHistory(ResultSheet& sheet, QObject* parent) : QObject(parent), sheet_(sheet) {
  stack_.setUndoLimit(0);  // no limit: a sheet's whole history is small
}

void SheetHistory::push(QUndoCommand* step) {
  if (replaying_) {
    delete step;
    return;
  }
  stack_.push(step);
}

void SheetHistory::itemChanged(int row, ItemKind item, const Bytes& previous) {
  if (replaying_ || sheet_.Loading()) return;
  const EditKind kind = pendingKind_;
  const int steps = stack_.index();
  push(new ItemStep(*this, row, item, previous, sheet_.Item(row, item), kind, runOpen_));
  // A run that came back to its start left no step: what follows begins anew.
  runOpen_ = kind == EditKind::Typing && stack_.index() >= steps;
}

void SheetHistory::commonPartChanged(const Bytes& previous) {
  if (replaying_ || sheet_.Loading()) return;
  runOpen_ = false;
  push(new CommonPartStep(*this, previous, sheet_.CommonPart(), commonRun_));
}

void SheetHistory::edit(int row, ItemKind item, Bytes text, EditKind kind) {
  pendingKind_ = kind;
  sheet_.SetItem(row, item, std::move(text));
  pendingKind_ = EditKind::Other;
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

void SheetHistory::undo() { replay(&QUndoStack::canUndo, &QUndoStack::undo); }

void SheetHistory::redo() { replay(&QUndoStack::canRedo, &QUndoStack::redo); }

void SheetHistory::replay(bool (QUndoStack::*can)() const, void (QUndoStack::*step)()) {
  if (!(stack_.*can)()) return;
  runOpen_ = false;
  replaying_ = true;
  (stack_.*step)();
  replaying_ = false;
  emit replayed(lastRow_, lastItem_);
}

}  // namespace kr::ui
