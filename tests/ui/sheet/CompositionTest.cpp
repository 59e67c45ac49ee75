// Text still being composed in the input method goes into the cell it was
// typed in when the player moves on, on platforms whose input method commits
// the composition when it is reset (as Windows does) and on those where a
// reset drops it (as IBus does).
#define QT_STATICPLUGIN
#include <QtPlugin>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatforminputcontextplugin_p.h>

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "tests/ui/MainWindowFixture.h"
#include "ui/platform/Cp932.h"

namespace kr::ui::test {

// A platform input method under the test's control: compose() shows a
// preedit in the focus object, and a reset either commits it there or drops
// it; commit() commits it, as IBus does.
class FakeInputContext : public QPlatformInputContext {
 public:
  enum class OnReset { Commit, Drop };
  static inline FakeInputContext* instance = nullptr;
  static inline OnReset onReset = OnReset::Commit;

  FakeInputContext() { instance = this; }
  ~FakeInputContext() override { instance = nullptr; }
  bool isValid() const override { return true; }

  void compose(const QString& text) {
    composition_ = text;
    QInputMethodEvent event(text, {});
    QCoreApplication::sendEvent(QGuiApplication::focusObject(), &event);
  }
  // More typed into the composition, where the keyboard is now.
  void type(const QString& more) { compose(composition_ + more); }
  // Enter: the composition is committed where the keyboard is now.
  void enter() { deliver(); }
  const QString& composition() const { return composition_; }
  void reset() override {
    if (composition_.isEmpty()) return;
    if (onReset == OnReset::Commit) {
      deliver();
    } else {
      composition_.clear();
    }
  }
  void commit() override {
    if (onReset == OnReset::Drop && !composition_.isEmpty()) deliver();
  }

 private:
  void deliver() {
    QInputMethodEvent event;
    event.setCommitString(composition_);
    composition_.clear();
    QCoreApplication::sendEvent(QGuiApplication::focusObject(), &event);
  }
  QString composition_;
};

class FakeInputContextPlugin : public QPlatformInputContextPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QPlatformInputContextFactoryInterface_iid FILE "FakeInputContext.json")
 public:
  QPlatformInputContext* create(const QString& key, const QStringList&) override {
    return key.compare(QLatin1String("kanarollfake"), Qt::CaseInsensitive) == 0 ? new FakeInputContext
                                                                               : nullptr;
  }
};

namespace {

// The platform picks its input method when the application starts.
const bool kFakeChosen =
    BeforeApplication(__FILE__, [] { qputenv("QT_IM_MODULE", "kanarollfake"); });

class CompositionTest : public MainWindowTest {};

TEST_F(CompositionTest, ComposedTextStaysInTheCellItWasTypedIn) {
  ASSERT_TRUE(kFakeChosen);
  ASSERT_EQ(qgetenv("QT_IM_MODULE"), "kanarollfake");
  enum class Move { Click, Tab };
  const struct {
    const char* name;
    FakeInputContext::OnReset onReset;
    Move move;
  } cases[] = {
      {"reset commits, click", FakeInputContext::OnReset::Commit, Move::Click},
      {"reset commits, Tab", FakeInputContext::OnReset::Commit, Move::Tab},
      {"reset drops, click", FakeInputContext::OnReset::Drop, Move::Click},
      {"reset drops, Tab", FakeInputContext::OnReset::Drop, Move::Tab},
  };
  Start();
  ASSERT_NE(FakeInputContext::instance, nullptr);
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeInputContext::onReset = c.onReset;
    Sheet().SetItem(row, ItemKind::FirstSP, "x");
    TypeText(Cell(row, ItemKind::Debut), QStringLiteral("ab"));
    FakeInputContext::instance->compose(QStringLiteral("かな"));
    EXPECT_EQ(Sheet().Item(row, ItemKind::Debut), "ab");  // still being composed
    if (c.move == Move::Click)
      ClickCell(row, ItemKind::FirstSP);
    else
      QTest::keyClick(Editor(), Qt::Key_Tab);
    ASSERT_EQ(View()->current(), (CellPosition{row, ItemKind::FirstSP}));
    EXPECT_EQ(Sheet().Item(row, ItemKind::Debut), *ToCp932(QStringLiteral("abかな")));
    EXPECT_EQ(CellText(row, ItemKind::Debut), QStringLiteral("abかな"));
    EXPECT_EQ(Sheet().Item(row, ItemKind::FirstSP), "x");
    EXPECT_EQ(Editor()->text(), QStringLiteral("x"));
    ++row;
  }
}

// Ways of leaving a composition for a while, or of acting on the sheet while
// it lasts, on the input methods that commit on a reset (Windows) and on
// those that drop the text (IBus, which also commits to wherever the keyboard
// is when asked to): the composed text is never lost, and never doubled.
class CompositionWhileAwayTest
    : public CompositionTest,
      public ::testing::WithParamInterface<FakeInputContext::OnReset> {
 protected:
  void SetUp() override {
    CompositionTest::SetUp();
    FakeInputContext::onReset = GetParam();
    Start();
    ASSERT_NE(FakeInputContext::instance, nullptr);
  }
  void TearDown() override {
    // Nothing is left being composed for the next test.
    if (FakeInputContext::instance) FakeInputContext::instance->reset();
    CompositionTest::TearDown();
  }
  // Composes しがつ in ア's empty debut cell.
  void ComposeInACell() {
    Cell(0, ItemKind::Debut);
    FakeInputContext::instance->compose(QStringLiteral("しがつ"));
    ASSERT_EQ(Sheet().Item(0, ItemKind::Debut), "");
  }
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = QApplication::focusWidget();
    QTest::keyClick(target, key, modifiers);
  }
  static Bytes Sjis(const QString& text) { return *ToCp932(text); }
};

TEST_P(CompositionWhileAwayTest, AMenuOpenedAndClosedLeavesItToGoOn) {
  for (Qt::Key menu : {Qt::Key_F, Qt::Key_E}) {
    SCOPED_TRACE(menu == Qt::Key_F ? "Alt+F" : "Alt+E");
    Sheet().SetItem(0, ItemKind::Debut, "");
    ComposeInACell();
    Press(menu, Qt::AltModifier);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    Press(Qt::Key_Escape);
    Press(Qt::Key_Escape);
    ASSERT_EQ(QApplication::focusWidget(), Editor());
    FakeInputContext::instance->type(QStringLiteral("か"));
    FakeInputContext::instance->enter();
    ClickCell(1, ItemKind::Debut);
    EXPECT_EQ(Sheet().Item(0, ItemKind::Debut), Sjis(QStringLiteral("しがつか")));
  }
}

TEST_P(CompositionWhileAwayTest, CommandsTakeItIntoTheCellFirst) {
  const std::string path = StdPath(QStringLiteral("doc.kr"));
  Sheet().SetFileName(path);
  ComposeInACell();
  // Save from the File menu, with the composition still going on.
  Press(Qt::Key_F, Qt::AltModifier);
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  Press(Qt::Key_S);
  EXPECT_EQ(Sheet().Item(0, ItemKind::Debut), Sjis(QStringLiteral("しがつ")));
  EXPECT_EQ(ReadFile(PathOf(QStringLiteral("doc.kr"))), DocumentText(Sheet()));
  // The input method does not go on with it (or commit it again) later.
  EXPECT_TRUE(FakeInputContext::instance->composition().isEmpty());
  FakeInputContext::instance->enter();
  EXPECT_EQ(Sheet().Item(0, ItemKind::Debut), Sjis(QStringLiteral("しがつ")));
  EXPECT_FALSE(Modified());

  // The copy to the clipboard (F7 reaches the window only from a menu while
  // composing: the input method takes the key).
  Sheet().SetItem(0, ItemKind::Debut, "");
  ComposeInACell();
  Press(Qt::Key_E, Qt::AltModifier);
  Press(Qt::Key_C);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("しがつ")));
}

TEST_P(CompositionWhileAwayTest, TheCloseBoxCountsItAsAChange) {
  ComposeInACell();
  ASSERT_FALSE(Modified());
  Prompts::setNextAnswer(Answer::Cancel);
  window->close();  // the window's close box
  EXPECT_EQ(Shown(Prompts::Shown::Question).size(), 1);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Sheet().Item(0, ItemKind::Debut), Sjis(QStringLiteral("しがつ")));
}

TEST_P(CompositionWhileAwayTest, TheCommonPartKeepsItWhicheverWayItCloses) {
  for (bool closeBox : {true, false}) {
    SCOPED_TRACE(closeBox ? "close box" : "OK");
    Prompts::setRecording(false);
    WhenModal([closeBox](QWidget* dialog) {
      auto* pedigree = dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"));
      // The input method composes where the keyboard is: in the pedigree.
      ASSERT_TRUE(QTest::qWaitFor([pedigree] { return QGuiApplication::focusObject() == pedigree; }));
      pedigree->setText(QStringLiteral("父"));
      FakeInputContext::instance->compose(QStringLiteral("しがつ"));
      if (closeBox)
        dialog->close();
      else
        dialog->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    window->btnNacro();
    Prompts::setRecording(true);
    EXPECT_EQ(Sheet().CommonPart(), Sjis(QStringLiteral("父しがつ\t\t")));
  }
}

INSTANTIATE_TEST_SUITE_P(InputMethods, CompositionWhileAwayTest,
                         ::testing::Values(FakeInputContext::OnReset::Commit, FakeInputContext::OnReset::Drop),
                         [](const auto& info) {
                           return std::string(info.param == FakeInputContext::OnReset::Commit ? "CommitOnReset"
                                                                                              : "DropOnReset");
                         });

}  // namespace
}  // namespace kr::ui::test

Q_IMPORT_PLUGIN(FakeInputContextPlugin)

#include "CompositionTest.moc"
