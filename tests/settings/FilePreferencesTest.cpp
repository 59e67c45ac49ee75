// The per-user preference file on disk: what a start leaves there, changes
// that are durable at once, two running copies, a damaged file, a folder that
// cannot be used.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/RecentFiles.h"
#include "settings/FilePreferences.h"
#include "settings/PreferenceFile.h"
#include "settings/SettingsStore.h"
#include "sheet/Error.h"
#include "tests/settings/PreferenceBackends.h"

namespace kr::test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, std::string_view bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class FilePreferencesTest : public ::testing::Test {
 protected:
  std::string Folder() const { return temp_.Path() + "/kanaroll"; }
  std::string File() const { return Folder() + "/preferences.reg"; }

  TempFolder temp_;
};

TEST_F(FilePreferencesTest, AFirstStartWritesTheThreeBareKeysPrivately) {
  FilePreferences backend(File());
  PreferenceStore store(backend);
  RecentFiles recent;
  LoadRecentFiles(store, recent);
  Settings settings;
  LoadSettings(store, settings);
  EXPECT_EQ(ReadFile(File()),
            "REGEDIT4\n\n"
            "[HKEY_CURRENT_USER\\software\\Hx\\KR]\n\n"
            "[HKEY_CURRENT_USER\\software\\Hx\\KR\\highlight]\n\n"
            "[HKEY_CURRENT_USER\\software\\Hx\\KR\\Macro]\n");
  struct stat info;
  ASSERT_EQ(::stat(File().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(Folder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // No temporary file is left behind; the lock file stays.
  EXPECT_EQ(FolderEntries(Folder()),
            (std::vector<std::string>{"preferences.reg", "preferences.reg.lock"}));
  EXPECT_TRUE(backend.TakeNotice().empty());
}

TEST_F(FilePreferencesTest, EveryChangeIsOnDiskAtOnceAndReadsSeeOtherWriters) {
  FilePreferences first(File());
  FilePreferences second(File());
  PreferenceStore a(first);
  PreferenceStore b(second);
  ASSERT_TRUE(a.SelectKey("\\software\\Hx\\KR", true));
  ASSERT_TRUE(b.SelectKey("\\software\\Hx\\KR", true));
  a.StoreText("Recent0", "/a.kr");
  b.StoreText("Recent1", "/b.kr");  // b has not read since a wrote
  a.StoreText("Recent2", "/c.kr");
  EXPECT_EQ(b.LoadText("Recent2"), "/c.kr");
  EXPECT_EQ(ReadFile(File()),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\software\\Hx\\KR]\n"
            "\"Recent0\"=\"/a.kr\"\n\"Recent1\"=\"/b.kr\"\n\"Recent2\"=\"/c.kr\"\n");
}

TEST_F(FilePreferencesTest, TwoProcessesWritingAtOnceBothKeepTheirValues) {
  constexpr int kEach = 40;
  auto writeMany = [&](const std::string& prefix) {
    FilePreferences backend(File());
    PreferenceStore store(backend);
    store.SelectKey("\\software\\Hx\\KR", true);
    for (int i = 0; i < kEach; ++i) store.StoreNumber(prefix + std::to_string(i), i);
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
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
  EXPECT_EQ(settings, (Settings{.ExecuteHighlight = true, .Skip = {.Done = true}}));

  std::string aside;
  for (const auto& name : FolderEntries(Folder()))
    if (name.rfind("preferences.reg.damaged-", 0) == 0) aside = Folder() + "/" + name;
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(ReadFile(aside), damaged);
  EXPECT_EQ(fs::path(aside).filename().string().size(), std::string("preferences.reg.damaged-20261216-101500").size());
  const std::string notice = backend.TakeNotice();
  EXPECT_NE(notice.find("'" + File() + "'"), std::string::npos) << notice;
  EXPECT_NE(notice.find("'" + aside + "'"), std::string::npos) << notice;
  EXPECT_NE(notice.find("3 行目"), std::string::npos) << notice;
  EXPECT_EQ(backend.TakeNotice(), "");  // shown once
  EXPECT_EQ(ParsePreferenceFile(ReadFile(File())).ok, true);
}

TEST_F(FilePreferencesTest, AFileThatCannotBeReadIsNeverReplaced) {
  fs::create_directories(File());  // a folder where the file should be
  FilePreferences backend(File());
  PreferenceStore store(backend);
  EXPECT_FALSE(store.SelectKey("\\software\\Hx\\KR", true));
  Settings settings;
  LoadSettings(store, settings);
  EXPECT_EQ(settings, (Settings{.ExecuteHighlight = true, .Skip = {.Done = true}}));
  EXPECT_TRUE(fs::is_directory(File()));
}

TEST_F(FilePreferencesTest, AFolderThatCannotBeCreatedFailsWritesWithTheStoreMessage) {
  WriteFile(temp_.Path() + "/blocked", "a file, not a folder");
  FilePreferences backend(temp_.Path() + "/blocked/kanaroll/preferences.reg");
  PreferenceStore store(backend);
  RecentFiles recent;
  LoadRecentFiles(store, recent);
  Settings settings;
  LoadSettings(store, settings);
  EXPECT_EQ(settings, (Settings{.ExecuteHighlight = true, .Skip = {.Done = true}}));
  recent.Add("/x.kr");
  try {
    StoreRecentFiles(store, recent);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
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
  WriteFile(File(), "REGEDIT4\n[HKEY_CURRENT_USER\\software\\Hx\\KR]\n\"Recent0\"=\"/a.kr\"\n");
  ::chmod(Folder().c_str(), 0500);
  FilePreferences backend(File());
  PreferenceStore store(backend);
  RecentFiles recent;
  LoadRecentFiles(store, recent);
  EXPECT_EQ(recent.Entries(), std::vector<std::string>{"/a.kr"});
  EXPECT_THROW(store.StoreText("Recent1", "/b.kr"), Error);
  ::chmod(Folder().c_str(), 0700);
}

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

// Sets or clears an environment variable for one test and restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultPreferencePathTest, FollowsXdgConfigHomeThenHome) {
  ScopedEnv home("HOME", "/home/me");
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(DefaultPreferencePath(), "/tmp/cfg/kanaroll/preferences.reg");
  }
  {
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
