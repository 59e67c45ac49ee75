// Kanaroll's help: an HTML file in Japanese, shown in the program's own help
// window. The file is looked for beside the program first (the program's path
// with its extension replaced by ".html"), then in the installed help folders.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QTextBrowser>

namespace kr::ui {

// The name of the installed help file.
inline constexpr char kHelpFileName[] = "kanaroll.html";

// The program's full path with its extension replaced by ".html" (a name
// without an extension gets ".html" added): /usr/bin/kanaroll gives
// /usr/bin/kanaroll.html, C:/Tools/kr.exe gives C:/Tools/kr.html.
QString HelpFileBesideProgram(const QString& programPath);

// The folders an installed help file is looked for in, in order: the one
// named at build time, the share/kanaroll/help folder next to the program's
// bin folder, and kanaroll/help in each of the user's data folders.
QStringList InstalledHelpDirs(const QString& programPath);

// HelpFile: the file beside the program when it exists, else the first
// kanaroll.html in `helpDirs`, else the bare file name of the file beside the
// program (which then cannot be opened).
QString FindHelpFile(const QString& programPath, const QStringList& helpDirs);

// FindHelpFile() for the running program.
QString HelpFileOfThisProgram();

// Where the anchor `name` of a page stands (0 when the page has none).
int AnchorPosition(const QTextDocument& document, const QString& name);

// The help window: a text browser that follows the help file's own links,
// opens http(s) and mail links in the desktop's programs, and ignores
// everything else. One window at a time, owned by the main window. It is
// read by the keyboard: the arrows move a caret (a screen reader reads the
// line it comes to), Tab chooses the next link and Enter follows it (the
// caret goes to where it leads), Esc closes the window.
class HelpWindow : public QTextBrowser {
  Q_OBJECT
 public:
  // Contents1Click: shows the contents of `helpFile` in the help window,
  // creating it the first time; an error box when the file is missing.
  static void ShowContents(QWidget* owner, const QString& helpFile);
  // The help-quit step of the main window's destruction: closes the window.
  static void Quit();
  // The window while it exists.
  static HelpWindow* Instance();

  // Where a clicked link leads: the file inside the help folder to show, or
  // an empty URL when the link is handed to the desktop or ignored.
  QUrl FollowLink(const QUrl& link);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  HelpWindow(QWidget* owner, const QString& helpFile);
  void OnAnchorClicked(const QUrl& link);
  // Tells a screen reader where the caret is and what is selected.
  void TellSelection();

  QString helpDir_;
  static QPointer<HelpWindow> instance_;
};

}  // namespace kr::ui
