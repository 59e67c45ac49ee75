// Kanaroll: the application entry.
#include <QGuiApplication>

#include "data/ApplicationIcon.h"
#include "ui/Application.h"
#include "ui/CommandLine.h"

int main(int argc, char** argv) {
  // --version and --help answer on the terminal (or the console window),
  // before any window and without needing a display.
  if (const auto code = kr::ui::HandleInfoArguments(argc, argv, kr::ui::WriteStandardOutput)) return *code;
  kr::ui::Application app(argc, argv);
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kr::ui::kDesktopFileId));
  QGuiApplication::setWindowIcon(kr::ui::ApplicationIcon());
  app.createMainWindow();
  return app.exec();
}
