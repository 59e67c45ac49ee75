// The per-user preference file on disk: what a start leaves there, changes
// that are durable at once, two running copies, a damaged file, a file or a
// folder that cannot be used, an unchanged file read once, temporary files
// that a killed writer left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "base/Error.h"
#include "settings/FilePreferences.h"
#include "settings/PreferenceFile.h"
#include "settings/RecentFilesStore.h"
#include "settings/SettingsStore.h"
#include "tests/settings/PreferenceBackends.h"

namespace kr::test {
namespace {

namespace fs = std::filesystem;

// A missing file gives an empty text, the same as an empty file; tests that care compare with a
// non-empty text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Makes the parent folders as well, so a test can prepare a file before the store has created its
// folder.
void WriteFile(const std::string& path, std::string_view bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Names only, sorted, and without looking into subfolders. Tests compare the whole list to catch
// stray lock or temporary files.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A file as a used program leaves it. It holds all three keys, so a start finds nothing to add,
// and two values that show whether it was read: one recent file and a LatitudePrice of 7.
constexpr std::string_view kPlayersFile =
    "REGEDIT4\n\n[HKEY_CURRENT_USER\\software\\Hx\\KR]\n\"Recent0\"=\"/a.kr\"\n\n"
    "[HKEY_CURRENT_USER\\software\\Hx\\KR\\highlight]\n\"LatitudePrice\"=dword:00000007\n\n"
    "[HKEY_CURRENT_USER\\software\\Hx\\KR\\Macro]\n";

constexpr uid_t kNobody = 65534;

// Runs `check` as an ordinary user in a child process when the test runs as
// the superuser (who may read and write anything), else in this process.
// `check` returns an empty text when all is well, else what went wrong.
std::string AsOrdinaryUser(const std::function<std::string()>& check) {
  // Without superuser rights the permissions already apply to this process, so no child is needed.
  if (::geteuid() != 0) return check();
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    // The group is changed first, because after giving up the superuser's id the process may no
    // longer change it. Exit code 3 tells the parent that switching failed, which becomes "skip".
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
    // The child's findings go back as text: a test failure recorded in the child would be lost
    // with its memory.
    const std::string problem = check();
    (void)!::write(pipeFds[1], problem.data(), problem.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string problem;
  char buffer[512];
  // Reads to the end of the pipe before waiting for the child, so a long text cannot fill the pipe
  // and leave both sides waiting. The end is only seen because the parent has closed its own
  // writing side.
  for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) problem.append(buffer, got);
  ::close(pipeFds[0]);
  int status = 0;
  // A crash of the child, for example by a signal, counts as a failure and not as an empty, and so
  // good, answer.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return "the child failed";
  if (WEXITSTATUS(status) == 3) return "skip";
  return problem;
}

// What a start does with the store; the notice it leaves.
std::string StartWith(FilePreferences& backend, RecentFiles& recent, Settings& settings) {
  // The store lives only for the loading, while the backend stays with the caller, who can still
  // ask it for counts or open another store on it.
  PreferenceStore store(backend);
  LoadRecentFiles(store, recent);
  LoadSettings(store, settings);
  return backend.TakeNotice();
}

class FilePreferencesTest : public ::testing::Test {
 protected:
  // Only a path: the folder does not exist until the store or WriteFile makes it.
  std::string Folder() const { return temp_.Path() + "/kanaroll"; }
  std::string File() const { return Folder() + "/preferences.reg"; }

  TempFolder temp_;
};

// What loading alone leaves behind: the three keys with no values, since defaults are not written.
constexpr std::string_view kFirstStartFile =
    "REGEDIT4\n\n"
    "[HKEY_CURRENT_USER\\software\\Hx\\KR]\n\n"
    "[HKEY_CURRENT_USER\\software\\Hx\\KR\\highlight]\n\n"
    "[HKEY_CURRENT_USER\\software\\Hx\\KR\\Macro]\n";

TEST_F(FilePreferencesTest, AFirstStartWritesTheThreeBareKeysPrivately) {
  FilePreferences backend(File());
  PreferenceStore store(backend);
  RecentFiles recent;
  LoadRecentFiles(store, recent);
  Settings settings;
  LoadSettings(store, settings);
  EXPECT_EQ(ReadFile(File()), kFirstStartFile);
  struct stat info;
  ASSERT_EQ(::stat(File().c_str(), &info), 0);
  // Nobody but the owner may read the file or, below, enter the folder.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(Folder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // No temporary file is left behind; the lock file stays.
  EXPECT_EQ(FolderEntries(Folder()),
            (std::vector<std::string>{"preferences.reg", "preferences.reg.lock"}));
  EXPECT_TRUE(backend.TakeNotice().empty());
}

// Two backends on one file stand for two running copies, each with its own view of the content.
TEST_F(FilePreferencesTest, EveryChangeIsOnDiskAtOnceAndReadsSeeOtherWriters) {
  FilePreferences first(File());
  FilePreferences second(File());
  PreferenceStore a(first);
  PreferenceStore b(second);
  ASSERT_TRUE(a.SelectKey("\\software\\Hx\\KR", true));
  ASSERT_TRUE(b.SelectKey("\\software\\Hx\\KR", true));
  a.StoreText("Recent0", "/a.kr");
  // The second copy has to take in the file's current content before it writes. Writing from its
  // older view would drop Recent0.
  b.StoreText("Recent1", "/b.kr");  // b has not read since a wrote
  a.StoreText("Recent2", "/c.kr");
  // A read must notice the other copy's change too, without the key being selected again.
  EXPECT_EQ(b.LoadText("Recent2"), "/c.kr");
  EXPECT_EQ(ReadFile(File()),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\software\\Hx\\KR]\n"
            "\"Recent0\"=\"/a.kr\"\n\"Recent1\"=\"/b.kr\"\n\"Recent2\"=\"/c.kr\"\n");
}

TEST_F(FilePreferencesTest, TwoProcessesWritingAtOnceBothKeepTheirValues) {
  constexpr int kEach = 40;
  // Each process builds its own backend after the fork, so they share nothing but the file, as two
  // separate programs would.
  auto writeMany = [&](const std::string& prefix) {
    FilePreferences backend(File());
    PreferenceStore store(backend);
    store.SelectKey("\\software\\Hx\\KR", true);
    for (int i = 0; i < kEach; ++i) store.StoreNumber(prefix + std::to_string(i), i);
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // No exception may leave this branch, and it ends with _exit. Otherwise the child would carry on
  // with the test program and clean up the folder that the parent is still using.
  if (child == 0) {
    try {
      writeMany("child");
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  writeMany("parent");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  FilePreferences backend(File());
  PreferenceStore store(backend);
  ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR", false));
  // All 80 values must be there. A read and write not covered by one lock would lose some of them
  // whenever the two processes overlap.
  for (int i = 0; i < kEach; ++i) {
    EXPECT_EQ(store.LoadNumber("child" + std::to_string(i)), i);
    EXPECT_EQ(store.LoadNumber("parent" + std::to_string(i)), i);
  }
}

TEST_F(FilePreferencesTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
  const std::string damaged = "REGEDIT4\n[HKEY_CURRENT_USER\\software\\Hx\\KR]\n\"Recent0\"=\"/a.kr\n";
  WriteFile(File(), damaged);
  FilePreferences backend(File());
  PreferenceStore store(backend);
  RecentFiles recent;
  LoadRecentFiles(store, recent);
  Settings settings;
  LoadSettings(store, settings);
  EXPECT_TRUE(recent.Entries().empty());
  // What a start without a readable file gives: highlighting on and the Done flag set, everything
  // else at its initial value.
  EXPECT_EQ(settings, (Settings{.ExecuteHighlight = true, .Skip = {.Done = true}}));

  std::string aside;
  for (const auto& name : FolderEntries(Folder()))
    if (name.rfind("preferences.reg.damaged-", 0) == 0) aside = Folder() + "/" + name;
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(ReadFile(aside), damaged);
  // The end of the name is a time stamp that cannot be predicted, so only its length is compared.
  EXPECT_EQ(fs::path(aside).filename().string().size(), std::string("preferences.reg.damaged-20261216-101500").size());
  const std::string notice = backend.TakeNotice();
  EXPECT_NE(notice.find("'" + File() + "'"), std::string::npos) << notice;
  EXPECT_NE(notice.find("'" + aside + "'"), std::string::npos) << notice;
  EXPECT_NE(notice.find("3 行目"), std::string::npos) << notice;
  EXPECT_EQ(backend.TakeNotice(), "");  // shown once
  // The name is in use again after the move, now by a new file that can be parsed.
  EXPECT_EQ(ParsePreferenceFile(ReadFile(File())).ok, true);
}

TEST_F(FilePreferencesTest, AFileFarLargerThanKanarollsOwnIsMovedAsideUnread) {
  // Well-formed, but over 1 MiB: not Kanaroll's file.
  std::string large(kPlayersFile);
  large += ';';
  // One byte over 1 MiB. The filling follows a semicolon, so it reads as a comment and the size
  // alone is the reason for moving the file.
  large.resize(1024 * 1024 + 1, 'x');
  WriteFile(File(), large);
  FilePreferences backend(File());
  RecentFiles recent;
  Settings settings;
  const std::string notice = StartWith(backend, recent, settings);
  EXPECT_NE(notice.find("このファイルを '" + File() + ".damaged-"), std::string::npos) << notice;
  EXPECT_TRUE(recent.Entries().empty());
  // The limit has to be applied before parsing, so that a huge file costs no work.
  EXPECT_EQ(backend.ParseCount(), 0u);  // not even looked into
}

TEST_F(FilePreferencesTest, AFileThatCannotBeReadIsNeverReplaced) {
  fs::create_directories(File());  // a folder where the file should be
  FilePreferences backend(File());
  PreferenceStore store(backend);
  // Fails even though creating the key is allowed: what stands at the path must not be replaced by
  // a new file.
  EXPECT_FALSE(store.SelectKey("\\software\\Hx\\KR", true));
  Settings settings;
  LoadSettings(store, settings);
  EXPECT_EQ(settings, (Settings{.ExecuteHighlight = true, .Skip = {.Done = true}}));
  EXPECT_TRUE(fs::is_directory(File()));
}

TEST_F(FilePreferencesTest, AFolderThatCannotBeCreatedFailsWritesWithTheStoreMessage) {
  WriteFile(temp_.Path() + "/blocked", "a file, not a folder");
  // The path leads through an ordinary file, so the folder cannot be made by any user, the
  // superuser included.
  FilePreferences backend(temp_.Path() + "/blocked/kanaroll/preferences.reg");
  PreferenceStore store(backend);
  RecentFiles recent;
  LoadRecentFiles(store, recent);
  Settings settings;
  LoadSettings(store, settings);
  EXPECT_EQ(settings, (Settings{.ExecuteHighlight = true, .Skip = {.Done = true}}));
  // The list has to change first, since storing an unchanged list writes nothing and would not
  // fail.
  recent.Add("/x.kr");
  try {
    StoreRecentFiles(store, recent);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    // The message names the first value that could not be stored.
    EXPECT_STREQ(e.what(), "'Recent0' の設定に失敗しました");
  }
  try {
    SaveSettings(store, settings);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "'ExecuteHighlight' の設定に失敗しました");
  }
}

TEST_F(FilePreferencesTest, AReadOnlyFolderStillReadsButRefusesWrites) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  // The file lacks two of the three keys, but only the recent files are loaded, so the test needs
  // no more than the first one.
  WriteFile(File(), "REGEDIT4\n[HKEY_CURRENT_USER\\software\\Hx\\KR]\n\"Recent0\"=\"/a.kr\"\n");
  ::chmod(Folder().c_str(), 0500);
  FilePreferences backend(File());
  PreferenceStore store(backend);
  RecentFiles recent;
  LoadRecentFiles(store, recent);
  EXPECT_EQ(recent.Entries(), std::vector<std::string>{"/a.kr"});
  // Replacing the file needs a temporary beside it, which a folder of mode 0500 does not allow.
  EXPECT_THROW(store.StoreText("Recent1", "/b.kr"), Error);
  ::chmod(Folder().c_str(), 0700);
}

// Keeping the preferences elsewhere and linking to them must survive a save. A rename over the
// link would cut the connection and leave the real file unchanged.
TEST_F(FilePreferencesTest, ASymlinkedFileIsWrittenThroughTheLink) {
  const std::string real = temp_.Path() + "/dotfiles/preferences.reg";
  WriteFile(real, "REGEDIT4\n");
  fs::create_directories(Folder());
  fs::create_symlink(real, File());
  FilePreferences backend(File());
  PreferenceStore store(backend);
  ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR", true));
  store.StoreText("Recent0", "/a.kr");
  EXPECT_TRUE(fs::is_symlink(File()));
  EXPECT_EQ(ReadFile(real), "REGEDIT4\n\n[HKEY_CURRENT_USER\\software\\Hx\\KR]\n\"Recent0\"=\"/a.kr\"\n");
}

TEST_F(FilePreferencesTest, AnUnchangedFileIsParsedOnceHoweverOftenItIsRead) {
  // All three keys are present, so the start has no reason to write and the count below comes from
  // reading alone.
  WriteFile(File(), kPlayersFile);
  FilePreferences backend(File());
  RecentFiles recent;
  Settings settings;
  EXPECT_EQ(StartWith(backend, recent, settings), "");
  EXPECT_EQ(settings.LatitudePrice, 7);
  // One parse serves the recent files and the settings, although they are loaded by separate
  // calls.
  EXPECT_EQ(backend.ParseCount(), 1u);
  // Storing the same list at the end writes and parses nothing.
  {
    PreferenceStore store(backend);
    StoreRecentFiles(store, recent);
  }
  EXPECT_EQ(backend.ParseCount(), 1u);
  EXPECT_EQ(ReadFile(File()), kPlayersFile);

  // Its own change needs no new parse; another copy's does, and is seen.
  {
    PreferenceStore store(backend);
    ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR", true));
    // The backend's view follows its own write, so the load after it needs no second parse.
    store.StoreText("Recent1", "/b.kr");
    EXPECT_EQ(store.LoadText("Recent1"), "/b.kr");
  }
  EXPECT_EQ(backend.ParseCount(), 1u);
  {
    // A separate backend stands for another running copy. Its write makes the first one's view out
    // of date.
    FilePreferences other(File());
    PreferenceStore store(other);
    ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR", true));
    store.StoreText("Recent2", "/c.kr");
  }
  PreferenceStore store(backend);
  ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR", false));
  EXPECT_EQ(store.LoadText("Recent2"), "/c.kr");
  EXPECT_EQ(store.LoadText("Recent1"), "/b.kr");
  // One parse for the start and one for the other copy's change; nothing else in between has added
  // to it.
  EXPECT_EQ(backend.ParseCount(), 2u);
}

// A start reads the file once and writes only the keys it lacks: a repeat
// start writes nothing at all.
TEST_F(FilePreferencesTest, AStartParsesOnceAndWritesOnlyTheKeysTheFileLacks) {
  // The first start has nothing to parse and creates three keys, each with its own write. The last
  // case has the main key already and lacks highlight and Macro, hence two writes.
  const struct {
    const char* what;
    std::string_view before;  // the file before the start; empty: none
    std::size_t parses;
    std::size_t writes;       // one for each key created
  } cases[] = {
      {"first start", "", 0, 3},
      {"repeat start", kPlayersFile, 1, 0},
      {"a key missing", "REGEDIT4\n\n[HKEY_CURRENT_USER\\software\\Hx\\KR]\n\"Recent0\"=\"/a.kr\"\n", 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The label is part of the path, so each case has a folder of its own.
    const std::string file = temp_.Path() + "/" + c.what + "/preferences.reg";
    if (!c.before.empty()) WriteFile(file, c.before);
    FilePreferences backend(file);
    RecentFiles recent;
    Settings settings;
    EXPECT_EQ(StartWith(backend, recent, settings), "");
    EXPECT_EQ(backend.ParseCount(), c.parses);
    EXPECT_EQ(backend.WriteCount(), c.writes);
    if (c.before.empty()) EXPECT_EQ(ReadFile(file), kFirstStartFile);
  }
}

// A view kept in memory is only good while the file is unchanged. Size and modification time alone
// would miss this edit, so the change time has to count as well.
TEST_F(FilePreferencesTest, AnEditOfTheSameSizeInTheSameSecondIsSeen) {
  WriteFile(File(), "REGEDIT4\n[HKEY_CURRENT_USER\\software\\Hx\\KR]\n\"Recent0\"=\"/a.kr\"\n");
  FilePreferences backend(File());
  PreferenceStore store(backend);
  ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR", false));
  EXPECT_EQ(store.LoadText("Recent0"), "/a.kr");
  struct stat before;
  ASSERT_EQ(::stat(File().c_str(), &before), 0);
  // Rewritten in place, same size, modification time put back: only the
  // change time tells. The file system's clock ticks in steps of some
  // milliseconds, so the rewrite goes on until it has ticked.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Starts equal, so the loop runs at least once.
  struct stat after = before;
  while (after.st_ctim.tv_sec == before.st_ctim.tv_sec && after.st_ctim.tv_nsec == before.st_ctim.tv_nsec) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the change time never moved";
    {
      // Opening for reading too keeps the stream from truncating the file, so it stays the same
      // file with the same size.
      std::ofstream out(File(), std::ios::binary | std::ios::in);
      // The length of the text up to the slash is the position of the letter after it: "/a.kr"
      // becomes "/b.kr".
      out.seekp(static_cast<std::streamoff>(std::string_view(
          "REGEDIT4\n[HKEY_CURRENT_USER\\software\\Hx\\KR]\n\"Recent0\"=\"/").size()));
      out << 'b';
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    // Puts the access and modification times back. The system sets the change time itself on this
    // call and offers no way to choose it.
    ASSERT_EQ(::utimensat(AT_FDCWD, File().c_str(), times, 0), 0);
    ASSERT_EQ(::stat(File().c_str(), &after), 0);
  }
  // Confirms that the disguise worked; otherwise a different size or time could explain the new
  // value below.
  ASSERT_EQ(after.st_size, before.st_size);
  ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(store.LoadText("Recent0"), "/b.kr");
}

// A file that cannot be read is left alone: the start goes on with the
// defaults, says once which file and why, and keeps no changes.
TEST_F(FilePreferencesTest, AFileThatCannotBeReadIsReportedAtTheStartAndLeftAlone) {
  // Each case builds something at the path that cannot be read as a file, and gives the reason the
  // notice must contain.
  const struct {
    const char* label;
    std::function<void(const std::string& file)> make;
    const char* why;
  } cases[] = {
      {"a folder", [](const std::string& file) { fs::create_directories(file); }, "フォルダーです"},
      {"a named pipe", [](const std::string& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       "通常のファイルではありません"},
      {"a symbolic link loop",
       [](const std::string& file) {
         // Two links that point at each other, so following either never ends at a file.
         fs::create_symlink(file + ".other", file);
         fs::create_symlink(file, file + ".other");
       },
       "シンボリックリンクが循環しています"},
      // The player's link: not replaced by a file, nothing made where it leads.
      {"a symbolic link to nothing",
       [](const std::string& file) { fs::create_symlink(file + ".gone", file); },
       "シンボリックリンクの先がありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder temp;
    const std::string folder = temp.Path() + "/kanaroll";
    const std::string file = folder + "/preferences.reg";
    fs::create_directories(folder);
    c.make(file);
    // Taken before the backend exists, so a lock file, a temporary or a file moved aside would
    // show as a difference at the end.
    const auto entriesBefore = FolderEntries(folder);

    FilePreferences backend(file);
    RecentFiles recent;
    Settings settings;
    const std::string notice = StartWith(backend, recent, settings);
    EXPECT_EQ(notice, "設定ファイル '" + file + "' を読み込めません(" + c.why +
                          ")。ファイルはそのままにして、設定は初期値で続けます。"
                          "設定の変更と最近使ったファイルは保存されません");
    EXPECT_EQ(settings, (Settings{.ExecuteHighlight = true, .Skip = {.Done = true}}));
    // Lets the program know that later changes will be lost, apart from the notice, which is
    // handed out once.
    EXPECT_TRUE(backend.KeepsNoChanges());
    EXPECT_EQ(backend.TakeNotice(), "");  // once
    PreferenceStore store(backend);
    // Adds an entry so that storing has something to write and must fail.
    recent.Add("/x.kr");
    EXPECT_THROW(StoreRecentFiles(store, recent), Error);
    EXPECT_EQ(FolderEntries(folder), entriesBefore);
  }
}

TEST_F(FilePreferencesTest, AnotherUsersPrivateFileIsReportedAtTheStartAndLeftAlone) {
  WriteFile(File(), kPlayersFile);
  // Only the owner may read it; the test's user or, for the superuser, the
  // ordinary user of the child is not allowed to.
  ASSERT_EQ(::chmod(File().c_str(), ::geteuid() == 0 ? 0600 : 0000), 0);
  // The ordinary user has to be able to pass through the outer folder to reach the file.
  ASSERT_EQ(::chmod(temp_.Path().c_str(), 0755), 0);
  // The folder is writable for everyone, so the file's own mode is the only obstacle. The store
  // leaves the folder unchanged by its own decision, not because it could not write there.
  ASSERT_EQ(::chmod(Folder().c_str(), 0777), 0);
  const std::string problem = AsOrdinaryUser([&]() -> std::string {
    FilePreferences backend(File());
    RecentFiles recent;
    Settings settings;
    const std::string notice = StartWith(backend, recent, settings);
    if (notice.find("'" + File() + "' を読み込めません(読み取りの権限がありません)") == std::string::npos)
      return "notice: " + notice;
    // Without the right to read, neither of the two values in the file may turn up.
    if (!recent.Entries().empty() || settings.LatitudePrice != 0) return "values were read";
    if (!backend.KeepsNoChanges()) return "changes are still kept";
    // Not even a lock file may appear.
    if (FolderEntries(Folder()) != std::vector<std::string>{"preferences.reg"})
      return "the folder was changed";
    return "";
  });
  ::chmod(File().c_str(), 0600);
  if (problem == "skip") GTEST_SKIP() << "cannot switch to an ordinary user here";
  EXPECT_EQ(problem, "");
  EXPECT_EQ(ReadFile(File()), kPlayersFile);
}

TEST_F(FilePreferencesTest, AFolderThatCannotBeWrittenIsReportedAtTheStartButItsFileIsRead) {
  WriteFile(File(), kPlayersFile);
  // Readable by everyone, so that only the folder stands in the way and the values can still be
  // loaded.
  ASSERT_EQ(::chmod(File().c_str(), 0644), 0);
  ASSERT_EQ(::chmod(temp_.Path().c_str(), 0755), 0);
  // Not writable for the test's user or, for the superuser, for the child.
  ASSERT_EQ(::chmod(Folder().c_str(), ::geteuid() == 0 ? 0755 : 0555), 0);
  const std::string problem = AsOrdinaryUser([&]() -> std::string {
    FilePreferences backend(File());
    RecentFiles recent;
    Settings settings;
    const std::string notice = StartWith(backend, recent, settings);
    if (notice != "設定ファイル '" + File() +
                      "' のフォルダーに書き込めないため、設定の変更と最近使ったファイルは保存されません")
      return "notice: " + notice;
    // Both values must arrive: being unable to save is no reason to start with the defaults.
    if (recent.Entries() != std::vector<std::string>{"/a.kr"} || settings.LatitudePrice != 7)
      return "the values were not read";
    if (!backend.KeepsNoChanges()) return "changes are still kept";
    PreferenceStore store(backend);
    try {
      // Reaching the return means that the store reported a success although nothing can be saved.
      SaveSettings(store, settings);
      return "a store succeeded";
    } catch (const Error& e) {
      if (std::string(e.what()) != "'ExecuteHighlight' の設定に失敗しました") return e.what();
    }
    if (FolderEntries(Folder()) != std::vector<std::string>{"preferences.reg"})
      return "the folder was changed";
    return "";
  });
  ::chmod(Folder().c_str(), 0700);
  if (problem == "skip") GTEST_SKIP() << "cannot switch to an ordinary user here";
  EXPECT_EQ(problem, "");
  EXPECT_EQ(ReadFile(File()), kPlayersFile);
}

// The file holds all three keys, so this start writes no values; the leftovers must go all the
// same. Only names ending in six letters or digits after the file's own name and ".tmp-" count as
// such.
TEST_F(FilePreferencesTest, TemporaryFilesOfKilledWritersAreRemovedAtTheStart) {
  WriteFile(File(), kPlayersFile);
  WriteFile(File() + ".lock", "");
  for (const char* name : {"preferences.reg.tmp-a1B2c3", "preferences.reg.tmp-ZZZZZZ"})
    WriteFile(Folder() + "/" + name, "REGEDIT4\n[HKEY_CURRENT_USER\\soft");
  // Not temporary files of the preference file: kept.
  for (const char* name : {"preferences.reg.tmp-notes", "other.reg.tmp-a1B2c3"})
    WriteFile(Folder() + "/" + name, "mine");
  FilePreferences backend(File());
  RecentFiles recent;
  Settings settings;
  // The clean-up is silent and does not touch the values that are read.
  EXPECT_EQ(StartWith(backend, recent, settings), "");
  EXPECT_EQ(recent.Entries(), std::vector<std::string>{"/a.kr"});
  EXPECT_EQ(FolderEntries(Folder()),
            (std::vector<std::string>{"other.reg.tmp-a1B2c3", "preferences.reg",
                                      "preferences.reg.lock", "preferences.reg.tmp-notes"}));
}

TEST_F(FilePreferencesTest, TheTemporaryFileOfAWriterAtWorkIsKept) {
  WriteFile(File(), kPlayersFile);
  // A writer holds the lock while its temporary file exists.
  const int lock = ::open((File() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  // flock belongs to the opened file, not to the process, so this lock also keeps out a backend in
  // the same process.
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  // The name fits the pattern of a leftover, so nothing but the held lock protects it.
  WriteFile(Folder() + "/preferences.reg.tmp-w0rk1n", "REGEDIT4\n");
  {
    FilePreferences backend(File());
    RecentFiles recent;
    Settings settings;
    // The start must not wait for the lock: this same thread holds it and lets go only after the
    // block, so waiting would never end.
    EXPECT_EQ(StartWith(backend, recent, settings), "");
    EXPECT_EQ(recent.Entries(), std::vector<std::string>{"/a.kr"});
  }
  EXPECT_TRUE(fs::exists(Folder() + "/preferences.reg.tmp-w0rk1n"));
  ::close(lock);
}

// Sets or clears an environment variable for one test and restores it.
class ScopedEnv {
 public:
  // A null value removes the variable. The old value is copied into a string, because the pointer
  // from getenv may no longer be good once the environment changes.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  // Empty when the variable was not set before, which is different from one set to an empty text;
  // the destructor then removes it again.
  std::optional<std::string> old_;
};

TEST(DefaultPreferencePathTest, FollowsXdgConfigHomeThenHome) {
  // Stays in force for all three cases, while each inner block sets its own XDG_CONFIG_HOME and
  // restores it at its end.
  ScopedEnv home("HOME", "/home/me");
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(DefaultPreferencePath(), "/tmp/cfg/kanaroll/preferences.reg");
  }
  {
    // Not set at all, so the path falls back to .config under HOME.
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(DefaultPreferencePath(), "/home/me/.config/kanaroll/preferences.reg");
  }
  {
    ScopedEnv config("XDG_CONFIG_HOME", "relative/cfg");  // not absolute: ignored
    EXPECT_EQ(DefaultPreferencePath(), "/home/me/.config/kanaroll/preferences.reg");
  }
}

}  // namespace
}  // namespace kr::test
