#include <gtest/gtest.h>

#include "settings/Names.h"

namespace kr {
namespace {

TEST(NamesTest, FoldCaseMapsCapitalsOfTheCommonScripts) {
  const struct {
    const char* text;
    const char* folded;
  } cases[] = {
      {"Software\\Hx\\KR", "software\\hx\\kr"},
      {"ÄÖÜ×Þ", "äöü×þ"},         // Latin-1, the multiplication sign is no letter
      {"ŁŸĲ", "łÿĳ"},              // Latin Extended-A
      {"ΣΩ ЖЁ", "σω жё"},          // Greek and Cyrillic
      {"ＫＲ", "ｋｒ"},              // full-width Latin
      {"ß カナ 馬", "ß カナ 馬"},    // nothing to fold
      {"A\xFF" "B\xC3", "a\xFF" "b\xC3"},  // stray bytes stay
  };
  for (const auto& c : cases) EXPECT_EQ(FoldCase(c.text), c.folded) << c.text;
  EXPECT_TRUE(EqualIgnoringCase("LatitudePrice", "latitudeprice"));
  EXPECT_FALSE(EqualIgnoringCase("Recent1", "Recent10"));
}

TEST(NamesTest, Utf8AndStorableNames) {
  const struct {
    std::string text;
    bool utf8;
    bool storable;
  } cases[] = {
      {"", true, true},
      {"Recent0", true, true},
      {"初SPコメ", true, true},
      {"\xF0\x9F\x90\x8E", true, true},        // U+1F40E, four bytes
      {"tab\there", true, false},
      {std::string("nul\0", 4), true, false},
      {"del\x7F", true, false},
      {"\x82\xA0", false, false},               // Shift-JIS bytes
      {"\xC0\xAF", false, false},               // overlong
      {"\xED\xA0\x80", false, false},           // surrogate
      {"\xF4\x90\x80\x80", false, false},       // above U+10FFFF
      {"\xE3\x81", false, false},               // cut short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.text), c.utf8) << c.text;
    EXPECT_EQ(IsStorableName(c.text), c.storable) << c.text;
  }
}

}  // namespace
}  // namespace kr
