// Where the help file is found, the help window showing the shipped file,
// following its links, and the help text covering what players need.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "settings/MemoryPreferences.h"
#include "ui/app/CommandLine.h"
#include "ui/dialogs/HelpWindow.h"
#include "ui/prompts/LinkOpener.h"
#include "ui/window/MainWindow.h"
#include "ui/prompts/Prompts.h"
#include "ui/Version.h"

namespace kr::ui {
namespace {

// The path comes from a build macro, not from FindHelpFile, so the tests of the page's text and of
// the window work on the help source itself. An edit to the page can therefore fail a test here
// that names its anchors, wording or tables.
const QString kShippedHelp = QStringLiteral(KANAROLL_HELP_SOURCE);

// Makes an empty file and the folders above it; the lookup tests need only its presence. The
// ASSERT returns from this helper alone, so after a failure the calling test still runs on.
void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// EXPECT stands here because gtest's ASSERT macros cannot be used in a function that returns a
// value. A file that won't open marks the test failed and yields an empty string.
QString ReadText(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(file.readAll());
}

TEST(HelpFile, BesideTheProgramFirstThenInstalledElseTheBareName) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString bin = root.filePath("bin");
  const QString data = root.filePath("share/kanaroll/help");
  const QString other = root.filePath("other");

  // Nothing anywhere: the bare name, which cannot be opened.
  EXPECT_EQ(FindHelpFile(bin + "/kanaroll", {data}), QStringLiteral("kanaroll.html"));
  // The bare name follows the program's own name too: kr.exe gives kr.html, not kanaroll.html.
  EXPECT_EQ(FindHelpFile(bin + "/kr.exe", {data}), QStringLiteral("kr.html"));

  // Installed only.
  Touch(data + "/kanaroll.html");
  // The folder "other" is never created, so this shows that a folder without the file is passed
  // over and the next in the list is tried.
  EXPECT_EQ(FindHelpFile(bin + "/kanaroll", {other, data}), data + "/kanaroll.html");

  // Beside the program wins, named after the program.
  Touch(bin + "/kanaroll.html");
  Touch(bin + "/other.html");
  EXPECT_EQ(FindHelpFile(bin + "/kanaroll", {data}), bin + "/kanaroll.html");
  EXPECT_EQ(FindHelpFile(bin + "/other.exe", {data}), bin + "/other.html");
  // There is no kr.html beside the program, so the search goes on to the installed folders, where
  // the file is found as kanaroll.html whatever the program is called.
  EXPECT_EQ(FindHelpFile(bin + "/kr.exe", {data}), data + "/kanaroll.html");

  // Only a final .exe, in either case, is dropped before .html is added: kr.v2.EXE keeps its inner
  // dot and becomes kr.v2.html, and the dot in the folder a.b is not taken for the start of a
  // suffix.
  const struct {
    const char* program;
    const char* help;
  } names[] = {{"/a/kanaroll", "/a/kanaroll.html"},
               {"/a/kr.exe", "/a/kr.html"},
               {"/a/kr.v2.EXE", "/a/kr.v2.html"},
               {"/a.b/kanaroll", "/a.b/kanaroll.html"}};
  for (const auto& n : names)
    EXPECT_EQ(HelpFileBesideProgram(QString::fromLatin1(n.program)), QString::fromLatin1(n.help))
        << n.program;
}

TEST(HelpFile, InstalledFoldersStartWithTheBuildTimeOneAndTheProgramsShare) {
  const QStringList dirs = InstalledHelpDirs(QStringLiteral("/opt/kr/bin/kanaroll"));
  // Stops the test before dirs[0] is read from a list that is too short.
  ASSERT_GE(dirs.size(), 2);
  EXPECT_EQ(dirs[0], QString::fromUtf8(kInstalledHelpDir));
  EXPECT_TRUE(dirs.contains(QStringLiteral("/opt/kr/share/kanaroll/help")));
}

TEST(HelpFile, TheBuildPutsTheHelpBesideTheProgram) {
  const QFileInfo beside(QStringLiteral(KANAROLL_HELP_BESIDE_PROGRAM));
  // Works back from the help file to the program's path: completeBaseName drops just the last
  // suffix, so kanaroll.html gives kanaroll in the same folder.
  const QString program = beside.absoluteDir().filePath(beside.completeBaseName());
  // With no installed folders to fall back on, only the file beside the program can give this
  // path.
  EXPECT_EQ(FindHelpFile(program, {}), beside.absoluteFilePath());
  EXPECT_EQ(ReadText(beside.absoluteFilePath()), ReadText(kShippedHelp));
}

TEST(HelpText, LinksResolveAndEveryCommandKeyAndPlaceIsExplained) {
  const QString html = ReadText(kShippedHelp);
  QSet<QString> anchors;
  // Only anchors written exactly as <a name="..." are collected; a link to a target marked in
  // another way, such as by an id, would count as broken.
  for (const auto& m : QRegularExpression(QStringLiteral("<a name=\"([^\"]+)\"")).globalMatch(html))
    anchors.insert(m.captured(1));
  int links = 0;
  for (const auto& m : QRegularExpression(QStringLiteral("href=\"#([^\"]+)\"")).globalMatch(html)) {
    ++links;
    EXPECT_TRUE(anchors.contains(m.captured(1))) << m.captured(1).toStdString();
  }
  // Had the pattern matched nothing, the loop above would have passed without checking a single
  // link.
  EXPECT_GT(links, 20);

  const char* needed[] = {
      // menus, commands and short-cuts
      "開く(O)", "保存(S)", "名前を付けて保存(A)", "終了(X)", "クリップボードに結果をコピー(C)",
      "共通部分入力・表示(K)", "マクロ互換モード(M)", "環境設定(E)", "目次(C)", "バージョン情報(A)",
      "Ctrl+O", "Ctrl+S", "Ctrl+E", "F1", "F3", "F7", "F9", "F10",
      // what the start and the cells hold for the player
      "復元します？", "無題", "０～９", "貼り付け",
      // windows and settings
      "共通部分", "配合", "だいたいの馬体重", "備考とか適当にメモる所", "強調表示を有効にする",
      "万落ちまで", "強調表示色", "入力済みの項目", "価格入力済みの文字の項目", "項目入力ごとに自動保存",
      "アの価格を入力して下さい",
      // file format and preferences
      ".kr", "シフトJIS", "~/.config/kanaroll/preferences.reg", "XDG_CONFIG_HOME",
      "HKEY_CURRENT_USER\\software\\Hx\\KR", "--version", "--help",
  };
  // The search runs over the raw HTML, so a phrase split by a tag or a line break, or written with
  // character entities, is not found even if it looks right in the window.
  for (const char* text : needed)
    EXPECT_TRUE(html.contains(QString::fromUtf8(text))) << text;
}

class HelpWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prompts::reset();
    Prompts::setRecording(true);
    // The handler holds this fixture's address, so TearDown has to take it out again before the
    // fixture is destroyed.
    SetUrlHandler([this](const QUrl& url) { opened.push_back(url.toString()); });
  }
  void TearDown() override {
    // Also clears up after a test that stopped early at an ASSERT, so that its window is not met
    // by the next test.
    HelpWindow::Quit();
    SetUrlHandler({});
    Prompts::setRecording(false);
    Prompts::reset();
  }
  std::vector<QString> opened;
};

TEST_F(HelpWindowTest, ShowsTheShippedFileAndFollowsItsLinks) {
  QWidget owner;
  HelpWindow::ShowContents(&owner, kShippedHelp);
  HelpWindow* help = HelpWindow::Instance();
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(help->isWindow());
  EXPECT_EQ(help->windowTitle(), QStringLiteral("Kanaroll ヘルプ"));
  EXPECT_TRUE(help->toPlainText().contains(QStringLiteral("マクロ互換モード")));
  EXPECT_TRUE(Prompts::shown().isEmpty());

  // FollowLink returns the address the window is to show, and an empty one when there is nothing
  // to show in it.
  const QUrl inside = help->FollowLink(QUrl(QStringLiteral("#macro")));
  EXPECT_EQ(inside.fragment(), QStringLiteral("macro"));
  // Canonical paths are compared because the two may spell the same file differently, for instance
  // through ".." or a symbolic link.
  EXPECT_EQ(QFileInfo(inside.toLocalFile()).canonicalFilePath(), QFileInfo(kShippedHelp).canonicalFilePath());
  // Emitting the signal takes the same path as a click, so this checks the connection and the page
  // shown, not just the return value.
  emit help->anchorClicked(QUrl(QStringLiteral("#options")));
  EXPECT_EQ(help->source().fragment(), QStringLiteral("options"));

  // Web and mail links go to the desktop; anything else is ignored.
  EXPECT_TRUE(help->FollowLink(QUrl(QStringLiteral("https://kanaroll.example.com/"))).isEmpty());
  EXPECT_TRUE(help->FollowLink(QUrl(QStringLiteral("mailto:kanaroll@example.com"))).isEmpty());
  EXPECT_TRUE(help->FollowLink(QUrl(QStringLiteral("javascript:alert(1)"))).isEmpty());
  EXPECT_TRUE(help->FollowLink(QUrl(QStringLiteral("file:///etc/passwd"))).isEmpty());
  EXPECT_TRUE(help->FollowLink(QUrl(QStringLiteral("../../../../etc/hostname"))).isEmpty());
  // The return value is empty both for links handed on and for links ignored; this list tells them
  // apart. It holds the first two only, in order, so the three others never reached the handler.
  EXPECT_EQ(opened, (std::vector<QString>{"https://kanaroll.example.com/", "mailto:kanaroll@example.com"}));

  // One window: showing the contents again reuses it.
  HelpWindow::ShowContents(&owner, kShippedHelp);
  EXPECT_EQ(HelpWindow::Instance(), help);
  EXPECT_EQ(owner.findChildren<HelpWindow*>().size(), 1);
}

TEST_F(HelpWindowTest, QuitClosesItAndTheOwnerTakesItAlong) {
  HelpWindow::Quit();  // nothing open: nothing happens
  {
    // The inner scope destroys the owner while the second window is still open. Instance() must
    // then be null instead of pointing to a deleted child.
    QWidget owner;
    HelpWindow::ShowContents(&owner, kShippedHelp);
    ASSERT_TRUE(HelpWindow::Instance());
    HelpWindow::Quit();
    // Checked without running the event loop, so Instance() has to be null as soon as Quit
    // returns.
    EXPECT_EQ(HelpWindow::Instance(), nullptr);
    HelpWindow::ShowContents(&owner, kShippedHelp);
    ASSERT_TRUE(HelpWindow::Instance());
  }
  EXPECT_EQ(HelpWindow::Instance(), nullptr);
}

// The window fits, frame and all, on the screen it opens on. The test also
// runs at a display scale of 150 %, where 600 logical pixels are taller than
// the screen.
TEST_F(HelpWindowTest, FitsOnTheScreenItOpensOn) {
  QWidget owner;
  HelpWindow::ShowContents(&owner, kShippedHelp);
  HelpWindow* help = HelpWindow::Instance();
  ASSERT_TRUE(help);
  // The size of the frame is known only once the window system has shown the window; before that
  // frameGeometry may leave it out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  const QRect area = help->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(help->frameGeometry()))
      << help->frameGeometry().width() << "x" << help->frameGeometry().height() << " on "
      << area.width() << "x" << area.height();
  // As wide as asked for where there is room.
  if (area.width() >= 700) {
    // width() is the inner width without the frame, hence the margin between 640 and 700. A screen
    // 1024 pixels wide has about 682 logical pixels at 150 %, so there this check is skipped.
    EXPECT_EQ(help->width(), 640);
  }
}

TEST_F(HelpWindowTest, MissingHelpFileIsReported) {
  // The bare name is what FindHelpFile returns when it finds nothing, so this is the case a player
  // without a help file meets.
  HelpWindow::ShowContents(nullptr, QStringLiteral("kanaroll.html"));
  EXPECT_EQ(HelpWindow::Instance(), nullptr);
  ASSERT_EQ(Prompts::shown().size(), 1);
  EXPECT_EQ(Prompts::shown()[0].kind, Prompts::Shown::Error);
  EXPECT_EQ(Prompts::shown()[0].text, QStringLiteral("ヘルプファイル kanaroll.html が見つかりません."));
}

// The help page says what --help says: each way to start the program, and
// how names that start with "-" and "--" are taken.
TEST(HelpPageTest, CommandLineSectionMatchesTheUsageText) {
  const QString page = ReadText(kShippedHelp);
  const qsizetype start = page.indexOf(QStringLiteral("name=\"commandline\""));
  ASSERT_GE(start, 0);
  // The section runs from the anchor to the next <h2 after it. The anchor must therefore stand
  // inside or behind its own heading; placed before it, the section would end at once.
  const QString section = page.mid(start, page.indexOf(QStringLiteral("<h2"), start) - start);
  const QStringList usage = QString::fromStdString(UsageText()).split(QLatin1Char('\n'));
  int forms = 0;
  for (QString line : usage) {
    // The label shares a line with a usage form; without removing it that line would not start
    // with the program's name and would be passed over.
    line.remove(QStringLiteral("使い方:"));
    line = line.trimmed();
    if (!line.startsWith(QStringLiteral("kanaroll"))) continue;
    ++forms;
    EXPECT_TRUE(section.contains(line)) << line.toStdString();
  }
  // Keeps the loop from passing on too few lines, and fails when a form is added to the usage
  // text, so the number here has to change with it.
  EXPECT_EQ(forms, 4);
  for (const char* option : {"--version", "--help", "\"-\"", "\"--\""})
    EXPECT_TRUE(section.contains(QLatin1String(option))) << option;
}

// The rows of the help's menu table as "menu|entry|short-cut", the menu
// carried down the rows it spans.
QStringList HelpMenuRows(const QString& page) {
  const qsizetype start = page.indexOf(QStringLiteral("name=\"menus\""));
  if (start < 0) return {};
  const qsizetype end = page.indexOf(QStringLiteral("</table>"), start);
  const QString table = page.mid(start, end - start);
  // The lazy (.*?) ends each match at the nearest closing tag, where a greedy one would run to the
  // last row of the table. The option lets a row or cell spread over several lines.
  const QRegularExpression rowPattern(QStringLiteral("<tr>(.*?)</tr>"),
                                      QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpression cellPattern(QStringLiteral("<td([^>]*)>(.*?)</td>"),
                                       QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpression spanPattern(QStringLiteral("rowspan=\"(\\d+)\""));
  const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  QStringList rows;
  QString menu;
  int menuRowsLeft = 0;
  for (const auto& row : rowPattern.globalMatch(table)) {
    QStringList cells;
    QList<int> spans;
    for (const auto& cell : cellPattern.globalMatch(row.captured(1))) {
      cells << cell.captured(2).remove(tag).trimmed();
      const auto span = spanPattern.match(cell.captured(1));
      spans << (span.hasMatch() ? span.captured(1).toInt() : 1);
    }
    if (cells.isEmpty()) continue;  // the heading
    // Four cells mean that the row opens a menu: the first is its name, and its rowspan is the
    // number of rows it covers. Taking it off leaves entry and short-cut at 0 and 1, as in the
    // rows below it.
    if (cells.size() == 4) {
      menu = cells.takeFirst();
      menuRowsLeft = spans.first();
    } else if (menuRowsLeft <= 0) {
      menu.clear();
    }
    // With rowspan="3" the count goes 3, 2, 1 and is 0 after the third row. A further row of three
    // cells then gets an empty menu name, so a wrong rowspan shows up as a row that matches no
    // entry.
    --menuRowsLeft;
    rows << menu + QLatin1Char('|') + cells.value(0) + QLatin1Char('|') + cells.value(1);
  }
  return rows;
}

// Every entry of the main window's menus appears in the help's menu table
// under its menu, with its short-cuts (several joined by " / ", "なし" for
// none), and the table lists nothing the menus lack (only the recent-file
// entries, which change, stand there as one row in brackets).
TEST(HelpPageTest, MenuTableListsEveryMenuEntryWithItsShortcuts) {
  const QStringList help = HelpMenuRows(ReadText(kShippedHelp));
  // An empty list means that the anchor or the rows were not found; the comparison would have
  // nothing to work on.
  ASSERT_FALSE(help.isEmpty());

  MemoryPreferences preferences;
  MainWindow window(preferences);
  // Drops the access-key marks, which the help does not print: "開く(&O)" becomes "開く(O)".
  const auto plain = [](QString text) { return text.remove(QLatin1Char('&')); };
  QStringList entries;
  for (QAction* menuAction : window.menuBar()->actions()) {
    if (!menuAction->menu()) continue;
    for (QAction* action : menuAction->menu()->actions()) {
      if (action->isSeparator()) continue;
      QStringList keys;
      // PortableText spells keys the same on each platform and in each language, such as "Ctrl+O",
      // which the fixed text of the help needs.
      for (const QKeySequence& key : action->shortcuts()) keys << key.toString(QKeySequence::PortableText);
      entries << plain(menuAction->text()) + QLatin1Char('|') + plain(action->text()) + QLatin1Char('|') +
                     (keys.isEmpty() ? QStringLiteral("なし") : keys.join(QStringLiteral(" / ")));
    }
  }
  EXPECT_GE(entries.size(), 12);
  // contains() on a list compares whole rows, so menu, entry and short-cuts must all agree, the
  // order of several short-cuts included.
  for (const QString& entry : entries)
    EXPECT_TRUE(help.contains(entry)) << entry.toStdString() << "\n  help: " << help.join(QStringLiteral("\n        ")).toStdString();
  // The other direction: section 1 is the entry's name, and a row whose name opens with a
  // full-width bracket is let through without a match.
  for (const QString& row : help)
    EXPECT_TRUE(entries.contains(row) || row.section(QLatin1Char('|'), 1, 1).startsWith(QStringLiteral("（")))
        << "help lists " << row.toStdString();
}

}  // namespace
}  // namespace kr::ui
