#include "ui/SheetHistory.h"

#include <QUndoCommand>

namespace kr::ui {

namespace {
enum StepId { kItemStep = 1, kCommonPartStep = 2 };
}  // namespace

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
  Bytes before_;
  Bytes after_;

 private:
  bool done_ = false;
};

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
    after_ = next->after_;
    return true;
  }

 private:
  void apply(const Bytes& text) override {
    history_.writeItem_(row_, item_, text);
    history_.afterReplay(row_, item_);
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
  CommonPartStep(SheetHistory& history, Bytes before, Bytes after, int showing)
      : AppliedStep(std::move(before), std::move(after)), history_(history), showing_(showing) {}

  int id() const override { return kCommonPartStep; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const CommonPartStep*>(other);
    if (next->showing_ != showing_) return false;
    after_ = next->after_;
    return true;
  }

 private:
  void apply(const Bytes& text) override {
    history_.sheet_.SetCommonPart(text);
    history_.sheet_.SetModified(true);
    history_.afterReplay(-1, ItemKind::Price);
  }

  SheetHistory& history_;
  int showing_;
};

SheetHistory::SheetHistory(ResultSheet& sheet,
                           std::function<void(int row, ItemKind item, const Bytes& text)> writeItem,
                           QObject* parent)
    : QObject(parent), sheet_(sheet), writeItem_(std::move(writeItem)) {
  stack_.setUndoLimit(0);  // no limit: a sheet's whole history is small
}

void SheetHistory::push(QUndoCommand* step) {
  if (replaying_) {
    delete step;
    return;
  }
  stack_.push(step);
}

void SheetHistory::recordItem(int row, ItemKind item, Bytes before, Bytes after, EditKind kind) {
  push(new ItemStep(*this, row, item, std::move(before), std::move(after), kind, runOpen_));
  runOpen_ = kind == EditKind::Typing;
}

void SheetHistory::recordCommonPart(Bytes before, Bytes after, int showing) {
  runOpen_ = false;
  push(new CommonPartStep(*this, std::move(before), std::move(after), showing));
}

void SheetHistory::startAfresh() {
  stack_.clear();
  stack_.resetClean();
  runOpen_ = false;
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
  // The step marked the sheet modified as any change does; back where the
  // document was saved or opened, it is not.
  if (stack_.isClean()) sheet_.SetModified(false);
  emit replayed(lastRow_, lastItem_);
}

void SheetHistory::afterReplay(int row, ItemKind item) {
  lastRow_ = row;
  lastItem_ = item;
}

}  // namespace kr::ui
