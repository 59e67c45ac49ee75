// The POSIX side of the standard output: the bytes as they are.
#include <cstdio>

#include "ui/platform/StandardOutput.h"

namespace kr::ui {

bool WriteStandardOutput(std::string_view utf8) {
  return std::fwrite(utf8.data(), 1, utf8.size(), stdout) == utf8.size() && std::fflush(stdout) == 0;
}

}  // namespace kr::ui
