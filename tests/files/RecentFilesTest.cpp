// The recent-files list: its own rules, then its load and store against every
// preference backend.
#include <gtest/gtest.h>

#include "files/RecentFiles.h"
#include "sheet/Error.h"
#include "tests/settings/PreferenceBackends.h"

namespace kr::test {
namespace {

using Paths = std::vector<std::string>;

RecentFiles ListOf(PathCase pathCase, const Paths& added) {
  RecentFiles recent(pathCase);
  for (const auto& path : added) recent.Add(path);
  return recent;
}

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

TEST(RecentFilesTest, AddRemovesOnlyTheFirstOfLoadedDuplicates) {
  RecentFiles recent(PathCase::Exact);
  recent.Append("/a.kr");
  recent.Append("/b.kr");
  recent.Append("/a.kr");
  recent.Add("/a.kr");
  EXPECT_EQ(recent.Entries(), (Paths{"/a.kr", "/b.kr", "/a.kr"}));
}

TEST(RecentFilesTest, TheNativeRuleFollowsThePlatform) {
#ifdef _WIN32
  EXPECT_EQ(kNativePathCase, PathCase::IgnoreCase);
#else
  EXPECT_EQ(kNativePathCase, PathCase::Exact);
#endif
}

template <typename Env>
class RecentFilesStoreTest : public ::testing::Test {
 protected:
  PreferenceBackend& backend() { return env_.backend; }
  Paths Load() {
    PreferenceStore store(backend());
    RecentFiles recent;
    LoadRecentFiles(store, recent);
    return recent.Entries();
  }
  Env env_;
};
TYPED_TEST_SUITE(RecentFilesStoreTest, AllBackends, BackendNames);

constexpr const char* kKey = "software\\Hx\\KR";

TYPED_TEST(RecentFilesStoreTest, AGapInTheNumbersIsSkippedAndTheOldTailStays) {
  Plant(this->backend(), kKey, "Recent0", Text("/old0.kr"));
  Plant(this->backend(), kKey, "Recent2", Text("/old2.kr"));
  Plant(this->backend(), kKey, "Recent5", Text("/not-read.kr"));
  PreferenceStore store(this->backend());
  RecentFiles recent;
  LoadRecentFiles(store, recent);
  EXPECT_EQ(recent.Entries(), (Paths{"/old0.kr", "/old2.kr"}));
  StoreRecentFiles(store, recent);
  auto key = this->backend().OpenKey(kKey, false);
  EXPECT_EQ(key->Read("Recent0"), Text("/old0.kr"));
  EXPECT_EQ(key->Read("Recent1"), Text("/old2.kr"));
  EXPECT_EQ(key->Read("Recent2"), Text("/old2.kr"));  // left as it was
  EXPECT_EQ(this->Load(), (Paths{"/old0.kr", "/old2.kr", "/old2.kr"}));
}

TYPED_TEST(RecentFilesStoreTest, AFullListRoundTripsWithJapaneseAndEmptyPaths) {
  Plant(this->backend(), kKey, "recent4", Text("/馬/初.kr"));
  Plant(this->backend(), kKey, "Recent1", Text(""));
  Plant(this->backend(), kKey, "Recent3", Text("/b.kr"));
  EXPECT_EQ(this->Load(), (Paths{"", "/b.kr", "/馬/初.kr"}));

  RecentFiles recent;
  for (const char* path : {"/1.kr", "/2.kr", "/ß/3.kr", "/4.kr", "/5.kr", "/6.kr"}) recent.Add(path);
  PreferenceStore store(this->backend());
  StoreRecentFiles(store, recent);
  EXPECT_EQ(this->Load(), (Paths{"/6.kr", "/5.kr", "/4.kr", "/ß/3.kr", "/2.kr"}));
}

TYPED_TEST(RecentFilesStoreTest, AnEmptyListWritesNothing) {
  PreferenceStore store(this->backend());
  StoreRecentFiles(store, RecentFiles());
  EXPECT_EQ(Dump(this->backend()), (Paths{"software", "software\\Hx", "software\\Hx\\KR"}));
}

TYPED_TEST(RecentFilesStoreTest, AValueOfAnotherTypeStopsTheLoadAfterTheEntriesBeforeIt) {
  Plant(this->backend(), kKey, "Recent0", Text("/a.kr"));
  Plant(this->backend(), kKey, "Recent1", Dword(1));
  Plant(this->backend(), kKey, "Recent2", Text("/c.kr"));
  PreferenceStore store(this->backend());
  RecentFiles recent;
  try {
    LoadRecentFiles(store, recent);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "'Recent1' のﾃﾞｰﾀ型が不正です");
  }
  EXPECT_EQ(recent.Entries(), Paths{"/a.kr"});
}

}  // namespace
}  // namespace kr::test
