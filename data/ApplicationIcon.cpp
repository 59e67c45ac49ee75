/*
 * Gathers the embedded drawings into one multi-size QIcon.
 */
#include "data/ApplicationIcon.h"

#include <QString>

namespace kr::ui {

QIcon ApplicationIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    // Size 16 names kanaroll-16.png, so a new size needs a matching resource.
    icon.addFile(QStringLiteral(":/icons/kanaroll-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace kr::ui
