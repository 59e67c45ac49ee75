// Saving is atomic: every failed save leaves the previous file byte for byte,
// shows its message and keeps Modified set. The cases every system has (a
// read-only file, a folder in the document's place, a folder gone, a write
// that fails part-way through the write seam); the POSIX ones are in
// SaveFailuresPosixTest.cpp.
#include "base/Error.h"
#include "tests/ui/platform/SaveFailuresFixture.h"

namespace kr::ui::test {
namespace {

TEST_F(SaveFailuresTest, ReadOnlyFile) {
  // No write permission bit at all: refused even for the superuser.
  ASSERT_TRUE(QFile::setPermissions(docPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                 QFileDevice::ReadOther));
  ExpectFailedSave(CannotCreate());
}

TEST_F(SaveFailuresTest, TargetIsAFolder) {
  ASSERT_TRUE(QFile::remove(docPath));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("doc.kr")));
  window->menuAction(QStringLiteral("Save1"))->trigger();
  EXPECT_EQ(Errors(), QStringList{CannotCreate()});
  EXPECT_TRUE(Modified());
  EXPECT_TRUE(QFileInfo(docPath).isDir());
  EXPECT_TRUE(QDir(docPath).isEmpty());
}

TEST_F(SaveFailuresTest, FolderGone) {
  const QString gonePath = PathOf(QStringLiteral("sub/gone.kr"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
  Prompts::setNextFileName(gonePath);
  ASSERT_TRUE(QDir(PathOf(QStringLiteral("sub"))).removeRecursively());
  window->menuAction(QStringLiteral("SaveAs1"))->trigger();
  EXPECT_EQ(Errors(), QStringList{QStringLiteral("ﾌｧｲﾙ %1 を作成できません.").arg(ToQtPath(FromQtPath(gonePath)))});
  EXPECT_TRUE(Modified());
  // Save As showed the new name before the write, and keeps it.
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll  gone.kr"));
  EXPECT_EQ(Sheet().FileName(), FromQtPath(gonePath));
  EXPECT_EQ(ReadFile(docPath), oldBytes);
}

TEST_F(SaveFailuresTest, WriteFailingPartWayLeavesTheOldFile) {
  // A common part large enough for several pieces; fail in the second.
  Sheet().SetCommonPart(Bytes(200 * 1024, 'n'));
  for (bool shortCount : {false, true}) {
    SCOPED_TRACE(shortCount ? "short count" : "error");
    Prompts::reset();
    Prompts::setRecording(true);
    window->setDocumentFiles(std::make_unique<FailingFiles>(100 * 1024, shortCount));
    ExpectFailedSave(QStringLiteral("ｽﾄﾘｰﾑへの書き込みｴﾗｰ."));
  }
  // With the real device the same save succeeds.
  window->setDocumentFiles(std::make_unique<SystemDocumentFiles>());
  window->menuAction(QStringLiteral("Save1"))->trigger();
  EXPECT_EQ(ReadFile(docPath), DocumentText(Sheet()));
  EXPECT_FALSE(Modified());
}

TEST(QtDocumentFilesTest, ReadsTheWholeFileAndReportsUnreadableFiles) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("f.kr"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  QByteArray bytes;
  for (int i = 0; i < 200 * 1024; ++i) bytes += static_cast<char>('a' + i % 26);
  file.write(bytes);
  file.close();
  SystemDocumentFiles files;
  const std::string stdPath = FromQtPath(path);
  const auto source = files.OpenForReading(stdPath);
  EXPECT_EQ(source->ExpectedSize(), 200u * 1024);
  // In turns, as the reader asks; then the end.
  Bytes read(150 * 1024 + 3, '\0');
  EXPECT_EQ(source->Read(read.data(), read.size()), read.size());
  read.resize(read.size() + 100 * 1024);
  EXPECT_EQ(source->Read(read.data() + 150 * 1024 + 3, 100 * 1024), 50u * 1024 - 3);
  EXPECT_EQ(source->Read(read.data(), 10), 0u);
  read.resize(200 * 1024);
  EXPECT_EQ(read, bytes.toStdString());

  for (const QString& bad : {dir.filePath(QStringLiteral("missing.kr")), dir.path()}) {
    const std::string badPath = FromQtPath(bad);
    try {
      files.OpenForReading(badPath);
      ADD_FAILURE() << badPath;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), "ﾌｧｲﾙ " + badPath + " は開けません");
    }
  }
}

}  // namespace
}  // namespace kr::ui::test
