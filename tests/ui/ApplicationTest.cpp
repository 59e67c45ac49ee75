// The command line: which argument names the document to open at start.
#include <gtest/gtest.h>

#include <vector>

#include "ui/Application.h"

namespace kr::ui {
namespace {

std::optional<std::string> Document(std::vector<const char*> args) {
  args.insert(args.begin(), "kanaroll");
  return DocumentArgument(static_cast<int>(args.size()), const_cast<char**>(args.data()));
}

TEST(DocumentArgumentTest, TakesTheFirstArgumentThatIsNoOption) {
  EXPECT_EQ(Document({}), std::nullopt);
  EXPECT_EQ(Document({"a.kr"}), "a.kr");
  EXPECT_EQ(Document({"a.kr", "b.kr"}), "a.kr");  // further arguments are ignored
  EXPECT_EQ(Document({"--unknown", "a.kr"}), "a.kr");
  EXPECT_EQ(Document({"-"}), "-");
  EXPECT_EQ(Document({"--", "-odd.kr"}), "-odd.kr");
  EXPECT_EQ(Document({"--"}), std::nullopt);
  // Bytes are passed on as they are (a path in the platform's form).
  EXPECT_EQ(Document({"/horse/\xE9\x81\x93.kr"}), "/horse/\xE9\x81\x93.kr");
  EXPECT_EQ(Document({"/horse/\xFF.kr"}), "/horse/\xFF.kr");
}

}  // namespace
}  // namespace kr::ui
