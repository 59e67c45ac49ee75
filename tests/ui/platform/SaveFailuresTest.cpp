// Saving is atomic: every failed save leaves the previous file byte for byte,
// shows its message and keeps Modified set. Real conditions where the system
// lets them happen, and a write that fails part-way through a seam.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>

#include "base/Error.h"
#include "tests/ui/FileSystemSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/platform/SystemDocumentFiles.h"

namespace kr::ui::test {
namespace {

// Writes the first `allowed` bytes, then fails like a full disk.
class FailingFiles : public SystemDocumentFiles {
 public:
  explicit FailingFiles(qint64 allowed, bool shortCount) : allowed_(allowed), short_(shortCount) {}
  qint64 written = 0;

 protected:
  qint64 WritePiece(QIODevice& device, const char* data, qint64 size) override {
    const qint64 room = std::max<qint64>(0, allowed_ - written);
    if (size <= room) {
      written += size;
      return SystemDocumentFiles::WritePiece(device, data, size);
    }
    const qint64 part = SystemDocumentFiles::WritePiece(device, data, room);
    written += part;
    return short_ ? part : -1;
  }

 private:
  qint64 allowed_;
  bool short_;
};

class SaveFailuresTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Start();
    docPath = PathOf(QStringLiteral("doc.kr"));
    oldBytes = Document({"1"}, "old");
    doc = WriteFile(QStringLiteral("doc.kr"), oldBytes);
    window->fileCommands().SetOpenFileName(doc);
    window->fileCommands().Open(Sender::MainWindow);
    TypeText(Cell(0, ItemKind::Price), QStringLiteral("2"));
  }
  void TearDown() override {
    // Give permissions back so the temporary folder can be removed.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    QFile::setPermissions(docPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    MainWindowTest::TearDown();
  }
  // Save, then check the old bytes, the message and Modified.
  void ExpectFailedSave(const QString& message) {
    window->menuAction(QStringLiteral("Save1"))->trigger();
    EXPECT_EQ(Errors(), QStringList{message});
    EXPECT_TRUE(Modified());
    EXPECT_EQ(ReadFile(docPath), oldBytes);
    // No temporary file is left beside the document.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("doc.kr")});
  }
  QString CannotCreate() const {
    return QStringLiteral("ﾌｧｲﾙ %1 を作成できません.").arg(docPath);
  }

  QString docPath;
  Bytes oldBytes;
  std::string doc;
};

TEST_F(SaveFailuresTest, ReadOnlyFolder) {
  if (geteuid() != 0) {
    ASSERT_TRUE(
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    ExpectFailedSave(CannotCreate());
    return;
  }
  // The superuser writes into any folder, so the save runs as an ordinary
  // user in a child process: the folder is the superuser's and not writable
  // for that user, while the document itself is writable for everyone.
  const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                   QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                   QFileDevice::ExeOther;
  ASSERT_TRUE(QFile::setPermissions(dir.path(), all));
  ASSERT_TRUE(QFile::setPermissions(docPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                 QFileDevice::ReadOther | QFileDevice::WriteOther));
  const Bytes newBytes = DocumentText(Sheet());
  const std::string expected = FormatMessage(kCannotCreateMessage, doc);
  const pid_t pid = fork();
  if (pid == 0) {
    constexpr uid_t kNobody = 65534;
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
    try {
      SystemDocumentFiles().WriteAll(doc, newBytes);
      _exit(1);
    } catch (const Error& e) {
      _exit(e.what() == expected ? 0 : 2);
    }
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot switch to an ordinary user here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save succeeded, 2: another message";
  EXPECT_EQ(ReadFile(docPath), oldBytes);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
            QStringList{QStringLiteral("doc.kr")});
}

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

TEST_F(SaveFailuresTest, TargetIsANamedPipe) {
  // Nothing waits for a reader, and the pipe is not replaced by a file.
  ASSERT_TRUE(QFile::remove(docPath));
  ASSERT_EQ(::mkfifo(doc.c_str(), 0600), 0);
  {
    PipeWatchdog watchdog(doc);
    window->menuAction(QStringLiteral("Save1"))->trigger();
    EXPECT_FALSE(watchdog.Fired()) << "the save waited for a reader";
  }
  EXPECT_EQ(Errors(), QStringList{CannotCreate()});
  EXPECT_TRUE(Modified());
  EXPECT_TRUE(IsFifo(doc));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                       QDir::System),
            QStringList{QStringLiteral("doc.kr")});
}

TEST_F(SaveFailuresTest, FolderGone) {
  const QString gonePath = PathOf(QStringLiteral("sub/gone.kr"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
  Prompts::setNextFileName(gonePath);
  ASSERT_TRUE(QDir(PathOf(QStringLiteral("sub"))).removeRecursively());
  window->menuAction(QStringLiteral("SaveAs1"))->trigger();
  EXPECT_EQ(Errors(), QStringList{QStringLiteral("ﾌｧｲﾙ %1 を作成できません.").arg(gonePath)});
  EXPECT_TRUE(Modified());
  // Save As showed the new name before the write, and keeps it.
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kanaroll  gone.kr"));
  EXPECT_EQ(Sheet().FileName(), QFile::encodeName(gonePath).toStdString());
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

TEST_F(SaveFailuresTest, SymlinkedDocumentStaysALinkAndKeepsTheTargetsPermissions) {
  const QString target = PathOf(QStringLiteral("target.kr"));
  ASSERT_TRUE(QFile::rename(docPath, target));
  ASSERT_TRUE(QFile::link(target, docPath));
  const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                    QFileDevice::WriteUser | QFileDevice::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(target, mode));

  window->menuAction(QStringLiteral("Save1"))->trigger();
  EXPECT_TRUE(Errors().isEmpty());
  EXPECT_TRUE(QFileInfo(docPath).isSymLink());
  EXPECT_EQ(ReadFile(target), DocumentText(Sheet()));
  EXPECT_EQ(QFileInfo(target).permissions(), mode);
  EXPECT_FALSE(Modified());
}

TEST_F(SaveFailuresTest, HardLinkedDocumentIsReplacedAndTheOtherNameKeepsTheOldBytes) {
  const QString other = PathOf(QStringLiteral("other-name.kr"));
  ASSERT_EQ(::link(doc.c_str(), QFile::encodeName(other).constData()), 0);
  ASSERT_TRUE(QFile::setPermissions(docPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadGroup));
  window->menuAction(QStringLiteral("Save1"))->trigger();
  EXPECT_TRUE(Errors().isEmpty());
  EXPECT_EQ(ReadFile(docPath), DocumentText(Sheet()));
  EXPECT_EQ(ReadFile(other), oldBytes);
  struct stat info;
  ASSERT_EQ(::stat(doc.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(info.st_nlink, 1u);
}

TEST_F(SaveFailuresTest, DanglingSymlinkCreatesItsTargetAndStaysALink) {
  const QString target = PathOf(QStringLiteral("made.kr"));
  ASSERT_TRUE(QFile::remove(docPath));
  ASSERT_TRUE(QFile::link(QStringLiteral("made.kr"), docPath));  // relative, to nothing yet
  window->menuAction(QStringLiteral("Save1"))->trigger();
  EXPECT_TRUE(Errors().isEmpty());
  EXPECT_TRUE(QFileInfo(docPath).isSymLink());
  EXPECT_EQ(ReadFile(target), DocumentText(Sheet()));
}

TEST_F(SaveFailuresTest, SymlinkLoopIsRefused) {
  ASSERT_TRUE(QFile::remove(docPath));
  ASSERT_TRUE(QFile::link(QStringLiteral("doc.kr"), docPath));  // points at itself
  window->menuAction(QStringLiteral("Save1"))->trigger();
  EXPECT_EQ(Errors(), QStringList{CannotCreate()});
  EXPECT_TRUE(Modified());
  EXPECT_TRUE(QFileInfo(docPath).isSymLink());
}

TEST_F(SaveFailuresTest, ANewFileTakesTheUsualModeOfNewFiles) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const QString fresh = PathOf(QStringLiteral("fresh.kr"));
  Prompts::setNextFileName(fresh);
  window->menuAction(QStringLiteral("SaveAs1"))->trigger();
  EXPECT_TRUE(Errors().isEmpty());
  struct stat info;
  ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
}

TEST(QtDocumentFilesTest, ReadsAtMostTheLimitAndReportsUnreadableFiles) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("f.kr"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(200 * 1024, 'x'));
  file.close();
  SystemDocumentFiles files;
  const std::string stdPath = QFile::encodeName(path).toStdString();
  EXPECT_EQ(files.ReadAll(stdPath, 150 * 1024 + 3).size(), 150u * 1024 + 3);
  EXPECT_EQ(files.ReadAll(stdPath, 1u << 30).size(), 200u * 1024);

  for (const QString& bad : {dir.filePath(QStringLiteral("missing.kr")), dir.path()}) {
    const std::string badPath = QFile::encodeName(bad).toStdString();
    try {
      files.ReadAll(badPath, 100);
      ADD_FAILURE() << badPath;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), "ﾌｧｲﾙ " + badPath + " は開けません");
    }
  }
}

}  // namespace
}  // namespace kr::ui::test
