/*
 * Supplies the native path constants for builds that target POSIX systems.
 */
#include "platform/PathRules.h"

namespace kr {

const PathStyle kNativePathStyle = PathStyle::Posix;
const PathCase kNativePathCase = PathCase::Exact;

}  // namespace kr
