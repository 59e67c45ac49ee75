// The text form of the per-user preference file: what is read, what is
// written, and that what is written reads back the same.
#include <gtest/gtest.h>

#include "settings/PreferenceFile.h"

namespace kr {
namespace {

// Checks reading and writing of the preference text against literal input and output. Most
// readable texts go through this helper, which reports a refusal with its line and message but
// still hands the tree on. The tree is then written, compared with the canonical text and passed
// to ExpectStableRoundTrip. Texts that must be refused are parsed directly, since a failed result
// is the expected outcome there.
PreferenceTree Parse(std::string_view text) {
  auto result = ParsePreferenceFile(text);
  EXPECT_TRUE(result.ok) << "line " << result.line << ": " << result.error;
  return result.tree;
}

// Writing gives back text that parses to the same tree and writes the same.
void ExpectStableRoundTrip(const PreferenceTree& tree) {
  const std::string written = WritePreferenceFile(tree);
  const auto reread = ParsePreferenceFile(written);
  // ASSERT returns from this helper alone, so the calling test goes on with its next case. The
  // tree of a refused text is empty, and comparing it below would tell nothing more.
  ASSERT_TRUE(reread.ok) << written;
  EXPECT_EQ(reread.tree, tree) << written;
  EXPECT_EQ(WritePreferenceFile(reread.tree), written);
}

// The sections stand in case-folded order: highlight comes before Macro, although by plain bytes
// 'M' (0x4D) would precede 'h' (0x68). Macro closes the text without values, so a key has to
// survive even when it holds nothing.
constexpr std::string_view kIssuedExample =
    "REGEDIT4\n"
    "\n"
    "[HKEY_CURRENT_USER\\software\\Hx\\KR]\n"
    "\"Recent0\"=\"/home/me/horses/first.kr\"\n"
    "\n"
    "[HKEY_CURRENT_USER\\software\\Hx\\KR\\highlight]\n"
    "\"ExecuteHighlight\"=dword:00000001\n"
    "\"LatitudePrice\"=dword:fffffffb\n"
    "\n"
    "[HKEY_CURRENT_USER\\software\\Hx\\KR\\Macro]\n";

TEST(PreferenceFileTest, TheCanonicalFormReadsAndWritesByteForByte) {
  const auto tree = Parse(kIssuedExample);
  EXPECT_EQ(WritePreferenceFile(tree), kIssuedExample);
  ASSERT_NE(tree.FindValue("SOFTWARE\\hx\\kr\\Highlight", "latitudeprice"), nullptr);
  // A dword is held as its four bytes, lowest first, so dword:fffffffb, which is -5 when signed,
  // becomes FB FF FF FF.
  EXPECT_EQ(*tree.FindValue("software\\Hx\\KR\\highlight", "LatitudePrice"),
            (StoredValue{kRegDword, "\xFB\xFF\xFF\xFF"}));
  EXPECT_EQ(*tree.FindValue("software\\Hx\\KR", "Recent0"),
            (StoredValue{kRegSz, "/home/me/horses/first.kr"}));
  EXPECT_TRUE(tree.HasKey("software\\Hx\\KR\\Macro"));
  EXPECT_FALSE(tree.HasKey("software\\Hx\\KR\\Macro\\Skip"));
}

TEST(PreferenceFileTest, ValuesThatAreNotCleanTextOrDwordsAreWrittenAsHex) {
  // Quoted text needs valid UTF-8 without control characters, and dword: needs exactly four bytes;
  // the other cases fall back to hex with the type number, so no byte is lost. 94 6e is not UTF-8,
  // since 0x94 cannot start a character. The bytes 0A 00 00 80 are read lowest first and give
  // 8000000a. Data with NUL is built with an explicit length, because a plain literal would end at
  // the first NUL.
  const struct {
    const char* label;
    StoredValue value;
    const char* line;
  } cases[] = {
      {"plain text", {kRegSz, "C:\\a \"b\".kr"}, "\"V\"=\"C:\\\\a \\\"b\\\".kr\""},
      {"Japanese text", {kRegSz, "/馬/初.kr"}, "\"V\"=\"/馬/初.kr\""},
      {"empty text", {kRegSz, ""}, "\"V\"=\"\""},
      {"Shift-JIS bytes", {kRegSz, "\x94\x6E.kr"}, "\"V\"=hex(1):94,6e,2e,6b,72"},
      {"text with a line break", {kRegSz, "a\nb"}, "\"V\"=hex(1):61,0a,62"},
      {"text with NUL", {kRegSz, std::string("a\0", 2)}, "\"V\"=hex(1):61,00"},
      {"dword", {kRegDword, std::string("\x0A\x00\x00\x80", 4)}, "\"V\"=dword:8000000a"},
      {"short dword", {kRegDword, "\x0A"}, "\"V\"=hex(4):0a"},
      {"empty dword", {kRegDword, ""}, "\"V\"=hex(4):"},
      {"expandable text", {kRegExpandSz, "%A%"}, "\"V\"=hex(2):25,41,25"},
      {"binary", {kRegBinary, "\xFF"}, "\"V\"=hex(3):ff"},
      {"type 0x7f12", {0x7F12, "x"}, "\"V\"=hex(7f12):78"},
      {"type 0xffffffff", {0xFFFFFFFFu, ""}, "\"V\"=hex(ffffffff):"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    PreferenceTree tree;
    tree.SetValue("k", "V", c.value);
    // SetValue makes the key k itself, with no AddKey before it. Paths in the tree leave out
    // HKEY_CURRENT_USER, which the writer puts in front.
    EXPECT_EQ(WritePreferenceFile(tree),
              std::string("REGEDIT4\n\n[HKEY_CURRENT_USER\\k]\n") + c.line + "\n");
    ExpectStableRoundTrip(tree);
  }
}

TEST(PreferenceFileTest, HandEditedFormsAreReadAsTheyMean) {
  // Merging keeps the first spelling and the last value: x=1 under b, then X=2 under B, is written
  // as x=2 under b. A bare hex: means type 3, and @ is written as the empty name. In the bracket
  // case the last bracket closes the key, so its name is a]b.
  const struct {
    const char* label;
    std::string_view text;
    const char* canonical;
  } cases[] = {
      {"empty file", "", "REGEDIT4\n"},
      {"header only, CR LF and a byte order mark", "\xEF\xBB\xBFREGEDIT4\r\n\r\n", "REGEDIT4\n"},
      {"comments, blanks and indentation",
       "; mine\nREGEDIT4\n  [HKEY_CURRENT_USER\\a]  \n ; note\n\t\"x\" = dword:1\n",
       "REGEDIT4\n\n[HKEY_CURRENT_USER\\a]\n\"x\"=dword:00000001\n"},
      {"upper-case hex, binary, the unnamed value",
       "REGEDIT4\n[hkey_current_user\\a]\n@=hex:0A,FF\n\"d\"=DWORD:ABCDEF01\n",
       "REGEDIT4\n\n[HKEY_CURRENT_USER\\a]\n\"\"=hex(3):0a,ff\n\"d\"=dword:abcdef01\n"},
      {"hex continued over lines",
       "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"h\"=hex(2):41,\\\n  42,\\\n  43\n",
       "REGEDIT4\n\n[HKEY_CURRENT_USER\\a]\n\"h\"=hex(2):41,42,43\n"},
      {"a backslash before another letter stands for itself",
       "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"p\"=\"C:\\data\\x.kr\"\n",
       "REGEDIT4\n\n[HKEY_CURRENT_USER\\a]\n\"p\"=\"C:\\\\data\\\\x.kr\"\n"},
      {"sections sorted, repeated keys and values merged, later value wins",
       "REGEDIT4\n[HKEY_CURRENT_USER\\b]\n\"x\"=\"1\"\n[HKEY_CURRENT_USER\\A]\n"
       "[HKEY_CURRENT_USER\\B]\n\"X\"=\"2\"\n\"y\"=\"3\"\n",
       "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\n[HKEY_CURRENT_USER\\b]\n\"x\"=\"2\"\n\"y\"=\"3\"\n"},
      {"a parent listed after its child is implied by it",
       "REGEDIT4\n[HKEY_CURRENT_USER\\a\\b]\n[HKEY_CURRENT_USER\\A]\n",
       "REGEDIT4\n\n[HKEY_CURRENT_USER\\a\\b]\n"},
      {"values of the root and a bracket in a key name",
       "REGEDIT4\n[HKEY_CURRENT_USER]\n\"r\"=\"\"\n[HKEY_CURRENT_USER\\a]b]\n",
       "REGEDIT4\n\n[HKEY_CURRENT_USER]\n\"r\"=\"\"\n\n[HKEY_CURRENT_USER\\a]b]\n"},
      {"text with a TAB is kept and written as hex",
       "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"t\"=\"1\t2\"\n",
       "REGEDIT4\n\n[HKEY_CURRENT_USER\\a]\n\"t\"=hex(1):31,09,32\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto tree = Parse(c.text);
    EXPECT_EQ(WritePreferenceFile(tree), c.canonical);
    ExpectStableRoundTrip(tree);
  }
}

TEST(PreferenceFileTest, AnythingElseIsAParseErrorAtItsLine) {
  // Lines count from 1 and blank lines count too, so the other hive is reported at 3. With the
  // escaped closing quote, the final backslash and quote are read as one quote character, which
  // leaves the text open.
  const struct {
    const char* label;
    std::string_view text;
    std::size_t line;
  } cases[] = {
      {"no header", "[HKEY_CURRENT_USER\\a]\n", 1},
      {"another header", "Windows Registry Editor Version 5.00\n", 1},
      {"value before any key", "REGEDIT4\n\"a\"=\"b\"\n", 2},
      {"another hive", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\a]\n", 3},
      {"hive name run on", "REGEDIT4\n[HKEY_CURRENT_USERS\\a]\n", 2},
      {"key without closing bracket", "REGEDIT4\n[HKEY_CURRENT_USER\\a\n", 2},
      {"empty key name", "REGEDIT4\n[HKEY_CURRENT_USER\\a\\\\b]\n", 2},
      {"trailing backslash", "REGEDIT4\n[HKEY_CURRENT_USER\\a\\]\n", 2},
      {"control character in a key", "REGEDIT4\n[HKEY_CURRENT_USER\\a\x01]\n", 2},
      {"deleted key", "REGEDIT4\n[-HKEY_CURRENT_USER\\a]\n", 2},
      {"unquoted name", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\nname=dword:1\n", 3},
      {"no equals sign", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"n\" dword:1\n", 3},
      {"deleted value", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"n\"=-\n", 3},
      {"open text", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"n\"=\"abc\n", 3},
      {"escaped closing quote", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"n\"=\"C:\\\"\n", 3},
      {"junk after a text", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"n\"=\"a\"b\n", 3},
      {"dword of nine digits", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"n\"=dword:000000001\n", 3},
      {"dword not hex", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"n\"=dword:12g4\n", 3},
      {"empty dword", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"n\"=dword:\n", 3},
      {"byte of three digits", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"n\"=hex:100\n", 3},
      {"empty byte", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"n\"=hex:01,,02\n", 3},
      {"bad hex type", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"n\"=hex(z):01\n", 3},
      {"hex type not closed", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"n\"=hex(1:01\n", 3},
      {"hex without colon", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"n\"=hex 01\n", 3},
      {"continued past the end", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"n\"=hex:01,\\\n", 3},
      {"control character in a name", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"a\tb\"=\"\"\n", 3},
      {"unknown type", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"n\"=qword:1\n", 3},
      {"half a file", "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"n\"=\"ab", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto result = ParsePreferenceFile(c.text);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, c.line);
    EXPECT_FALSE(result.error.empty());
    // Many of these texts hold a valid key before the bad line, yet the tree comes back empty: a
    // failed parse hands out no partial result.
    EXPECT_TRUE(result.tree.Empty());
  }
}

}  // namespace
}  // namespace kr
