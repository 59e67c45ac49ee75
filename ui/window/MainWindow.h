// The main window (frmMain): the grid of 71 lettered rows with four cells
// each, the two live averages, the copy, common-part and guided-entry
// buttons and the main menu. It owns the document for the whole run (the
// sheet, whose item texts' bytes are the truth, with its history, modified
// mark and recovery copy), the statistics beside it, the settings and the
// recent files. The painted sheet and the statistics follow the sheet
// themselves; the window shows what the statistics tell. Commands delegate
// to the core (FileCommands, the result text); errors escaping them go to
// the central error box.
#pragma once

#include <QColor>
#include <QMainWindow>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Settings.h"
#include "files/FileCommands.h"
#include "files/RecentFiles.h"
#include "settings/PreferenceStore.h"
#include "sheet/ResultSheet.h"
#include "sheet/Statistics.h"
#include "ui/sheet/CellEditor.h"
#include "ui/document/Document.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace kr::ui {

class AveragesBox;
class QtFileDialogs;
class SheetView;
class SubDialog;

class MainWindow : public QMainWindow, private DocumentView {
  Q_OBJECT
 public:
  // The client area below the menu bar.
  static constexpr int kClientWidth = 632;
  static constexpr int kClientHeight = 434;
  // MIME type of the clipboard's Shift-JIS copy of the result text.
  static constexpr const char* kShiftJisMimeType = "text/plain;charset=Shift_JIS";

  // Builds the window, its menus and the grid; nothing is read yet.
  // `preferences` must outlive the window.
  explicit MainWindow(PreferenceBackend& preferences, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The creation steps after the widgets exist (the new document is not
  // modified): read the recent files and build their menu entries, read the
  // settings, offer the recovery copies, then open `document` (the command line's) without a
  // dialog. An error is shown in the error box and skips the remaining
  // steps; the window opens anyway. When a recovery copy was put into the
  // sheet, the document is opened only once the window shows that sheet:
  // its open asks whether to save the restored changes, and the player
  // answers with the sheet in view.
  void FormCreate(const std::optional<std::string>& document);
  // At the end of the run: closes the help window, stores the recent files.
  void FormDestroy();
  // Creates the one common-part dialog of the run, hidden (btnNacro does so
  // on its first use).
  void createCommonPartDialog();
  // The help file F1 opens, settled by FormCreate.
  const QString& helpFile() const { return helpFile_; }

  // --- the document and the settings ---------------------------------------
  Document& document() { return document_; }
  ResultSheet& sheet() { return document_.sheet(); }
  const Settings& settings() const { return settings_; }
  const SheetStatistics& statistics() const { return statistics_; }
  FileCommands& fileCommands() { return *commands_; }

  // What closing the settings dialog leads to (E1Click): the settings
  // `chosen` by OK are stored and become the window's, unless the store
  // fails (its message shows, and the settings stay as they were); then, OK
  // or not, the average price and the highlighting are worked out again
  // without marking the sheet modified, and with highlighting off every
  // price cell gets the normal background.
  void applySettings(const std::optional<Settings>& chosen);

  // Save (Save1Click's work) for callers that handle errors themselves, such
  // as the guided entry's automatic save: any error escapes.
  void Save();

  // Keeps a recovery copy of the document in `folder` while the sheet is
  // modified; FormCreate then offers the copies of windows that ended
  // without saving, before it opens the command line's document.
  void keepRecoveryCopies(const QString& folder);
  RecoveryWriter* recoveryWriter() const { return document_.recoveryWriter(); }

  // Replaces the file access (tests make writes fail part-way).
  void setDocumentFiles(std::unique_ptr<DocumentFiles> files);

  // The session is ending (log-out, shut-down): runs the close query; false
  // refuses the end. Once allowed, closing the window asks nothing more
  // unless the sheet changes again.
  bool approveSessionEnd();

  // --- widgets, for the dialogs and the tests ---------------------------------
  SheetView* sheetView() const { return sheetView_; }
  SheetHistory& history() { return document_.history(); }
  QLabel* priceLabel() const { return lblPrice_; }
  QLabel* stLabel() const { return lblSt_; }
  QPushButton* copyButton() const { return cmbClip_; }
  QPushButton* commonPartButton() const { return button1_; }
  QPushButton* macroButton() const { return btnMacro_; }
  // The recent-file entries between N1 and N4, newest first.
  QList<QAction*> recentFileActions() const;
  // The menu entry of that object name ("Open1", "N2", "E1", ...).
  QAction* menuAction(const QString& name) const;

 public slots:
  void Open1Click();
  void Save1Click();
  void SaveAs1Click();
  void Exit1Click();
  void RecentFileClick();
  // Copies the result text to the clipboard as Unicode text and as the exact
  // Shift-JIS bytes; Modified stays as it is.
  void cmbClipClick();
  // Shows the common-part dialog (created once, hidden between uses).
  void btnNacro();
  void btnMacroClick();
  // The settings dialog, then applySettings with what it hands back.
  void E1Click();
  void undoClick();
  void redoClick();
  void Contents1Click();
  void About1Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // A file dropped on the window opens as a recent entry does; anything
  // other than a local file is refused at the drag's entry.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // DocumentView
  void SetCaption(const std::string& caption) override;
  void AddRecentFile(const std::string& path) override;
  bool Modified() const override { return document_.modified(); }
  void DocumentMatchesFile() override;

  void buildStaticControls(QWidget* client);
  void buildMenus();
  void buildSheet(QWidget* client);
  void makeFileCommands();
  // Open without the dialog (Sender::MainWindow), of the path given.
  void openWithoutDialog(const std::string& path);
  void rebuildRecentMenu();
  // Merges `path` (empty: nothing new) into the stored recent files at once:
  // a crash later loses none of them.
  void storeRecentFiles(const std::string& path);
  void onReplayed(int row, ItemKind item, bool undone);
  // The statistics' notice: the two averages and the highlighted prices.
  void showStatistics(const SheetStatistics::Figures& figures);

  PreferenceBackend& preferences_;
  Document document_;
  Settings settings_;
  // Beside the document, after the settings it reads.
  SheetStatistics statistics_;
  RecentFiles recentFiles_;

  std::unique_ptr<QtFileDialogs> dialogs_;
  std::unique_ptr<DocumentFiles> files_;
  std::unique_ptr<FileCommands> commands_;

  SheetView* sheetView_ = nullptr;

  AveragesBox* bevel1_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* lblPrice_ = nullptr;
  QLabel* label2_ = nullptr;
  QLabel* lblSt_ = nullptr;
  QPushButton* cmbClip_ = nullptr;
  QPushButton* button1_ = nullptr;
  QPushButton* btnMacro_ = nullptr;
  QMenu* file1_ = nullptr;
  QAction* n1_ = nullptr;
  QAction* n4_ = nullptr;

  SubDialog* frmSub_ = nullptr;
  QString helpFile_;

  bool centred_ = false;
  // The command line's document, waiting for the first showing (FormCreate).
  std::optional<std::string> documentAfterShowing_;
  // The document's change count when a session end was approved: closing asks
  // nothing more while it stands there (see approveSessionEnd).
  std::optional<unsigned long long> approvedAt_;
  // The recent files added since the last store that worked, and whether the
  // player has been told that it failed.
  std::vector<std::string> unstoredRecentFiles_;
  bool recentStoreFailed_ = false;
};

}  // namespace kr::ui
