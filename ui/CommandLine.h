// The two arguments that are not a document path: "--version" prints the
// program's name and file version, "--help" a short usage text. main() asks
// this before anything else is set up.
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace kr::ui {

// "Kanaroll 1.7.0.236".
std::string VersionText();
// How to start the program, in Japanese.
std::string UsageText();

// Handles "--version" or "--help" when it is the first argument (the only one
// the program looks at), writing to `out`; returns the exit code then, and
// nullopt when the arguments are for the program itself.
std::optional<int> HandleInfoArguments(int argc, const char* const* argv, std::ostream& out);

}  // namespace kr::ui
