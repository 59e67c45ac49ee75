/*
 * Checks the text helpers beneath the sheet: cutting tab-separated fields, reading integers and
 * finishing messages. TakeField returns the part before the first tab and shortens its argument to
 * what follows, so repeated calls walk through a line. ParseInteger answers 0 for text it cannot
 * read, which callers cannot tell from a real 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/Error.h"
#include "sheet/TextFields.h"

namespace kr {
namespace {

struct TakeCase {
  std::string text;
  std::string field;
  std::string rest;
};

TEST(TakeField, CutsBeforeFirstTab) {
  const std::vector<TakeCase> cases = {
      {"a\tb", "a", "b"},
      {"\t", "", ""},
      {"abc", "", "abc"},
      {"", "", ""},
      {"\x95\x5C\tx", "\x95\x5C", "x"},  // a 0x5C trail byte is no separator
      {"a\tb\tc", "a", "b\tc"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(TakeField(text), c.field) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;

    // The view overload moves only the view; the characters it looks at stay as they are.
    std::string_view view = c.text;
    EXPECT_EQ(TakeField(view), c.field) << c.text;
    EXPECT_EQ(view, c.rest) << c.text;
  }
}

// The last field has no tab after it, so it stays in the text and the call returns an empty field.
// A loop that waits for the text to run empty would not end here.
TEST(TakeField, TextWithoutTabNeverShrinks) {
  std::string text = "x\ty";
  EXPECT_EQ(TakeField(text), "x");
  EXPECT_EQ(TakeField(text), "");
  EXPECT_EQ(TakeField(text), "");
  EXPECT_EQ(text, "y");
}

struct ParseCase {
  const char* text;
  std::int32_t value;
};

// Leading blanks are skipped, but a trailing blank or a leading tab spoils the number. Hexadecimal
// fills 32 bits and may come out negative, as $FFFFFFFF gives -1; its size counts, not its digits,
// so $000000001 is 1 while $100000000 is 0.
TEST(ParseInteger, Table) {
  const std::vector<ParseCase> cases = {
      {" 12", 12},         {"+7", 7},           {"-7", -7},          {"$1F", 31},
      {"0x1f", 31},        {"0X1F", 31},        {"x10", 16},         {"X10", 16},
      {"-$1", 0},          {"+0x1", 0},         {"2147483647", 2147483647},
      {"2147483648", 0},   {"-2147483648", INT32_MIN},                {"-2147483649", 0},
      {"", 0},             {"   ", 0},          {"12 ", 0},          {"1/2", 0},
      {"3+", 0},           {"+", 0},            {"-", 0},            {"$", 0},
      {"0x", 0},           {"007", 7},          {"0", 0},            {"\t1", 0},
      {"$FFFFFFFF", -1},   {"$000000001", 1},   {"$100000000", 0},   {"$7fffffff", INT32_MAX},
      {"99999999999999999999", 0},              {"１２", 0},          {"$G", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(ErrorBox, AddsFullStopAfterLettersDigitsAndWideCharacters) {
  EXPECT_EQ(ErrorBoxText("abc"), "abc.");
  EXPECT_EQ(ErrorBoxText("ﾌｧｲﾙ a.kr は開けません"), "ﾌｧｲﾙ a.kr は開けません.");
  EXPECT_EQ(ErrorBoxText("a."), "a.");
  EXPECT_EQ(ErrorBoxText("(a)"), "(a)");
  EXPECT_EQ(ErrorBoxText("no!"), "no!");
  EXPECT_EQ(ErrorBoxText(""), "");
  EXPECT_EQ(FormatMessage("'%s' の取得に失敗しました", "Price"), "'Price' の取得に失敗しました");
}

}  // namespace
}  // namespace kr
