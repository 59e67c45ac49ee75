// What a blind player hears of the dialogs and the help window, and how the
// keyboard works them: the version dialog says every line and its links are
// reached by Tab and followed by Enter and Space; 環境設定 names its colour
// and says what checking 価格入力済みの文字の項目 did to 入力済みの項目; the
// weight is heard with its unit; the help is read by a caret, Tab chooses
// its links, Enter follows them and Esc closes it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <algorithm>
#include <vector>

#include "tests/ui/DialogTestSupport.h"
#include "tests/ui/GuiTestSupport.h"
#include "ui/Version.h"
#include "ui/dialogs/HelpWindow.h"
#include "ui/dialogs/OptionDialog.h"
#include "ui/dialogs/SubDialog.h"
#include "ui/dialogs/VersionDialog.h"
#include "ui/prompts/AccessibleControls.h"
#include "ui/prompts/LinkOpener.h"

namespace kr::ui {
namespace {

using test::WhenModal;

QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// The labels of a window that stand for nothing else: no relation to a
// field or to the window. Orca reads these out as a dialog opens, but only
// those of three words or more, which no Japanese line has; with none of
// them left it reads the dialog's description instead.
QStringList LabelsStandingAlone(QWidget* window) {
  QStringList alone;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    QAccessibleInterface* accessible = Accessible(label);
    if (accessible->role() == QAccessible::StaticText && accessible->relations().isEmpty())
      alone << label->text();
  }
  return alone;
}

// What a reader was told, recorded the way Qt's own accessibility tests
// record it.
struct Heard {
  QAccessible::Event type;
  QObject* object;
  int start, end;  // of a selection
};
std::vector<Heard>& Log() {
  static std::vector<Heard> log;
  return log;
}

class TellingTest : public test::RecordedPromptsTest {
 protected:
  void SetUp() override {
    RecordedPromptsTest::SetUp();
    SetUrlHandler([this](const QUrl& url) { opened.push_back(url.toString()); });
    QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
      int start = -1, end = -1;
      if (event->type() == QAccessible::TextSelectionChanged) {
        auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
        start = selection->selectionStart();
        end = selection->selectionEnd();
      }
      Log().push_back({event->type(), event->object(), start, end});
    });
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    ASSERT_TRUE(QAccessible::isActive());
  }
  void TearDown() override {
    HelpWindow::Quit();
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    Log().clear();
    SetUrlHandler({});
    RecordedPromptsTest::TearDown();
  }
  std::vector<QString> opened;
};

// --- the version dialog -------------------------------------------------------

TEST(VersionDialogReadingTest, TheDialogSaysEveryLine) {
  VersionDialog dialog;
  const QString said = Accessible(&dialog)->text(QAccessible::Description);
  for (const QString& line : {QStringLiteral("DSPS用名前替え支援ツール"), QStringLiteral("Kanaroll Ver1.07"),
                              QString::fromUtf8(kRightsNotice)})
    EXPECT_TRUE(said.contains(line)) << line.toStdString();
  EXPECT_EQ(Accessible(&dialog)->text(QAccessible::Name), QStringLiteral("バージョン情報"));
  // No label is picked out alone, in place of the description.
  EXPECT_EQ(LabelsStandingAlone(&dialog), QStringList());
  // Each caption is the label of the link beside it.
  for (const auto& [caption, link] : {std::pair{"Label2", "Label4"}, std::pair{"Label3", "Label5"}}) {
    QAccessibleInterface* accessible = Accessible(dialog.findChild<QWidget*>(QLatin1String(link)));
    ASSERT_EQ(accessible->relations(QAccessible::Label).size(), 1) << link;
    EXPECT_EQ(accessible->relations(QAccessible::Label)[0].first->object(),
              dialog.findChild<QLabel*>(QLatin1String(caption)))
        << link;
  }
}

// Tab goes from OK to the home page, to the mail address and back to OK;
// Enter and Space on a link open it and leave the dialog open; Esc closes it.
TEST_F(TellingTest, TheVersionDialogsLinksTakeTheKeyboard) {
  QStringList stops;
  bool stillOpen = false;
  WhenModal([&](QWidget* dialog) {
    for (int i = 0; i < 4; ++i) {
      QWidget* focus = dialog->focusWidget();
      ASSERT_NE(focus, nullptr);
      stops << focus->objectName();
      if (focus->objectName() == QStringLiteral("Label4")) QTest::keyClick(focus, Qt::Key_Return);
      if (focus->objectName() == QStringLiteral("Label5")) QTest::keyClick(focus, Qt::Key_Space);
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    stillOpen = dialog->isVisible();
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
  });
  VersionDialog::About1Click(nullptr);
  EXPECT_EQ(stops, (QStringList{"BitBtn1", "Label4", "Label5", "BitBtn1"}));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(opened, (std::vector<QString>{QString::fromUtf8(kHomePageAddress) + QStringLiteral("index.html"),
                                          QStringLiteral("mailto:") + QString::fromUtf8(kMailAddress)}));
  for (const char* name : {"Label4", "Label5"}) {
    VersionDialog dialog;
    EXPECT_EQ(Accessible(dialog.findChild<QWidget*>(QLatin1String(name)))->role(), QAccessible::Link) << name;
  }
}

// --- 環境設定 and 共通部分 ----------------------------------------------------------

// The swatch names its colour, and so does the button that changes it, also
// once another colour has been chosen.
TEST_F(TellingTest, TheSettingsNameTheHighlightColour) {
  Settings settings;
  settings.Color = RgbColor(0, 0, 0);
  OptionDialog dialog(settings, nullptr);
  QWidget* swatch = dialog.findChild<QWidget*>(QStringLiteral("HighlightColor"));
  auto* change = dialog.findChild<QPushButton*>(QStringLiteral("btnHighlightColorChange"));
  EXPECT_EQ(Accessible(swatch)->text(QAccessible::Name), QStringLiteral("強調表示色：黒 (RGB 0, 0, 0)"));
  EXPECT_EQ(Accessible(change)->text(QAccessible::Name), QStringLiteral("強調表示色を変更"));
  EXPECT_EQ(Accessible(change)->text(QAccessible::Description), QStringLiteral("現在の色：黒 (RGB 0, 0, 0)"));
  Prompts::setNextColor(QColor(255, 0, 0));
  change->click();
  EXPECT_EQ(Accessible(swatch)->text(QAccessible::Name), QStringLiteral("強調表示色：赤 (RGB 255, 0, 0)"));
  EXPECT_EQ(Accessible(change)->text(QAccessible::Description), QStringLiteral("現在の色：赤 (RGB 255, 0, 0)"));
}

// A reader hears only of the box that has the keyboard: checking or
// unchecking 価格入力済みの文字の項目 says what became of 入力済みの項目 (a note
// appears), and the box itself describes what checking it does. Filling
// the dialog before it shows says nothing.
TEST_F(TellingTest, CheckingKakakuDoneSaysWhatBecameOfDone) {
  Settings settings;
  settings.Skip.KakakuDone = true;
  OptionDialog dialog(settings, nullptr);
  auto* kakakuDone = dialog.findChild<QCheckBox*>(QStringLiteral("chkKakakuDone"));
  auto* note = dialog.findChild<SpokenNote*>();
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->text().isEmpty());
  EXPECT_EQ(Accessible(kakakuDone)->text(QAccessible::Description),
            QStringLiteral("入力済みの項目もチェックされ、変更できません"));
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.findChild<QTabWidget*>()->setCurrentIndex(1);
  const struct {
    const char* said;
    const char* description;
  } clicks[] = {
      {"入力済みの項目を変更できるようになりました", "チェックすると入力済みの項目もチェックされ、変更できなくなります"},
      {"入力済みの項目もチェックされました", "入力済みの項目もチェックされ、変更できません"},
  };
  for (const auto& click : clicks) {
    Log().clear();
    QTest::mouseClick(kakakuDone, Qt::LeftButton);
    EXPECT_EQ(note->text(), QString::fromUtf8(click.said));
    const bool appeared = std::any_of(Log().begin(), Log().end(), [&](const Heard& heard) {
      return heard.type == QAccessible::ObjectShow && heard.object == note;
    });
    EXPECT_TRUE(appeared) << click.said;
    EXPECT_EQ(Accessible(kakakuDone)->text(QAccessible::Description), QString::fromUtf8(click.description));
  }
}

TEST(CommonPartReadingTest, TheWeightIsHeardWithItsUnit) {
  Document document;
  SubDialog dialog(document);
  QAccessibleInterface* weight = Accessible(dialog.findChild<QLineEdit*>(QStringLiteral("Edit2")));
  EXPECT_EQ(weight->text(QAccessible::Name), QStringLiteral("だいたいの馬体重"));
  EXPECT_EQ(weight->text(QAccessible::Description), QStringLiteral("Kg"));
}

// --- the help window ----------------------------------------------------------------

class HelpReadingTest : public TellingTest {
 protected:
  HelpWindow* Open() {
    HelpWindow::ShowContents(&owner, QStringLiteral(KANAROLL_HELP_SOURCE));
    HelpWindow* help = HelpWindow::Instance();
    EXPECT_TRUE(help && QTest::qWaitForWindowActive(help));
    return help;
  }
  QWidget owner;
};

// The help is a read-only text with a caret that the arrows move; a line is
// a line as laid out on the screen, as a reader reads it.
TEST_F(HelpReadingTest, ArrowsMoveACaretThroughLaidOutLines) {
  HelpWindow* help = Open();
  ASSERT_TRUE(help);
  QAccessibleInterface* accessible = Accessible(help);
  EXPECT_EQ(accessible->role(), QAccessible::EditableText);
  EXPECT_TRUE(accessible->state().readOnly);
  EXPECT_FALSE(accessible->state().editable);
  QAccessibleTextInterface* text = accessible->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(help->textInteractionFlags() & Qt::TextSelectableByKeyboard);
  const int before = text->cursorPosition();
  QTest::keyClick(help, Qt::Key_Down);
  QTest::keyClick(help, Qt::Key_Down);
  const int caret = text->cursorPosition();
  EXPECT_GT(caret, before);
  int start = -1, end = -1;
  const QString line = text->textAtOffset(caret, QAccessible::LineBoundary, &start, &end);
  EXPECT_LE(start, caret);
  EXPECT_GT(end, caret);
  EXPECT_FALSE(line.trimmed().isEmpty());
  // The paragraph the caret is in runs over several laid-out lines (the
  // window is narrower than it); the line is one of them.
  const QTextBlock paragraph = help->document()->findBlock(caret);
  ASSERT_GT(paragraph.layout()->lineCount(), 1);
  EXPECT_LT(line.size(), paragraph.length());
  EXPECT_TRUE(paragraph.text().contains(line.trimmed()));
  // The next line begins where this one ends.
  int nextStart = -1, nextEnd = -1;
  text->textAfterOffset(caret, QAccessible::LineBoundary, &nextStart, &nextEnd);
  EXPECT_EQ(nextStart, end);
  int previousStart = -1, previousEnd = -1;
  text->textBeforeOffset(nextStart, QAccessible::LineBoundary, &previousStart, &previousEnd);
  EXPECT_EQ(previousStart, start);
}

// Tab chooses the next link and tells the reader what it chose; Enter
// follows it, and the caret, with the line it comes to selected, goes where
// the link leads; Esc closes the window.
TEST_F(HelpReadingTest, TabChoosesALinkEnterFollowsItEscCloses) {
  HelpWindow* help = Open();
  ASSERT_TRUE(help);
  Log().clear();
  QTest::keyClick(help, Qt::Key_Tab);
  const QTextCursor chosen = help->textCursor();
  ASSERT_TRUE(chosen.hasSelection());
  EXPECT_FALSE(chosen.charFormat().anchorHref().isEmpty());
  const auto told = std::find_if(Log().begin(), Log().end(), [&](const Heard& heard) {
    return heard.type == QAccessible::TextSelectionChanged && heard.object == help;
  });
  ASSERT_NE(told, Log().end());
  EXPECT_EQ(told->start, chosen.selectionStart());
  EXPECT_EQ(told->end, chosen.selectionEnd());

  const QString anchor = QUrl(chosen.charFormat().anchorHref()).fragment();
  QTest::keyClick(help, Qt::Key_Return);
  EXPECT_EQ(help->source().fragment(), anchor);
  const QTextCursor arrived = help->textCursor();
  EXPECT_EQ(arrived.selectionStart(), AnchorPosition(*help->document(), anchor));
  EXPECT_GT(arrived.selectionStart(), chosen.selectionEnd());
  EXPECT_EQ(arrived.selectedText(), help->document()->findBlock(arrived.selectionStart()).text());

  QPointer<HelpWindow> window(help);
  QTest::keyClick(help, Qt::Key_Escape);
  EXPECT_FALSE(help->isVisible());
  QTRY_VERIFY(window.isNull());
}

}  // namespace
}  // namespace kr::ui
