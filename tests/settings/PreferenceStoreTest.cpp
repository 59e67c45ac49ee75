// The store's operations, run against every backend.
#include <gtest/gtest.h>

#include "base/Error.h"
#include "settings/PreferenceStore.h"
#include "tests/settings/PreferenceBackends.h"

namespace kr::test {
namespace {

// Runs the same checks on PreferenceStore over each backend in the list. SelectKey chooses the
// current key, and the loads, stores and HasValue then work inside it, so most tests select first.
// What a store wrote is checked behind its back, by opening the key on the backend or dumping all
// of it, and old data is put there the same way with Plant. Failures arrive as kr::Error, whose
// message ErrorOf turns into a string to compare.
template <typename Env>
using PreferenceStoreTest = BackendTest<Env>;
TYPED_TEST_SUITE(PreferenceStoreTest, AllBackends, BackendNames);

// The message of the kr::Error that `op` throws, or "" when it throws none.
template <typename Op>
std::string ErrorOf(Op op) {
  // Exceptions of other types are not caught here; they leave the helper, and GoogleTest reports
  // them as a failure of the test.
  try {
    op();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

TYPED_TEST(PreferenceStoreTest, SelectKeyCreatesTheKeyWithItsParentsAndHasKeyCreatesNothing) {
  PreferenceStore store(this->backend());
  EXPECT_FALSE(store.HasKey("\\software\\Hx\\KR\\Macro\\Skip"));
  EXPECT_TRUE(store.SelectKey("\\software\\Hx\\KR\\Macro", true));
  EXPECT_TRUE(store.HasKey("\\software"));
  EXPECT_TRUE(store.HasKey("\\software\\Hx\\KR\\Macro"));
  EXPECT_FALSE(store.HasKey("\\software\\Hx\\KR\\Macro\\Skip"));
  // The dump lists every key, so it also proves that the two HasKey questions about Skip left
  // nothing behind. Store paths start with a backslash, while backend paths have none.
  EXPECT_EQ(Dump(this->backend()), (std::vector<std::string>{
                                        "software", "software\\Hx", "software\\Hx\\KR",
                                        "software\\Hx\\KR\\Macro"}));
}

TYPED_TEST(PreferenceStoreTest, AFailedSelectKeepsThePreviousKeyCurrent) {
  PreferenceStore store(this->backend());
  ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR", true));
  EXPECT_FALSE(store.SelectKey("\\software\\Missing", false));
  // The doubled backslash makes an empty part in the path, which is refused even though creating
  // is allowed.
  EXPECT_FALSE(store.SelectKey("\\software\\\\Empty part", true));
  store.StoreNumber("Here", 7);
  // Read through the backend, because asking the store would go through the same current key that
  // is under test.
  EXPECT_EQ(this->backend().OpenKey("software\\Hx\\KR", false)->Read("Here"), Dword(7));
  EXPECT_FALSE(store.HasKey("\\software\\Missing"));
}

TYPED_TEST(PreferenceStoreTest, WithoutACurrentKeyReadsFindNothingAndWritesFail) {
  PreferenceStore store(this->backend());
  EXPECT_FALSE(store.HasValue("Recent0"));
  EXPECT_EQ(store.LoadText("Recent0"), "");
  // A missing value is an error for a number but not for a text, which comes back empty as on the
  // line above.
  EXPECT_EQ(ErrorOf([&] { store.LoadNumber("Color"); }), "'Color' の取得に失敗しました");
  EXPECT_EQ(ErrorOf([&] { store.StoreFlag("AutoSave", true); }), "'AutoSave' の設定に失敗しました");
  EXPECT_EQ(ErrorOf([&] { store.StoreText("Recent0", "a"); }), "'Recent0' の設定に失敗しました");
}

TYPED_TEST(PreferenceStoreTest, NamesIgnoreCaseAndKeysKeepTheirFirstSpelling) {
  {
    // The block ends this store before the next one starts, so the spellings checked below come
    // from the backend and not from the first store's state.
    PreferenceStore store(this->backend());
    ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR\\highlight", true));
    store.StoreNumber("LatitudePrice", 3);
  }
  PreferenceStore store(this->backend());
  ASSERT_TRUE(store.SelectKey("\\SOFTWARE\\hx\\kr\\Highlight", true));
  EXPECT_TRUE(store.HasValue("latitudeprice"));
  EXPECT_EQ(store.LoadNumber("LATITUDEPRICE"), 3);
  // Writing under another spelling replaces the value but not its name: the dump still says
  // LatitudePrice, now with 4 as the bytes 04000000. Dump entries read key:name=type:bytes.
  store.StoreNumber("latitudePrice", 4);
  EXPECT_TRUE(store.HasKey("\\Software\\HX\\Kr\\HIGHLIGHT"));
  // Non-ASCII letters fold too.
  ASSERT_TRUE(store.SelectKey("\\software\\Ärger", true));
  store.StoreText("Größe", "1");
  ASSERT_TRUE(store.SelectKey("\\SOFTWARE\\äRGER", false));
  EXPECT_EQ(store.LoadText("GRÖSSE"), "");  // ß has no one-letter capital
  EXPECT_EQ(store.LoadText("GRößE"), "1");
  EXPECT_EQ(Dump(this->backend()),
            (std::vector<std::string>{"software", "software\\Hx", "software\\Hx\\KR",
                                      "software\\Hx\\KR\\highlight",
                                      "software\\Hx\\KR\\highlight:LatitudePrice=4:04000000",
                                      "software\\Ärger", "software\\Ärger:Größe=1:31"}));
}

TYPED_TEST(PreferenceStoreTest, PathsWithoutABackslashAreTakenFromTheCurrentKey) {
  PreferenceStore store(this->backend());
  ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR\\Macro", true));
  EXPECT_FALSE(store.HasKey("Skip"));
  // Skip is resolved below Macro, the current key, and then becomes the current key itself, so
  // Done lands in Macro\Skip.
  ASSERT_TRUE(store.SelectKey("Skip", true));
  store.StoreFlag("Done", true);
  EXPECT_TRUE(store.HasKey("\\software\\Hx\\KR\\Macro\\Skip"));
  EXPECT_EQ(this->backend().OpenKey("software\\Hx\\KR\\Macro\\Skip", false)->Read("Done"), Dword(1));
}

// What LoadNumber and LoadText make of each kind of stored data.
struct LoadCase {
  const char* label;
  std::optional<StoredValue> stored;  // nothing: no value of that name
  // A bare literal in the table becomes the std::string alternative here, which means an error
  // message.
  std::variant<std::int32_t, std::string> number;  // result or error message
  // Here a bare literal is the error and a result must be spelled std::string(...), since both are
  // text and the type alone tells them apart.
  std::variant<std::string, const char*> text;     // result (std::string) or error
};

// LoadNumber looks at the size before the type: five bytes of text fail as not obtainable, while
// the single byte of "1" fails for its type. A dword shorter than four bytes is filled up with
// zeros, so 01 02 reads as 0x0201 and no bytes read as 0. LoadText gives an empty text for empty
// data even when the type is dword, and cuts at the first NUL, so "ab\0cd" reads as "ab".
const LoadCase kLoadCases[] = {
    {"missing", std::nullopt, "'V' の取得に失敗しました", std::string()},
    {"dword", Dword(0x01020304), 0x01020304, "'V' のﾃﾞｰﾀ型が不正です"},
    {"negative dword", Dword(0xFFFFFFFBu), -5, "'V' のﾃﾞｰﾀ型が不正です"},
    {"short dword", StoredValue{kRegDword, std::string("\x01\x02", 2)}, 0x0201,
     "'V' のﾃﾞｰﾀ型が不正です"},
    {"empty dword", StoredValue{kRegDword, ""}, 0, std::string()},
    {"long dword", StoredValue{kRegDword, std::string(5, '\x01')}, "'V' の取得に失敗しました",
     "'V' のﾃﾞｰﾀ型が不正です"},
    {"short text", Text("1"), "'V' のﾃﾞｰﾀ型が不正です", std::string("1")},
    {"long text", Text("12345"), "'V' の取得に失敗しました", std::string("12345")},
    {"empty text", Text(""), "'V' のﾃﾞｰﾀ型が不正です", std::string()},
    {"text with NUL", Text(std::string("ab\0cd", 5)), "'V' の取得に失敗しました", std::string("ab")},
    {"expandable text", StoredValue{kRegExpandSz, "%HOME%"}, "'V' の取得に失敗しました",
     std::string("%HOME%")},
    {"Japanese text", Text("/home/me/馬/初.kr"), "'V' の取得に失敗しました",
     std::string("/home/me/馬/初.kr")},
    {"binary", StoredValue{kRegBinary, std::string("\x01\x00\x00\x00", 4)}, "'V' のﾃﾞｰﾀ型が不正です",
     "'V' のﾃﾞｰﾀ型が不正です"},
};

TYPED_TEST(PreferenceStoreTest, LoadsTypedValuesOrFailsWithTheirMessages) {
  for (const auto& c : kLoadCases) {
    SCOPED_TRACE(c.label);
    // Each case gets a key named after its label, because all of them share one backend and one
    // value name.
    const std::string key = std::string("case\\") + c.label;
    if (c.stored) Plant(this->backend(), key, "V", *c.stored);
    PreferenceStore store(this->backend());
    // Creating is allowed because nothing was planted for the missing case, so its key does not
    // exist yet.
    ASSERT_TRUE(store.SelectKey("\\" + key, true));
    EXPECT_EQ(store.HasValue("V"), c.stored.has_value());
    if (const auto* number = std::get_if<std::int32_t>(&c.number)) {
      EXPECT_EQ(store.LoadNumber("V"), *number);
      EXPECT_EQ(store.LoadFlag("V"), *number != 0);
    } else {
      EXPECT_EQ(ErrorOf([&] { store.LoadNumber("V"); }), std::get<std::string>(c.number));
      // LoadFlag fails with the same messages as LoadNumber for the same data.
      EXPECT_EQ(ErrorOf([&] { store.LoadFlag("V"); }), std::get<std::string>(c.number));
    }
    if (const auto* text = std::get_if<std::string>(&c.text))
      EXPECT_EQ(store.LoadText("V"), *text);
    else
      EXPECT_EQ(ErrorOf([&] { store.LoadText("V"); }), std::get<const char*>(c.text));
  }
}

TYPED_TEST(PreferenceStoreTest, StoresReplaceAnyOldValueWithTheirOwnType) {
  Plant(this->backend(), "software\\Hx\\KR", "Color", Text("red"));
  Plant(this->backend(), "software\\Hx\\KR", "Recent0", Dword(1));
  PreferenceStore store(this->backend());
  ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR", true));
  // The planted text under Color must give way to a dword; -2 is stored in two's complement as
  // FFFFFFFE.
  store.StoreNumber("Color", -2);
  store.StoreText("Recent0", "/tmp/ü.kr");
  store.StoreFlag("On", true);
  store.StoreFlag("Off", false);
  // An empty text is still written as a value of its own, with no bytes, and does not remove or
  // skip the name.
  store.StoreText("Empty", "");
  auto key = this->backend().OpenKey("software\\Hx\\KR", false);
  EXPECT_EQ(key->Read("Color"), Dword(0xFFFFFFFEu));
  EXPECT_EQ(key->Read("Recent0"), Text("/tmp/ü.kr"));  // no terminating NUL
  EXPECT_EQ(key->Read("On"), Dword(1));
  EXPECT_EQ(key->Read("Off"), Dword(0));
  EXPECT_EQ(key->Read("Empty"), Text(""));
  EXPECT_EQ(store.LoadText("Recent0"), "/tmp/ü.kr");
}

TYPED_TEST(PreferenceStoreTest, NamesThatCannotBeStoredAreRefused) {
  PreferenceStore store(this->backend());
  ASSERT_TRUE(store.SelectKey("\\software", true));
  EXPECT_EQ(ErrorOf([&] { store.StoreText("two\nlines", "x"); }), "'two\nlines' の設定に失敗しました");
  EXPECT_FALSE(store.HasValue("two\nlines"));
  EXPECT_FALSE(store.SelectKey("\\software\\bad\x01key", true));
  EXPECT_FALSE(store.HasKey("\\software\\bad\x01key"));
  // Neither refusal may leave a trace, such as a key made before its bad name was noticed.
  EXPECT_EQ(Dump(this->backend()), std::vector<std::string>{"software"});
}

}  // namespace
}  // namespace kr::test
