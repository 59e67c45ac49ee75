// No error ends the program: whatever escapes a command, a slot or an event
// handler (the program's own errors, the standard library's, running out of
// memory) is shown in the error box, and the program carries on.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <new>
#include <stdexcept>

#include "base/Error.h"
#include "tests/ui/TestPreferences.h"
#include "ui/prompts/ErrorBox.h"
#include "ui/window/MacroModePrompts.h"
#include "ui/window/MainWindow.h"
#include "ui/prompts/Prompts.h"
#include "tests/ui/DialogTestSupport.h"
#include "tests/ui/GuiTestSupport.h"

namespace kr::ui {
namespace {

using test::WhenModal;

struct Thrown {
  const char* name;
  std::function<void()> raise;
  QString shown;
};

const Thrown kThrown[] = {
    {"ProgramError", [] { throw Error("ﾌｧｲﾙ x は開けません"); }, QStringLiteral("ﾌｧｲﾙ x は開けません.")},
    {"StandardError", [] { throw std::out_of_range("index"); }, QStringLiteral("index.")},
    {"OutOfMemory", [] { throw std::bad_alloc(); }, QString::fromUtf8(kOutOfMemoryMessage) + "."},
    {"NotAnException", [] { throw 42; }, QString::fromUtf8(kUnknownErrorMessage) + "."},
};

class ErrorBoxTest : public test::RecordedPromptsTest,
                     public ::testing::WithParamInterface<Thrown> {
 protected:  static QStringList Errors() {
    QStringList out;
    for (const auto& s : Prompts::shown())
      if (s.kind == Prompts::Shown::Error) out << s.text;
    return out;
  }
};

TEST_P(ErrorBoxTest, AnErrorEscapingASlotIsShownAndTheProgramGoesOn) {
  QPushButton button(QStringLiteral("x"));
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] {
    if (++clicks == 1) GetParam().raise();
  });
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(Errors(), QStringList{GetParam().shown});
  QTest::mouseClick(&button, Qt::LeftButton);  // still working
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(Errors().size(), 1);
}

TEST_P(ErrorBoxTest, AnErrorEscapingATimerIsShown) {
  QTimer::singleShot(0, [] { GetParam().raise(); });
  QTRY_COMPARE(Errors(), QStringList{GetParam().shown});
}

// The settings' store and the guided entry's automatic save may fail in any
// way: the settings stay as they were, the walk ends, each with one box.
TEST_F(ErrorBoxTest, TheSettingsStoreAndTheGuidedSaveReportAnyError) {
  test::TestPreferences preferences;
  preferences.allowWrite = []() -> bool { throw std::bad_alloc(); };
  {
    MainWindow window(preferences);
    Settings chosen;
    chosen.AutoSave = true;
    window.applySettings(chosen);
    EXPECT_FALSE(window.settings().AutoSave);
  }
  EXPECT_EQ(Errors(), QStringList{QString::fromUtf8(kOutOfMemoryMessage) + "."});

  ResultSheet sheet;
  Settings autoSave;
  autoSave.AutoSave = true;
  Prompts::setNextInput(QStringLiteral("1"));
  RunMacroMode(MacroModePrompts{nullptr, sheet, autoSave, [] { throw std::runtime_error("disk"); }, {}, nullptr,
                           [&](int row, ItemKind item, Bytes text) { sheet.SetItem(row, item, std::move(text)); }});
  EXPECT_EQ(Errors().size(), 2);
  EXPECT_EQ(Errors().value(1), QStringLiteral("disk."));
  EXPECT_EQ(Prompts::shown().count(), 3);  // one input box: the walk ended there
}

void PrintTo(const Thrown& t, std::ostream* out) { *out << t.name; }

INSTANTIATE_TEST_SUITE_P(AnyKind, ErrorBoxTest, ::testing::ValuesIn(kThrown),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kr::ui
