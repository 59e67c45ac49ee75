#include "ui/platform/ProcessLock.h"

#include "ui/platform/SystemDocumentFiles.h"

namespace kr::ui {

ProcessLock::ProcessLock(QString path) : path_(std::move(path)) {}

ProcessLock::~ProcessLock() { unlock(); }

bool ProcessLock::tryLock() {
  if (isLocked()) return true;
  lock_ = FileLock::Take(FromQtPath(path_), FileLock::Wait::No, error_);
  return isLocked();
}

void ProcessLock::unlock(bool removeFile) {
  if (!lock_) return;
  lock_->Release(removeFile);
  lock_.reset();
}

}  // namespace kr::ui
