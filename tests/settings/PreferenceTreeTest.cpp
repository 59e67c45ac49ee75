// Keys in memory: which spelling a new key takes when parts of its path
// exist already, and keys nested thousands of levels deep.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "settings/PreferenceFile.h"
#include "settings/PreferenceTree.h"

namespace kr {
namespace {

// Checks how PreferenceTree spells and finds keys, using paths that Repeat builds from copies of
// one part. New keys are added in other letter case beside existing ones, and Paths then shows
// which spelling the tree kept. The second test sends a very deep key through the parser, the
// lookups and the writer.
std::string Repeat(std::string_view part, int count) {
  std::string path;
  for (int i = 0; i < count; ++i) {
    if (i > 0) path += '\\';
    path += part;
  }
  return path;
}

// The spelled paths of the explicit keys, in the tree's order.
std::vector<std::string> Paths(const PreferenceTree& tree) {
  std::vector<std::string> paths;
  // The map key is the folded form and would hide the spelling, so the path stored in the entry is
  // taken.
  for (const auto& [folded, key] : tree.Keys()) paths.push_back(key.path);
  return paths;
}

TEST(PreferenceTreeTest, ANewKeyTakesTheSpellingOfTheLongestPartThatExists) {
  // In the case of several keys, a\B\C\D is itself respelled A\b\C\D when it is added, because A\b
  // exists by then; a\b\c\x then follows it to A\b\C\x. A match has to end at a whole part: A\Bc
  // lends its A to a\b\z, but not the B.
  const struct {
    const char* label;
    std::vector<std::string> existing;
    std::string added;
    std::string spelled;
  } cases[] = {
      {"nothing exists", {"A\\B\\C"}, "q\\r", "q\\r"},
      {"a sibling below an existing parent", {"A\\B\\C"}, "a\\b\\x", "A\\B\\x"},
      {"below a parent that exists only as a parent", {"A\\B\\C"}, "a\\y", "A\\y"},
      {"a parent that exists only as a parent", {"A\\B\\C"}, "a\\b", "A\\B"},
      {"below the existing key", {"A\\B\\C"}, "a\\b\\c\\d\\e", "A\\B\\C\\d\\e"},
      {"a name that only starts like an existing one", {"A\\Bc"}, "a\\b\\z", "A\\b\\z"},
      {"the longest of several", {"A\\b", "a\\B\\C\\D"}, "a\\b\\c\\x", "A\\b\\C\\x"},
      {"half of a deep key", {Repeat("K", 20000)}, Repeat("k", 10000) + "\\new",
       Repeat("K", 10000) + "\\new"},
      {"one level below a deep key", {Repeat("K", 20000)}, Repeat("k", 20000) + "\\new",
       Repeat("K", 20000) + "\\new"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    PreferenceTree tree;
    for (const auto& path : c.existing) ASSERT_TRUE(tree.AddKey(path));
    EXPECT_TRUE(tree.SetValue(c.added, "v", {kRegDword, std::string(4, '\0')}));
    const auto paths = Paths(tree);
    EXPECT_NE(std::find(paths.begin(), paths.end(), c.spelled), paths.end());
    // One more key is expected even for a\b, which until now existed just as the parent of A\B\C
    // and now holds a value of its own.
    EXPECT_EQ(paths.size(), c.existing.size() + 1);
  }
}

TEST(PreferenceTreeTest, AKeyNestedTwentyThousandLevelsDeepParsesAndItsValueIsFound) {
  const std::string deep = "software\\" + Repeat("Level", 20000);
  // The second section repeats the first 10000 levels in capitals before it branches off to Side.
  // Code that recursed once per level would need about 20000 nested calls for the first key.
  const std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\" + deep +
                           "]\n\"Colour\"=dword:000000ff\n\"Name\"=\"deep\"\n\n"
                           "[HKEY_CURRENT_USER\\SOFTWARE\\" + Repeat("LEVEL", 10000) +
                           "\\Side]\n\"Other\"=dword:00000001\n";
  const auto parsed = ParsePreferenceFile(text);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  const StoredValue* colour = parsed.tree.FindValue("Software\\" + Repeat("level", 20000), "colour");
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(*colour, (StoredValue{kRegDword, std::string("\xff\0\0\0", 4)}));
  // No section names this level; it exists because the deeper key implies all its parents.
  EXPECT_TRUE(parsed.tree.HasKey("software\\" + Repeat("level", 15000)));
  EXPECT_FALSE(parsed.tree.HasKey("software\\" + Repeat("level", 20001)));
  // The side key keeps the spelling of the first.
  EXPECT_EQ(Paths(parsed.tree),
            (std::vector<std::string>{deep, "software\\" + Repeat("Level", 10000) + "\\Side"}));
  EXPECT_EQ(ParsePreferenceFile(WritePreferenceFile(parsed.tree)).tree, parsed.tree);
}

}  // namespace
}  // namespace kr
