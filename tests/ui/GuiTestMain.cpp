// main() of every widget test: Kanaroll's application object on the offscreen platform, the
// Qt dialogs instead of native ones, and a private home and config folder.
// When the program holds the cases of several sources, it runs those of the
// sources named by --kanaroll_sources (tests/TestSelection.h).
// A WhenModal wait that runs out fails the running test, and the end of each
// test ends the waits it left.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/TestSelection.h"
#include "tests/ui/GuiTestSupport.h"
#include "ui/app/KanarollApplication.h"
#include "ui/prompts/Prompts.h"

namespace {

class EndModalWaitsAtTestEnd : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { kr::ui::test::EndModalWaits(); }
};

}  // namespace

int main(int argc, char** argv) {
  kr::test::SourceSelection selection(argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  if (!home.isValid()) return 2;
  qputenv("HOME", QFile::encodeName(home.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
  for (const auto& setUp : kr::ui::test::ApplicationSetUps())
    if (selection.Includes(setUp.file)) setUp.run();
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  kr::ui::KanarollApplication app(argc, argv);
  kr::ui::Prompts::setKeepingRecord(true);
  ::testing::InitGoogleTest(&argc, argv);
  if (!selection.Apply()) return 1;
  kr::ui::test::reportModalWaitFailure = [](const std::string& message) {
    ADD_FAILURE() << message;
  };
  ::testing::UnitTest::GetInstance()->listeners().Append(new EndModalWaitsAtTestEnd);
  return RUN_ALL_TESTS();
}
