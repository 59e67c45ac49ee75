// The command line's document as the process gets it: by its exact bytes,
// and by its full path from then on, so that the recent list, the recovery
// copy and every save reach the same file from any working folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <vector>

#include "platform/PathRules.h"
#include "ui/app/Program.h"
#include "ui/platform/SystemDocumentFiles.h"

namespace kr::ui {
namespace {

std::optional<std::string> Document(std::vector<const char*> args) {
  args.insert(args.begin(), "kanaroll");
  return DocumentArgument(static_cast<int>(args.size()), const_cast<char**>(args.data()));
}

class DocumentArgumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    here = WorkingFolder();
  }
  void TearDown() override { QDir::setCurrent(previous); }

  QTemporaryDir folder;
  QString previous;
  std::string here;
};

TEST_F(DocumentArgumentTest, ARelativeNameIsMadeAbsoluteAgainstTheWorkingFolder) {
  // Windows hands the program its command line as UTF-16, not as argv bytes;
  // the smoke test of the real program opens a relative Japanese name.
  if (kNativePathStyle == PathStyle::Windows)
    GTEST_SKIP() << "argv is not where Windows paths come from";
  ASSERT_FALSE(here.empty());
  EXPECT_EQ(Document({}), std::nullopt);
  EXPECT_EQ(Document({"rel.kr"}), here + "/rel.kr");
  EXPECT_EQ(Document({"./sub/../rel.kr"}), here + "/sub/../rel.kr");  // links stay unresolved
  EXPECT_EQ(Document({"--", "-odd.kr"}), here + "/-odd.kr");
  EXPECT_EQ(Document({"/horse/\xFF.kr"}), "/horse/\xFF.kr");
  EXPECT_EQ(Document({"\x95\x5c.kr"}), here + "/\x95\x5c.kr");  // the exact bytes
}

}  // namespace
}  // namespace kr::ui
