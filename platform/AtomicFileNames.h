// The names of the atomic writer's temporaries, for AtomicFilePosix.cpp and
// AtomicFileWin.cpp alone: "<name>.tmp-" and six letters or digits, as
// mkstemp() makes them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/AtomicFile.h"

namespace kr {

inline constexpr std::string_view kTemporaryInfix = ".tmp-";
inline constexpr std::size_t kTemporaryLetterCount = 6;

// "<name>.tmp-" for a file named `fileName` (a long name cut short).
std::string TemporaryPrefix(std::string_view fileName);
// The prefix and six random letters or digits.
std::string TemporaryName(std::string_view fileName);

}  // namespace kr
