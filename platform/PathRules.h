// How the system the program runs on names files: the separator rules of a
// path and whether letter case tells two names apart. The core takes these
// as parameters; the defaults are the values of the system the program is
// built for (PathRulesPosix.cpp or PathRulesWin.cpp, chosen by the build).
#pragma once

namespace kr {

// How a path names its last component.
//  Posix:   the text after the last '/'.
//  Windows: the text after the last '\' or ':'. Windows paths are UTF-8 in
//           the core (UTF-16 at the system's edge), so a name such as 表
//           (whose Shift-JIS form ends in the byte 0x5C) is never split.
enum class PathStyle { Posix, Windows };

// How two paths are compared when one replaces the other in a list.
// Windows file names ignore letter case; elsewhere two paths that differ
// only in case name two files.
enum class PathCase { Exact, IgnoreCase };

extern const PathStyle kNativePathStyle;
extern const PathCase kNativePathCase;

}  // namespace kr
