#include "ui/dialogs/HelpWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QAccessible>
#include <QKeyEvent>
#include <QTextBlock>
#include <QStandardPaths>

#include "base/Error.h"
#include "ui/look/DialogLook.h"
#include "ui/prompts/LinkOpener.h"
#include "ui/prompts/Prompts.h"
#include "ui/Version.h"

namespace kr::ui {

QPointer<HelpWindow> HelpWindow::instance_;

QString HelpFileBesideProgram(const QString& programPath) {
  const QFileInfo program(programPath);
  const QString name = program.fileName();
  // "kanaroll.exe" gives "kanaroll.html". Testing for more than 0 keeps a name whole when it has
  // no dot or only a leading one.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString base = dot > 0 ? name.left(dot) : name;
  return program.dir().filePath(base + QStringLiteral(".html"));
}

QStringList InstalledHelpDirs(const QString& programPath) {
  QStringList dirs{QString::fromUtf8(kInstalledHelpDir)};
  const QDir bin = QFileInfo(programPath).dir();
  dirs << QDir::cleanPath(bin.filePath(QStringLiteral("../share/kanaroll/help")));
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    dirs << QDir(data).filePath(QStringLiteral("kanaroll/help"));
  // The first of equal entries stays, so the search order holds. A program in /usr/bin yields
  // /usr/share/kanaroll/help, which the standard locations may name again.
  dirs.removeDuplicates();
  return dirs;
}

QString FindHelpFile(const QString& programPath, const QStringList& helpDirs) {
  const QString beside = HelpFileBesideProgram(programPath);
  if (QFileInfo(beside).isFile()) return beside;
  for (const QString& dir : helpDirs) {
    const QString installed = QDir(dir).filePath(QString::fromLatin1(kHelpFileName));
    if (QFileInfo(installed).isFile()) return installed;
  }
  // Nothing was found: the bare name is not absolute, so ShowContents refuses it and quotes it in
  // its error box.
  return QFileInfo(beside).fileName();
}

int AnchorPosition(const QTextDocument& document, const QString& name) {
  if (name.isEmpty()) return 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block.charFormat().anchorNames().contains(name)) return block.position();
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
      if (fragment.fragment().charFormat().anchorNames().contains(name)) return fragment.fragment().position();
  }
  return 0;
}

QString HelpFileOfThisProgram() {
  const QString program = QCoreApplication::applicationFilePath();
  return FindHelpFile(program, InstalledHelpDirs(program));
}

HelpWindow::HelpWindow(QWidget* owner, const QString& helpFile)
    : QTextBrowser(owner), helpDir_(QFileInfo(helpFile).absolutePath()) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowFlag(Qt::Window);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Kanaroll ヘルプ"));
  setOpenLinks(false);
  setOpenExternalLinks(false);
  // Read by the keyboard as a page in a browser is: a caret that the arrows
  // move (a screen reader reads the line or word it comes to), Tab from link
  // to link, and Enter to follow the one Tab has chosen.
  setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
  resize(640, 600);
  connect(this, &QTextBrowser::anchorClicked, this, &HelpWindow::OnAnchorClicked);
  connect(this, &QTextBrowser::sourceChanged, this, [this] {
    if (!documentTitle().isEmpty()) setWindowTitle(documentTitle());
  });
}

HelpWindow* HelpWindow::Instance() { return instance_.data(); }

void HelpWindow::ShowContents(QWidget* owner, const QString& helpFile) {
  const QFileInfo file(helpFile);
  if (!file.isAbsolute() || !file.isFile()) {
    Prompts::error(owner, QString::fromStdString(ErrorBoxText(
                              FormatMessage("ヘルプファイル %s が見つかりません", file.fileName().toStdString()))));
    return;
  }
  // helpDir_ is set only in the constructor and bounds the links that may be followed, so help
  // from another folder needs a new window.
  if (!instance_ || instance_->helpDir_ != file.absolutePath()) {
    delete instance_.data();
    instance_ = new HelpWindow(owner, file.absoluteFilePath());
  }
  instance_->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
  // 640 by 600 is taller than the screen at a large display scale.
  FitOnScreen(instance_);
  instance_->show();
  FitOnScreen(instance_);
  instance_->raise();
  instance_->activateWindow();
}

void HelpWindow::Quit() { delete instance_.data(); }

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  // Esc closes the window, as it closes a dialog.
  if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
    event->accept();
    close();
    return;
  }
  QTextBrowser::keyPressEvent(event);
}

QUrl HelpWindow::FollowLink(const QUrl& link) {
  if (link.scheme().isEmpty() || link.isLocalFile()) {
    // Relative links resolve against the page on show. For "edit.html#copy" the file tests look at
    // edit.html, as toLocalFile() leaves out the fragment, while the returned target keeps it.
    // Pages in subfolders do not match helpDir_ and are ignored.
    const QUrl target = source().resolved(link);
    const QFileInfo file(target.toLocalFile());
    // Only the help pages themselves are shown here.
    if (target.isLocalFile() && file.absolutePath() == helpDir_ && file.isFile() &&
        file.suffix().compare(QLatin1String("html"), Qt::CaseInsensitive) == 0)
      return target;
    return {};
  }
  // The empty URL returned after this tells OnAnchorClicked to stay on the current page.
  OpenLink(link.toString());
  return {};
}

void HelpWindow::OnAnchorClicked(const QUrl& link) {
  const QUrl target = FollowLink(link);
  if (target.isEmpty()) return;
  setSource(target);
  // The caret goes where the link leads, so that the arrows read on from
  // there, and the line it comes to is selected, so that a screen reader
  // says it.
  QTextCursor cursor(document());
  cursor.setPosition(AnchorPosition(*document(), target.fragment()));
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  TellSelection();
}

bool HelpWindow::focusNextPrevChild(bool next) {
  const bool moved = QTextBrowser::focusNextPrevChild(next);
  // Tab has chosen the next link: Qt selects it without telling a screen
  // reader.
  if (moved && textCursor().hasSelection()) TellSelection();
  return moved;
}

void HelpWindow::TellSelection() {
  if (!QAccessible::isActive()) return;
  const QTextCursor cursor = textCursor();
  QAccessibleTextCursorEvent caret(this, cursor.position());
  QAccessible::updateAccessibility(&caret);
  QAccessibleTextSelectionEvent selection(this, cursor.selectionStart(), cursor.selectionEnd());
  QAccessible::updateAccessibility(&selection);
}

}  // namespace kr::ui
