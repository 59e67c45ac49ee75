// F10 takes the keyboard to the menu bar with its first menu highlighted, as
// in Windows programs; F10 again or Esc gives it back to the field that had
// it, and F10 also closes a menu that is dropped down.
#include <QMenu>
#include <QMenuBar>

#include "tests/ui/MainWindowFixture.h"

namespace kr::ui::test {
namespace {

struct LeaveCase {
  const char* name;
  Qt::Key key;
  bool dropDownFirst;  // Down opens the highlighted menu before the key
};

class MenuKeyTest : public MainWindowTest, public ::testing::WithParamInterface<LeaveCase> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Start();
    bar = window->menuBar();
    fileMenu = window->findChild<QMenu*>(QStringLiteral("File1"));
    ASSERT_TRUE(fileMenu);
    field = QApplication::focusWidget();
    ASSERT_TRUE(field);
    ASSERT_NE(field, bar);
  }
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = QApplication::focusWidget();
    QTest::keyClick(target, key, modifiers);
  }
  void ExpectLeft() const {
    EXPECT_EQ(bar->activeAction(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), field);
  }

  QMenuBar* bar = nullptr;
  QMenu* fileMenu = nullptr;
  QWidget* field = nullptr;
};

TEST_P(MenuKeyTest, F10HighlightsTheFirstMenuAndTheKeyLeavesIt) {
  Press(Qt::Key_F10);
  EXPECT_EQ(bar->activeAction(), fileMenu->menuAction());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);  // highlighted, not dropped down
  EXPECT_EQ(QApplication::focusWidget(), bar);

  if (GetParam().dropDownFirst) {
    Press(Qt::Key_Down);
    ASSERT_EQ(QApplication::activePopupWidget(), fileMenu);
  }
  Press(GetParam().key);
  ExpectLeft();
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKeyTest,
                         ::testing::Values(LeaveCase{"F10", Qt::Key_F10, false},
                                           LeaveCase{"Escape", Qt::Key_Escape, false},
                                           LeaveCase{"F10WithAMenuOpen", Qt::Key_F10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The arrows move along the bar as after Alt.
TEST_F(MenuKeyTest, TheArrowsMoveAlongTheBar) {
  Press(Qt::Key_F10);
  Press(Qt::Key_Right);
  EXPECT_EQ(bar->activeAction(), window->findChild<QMenu*>(QStringLiteral("mnuEdit"))->menuAction());
  Press(Qt::Key_F10);
  ExpectLeft();
}

// Shift+F10 is the context-menu key, not the menu bar's.
TEST_F(MenuKeyTest, ShiftF10DoesNotEnterTheBar) {
  Press(Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_EQ(bar->activeAction(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), field);
}

}  // namespace
}  // namespace kr::ui::test
