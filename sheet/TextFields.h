// Two small text operations shared by the file reader, the common-part
// dialog, the statistics and the settings dialog.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kr {

// Cuts the text before the first TAB off the front of `text`, removing that
// TAB too, and returns it. Without a TAB it returns "" and leaves `text` alone.
std::string TakeField(std::string& text);

// The same over a view, for readers that walk a large text without copying:
// advances `text` past the field and its TAB.
std::string_view TakeField(std::string_view& text);

// The whole text as a signed 32-bit integer, 0 for anything else. Accepts
// leading blanks, an optional sign and decimal digits, or (unsigned) one of the
// prefixes $, x, X, 0x, 0X and at most 8 significant hexadecimal digits.
std::int32_t ParseInteger(std::string_view text);

}  // namespace kr
