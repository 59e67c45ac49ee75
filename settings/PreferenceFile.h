// The text form of the per-user preference file: REGEDIT4 syntax in UTF-8,
// the part of HKEY_CURRENT_USER that Kanaroll uses.
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\software\Hx\KR]
//   "Recent0"="/home/me/horses/first.kr"
//
//   [HKEY_CURRENT_USER\software\Hx\KR\highlight]
//   "ExecuteHighlight"=dword:00000001
//
//   [HKEY_CURRENT_USER\software\Hx\KR\Macro]
//
// Names and texts are quoted, with backslash and double quote escaped by a
// backslash; a dword is 8 lower-case hex digits; every other value (another
// type, a dword that is not 4 bytes, a text that is not clean UTF-8) is
// hex(N): followed by its bytes, N being the type number in hex, so nothing
// is lost. A key without values is a bare [...] line.
//
// Reading is lenient where no information is at stake (CR LF line breaks, a
// UTF-8 byte order mark, blank and ';' comment lines, indentation, hex lists
// continued with a trailing backslash, hex: for binary, "@" for the unnamed
// value, upper-case hex digits) and strict otherwise: anything else is a
// parse error, so a damaged file is never mistaken for an empty one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "settings/PreferenceTree.h"

namespace kr {

struct PreferenceParseResult {
  bool ok = false;
  PreferenceTree tree;     // when ok
  std::size_t line = 0;    // when not ok: the 1-based line of the fault
  std::string error;       // when not ok: what is wrong there (English)
};

// Reads the file's bytes. Never throws on bad input; linear in its size.
PreferenceParseResult ParsePreferenceFile(std::string_view bytes);

// The file's text for a tree; ParsePreferenceFile gives the same tree back.
std::string WritePreferenceFile(const PreferenceTree& tree);

}  // namespace kr
