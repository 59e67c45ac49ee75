// Enter on a focused push button presses that button in every dialog, as on
// Windows; with the focus elsewhere Enter presses the dialog's default
// button. Each row shows a real dialog, puts the focus where a player would
// Tab to, presses Enter and tells what the dialog did.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "tests/ui/GuiTestSupport.h"
#include "ui/dialogs/OptionDialog.h"
#include "ui/prompts/Prompts.h"
#include "ui/dialogs/SubDialog.h"
#include "ui/dialogs/VersionDialog.h"

namespace kr::ui {
namespace {

using test::WhenModal;

// A button of the dialog by its caption without the access-key mark.
QPushButton* ButtonCaptioned(QWidget* dialog, const QString& caption) {
  for (auto* button : dialog->findChildren<QPushButton*>())
    if (button->text().remove(QLatin1Char('&')) == caption) return button;
  return nullptr;
}

QString AnswerName(Answer answer) {
  switch (answer) {
    case Answer::Yes: return QStringLiteral("yes");
    case Answer::No: return QStringLiteral("no");
    case Answer::Cancel: return QStringLiteral("cancel");
  }
  return {};
}

struct EnterCase {
  const char* name;
  // Shows the dialog modally and tells what came of it.
  std::function<QString()> show;
  // Prepares the shown dialog; returns the widget that gets the focus.
  std::function<QWidget*(QWidget* dialog)> focus;
  QString outcome;
};

// The settings dialog with one box ticked before Enter: what it handed back
// for the window to store.
QString ShowSettings() {
  const std::optional<Settings> chosen = OptionDialog::Edit(nullptr, Settings{});
  return QStringLiteral("handed back %1, auto-save %2").arg(chosen ? 1 : 0).arg(chosen && chosen->AutoSave);
}

QWidget* SettingsButton(QWidget* dialog, int page, const QString& caption) {
  dialog->findChild<QTabWidget*>()->setCurrentIndex(page);
  dialog->findChild<QCheckBox*>(QStringLiteral("chkAutoSave"))->setChecked(true);
  return ButtonCaptioned(dialog, caption);
}

QString ShowQuestion() {
  return AnswerName(Prompts::question(nullptr, QStringLiteral("確認(Kanaroll)"), QStringLiteral("?")));
}

QString ShowInputBox() {
  const auto value = Prompts::inputBox(nullptr, QStringLiteral("ア　価格"),
                                       QStringLiteral("アの価格を入力して下さい"), QStringLiteral("12"));
  return value ? QStringLiteral("value ") + *value : QStringLiteral("cancelled");
}

QString ShowCommonPart() {
  Document document;
  SubDialog dialog(document);
  dialog.btnNacro();
  return QStringLiteral("stored ") + QString::fromStdString(document.sheet().CommonPart()).replace('\t', '|');
}

QString ShowVersion() {
  VersionDialog::About1Click(nullptr);
  return QStringLiteral("closed");
}

const EnterCase kEnterCases[] = {
    {"InputBoxCancelButton", ShowInputBox,
     [](QWidget* d) { return ButtonCaptioned(d, QStringLiteral("ｷｬﾝｾﾙ")); },
     QStringLiteral("cancelled")},
    {"InputBoxOkButton", ShowInputBox,
     [](QWidget* d) { return ButtonCaptioned(d, QStringLiteral("OK")); },
     QStringLiteral("value 12")},
    {"InputBoxEntryPressesOk", ShowInputBox, [](QWidget* d) { return d->focusWidget(); },
     QStringLiteral("value 12")},
    {"SettingsCancelButton", ShowSettings,
     [](QWidget* d) { return SettingsButton(d, 0, QStringLiteral("ｷｬﾝｾﾙ")); },
     QStringLiteral("handed back 0, auto-save 0")},
    {"SettingsMacroPageCancelButton", ShowSettings,
     [](QWidget* d) { return SettingsButton(d, 1, QStringLiteral("ｷｬﾝｾﾙ")); },
     QStringLiteral("handed back 0, auto-save 0")},
    {"SettingsMacroPageOkButton", ShowSettings,
     [](QWidget* d) { return SettingsButton(d, 1, QStringLiteral("OK")); },
     QStringLiteral("handed back 1, auto-save 1")},
    // 変更 opens the colour chooser (answered: cancelled) and the settings
    // dialog stays open; its Esc then cancels it.
    {"SettingsColourButton", ShowSettings,
     [](QWidget* d) {
       Prompts::setNextColor(std::nullopt);
       QTimer::singleShot(0, d, [d] {
         EXPECT_TRUE(d->isVisible());
         EXPECT_EQ(Prompts::shown().size(), 1);
         QTest::keyClick(d, Qt::Key_Escape);
       });
       return SettingsButton(d, 0, QStringLiteral("変更"));
     },
     QStringLiteral("handed back 0, auto-save 0")},
    {"QuestionNoButton", ShowQuestion,
     [](QWidget* d) { return ButtonCaptioned(d, QStringLiteral("いいえ(N)")); }, QStringLiteral("no")},
    {"QuestionCancelButton", ShowQuestion,
     [](QWidget* d) { return ButtonCaptioned(d, QStringLiteral("キャンセル")); },
     QStringLiteral("cancel")},
    {"QuestionYesButton", ShowQuestion,
     [](QWidget* d) { return ButtonCaptioned(d, QStringLiteral("はい(Y)")); }, QStringLiteral("yes")},
    {"CommonPartOkButton", ShowCommonPart,
     [](QWidget* d) {
       QTest::keyClicks(d->focusWidget(), QStringLiteral("abc"));
       return ButtonCaptioned(d, QStringLiteral("OK"));
     },
     QStringLiteral("stored abc||")},
    {"CommonPartEntryPressesOk", ShowCommonPart, [](QWidget* d) { return d->focusWidget(); },
     QStringLiteral("stored ||")},
    {"VersionOkButton", ShowVersion,
     [](QWidget* d) { return ButtonCaptioned(d, QStringLiteral("OK")); }, QStringLiteral("closed")},
};

void PrintTo(const EnterCase& c, std::ostream* out) { *out << c.name; }

class EnterKeyTest : public ::testing::TestWithParam<EnterCase> {
 protected:
  void SetUp() override { Prompts::reset(); }
  void TearDown() override {
    EXPECT_FALSE(Prompts::hasPendingAnswers());
    Prompts::reset();
  }
};

TEST_P(EnterKeyTest, PressesTheFocusedButton) {
  const EnterCase& c = GetParam();
  WhenModal([&c](QWidget* dialog) {
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    QWidget* target = c.focus(dialog);
    if (!target) {
      ADD_FAILURE() << "no such widget in " << dialog->metaObject()->className();
      qobject_cast<QDialog*>(dialog)->reject();
      return;
    }
    target->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(target->hasFocus());
    QTest::keyClick(target, Qt::Key_Return);
    // Had Enter done nothing, the dialog would wait: close it to end the row.
    if (QApplication::activeModalWidget() == dialog && dialog->isVisible())
      QTimer::singleShot(0, dialog, [dialog] {
        if (dialog->isVisible()) qobject_cast<QDialog*>(dialog)->reject();
      });
  });
  EXPECT_EQ(c.show(), c.outcome);
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, EnterKeyTest, ::testing::ValuesIn(kEnterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The default button's frame marks what Enter presses: it moves to a push
// button that takes the focus and goes back to the dialog's default button
// when the focus leaves the buttons.
struct DefaultLookCase {
  const char* name;
  std::function<QString()> show;
  // The field that takes the focus away from the buttons, if the dialog has one.
  std::function<QWidget*(QWidget* dialog)> field;
  QString defaultCaption;
};

const DefaultLookCase kDefaultLookCases[] = {
    {"InputBox", ShowInputBox, [](QWidget* d) { return d->findChild<QLineEdit*>(); },
     QStringLiteral("OK")},
    {"Settings", ShowSettings,
     [](QWidget* d) { return d->findChild<QLineEdit*>(QStringLiteral("edtLatitudePrice")); },
     QStringLiteral("OK")},
    {"Question", ShowQuestion, [](QWidget*) { return nullptr; }, QStringLiteral("はい(Y)")},
};

void PrintTo(const DefaultLookCase& c, std::ostream* out) { *out << c.name; }

// The captions of the dialog's buttons that show the default frame.
std::string DefaultLooking(QWidget* dialog) {
  QStringList captions;
  for (auto* button : dialog->findChildren<QPushButton*>())
    if (button->isVisible() && button->isDefault()) captions << button->text().remove(QLatin1Char('&'));
  return captions.join(QLatin1Char('|')).toStdString();
}

class DefaultLookTest : public ::testing::TestWithParam<DefaultLookCase> {
 protected:
  void SetUp() override { Prompts::reset(); }
  void TearDown() override { Prompts::reset(); }
};

TEST_P(DefaultLookTest, FollowsTheFocus) {
  const DefaultLookCase& c = GetParam();
  WhenModal([&c](QWidget* dialog) {
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    EXPECT_EQ(DefaultLooking(dialog), c.defaultCaption.toStdString());
    int buttons = 0;
    for (auto* button : dialog->findChildren<QPushButton*>()) {
      if (!button->isVisible() || !(button->focusPolicy() & Qt::TabFocus)) continue;
      ++buttons;
      const QString caption = button->text().remove(QLatin1Char('&'));
      button->setFocus(Qt::TabFocusReason);
      EXPECT_EQ(DefaultLooking(dialog), caption.toStdString()) << "focus on " << caption.toStdString();
    }
    EXPECT_GE(buttons, 2);
    if (QWidget* field = c.field(dialog)) {
      field->setFocus(Qt::TabFocusReason);
      EXPECT_EQ(DefaultLooking(dialog), c.defaultCaption.toStdString()) << "focus on the field";
    }
    qobject_cast<QDialog*>(dialog)->reject();
  });
  c.show();
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, DefaultLookTest, ::testing::ValuesIn(kDefaultLookCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kr::ui
