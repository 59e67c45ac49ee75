// The two shared constants of Kanaroll (the letter table and the header line of
// the result text) and the Shift-JIS byte classes. Byte strings are Shift-JIS
// (code page 932); user-interface strings elsewhere are UTF-8. The items of a
// row and their rules are in sheet/Items.h.
#pragma once

#include <cstddef>
#include <string_view>

#include "sheet/Items.h"

namespace kr {

inline constexpr int kRowCount = 71;

// 71 full-width katakana, two Shift-JIS bytes each; row r owns bytes 2r, 2r+1.
// アイウエオカキクケコガギグゲゴサシスセソ ザジズゼゾタチツテトダヂヅデドナニヌネノ
// ハヒフヘホバビブベボパピプペポマミムメモ ヤユヨラリルレロワンヴ
inline constexpr std::string_view Letters{
    "\x83\x41\x83\x43\x83\x45\x83\x47\x83\x49\x83\x4A\x83\x4C\x83\x4E\x83\x50\x83\x52"
    "\x83\x4B\x83\x4D\x83\x4F\x83\x51\x83\x53\x83\x54\x83\x56\x83\x58\x83\x5A\x83\x5C"
    "\x83\x55\x83\x57\x83\x59\x83\x5B\x83\x5D\x83\x5E\x83\x60\x83\x63\x83\x65\x83\x67"
    "\x83\x5F\x83\x61\x83\x64\x83\x66\x83\x68\x83\x69\x83\x6A\x83\x6B\x83\x6C\x83\x6D"
    "\x83\x6E\x83\x71\x83\x74\x83\x77\x83\x7A\x83\x6F\x83\x72\x83\x75\x83\x78\x83\x7B"
    "\x83\x70\x83\x73\x83\x76\x83\x79\x83\x7C\x83\x7D\x83\x7E\x83\x80\x83\x81\x83\x82"
    "\x83\x84\x83\x86\x83\x88\x83\x89\x83\x8A\x83\x8B\x83\x8C\x83\x8D\x83\x8F\x83\x93"
    "\x83\x94",
    142};

// "価格\t放牧\tﾃﾞﾋﾞｭｰ\tSPｺﾒﾝﾄ\n": the first line of every result text.
inline constexpr std::string_view ResultHeader{
    "\x89\xBF\x8A\x69\t\x95\xFA\x96\x71\t\xC3\xDE\xCB\xDE\xAD\xB0\tSP\xBA\xD2\xDD\xC4\n", 24};

// Whether a byte starts a double-byte Shift-JIS character.
constexpr bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Whether a byte can be the second byte of a double-byte Shift-JIS character.
constexpr bool IsTrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// The letter of a row, as its two Shift-JIS bytes.
constexpr std::string_view LetterOf(int row) {
  return Letters.substr(static_cast<std::size_t>(row) * 2, 2);
}

}  // namespace kr
