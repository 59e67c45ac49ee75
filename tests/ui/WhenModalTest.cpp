// The wait for a modal dialog that the widget tests use: it acts on the
// dialog once, and a dialog that never shows fails the test instead of
// hanging it or being answered in a later test.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>

#include "tests/ui/GuiTestSupport.h"

namespace kr::ui::test {
namespace {

using namespace std::chrono_literals;

// Shows a dialog that closes itself after `after` unless something else does.
int ShowDialogFor(std::chrono::milliseconds after) {
  QDialog dialog;
  QTimer::singleShot(after, &dialog, &QDialog::reject);
  return dialog.exec();
}

TEST(WhenModalTest, ActsOnTheDialogOnce) {
  int acted = 0;
  WhenModal([&](QWidget* modal) {
    ++acted;
    qobject_cast<QDialog*>(modal)->accept();
  });
  EXPECT_EQ(ShowDialogFor(2s), QDialog::Accepted);
  EXPECT_EQ(ShowDialogFor(50ms), QDialog::Rejected);  // the wait is over
  EXPECT_EQ(acted, 1);
}

TEST(WhenModalTest, NoDialogWithinTheDeadlineFailsTheTestOnce) {
  bool acted = false;
  // Exactly one failure, though the event loop runs on past the deadline.
  EXPECT_NONFATAL_FAILURE(
      {
        WhenModal([&](QWidget*) { acted = true; }, 100ms);
        QTest::qWait(400);
      },
      "no modal dialog showed within 100 ms");
  EXPECT_EQ(ShowDialogFor(50ms), QDialog::Rejected);
  EXPECT_FALSE(acted);
}

TEST(WhenModalTest, AWaitLeftAtTheEndOfATestNeverReachesALaterDialog) {
  bool acted = false;
  EXPECT_NONFATAL_FAILURE(
      {
        WhenModal([&](QWidget*) { acted = true; });
        EndModalWaits();  // what the end of every test runs
      },
      "the test ended while a wait for a dialog still ran");
  EXPECT_EQ(ShowDialogFor(50ms), QDialog::Rejected);
  EXPECT_FALSE(acted);
}

}  // namespace
}  // namespace kr::ui::test
