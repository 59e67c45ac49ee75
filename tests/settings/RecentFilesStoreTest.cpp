// The recent-files list in the preferences: load and store against every
// preference backend.
#include <gtest/gtest.h>

#include "base/Error.h"
#include "settings/RecentFilesStore.h"
#include "tests/settings/PreferenceBackends.h"

namespace kr::test {
namespace {

using Paths = std::vector<std::string>;

// A test body must reach these members through this->, because the base class depends on the
// template parameter. GoogleTest builds a new fixture for each test, so env_ starts every one with
// a fresh backend.
template <typename Env>
class RecentFilesStoreTest : public ::testing::Test {
 protected:
  PreferenceBackend& backend() { return env_.backend; }
  // Reads through a new store and a new list, so the result shows what the backend holds and
  // nothing a test still keeps in memory.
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
  // A full list takes the five names Recent0 to Recent4, so this value lies past the last one
  // read.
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
  // The two entries went to Recent0 and Recent1, and Recent2 kept its old text. A fresh load
  // therefore finds three values and returns "/old2.kr" twice: loading does not drop duplicates.
  EXPECT_EQ(this->Load(), (Paths{"/old0.kr", "/old2.kr", "/old2.kr"}));
}

TYPED_TEST(RecentFilesStoreTest, AFullListRoundTripsWithJapaneseAndEmptyPaths) {
  // The lower-case name is still found as Recent4, since value names match without regard to case.
  Plant(this->backend(), kKey, "recent4", Text("/馬/初.kr"));
  Plant(this->backend(), kKey, "Recent1", Text(""));
  Plant(this->backend(), kKey, "Recent3", Text("/b.kr"));
  EXPECT_EQ(this->Load(), (Paths{"", "/b.kr", "/馬/初.kr"}));

  RecentFiles recent;
  // Six paths for five places: the newest comes first, and "/1.kr", the oldest, is missing after
  // the reload.
  for (const char* path : {"/1.kr", "/2.kr", "/ß/3.kr", "/4.kr", "/5.kr", "/6.kr"}) recent.Add(path);
  PreferenceStore store(this->backend());
  StoreRecentFiles(store, recent);
  EXPECT_EQ(this->Load(), (Paths{"/6.kr", "/5.kr", "/4.kr", "/ß/3.kr", "/2.kr"}));
}

TYPED_TEST(RecentFilesStoreTest, AnEmptyListWritesNothing) {
  PreferenceStore store(this->backend());
  StoreRecentFiles(store, RecentFiles());
  // Dump gives a key as its bare path and a value with ":name=", so these lines mean that the key
  // exists but holds no value.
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
  // The list is filled in place, so the entry read before the throw remains, while Recent2 is
  // never reached.
  EXPECT_EQ(recent.Entries(), Paths{"/a.kr"});
}

// Two lists over one store (two windows): each change is merged into what is
// stored, so neither loses the other's entries, none appears twice, and a
// merge that changes nothing writes nothing.
TYPED_TEST(RecentFilesStoreTest, MergedChangesKeepBothListsEntriesOnce) {
  RecentFiles first(PathCase::Exact), second(PathCase::Exact);
  const auto merge = [&](RecentFiles& recent, std::vector<std::string> paths) {
    PreferenceStore store(this->backend());
    MergeRecentFiles(store, recent, paths);
  };
  merge(first, {"/doc1.kr"});
  merge(second, {"/doc2.kr"});
  EXPECT_EQ(second.Entries(), (Paths{"/doc2.kr", "/doc1.kr"}));
  // Paths are added in order, each moving to the front: "/three.kr" goes before the stored doc2,
  // doc1, then "/doc1.kr" moves ahead of it.
  merge(first, {"/three.kr", "/doc1.kr"});
  EXPECT_EQ(first.Entries(), (Paths{"/doc1.kr", "/three.kr", "/doc2.kr"}));
  EXPECT_EQ(second.Entries(), (Paths{"/doc2.kr", "/doc1.kr"}));  // until its next merge
  // With no paths to add, a merge just brings the list up to date with the store.
  merge(second, {});
  EXPECT_EQ(second.Entries(), first.Entries());
  EXPECT_EQ(this->Load(), first.Entries());
  // The list as stored is the list: nothing more is written.
  const auto before = Dump(this->backend());
  merge(first, {});
  EXPECT_EQ(Dump(this->backend()), before);
}

}  // namespace
}  // namespace kr::test
