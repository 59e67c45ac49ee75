/*
 * Turns UTF-8 paths into QString and hands WriteAll's pieces to the device.
 */
#include "ui/platform/SystemDocumentFiles.h"

namespace kr::ui {

QString ToQtPath(const std::string& path) {
  return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

// WriteAll treats a count short of size as a failed save.
qint64 SystemDocumentFiles::WritePiece(QIODevice& device, const char* data, qint64 size) {
  return device.write(data, size);
}

}  // namespace kr::ui
