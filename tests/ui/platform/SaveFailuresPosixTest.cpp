// Saving on POSIX systems: folders the player cannot write, named pipes,
// symbolic and hard links, the mode of new files, the temporaries a crashed
// save left, and a disk that is really full (a small tmpfs, mounted when the
// tests run as the superuser, as CI runs them).
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/Error.h"
#include "tests/ui/FileSystemSupport.h"
#include "tests/ui/platform/SaveFailuresFixture.h"

namespace kr::ui::test {
namespace {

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
  EXPECT_TRUE(Sheet().Modified());
  EXPECT_TRUE(IsFifo(doc));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                       QDir::System),
            QStringList{QStringLiteral("doc.kr")});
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
  EXPECT_FALSE(Sheet().Modified());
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
  EXPECT_TRUE(Sheet().Modified());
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

}  // namespace
}  // namespace kr::ui::test
