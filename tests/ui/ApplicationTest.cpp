// The command line as the process gets it: which argument names the document
// to open at start, by its exact bytes.
#include <gtest/gtest.h>

#include <vector>

#include "ui/Application.h"

namespace kr::ui {
namespace {

std::optional<std::string> Document(std::vector<const char*> args) {
  args.insert(args.begin(), "kanaroll");
  return DocumentArgument(static_cast<int>(args.size()), const_cast<char**>(args.data()));
}

TEST(DocumentArgumentTest, TakesTheFirstArgumentUnlessItIsAnOption) {
#ifdef _WIN32
  // Windows hands the program its command line as UTF-16, not as argv bytes;
  // the smoke test of the real program opens a Japanese name from it.
  GTEST_SKIP() << "argv is not where Windows paths come from";
#endif
  EXPECT_EQ(Document({}), std::nullopt);
  EXPECT_EQ(Document({"a.kr"}), "a.kr");
  EXPECT_EQ(Document({"a.kr", "b.kr"}), "a.kr");  // further arguments are ignored
  EXPECT_EQ(Document({"--unknown", "a.kr"}), "--unknown");
  EXPECT_EQ(Document({"-x.kr"}), "-x.kr");
  EXPECT_EQ(Document({"-"}), "-");
  EXPECT_EQ(Document({"--", "-odd.kr"}), "-odd.kr");
  EXPECT_EQ(Document({"--", "--help"}), "--help");
  EXPECT_EQ(Document({"--"}), std::nullopt);
  EXPECT_EQ(Document({"--version"}), std::nullopt);
  // Bytes are passed on as they are (a path in the platform's form).
  EXPECT_EQ(Document({"/horse/\xE9\x81\x93.kr"}), "/horse/\xE9\x81\x93.kr");
  EXPECT_EQ(Document({"/horse/\xFF.kr"}), "/horse/\xFF.kr");
  EXPECT_EQ(Document({"\x95\x5c.kr"}), "\x95\x5c.kr");
}

}  // namespace
}  // namespace kr::ui
