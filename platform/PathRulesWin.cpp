/*
 * Supplies the native path constants for builds that target Windows.
 */
#include "platform/PathRules.h"

namespace kr {

const PathStyle kNativePathStyle = PathStyle::Windows;
const PathCase kNativePathCase = PathCase::IgnoreCase;

}  // namespace kr
