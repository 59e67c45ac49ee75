// The Windows side of the program's arguments and paths: UTF-8 in the core,
// UTF-16 at the system.
#include <windows.h>
#include <shellapi.h>
// windows.h names FormatMessageA/W so; Kanaroll's own is meant here.
#undef FormatMessage

#include <QDir>

#include "ui/platform/SystemDocumentFiles.h"

namespace kr::ui {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  int count = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) arguments.push_back(QString::fromWCharArray(wide[i]).toStdString());
    LocalFree(wide);
    return arguments;
  }
  for (int i = 1; i < argc; ++i) arguments.push_back(QString::fromLocal8Bit(argv[i]).toStdString());
  return arguments;
}

std::string FromQtPath(const QString& path) {
  // Qt's dialogs answer with '/'; Windows paths are shown and kept with '\'.
  return QDir::toNativeSeparators(path).toStdString();
}

std::string WorkingFolder() { return QDir::toNativeSeparators(QDir::currentPath()).toStdString(); }

}  // namespace kr::ui
