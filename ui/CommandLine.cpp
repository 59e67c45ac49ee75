/*
 * Answers version and usage requests and sorts the first argument into an option or a document to
 * open. HandleInfoArguments passes at most that argument through ParseCommandLine, then hands the
 * resulting text to the caller's writer. WriteStandardOutput takes UTF-8; on Windows it tells a
 * console from a file or pipe, and both ways out share WriteInPieces.
 */
#include "ui/CommandLine.h"

#include "ui/Version.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#else
#include <cstdio>
#endif

namespace kr::ui {

namespace {

#ifdef _WIN32
// Writes through `write(data, count, &written)`, which returns whether it
// worked, in pieces that a DWORD can count.
template <typename Char, typename Write>
bool WriteInPieces(std::basic_string_view<Char> rest, Write write) {
  // Keeps the cast to DWORD below from truncating a large size: 2,500,000 bytes go out as two
  // pieces of 1,048,576 and one of 402,848.
  constexpr std::size_t kLargestPiece = 1 << 20;
  while (!rest.empty()) {
    DWORD written = 0;
    const auto piece = static_cast<DWORD>(std::min(rest.size(), kLargestPiece));
    // A call that succeeds but writes nothing counts as a failure, since the loop would otherwise
    // never end.
    if (!write(rest.data(), piece, &written) || written == 0) return false;
    // Advances by what was really written, so a short write resumes at the first unit left over.
    rest.remove_prefix(written);
  }
  return true;
}

bool WriteBytes(HANDLE file, std::string_view bytes) {
  return WriteInPieces(bytes, [file](const char* data, DWORD count, DWORD* written) {
    return WriteFile(file, data, count, written, nullptr) != 0;
  });
}

bool WriteConsoleText(HANDLE console, std::string_view utf8) {
  // MultiByteToWideChar fails on a length of zero, which would turn an empty text into an error.
  if (utf8.empty()) return true;
  const int size = static_cast<int>(utf8.size());
  // Without a buffer the call only returns the number of UTF-16 units needed: the three bytes of
  // "あ" give 1.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  if (length <= 0) return false;
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), length);
  return WriteInPieces(std::wstring_view(text), [console](const wchar_t* data, DWORD count, DWORD* written) {
    return WriteConsoleW(console, data, count, written, nullptr) != 0;
  });
}
#endif

}  // namespace

bool WriteStandardOutput(std::string_view utf8) {
#ifdef _WIN32
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE borrowed = INVALID_HANDLE_VALUE;
  // A Windows GUI program may start without a standard output; the text then goes to the console
  // of the process that started it, if there is one.
  if (out == nullptr || out == INVALID_HANDLE_VALUE) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    borrowed = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (borrowed == INVALID_HANDLE_VALUE) return false;
    out = borrowed;
  }
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console handle, so redirected output receives the UTF-8
  // bytes unconverted.
  const bool written = GetConsoleMode(out, &mode) ? WriteConsoleText(out, utf8) : WriteBytes(out, utf8);
  if (borrowed != INVALID_HANDLE_VALUE) CloseHandle(borrowed);
  return written;
#else
  return std::fwrite(utf8.data(), 1, utf8.size(), stdout) == utf8.size() && std::fflush(stdout) == 0;
#endif
}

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
    // A lone "--" leaves the document unset, as if no argument had been given.
    if (arguments.size() > 1) line.document = arguments[1];
  } else {
    line.document = first;
  }
  return line;
}

std::optional<int> HandleInfoArguments(int argc, const char* const* argv, const TextWriter& write) {
  // Only the first argument can be an option.
  std::vector<std::string> arguments;
  if (argc > 1 && argv[1]) arguments.emplace_back(argv[1]);
  const auto action = ParseCommandLine(arguments).action;
  if (action == CommandLine::Action::Run) return std::nullopt;
  const std::string answer =
      action == CommandLine::Action::PrintVersion ? VersionText() + "\n" : UsageText();
  return write(answer) ? 0 : 1;
}

}  // namespace kr::ui
