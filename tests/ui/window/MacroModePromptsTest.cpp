// The window side of macro compatibility mode: answers through the input box,
// the sheet's change handling, automatic saving and its failures.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "base/Error.h"
#include "tests/sheet/SheetNotices.h"
#include "tests/ui/GuiTestSupport.h"
#include "ui/platform/Cp932.h"
#include "ui/window/MacroModePrompts.h"
#include "ui/prompts/InputBox.h"
#include "ui/prompts/Prompts.h"

namespace kr::ui {
namespace {

class MacroModePromptsTest : public ::testing::Test {
 protected:
  // The recorder is attached before a test touches the sheet, so changes also collects the test's
  // own SetItem calls. Tests that prepare items clear it before the walk.
  void SetUp() override {
    Prompts::reset();
    Prompts::setRecording(true);
    notices.onItem = [this](int row, ItemKind item) { changes.emplace_back(row, item); };
  }
  void TearDown() override {
    // An answer left in the queue means the walk asked fewer questions than the test planned for.
    // This is checked before the reset, while the queue is still as the test left it.
    EXPECT_FALSE(Prompts::hasPendingAnswers());
    Prompts::setRecording(false);
    Prompts::reset();
  }

  // Settings of a first start: only Skip.Done on.
  void FirstStart() { settings.Skip.Done = true; }
  // Fills every item, so the first-start settings ask only what a test empties.
  void FillAll() {
    for (int row = 0; row < kRowCount; ++row)
      for (ItemKind item : kAllItems) sheet.SetItem(row, item, "1");
    // Forgets the notices caused by the filling itself.
    changes.clear();
  }
  QList<Prompts::Shown> Shown(Prompts::Shown::Kind kind) const {
    QList<Prompts::Shown> out;
    for (const auto& s : Prompts::shown())
      if (s.kind == kind) out.append(s);
    return out;
  }
  // The answers go straight into the sheet, as the window's history writes
  // them.
  MacroModePrompts Entry() {
    // The save hook goes through a lambda that reads the member when it is called, so it runs
    // whatever a test has put into save.
    return MacroModePrompts{nullptr, sheet, settings, [this] { save(); }, {}, nullptr,
                       [this](int row, ItemKind item, Bytes text) { sheet.SetItem(row, item, std::move(text)); }};
  }

  ResultSheet sheet;
  // Declared after the sheet it is bound to, so it is built later and destroyed earlier.
  kr::test::SheetNotices notices{sheet};
  Settings settings;
  std::vector<std::pair<int, ItemKind>> changes;
  // Does nothing by default; calling an empty std::function would throw instead.
  std::function<void()> save = [] {};
};

TEST_F(MacroModePromptsTest, AsksWithLetterAndNameAndWritesAnswersWhole) {
  FirstStart();
  FillAll();
  // These two gaps are all that is left to ask about: row 0 is named ア and row 70 ヴ in the
  // captions. Emptying them gives notices too, hence the second clear.
  sheet.SetItem(0, ItemKind::Price, "");
  sheet.SetItem(70, ItemKind::FirstSP, "");
  changes.clear();
  Prompts::setNextInput(QStringLiteral("12345abc"));  // no key filter, no cell limit
  Prompts::setNextInput(QStringLiteral("第３週"));
  RunMacroMode(Entry());

  const auto asked = Shown(Prompts::Shown::InputBox);
  ASSERT_EQ(asked.size(), 2);
  EXPECT_EQ(asked[0].caption, QStringLiteral("ア　価格"));
  EXPECT_EQ(asked[0].text, QStringLiteral("アの価格を入力して下さい"));
  EXPECT_EQ(asked[1].caption, QStringLiteral("ヴ　初SPコメ週"));
  EXPECT_EQ(asked[1].text, QStringLiteral("ヴの初SPコメ週を入力して下さい"));
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "12345abc");
  // The answer 第３週 in Shift-JIS, two bytes for each of its three characters.
  EXPECT_EQ(sheet.Item(70, ItemKind::FirstSP), "\x91\xE6\x82\x52\x8F\x54");
  EXPECT_EQ(changes, (std::vector<std::pair<int, ItemKind>>{{0, ItemKind::Price},
                                                            {70, ItemKind::FirstSP}}));
  EXPECT_TRUE(Shown(Prompts::Shown::Error).isEmpty());
}

TEST_F(MacroModePromptsTest, CancelEndsSilentlyAndKeepsEarlierAnswers) {
  Prompts::setNextInput(QStringLiteral("1"));
  // nullopt stands for Cancel in the input box.
  Prompts::setNextInput(std::nullopt);
  RunMacroMode(Entry());
  EXPECT_EQ(Shown(Prompts::Shown::InputBox).size(), 2);
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "1");
  EXPECT_EQ(sheet.Item(0, ItemKind::ST), "");
  // Equal to the number of input boxes, so nothing else was shown.
  EXPECT_EQ(Prompts::shown().size(), 2);  // no message of any kind
}

TEST_F(MacroModePromptsTest, UnchangedAnswerRunsNoChangeHandlingButStillSaves) {
  settings.AutoSave = true;
  int saves = 0;
  save = [&] { ++saves; };
  sheet.SetItem(0, ItemKind::Price, "300");
  sheet.SetItem(0, ItemKind::ST, "\x81");  // a lone lead byte: not valid Shift-JIS
  changes.clear();
  Prompts::setNextInput(QStringLiteral("300"));
  // The queued text is the lone byte as decoded for display. Giving it back counts as unchanged,
  // so the sheet keeps its original byte and no notice comes.
  Prompts::setNextInput(FromCp932("\x81"));  // accepted as the box showed it
  Prompts::setNextInput(std::nullopt);
  RunMacroMode(Entry());
  EXPECT_TRUE(changes.empty());
  // One save for each accepted answer, changed or not; the Cancel adds none.
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(sheet.Item(0, ItemKind::ST), "\x81");
}

TEST_F(MacroModePromptsTest, AutoSaveWithCancelledSaveAsGoesOnAndSavesEveryLaterAnswer) {
  // The save stands in for the File menu's Save: without a file name it asks
  // for one, and the first Save As is cancelled.
  settings.AutoSave = true;
  int saveAsAsked = 0;
  std::vector<Bytes> savedPrices;
  // Traced: after "100" there is no name and the first request is cancelled. After "2" the second
  // request sets the name and "100|2" is recorded. After "5" the name is known, so nothing is
  // asked, and "100|2" is recorded again because the 5 went to Debut.
  save = [&] {
    if (sheet.FileName().empty()) {
      if (++saveAsAsked == 1) return;  // cancelled: nothing saved
      sheet.SetFileName("/tmp/kanaroll-walk.kr");
    }
    savedPrices.push_back(sheet.Item(0, ItemKind::Price) + "|" + sheet.Item(0, ItemKind::ST));
  };
  Prompts::setNextInput(QStringLiteral("100"));
  Prompts::setNextInput(QStringLiteral("2"));
  Prompts::setNextInput(QStringLiteral("5"));
  Prompts::setNextInput(std::nullopt);
  RunMacroMode(Entry());
  EXPECT_EQ(saveAsAsked, 2);
  EXPECT_EQ(sheet.FileName(), "/tmp/kanaroll-walk.kr");
  // Each save sees the answer just given.
  EXPECT_EQ(savedPrices, (std::vector<Bytes>{"100|2", "100|2"}));
  EXPECT_EQ(sheet.Item(0, ItemKind::Debut), "5");
}

TEST_F(MacroModePromptsTest, SaveErrorEndsTheWalkInTheErrorBoxAfterTheAnswerLanded) {
  settings.AutoSave = true;
  save = [] { throw Error("ﾌｧｲﾙ /nowhere/x.kr を作成できません"); };
  Prompts::setNextInput(QStringLiteral("77"));
  RunMacroMode(Entry());
  // The answer is written before the save is tried, so it survives the failure.
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "77");
  EXPECT_EQ(Shown(Prompts::Shown::InputBox).size(), 1);
  const auto errors = Shown(Prompts::Shown::Error);
  ASSERT_EQ(errors.size(), 1);
  // The box shows the error's message with a full stop added.
  EXPECT_EQ(errors[0].text, QStringLiteral("ﾌｧｲﾙ /nowhere/x.kr を作成できません."));
}

TEST_F(MacroModePromptsTest, NoSaveWithoutAutoSave) {
  int saves = 0;
  save = [&] { ++saves; };
  Prompts::setNextInput(QStringLiteral("1"));
  Prompts::setNextInput(std::nullopt);
  RunMacroMode(Entry());
  EXPECT_EQ(saves, 0);
}

TEST_F(MacroModePromptsTest, AnswerShiftJisCannotHoldIsRefusedNotReplaced) {
  // The emoji has no Shift-JIS form. The valid "1" before it is not written either: the answer is
  // refused as a whole.
  Prompts::setNextInput(QStringLiteral("1\U0001F600"));
  RunMacroMode(Entry());
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "");
  EXPECT_TRUE(changes.empty());
  ASSERT_EQ(Shown(Prompts::Shown::Error).size(), 1);
}

TEST_F(MacroModePromptsTest, RealInputBoxShowsTheCurrentTextSelected) {
  // The real box is wanted here, so recording is turned off again.
  Prompts::setRecording(false);
  sheet.SetItem(2, ItemKind::ST, "\x82\x52");  // ３
  QString title, label, selected;
  // Set up before PromptItem, which blocks until the box closes.
  test::WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<InputBox*>(w);
    ASSERT_TRUE(box);
    title = box->windowTitle();
    // Joins the texts of all labels, so the check below also fails if a second label shows text.
    for (QLabel* l : box->findChildren<QLabel*>()) label += l->text();
    // Read before typing, because the keys replace the selection: the result is "12" and not
    // "３12".
    selected = box->edit()->selectedText();
    QTest::keyClicks(box->edit(), "12");
    QTest::keyClick(box->edit(), Qt::Key_Return);
  });
  // Asks for this single item without walking the sheet; row 2 is ウ.
  PromptItem(Entry(), ItemKind::ST, 2);
  EXPECT_EQ(title, QStringLiteral("ウ　放牧耐え回数"));
  EXPECT_EQ(label, QStringLiteral("ウの放牧耐え回数を入力して下さい"));
  EXPECT_EQ(selected, QStringLiteral("３"));
  EXPECT_EQ(sheet.Item(2, ItemKind::ST), "12");
}

}  // namespace
}  // namespace kr::ui
