// Kanaroll's own start-up, as main.cpp runs it, ending at the first painted
// window (see bench_startup).
#include "PaintedProbe.h"
#include "ui/app/Program.h"
#include "ui/window/MainWindow.h"

int main(int argc, char** argv) {
  kr::ui::Program app(argc, argv);
  app.createMainWindow();
  PaintedProbe probe(app.mainWindow());
  return app.exec();
}
