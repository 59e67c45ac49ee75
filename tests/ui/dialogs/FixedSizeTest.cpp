// The windows whose size never changes: the main window and the dialogs
// laid out at a fixed size. On Windows they must have no resizing frame and
// no maximise box (dragged or maximised they would show only empty space),
// which Windows gives any window not marked as a fixed-size dialog.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>

#include "base/Settings.h"
#include "settings/MemoryPreferences.h"
#include "sheet/ResultSheet.h"
#include "ui/prompts/InputBox.h"
#include "ui/window/MainWindow.h"
#include "ui/dialogs/OptionDialog.h"
#include "ui/dialogs/SubDialog.h"
#include "ui/dialogs/VersionDialog.h"

namespace kr::ui {
namespace {

struct FixedWindowCase {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
};

MemoryPreferences preferences;
Settings settings;

const FixedWindowCase kFixedWindows[] = {
    {"MainWindow", [] { return std::make_unique<MainWindow>(preferences); }},
    {"VersionDialog", [] { return std::make_unique<VersionDialog>(); }},
    {"OptionDialog", [] { return std::make_unique<OptionDialog>(settings, nullptr); }},
    {"CommonPartDialog",
     [] {
       static Document document;
       return std::make_unique<SubDialog>(document);
     }},
    {"InputBox",
     [] {
       auto box = std::make_unique<InputBox>(nullptr, 4);
       box->setQuestion(QStringLiteral("価格"), QStringLiteral("ア"), QString());
       return box;
     }},
};

class FixedSizeTest : public ::testing::TestWithParam<FixedWindowCase> {};

TEST_P(FixedSizeTest, HasAFixedSizeFrameWithoutMaximiseBox) {
  const std::unique_ptr<QWidget> window = GetParam().make();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags & Qt::MSWindowsFixedSizeDialogHint);
  // The hints name the boxes only with CustomizeWindowHint; without it
  // Windows adds its defaults, the maximise box among them.
  EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window->size().isEmpty());
  EXPECT_EQ(window->minimumSize(), window->size());
  EXPECT_EQ(window->maximumSize(), window->size());
}

INSTANTIATE_TEST_SUITE_P(Windows, FixedSizeTest, ::testing::ValuesIn(kFixedWindows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kr::ui
