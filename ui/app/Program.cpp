#include "ui/app/Program.h"

#include <QSessionManager>

#include "files/FileCommands.h"
#include "settings/MemoryPreferences.h"
#include "settings/UserPreferences.h"
#include "ui/app/CommandLine.h"
#include "ui/app/DesktopIdentity.h"
#include "ui/prompts/ErrorBox.h"
#include "ui/window/MainWindow.h"
#include "ui/platform/StandardOutput.h"
#include "ui/platform/SystemDocumentFiles.h"
#include "ui/recovery/RecoveryWriter.h"

namespace kr::ui {

std::optional<std::string> DocumentArgument(int argc, char** argv) {
  std::optional<std::string> document = ParseCommandLine(ProgramArguments(argc, argv)).document;
  // From here on the document is named by its full path: the recent list,
  // the recovery copy and every save must reach the same file from any
  // working folder.
  if (document) document = AbsolutePath(*document, WorkingFolder(), kNativePathStyle);
  return document;
}

int RunProgram(int argc, char** argv, const std::function<void(MainWindow&)>& created) {
  if (const auto code = HandleInfoArguments(argc, argv, WriteStandardOutput)) return *code;
  Program app(argc, argv);
  ApplyDesktopIdentity();
  app.createMainWindow();
  if (created) created(*app.mainWindow());
  return app.exec();
}

Program::Program(int argc, char** argv)
    : document_(DocumentArgument(argc, argv)), app_(qtArgc_, argv) {
  // The window class and the folder names follow the name. The title is not
  // made the display name: the platform would append it to every window
  // caption, which are "Kanaroll" and "Kanaroll  <file>" alone.
  QApplication::setApplicationName(QStringLiteral("Kanaroll"));
  // The session's end query asks about unsaved changes; Cancel refuses it.
  QObject::connect(&app_, &QGuiApplication::commitDataRequest, &app_,
                   [this](QSessionManager& manager) {
                     if (!window_ || !manager.allowsInteraction()) return;
                     const bool mayEnd = window_->approveSessionEnd();
                     manager.release();
                     if (!mayEnd) manager.cancel();
                   });
  // Restarted by the session, the program starts as from the menu: Qt's
  // own restart command would add "-session <id>", which is no document.
  QObject::connect(&app_, &QGuiApplication::saveStateRequest, &app_, [](QSessionManager& manager) {
    manager.setRestartCommand({QCoreApplication::applicationFilePath()});
  });
}

Program::~Program() = default;

void Program::createMainWindow(PreferenceBackend* preferences) {
  if (!preferences) {
    try {
      userPreferences_ = OpenUserPreferences();
    } catch (const std::exception& error) {
      ShowErrorBox(nullptr, error);
    }
    // Without the user's store the run still works; nothing persists.
    if (!userPreferences_) userPreferences_ = std::make_unique<MemoryPreferences>();
    preferences = userPreferences_.get();
  }
  window_ = std::make_unique<MainWindow>(*preferences);
  window_->keepRecoveryCopies(RecoveryWriter::defaultFolder());
  window_->FormCreate(document_);
  // The common-part dialog is made when first asked for (still one for the
  // whole run): the window shows sooner.
}

int Program::exec() {
  window_->show();
  const int code = QApplication::exec();
  window_->FormDestroy();
  return code;
}

}  // namespace kr::ui
