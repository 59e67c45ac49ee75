// The start with a per-user preference file that cannot be used: one error
// box that names the file and says why, the window with the defaults, and no
// second message when the window ends.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "settings/FilePreferences.h"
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
  }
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
