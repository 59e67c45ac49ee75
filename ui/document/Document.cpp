#include "ui/document/Document.h"

namespace kr::ui {

Document::Document(QObject* parent) : QObject(parent), history_(sheet_) {
  sheet_.SetChangeListener([this](int row, ItemKind item, const Bytes& previous) {
    history_.itemChanged(row, item, previous);
    if (!sheet_.Loading()) changed();
    emit itemChanged(row, item);
  });
  sheet_.SetCommonPartListener([this](const Bytes& previous) {
    history_.commonPartChanged(previous);
    if (!sheet_.Loading()) changed();
  });
  connect(&history_.stack(), &QUndoStack::cleanChanged, this, [this](bool clean) {
    sheet_.SetModified(!clean);
    if (recovery_) recovery_->modifiedChanged(!clean);
    emit modifiedChanged(!clean);
  });
}

Document::~Document() {
  recovery_.reset();
  sheet_.SetChangeListener(nullptr);
  sheet_.SetCommonPartListener(nullptr);
}

void Document::keepRecoveryCopies(const QString& folder) {
  recovery_.reset();
  recovery_ = std::make_unique<RecoveryWriter>(sheet_, folder);
}

void Document::markSaved() {
  history_.markSaved();
  // A save of a sheet that was clean already (nothing tells of it) may have
  // kept its new bytes safe in the copy first: on the disk now, it goes.
  if (recovery_ && !sheet_.Modified()) recovery_->discard();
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
