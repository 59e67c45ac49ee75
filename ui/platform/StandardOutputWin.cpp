// The Windows side of the standard output: the console as wide text, or
// the bytes as they are into a pipe or a file. A program with windows only
// has no standard output of its own; it borrows its parent's console.
#include <windows.h>

#include <algorithm>
#include <string>

#include "ui/platform/StandardOutput.h"

namespace kr::ui {

namespace {

// Writes through `write(data, count, &written)`, which returns whether it
// worked, in pieces that a DWORD can count.
template <typename Char, typename Write>
bool WriteInPieces(std::basic_string_view<Char> rest, Write write) {
  constexpr std::size_t kLargestPiece = 1 << 20;
  while (!rest.empty()) {
    DWORD written = 0;
    const auto piece = static_cast<DWORD>(std::min(rest.size(), kLargestPiece));
    if (!write(rest.data(), piece, &written) || written == 0) return false;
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
  if (utf8.empty()) return true;
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  if (length <= 0) return false;
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), length);
  return WriteInPieces(std::wstring_view(text), [console](const wchar_t* data, DWORD count, DWORD* written) {
    return WriteConsoleW(console, data, count, written, nullptr) != 0;
  });
}

}  // namespace

bool WriteStandardOutput(std::string_view utf8) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE borrowed = INVALID_HANDLE_VALUE;
  if (out == nullptr || out == INVALID_HANDLE_VALUE) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    borrowed = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (borrowed == INVALID_HANDLE_VALUE) return false;
    out = borrowed;
  }
  DWORD mode = 0;
  const bool written = GetConsoleMode(out, &mode) ? WriteConsoleText(out, utf8) : WriteBytes(out, utf8);
  if (borrowed != INVALID_HANDLE_VALUE) CloseHandle(borrowed);
  return written;
}

}  // namespace kr::ui
