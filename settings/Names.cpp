/*
 * Tests a name byte by byte for control characters, then as a whole for UTF-8.
 */
#include "settings/Names.h"

namespace kr {

bool IsStorableName(std::string_view name) {
  for (const char ch : name) {
    // Where char is signed, bytes from 0x80 up would otherwise be negative and count as below
    // 0x20.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return IsValidUtf8(name);
}

}  // namespace kr
