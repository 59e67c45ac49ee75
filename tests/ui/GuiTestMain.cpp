// main() of every widget test: Kanaroll's application object on the offscreen platform, the
// Qt dialogs instead of native ones, and a private home and config folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ui/KanarollApplication.h"
#include "ui/Prompts.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  if (!home.isValid()) return 2;
  qputenv("HOME", QFile::encodeName(home.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  kr::ui::KanarollApplication app(argc, argv);
  kr::ui::Prompts::setKeepingRecord(true);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
