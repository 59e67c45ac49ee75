// The start with a per-user preference file that cannot be used: one error
// box that names the file and says why, the window with the defaults, and no
// second message when the window ends; a store that fails later says so once;
// two windows on one store keep each other's recent files.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <QAction>

#include "settings/FilePreferences.h"
#include "settings/RecentFilesStore.h"
#include "tests/SmallDisk.h"
#include "tests/ui/MainWindowFixture.h"

namespace kr::ui::test {
namespace {

namespace fs = std::filesystem;

class PreferenceFileStartTest : public MainWindowTest {
 protected:
  // A fresh window over the preference file at `file`.
  void UseFile(const std::string& file) {
    window.reset();
    filePreferences = std::make_unique<FilePreferences>(file);
    window = std::make_unique<MainWindow>(*filePreferences);
  }
  std::unique_ptr<FilePreferences> filePreferences;
};

TEST_F(PreferenceFileStartTest, AFileOrFolderThatCannotBeUsedIsReportedOnceAtTheStart) {
  const std::string root = StdPath(QStringLiteral("config"));
  const std::string file = root + "/kanaroll/preferences.reg";
  const struct {
    const char* label;
    std::function<void()> make;
    std::string message;
  } cases[] = {
      {"a folder", [&] { fs::create_directories(file); },
       "設定ファイル '" + file + "' を読み込めません(フォルダーです)。ファイルはそのままにして、"
       "設定は初期値で続けます。設定の変更と最近使ったファイルは保存されません."},
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       "設定ファイル '" + file + "' を読み込めません(通常のファイルではありません)。"
       "ファイルはそのままにして、設定は初期値で続けます。設定の変更と最近使ったファイルは保存されません."},
      {"a symbolic link loop",
       [&] {
         fs::create_symlink(file + ".2", file);
         fs::create_symlink(file, file + ".2");
       },
       "設定ファイル '" + file + "' を読み込めません(シンボリックリンクが循環しています)。"
       "ファイルはそのままにして、設定は初期値で続けます。設定の変更と最近使ったファイルは保存されません."},
      // A link that leads nowhere is the player's: it is not replaced by a file.
      {"a symbolic link to nothing", [&] { fs::create_symlink(root + "/elsewhere/preferences.reg", file); },
       "設定ファイル '" + file + "' を読み込めません(シンボリックリンクの先がありません)。"
       "ファイルはそのままにして、設定は初期値で続けます。設定の変更と最近使ったファイルは保存されません."},
      // The folder cannot be made: a file stands where it belongs.
      {"a folder that cannot be made",
       [&] {
         fs::remove(root + "/kanaroll");
         std::ofstream(root + "/kanaroll") << "a file";
       },
       "設定ファイル '" + file +
           "' のフォルダーに書き込めないため、設定の変更と最近使ったファイルは保存されません."},
  };
  const std::string document = WriteFile("doc.kr", Document({"120"}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(root);
    fs::create_directories(root + "/kanaroll");
    c.make();
    Prompts::reset();
    UseFile(file);
    Start(document);
    EXPECT_EQ(Errors(), QStringList{QString::fromStdString(c.message)});
    // The defaults, and the document named on the command line is open.
    EXPECT_TRUE(window->settings().ExecuteHighlight);
    EXPECT_TRUE(window->settings().Skip.Done);
    EXPECT_EQ(Sheet().FileName(), document);
    ASSERT_EQ(window->recentFileActions().size(), 1);

    window->FormDestroy();
    EXPECT_EQ(Errors().size(), 1);  // nothing more at the end
    EXPECT_FALSE(fs::exists(root + "/kanaroll/preferences.reg.lock"));
    EXPECT_FALSE(fs::exists(root + "/elsewhere"));  // nothing made where a link leads
  }
}

// A store that takes no writes says so once, with the cause, not at each
// open, save and end: its lock file is a folder (seen at the start), or the
// disk is full (seen at the first write).
TEST_F(PreferenceFileStartTest, AStoreThatCannotBeWrittenIsReportedOnceWithItsCause) {
  const std::string file = StdPath(QStringLiteral("config")) + "/kanaroll/preferences.reg";
  fs::create_directories(file + ".lock");
  UseFile(file);
  const std::string document = WriteFile("doc.kr", Document({"120"}));
  Start(document);
  const QStringList once{QString::fromStdString("設定ファイルのロック '" + file +
                                                ".lock' を使えないため(フォルダーです)、設定の変更と"
                                                "最近使ったファイルは保存されません.")};
  EXPECT_EQ(Errors(), once);
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("5"));
  window->Save1Click();
  window->FormDestroy();
  EXPECT_EQ(Errors(), once);
  EXPECT_EQ(ReadFile(PathOf(QStringLiteral("doc.kr"))), DocumentText(Sheet()));  // the save itself worked
}

TEST_F(PreferenceFileStartTest, AFullDiskUnderTheStoreIsReportedOnceWithItsCause) {
  kr::test::SmallDisk disk(StdPath(QStringLiteral("config")), 64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const std::string file = disk.Folder() + "/kanaroll/preferences.reg";
  UseFile(file);
  Start();  // the first start's keys still fit
  ASSERT_TRUE(Errors().isEmpty());
  ASSERT_TRUE(disk.Fill());
  const std::string document = WriteFile("doc.kr", Document({"120"}));
  window->fileCommands().SetOpenFileName(document);
  window->fileCommands().Open(Sender::MainWindow);
  TypeText(Cell(0, ItemKind::Price), QStringLiteral("5"));
  window->Save1Click();
  window->FormDestroy();
  EXPECT_EQ(Errors(), QStringList{QString::fromStdString("'Recent0' の設定に失敗しました(設定ファイル '" + file +
                                                         "' に書き込めません: ディスクに空きがありません)")});
  // The list shows the documents of this run all the same.
  EXPECT_EQ(window->recentFileActions().size(), 1);
}

// Two windows at once, each with the store to itself as two programs have it:
// every change of either list is merged into the stored one, so neither
// window's documents are lost and none shows twice.
TEST_F(PreferenceFileStartTest, TwoWindowsKeepEachOthersRecentFiles) {
  const std::string file = StdPath(QStringLiteral("config")) + "/kanaroll/preferences.reg";
  UseFile(file);
  FilePreferences secondPreferences(file);
  MainWindow second(secondPreferences);
  Start();
  second.FormCreate(std::nullopt);
  const std::string doc1 = WriteFile("doc1.kr", Document({"1"}));
  const std::string doc2 = WriteFile("doc2.kr", Document({"2"}));
  const std::string three = WriteFile("three-col.kr", Document({"3"}));
  const auto open = [](MainWindow& in, const std::string& path) {
    in.fileCommands().SetOpenFileName(path);
    in.fileCommands().Open(Sender::MainWindow);
  };
  open(*window, doc1);
  open(second, doc2);
  open(*window, three);
  const QStringList merged{QString::fromStdString(three), QString::fromStdString(doc2), QString::fromStdString(doc1)};
  QStringList shown;
  for (QAction* action : window->recentFileActions()) shown << action->text();
  EXPECT_EQ(shown, merged);
  second.FormDestroy();
  window->FormDestroy();

  FilePreferences reread(file);
  PreferenceStore store(reread);
  RecentFiles stored;
  LoadRecentFiles(store, stored);
  QStringList entries;
  for (const std::string& entry : stored.Entries()) entries << QString::fromStdString(entry);
  EXPECT_EQ(entries, merged);
  EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(PreferenceFileStartTest, AFileThatCanBeUsedGivesNoMessageAndStoresAtTheEnd) {
  const std::string file = StdPath(QStringLiteral("config")) + "/kanaroll/preferences.reg";
  UseFile(file);
  const std::string document = WriteFile("doc.kr", Document({"120"}));
  Start(document);
  EXPECT_EQ(Errors(), QStringList{});
  window->FormDestroy();
  EXPECT_EQ(Errors(), QStringList{});
  FilePreferences reread(file);
  PreferenceStore store(reread);
  ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR", false));
  EXPECT_EQ(store.LoadText("Recent0"), document);
}

}  // namespace
}  // namespace kr::ui::test
