// A keyboard macro drives the guided entry: it types each answer and Enter,
// and does not wait for the next question. Every key after an Enter belongs
// to the next question: keys that arrive at the window before the box has
// the keyboard, keys that arrive in the moment between two questions (in the
// same batch as the Enter), and keys that reach the window after a click on
// it. Keys go in as the platform delivers them: queued, in one batch, each
// for the window that has the keyboard when it is delivered (or for the
// window the system sent it to).
#include <qpa/qwindowsysteminterface.h>

#include <QLineEdit>

#include "tests/ui/MainWindowFixture.h"

namespace kr::ui::test {
namespace {

// The answers of rows 0 to rows - 1 as a macro types them: a price, a
// grazing count and two weeks each, every one followed by Enter.
QString Answers(int rows) {
  QString keys;
  for (int row = 0; row < rows; ++row)
    keys += QStringLiteral("%1\r%2\r%2-1\r%2-2\r").arg(100 + row).arg(row);
  return keys;
}

// Queues `keys` as the platform's key events for `window` (null: the window
// with the keyboard when each is delivered).
void Queue(QWindow* window, const QString& keys) {
  for (QChar c : keys) {
    const int key = c == QLatin1Char('\r')   ? Qt::Key_Return
                    : c == QLatin1Char('\x1b') ? Qt::Key_Escape
                                              : c.unicode();  // digits and '-' are their own keys
    const QString text(c);
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
      QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
          window, type, key, Qt::NoModifier, text);
  }
}

class TypeAheadTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Prompts::setRecording(false);  // the real box
    // A walk whose keys went astray waits for ever: it is ended after a
    // while, so that the checks below report what went wrong.
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("InputBox") && w->isVisible()) w->close();
    });
    watchdog.start(15000);
  }
  QTimer watchdog;
  // Waits until the walk is over (the box is gone), at most `seconds`.
  void WaitForTheEnd(int seconds = 20) {
    QTRY_VERIFY_WITH_TIMEOUT(Shown(Prompts::Shown::InputBox).size() > 0 && !InputBox::asking() &&
                                 !window->findChild<InputBox*>(),
                             seconds * 1000);
  }
  // Rows 0 to rows - 1 hold the answers of Answers(rows); the rest is empty.
  void ExpectAnswered(int rows) {
    for (int row = 0; row < kRowCount; ++row) {
      const bool answered = row < rows;
      const std::array<Bytes, kItemCount> expected{
          answered ? std::to_string(100 + row) : "", answered ? std::to_string(row) : "",
          answered ? std::to_string(row) + "-1" : "", answered ? std::to_string(row) + "-2" : ""};
      for (ItemKind item : kAllItems)
        EXPECT_EQ(Sheet().Item(row, item), expected[static_cast<std::size_t>(item)])
            << "row " << row << ", item " << static_cast<int>(item);
    }
  }
};

TEST_F(TypeAheadTest, KeysSentToTheWindowBeforeTheBoxHasTheKeyboardGoToTheBox) {
  Prompts::setKeepingRecord(true);
  Start();
  // The system sent F9 and everything after it to the main window: the box
  // had not come up yet.
  QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
      window->windowHandle(), QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
  QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
      window->windowHandle(), QEvent::KeyRelease, Qt::Key_F9, Qt::NoModifier);
  Queue(window->windowHandle(), Answers(5) + QStringLiteral("\x1b"));
  WaitForTheEnd();
  ExpectAnswered(5);
  // Nothing went into the cells' editor or pressed a button on the way.
  EXPECT_EQ(Shown(Prompts::Shown::InputBox).size(), 21);
}

TEST_F(TypeAheadTest, KeysTypedAheadOfEachQuestionLandInTheirCells) {
  Prompts::setKeepingRecord(true);
  // Automatic saving to a file between the answers takes no key either.
  Start();
  Settings settings = window->settings();
  settings.AutoSave = true;
  window->applySettings(settings);
  Sheet().SetFileName(StdPath(QStringLiteral("walk.kr")));
  WhenModal([](QWidget*) {
    // The whole walk at once, for the window with the keyboard: the box.
    Queue(nullptr, Answers(kRowCount));
  });
  QTest::keyClick(window.get(), Qt::Key_F9);
  WaitForTheEnd();
  ExpectAnswered(kRowCount);
  EXPECT_EQ(ReadFile(PathOf(QStringLiteral("walk.kr"))), DocumentText(Sheet()));
  EXPECT_EQ(Shown(Prompts::Shown::InputBox).size(), kRowCount * kItemCount);
}

TEST_F(TypeAheadTest, AfterAClickOnTheWindowItsKeysStillGoToTheBox) {
  Prompts::setKeepingRecord(true);
  Start();
  WhenModal([this](QWidget* box) {
    // The player clicks a cell of the window: the window takes no click,
    // and the keys it gets go to the question.
    ClickCell(3, ItemKind::Price);
    EXPECT_FALSE(View()->current() == (CellPosition{3, ItemKind::Price}));
    Queue(window->windowHandle(), QStringLiteral("100\r0\r"));
    Queue(box->windowHandle(), QStringLiteral("0-1\r0-2\r\x1b"));
  });
  QTest::keyClick(window.get(), Qt::Key_F9);
  WaitForTheEnd();
  ExpectAnswered(1);
}

TEST_F(TypeAheadTest, EscapeAndTheCloseBoxEndTheWalkAtOnce) {
  Prompts::setKeepingRecord(true);
  Start();
  // Esc typed ahead ends the walk where it stands; what follows is not asked.
  WhenModal([](QWidget*) { Queue(nullptr, QStringLiteral("100\r0\r\x1b" "0-1\r")); });
  QTest::keyClick(window.get(), Qt::Key_F9);
  WaitForTheEnd();
  EXPECT_EQ(Sheet().Item(0, ItemKind::Price), "100");
  EXPECT_EQ(Sheet().Item(0, ItemKind::ST), "0");
  EXPECT_EQ(Sheet().Item(0, ItemKind::Debut), "");
  EXPECT_EQ(Shown(Prompts::Shown::InputBox).size(), 3);

  // The keyboard is back with the window, and F9 starts again at row 0.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Prompts::reset();
  WhenModal([](QWidget* box) {
    QTest::keyClicks(static_cast<InputBox*>(box)->edit(), "55");
    box->close();
  });
  QTest::keyClick(window.get(), Qt::Key_F9);
  WaitForTheEnd();
  EXPECT_EQ(Sheet().Item(0, ItemKind::Debut), "");
  EXPECT_EQ(Shown(Prompts::Shown::InputBox).size(), 1);
}

}  // namespace
}  // namespace kr::ui::test
