// Kanaroll: the application entry.
#include "ui/app/Program.h"

int main(int argc, char** argv) { return kr::ui::RunProgram(argc, argv); }
