// Kanaroll: the application entry.
#include <QGuiApplication>

#include "data/ApplicationIcon.h"
#include "ui/app/Program.h"
#include "ui/app/CommandLine.h"
#include "ui/platform/StandardOutput.h"

int main(int argc, char** argv) {
  // --version and --help answer on the terminal (or the console window),
  // before any window and without needing a display.
  if (const auto code = kr::ui::HandleInfoArguments(argc, argv, kr::ui::WriteStandardOutput)) return *code;
  kr::ui::Program app(argc, argv);
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kr::ui::kDesktopFileId));
  QGuiApplication::setWindowIcon(kr::ui::ApplicationIcon());
  app.createMainWindow();
  return app.exec();
}
