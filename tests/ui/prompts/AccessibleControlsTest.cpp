// What a screen reader is told of Kanaroll's one-line fields, links and
// spoken notes: a field's text is one run of attributes from its start to
// its end (a reader builds the line it speaks from the runs), its value and
// text are what it shows, and edits through the reader go through the
// field's own rules; a link is a link that can be pressed; a note is a
// notification that appears when it is to be said.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <algorithm>
#include <functional>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <vector>

#include "tests/ui/GuiTestSupport.h"
#include "ui/platform/Cp932.h"
#include "ui/prompts/AccessibleControls.h"
#include "ui/prompts/InputBox.h"
#include "ui/prompts/LinkLabel.h"

namespace kr::ui {
namespace {

QAccessibleTextInterface* TextOf(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible ? accessible->textInterface() : nullptr;
}

// Each field holds a text; at every offset of it, and at its end, the
// reader is given the whole text as the run of attributes there.
TEST(AccessibleFieldsTest, EveryFieldGivesItsWholeTextAsOneRun) {
  QLineEdit plain;
  InputBox box(nullptr, 255);
  box.setQuestion(QStringLiteral("ア　価格"), QStringLiteral("アの価格を入力して下さい"), QString());
  QFileDialog files;
  files.setOption(QFileDialog::DontUseNativeDialog);
  auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  struct {
    const char* what;
    QLineEdit* field;
    QString text;
  } cases[] = {
      {"a line edit", &plain, QStringLiteral("123")},
      {"the input box's field", box.edit(), QStringLiteral("9999")},
      {"a field in Japanese", &plain, QStringLiteral("サンデーサイレンス")},
      {"the file dialog's name field", name, QStringLiteral("horse.kr")},
      {"an empty field", &plain, QString()},
  };
  for (const auto& c : cases) {
    c.field->setText(c.text);
    QAccessibleTextInterface* text = TextOf(c.field);
    ASSERT_NE(text, nullptr) << c.what;
    const int length = static_cast<int>(c.text.size());
    EXPECT_EQ(text->characterCount(), length) << c.what;
    EXPECT_EQ(text->text(0, length), c.text) << c.what;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(c.field)->text(QAccessible::Value), c.text) << c.what;
    for (int offset = 0; offset <= length; ++offset) {
      int start = -7, end = -7;
      text->attributes(offset, &start, &end);
      EXPECT_EQ(start, 0) << c.what << " at " << offset;
      EXPECT_EQ(end, length) << c.what << " at " << offset;
    }
  }
}

// The box's second field, which takes the next question while the box is
// up, is told the same way.
TEST(AccessibleFieldsTest, TheInputBoxsFieldOfTheNextQuestionToo) {
  InputBox box(nullptr, 255);
  box.setQuestion(QStringLiteral("ア　価格"), QStringLiteral("アの価格を入力して下さい"), QStringLiteral("1"));
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  QLineEdit* first = box.edit();
  box.setQuestion(QStringLiteral("ア　放牧耐え回数"), QStringLiteral("アの放牧耐え回数を入力して下さい"),
                  QStringLiteral("12"));
  ASSERT_NE(box.edit(), first);
  int start = -7, end = -7;
  TextOf(box.edit())->attributes(1, &start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 2);
}

TEST(AccessibleFieldsTest, TheCaretSelectionAndStateAreTheFields) {
  QLineEdit field(QStringLiteral("12345"));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&field);
  QAccessibleTextInterface* text = accessible->textInterface();
  field.setSelection(1, 3);
  int start = 0, end = 0;
  text->selection(0, &start, &end);
  EXPECT_EQ(text->selectionCount(), 1);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 4);
  text->setCursorPosition(2);
  EXPECT_EQ(field.cursorPosition(), 2);
  EXPECT_EQ(text->selectionCount(), 0);
  // Offset -2 stands for the caret.
  text->textAtOffset(-2, QAccessible::CharBoundary, &start, &end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(accessible->role(), QAccessible::EditableText);
  EXPECT_TRUE(accessible->state().editable);
  field.setReadOnly(true);
  EXPECT_FALSE(accessible->state().editable);
  EXPECT_TRUE(accessible->state().readOnly);
  // A password shows dots, and the reader is given the dots.
  field.setReadOnly(false);
  field.setEchoMode(QLineEdit::Password);
  EXPECT_TRUE(accessible->state().passwordEdit);
  EXPECT_EQ(text->text(0, text->characterCount()), field.displayText());
  EXPECT_NE(text->text(0, text->characterCount()), QStringLiteral("12345"));
}

// What a reader writes into a field is put through the field's rules, as
// typing is: the validator and the length limit.
TEST(AccessibleFieldsTest, EditsThroughTheReaderKeepTheFieldsRules) {
  QLineEdit field;
  field.setValidator(new Cp932Validator(4, &field));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&field);
  QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
  ASSERT_NE(editable, nullptr);
  editable->insertText(0, QStringLiteral("アイ"));
  EXPECT_EQ(field.text(), QStringLiteral("アイ"));
  editable->insertText(2, QStringLiteral("ウ"));  // two bytes more would pass four
  EXPECT_EQ(field.text(), QStringLiteral("アイ"));
  editable->insertText(1, QStringLiteral("\t"));  // refused, as typed
  EXPECT_EQ(field.text(), QStringLiteral("アイ"));
  editable->replaceText(0, 1, QStringLiteral("12"));
  EXPECT_EQ(field.text(), QStringLiteral("12イ"));
  accessible->setText(QAccessible::Value, QStringLiteral("5"));
  EXPECT_EQ(field.text(), QStringLiteral("5"));
  editable->deleteText(0, 1);
  EXPECT_EQ(field.text(), QString());
  field.setReadOnly(true);
  editable->insertText(0, QStringLiteral("1"));
  EXPECT_EQ(field.text(), QString());
}

// A spin box says its own field's text as its value; the field inside is
// not told as a second field.
TEST(AccessibleFieldsTest, ASpinBoxsFieldIsLeftToTheSpinBox) {
  QSpinBox spin;
  spin.setValue(42);
  auto* inside = spin.findChild<QLineEdit*>();
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(inside)->textInterface(), nullptr);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&spin)->text(QAccessible::Value), QStringLiteral("42"));
}

// A link label is a link, named by what it shows, that Tab reaches and
// that Enter, Space, a click or the reader's press action follow. Enter on
// it does not also press the dialog's default button.
TEST(LinkLabelTest, IsALinkThatTheKeyboardAndTheReaderFollow) {
  QDialog dialog;
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setDefault(true);
  int followed = 0;
  auto* link = new LinkLabel(QStringLiteral("https://kanaroll.example.com/"), &dialog, [&] { ++followed; });
  link->move(0, 40);
  QDialog::setTabOrder(ok, link);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  ok->setFocus();

  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(link);
  EXPECT_EQ(accessible->role(), QAccessible::Link);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("https://kanaroll.example.com/"));
  EXPECT_TRUE(accessible->state().focusable);

  QTest::keyClick(ok, Qt::Key_Tab);
  ASSERT_TRUE(link->hasFocus());
  EXPECT_TRUE(accessible->state().focused);
  const struct {
    const char* what;
    std::function<void()> follow;
  } ways[] = {
      {"Enter", [&] { QTest::keyClick(link, Qt::Key_Return); }},
      {"the keypad's Enter", [&] { QTest::keyClick(link, Qt::Key_Enter, Qt::KeypadModifier); }},
      {"Space", [&] { QTest::keyClick(link, Qt::Key_Space); }},
      {"a click", [&] { QTest::mouseClick(link, Qt::LeftButton); }},
      {"the reader's press", [&] { accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); }},
  };
  for (const auto& way : ways) {
    const int before = followed;
    way.follow();
    EXPECT_EQ(followed, before + 1) << way.what;
    EXPECT_TRUE(dialog.isVisible()) << way.what;
  }
  // A key with Ctrl is not a press.
  QTest::keyClick(link, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(followed, static_cast<int>(std::size(ways)));
}

// What a screen reader was told, recorded the way Qt's own accessibility
// tests record it.
std::vector<QAccessible::Event>& Told() {
  static std::vector<QAccessible::Event> told;
  return told;
}

class SpokenNoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
      if (event->object() && event->object()->objectName() == QStringLiteral("SpokenNote"))
        Told().push_back(event->type());
    });
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    ASSERT_TRUE(QAccessible::isActive());
  }
  void TearDown() override {
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    Told().clear();
  }
};

// A note is a notification named by what it says, which appears each time
// it is to be said (a reader says a notification as it appears), and takes
// no room in its window.
TEST_F(SpokenNoteTest, EachSayingIsANotificationAppearing) {
  QWidget window;
  window.resize(200, 100);
  auto* note = new SpokenNote(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_FALSE(note->isVisible());
  for (const QString& text : {QStringLiteral("入力済みの項目もチェックされました"),
                              QStringLiteral("入力済みの項目を変更できるようになりました")}) {
    Told().clear();
    note->say(text);
    EXPECT_TRUE(note->isVisible());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(note);
    EXPECT_EQ(accessible->role(), QAccessible::Notification);
    EXPECT_EQ(accessible->text(QAccessible::Name), text);
    EXPECT_EQ(std::count(Told().begin(), Told().end(), QAccessible::ObjectShow), 1) << text.toStdString();
  }
  EXPECT_LE(note->width() * note->height(), 1);
  EXPECT_EQ(note->focusPolicy(), Qt::NoFocus);
}

}  // namespace
}  // namespace kr::ui
