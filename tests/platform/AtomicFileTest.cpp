// The one atomic writer, the file read that never waits and the file lock,
// on every system: what a replace leaves, what it refuses and leaves alone,
// a write that fails part-way, and the temporaries of crashed writers (gone)
// beside those of writers at work (kept).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/Folders.h"
#include "platform/RegularFile.h"

namespace kr::test {
namespace {

namespace fs = std::filesystem;

// A folder that lives as long as the object. Its `/` operator yields a plain string, the form the
// file calls under test are given.
class Folder {
 public:
  Folder() {
    static std::atomic<int> counter{0};
    // The random number separates test programs running side by side without a process id, which
    // has no portable call; the counter separates folders within one program.
    path_ = fs::temp_directory_path() /
            ("kanaroll-platform-" + std::to_string(std::random_device{}()) + "-" + std::to_string(counter++));
    fs::create_directories(path_);
  }
  ~Folder() {
    std::error_code ignored;
    // Owner rights are added first, since a folder without them could not be emptied. Both calls
    // report through an error code because a destructor must not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
    // The order of a directory listing is unspecified, so it is sorted to compare with fixed
    // lists.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
};

void Write(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes pieces through the system, and runs `during` before the first.
class WatchedWriter : public PieceWriter {
 public:
  explicit WatchedWriter(std::function<void()> during) : during_(std::move(during)) {}
  std::ptrdiff_t Write(std::intptr_t file, const char* data, std::size_t size) override {
    // The exchange empties `during_` before the call is made, so it runs once however many pieces
    // follow. By then the temporary of this write already exists.
    if (during_) std::exchange(during_, nullptr)();
    return PieceWriter::Write(file, data, size);
  }

 private:
  std::function<void()> during_;
};

// Writes `allowed` bytes, then fails as a full disk does.
class FailingWriter : public PieceWriter {
 public:
  explicit FailingWriter(std::size_t allowed) : allowed_(allowed) {}
  // When the budget ends inside a piece, the short count is returned as a success. The caller has
  // to come back for the rest and meets the -1 then.
  std::ptrdiff_t Write(std::intptr_t file, const char* data, std::size_t size) override {
    if (allowed_ == 0) return -1;
    const std::ptrdiff_t done = PieceWriter::Write(file, data, std::min(size, allowed_));
    // The check comes before the cast: a negative result turned into size_t would be a huge
    // number.
    if (done > 0) allowed_ -= static_cast<std::size_t>(done);
    return done;
  }

 private:
  std::size_t allowed_;
};

// Three replaces in a row go from no file to a short one, to one of 300 KiB, to an empty one.
// Empty text is a valid content, not a request to remove the file.
TEST(AtomicFileTest, AReplaceLeavesTheNewBytesAndNothingBeside) {
  Folder folder;
  const std::string file = folder / "doc.kr";
  EXPECT_FALSE(ReplaceFile(file, "first").failed());
  EXPECT_EQ(Read(file), "first");
  const std::string large(300 * 1024, 'x');  // several pieces
  EXPECT_FALSE(ReplaceFile(file, large).failed());
  EXPECT_EQ(Read(file), large);
  EXPECT_FALSE(ReplaceFile(file, "").failed());
  EXPECT_EQ(Read(file), "");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"doc.kr"});
}

TEST(AtomicFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  Folder folder;
  const std::string file = folder / "doc.kr";
  Write(file, "old");
  // With 0 bytes the very first write fails. With 70 KiB of the 200 KiB allowed, the failure comes
  // when the temporary already holds data.
  for (const std::size_t allowed : {std::size_t{0}, std::size_t{70 * 1024}}) {
    SCOPED_TRACE(allowed);
    FailingWriter writer(allowed);
    ReplaceOptions options;
    options.writer = &writer;
    const FileError error = ReplaceFile(file, std::string(200 * 1024, 'n'), options);
    EXPECT_TRUE(error.failed());
    EXPECT_EQ(error.step, FileStep::Write);
    EXPECT_EQ(Read(file), "old");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"doc.kr"});
  }
}

TEST(AtomicFileTest, WhatIsNoRegularFileIsRefusedAndLeftAsItWas) {
  Folder folder;
  fs::create_directories(folder / "folder.kr");
  // The folder is empty, so an attempt to remove it and put a file in its place could succeed; it
  // must be refused before that.
  const FileError error = ReplaceFile(folder / "folder.kr", "text");
  EXPECT_EQ(error.problem, FileProblem::Folder);
  EXPECT_TRUE(fs::is_directory(folder / "folder.kr"));
  EXPECT_TRUE(fs::is_empty(folder / "folder.kr"));

  FileError readError;
  EXPECT_FALSE(ReadRegularFile(folder / "folder.kr", 100, Links::Follow, readError));
  EXPECT_EQ(readError.problem, FileProblem::Folder);
  EXPECT_FALSE(ReadRegularFile(folder / "missing.kr", 100, Links::Follow, readError));
  EXPECT_EQ(readError.problem, FileProblem::Missing);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"folder.kr"});
}

// On POSIX systems a rename over a file asks for rights on the folder, not on the file, so a
// read-only file would be replaced unless it is checked for.
TEST(AtomicFileTest, AReadOnlyFileIsRefusedWhereThatIsAsked) {
  Folder folder;
  const std::string file = folder / "doc.kr";
  Write(file, "old");
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ReplaceOptions options;
  options.refuseReadOnly = true;
  EXPECT_EQ(ReplaceFile(file, "new", options).problem, FileProblem::ReadOnly);
  EXPECT_EQ(Read(file), "old");
  // Given back because some systems, Windows among them, do not delete a read-only file when the
  // folder is cleaned up.
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

TEST(AtomicFileTest, ReadsStopAtTheLimit) {
  Folder folder;
  const std::string file = folder / "doc.kr";
  Write(file, std::string(1000, 'r'));
  FileError error;
  // Reaching the limit is not an error: the first 10 of the 1000 bytes are returned, and a limit
  // above the size returns the whole file.
  EXPECT_EQ(ReadRegularFile(file, 10, Links::Follow, error), std::string(10, 'r'));
  EXPECT_EQ(ReadRegularFile(file, 5000, Links::Follow, error), std::string(1000, 'r'));
  auto opened = RegularFile::Open(file, Links::Follow, error);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->Size(), 1000u);
  EXPECT_TRUE(opened->OwnedByUser());

  // Written again after it was opened, longer or shorter: read as it is
  // then, up to the limit.
  for (const std::size_t size : {100000, 3000, 10}) {
    auto changing = RegularFile::Open(file, Links::Follow, error);
    ASSERT_TRUE(changing);
    // The stream truncates and rewrites the same file, so the handle opened before sees the new
    // bytes. Its size at opening, 1000, is out of date in all three rounds.
    Write(file, std::string(size, 'n'));
    std::string bytes;
    ASSERT_TRUE(changing->ReadAll(bytes, 50000, error));
    // Of 100000 bytes the limit lets 50000 through; 3000 and 10 come back whole.
    EXPECT_EQ(bytes, std::string(std::min<std::size_t>(size, 50000), 'n')) << size;
    // Restores the starting size, so each round opens a file of 1000 bytes again.
    Write(file, std::string(1000, 'r'));
  }
}

TEST(AtomicFileTest, TheTemporariesOfCrashedWritersGoAndThoseOfWritersAtWorkStay) {
  Folder folder;
  const std::string file = folder / "doc.kr";
  Write(file, "old");
  // Left by crashed writers: Kanaroll's own pattern, nobody at work on them.
  for (const char* name : {"doc.kr.tmp-a1B2c3", "doc.kr.tmp-ZZZZZZ"}) Write(folder / name, "half a doc");
  // Not Kanaroll's temporaries of this document: kept.
  const std::vector<std::string> others = {"doc.kr.tmp-notes", "doc.kr.tmp-a1B2c", "doc.kr.tmp-a1B2c3d",
                                           "other.kr.tmp-a1B2c3", "doc.kr.tmp-a1_2c3", "doc.kr"};
  for (const std::string& name : others)
    if (name != "doc.kr") Write(folder / name, "mine");

  // A second save of the same document is under way while this one cleans
  // up: its temporary is kept.
  std::vector<std::string> duringTheOther;
  // Runs inside the outer save, before its first piece is written. The inner save does the
  // cleaning and finishes completely, then the outer one goes on and replaces its result, so
  // "second" is the final text.
  WatchedWriter other([&] {
    ReplaceOptions cleaning;
    cleaning.removeStaleTemporaries = true;
    EXPECT_FALSE(ReplaceFile(file, "first", cleaning).failed());
    duringTheOther = folder.Names();
  });
  ReplaceOptions slow;
  // The outer save is not asked to clean, so the removal of the crashed writers' files is the work
  // of the inner one.
  slow.writer = &other;
  EXPECT_FALSE(ReplaceFile(file, "second", slow).failed());

  // The list includes the document itself, so it serves as the whole expected content of the
  // folder once sorted.
  std::vector<std::string> expected = others;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.Names(), expected);
  // Then, the other writer's temporary stood beside the document and was kept.
  std::size_t working = 0;
  for (const std::string& name : duringTheOther) working += IsTemporaryName(name, "doc.kr") ? 1 : 0;
  // Exactly one: the two crashed ones are gone, and the inner save's own temporary has already
  // become the document. What remains is the outer save's.
  EXPECT_EQ(working, 1u);
  EXPECT_EQ(Read(file), "second");
}

// The name must be the document's exact name, ".tmp-" and six letters or digits. Five or seven
// characters, a hyphen, a different case in the document name or a prefix before it make it
// someone else's file.
TEST(AtomicFileTest, OnlyKanarollsOwnTemporaryNamesCount) {
  const struct {
    const char* name;
    bool temporary;
  } cases[] = {
      {"doc.kr.tmp-a1B2c3", true},  {"doc.kr.tmp-000000", true},  {"doc.kr.tmp-a1B2c", false},
      {"doc.kr.tmp-a1B2c3x", false}, {"doc.kr.tmp-a1-2c3", false}, {"doc.kr.tmp-", false},
      {"Doc.kr.tmp-a1B2c3", false}, {"doc.kr", false},            {"xdoc.kr.tmp-a1B2c3", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTemporaryName(c.name, "doc.kr"), c.temporary) << c.name;
}

TEST(AtomicFileTest, AWriteInPlaceKeepsTheFileAndCutsWhatWasLonger) {
  Folder folder;
  const std::string file = folder / "doc.kr";
  Write(file, std::string(5000, 'o'));
  // 5 bytes over 5000: without cutting the file, 4995 old bytes would follow the new text.
  EXPECT_FALSE(OverwriteFile(file, "short").failed());
  EXPECT_EQ(Read(file), "short");
  EXPECT_FALSE(OverwriteFile(file, std::string(9000, 'l')).failed());
  EXPECT_EQ(Read(file), std::string(9000, 'l'));
  // Writing in place needs an existing file and does not create one, as the folder listing
  // confirms.
  EXPECT_EQ(OverwriteFile(folder / "missing.kr", "x").problem, FileProblem::Missing);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"doc.kr"});
}

TEST(FileLockTest, TwoLocksOnOneFileExcludeEachOtherUntilOneLetsGo) {
  Folder folder;
  const std::string path = folder / "window.lock";
  FileError error;
  auto first = FileLock::Take(path, FileLock::Wait::No, error);
  ASSERT_TRUE(first) << FileProblemText(error);
  // Both attempts come from one process, so the lock has to exclude a second handle and not just a
  // second process.
  EXPECT_FALSE(FileLock::Take(path, FileLock::Wait::No, error));
  EXPECT_EQ(error.problem, FileProblem::InUse);
  // The object still exists; letting go does not depend on its destructor.
  first->Release();
  auto second = FileLock::Take(path, FileLock::Wait::No, error);
  ASSERT_TRUE(second);
  // Release with true also removes the lock file, which the next line checks.
  second->Release(true);
  EXPECT_FALSE(PathExists(path));

  fs::create_directories(folder / "folder.lock");
  EXPECT_FALSE(FileLock::Take(folder / "folder.lock", FileLock::Wait::No, error));
  EXPECT_TRUE(fs::is_directory(folder / "folder.lock"));
}

TEST(FoldersTest, AnOwnFolderIsMadeWithItsParentsAndAFileInItsPlaceIsRefused) {
  Folder folder;
  EXPECT_FALSE(MakeOwnFolder(folder / "a/b/recovery", Links::Refuse, true).failed());
  EXPECT_TRUE(fs::is_directory(folder / "a/b/recovery"));
  // A folder that already exists is a success, so callers need not look first.
  EXPECT_FALSE(MakeOwnFolder(folder / "a/b/recovery", Links::Refuse, true).failed());
  Write(folder / "file", "x");
  EXPECT_TRUE(MakeOwnFolder(folder / "file", Links::Refuse, true).failed());
  EXPECT_EQ(Read(folder / "file"), "x");
}

}  // namespace
}  // namespace kr::test
