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

void Document::keepRecoveryCopies(QWidget* window, const QString& folder, RecoveryKeeper::Restore restore) {
  recovery_.reset();
  recovery_ = std::make_unique<RecoveryKeeper>(window, sheet_, folder, std::move(restore),
                                               [this] { return modified(); });
}

void Document::SheetReplaced() {
  // Undo cannot reach back into another document.
  history_.startAfresh();
  changed();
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
  changed();
}

}  // namespace kr::ui
