#include "ui/document/Document.h"

namespace kr::ui {

Document::Document(QObject* parent) : QObject(parent), history_(sheet_) {
  sheet_.AddListener(this);
  connect(&history_.stack(), &QUndoStack::cleanChanged, this, [this](bool clean) {
    if (recovery_) recovery_->modifiedChanged(!clean);
  });
}

Document::~Document() {
  recovery_.reset();
  sheet_.RemoveListener(this);
}

void Document::keepRecoveryCopies(const QString& folder) {
  recovery_.reset();
  recovery_ = std::make_unique<RecoveryWriter>(sheet_, folder, [this] { return modified(); });
}

void Document::SheetReplaced() {
  // Undo cannot reach back into another document.
  history_.startAfresh();
  changed();
}

void Document::markSaved() {
  history_.markSaved();
  // A save of a sheet that was clean already (nothing tells of it) may have
  // kept its new bytes safe in the copy first: on the disk now, it goes.
  if (recovery_ && !modified()) recovery_->discard();
}

void Document::changed() {
  ++changes_;
  if (recovery_) recovery_->documentChanged();
}

void Document::commonPartDialogClosed() {
  history_.endCommonPartRun();
  // Whatever the dialog changed, the player has been through the common
  // part: the question before closing asks about it.
  if (history_.stack().isClean()) history_.forgetSavedState();
  // Counted even when the dialog changed nothing, so a decision taken at the earlier count lapses.
  changed();
}

}  // namespace kr::ui
