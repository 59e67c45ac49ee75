/*
 * Turns the arguments into an action and an optional document, and answers the two information
 * options as text. ParseCommandLine alone decides what an argument means; HandleInfoArguments
 * relies on it and yields an exit code only when an option was answered.
 */
#include "ui/app/CommandLine.h"

#include "ui/Version.h"

namespace kr::ui {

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
    // After "--", even "--help" is a document name; a lone "--" leaves the document unset.
    if (arguments.size() > 1) line.document = arguments[1];
  } else {
    line.document = first;
  }
  return line;
}

std::optional<int> HandleInfoArguments(int argc, const char* const* argv, const TextWriter& write) {
  // Only the first argument can be an option.
  std::vector<std::string> arguments;
  // For "-- a.kr" only "--" is passed on, which parses to Run; the document has to come from a
  // full parse.
  if (argc > 1 && argv[1]) arguments.emplace_back(argv[1]);
  const auto action = ParseCommandLine(arguments).action;
  if (action == CommandLine::Action::Run) return std::nullopt;
  const std::string answer =
      action == CommandLine::Action::PrintVersion ? VersionText() + "\n" : UsageText();
  return write(answer) ? 0 : 1;
}

}  // namespace kr::ui
