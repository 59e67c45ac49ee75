// The seam's queued answers, and each kind of real dialog driven once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/ui/GuiTestSupport.h"
#include "ui/prompts/InputBox.h"
#include "ui/prompts/Prompts.h"

namespace kr::ui {
namespace {

using test::TypeText;
using test::WhenModal;

// Prompts is tested in two modes. With recording on, its calls take answers queued beforehand and
// leave entries in shown(); with recording off, real modal dialogs open. In that mode the handler
// given to WhenModal inspects and closes the dialog, so it has to be registered before the Prompts
// call, which returns only once the dialog has closed. The queues and switches are static state
// shared by the tests, so the fixture resets around each one, and a test must use up every answer
// it queues or teardown fails.
class PromptsTest : public ::testing::Test {
 protected:
  void SetUp() override { Prompts::reset(); }
  void TearDown() override {
    // Checked before reset(), so that it sees the queues as the test left them.
    EXPECT_FALSE(Prompts::hasPendingAnswers());
    Prompts::setRecording(false);
    Prompts::reset();
  }
};

TEST_F(PromptsTest, QueuedAnswersAreTakenInOrderAndRecorded) {
  // The answers are queued before recording is switched on, so that switch must leave the queues
  // intact.
  Prompts::setNextAnswer(Answer::No);
  Prompts::setNextInput(QStringLiteral("12"));
  Prompts::setNextInput(std::nullopt);
  Prompts::setNextFileName(QStringLiteral("/tmp/a.kr"));
  Prompts::setNextColor(QColor(Qt::red));
  Prompts::setRecording(true);

  EXPECT_EQ(Prompts::question(nullptr, "c", "t"), Answer::No);
  EXPECT_EQ(Prompts::inputBox(nullptr, "cap", "prompt", "x"), QStringLiteral("12"));
  // A queued nullopt plays a cancelled box. It comes second because inputs are taken in the order
  // they were queued.
  EXPECT_EQ(Prompts::inputBox(nullptr, "cap", "prompt", "x"), std::nullopt);
  FileDialogOptions options{QStringLiteral("開く")};
  EXPECT_EQ(Prompts::openFileName(nullptr, options), QStringLiteral("/tmp/a.kr"));
  EXPECT_EQ(Prompts::chooseColor(nullptr, Qt::black), QColor(Qt::red));
  Prompts::error(nullptr, QStringLiteral("bad."));

  const auto& shown = Prompts::shown();
  // Five queued answers plus the error, which needs no answer, make six entries in call order:
  // question 0, inputs 1 and 2, open dialog 3, colour 4, error 5. ASSERT stops the test here
  // because the lines below index the list.
  ASSERT_EQ(shown.size(), 6);
  EXPECT_EQ(shown[0].kind, Prompts::Shown::Question);
  EXPECT_EQ(shown[1].caption, QStringLiteral("cap"));
  EXPECT_EQ(shown[3].kind, Prompts::Shown::OpenDialog);
  EXPECT_EQ(shown[5].kind, Prompts::Shown::Error);
  EXPECT_EQ(shown[5].caption, Prompts::applicationTitle());
  EXPECT_EQ(shown[5].text, QStringLiteral("bad."));
}

// The program remembers nothing of the dialogs it showed; only a test that
// asks for the record gets one.
TEST_F(PromptsTest, KeepsARecordOnlyWhenAsked) {
  // Recording and keeping a record are separate switches: with the record off, queued answers
  // still replace the dialogs, but shown() stays empty.
  Prompts::setKeepingRecord(false);
  Prompts::setRecording(true);
  Prompts::notice(nullptr, QStringLiteral("n"));
  Prompts::setNextAnswer(Answer::Yes);
  EXPECT_EQ(Prompts::question(nullptr, "c", "t"), Answer::Yes);
  EXPECT_TRUE(Prompts::shown().isEmpty());
  // Switching the record back on does not bring back the two earlier prompts: only the notice that
  // follows is counted.
  Prompts::setKeepingRecord(true);
  Prompts::notice(nullptr, QStringLiteral("n"));
  EXPECT_EQ(Prompts::shown().size(), 1);
}

TEST_F(PromptsTest, RealQuestionDefaultsToYesAndEscapeCancels) {
  QString title;
  WhenModal([&](QWidget* w) {
    title = w->windowTitle();
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
    // Return presses the default button, so the Yes below shows that the default works as well as
    // being set.
    QTest::keyClick(w, Qt::Key_Return);
  });
  EXPECT_EQ(Prompts::question(nullptr, QStringLiteral("確認(Kanaroll)"), QStringLiteral("?")),
            Answer::Yes);
  EXPECT_EQ(title, QStringLiteral("確認(Kanaroll)"));

  // Escape has to give Cancel, distinct from No, so that a caller can tell backing out from
  // declining.
  WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(Prompts::question(nullptr, "c", "t"), Answer::Cancel);
}

TEST_F(PromptsTest, RealErrorAndNoticeBoxes) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title, text;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    icon = box->icon();
    title = box->windowTitle();
    text = box->text();
    EXPECT_EQ(box->buttons().size(), 1);
    box->button(QMessageBox::Ok)->click();
  });
  Prompts::error(nullptr, QStringLiteral("ﾌｧｲﾙ x は開けません."));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(title, Prompts::applicationTitle());
  EXPECT_EQ(text, QStringLiteral("ﾌｧｲﾙ x は開けません."));

  // icon still holds Critical from the error box, so the NoIcon expected below also proves that
  // this handler ran.
  WhenModal([&](QWidget* w) {
    icon = qobject_cast<QMessageBox*>(w)->icon();
    QTest::keyClick(w, Qt::Key_Return);
  });
  Prompts::notice(nullptr, QStringLiteral("名前替えデータではありません"));
  EXPECT_EQ(icon, QMessageBox::NoIcon);
}

// A box's caption bar shows its title whole: the box is at least as wide as
// the title in a bold caption font, beside the window icon and three
// caption buttons each about as wide as the bar is high. (Sized to its text
// alone, the notice's caption read "DSPS用名前…ルKanaroll".)
TEST_F(PromptsTest, MessageBoxesAreWideEnoughForTheirTitle) {
  QFont caption = QApplication::font("QMdiSubWindowTitleBar");
  caption.setBold(true);
  const QFontMetrics metrics(caption);
  // For example, a title 150 pixels wide in a font 16 high needs 150 + 4 * 16 = 214 pixels.
  const auto room = [&](const QString& title) { return metrics.horizontalAdvance(title) + 4 * metrics.height(); };
  const struct {
    const char* what;
    std::function<void()> show;
    QString title;
  } boxes[] = {
      {"notice", [] { Prompts::notice(nullptr, QStringLiteral("名前替えデータではありません")); },
       Prompts::applicationTitle()},
      {"error", [] { Prompts::error(nullptr, QStringLiteral("ﾌｧｲﾙ x は開けません.")); }, Prompts::applicationTitle()},
      {"question",
       [] { Prompts::question(nullptr, QStringLiteral("確認(Kanaroll)"), QStringLiteral("内容が変更されてますけど、\n保存します？")); },
       QStringLiteral("確認(Kanaroll)")},
  };
  // width starts at 0 for each box, so a box whose handler never ran fails instead of passing on
  // the previous width.
  for (const auto& box : boxes) {
    int width = 0;
    WhenModal([&](QWidget* w) {
      width = w->frameGeometry().width();
      QTest::keyClick(w, Qt::Key_Escape);
    });
    box.show();
    EXPECT_GE(width, room(box.title)) << box.what;
  }
}

TEST_F(PromptsTest, RealInputBoxSelectsInitialValueAndLimitsBytes) {
  QString caption, label;
  bool selected = false;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<InputBox*>(w);
    ASSERT_TRUE(box);
    caption = box->windowTitle();
    // Read before typing, which replaces the selection. Without a selection the typed text would
    // join "old" instead of taking its place.
    selected = box->edit()->selectedText() == QStringLiteral("old");
    EXPECT_EQ(box->okButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(box->cancelButton()->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    TypeText(box->edit(), QStringLiteral("アイウ"));  // replaces the selection
    QTest::keyClick(box->edit(), Qt::Key_Return);
  });
  // The limit of 5 counts Shift-JIS bytes, not characters. Each kana takes two, so アイ uses 4 and ウ
  // would make 6: it is left out whole, never split.
  EXPECT_EQ(Prompts::inputBox(nullptr, QStringLiteral("ア　価格"), QStringLiteral("アの価格を入力して下さい"),
                              QStringLiteral("old"), 5),
            QStringLiteral("アイ"));
  EXPECT_EQ(caption, QStringLiteral("ア　価格"));
  EXPECT_TRUE(selected);

  WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(Prompts::inputBox(nullptr, "c", "p", "v"), std::nullopt);

  WhenModal([](QWidget* w) { w->close(); });  // the close box cancels too
  EXPECT_EQ(Prompts::inputBox(nullptr, "c", "p", "v"), std::nullopt);
}

TEST_F(PromptsTest, RealFileDialogsKeepFilterAndSuffix) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The proposed name "doc" has no suffix and the selected filter starts empty; both are filled in
  // by the time the dialog has been accepted.
  FileDialogOptions options{QStringLiteral("名前を付けて保存"), dir.filePath("doc"),
                            {QStringLiteral("名前替えファイル(*.kr)"), QStringLiteral("すべてのファイル(*.*)")},
                            QString(), QStringLiteral("kr")};
  QString title;
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_TRUE(dialog);
    title = dialog->windowTitle();
    // The overwrite question stays enabled, but the new temporary folder holds no doc.kr, so no
    // second dialog interrupts the accept.
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    // accept() is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  const auto path = Prompts::saveFileName(nullptr, options);
  EXPECT_EQ(title, QStringLiteral("名前を付けて保存"));
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, dir.filePath("doc.kr"));
  // The filter in use is written back into the caller's options; as none was chosen, it is the
  // first of the list.
  EXPECT_EQ(options.selectedFilter, QStringLiteral("名前替えファイル(*.kr)"));

  WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(Prompts::openFileName(nullptr, options), std::nullopt);
}

TEST_F(PromptsTest, RealColorChooserStartsFromInitialColour) {
  QColor seen;
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QColorDialog*>(w);
    ASSERT_TRUE(dialog);
    // Read before setCurrentColor changes it, so that seen holds the colour the caller passed in.
    seen = dialog->currentColor();
    dialog->setCurrentColor(QColor(0, 128, 255));
    dialog->accept();
  });
  EXPECT_EQ(Prompts::chooseColor(nullptr, QColor(255, 0, 0)), QColor(0, 128, 255));
  EXPECT_EQ(seen, QColor(255, 0, 0));

  // Rejecting gives nullopt, not the initial black, so a caller can tell a cancel from choosing
  // the same colour again.
  WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(Prompts::chooseColor(nullptr, Qt::black), std::nullopt);
}

}  // namespace
}  // namespace kr::ui
