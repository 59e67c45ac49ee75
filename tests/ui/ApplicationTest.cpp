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

// Which argument is the document is the command line's rule (its own tests
// have the table); here, that the bytes of that argument reach it unchanged.
TEST(DocumentArgumentTest, PassesTheDocumentsBytesOnAsTheyAre) {
#ifdef _WIN32
  // Windows hands the program its command line as UTF-16, not as argv bytes;
  // the smoke test of the real program opens a Japanese name from it.
  GTEST_SKIP() << "argv is not where Windows paths come from";
#endif
  const struct {
    const char* label;
    const char* argument;
  } cases[] = {
      {"UTF-8", "/horse/\xE9\x81\x93.kr"},
      {"a byte that is no UTF-8", "/horse/\xFF.kr"},
      {"Shift-JIS whose trail byte is a backslash", "\x95\x5c.kr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Document({c.argument, "b.kr"}), c.argument);
    EXPECT_EQ(Document({"--", c.argument}), c.argument);
  }
  EXPECT_EQ(Document({"--version"}), std::nullopt);
}

}  // namespace
}  // namespace kr::ui
