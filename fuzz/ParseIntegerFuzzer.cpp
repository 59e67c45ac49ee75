// Checks ParseInteger against a plain reading of its rules.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sheet/TextFields.h"

namespace {

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }

bool IsHex(char c) { return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Expects a character that IsHex accepts: whatever is not 0-9 or a-f is taken as A-F, so 'F' gives
// 15.
int HexValue(char c) {
  if (IsDecimal(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Leading zeros must not count towards the callers' digit limits. A text of zeros alone becomes
// empty, and their loops then leave the value at 0.
std::string_view WithoutLeadingZeros(std::string_view digits) {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

// Hexadecimal digits to the end, at most 8 after leading zeros.
std::int32_t ReferenceHex(std::string_view digits) {
  if (digits.empty()) return 0;
  for (char c : digits)
    if (!IsHex(c)) return 0;
  const std::string_view significant = WithoutLeadingZeros(digits);
  // Eight digits fill 32 bits exactly, so the loop below cannot overflow.
  if (significant.size() > 8) return 0;
  std::uint32_t value = 0;
  for (char c : significant) value = value * 16 + static_cast<std::uint32_t>(HexValue(c));
  // The top bit becomes the sign: FFFFFFFF gives -1 and 80000000 gives INT32_MIN.
  return static_cast<std::int32_t>(value);
}

// An optional sign, then decimal digits to the end, within the 32-bit range.
std::int32_t ReferenceDecimal(std::string_view text) {
  bool negative = false;
  // Takes one sign at most. In "+-5" the '-' is left over and fails the digit check, giving 0.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  for (char c : text)
    if (!IsDecimal(c)) return 0;
  const std::string_view significant = WithoutLeadingZeros(text);
  if (significant.size() > 10) return 0;  // over 9,999,999,999 in any case
  std::int64_t value = 0;
  for (char c : significant) value = value * 10 + (c - '0');
  if (negative) value = -value;
  // Tested after the sign is applied, because the range is lopsided: "-2147483648" is kept, while
  // "2147483648" gives 0.
  if (value < INT32_MIN || value > INT32_MAX) return 0;
  return static_cast<std::int32_t>(value);
}

// Skips blanks only, not TABs. A hexadecimal prefix has to come before any sign: "-$10" goes to
// ReferenceDecimal, which returns 0 at the '$'.
std::int32_t ReferenceParse(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.substr(0, 2) == "0x" || text.substr(0, 2) == "0X") return ReferenceHex(text.substr(2));
  if (!text.empty() && (text.front() == '$' || text.front() == 'x' || text.front() == 'X'))
    return ReferenceHex(text.substr(1));
  return ReferenceDecimal(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::int32_t got = kr::ParseInteger(text);
  const std::int32_t want = ReferenceParse(text);
  if (got != want) {
    // The view has no terminating NUL, so %s needs the std::string copy.
    std::fprintf(stderr, "ParseInteger(\"%s\") = %d, expected %d\n", std::string(text).c_str(),
                 static_cast<int>(got), static_cast<int>(want));
    std::abort();
  }
  return 0;
}
