// The recent-files list: its own rules (its load and store are in
// tests/settings/RecentFilesStoreTest.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/RecentFiles.h"

namespace kr::test {
namespace {

using Paths = std::vector<std::string>;

// Feeds the paths to Add one by one, so the last path in `added` is the newest and is expected at
// the front of Entries().
RecentFiles ListOf(PathCase pathCase, const Paths& added) {
  RecentFiles recent(pathCase);
  for (const auto& path : added) recent.Add(path);
  return recent;
}

// Each case is a list of Add calls and the complete list expected after them, so order and length
// are checked together. With six different paths "/1.kr" drops out; adding "/3.kr" again removes
// its old place first, so five entries stay and none is lost. Under IgnoreCase the newest spelling
// is the one kept.
TEST(RecentFilesTest, AddKeepsTheFiveNewestPathsNewestFirst) {
  const struct {
    const char* label;
    PathCase pathCase;
    Paths added;
    Paths expected;
  } cases[] = {
      {"six files: the first drops out", PathCase::Exact,
       {"/1.kr", "/2.kr", "/3.kr", "/4.kr", "/5.kr", "/6.kr"},
       {"/6.kr", "/5.kr", "/4.kr", "/3.kr", "/2.kr"}},
      {"the third moves to the top, the others keep their order", PathCase::Exact,
       {"/1.kr", "/2.kr", "/3.kr", "/4.kr", "/5.kr", "/3.kr"},
       {"/3.kr", "/5.kr", "/4.kr", "/2.kr", "/1.kr"}},
      {"an empty path changes nothing", PathCase::Exact, {"/1.kr", "", "/2.kr", ""},
       {"/2.kr", "/1.kr"}},
      {"Windows: a path differing in case replaces the old spelling", PathCase::IgnoreCase,
       {"C:\\DATA\\A.KR", "c:\\b.kr", "c:\\data\\a.kr"}, {"c:\\data\\a.kr", "c:\\b.kr"}},
      {"Windows: non-ASCII letters fold too", PathCase::IgnoreCase, {"C:\\Ärger.kr", "c:\\ärger.KR"},
       {"c:\\ärger.KR"}},
      {"elsewhere: two spellings name two files", PathCase::Exact, {"/data/A.kr", "/data/a.kr"},
       {"/data/a.kr", "/data/A.kr"}},
      {"paths are kept exactly as given", PathCase::Exact, {"/a//b/../c.kr", "rel&tive.kr"},
       {"rel&tive.kr", "/a//b/../c.kr"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListOf(c.pathCase, c.added).Entries(), c.expected) << c.label;
  }
}

// Append lets duplicates stand, so the list starts as a, b, a. Add takes out the first a, leaving
// b, a, and puts the new one in front: a, b, a. Removing both would give a, b, and removing the
// last one a, a, b.
TEST(RecentFilesTest, AddRemovesOnlyTheFirstOfLoadedDuplicates) {
  RecentFiles recent(PathCase::Exact);
  recent.Append("/a.kr");
  recent.Append("/b.kr");
  recent.Append("/a.kr");
  recent.Add("/a.kr");
  EXPECT_EQ(recent.Entries(), (Paths{"/a.kr", "/b.kr", "/a.kr"}));
}

}  // namespace
}  // namespace kr::test
