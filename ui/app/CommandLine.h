// The command line. Only "--version" (the program's name and file version)
// and "--help" (a short usage text) are options, and only as the first
// argument; "--" ends the options. Any other first argument names the
// document to open at start, even one that starts with "-"; further
// arguments are ignored. main() answers the two options before anything
// else is set up.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

// Writes UTF-8 text somewhere; whether all of it was written.
using TextWriter = std::function<bool(std::string_view utf8)>;

// Handles "--version" or "--help", giving the answer to `write`; returns the
// exit code then (1 when the answer could not be written), and nullopt when
// the arguments are for the program itself.
std::optional<int> HandleInfoArguments(int argc, const char* const* argv, const TextWriter& write);


}  // namespace kr::ui
