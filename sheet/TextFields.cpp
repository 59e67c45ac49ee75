/*
 * Cuts tab-separated fields off the front of a text and reads integers strictly: one bad character
 * or a value out of range makes the whole result 0. A caller therefore cannot tell such a text
 * from a real zero.
 */
#include "sheet/TextFields.h"

#include <limits>

namespace kr {

std::string TakeField(std::string& text) {
  const auto tab = text.find('\t');
  // The last field has no TAB behind it: from "a\tb" the first call takes "a", and "b" then stays
  // in `text` for the caller.
  if (tab == std::string::npos) return {};
  std::string field = text.substr(0, tab);
  text.erase(0, tab + 1);
  return field;
}

std::string_view TakeField(std::string_view& text) {
  const auto tab = text.find('\t');
  if (tab == std::string_view::npos) return {};
  const std::string_view field = text.substr(0, tab);
  text.remove_prefix(tab + 1);
  return field;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::int32_t ParseHex(std::string_view digits) {
  if (digits.empty()) return 0;
  std::uint32_t value = 0;
  int significant = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return 0;
    // Leading zeros are not counted, so "0x00000000FF" is still 255.
    if (significant > 0 || d != 0) ++significant;
    if (significant > 8) return 0;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  // Eight digits fill all 32 bits, so "$FFFFFFFF" comes out as -1.
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t ParseInteger(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  text.remove_prefix(pos);
  if (text.empty()) return 0;

  if (text[0] == '$' || text[0] == 'x' || text[0] == 'X') return ParseHex(text.substr(1));
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return ParseHex(text.substr(2));

  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  // Magnitudes are gathered in 64 bits and stop growing once past the range.
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // The negative limit is one larger: "-2147483648" is accepted, "2147483648" gives 0.
    if (value > limit) return 0;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace kr
