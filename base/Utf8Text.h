// UTF-8 text rules shared by the preference store (its key and value names)
// and the recent-files list (Windows paths): well-formedness, and comparison
// without regard to letter case.
#pragma once

#include <string>
#include <string_view>

namespace kr {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

// The text with upper-case letters mapped to lower case: ASCII, Latin-1,
// Latin Extended-A, Greek, Cyrillic and the full-width Latin letters. Bytes
// that are not well-formed UTF-8 are kept as they are.
std::string FoldCase(std::string_view text);

// Whether two texts are equal when letter case is ignored (see FoldCase).
bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kr
