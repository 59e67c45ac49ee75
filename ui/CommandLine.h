// The command line. Only "--version" (the program's name and file version)
// and "--help" (a short usage text) are options, and only as the first
// argument; "--" ends the options. Any other first argument names the
// document to open at start, even one that starts with "-"; further
// arguments are ignored. main() answers the two options before anything
// else is set up.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kr::ui {

// "Kanaroll 1.7.0.236".
std::string VersionText();
// How to start the program, in Japanese.
std::string UsageText();

struct CommandLine {
  enum class Action { Run, PrintVersion, PrintHelp };
  Action action = Action::Run;
  // The document to open at start, in the platform's own path form.
  std::optional<std::string> document;
};

// `arguments` are those after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Handles "--version" or "--help", writing to `out`; returns the exit code
// then, and nullopt when the arguments are for the program itself.
std::optional<int> HandleInfoArguments(int argc, const char* const* argv, std::ostream& out);

}  // namespace kr::ui
