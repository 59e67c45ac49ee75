// Code page 932 through the system's conversion (MultiByteToWideChar and
// WideCharToMultiByte). Windows fails a whole call on one invalid byte and
// gives no position, so a run that fails is converted again one character
// at a time, which finds the invalid ones.
#include <windows.h>

#include "sheet/Constants.h"
#include "ui/platform/Cp932Codec.h"

namespace kr::ui::cp932 {

namespace {

constexpr UINT kCodePage = 932;

// Converts bytes that must all be valid; returns the count of UTF-16 units
// written to `out`, or 0 when any byte is not part of a CP932 character.
int ConvertStrict(const char* bytes, int size, char16_t* out, int capacity) {
  return MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes, size,
                             reinterpret_cast<wchar_t*>(out), capacity);
}

bool IsStandInByte(unsigned char b) { return b == 0x80 || b == 0xA0 || b >= 0xFD; }

}  // namespace

QString DecodeRun(std::string_view run, bool* error) {
  if (run.empty()) return {};
  // Windows maps 0x80, 0xA0 and 0xFD-0xFF to stand-in characters; they are
  // no Shift-JIS characters, so they count as invalid here.
  bool standIns = false;
  for (std::size_t i = 0; i < run.size() && !standIns; ++i) {
    const auto b = static_cast<unsigned char>(run[i]);
    if (IsLeadByte(b)) ++i;
    else standIns = IsStandInByte(b);
  }
  const int size = static_cast<int>(run.size());
  // A CP932 character never needs more UTF-16 units than it has bytes.
  QString out(size, Qt::Uninitialized);
  if (!standIns) {
    const int n = ConvertStrict(run.data(), size, reinterpret_cast<char16_t*>(out.data()), size);
    if (n > 0) {
      out.truncate(n);
      return out;
    }
  }

  out.clear();
  std::size_t i = 0;
  while (i < run.size()) {
    const auto lead = static_cast<unsigned char>(run[i]);
    const std::size_t length = IsLeadByte(lead) && i + 1 < run.size() ? 2 : 1;
    char16_t unit[2];
    const int m = length == 1 && IsStandInByte(lead)
                      ? 0
                      : ConvertStrict(run.data() + i, static_cast<int>(length), unit, 2);
    if (m > 0) {
      out.append(QStringView(unit, m));
    } else {
      out.append(QChar(QChar::ReplacementCharacter));
      if (error) *error = true;
    }
    i += length;
  }
  return out;
}

std::optional<QByteArray> EncodeRun(QStringView run) {
  if (run.isEmpty()) return QByteArray();
  const auto* units = reinterpret_cast<const wchar_t*>(run.utf16());
  const int size = static_cast<int>(run.size());
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, units, size, nullptr, 0,
                                    nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return std::nullopt;
  QByteArray bytes(n, Qt::Uninitialized);
  usedDefault = FALSE;
  if (WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, units, size, bytes.data(), n, nullptr,
                          &usedDefault) != n ||
      usedDefault)
    return std::nullopt;
  return bytes;
}

}  // namespace kr::ui::cp932
