#include <QGuiApplication>

#include "ui/app/DesktopIdentity.h"

namespace kr::ui {

void ApplyDesktopIdentity() {
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileId));
  // No window icon for Qt: the window class takes IDI_ICON1 from the program
  // file (kanaroll.rc), in the sizes Windows asks for, with nothing decoded
  // or converted by the program.
}

}  // namespace kr::ui
