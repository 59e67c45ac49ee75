// The command line: the --version and --help options and the document.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <string_view>
#include <vector>

#include "ui/app/CommandLine.h"


namespace kr::ui {
namespace {

// Checks the command line at three levels. Tables of arguments go straight to HandleInfoArguments,
// which prints through a callback and gives an exit code, and to ParseCommandLine, which only
// sorts arguments into an action and a document. When KANAROLL_PROGRAM is defined, the program it
// names is also started as a process, and its output is compared with the texts that VersionText
// and UsageText give in this one.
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
    std::string out;
    // Stands in for standard output: it gathers the pieces in order, and true reports each write
    // as done.
    const auto write = [&out](std::string_view text) {
      out += text;
      return true;
    };
    // The vector has no null pointer at its end, unlike main's argv, so the count alone bounds
    // what may be read.
    EXPECT_EQ(HandleInfoArguments(static_cast<int>(c.argv.size()), c.argv.data(), write), c.exitCode);
    // Compares only as many bytes as the row gives, so the help row pins just its first line. An
    // empty printedStart matches any output, which is why the rows without an exit code need the
    // check below.
    EXPECT_EQ(out.substr(0, c.printedStart.size()), c.printedStart);
    if (!c.exitCode) {
      EXPECT_TRUE(out.empty());
    }
  }
}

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
    // The brackets keep an empty argument visible in a failure message: {""} shows as [] and {} as
    // nothing.
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action) << shown;
    // Comparing optionals keeps no document (nullopt) apart from a document with an empty name, as
    // the rows {} and {""} require.
    EXPECT_EQ(line.document, c.document) << shown;
  }
}

TEST(CommandLine, UsageNamesBothOptionsAndAFailedWriteIsAnError) {
  EXPECT_NE(UsageText().find("--version"), std::string::npos);
  EXPECT_NE(UsageText().find("--help"), std::string::npos);

  // Refuses every write, so the exit code must turn from 0 to 1 although the option itself is
  // known.
  const auto broken = [](std::string_view) { return false; };
  const char* argv[] = {"kanaroll", "--version"};
  EXPECT_EQ(HandleInfoArguments(2, argv, broken), 1);
}

#ifdef KANAROLL_PROGRAM
// The real program's answer through a pipe and into a file: the UTF-8 bytes
// of the text, the same on Windows as on Linux (no code-page conversion, no
// CR added).
struct OutputCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  const char* option;
  bool intoFile;
};

class ProgramOutputTest : public ::testing::TestWithParam<OutputCase> {};

std::string Expected(const char* option) {
  // The version text gets its line end here, while the usage text is compared just as it stands.
  return std::string(option) == "--version" ? VersionText() + "\n" : UsageText();
}

TEST_P(ProgramOutputTest, IsTheUtf8Text) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcess program;
  const QString file = dir.filePath(QStringLiteral("out.txt"));
  // The redirection must be set before start(). Without it QProcess collects the output through a
  // pipe.
  if (GetParam().intoFile) program.setStandardOutputFile(file);
  program.start(QStringLiteral(KANAROLL_PROGRAM), {QString::fromLatin1(GetParam().option)});
  // Also false when the program could not be started; the wait ends after 60 seconds.
  ASSERT_TRUE(program.waitForFinished(60000)) << program.errorString().toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  QByteArray out = program.readAllStandardOutput();
  // Redirected output never reaches QProcess, so the bytes read above are empty and the file
  // supplies them.
  if (GetParam().intoFile) {
    QFile written(file);
    // Opened without QIODevice::Text, so an added CR would stay in the bytes and fail the
    // comparison.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    out = written.readAll();
  }
  EXPECT_EQ(out.toStdString(), Expected(GetParam().option));
}

INSTANTIATE_TEST_SUITE_P(Answers, ProgramOutputTest,
                         ::testing::Values(OutputCase{"HelpIntoAPipe", "--help", false},
                                           OutputCase{"HelpIntoAFile", "--help", true},
                                           OutputCase{"VersionIntoAPipe", "--version", false},
                                           OutputCase{"VersionIntoAFile", "--version", true}),
                         [](const auto& info) { return std::string(info.param.name); });

#endif

}  // namespace
}  // namespace kr::ui
