// The --version and --help arguments.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "ui/CommandLine.h"

namespace kr::ui {
namespace {

TEST(CommandLine, HandlesOnlyVersionAndHelpAsFirstArgument) {
  const struct {
    std::vector<const char*> argv;
    std::optional<int> exitCode;
    std::string printedStart;
  } cases[] = {
      {{"kanaroll"}, std::nullopt, ""},
      {{"kanaroll", "--version"}, 0, "Kanaroll 1.7.0.236\n"},
      {{"kanaroll", "--help"}, 0, "使い方: kanaroll [ファイル.kr]\n"},
      {{"kanaroll", "doc.kr"}, std::nullopt, ""},
      {{"kanaroll", "doc.kr", "--version"}, std::nullopt, ""},  // only the first argument counts
      {{"kanaroll", "-v"}, std::nullopt, ""},
      {{"kanaroll", "--VERSION"}, std::nullopt, ""},
      {{"kanaroll", ""}, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    EXPECT_EQ(HandleInfoArguments(static_cast<int>(c.argv.size()), c.argv.data(), out), c.exitCode)
        << c.argv.size();
    EXPECT_EQ(out.str().substr(0, c.printedStart.size()), c.printedStart);
    if (!c.exitCode) {
      EXPECT_TRUE(out.str().empty());
    }
  }
}

TEST(CommandLine, UsageNamesBothOptionsAndAFailedWriteIsAnError) {
  EXPECT_NE(UsageText().find("--version"), std::string::npos);
  EXPECT_NE(UsageText().find("--help"), std::string::npos);

  std::ostringstream broken;
  broken.setstate(std::ios::badbit);
  const char* argv[] = {"kanaroll", "--version"};
  EXPECT_EQ(HandleInfoArguments(2, argv, broken), 1);
}

}  // namespace
}  // namespace kr::ui
