// The POSIX side of the program's arguments and paths: a path is the file
// name's bytes, whatever they are.
#include <unistd.h>

#include <cerrno>

#include "ui/platform/SystemDocumentFiles.h"

namespace kr::ui {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

std::string FromQtPath(const QString& path) { return path.toStdString(); }

std::string WorkingFolder() {
  // The folder's exact bytes, whatever they are; empty when it is gone.
  std::string folder(256, '\0');
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return {};
    folder.resize(folder.size() * 2);
  }
  folder.resize(folder.find('\0'));
  return folder;
}

}  // namespace kr::ui
