// What the two file writers share (SystemDocumentFilesPosix.cpp and
// SystemDocumentFilesWin.cpp); for them alone.
#pragma once

#include <QtGlobal>
#include <string>
#include <string_view>

#include "base/Error.h"

namespace kr::ui::detail {

[[noreturn]] inline void ThrowWithPath(std::string_view pattern, const std::string& path) {
  throw Error(FormatMessage(pattern, path));
}

// Documents are written in pieces of this size.
inline constexpr qint64 kPieceSize = 64 * 1024;

}  // namespace kr::ui::detail
