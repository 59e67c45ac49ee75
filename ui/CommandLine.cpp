#include "ui/CommandLine.h"

#include "ui/Version.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#endif

namespace kr::ui {

namespace {

// A program with windows only has no standard output of its own when started
// from a console window: borrow that console, in UTF-8, for the answer. Output
// redirected to a file or a pipe is already there and stays as it is.
void ReachTheConsole(std::ostream& out) {
#ifdef _WIN32
  const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  SetConsoleOutputCP(CP_UTF8);
  if (std::freopen("CONOUT$", "w", stdout)) out.clear();
#else
  (void)out;
#endif
}

}  // namespace

std::string VersionText() { return std::string(kProductName) + " " + kFileVersion; }

std::string UsageText() {
  return "使い方: kanaroll [ファイル.kr]\n"
         "       kanaroll -- ファイル\n"
         "       kanaroll --version\n"
         "       kanaroll --help\n"
         "\n"
         "DSPS用名前替え支援ツール Kanaroll。\n"
         "ファイルを指定すると、起動時にそのファイルを開きます。\n"
         "\"-\" で始まる名前もファイル名です。\"--\" の次の引数は必ずファイル名になります。\n"
         "\n"
         "  --version  名前とバージョンを表示して終了します\n"
         "  --help     この説明を表示して終了します\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  if (arguments.empty()) return line;
  const std::string& first = arguments[0];
  if (first == "--version") {
    line.action = CommandLine::Action::PrintVersion;
  } else if (first == "--help") {
    line.action = CommandLine::Action::PrintHelp;
  } else if (first == "--") {
    if (arguments.size() > 1) line.document = arguments[1];
  } else {
    line.document = first;
  }
  return line;
}

std::optional<int> HandleInfoArguments(int argc, const char* const* argv, std::ostream& out) {
  // Only the first argument can be an option.
  std::vector<std::string> arguments;
  if (argc > 1 && argv[1]) arguments.emplace_back(argv[1]);
  const auto action = ParseCommandLine(arguments).action;
  if (action == CommandLine::Action::Run) return std::nullopt;
  ReachTheConsole(out);
  if (action == CommandLine::Action::PrintVersion)
    out << VersionText() << '\n';
  else
    out << UsageText();
  out.flush();
  return out ? 0 : 1;
}

}  // namespace kr::ui
