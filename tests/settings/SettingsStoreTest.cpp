// Reading the preferences record at start-up and writing it on OK, run
// against every backend.
#include <gtest/gtest.h>

#include "base/Error.h"
#include "settings/RecentFilesStore.h"
#include "settings/SettingsStore.h"
#include "tests/settings/PreferenceBackends.h"

namespace kr::test {
namespace {

// Checks LoadSettings and SaveSettings over each backend. A table of planted values drives the
// loading test, which compares both the error message and the record left behind. Loading goes
// from the highlight key to Macro and then to Skip, and a failure keeps the fields read before it.
// The remaining tests follow what loading creates, what saving writes, and what stays when a write
// fails.
constexpr const char* kHighlight = "software\\Hx\\KR\\highlight";
constexpr const char* kMacro = "software\\Hx\\KR\\Macro";
constexpr const char* kSkip = "software\\Hx\\KR\\Macro\\Skip";

template <typename Env>
using SettingsStoreTest = BackendTest<Env>;
TYPED_TEST_SUITE(SettingsStoreTest, AllBackends, BackendNames);

struct Planted {
  const char* key;
  const char* name;  // nullptr: the key alone, with no value
  StoredValue value;
};

struct LoadCase {
  const char* label;
  std::vector<Planted> planted;
  // Compared after a failure too, so for those cases it describes a half-filled record.
  Settings expected;
  std::string error;  // "" when loading succeeds
};

std::vector<Planted> FullSkipKeyWithout(std::string_view missing) {
  std::vector<Planted> planted;
  // Loading reads Price, ST and Debut first and KakakuDone last, so the name left out decides
  // which flags are already on when it fails. A name that matches none of the six gives the full
  // set.
  for (const char* name : {"Price", "ST", "Debut", "FirstSP", "Done", "KakakuDone"})
    if (name != missing) planted.push_back({kSkip, name, Dword(1)});
  return planted;
}

// The first list is taken by value, so it can be extended and returned without touching the
// caller's.
std::vector<Planted> Join(std::vector<Planted> a, const std::vector<Planted>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<LoadCase>& LoadCases() {
  // A missing ExecuteHighlight means on, but one of the wrong type is an error and leaves the
  // whole record at zero. With no Skip key, Done defaults to on; once the key exists, even empty,
  // all six flags are required, so the empty key fails at Price. The cases that fail earlier show
  // Done off, because the Skip step was not reached. For example, an overlong LatitudePrice leaves
  // ExecuteHighlight on and Color at 255 and stops there.
  static const std::vector<LoadCase> cases = {
      {"first start: the defaults",
       {},
       {.ExecuteHighlight = true, .Skip = {.Done = true}},
       ""},
      {"Color missing while highlighting is off",
       {{kHighlight, "ExecuteHighlight", Dword(0)}},
       {.Skip = {.Done = true}},
       ""},
      {"flags stored as 2 read as on",
       {{kHighlight, "ExecuteHighlight", Dword(2)}, {kMacro, "AutoSave", Dword(2)}},
       {.ExecuteHighlight = true, .AutoSave = true, .Skip = {.Done = true}},
       ""},
      {"every value present",
       Join({{kHighlight, "ExecuteHighlight", Dword(1)},
             {kHighlight, "Color", Dword(0x80000005u)},
             {kHighlight, "LatitudePrice", Dword(0xFFFFFFFBu)},
             {kMacro, "AutoSave", Dword(0)},
             {kSkip, "Price", Dword(1)},
             {kSkip, "ST", Dword(0)},
             {kSkip, "Debut", Dword(7)},
             {kSkip, "FirstSP", Dword(0)},
             {kSkip, "Done", Dword(0)},
             {kSkip, "KakakuDone", Dword(1)}},
            {}),
       {.ExecuteHighlight = true,
        .Color = 0x80000005u,
        .LatitudePrice = -5,
        .Skip = {.Price = true, .Debut = true, .KakakuDone = true}},
       ""},
      {"Skip key without Debut stops there",
       Join({{kHighlight, "ExecuteHighlight", Dword(0)},
             {kHighlight, "Color", Dword(255)},
             {kMacro, "AutoSave", Dword(1)}},
            FullSkipKeyWithout("Debut")),
       {.Color = 255, .AutoSave = true, .Skip = {.Price = true, .ST = true}},
       "'Debut' の取得に失敗しました"},
      {"Skip key without KakakuDone",
       FullSkipKeyWithout("KakakuDone"),
       {.ExecuteHighlight = true,
        .Skip = {.Price = true, .ST = true, .Debut = true, .FirstSP = true, .Done = true}},
       "'KakakuDone' の取得に失敗しました"},
      {"empty Skip key fails at Price with all six off",
       {{kSkip, nullptr, {}}},
       {.ExecuteHighlight = true, .Skip = {}},
       "'Price' の取得に失敗しました"},
      {"ExecuteHighlight stored as text leaves everything zero",
       Join({{kHighlight, "ExecuteHighlight", Text("1")}, {kHighlight, "Color", Dword(255)}},
            FullSkipKeyWithout("")),
       {},
       "'ExecuteHighlight' のﾃﾞｰﾀ型が不正です"},
      {"LatitudePrice longer than 4 bytes",
       {{kHighlight, "Color", Dword(255)},
        {kHighlight, "LatitudePrice", StoredValue{kRegBinary, "12345"}}},
       {.ExecuteHighlight = true, .Color = 255, .Skip = {}},
       "'LatitudePrice' の取得に失敗しました"},
      {"AutoSave of another type",
       {{kHighlight, "LatitudePrice", Dword(9)}, {kMacro, "AutoSave", StoredValue{kRegBinary, "1"}}},
       {.ExecuteHighlight = true, .LatitudePrice = 9, .Skip = {}},
       "'AutoSave' のﾃﾞｰﾀ型が不正です"},
  };
  return cases;
}

TYPED_TEST(SettingsStoreTest, LoadFollowsTheDefaultsAndStopsAtTheFirstFailure) {
  for (const auto& c : LoadCases()) {
    SCOPED_TRACE(c.label);
    // Each case has its own environment instead of the fixture's, so nothing planted for one case
    // is found by the next.
    TypeParam env;
    for (const auto& p : c.planted) {
      // An entry without a name just creates its key, which is how the empty Skip key comes about.
      if (p.name)
        Plant(env.backend, p.key, p.name, p.value);
      else
        ASSERT_TRUE(env.backend.OpenKey(p.key, true));
    }
    Settings settings;
    settings.Color = 0x123456;  // whatever was there before is not kept
    std::string error;
    try {
      PreferenceStore store(env.backend);
      LoadSettings(store, settings);
    } catch (const Error& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error);
    // Checked whether or not loading threw; the Color set above must be gone even when the very
    // first value fails.
    EXPECT_EQ(settings, c.expected);
  }
}

TYPED_TEST(SettingsStoreTest, FirstStartLeavesExactlyThreeEmptyKeys) {
  PreferenceStore store(this->backend());
  RecentFiles recent;
  LoadRecentFiles(store, recent);
  Settings settings;
  LoadSettings(store, settings);
  EXPECT_TRUE(recent.Entries().empty());
  // Loading must not create Skip: an empty Skip key would make the next start fail at Price. The
  // two topmost keys are there as parents of the other three.
  EXPECT_EQ(Dump(this->backend()),
            (std::vector<std::string>{"software", "software\\Hx", "software\\Hx\\KR", kHighlight, kMacro}));
}

TYPED_TEST(SettingsStoreTest, SaveWritesAllTenValuesIntoTheKeysLoadCreated) {
  Settings loaded;
  {
    // Loading first creates highlight and Macro, so the save below meets an existing spelling.
    // Skip does not exist until the save writes it.
    PreferenceStore store(this->backend());
    LoadSettings(store, loaded);
  }
  // Skip flags that are not named here are off, and the save still writes them as 0.
  const Settings chosen{.ExecuteHighlight = false,
                        .Color = 0x00FF8000u,
                        .LatitudePrice = -5,
                        .AutoSave = true,
                        .Skip = {.ST = true, .FirstSP = true, .Done = true}};
  {
    PreferenceStore store(this->backend());
    SaveSettings(store, chosen);
  }
  // "Highlight" lands in the "highlight" key; LatitudePrice in two's complement.
  EXPECT_EQ(Dump(this->backend()),
            (std::vector<std::string>{"software", "software\\Hx", "software\\Hx\\KR", kHighlight,
                                      "software\\Hx\\KR\\highlight:Color=4:0080ff00",
                                      "software\\Hx\\KR\\highlight:ExecuteHighlight=4:00000000",
                                      "software\\Hx\\KR\\highlight:LatitudePrice=4:fbffffff", kMacro,
                                      "software\\Hx\\KR\\Macro:AutoSave=4:01000000", kSkip,
                                      "software\\Hx\\KR\\Macro\\Skip:Debut=4:00000000",
                                      "software\\Hx\\KR\\Macro\\Skip:Done=4:01000000",
                                      "software\\Hx\\KR\\Macro\\Skip:FirstSP=4:01000000",
                                      "software\\Hx\\KR\\Macro\\Skip:KakakuDone=4:00000000",
                                      "software\\Hx\\KR\\Macro\\Skip:Price=4:00000000",
                                      "software\\Hx\\KR\\Macro\\Skip:ST=4:01000000"}));
  Settings reloaded;
  PreferenceStore store(this->backend());
  LoadSettings(store, reloaded);
  // The reload uses a new store and a new record, so equality depends on the backend's data alone.
  EXPECT_EQ(reloaded, chosen);
}

TYPED_TEST(SettingsStoreTest, AFlagStoredAsTwoIsWrittenBackAsOne) {
  // The record holds the flag as on or off, so the number 2 is lost on loading and the save writes
  // 1.
  Plant(this->backend(), kHighlight, "ExecuteHighlight", Dword(2));
  Settings settings;
  PreferenceStore store(this->backend());
  LoadSettings(store, settings);
  SaveSettings(store, settings);
  EXPECT_EQ(this->backend().OpenKey(kHighlight, false)->Read("ExecuteHighlight"), Dword(1));
}

TYPED_TEST(SettingsStoreTest, AFailedSaveKeepsTheValuesWrittenBeforeIt) {
  // The wrapper passes writes on to the real backend except for this name, which lies in the
  // middle of the save order.
  FailingWrites failing(this->backend(), "LatitudePrice");
  std::string error;
  try {
    PreferenceStore store(failing);
    SaveSettings(store, Settings{.ExecuteHighlight = true, .Color = 1, .AutoSave = true, .Skip = {}});
  } catch (const Error& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "'LatitudePrice' の設定に失敗しました");
  // Nothing is rolled back: ExecuteHighlight and Color stay, and Macro is absent because the save
  // stopped before AutoSave. With no load beforehand, the key takes the save's own spelling,
  // Highlight.
  EXPECT_EQ(Dump(this->backend()),
            (std::vector<std::string>{"software", "software\\Hx", "software\\Hx\\KR",
                                      "software\\Hx\\KR\\Highlight",
                                      "software\\Hx\\KR\\Highlight:Color=4:01000000",
                                      "software\\Hx\\KR\\Highlight:ExecuteHighlight=4:01000000"}));
}

}  // namespace
}  // namespace kr::test
