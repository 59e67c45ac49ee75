// The command line: the --version and --help options and the document.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "ui/CommandLine.h"

namespace kr::ui {
namespace {

// An empty result means that the program should go on starting, and then nothing may have been
// printed. An exit code means that the request was dealt with.
TEST(CommandLine, HandlesOnlyVersionAndHelpAsFirstArgument) {
  const struct {
    const char* label;
    std::vector<const char*> argv;
    std::optional<int> exitCode;
    std::string printedStart;
  } cases[] = {
      {"no argument", {"kanaroll"}, std::nullopt, ""},
      {"--version", {"kanaroll", "--version"}, 0, "Kanaroll 1.7.0.236\n"},
      {"--help", {"kanaroll", "--help"}, 0, "使い方: kanaroll [ファイル.kr]\n"},
      {"a document", {"kanaroll", "doc.kr"}, std::nullopt, ""},
      {"only the first argument counts", {"kanaroll", "doc.kr", "--version"}, std::nullopt, ""},
      {"no short option", {"kanaroll", "-v"}, std::nullopt, ""},
      {"options are case-sensitive", {"kanaroll", "--VERSION"}, std::nullopt, ""},
      {"an empty argument", {"kanaroll", ""}, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::ostringstream out;
    EXPECT_EQ(HandleInfoArguments(static_cast<int>(c.argv.size()), c.argv.data(), out), c.exitCode);
    // Only the start is compared, so the help text may go on after its first line.
    EXPECT_EQ(out.str().substr(0, c.printedStart.size()), c.printedStart);
    // An empty expected start matches any output, so silence needs a check of its own.
    if (!c.exitCode) {
      EXPECT_TRUE(out.str().empty());
    }
  }
}

// The parser takes the arguments without the program's name, unlike the function tested above. The
// document is optional so that two cases stay apart: an empty argument is a document with an empty
// name, while a lone "--" gives no document at all. Only the first "--" ends the options, so a
// second one is itself the document.
TEST(CommandLine, OnlyVersionAndHelpAreOptionsAndAnyOtherFirstArgumentIsTheDocument) {
  using Action = CommandLine::Action;
  const struct {
    std::vector<std::string> arguments;  // after the program's name
    Action action;
    std::optional<std::string> document;
  } cases[] = {
      {{}, Action::Run, std::nullopt},
      {{"a.kr"}, Action::Run, "a.kr"},
      {{"a.kr", "b.kr"}, Action::Run, "a.kr"},  // further arguments are ignored
      {{"a.kr", "--version"}, Action::Run, "a.kr"},
      {{"--version"}, Action::PrintVersion, std::nullopt},
      {{"--help", "a.kr"}, Action::PrintHelp, std::nullopt},
      // Names that look like options are names.
      {{"-x.kr"}, Action::Run, "-x.kr"},
      {{"-"}, Action::Run, "-"},
      {{"-v"}, Action::Run, "-v"},
      {{"--VERSION"}, Action::Run, "--VERSION"},
      {{"--unknown", "a.kr"}, Action::Run, "--unknown"},
      {{"-platform", "offscreen"}, Action::Run, "-platform"},  // no toolkit options either
      {{""}, Action::Run, ""},
      // "--" ends the options: the next argument is the document.
      {{"--", "--help"}, Action::Run, "--help"},
      {{"--", "--version"}, Action::Run, "--version"},
      {{"--", "-odd.kr", "b.kr"}, Action::Run, "-odd.kr"},
      {{"--", "--"}, Action::Run, "--"},
      {{"--"}, Action::Run, std::nullopt},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Brackets keep an empty argument visible in a failure message.
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.document, c.document) << shown;
  }
}

TEST(CommandLine, UsageNamesBothOptionsAndAFailedWriteIsAnError) {
  EXPECT_NE(UsageText().find("--version"), std::string::npos);
  EXPECT_NE(UsageText().find("--help"), std::string::npos);

  std::ostringstream broken;
  // With badbit set every insertion fails, as on an output that cannot be written, so the exit
  // code must be 1 although the option itself was recognised.
  broken.setstate(std::ios::badbit);
  const char* argv[] = {"kanaroll", "--version"};
  EXPECT_EQ(HandleInfoArguments(2, argv, broken), 1);
}

}  // namespace
}  // namespace kr::ui
