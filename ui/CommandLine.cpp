#include "ui/CommandLine.h"

#include <string_view>

#include "ui/Version.h"

namespace kr::ui {

std::string VersionText() { return std::string(kProductName) + " " + kFileVersion; }

std::string UsageText() {
  return "使い方: kanaroll [ファイル.kr]\n"
         "       kanaroll --version\n"
         "       kanaroll --help\n"
         "\n"
         "DSPS用名前替え支援ツール Kanaroll。\n"
         "ファイルを指定すると、起動時にそのファイルを開きます。\n"
         "\n"
         "  --version  名前とバージョンを表示して終了します\n"
         "  --help     この説明を表示して終了します\n";
}

std::optional<int> HandleInfoArguments(int argc, const char* const* argv, std::ostream& out) {
  if (argc < 2 || !argv[1]) return std::nullopt;
  const std::string_view first = argv[1];
  if (first == "--version") {
    out << VersionText() << '\n';
  } else if (first == "--help") {
    out << UsageText();
  } else {
    return std::nullopt;
  }
  out.flush();
  return out ? 0 : 1;
}

}  // namespace kr::ui
