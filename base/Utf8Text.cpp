/*
 * Decodes UTF-8 by hand, folds single code points to lower case and encodes them again, without
 * consulting the locale. Validation and folding share one decoder, so they agree on what is
 * well-formed: validation stops at the first bad byte, while folding copies it and goes on.
 * Comparison is byte equality of two folded copies.
 */
#include "base/Utf8Text.h"

namespace kr {
namespace {

// Decodes one UTF-8 sequence at `pos`. Returns its length, or 0 when the bytes
// there are not a well-formed sequence.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& out) {
  // The caller must keep `pos` below the text's size. `out` may hold a partial value when 0 is
  // returned.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  std::size_t length;
  char32_t min;
  // C0 and C1 could only start overlong forms, and F5 and above would exceed U+10FFFF.
  if (lead < 0x80) {
    out = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, out = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, out = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, out = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - pos < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E3 82 AB gives 3, then 0xC2, then U+30AB.
    out = (out << 6) | (next & 0x3F);
  }
  // Catches what the lead byte can't: E0 80 80 is overlong, ED A0 80 is the surrogate U+D800.
  if (out < min || out > 0x10FFFF || (out >= 0xD800 && out <= 0xDFFF)) return 0;
  return length;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t FoldCodePoint(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c < 0x80) return c;
  // 0xD7 is the multiplication sign; adding 0x20 would turn it into the division sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1
  if (c >= 0x100 && c <= 0x17F) {                              // Latin Extended-A
    // The lower-case partner lies outside this block, in Latin-1.
    if (c == 0x178) return 0xFF;
    // Pairs are adjacent, but which parity is upper case changes within the block: U+0100 becomes
    // U+0101, U+0139 becomes U+013A.
    const bool evenUpper = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (evenUpper && c % 2 == 0) return c + 1;
    if (oddUpper && c % 2 == 1) return c + 1;
    return c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;  // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;              // full-width Latin
  return c;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  char32_t c;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = DecodeUtf8(text, pos, c);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::string FoldCase(std::string_view text) {
  std::string out;
  // Exact, since every mapping keeps its encoded length.
  out.reserve(text.size());
  char32_t c;
  for (std::size_t pos = 0; pos < text.size();) {
    // Runs of ASCII, the usual case, are copied and folded in one go.
    std::size_t end = pos;
    while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
    if (end > pos) {
      const std::size_t from = out.size();
      out.append(text, pos, end - pos);
      for (std::size_t i = from; i < out.size(); ++i)
        if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] + ('a' - 'A'));
      pos = end;
      continue;
    }
    const std::size_t length = DecodeUtf8(text, pos, c);
    if (length == 0) {
      // Skips one byte only, so E3 41 becomes E3 61: the letter after a stray lead byte is still
      // folded.
      out += text[pos++];
      continue;
    }
    AppendUtf8(out, FoldCodePoint(c));
    pos += length;
  }
  return out;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return FoldCase(a) == FoldCase(b);
}

}  // namespace kr
