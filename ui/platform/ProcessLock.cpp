/*
 * Stores the path without locking; destruction releases any lock still held.
 */
#include "ui/platform/ProcessLock.h"

namespace kr::ui {

ProcessLock::ProcessLock(QString path) : path_(std::move(path)) {}

ProcessLock::~ProcessLock() { unlock(); }

}  // namespace kr::ui
