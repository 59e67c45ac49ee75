// Name rules of the preference store: which names can be stored. Names are
// compared without regard to letter case (EqualIgnoringCase, base/Utf8Text.h).
#pragma once

#include <string_view>

#include "base/Utf8Text.h"

namespace kr {

// Whether a text can serve as a key or value name: well-formed UTF-8 without
// control characters. Key names must also be non-empty and hold no backslash;
// that is checked where paths are split.
bool IsStorableName(std::string_view name);

}  // namespace kr
