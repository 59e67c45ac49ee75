// Kanaroll's own start-up, as main.cpp runs it, ending at the first painted
// window (see bench_startup).
#include "PaintedProbe.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"

int main(int argc, char** argv) {
  kr::ui::Application app(argc, argv);
  app.createMainWindow();
  PaintedProbe probe(app.mainWindow());
  return app.exec();
}
