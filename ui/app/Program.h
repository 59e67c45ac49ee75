// Start-up and end of Kanaroll: the application object with its title, the
// main window and its creation steps, the event loop, and the session
// manager's end query.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "settings/PreferenceStore.h"
#include "ui/app/KanarollApplication.h"

namespace kr::ui {

class MainWindow;

// The document named on the command line (see CommandLine.h), in the
// platform's own path form, made absolute against the working folder;
// argv[0] is the program.
std::optional<std::string> DocumentArgument(int argc, char** argv);

// The program from main() on, the one start-up path of kanaroll and of the
// start-up benchmark (so that the benchmark measures all the program does):
// --version and --help answered on the terminal before any window; the
// application object with its desktop identity (DesktopIdentity.h); the main
// window and its creation steps; the event loop and the end steps.
// `created` is given the main window before it is shown. Returns the exit
// code.
int RunProgram(int argc, char** argv, const std::function<void(MainWindow&)>& created = {});

class Program {
 public:
  // Takes the document from the command line, creates the application
  // object and names the application. Qt is given no arguments but the
  // program's name: its own options (-platform, -style, ...) would take
  // document names away, so its environment variables serve instead. The
  // application title, the caption of the error boxes and notices, is
  // Prompts::applicationTitle().
  Program(int argc, char** argv);
  ~Program();

  // Creates the main window with the user's preferences (or `preferences`
  // when given), keeping recovery copies in the user's recovery folder, and
  // runs its creation steps, which offer the copies left by windows that
  // ended without saving and then open the document named on the command
  // line, before the window is shown; after a copy was restored, the
  // document opens once the window shows the restored sheet (see
  // MainWindow::FormCreate). Boxes shown before the window stand in the
  // middle of the screen.
  void createMainWindow(PreferenceBackend* preferences = nullptr);
  MainWindow* mainWindow() const { return window_.get(); }

  // Shows the main window, runs the event loop until it has closed, then runs
  // the window's end steps. Returns the exit code.
  int exec();

 private:
  std::optional<std::string> document_;
  int qtArgc_ = 1;
  KanarollApplication app_;
  std::unique_ptr<PreferenceBackend> userPreferences_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace kr::ui
