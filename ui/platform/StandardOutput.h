// The program's standard output.
#pragma once

#include <string_view>

namespace kr::ui {

// Writes to the standard output as the system expects: on Linux the UTF-8
// bytes. On Windows a console gets the text as UTF-16 (WriteConsoleW), which
// shows right whatever the console's code page, and a file or a pipe gets
// the UTF-8 bytes, the same as on Linux. The program has windows only, so
// started from a console window it has no standard output of its own: it
// writes into the console of the program that started it (the console's
// code page is left as it is).
bool WriteStandardOutput(std::string_view utf8);

}  // namespace kr::ui
