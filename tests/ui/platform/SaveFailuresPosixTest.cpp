// Saving on POSIX systems: folders the player cannot write, named pipes,
// symbolic and hard links, the mode of new files, the temporaries a crashed
// save left, and a disk that is really full (a small tmpfs, mounted when the
// tests run as the superuser, as CI runs them).
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "base/Error.h"
#include "files/RecoveryCopy.h"
#include "tests/SmallDisk.h"
#include "tests/ui/FileSystemSupport.h"
#include "tests/ui/platform/SaveFailuresFixture.h"
#include "ui/recovery/RecoveryWriter.h"

namespace kr::ui::test {
namespace {

using kr::test::SmallDisk;
constexpr uid_t kNobody = 65534;

// Runs `check` as an ordinary user in a child process when the test runs as
// the superuser (who may write into any folder), else in this process. The
// child sees the window as the test left it. `check` returns 0 when all is
// well, else a number for what went wrong; 99 means the switch failed.
int AsOrdinaryUser(const std::function<int()>& check) {
  if (::geteuid() != 0) return check();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(99);
    ::_exit(check());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 98;
  return WEXITSTATUS(status);
}

// A document the player may write in a folder they may not: no temporary can
// be made beside it, so the save writes the file in place, once the whole new
// text is safe in the recovery copy.
class InPlaceSaveTest : public SaveFailuresTest {
 protected:
  void SetUp() override {
    SaveFailuresTest::SetUp();
    // The recovery folder the child may write; the document and its folder
    // as a player finds them: the file is theirs to write, the folder not.
    recovery = PathOf(QStringLiteral("recovery"));
    window->keepRecoveryCopies(recovery);
    ASSERT_EQ(::chmod(doc.c_str(), 0666), 0);
    if (::geteuid() == 0) {
      for (const QString& path : {recovery, window->recoveryWriter()->lockPath()})
        ASSERT_EQ(::chown(FromQtPath(path).c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(::chmod(FromQtPath(dir.path()).c_str(), 0755), 0);
    } else {
      ASSERT_EQ(::chmod(FromQtPath(dir.path()).c_str(), 0555), 0);
    }
    newBytes = DocumentText(Sheet());
  }
  void TearDown() override {
    ::chmod(FromQtPath(dir.path()).c_str(), 0700);
    SaveFailuresTest::TearDown();
  }
  // The recovery copy now, if there is a whole one.
  std::optional<RecoveryCopy> Copy() const {
    const Bytes bytes = ReadBytesAt(FromQtPath(window->recoveryWriter()->copyPath()));
    return DecodeRecoveryCopy(bytes);
  }

  QString recovery;
  Bytes newBytes;
};

TEST_F(InPlaceSaveTest, ADocumentInAFolderThePlayerCannotWriteIsSaved) {
  const int problem = AsOrdinaryUser([&] {
    window->Save1Click();
    if (!Errors().isEmpty()) return 1;
    if (ReadBytesAt(doc) != newBytes) return 2;
    if (Modified()) return 3;
    // The safety copy was written first, and went with the save.
    if (window->recoveryWriter()->copiesWritten() != 1) return 4;
    if (QFile::exists(window->recoveryWriter()->copyPath())) return 5;
    if (FilesBeside() != QStringList{QStringLiteral("doc.kr")}) return 6;
    // Saved again with nothing changed: the copy made first goes all the same.
    window->Save1Click();
    if (window->recoveryWriter()->copiesWritten() != 2 || QFile::exists(window->recoveryWriter()->copyPath()))
      return 7;
    return Errors().isEmpty() ? 0 : 1;
  });
  if (problem == 99) GTEST_SKIP() << "cannot switch to an ordinary user here";
  EXPECT_EQ(problem, 0) << "1: an error, 2: other bytes, 3: still modified, 4: no safety copy, "
                           "5: the copy stayed, 6: a file beside, 7: a clean save's copy stayed";
}

TEST_F(InPlaceSaveTest, AWriteInPlaceThatFailsHalfWayLeavesTheWholeNewTextInTheRecoveryCopy) {
  Sheet().SetCommonPart(Bytes(200 * 1024, 'n'));  // several pieces
  newBytes = DocumentText(Sheet());
  window->setDocumentFiles(std::make_unique<FailingFiles>(100 * 1024, false));
  const int problem = AsOrdinaryUser([&] {
    window->Save1Click();
    if (Errors() != QStringList{QStringLiteral("ｽﾄﾘｰﾑへの書き込みｴﾗｰ.")}) return 1;
    if (!Modified()) return 2;
    const auto copy = Copy();
    if (!copy || copy->document != newBytes || copy->documentPath != doc) return 3;
    return 0;
  });
  if (problem == 99) GTEST_SKIP() << "cannot switch to an ordinary user here";
  EXPECT_EQ(problem, 0) << "1: another message, 2: not modified, 3: the copy lacks the new text";
}

TEST_F(InPlaceSaveTest, WithoutARecoveryCopyToKeepTheTextSafeTheDocumentIsNotTouched) {
  // Copies go to a folder the player cannot write now (the superuser's, for
  // the child; one made read-only, for the user).
  const QString closed = PathOf(QStringLiteral("recovery/closed"));
  window->keepRecoveryCopies(closed);
  if (::geteuid() != 0) ASSERT_EQ(::chmod(FromQtPath(closed).c_str(), 0500), 0);
  const int problem = AsOrdinaryUser([&] {
    window->Save1Click();
    // Why the copy failed, then why the save did.
    if (Errors().size() != 2 || Errors().back() != CannotCreate()) return 1;
    if (ReadBytesAt(doc) != oldBytes) return 2;
    return Modified() ? 0 : 3;
  });
  ::chmod(FromQtPath(closed).c_str(), 0700);
  if (problem == 99) GTEST_SKIP() << "cannot switch to an ordinary user here";
  EXPECT_EQ(problem, 0) << "1: other messages, 2: the document changed, 3: not modified";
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

TEST_F(SaveFailuresTest, ALaterSaveRemovesTheTemporariesACrashedSaveLeft) {
  // Left by saves killed before their rename, one of them a whole copy.
  for (const char* name : {"doc.kr.tmp-a1B2c3", "doc.kr.tmp-QqQqQq"})
    WriteBytesAt(FromQtPath(PathOf(QLatin1String(name))), "half");
  // Another program's files, and another document's leftover: never touched.
  const QStringList kept{QStringLiteral("doc.kr"), QStringLiteral("doc.kr.tmp-mine"),
                         QStringLiteral("doc.kr.tmp-a1B2c3.bak"), QStringLiteral("other.kr.tmp-a1B2c3")};
  for (const QString& name : kept)
    if (name != QStringLiteral("doc.kr")) WriteBytesAt(FromQtPath(PathOf(name)), "theirs");
  window->Save1Click();
  EXPECT_TRUE(Errors().isEmpty());
  EXPECT_EQ(ReadFile(docPath), DocumentText(Sheet()));
  QStringList sorted = kept;
  sorted.sort();
  EXPECT_EQ(FilesBeside(), sorted);
}

TEST_F(SaveFailuresTest, AReallyFullDiskLeavesTheOldDocumentAndNoTemporary) {
  SmallDisk disk(StdPath(QStringLiteral("disk")), 64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const std::string onDisk = StdPath(QStringLiteral("disk/doc.kr"));
  ASSERT_TRUE(WriteBytesAt(onDisk, oldBytes));
  window->fileCommands().SetOpenFileName(onDisk);
  Prompts::setNextAnswer(Answer::No);  // the edit of the fixture's document goes
  window->fileCommands().Open(Sender::MainWindow);
  window->history().editCommonPart(Bytes(100 * 1024, 'n'));  // more than the disk holds
  ASSERT_TRUE(disk.Fill());
  window->Save1Click();
  EXPECT_EQ(Errors(), QStringList{QStringLiteral("ｽﾄﾘｰﾑへの書き込みｴﾗｰ.")});
  EXPECT_TRUE(Modified());
  EXPECT_EQ(ReadBytesAt(onDisk), oldBytes);
  EXPECT_EQ(NamesIn(disk.Folder()), (std::vector<std::string>{".filler", "doc.kr"}));
}

}  // namespace
}  // namespace kr::ui::test
