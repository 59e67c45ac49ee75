// Kanaroll: the application entry.
#include "ui/Application.h"

int main(int argc, char** argv) {
  // --version and --help answer on the terminal here, before any window.
  kr::ui::Application app(argc, argv);
  app.createMainWindow();
  return app.exec();
}
