// The file calls on POSIX systems, for real: named pipes that must not hold
// a read, symbolic links followed or refused, the modes of the written files,
// another user's leftovers, and a disk that is really full (a small tmpfs).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/Folders.h"
#include "platform/RegularFile.h"
#include "tests/SmallDisk.h"
#include "tests/ui/FileSystemSupport.h"

namespace kr::test {
namespace {

namespace fs = std::filesystem;
using ui::test::IsFifo;
using ui::test::NamesIn;
using ui::test::PipeWatchdog;

// The customary id of the unprivileged user "nobody"; here it is simply an owner other than the
// superuser.
constexpr uid_t kNobody = 65534;

// Gives each test an empty folder of its own, removed afterwards with everything in it.
class AtomicFilePosixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at the same time, the counter separates the
    // tests within one of them.
    root_ = (fs::temp_directory_path() /
             ("kanaroll-posix-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                .string();
    fs::create_directories(root_);
  }
  void TearDown() override {
    // A failed clean-up must not fail or abort the test, so the variant that reports through an
    // error code is used.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::string At(const std::string& name) const { return root_ + "/" + name; }
  static void Write(const std::string& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Uses lstat, so a link is not followed and reports its own mode. A missing file gives 0, which
  // no expected mode in these tests equals.
  static mode_t Mode(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }

  std::string root_;
};

// Opening a pipe for reading normally blocks until someone opens it for writing. Each case
// therefore runs beside a watchdog that tells whether the call had to wait.
TEST_F(AtomicFilePosixTest, APipeIsRefusedAtOnceWhereverItStands) {
  ASSERT_EQ(::mkfifo(At("pipe.kr").c_str(), 0600), 0);
  fs::create_symlink(At("pipe.kr"), At("link-to-pipe.kr"));
  const struct {
    const char* name;
    Links links;
    FileProblem problem;
  } cases[] = {
      {"pipe.kr", Links::Follow, FileProblem::NotRegular},
      {"pipe.kr", Links::Refuse, FileProblem::NotRegular},
      {"link-to-pipe.kr", Links::Follow, FileProblem::NotRegular},
      {"link-to-pipe.kr", Links::Refuse, FileProblem::Link},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PipeWatchdog watchdog(At("pipe.kr"));
    FileError error;
    EXPECT_FALSE(ReadRegularFile(At(c.name), 100, c.links, error));
    EXPECT_EQ(error.problem, c.problem);
    EXPECT_FALSE(watchdog.Fired()) << "the read waited for a writer";
  }
  PipeWatchdog watchdog(At("pipe.kr"));
  // A replace that simply renamed its temporary over the name would succeed and destroy the pipe,
  // so the pipe must still be there afterwards.
  EXPECT_EQ(ReplaceFile(At("pipe.kr"), "text").problem, FileProblem::NotRegular);
  EXPECT_FALSE(watchdog.Fired());
  EXPECT_TRUE(IsFifo(At("pipe.kr")));
}

TEST_F(AtomicFilePosixTest, LinksAreFollowedOrRefusedAndNeverReplacedByAFile) {
  Write(At("target.kr"), "old");
  ::chmod(At("target.kr").c_str(), 0640);
  // These targets are relative and resolve against the folder of the link, so all of them stay
  // inside the test folder.
  fs::create_symlink("target.kr", At("link.kr"));
  fs::create_symlink("made.kr", At("dangling.kr"));
  // Points at itself, so following it never reaches a file.
  fs::create_symlink("loop.kr", At("loop.kr"));

  ReplaceOptions refuse;
  refuse.links = Links::Refuse;
  EXPECT_EQ(ReplaceFile(At("link.kr"), "new", refuse).problem, FileProblem::Link);
  EXPECT_EQ(Read(At("target.kr")), "old");
  FileError error;
  EXPECT_FALSE(ReadRegularFile(At("link.kr"), 100, Links::Refuse, error));
  EXPECT_EQ(error.problem, FileProblem::Link);

  // Followed: the link stays and the file it names is replaced, its mode kept.
  EXPECT_FALSE(ReplaceFile(At("link.kr"), "new").failed());
  EXPECT_TRUE(fs::is_symlink(At("link.kr")));
  EXPECT_EQ(Read(At("target.kr")), "new");
  EXPECT_EQ(Mode(At("target.kr")), 0640u);
  // A link to nothing is followed as well: the file is created under the name the link holds, and
  // the link stays.
  EXPECT_FALSE(ReplaceFile(At("dangling.kr"), "made").failed());
  EXPECT_TRUE(fs::is_symlink(At("dangling.kr")));
  EXPECT_EQ(Read(At("made.kr")), "made");
  EXPECT_EQ(ReplaceFile(At("loop.kr"), "x").problem, FileProblem::LinkLoop);
  EXPECT_TRUE(fs::is_symlink(At("loop.kr")));
}

// Without ownerOnly a replaced file keeps its mode, as the links test shows with 0640. With it,
// the result is 0600 even where the old file was 0644.
TEST_F(AtomicFilePosixTest, OwnerOnlyFilesAndTheUsualModeOfNewOnes) {
  ReplaceOptions ownerOnly;
  ownerOnly.ownerOnly = true;
  EXPECT_FALSE(ReplaceFile(At("private"), "x", ownerOnly).failed());
  EXPECT_EQ(Mode(At("private")), 0600u);
  Write(At("shared"), "x");
  ::chmod(At("shared").c_str(), 0644);
  EXPECT_FALSE(ReplaceFile(At("shared"), "y", ownerOnly).failed());
  EXPECT_EQ(Mode(At("shared")), 0600u);
  // umask can only be read by setting it, so it is set to 0 and put back at once. A mask of 022,
  // for example, makes the expected mode 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_FALSE(ReplaceFile(At("fresh"), "z").failed());
  EXPECT_EQ(Mode(At("fresh")), 0666u & ~mask);
}

// A plain open that creates missing files follows a dangling link and makes a file at its target.
// The empty folder proves that this did not happen.
TEST_F(AtomicFilePosixTest, ALockNeverCreatesAFileWhereADanglingLinkLeads) {
  fs::create_directories(At("elsewhere"));
  fs::create_symlink(At("elsewhere/made.lock"), At("window.lock"));
  FileError error;
  EXPECT_FALSE(FileLock::Take(At("window.lock"), FileLock::Wait::No, error));
  EXPECT_EQ(error.problem, FileProblem::Link);
  EXPECT_TRUE(NamesIn(At("elsewhere")).empty());
  EXPECT_TRUE(fs::is_symlink(At("window.lock")));
}

// Tightening the mode of the folder through the link would change a folder that belongs to
// something else, so 0755 has to survive both calls.
TEST_F(AtomicFilePosixTest, AnOwnFolderThatIsALinkIsRefusedAndTheOtherFolderKeepsItsMode) {
  fs::create_directories(At("other"));
  ::chmod(At("other").c_str(), 0755);
  fs::create_symlink(At("other"), At("recovery"));
  EXPECT_EQ(MakeOwnFolder(At("recovery"), Links::Refuse, true).problem, FileProblem::Link);
  EXPECT_EQ(Mode(At("other")), 0755u);
  // Where links are followed (a player's configuration folder), it is used.
  EXPECT_FALSE(MakeOwnFolder(At("recovery"), Links::Follow, false).failed());
  EXPECT_EQ(Mode(At("other")), 0755u);
}

TEST_F(AtomicFilePosixTest, OnlyThisUsersOwnRegularLeftoversAreRemoved) {
  Write(At("doc.kr"), "old");
  Write(At("elsewhere"), "keep me");
  fs::create_symlink(At("elsewhere"), At("doc.kr.tmp-LiNk00"));  // a link, even to a file: kept
  Write(At("doc.kr.tmp-Stale0"), "half");
  bool others = false;
  // Only the superuser may give a file away. For anyone else this part is left out and the
  // expected list stays shorter.
  if (::geteuid() == 0) {
    Write(At("doc.kr.tmp-Other0"), "someone else's");
    others = ::chown(At("doc.kr.tmp-Other0").c_str(), kNobody, kNobody) == 0;
  }
  RemoveStaleTemporaries(At("doc.kr"));
  std::vector<std::string> expected{"doc.kr", "doc.kr.tmp-LiNk00", "elsewhere"};
  // Position 2 keeps the list sorted: "LiNk00" comes before "Other0", and both come before
  // "elsewhere".
  if (others) expected.insert(expected.begin() + 2, "doc.kr.tmp-Other0");
  EXPECT_EQ(NamesIn(root_), expected);
  // Removing the link's target instead of leaving the link alone would show here.
  EXPECT_EQ(Read(At("elsewhere")), "keep me");
}

TEST_F(AtomicFilePosixTest, AFullDiskKeepsTheOldFileWholeAndAWriteInPlaceChangesNothing) {
  SmallDisk disk(At("disk"), 64 * 1024);
  // Mounting a file system needs rights that the test's user may not have, so the test is skipped
  // with the reason.
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const std::string file = At("disk/doc.kr");
  const std::string old(8 * 1024, 'o');
  ASSERT_FALSE(ReplaceFile(file, old).failed());
  ASSERT_TRUE(disk.Fill(4096));
  // A replace needs room for all 20 KiB beside the old file, a write in place only for the 12 KiB
  // by which the file grows. The filled disk must refuse both.
  const std::string bigger(20 * 1024, 'n');

  FileError error = ReplaceFile(file, bigger);
  EXPECT_EQ(error.problem, FileProblem::DiskFull);
  EXPECT_EQ(error.step, FileStep::Write);
  EXPECT_EQ(Read(file), old);
  // Only the file that takes up the room and the document are left, so the half-written temporary
  // was removed.
  EXPECT_EQ(NamesIn(At("disk")), (std::vector<std::string>{".filler", "doc.kr"}));

  // Writing in place has no second copy to fall back on, so running out of room half-way would
  // ruin the old text.
  error = OverwriteFile(file, bigger);
  EXPECT_EQ(error.problem, FileProblem::DiskFull);
  EXPECT_EQ(Read(file), old) << "room is taken before the first byte changes";

  // With room again the same calls succeed, so nothing but the missing space made them fail.
  disk.Free();
  EXPECT_FALSE(OverwriteFile(file, bigger).failed());
  EXPECT_EQ(Read(file), bigger);
  EXPECT_FALSE(ReplaceFile(file, old).failed());
  EXPECT_EQ(Read(file), old);
}

}  // namespace
}  // namespace kr::test
