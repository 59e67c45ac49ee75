// Every caption of every window and dialog, character for character as the
// original program shows it (full-width letters where it has them, "ｷｬﾝｾﾙ"
// in half-width katakana), in one table: window titles, labels, buttons,
// check boxes, group boxes, pages, menus and their entries with their
// short-cuts, the boxes' captions and texts and the file dialogs' titles
// and filters.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <map>
#include <memory>

#include "files/FileCommands.h"
#include "settings/MemoryPreferences.h"
#include "tests/ui/GuiTestSupport.h"
#include "ui/dialogs/OptionDialog.h"
#include "ui/dialogs/SubDialog.h"
#include "ui/dialogs/VersionDialog.h"
#include "ui/prompts/InputBox.h"
#include "ui/prompts/Prompts.h"
#include "ui/prompts/QtFileDialogs.h"
#include "ui/window/MainWindow.h"

namespace kr::ui {
namespace {

// The caption a control shows: a window's title, a button's or a label's
// text, a group box's title, a menu entry's text with " | " and its
// short-cuts; "NAME:N" is page N of a page control.
QString CaptionOf(QWidget* window, const QString& name) {
  // The empty name means the window itself, so it is answered before the child searches.
  if (name.isEmpty()) return window->windowTitle();
  // The name is split at its first colon: "PageControl1:0" looks up PageControl1 and reads the
  // text of page 0. toInt yields 0 for a part that is not a number, and tabText yields an empty
  // string for a page that does not exist.
  if (name.contains(QLatin1Char(':'))) {
    auto* pages = window->findChild<QTabWidget*>(name.section(QLatin1Char(':'), 0, 0));
    return pages ? pages->tabText(name.section(QLatin1Char(':'), 1).toInt()) : QStringLiteral("<no pages>");
  }
  // Menu entries are looked up first because none of the casts further down would match a QAction.
  // Should an action and a widget share a name, the action wins.
  if (auto* action = window->findChild<QAction*>(name)) {
    QStringList keys;
    // PortableText spells the keys the same on every platform and in every language, so Open1
    // gives "開く(&O)... | Ctrl+O" wherever the test runs. Several short-cuts are joined with a
    // space.
    for (const QKeySequence& key : action->shortcuts()) keys << key.toString(QKeySequence::PortableText);
    return keys.isEmpty() ? action->text() : action->text() + QStringLiteral(" | ") + keys.join(QLatin1Char(' '));
  }
  // A name that is not found leaves a null pointer, which qobject_cast passes through, so both an
  // unknown name and a control of another kind reach the last return.
  QObject* control = window->findChild<QObject*>(name);
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
  // The marker cannot equal a caption in the table, so the row fails with the missing name in its
  // message.
  return QStringLiteral("<no control %1>").arg(name);
}

// One row of the table. The window field must be a key of the map built in the test, and the text
// is UTF-8, decoded only when it is compared.
struct Caption {
  const char* window;
  const char* control;  // "" for the window's title
  const char* text;
};

// The windows' and dialogs' captions.
const Caption kCaptions[] = {
    {"main", "", "Kanaroll"},
    {"main", "Label1", "平均価格"},
    {"main", "Label2", "平均放牧耐え回数"},
    {"main", "cmbClip", "クリップボードに結果をコピー"},
    {"main", "Button1", "共通部分入力・表示"},
    {"main", "btnMacro", "マクロ互換モード"},
    {"main", "File1", "ファイル(&F)"},
    {"main", "Open1", "開く(&O)... | Ctrl+O"},
    {"main", "Save1", "保存(&S) | Ctrl+S"},
    {"main", "SaveAs1", "名前を付けて保存(&A)..."},
    {"main", "Exit1", "終了(&X)"},
    {"main", "mnuEdit", "編集(&E)"},
    {"main", "mnuKekkacopy", "クリップボードに結果をコピー(&C) | F7"},
    {"main", "N2", "共通部分入力・表示(&K)... | F3"},
    {"main", "N5", "マクロ互換モード(&M)... | F9"},
    {"main", "O1", "設定(&O)"},
    {"main", "E1", "環境設定(&E) | Ctrl+E"},
    {"main", "Help1", "ヘルプ(&H)"},
    {"main", "Contents1", "目次(&C) | F1"},
    {"main", "About1", "バージョン情報(&A)..."},
    {"common", "", "共通部分"},
    {"common", "Label1", "配合"},
    {"common", "Label3", "だいたいの馬体重"},
    {"common", "Label4", "Kg"},
    {"common", "Label2", "備考とか適当にメモる所"},
    {"common", "BitBtn1", "OK"},
    {"settings", "", "環境設定"},
    {"settings", "PageControl1:0", "設定"},
    {"settings", "PageControl1:1", "マクロ互換モード"},
    {"settings", "chkHighlight", "強調表示を有効にする"},
    {"settings", "Label1", "万落ちまで"},
    {"settings", "GroupBox2", "強調表示色"},
    {"settings", "btnHighlightColorChange", "変更"},
    {"settings", "grpSkip", "入力をとばす項目"},
    {"settings", "chkPrice", "価格"},
    {"settings", "chkST", "放牧耐え回数"},
    {"settings", "chkDebut", "デビューＯＫ週"},
    {"settings", "chkFirstSP", "初ＳＰコメ週"},
    {"settings", "chkDone", "入力済みの項目"},
    {"settings", "chkKakakuDone", "価格入力済みの文字の項目"},
    {"settings", "chkAutoSave", "項目入力ごとに自動保存"},
    {"settings", "OKBtn", "OK"},
    {"settings", "CancelBtn", "ｷｬﾝｾﾙ"},
    {"version", "", "バージョン情報"},
    {"version", "Label1", "DSPS用名前替え支援ツール"},
    {"version", "Label7", "Kanaroll Ver1.07"},
    {"version", "Label2", "ＨｏｍｅＰａｇｅ："},
    {"version", "Label3", "Ｍａｉｌ："},
    {"version", "BitBtn1", "OK"},
    {"input", "InputBoxOk", "OK"},
    {"input", "InputBoxCancel", "ｷｬﾝｾﾙ"},
};

// Prompts keeps its state in statics that outlive a test, so the fixture resets it on both sides
// of each one.
class CaptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prompts::reset();
    Prompts::setRecording(true);
  }
  // Runs after a failed ASSERT too, so recording does not leak into the next test of the same
  // program.
  void TearDown() override {
    Prompts::setRecording(false);
    Prompts::reset();
  }
};

TEST_F(CaptionsTest, EveryCaptionIsTheOriginalOne) {
  MemoryPreferences preferences;
  Settings settings;
  Document document;
  InputBox input(nullptr, 255);
  // The two buttons are given names here so that CaptionOf can find them like the named controls
  // of the other windows.
  input.okButton()->setObjectName(QStringLiteral("InputBoxOk"));
  input.cancelButton()->setObjectName(QStringLiteral("InputBoxCancel"));
  // The objects the windows are built on are declared before the map and so outlive it. The input
  // box lives on the stack, which is why its entry has a deleter that does nothing; the default
  // one would delete a local object.
  const std::map<std::string, std::shared_ptr<QWidget>> windows = {
      {"main", std::make_shared<MainWindow>(preferences)},
      {"common", std::make_shared<SubDialog>(document)},
      {"settings", std::make_shared<OptionDialog>(settings, nullptr)},
      {"version", std::make_shared<VersionDialog>()},
      {"input", std::shared_ptr<QWidget>(&input, [](QWidget*) {})},
  };
  // EXPECT lets the loop go on, so one run lists every wrong caption. A window key missing from
  // the map makes at() throw, which fails the test.
  for (const Caption& c : kCaptions)
    EXPECT_EQ(CaptionOf(windows.at(c.window).get(), QString::fromUtf8(c.control)), QString::fromUtf8(c.text))
        << c.window << " " << c.control;
}

// The captions and texts of the boxes, and the file dialogs' titles and
// filters, as shown by the real dialogs.
TEST_F(CaptionsTest, TheBoxesAndTheFileDialogsToo) {
  EXPECT_EQ(Prompts::applicationTitle(), QStringLiteral("DSPS用名前替え支援ツールKanaroll"));
  QtFileDialogs dialogs(nullptr);
  // Queued before the call, because the recorded question is answered from here and not by a user.
  // The result is dropped; only the recorded caption and text matter.
  Prompts::setNextAnswer(Answer::Cancel);
  dialogs.AskSaveChanges();
  dialogs.ShowNotResultFile();
  // An ASSERT, since the checks below index both entries, which stand in the order of the calls.
  ASSERT_EQ(Prompts::shown().size(), 2);
  EXPECT_EQ(Prompts::shown()[0].caption, QStringLiteral("確認(Kanaroll)"));
  EXPECT_EQ(Prompts::shown()[0].text, QStringLiteral("内容が変更されてますけど、\n保存します？"));
  EXPECT_EQ(Prompts::shown()[1].caption, QStringLiteral("DSPS用名前替え支援ツールKanaroll"));
  EXPECT_EQ(Prompts::shown()[1].text, QStringLiteral("名前替えデータではありません"));

  const struct {
    const char* title;
    std::function<void()> show;
  } files[] = {
      {"開く", [&] { dialogs.ChooseOpenFile(""); }},
      {"名前を付けて保存", [&] { dialogs.ChooseSaveFile(""); }},
  };
  for (const auto& f : files) {
    // Fresh for each dialog, so a handler that did not run leaves them empty and the checks fail.
    QString title;
    QStringList filters;
    // The handler must be in place before show is called, because that call blocks in the modal
    // dialog until the handler closes it.
    test::WhenModal([&](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle();
      filters = dialog->nameFilters();
      // Ends the dialog without a choice; without it f.show() would not return.
      dialog->reject();
    });
    f.show();
    EXPECT_EQ(title, QString::fromUtf8(f.title));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("名前替えファイル(*.kr)"), QStringLiteral("すべてのファイル(*.*)")}))
        << f.title;
  }
}

}  // namespace
}  // namespace kr::ui
