// The settings dialog: layout, filling from Settings, the chkKakakuDone
// coupling, the colour chooser, and what OK and Cancel hand back. (The
// window stores and applies it: tests/ui/window/SettingsCommandTest.cpp.)
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QTest>

#include "tests/ui/DialogTestSupport.h"
#include "tests/ui/GuiTestSupport.h"
#include "ui/look/ColorValues.h"
#include "ui/dialogs/OptionDialog.h"
#include "ui/prompts/Prompts.h"

namespace kr::ui {
namespace {

using test::NextTabStop;
using test::WhenModal;

class OptionDialogTest : public test::RecordedPromptsTest {
 protected:
  template <typename W>
  static W* Child(QWidget& dialog, const char* name) {
    W* w = dialog.findChild<W*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
  }
  static QCheckBox* Check(QWidget& dialog, const char* name) { return Child<QCheckBox>(dialog, name); }

  Settings settings;
};

TEST_F(OptionDialogTest, LayoutCaptionsAndTabOrder) {
  OptionDialog dialog(settings);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("環境設定"));
  EXPECT_EQ(dialog.size(), QSize(237, 237));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());

  // The places are those of the Windows program, at 96 dots per inch. In a
  // titled group box the style may draw the title and frame line lower:
  // every control of the group then stands lower by the same few pixels,
  // and the group is as much taller.
  enum Group { None, Colour, Skip };
  struct Placed {
    const char* name;
    QRect geometry;
    QString text;  // "" where the control has no caption
    Group in = None;
    Group grows = None;
  } placed[] = {
      {"Panel1", {0, 0, 237, 203}, ""},
      {"PageControl1", {5, 5, 227, 193}, ""},
      {"grpHighLight", {8, 8, 193, 129}, ""},
      {"chkHighlight", {8, 8, 137, 17}, "強調表示を有効にする"},
      {"edtLatitudePrice", {16, 24, 57, 20}, ""},
      {"GroupBox2", {16, 56, 105, 65}, "強調表示色", None, Colour},
      {"HighlightColor", {8, 16, 41, 41}, "", Colour},
      {"btnHighlightColorChange", {56, 24, 41, 25}, "変更", Colour},
      {"grpSkip", {8, 8, 193, 125}, "入力をとばす項目", None, Skip},
      {"chkPrice", {8, 16, 57, 17}, "価格", Skip},
      {"chkST", {8, 34, 97, 17}, "放牧耐え回数", Skip},
      {"chkDebut", {8, 50, 97, 17}, "デビューＯＫ週", Skip},
      {"chkFirstSP", {8, 67, 97, 17}, "初ＳＰコメ週", Skip},
      {"chkDone", {8, 84, 106, 17}, "入力済みの項目", Skip},
      {"chkKakakuDone", {8, 101, 169, 17}, "価格入力済みの文字の項目", Skip},
      {"chkAutoSave", {16, 144, 193, 17}, "項目入力ごとに自動保存"},
      {"Panel2", {0, 203, 237, 34}, ""},
      {"OKBtn", {27, 2, 75, 25}, "OK"},
      {"CancelBtn", {131, 2, 75, 25}, "ｷｬﾝｾﾙ"},
  };
  const int lower[] = {0, Child<QWidget>(dialog, "HighlightColor")->y() - 16,
                       Child<QWidget>(dialog, "chkPrice")->y() - 16};
  for (const int down : lower) {
    EXPECT_GE(down, 0);
    EXPECT_LE(down, 8);
  }
  for (const Placed& p : placed) {
    QWidget* w = Child<QWidget>(dialog, p.name);
    if (!w) continue;
    EXPECT_EQ(w->geometry(), p.geometry.translated(0, lower[p.in]).adjusted(0, 0, 0, lower[p.grows])) << p.name;
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
    EXPECT_EQ(text, p.text) << p.name;
  }
  EXPECT_EQ(Child<QLabel>(dialog, "Label1")->text(), QStringLiteral("万落ちまで"));
  EXPECT_EQ(Child<QLabel>(dialog, "Label1")->pos(), QPoint(78, 28));

  auto* pages = Child<QTabWidget>(dialog, "PageControl1");
  ASSERT_EQ(pages->count(), 2);
  EXPECT_EQ(pages->tabText(0), QStringLiteral("設定"));
  EXPECT_EQ(pages->tabText(1), QStringLiteral("マクロ互換モード"));
  EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tabHighLight"));
  EXPECT_TRUE(Child<QPushButton>(dialog, "OKBtn")->isDefault());

  const char* order[] = {"edtLatitudePrice", "btnHighlightColorChange", "chkHighlight", "chkPrice",
                         "chkST", "chkDebut", "chkFirstSP", "chkDone", "chkKakakuDone",
                         "chkAutoSave", "OKBtn", "CancelBtn"};
  for (std::size_t i = 1; i < std::size(order); ++i)
    EXPECT_EQ(NextTabStop(Child<QWidget>(dialog, order[i - 1])), Child<QWidget>(dialog, order[i]))
        << order[i - 1];
}

// The frame line of a titled group box crosses none of its controls (at
// 100 %, and at 200 % in the test run at that scale): each control starts
// below the line as it is drawn.
TEST_F(OptionDialogTest, TitledGroupsKeepTheirControlsClearOfTheFrameLine) {
  OptionDialog dialog(settings);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  for (const char* name : {"GroupBox2", "grpSkip"}) {
    auto* group = Child<QGroupBox>(dialog, name);
    // The line's top, found where it is drawn: down the group's right end,
    // beside the title, the first row that is not the background.
    const QImage drawn = group->grab().toImage();
    const qreal scale = drawn.devicePixelRatio();
    const int x = static_cast<int>((group->width() - 6) * scale);
    const QColor background = drawn.pixelColor(x, 0);
    int lineTop = -1;
    for (int y = 0; y < drawn.height() && lineTop < 0; ++y) {
      const QColor here = drawn.pixelColor(x, y);
      if (std::abs(here.lightness() - background.lightness()) > 12) lineTop = y;
    }
    ASSERT_GE(lineTop, 0) << name;
    for (QWidget* control : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      qreal top = control->y();
      // What is drawn of a check box starts at its indicator.
      if (auto* check = qobject_cast<QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(check);
        top += check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check).top();
      }
      EXPECT_GT(top * scale, lineTop) << name << " " << control->objectName().toStdString();
    }
  }
}

TEST_F(OptionDialogTest, FillsEveryControlFromSettings) {
  settings.ExecuteHighlight = true;
  settings.Color = RgbColor(1, 2, 3);
  settings.LatitudePrice = -12;
  settings.AutoSave = true;
  settings.Skip.ST = true;
  settings.Skip.FirstSP = true;
  OptionDialog dialog(settings);
  EXPECT_EQ(Child<QLineEdit>(dialog, "edtLatitudePrice")->text(), QStringLiteral("-12"));
  EXPECT_FALSE(Check(dialog, "chkPrice")->isChecked());
  EXPECT_TRUE(Check(dialog, "chkST")->isChecked());
  EXPECT_TRUE(Check(dialog, "chkDone")->isEnabled());
  EXPECT_EQ(dialog.controlValues(), settings);
}

TEST_F(OptionDialogTest, KakakuDoneChecksAndDisablesDone) {
  // A store edited by hand: Done off, KakakuDone on.
  settings.Skip.KakakuDone = true;
  OptionDialog dialog(settings);
  QCheckBox* done = Check(dialog, "chkDone");
  QCheckBox* kakakuDone = Check(dialog, "chkKakakuDone");
  EXPECT_TRUE(done->isChecked());
  EXPECT_FALSE(done->isEnabled());

  kakakuDone->click();  // unchecked: chkDone enabled, still checked
  EXPECT_TRUE(done->isChecked());
  EXPECT_TRUE(done->isEnabled());
  done->click();
  EXPECT_FALSE(done->isChecked());
  kakakuDone->click();
  EXPECT_TRUE(done->isChecked());
  EXPECT_FALSE(done->isEnabled());

  QTest::mouseClick(Child<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.controlValues().Skip.Done);
}

TEST_F(OptionDialogTest, LatitudeTextIsReadWithParseInteger) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {{"abc", 0}, {"", 0}, {"12 ", 0}, {" 12", 12}, {"-5", -5}, {"$10", 16}, {"9999", 9999}};
  for (const auto& c : cases) {
    OptionDialog dialog(settings);
    Child<QLineEdit>(dialog, "edtLatitudePrice")->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(dialog.controlValues().LatitudePrice, c.value) << c.text;
  }
}

TEST_F(OptionDialogTest, LatitudeTypingStopsAtFourCharactersButALongStoredValueStands) {
  settings.LatitudePrice = 123456;
  OptionDialog dialog(settings);
  QLineEdit* edit = Child<QLineEdit>(dialog, "edtLatitudePrice");
  EXPECT_EQ(edit->text(), QStringLiteral("123456"));
  edit->end(false);
  QTest::keyClicks(edit, "7");
  EXPECT_EQ(edit->text(), QStringLiteral("123456"));
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), QStringLiteral("12345"));
  EXPECT_EQ(dialog.controlValues().LatitudePrice, 12345);

  edit->selectAll();
  QTest::keyClicks(edit, "98765");
  EXPECT_EQ(edit->text(), QStringLiteral("9876"));
}

// Typed with the input method on, digits come full-width: they count as the
// digits they are. What cannot be, or begin, a number is refused as it is
// typed, instead of being stored as 0.
TEST_F(OptionDialogTest, LatitudeTakesTypedNumbersOnly) {
  const struct {
    const char16_t* typed;
    const char16_t* shown;
    std::int32_t value;
  } cases[] = {
      {u"２５", u"25", 25},   {u"－５", u"-5", -5},  {u"25a", u"25", 25}, {u"ab", u"", 0},
      {u"1 2", u"12", 12},    {u"$1F", u"$1F", 31}, {u"0x1f", u"0x1f", 31}, {u"1-", u"1", 1},
      {u"１２３４５", u"1234", 1234},
  };
  for (const auto& c : cases) {
    OptionDialog dialog(settings);
    QLineEdit* edit = Child<QLineEdit>(dialog, "edtLatitudePrice");
    edit->clear();
    test::TypeText(edit, QString::fromUtf16(c.typed));
    EXPECT_EQ(edit->text(), QString::fromUtf16(c.shown)) << QString::fromUtf16(c.typed).toStdString();
    EXPECT_EQ(dialog.controlValues().LatitudePrice, c.value) << QString::fromUtf16(c.typed).toStdString();
  }
  // The input method is off there, as in the price cells.
  OptionDialog dialog(settings);
  QInputMethodQueryEvent query(Qt::ImEnabled);
  QApplication::sendEvent(Child<QLineEdit>(dialog, "edtLatitudePrice"), &query);
  EXPECT_FALSE(query.value(Qt::ImEnabled).toBool());
}

TEST_F(OptionDialogTest, LongStoredLatitudeIsKeptOnOk) {
  settings.LatitudePrice = 123456;
  WhenModal([](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click(); });
  const std::optional<Settings> chosen = OptionDialog::Edit(nullptr, settings);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->LatitudePrice, 123456);
}

TEST_F(OptionDialogTest, ColourChooserStartsFromTheSwatchAndCancelChangesNothing) {
  settings.Color = kSystemWindowColor;
  OptionDialog dialog(settings);
  QPushButton* change = Child<QPushButton>(dialog, "btnHighlightColorChange");

  Prompts::setNextColor(std::nullopt);
  change->click();
  EXPECT_EQ(dialog.controlValues().Color, kSystemWindowColor);
  // A system colour is offered as its RGB value.
  EXPECT_EQ(Prompts::shown().back().text, dialog.palette().color(QPalette::Base).name());

  Prompts::setNextColor(QColor(0x11, 0x22, 0x33));
  change->click();
  EXPECT_EQ(dialog.controlValues().Color, 0x332211u);
  Prompts::setNextColor(std::nullopt);
  change->click();
  EXPECT_EQ(Prompts::shown().back().text, QStringLiteral("#112233"));
  EXPECT_EQ(dialog.controlValues().Color, 0x332211u);
}

// OK hands back what the controls hold, Enter on the default button alike;
// ｷｬﾝｾﾙ, Esc and the close box hand back nothing, whatever was changed.
TEST_F(OptionDialogTest, OkHandsBackTheControlsAndEveryOtherWayOutNothing) {
  settings.Skip.Done = true;
  const auto tickPrice = [](QWidget* w) { w->findChild<QCheckBox*>(QStringLiteral("chkPrice"))->click(); };
  const struct {
    const char* way;
    std::function<void(QWidget*)> close;
    bool handsBack;
  } cases[] = {
      {"OK", [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click(); }, true},
      {"Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, true},
      {"ｷｬﾝｾﾙ", [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click(); }, false},
      {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, false},
      {"the close box", [](QWidget* w) { w->close(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    bool closed = false;
    WhenModal([&](QWidget* w) {
      tickPrice(w);
      c.close(w);
      closed = true;
    });
    const std::optional<Settings> chosen = OptionDialog::Edit(nullptr, settings);
    EXPECT_TRUE(closed);
    ASSERT_EQ(chosen.has_value(), c.handsBack);
    if (!chosen) continue;
    Settings expected = settings;
    expected.Skip.Price = true;
    EXPECT_EQ(*chosen, expected);
  }
}

TEST_F(OptionDialogTest, RealColourChooserAndCustomColoursLastForOneDialog) {
  Prompts::setRecording(false);
  settings.Color = RgbColor(255, 0, 0);
  QColor offered;
  {
    OptionDialog dialog(settings);
    WhenModal([&](QWidget* w) {
      auto* chooser = qobject_cast<QColorDialog*>(w);
      ASSERT_TRUE(chooser);
      offered = chooser->currentColor();
      QColorDialog::setCustomColor(0, QColor(1, 2, 3));
      chooser->setCurrentColor(QColor(0, 128, 255));
      chooser->accept();
    });
    Child<QPushButton>(dialog, "btnHighlightColorChange")->click();
    EXPECT_EQ(offered, QColor(255, 0, 0));
    EXPECT_EQ(dialog.controlValues().Color, RgbColor(0, 128, 255));
  }
  OptionDialog next(settings);
  EXPECT_EQ(QColorDialog::customColor(0), QColor(Qt::white));
}

}  // namespace
}  // namespace kr::ui
