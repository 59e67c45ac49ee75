#include "ui/window/MainWindow.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "base/Error.h"
#include "files/ResultFormat.h"
#include "settings/RecentFilesStore.h"
#include "settings/SettingsStore.h"
#include "sheet/Statistics.h"
#include "ui/look/ColorValues.h"
#include "ui/platform/Cp932.h"
#include "ui/platform/ReaderNotice.h"
#include "ui/look/DialogLook.h"
#include "ui/prompts/ErrorBox.h"
#include "ui/window/AveragesBox.h"
#include "ui/window/MacroModePrompts.h"
#include "ui/dialogs/HelpWindow.h"
#include "ui/dialogs/OptionDialog.h"
#include "ui/prompts/Prompts.h"
#include "ui/platform/SystemDocumentFiles.h"
#include "ui/prompts/QtFileDialogs.h"
#include "ui/recovery/RecoveryOffer.h"
#include "ui/recovery/RecoveryWriter.h"
#include "ui/sheet/CellLabels.h"
#include "ui/sheet/SheetAccessibility.h"
#include "ui/sheet/SheetHistory.h"
#include "ui/sheet/SheetView.h"
#include "ui/dialogs/SubDialog.h"
#include "ui/dialogs/VersionDialog.h"

namespace kr::ui {

namespace {

// The averages' labels keep their right edge here as their text changes.
constexpr int kAverageRightEdge = 542;

// How wide a recent entry may be, in lines of the menu's font.
constexpr int kRecentEntryWidth = 30;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->move(left, top);
  label->adjustSize();
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int top) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(437, top, 153, 25);
  button->setAutoDefault(false);
  return button;
}

// The size a label of plain text (no word wrap, indent or margin, as the
// averages' are) hints for itself: the box its font lays the text out in,
// with its contents margins. QLabel::sizeHint() lays the text out three
// times over, for its minimum size as well; an average changes at almost
// every keystroke.
QSize PlainTextSize(QLabel* label) {
  label->ensurePolished();  // the style's font, as sizeHint() takes it
  const int flags = static_cast<int>(label->alignment() & ~(Qt::AlignVCenter | Qt::AlignHCenter));
  const QSize text = label->fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), flags, label->text()).size();
  const QMargins margins = label->contentsMargins();
  return text + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// Sets a label's text, keeping its right edge where it was.
void SetRightAligned(QLabel* label, const QString& text) {
  if (label->text() == text) return;
  label->setText(text);
  const QSize size = PlainTextSize(label);
  const int width = std::max(4, size.width());
  label->setGeometry(kAverageRightEdge - width, label->y(), width, size.height());
}

// The document a drag brings: the first local file (not a folder) of its
// URL list, as a file manager offers it. Only a copy is taken: a file
// manager must never move or delete the file on Kanaroll's account.
std::optional<QString> DraggedDocument(const QDropEvent& event) {
  if (!(event.possibleActions() & Qt::CopyAction)) return std::nullopt;
  for (const QUrl& url : event.mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (!path.isEmpty() && !QFileInfo(path).isDir()) return path;
  }
  return std::nullopt;
}

// A window title shows "[*]" as the modification mark; "[*][*]" is a literal.
QString TitleText(QString text) {
  text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  return text;
}

}  // namespace

MainWindow::MainWindow(PreferenceBackend& preferences, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      preferences_(preferences),
      statistics_(document_.sheet(), settings_, [] { return QLocale::system().decimalPoint().toStdString(); }) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QString::fromUtf8(kPlainCaption.data(), static_cast<qsizetype>(kPlainCaption.size())));
  setFont(KanarollFont());

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);

  connect(&document_.history(), &SheetHistory::replayed, this, &MainWindow::onReplayed);
  buildMenus();
  // The static controls come first in the tab order, then the grid row by row.
  buildStaticControls(client);
  buildSheet(client);
  KeepFixedSize(this);
  setAcceptDrops(true);

  dialogs_ = std::make_unique<QtFileDialogs>(this);
  setDocumentFiles(std::make_unique<SystemDocumentFiles>());

  statistics_.SetNotice([this](const SheetStatistics::Figures& figures) { showStatistics(figures); });
  cmbClip_->setFocus();
}

// The cells show the document: they go before it.
MainWindow::~MainWindow() { delete sheetView_; }

void MainWindow::buildStaticControls(QWidget* client) {
  bevel1_ = new AveragesBox(client);
  bevel1_->setObjectName(QStringLiteral("Bevel1"));
  bevel1_->setGeometry(437, 248, 153, 97);

  // Each average is read as it shows, its caption beside it; the box tells
  // both at once.
  label1_ = MakeLabel(client, "Label1", QStringLiteral("平均価格"), 445, 256);
  lblPrice_ = MakeLabel(client, "lblPrice", QString(), 538, 272);
  lblPrice_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The averages change at almost every keystroke: an opaque label repaints
  // alone, not the sheet and the bevel under it as well (its background is
  // the window's, as theirs is there).
  lblPrice_->setAutoFillBackground(true);
  lblPrice_->setAccessibleDescription(label1_->text());
  SetRightAligned(lblPrice_, QString());
  label2_ = MakeLabel(client, "Label2", QStringLiteral("平均放牧耐え回数"), 445, 296);
  lblSt_ = MakeLabel(client, "lblSt", QString(), 538, 320);
  lblSt_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblSt_->setAutoFillBackground(true);
  lblSt_->setAccessibleDescription(label2_->text());
  SetRightAligned(lblSt_, QString());
  bevel1_->setAverages(label1_->text(), QString(), label2_->text(), QString());

  cmbClip_ = MakeButton(client, "cmbClip", QStringLiteral("クリップボードに結果をコピー"), 352);
  button1_ = MakeButton(client, "Button1", QStringLiteral("共通部分入力・表示"), 376);
  btnMacro_ = MakeButton(client, "btnMacro", QStringLiteral("マクロ互換モード"), 400);
  // A wider font than the one asked for (a system's stand-in) would cut the
  // longest caption.
  for (QPushButton* button : {cmbClip_, button1_, btnMacro_}) FitTextToWidth(button);
  connect(cmbClip_, &QPushButton::clicked, this, &MainWindow::cmbClipClick);
  connect(button1_, &QPushButton::clicked, this, &MainWindow::btnNacro);
  connect(btnMacro_, &QPushButton::clicked, this, &MainWindow::btnMacroClick);
}

void MainWindow::buildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));

  auto addMenu = [&](const char* name, const QString& title) {
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
  };
  auto addEntry = [&](QMenu* menu, const char* name, const QString& text, const QKeySequence& key,
                      void (MainWindow::*slot)(), bool enabled = true) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  auto addSeparator = [&](QMenu* menu, const char* name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
  };

  file1_ = addMenu("File1", QStringLiteral("ファイル(&F)"));
  file1_->setToolTipsVisible(true);
  addEntry(file1_, "Open1", QStringLiteral("開く(&O)..."), QKeySequence(Qt::CTRL | Qt::Key_O),
           &MainWindow::Open1Click);
  addEntry(file1_, "Save1", QStringLiteral("保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S),
           &MainWindow::Save1Click);
  addEntry(file1_, "SaveAs1", QStringLiteral("名前を付けて保存(&A)..."), QKeySequence(),
           &MainWindow::SaveAs1Click);
  n1_ = addSeparator(file1_, "N1");
  n4_ = addSeparator(file1_, "N4");
  addEntry(file1_, "Exit1", QStringLiteral("終了(&X)"), QKeySequence(), &MainWindow::Exit1Click);

  QMenu* edit = addMenu("mnuEdit", QStringLiteral("編集(&E)"));
  QAction* undo = addEntry(edit, "mnuUndo", QStringLiteral("元に戻す(&U)"), QKeySequence::Undo,
                           &MainWindow::undoClick, false);
  QAction* redo = addEntry(edit, "mnuRedo", QStringLiteral("やり直し(&R)"), QKeySequence(Qt::CTRL | Qt::Key_Y),
                           &MainWindow::redoClick, false);
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  connect(&document_.history().stack(), &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
  connect(&document_.history().stack(), &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
  addSeparator(edit, "N6");
  addEntry(edit, "mnuKekkacopy", QStringLiteral("クリップボードに結果をコピー(&C)"),
           QKeySequence(Qt::Key_F7), &MainWindow::cmbClipClick);
  addSeparator(edit, "N3");
  addEntry(edit, "N2", QStringLiteral("共通部分入力・表示(&K)..."), QKeySequence(Qt::Key_F3),
           &MainWindow::btnNacro);
  addEntry(edit, "N5", QStringLiteral("マクロ互換モード(&M)..."), QKeySequence(Qt::Key_F9),
           &MainWindow::btnMacroClick);

  QMenu* options = addMenu("O1", QStringLiteral("設定(&O)"));
  addEntry(options, "E1", QStringLiteral("環境設定(&E)"), QKeySequence(Qt::CTRL | Qt::Key_E),
           &MainWindow::E1Click);

  QMenu* help = addMenu("Help1", QStringLiteral("ヘルプ(&H)"));
  addEntry(help, "Contents1", QStringLiteral("目次(&C)"), QKeySequence(Qt::Key_F1),
           &MainWindow::Contents1Click);
  addEntry(help, "About1", QStringLiteral("バージョン情報(&A)..."), QKeySequence(),
           &MainWindow::About1Click);
}

void MainWindow::buildSheet(QWidget* client) {
  // Screen readers see the grid as a table of entry fields.
  InstallSheetAccessibility();
  sheetView_ = new SheetView(client, document_.sheet());
  connect(sheetView_, &SheetView::edited, &document_.history(), &SheetHistory::edit);
  connect(sheetView_, &SheetView::currentChanged, &document_.history(), &SheetHistory::endTypingRun);
  sheetView_->setHistoryActions(menuAction(QStringLiteral("mnuUndo")),
                                menuAction(QStringLiteral("mnuRedo")));
}

void MainWindow::makeFileCommands() {
  std::string openFileName;
  if (commands_) openFileName = commands_->OpenFileName();
  DocumentView& view = *this;
  commands_ = std::make_unique<FileCommands>(document_.sheet(), *dialogs_, *files_, view);
  commands_->SetOpenFileName(std::move(openFileName));
}

void MainWindow::keepRecoveryCopies(const QString& folder) {
  document_.keepRecoveryCopies(folder);
  RecoveryWriter* writer = recoveryWriter();
  // Said once each: the player's changes are no longer kept safe, and they
  // are again.
  connect(writer, &RecoveryWriter::copiesFailing, this,
          [this](const QString& message) { Prompts::error(this, QString::fromStdString(ErrorBoxText(message.toStdString()))); });
  connect(writer, &RecoveryWriter::copiesResumed, this,
          [this](const QString& message) { Prompts::notice(this, message); });
}

void MainWindow::setDocumentFiles(std::unique_ptr<DocumentFiles> files) {
  files_ = std::move(files);
  // A document written in place (its folder may not be written) has its
  // new bytes in the recovery copy first.
  if (auto* system = dynamic_cast<SystemDocumentFiles*>(files_.get()))
    system->setKeepSafe([this](const std::string& path, const Bytes& bytes) {
      RecoveryWriter* writer = recoveryWriter();
      return writer && writer->keepSafe(path, bytes);
    });
  makeFileCommands();
}

QAction* MainWindow::menuAction(const QString& name) const {
  return menuBar()->findChild<QAction*>(name);
}

// --- start and end -----------------------------------------------------------

void MainWindow::FormCreate(const std::optional<std::string>& document) {
  helpFile_ = HelpFileOfThisProgram();
  // The grid was built with the window; no change event fired meanwhile.
  const bool read = RunCommand(this, [&] {
    PreferenceStore store(preferences_);
    LoadRecentFiles(store, recentFiles_);
    rebuildRecentMenu();
    LoadSettings(store, settings_);
  });
  // A damaged preference file was moved aside, or the file or its folder
  // cannot be used: say so once.
  const std::string notice = preferences_.TakeNotice();
  if (!notice.empty()) Prompts::error(this, QString::fromStdString(ErrorBoxText(notice)));
  // Typed values left by a window that ended without saving come first, even
  // when the preferences could not be read.
  if (RecoveryWriter* writer = recoveryWriter())
    RecoveryOffer(this, *writer, [this](const std::string& path, std::string_view document) {
      return commands_->Restore(path, document);
    }).run();
  if (!read) {
    rebuildRecentMenu();  // the entries read before the error
    return;
  }
  if (!document) return;
  // The restored sheet is modified: the open will ask about it.
  if (document_.modified())
    documentAfterShowing_ = document;
  else
    openWithoutDialog(*document);
}

void MainWindow::FormDestroy() {
  HelpWindow::Quit();
  // Each change was merged into the stored list as it came; this catches up
  // on those that failed, and leaves other windows' entries alone.
  storeRecentFiles({});
}

void MainWindow::showEvent(QShowEvent* event) {
  if (!centred_) {
    centred_ = true;
    CenterOnScreen(this);
  }
  // Once the window is on the screen, from the event loop.
  if (documentAfterShowing_)
    QTimer::singleShot(0, this, [this] {
      if (const auto document = std::exchange(documentAfterShowing_, std::nullopt))
        openWithoutDialog(*document);
    });
  QMainWindow::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Text being composed is typed text: the question below counts it.
  sheetView_->commitComposition();
  bool mayClose = approvedAt_ == document_.changes();
  if (!mayClose) RunCommand(this, [&] { mayClose = commands_->CloseQuery(); });
  if (mayClose) {
    // Whatever the answer was, the player has decided about the changes.
    if (RecoveryWriter* writer = recoveryWriter()) writer->discard();
    event->accept();
  } else {
    event->ignore();
  }
}

bool MainWindow::approveSessionEnd() {
  sheetView_->commitComposition();
  bool mayEnd = false;
  RunCommand(this, [&] { mayEnd = commands_->CloseQuery(); });
  // A session end that another program then cancels leaves the window
  // running: any change after this answer makes the next close ask again.
  if (mayEnd)
    approvedAt_ = document_.changes();
  else
    approvedAt_.reset();
  return mayEnd;
}

// --- the sheet and the live statistics ---------------------------------------

void MainWindow::showStatistics(const SheetStatistics::Figures& figures) {
  SetRightAligned(lblPrice_, QString::fromStdString(figures.averagePrice));
  SetRightAligned(lblSt_, QString::fromStdString(figures.averageSt));
  bevel1_->setAverages(label1_->text(), lblPrice_->text(), label2_->text(), lblSt_->text());
  sheetView_->setHighlights(figures.highlighted, QColor::fromRgb(ToQColor(settings_.Color, palette()).rgb()));
}

void MainWindow::undoClick() {
  sheetView_->commitComposition();
  document_.history().undo();
}

void MainWindow::redoClick() {
  sheetView_->commitComposition();
  document_.history().redo();
}

void MainWindow::onReplayed(int row, ItemKind item, bool undone) {
  // The cell that changed comes into view under the caret.
  if (row >= 0 && sheetView_->editor()->hasFocus()) sheetView_->setCurrent({row, item});
  // A reader hears what changed, wherever it was: the caret may have stayed
  // in the cell, which a reader then does not present again.
  if (row < 0) {
    TellScreenReader(this, ReplayNotice(undone, row, item, QString(), false));
    return;
  }
  TellScreenReader(this, ReplayNotice(undone, row, item, sheetView_->text(row, item), sheetView_->highlighted(row)));
}

void MainWindow::applySettings(const std::optional<Settings>& chosen) {
  if (chosen) {
    // A store that fails part-way keeps what it wrote; the window's
    // settings change only once all of them are stored.
    RunCommand(this, [&] {
      PreferenceStore store(preferences_);
      SaveSettings(store, *chosen);
      settings_ = *chosen;
    });
  }
  statistics_.SettingsChanged();
}

void MainWindow::DocumentMatchesFile() { document_.markSaved(); }

// --- file commands -----------------------------------------------------------

void MainWindow::SetCaption(const std::string& caption) {
  setWindowTitle(TitleText(ToQtPath(caption)));
}

// Every command that reads or replaces the sheet first takes what is being
// composed in a cell (from a menu the composition goes on meanwhile) into
// that cell.

void MainWindow::Open1Click() {
  sheetView_->commitComposition();
  RunCommand(this, [&] { commands_->Open(Sender::Control); });
}

void MainWindow::Save() {
  sheetView_->commitComposition();
  commands_->Save();
}

void MainWindow::Save1Click() {
  RunCommand(this, [&] { Save(); });
}

void MainWindow::SaveAs1Click() {
  sheetView_->commitComposition();
  RunCommand(this, [&] { commands_->SaveAs(); });
}

void MainWindow::Exit1Click() { close(); }

// --- recent files ------------------------------------------------------------

void MainWindow::AddRecentFile(const std::string& path) {
  recentFiles_.Add(path);
  storeRecentFiles(path);
  rebuildRecentMenu();
}

void MainWindow::storeRecentFiles(const std::string& path) {
  // The start said already that nothing can be stored this run. A failure
  // here is shown once, with its cause, until a store works again, and does
  // not undo the open or save that came before.
  if (preferences_.KeepsNoChanges()) return;
  if (!path.empty()) unstoredRecentFiles_.push_back(path);
  try {
    // Merged into the stored list, which another window may have changed:
    // the menu then shows both windows' documents.
    PreferenceStore store(preferences_);
    MergeRecentFiles(store, recentFiles_, unstoredRecentFiles_);
    unstoredRecentFiles_.clear();
    recentStoreFailed_ = false;
  } catch (const std::exception& error) {
    if (!std::exchange(recentStoreFailed_, true)) ShowErrorBox(this, error);
  }
}

void MainWindow::rebuildRecentMenu() {
  for (QAction* action : recentFileActions()) {
    file1_->removeAction(action);
    delete action;
  }
  // A long path is shortened in its middle, so that the menu keeps its
  // short-cut column on the screen; the whole path is the entry's tip.
  const QFontMetrics metrics(file1_->font());
  for (const std::string& entry : recentFiles_.Entries()) {
    // The caption shows the path as it is; an "&" in it is no access letter.
    const QString path = ToQtPath(entry);
    QString caption = ElidedPath(path, metrics, kRecentEntryWidth * metrics.height());
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto* action = new QAction(caption, file1_);
    action->setToolTip(path);
    action->setStatusTip(path);
    action->setData(QByteArray(entry.data(), static_cast<qsizetype>(entry.size())));
    connect(action, &QAction::triggered, this, &MainWindow::RecentFileClick);
    file1_->insertAction(n4_, action);
  }
}

QList<QAction*> MainWindow::recentFileActions() const {
  const QList<QAction*> all = file1_->actions();
  const auto first = all.indexOf(n1_) + 1;
  const auto last = all.indexOf(n4_);
  return all.mid(first, last - first);
}

void MainWindow::RecentFileClick() {
  auto* action = qobject_cast<QAction*>(sender());
  if (!action) return;
  openWithoutDialog(action->data().toByteArray().toStdString());
}

void MainWindow::openWithoutDialog(const std::string& path) {
  sheetView_->commitComposition();
  RunCommand(this, [&] {
    commands_->SetOpenFileName(path);
    commands_->Open(Sender::MainWindow);
  });
}

// --- dropping a file -----------------------------------------------------------

void MainWindow::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (!DraggedDocument(*event)) {
    event->ignore();  // no drop cursor
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::optional<QString> path = DraggedDocument(*event);
  if (!path) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // The open (its question, its messages) runs once the drop is over, so the
  // file manager is not kept waiting for the answers.
  QMetaObject::invokeMethod(
      this, [this, file = FromQtPath(*path)] { openWithoutDialog(file); }, Qt::QueuedConnection);
}

// --- copy --------------------------------------------------------------------

void MainWindow::cmbClipClick() {
  sheetView_->commitComposition();
  const Bytes text = ResultText(document_.sheet());
  auto* data = new QMimeData;
  data->setText(FromCp932(text));
  data->setData(QLatin1String(kShiftJisMimeType),
                QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  QGuiApplication::clipboard()->setMimeData(data);
}

// --- the dialogs ---------------------------------------------------------------

void MainWindow::createCommonPartDialog() {
  if (frmSub_) return;
  frmSub_ = new SubDialog(document_, this);
}

void MainWindow::btnNacro() {
  sheetView_->commitComposition();
  createCommonPartDialog();
  frmSub_->btnNacro();
}

void MainWindow::btnMacroClick() {
  sheetView_->commitComposition();
  // The automatic save lets a failure escape, so that it ends the walk.
  RunMacroMode(MacroModePrompts{this, document_.sheet(), settings_, [this] { Save(); },
                           [this](int row, ItemKind item) {
                             sheetView_->setCurrent({row, item});
                             sheetView_->editor()->setFocus(Qt::OtherFocusReason);
                           },
                           nullptr,  // the walk's one input box: RunMacroMode's
                           [this](int row, ItemKind item, Bytes text) {
                             document_.history().edit(row, item, std::move(text), EditKind::Other);
                           }});
}

void MainWindow::E1Click() { applySettings(OptionDialog::Edit(this, settings_)); }

void MainWindow::Contents1Click() { HelpWindow::ShowContents(this, helpFile_); }

void MainWindow::About1Click() { VersionDialog::About1Click(this); }

}  // namespace kr::ui
