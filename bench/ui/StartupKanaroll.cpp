// Kanaroll's own start-up, the program's one start-up path (RunProgram, as
// main.cpp runs it), ending at the first painted window (see bench_startup).
#include "PaintedProbe.h"
#include "ui/app/Program.h"
#include "ui/window/MainWindow.h"

int main(int argc, char** argv) {
  return kr::ui::RunProgram(argc, argv, [](kr::ui::MainWindow& window) { new PaintedProbe(&window); });
}
