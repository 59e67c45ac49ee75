// The common-part dialog: layout, the split into three fields on every
// showing, the join on every closing, line breaks and what Shift-JIS cannot hold.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/ui/DialogTestSupport.h"
#include "tests/ui/GuiTestSupport.h"
#include "ui/dialogs/SubDialog.h"

namespace kr::ui {
namespace {

using test::NextTabStop;
using test::WhenModal;

class SubDialogTest : public ::testing::Test {
 protected:
  QLineEdit* Edit(const char* name) { return dialog.findChild<QLineEdit*>(QString::fromLatin1(name)); }
  NotesEdit* Memo() { return dialog.findChild<NotesEdit*>(QStringLiteral("Memo1")); }
  QPushButton* Ok() { return dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1")); }

  // Shows the dialog modally, lets `act` work on it, and returns once it has
  // closed (or fails the test when `act` left it open).
  void ShowAnd(std::function<void()> act) {
    WhenModal([this, act](QWidget* w) {
      ASSERT_EQ(w, &dialog);
      act();
      if (dialog.isVisible()) {
        ADD_FAILURE() << "dialog still open";
        dialog.accept();
      }
    });
    dialog.btnNacro();
  }

  Document document;
  ResultSheet& sheet = document.sheet();
  SubDialog dialog{document};
};

TEST_F(SubDialogTest, Layout) {
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("共通部分"));
  EXPECT_EQ(dialog.size(), QSize(472, 264));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_EQ(dialog.font().pixelSize(), 12);
  struct {
    const char* name;
    QRect geometry;
  } placed[] = {{"Edit1", {8, 24, 433, 20}},
                {"Edit2", {8, 72, 73, 20}},
                {"Memo1", {8, 112, 433, 73}},
                {"BitBtn1", {168, 216, 129, 33}}};
  for (const auto& p : placed)
    EXPECT_EQ(dialog.findChild<QWidget*>(QString::fromLatin1(p.name))->geometry(), p.geometry)
        << p.name;
  struct {
    const char* name;
    QPoint pos;
    QString text;
  } labels[] = {{"Label1", {8, 8}, "配合"},
                {"Label3", {8, 56}, "だいたいの馬体重"},
                {"Label4", {88, 72}, "Kg"},
                {"Label2", {8, 94}, "備考とか適当にメモる所"}};
  for (const auto& l : labels) {
    auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(l.name));
    ASSERT_TRUE(label) << l.name;
    EXPECT_EQ(label->pos(), l.pos) << l.name;
    EXPECT_EQ(label->text(), l.text);
  }
  EXPECT_EQ(Ok()->text(), QStringLiteral("OK"));
  EXPECT_TRUE(Ok()->isDefault());
  EXPECT_TRUE(Memo()->tabChangesFocus());
  EXPECT_EQ(Memo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(NextTabStop(Edit("Edit1")), Edit("Edit2"));
  EXPECT_EQ(NextTabStop(Edit("Edit2")), Memo());
  EXPECT_EQ(NextTabStop(Memo()), Ok());
}

TEST_F(SubDialogTest, SplitsOnShowingAndJoinsOnClosing) {
  const struct {
    const char* what;
    Bytes common;
    QString pedigree, weight, notes;
    Bytes afterClose;
  } cases[] = {
      {"empty", "", "", "", "", "\t\t"},
      {"no TAB", "abc", "", "", "abc", "\t\tabc"},
      {"one TAB", "A\tB", "A", "", "B", "A\t\tB"},
      {"three pieces", "A\tB\tC", "A", "B", "C", "A\tB\tC"},
      {"more TABs stay in the notes", "A\tB\tC\tD\t", "A", "B", "C\tD\t", "A\tB\tC\tD\t"},
      {"CR LF as line breaks", "A\tB\tl1\r\nl2\r\n", "A", "B", "l1\nl2\n", "A\tB\tl1\r\nl2\r\n"},
      {"TABs in the notes, as older documents read back", "A\tB\tl1\tl2", "A", "B", "l1\tl2", "A\tB\tl1\tl2"},
      {"Shift-JIS", "\x83\x41\x83\x43\t480\t\x94\xF5\x8D\x6C", "アイ", "480", "備考",
       "\x83\x41\x83\x43\t480\t\x94\xF5\x8D\x6C"},
  };
  for (const auto& c : cases) {
    sheet.SetCommonPart(c.common);
    document.markSaved();
    ShowAnd([&] {
      EXPECT_EQ(Edit("Edit1")->text(), c.pedigree) << c.what;
      EXPECT_EQ(Edit("Edit2")->text(), c.weight) << c.what;
      EXPECT_EQ(Memo()->toPlainText(), c.notes) << c.what;
      EXPECT_EQ(sheet.CommonPart(), c.common) << "showing changes nothing: " << c.what;
      Ok()->click();
    });
    EXPECT_EQ(sheet.CommonPart(), c.afterClose) << c.what;
    EXPECT_TRUE(document.modified()) << c.what;
  }
}

// A crash with the dialog open must not lose what was typed in it: the text
// reaches the sheet (and so the recovery copy) while the dialog is shown,
// and a field left alone keeps its exact bytes.
TEST_F(SubDialogTest, TypedTextReachesTheSheetWhileTheDialogIsOpen) {
  sheet.SetCommonPart("\x83\x41\tw\tn");
  document.markSaved();
  ShowAnd([&] {
    EXPECT_FALSE(dialog.storePending()) << "showing alone stores nothing";
    EXPECT_EQ(sheet.CommonPart(), "\x83\x41\tw\tn") << "showing alone stores nothing";
    EXPECT_FALSE(document.modified());
    Memo()->setFocus();
    Memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(Memo(), "otes");
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(sheet.CommonPart()),
                              QString::fromStdString("\x83\x41\tw\tnotes"), 2000);
    EXPECT_TRUE(document.modified());
    EXPECT_TRUE(dialog.isVisible());
    Ok()->click();
  });
  EXPECT_EQ(sheet.CommonPart(), "\x83\x41\tw\tnotes");
}

// Esc closes the dialog as the close box does, from any field.
TEST_F(SubDialogTest, EveryWayOfClosingStoresEscapeIncluded) {
  const std::pair<const char*, std::function<void(SubDialog&)>> ways[] = {
      {"OK button", [](SubDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton); }},
      {"Enter in Edit1", [](SubDialog& d) { QTest::keyClick(d.findChild<QLineEdit*>("Edit1"), Qt::Key_Return); }},
      {"Enter in Edit2", [](SubDialog& d) { QTest::keyClick(d.findChild<QLineEdit*>("Edit2"), Qt::Key_Enter); }},
      {"close box", [](SubDialog& d) { d.close(); }},
      {"Esc in Edit2", [](SubDialog& d) { QTest::keyClick(d.findChild<QLineEdit*>("Edit2"), Qt::Key_Escape); }},
      {"Esc in the notes",
       [](SubDialog& d) {
         auto* notes = d.findChild<NotesEdit*>("Memo1");
         notes->setFocus();
         QTest::keyClick(notes, Qt::Key_Escape);
       }},
      {"Esc on OK",
       [](SubDialog& d) {
         auto* ok = d.findChild<QPushButton*>("BitBtn1");
         ok->setFocus();
         QTest::keyClick(ok, Qt::Key_Escape);
       }},
  };
  for (const auto& [what, close] : ways) {
    sheet.SetCommonPart("p\tw\tn");
    document.markSaved();
    ShowAnd([&, close = close] {
      Edit("Edit2")->setFocus();
      QTest::keyClicks(Edit("Edit2"), "5");
      close(dialog);
    });
    EXPECT_EQ(sheet.CommonPart(), "p\tw5\tn") << what;
    EXPECT_TRUE(document.modified()) << what;
  }
}

TEST_F(SubDialogTest, TypedLinesAreStoredWithCrLfAndShownAgain) {
  ShowAnd([&] {
    Memo()->setFocus();
    QTest::keyClicks(Memo(), "one");
    QTest::keyClick(Memo(), Qt::Key_Return);  // a new line, not OK
    EXPECT_TRUE(dialog.isVisible());
    test::TypeText(Memo(), QStringLiteral("二行目"));
    Ok()->click();
  });
  EXPECT_EQ(sheet.CommonPart(), "\t\tone\r\n\x93\xF1\x8D\x73\x96\xDA");
  ShowAnd([&] {
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("one\n二行目"));
    dialog.close();
  });
  EXPECT_EQ(sheet.CommonPart(), "\t\tone\r\n\x93\xF1\x8D\x73\x96\xDA");
}

TEST_F(SubDialogTest, RefusesWhatShiftJisCannotHoldAndMapsJisForms) {
  ShowAnd([&] {
    test::TypeText(Edit("Edit1"), QStringLiteral("a\U0001F600b"));
    Memo()->setFocus();
    test::TypeText(Memo(), QStringLiteral("x\u00E9"));     // é is not in code page 932
    test::CommitText(Memo(), QStringLiteral("\u301C"));    // WAVE DASH from an input method
    test::CommitText(Memo(), QStringLiteral("\u4E02"));    // 丂: not in code page 932
    QGuiApplication::clipboard()->setText(QStringLiteral("\uD55C"));  // Hangul
    QTest::keyClick(Memo(), Qt::Key_V, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(QStringLiteral("p\r\nq"));
    QTest::keyClick(Memo(), Qt::Key_V, Qt::ControlModifier);
    dialog.close();
  });
  EXPECT_EQ(sheet.CommonPart(), "ab\t\tx\x81\x60p\r\nq");
}

// What the boxes refuse, however it arrives: a TAB, CR or LF in the pedigree
// or the weight would split or scramble the pieces at the next showing, and a
// NUL anywhere would cut the document short at the next open.
TEST_F(SubDialogTest, BoxesRefuseTabsLineBreaksAndNul) {
  enum class Way { Paste, Commit };
  const struct {
    const char* what;
    const char* box;
    Way way;
    QString text;
    Bytes afterClose;  // the common part was "p\tw\tn", the cursor at the end
  } cases[] = {
      {"TAB pasted into the pedigree", "Edit1", Way::Paste, QStringLiteral("父\t母"), "p\tw\tn"},
      {"LF pasted into the pedigree", "Edit1", Way::Paste, QStringLiteral("a\nb"), "p\tw\tn"},
      {"CR LF pasted into the pedigree", "Edit1", Way::Paste, QStringLiteral("a\r\nb"), "p\tw\tn"},
      {"TAB committed into the pedigree", "Edit1", Way::Commit, QStringLiteral("\t"), "p\tw\tn"},
      {"TAB pasted into the weight", "Edit2", Way::Paste, QStringLiteral("4\t80"), "p\tw\tn"},
      {"CR pasted into the weight", "Edit2", Way::Paste, QStringLiteral("48\r0"), "p\tw\tn"},
      {"NUL pasted into the weight", "Edit2", Way::Paste, QString(QChar(u'\0')), "p\tw\tn"},
      {"NUL pasted into the notes", "Memo1", Way::Paste, QStringLiteral("a") + QChar(u'\0') + "b",
       "p\tw\tn"},
      {"NUL committed into the notes", "Memo1", Way::Commit, QString(QChar(u'\0')), "p\tw\tn"},
      // What the boxes do take.
      {"plain text pasted into the pedigree", "Edit1", Way::Paste, QStringLiteral("父"),
       "p\x95\x83\tw\tn"},
      {"TAB pasted into the notes", "Memo1", Way::Paste, QStringLiteral("a\tb"), "p\tw\tna\tb"},
      {"line break pasted into the notes", "Memo1", Way::Paste, QStringLiteral("a\nb"),
       "p\tw\tna\r\nb"},
  };
  for (const auto& c : cases) {
    sheet.SetCommonPart("p\tw\tn");
    ShowAnd([&] {
      auto* box = dialog.findChild<QWidget*>(QString::fromLatin1(c.box));
      box->setFocus();
      QTest::keyClick(box, Qt::Key_End);                        // a line box's end
      QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);  // the memo's end
      if (c.way == Way::Paste) {
        QGuiApplication::clipboard()->setText(c.text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
      } else {
        test::CommitText(box, c.text);
      }
      dialog.close();
    });
    EXPECT_EQ(sheet.CommonPart(), c.afterClose) << c.what;
  }
}

// A document edited elsewhere may hold a line break in the pedigree: the box
// cannot take it, so it stays read-only and keeps its bytes.
TEST_F(SubDialogTest, PieceWithALineBreakStaysReadOnlyAndKeepsItsBytes) {
  sheet.SetCommonPart("a\r\nb\tw\tn");
  ShowAnd([&] {
    EXPECT_TRUE(Edit("Edit1")->isReadOnly());
    EXPECT_FALSE(Edit("Edit1")->toolTip().isEmpty());
    EXPECT_FALSE(Edit("Edit2")->isReadOnly());
    EXPECT_FALSE(Memo()->isReadOnly());
    Edit("Edit1")->setFocus();
    QTest::keyClicks(Edit("Edit1"), "x");
    QTest::keyClick(Edit("Edit1"), Qt::Key_Backspace);
    dialog.close();
  });
  EXPECT_EQ(sheet.CommonPart(), "a\r\nb\tw\tn");
}

// Long notes show at once: a long unbroken word can keep Qt's line
// breaking busy for minutes. Notes past a megabyte, and notes with a line
// past 64 KiB, show their start only, read-only; every closing keeps the
// notes' bytes.
TEST_F(SubDialogTest, LongNotesShowAtOnceAndKeepTheirBytes) {
  const struct {
    const char* what;
    Bytes notes;
    bool whole;  // shown whole and editable
  } cases[] = {
      {"a word of 60 KB", Bytes(60 * 1000, 'a'), true},
      {"lines of 60 KB, 900 KB in all", [] {
         Bytes lines;
         while (lines.size() < 900 * 1000) lines += Bytes(60 * 1000, 'b') + "\r\n";
         return lines;
       }(), true},
      {"a word of 1 MB", Bytes(1000 * 1000, 'a'), false},
      {"a line of 70 KB after short ones", "short\r\nlines\r\n" + Bytes(70 * 1000, 'c') + "\r\nend", false},
      {"a word of 2 MB", Bytes(2000 * 1000, 'a'), false},
      {"lines of 2 MB", [] {
         Bytes lines;
         while (lines.size() < 2000 * 1000) lines += "\x83\x41\x83\x43 480 3-1\r\n";
         return lines;
       }(), false},
  };
  for (const auto& c : cases) {
    sheet.SetCommonPart("p\tw\t" + c.notes);
    ShowAnd([&] {
      const QString shown = Memo()->toPlainText();
      if (c.whole) {
        // Each CR LF shows as one line break.
        EXPECT_EQ(shown.size() + shown.count(QLatin1Char('\n')), static_cast<qsizetype>(c.notes.size()))
            << c.what;
        EXPECT_FALSE(Memo()->isReadOnly()) << c.what;
        EXPECT_EQ(Memo()->wordWrapMode(), QTextOption::WrapAnywhere) << c.what;
      } else {
        EXPECT_GT(shown.size(), 1000) << c.what;
        EXPECT_LE(shown.size(), 64 * 1024) << c.what;
        EXPECT_TRUE(Memo()->isReadOnly()) << c.what;
        EXPECT_FALSE(Memo()->toolTip().isEmpty()) << c.what;
      }
      QApplication::processEvents();  // paint once
      Edit("Edit1")->setFocus();
      QTest::keyClick(Edit("Edit1"), Qt::Key_End);
      QTest::keyClicks(Edit("Edit1"), "x");
      dialog.close();
    });
    EXPECT_TRUE(sheet.CommonPart() == "px\tw\t" + c.notes) << c.what;
  }
  // Ordinary notes wrap at word boundaries.
  sheet.SetCommonPart("p\tw\tshort words");
  ShowAnd([&] {
    EXPECT_EQ(Memo()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    dialog.close();
  });
}

TEST_F(SubDialogTest, PieceWithInvalidBytesStaysReadOnlyAndKeepsItsBytes) {
  sheet.SetCommonPart("\x81\x20x\t480\tnote\x82");
  ShowAnd([&] {
    EXPECT_TRUE(Edit("Edit1")->isReadOnly());
    EXPECT_FALSE(Edit("Edit2")->isReadOnly());
    EXPECT_TRUE(Memo()->isReadOnly());
    Edit("Edit2")->setFocus();
    Edit("Edit2")->selectAll();
    QTest::keyClicks(Edit("Edit2"), "500");
    dialog.close();
  });
  EXPECT_EQ(sheet.CommonPart(), "\x81\x20x\t500\tnote\x82");
}

TEST_F(SubDialogTest, EveryShowingReloadsFromTheSheet) {
  ShowAnd([&] {
    QTest::keyClicks(Edit("Edit1"), "old");
    dialog.close();
  });
  sheet.SetCommonPart("new");
  ShowAnd([&] {
    EXPECT_EQ(Edit("Edit1")->text(), QString());
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("new"));
    dialog.close();
  });
}

}  // namespace
}  // namespace kr::ui
