// The commands that move a document between the sheet and a file: Open, Save,
// Save As and the close query, with the unsaved-changes question and the
// window caption. The logic is platform-free; dialogs, file access and the
// window are reached through the three small interfaces below.
//
// Errors (kr::Error) raised by file access or by the format end the command
// where they happen and propagate to the caller, which shows them in the
// error box. Flags keep the values they had at that point.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/Answer.h"
#include "files/ResultFormat.h"
#include "platform/PathRules.h"
#include "sheet/ResultSheet.h"

namespace kr {

inline constexpr std::string_view kCannotOpenMessage = "ﾌｧｲﾙ %s は開けません";
inline constexpr std::string_view kCannotCreateMessage = "ﾌｧｲﾙ %s を作成できません";
inline constexpr std::string_view kWriteErrorMessage = "ｽﾄﾘｰﾑへの書き込みｴﾗｰ";

// The window caption without a document, and its prefix with one (two blanks).
inline constexpr std::string_view kPlainCaption = "Kanaroll";
inline constexpr std::string_view kCaptionPrefix = "Kanaroll  ";

// The unsaved-changes question.
inline constexpr std::string_view kSaveQuestionCaption = "確認(Kanaroll)";
inline constexpr std::string_view kSaveQuestionText = "内容が変更されてますけど、\r\n保存します？";

// The last component of a path, under the rules of `style`.
std::string_view NamePart(std::string_view path, PathStyle style);

// A document named relative to a folder, as on a command line, made
// absolute against that folder (the working folder at start), lexically:
// links are not resolved, "." steps and doubled separators go, ".." steps
// stay (behind a link they need not lead to the folder's parent; Windows
// itself takes them lexically, so there they remove the step before), and
// the other bytes stay exactly as given. An absolute path comes back as it is.
// On Windows a path on the folder's drive ("\x.kr", "C:x.kr") takes the
// folder's drive; one on another drive is left to the system.
std::string AbsolutePath(std::string_view path, std::string_view folder, PathStyle style);

// "Kanaroll  " followed by the name part of the path.
std::string DocumentCaption(std::string_view path, PathStyle style);

// Who started an open. Open skips its dialog when the main window itself
// is the sender (a recent entry, the command line); a menu entry or button
// passes Control.
enum class Sender { MainWindow, Control };

// The dialogs the commands show.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The unsaved-changes question (Yes, No, Cancel; Yes is the default).
  virtual Answer AskSaveChanges() = 0;
  // The open dialog, showing `initialPath`; nullopt when cancelled.
  virtual std::optional<std::string> ChooseOpenFile(const std::string& initialPath) = 0;
  // The save dialog, preset with `initialPath`; nullopt when cancelled.
  virtual std::optional<std::string> ChooseSaveFile(const std::string& initialPath) = 0;
  // The notice for a file that is not a result document.
  virtual void ShowNotResultFile() = 0;
};

// Whole-file access. Paths are in the platform's own form.
class DocumentFiles {
 public:
  virtual ~DocumentFiles() = default;
  // Opens the file for the reader (ReadDocument), which reads its bytes in
  // order. Throws kr::Error with kCannotOpenMessage when the file cannot be
  // opened, and the source throws it when a read fails.
  virtual std::unique_ptr<DocumentSource> OpenForReading(const std::string& path) = 0;
  // Replaces the file's content with `bytes` so that a failure at any point
  // leaves the previous file as it was, or, where the file can only be
  // written in place, leaves the new bytes whole elsewhere first (the
  // recovery copy). Throws kr::Error with kCannotCreateMessage or
  // kWriteErrorMessage.
  virtual void WriteAll(const std::string& path, const Bytes& bytes) = 0;
};

// What the commands need of the main window. A whole document going into
// the sheet (an open, a restored copy) is the sheet's own notice
// (ResultSheet::Replace): whoever follows the sheet refreshes from it, and
// the document's history starts afresh there, leaving the document modified
// until DocumentMatchesFile() says otherwise.
class DocumentView {
 public:
  virtual ~DocumentView() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  // Moves a path to the top of the recent files and rebuilds their menu.
  virtual void AddRecentFile(const std::string& path) = 0;
  // Whether the document differs from its file (Modified): the
  // unsaved-changes question is asked only then.
  virtual bool Modified() const = 0;
  // The sheet now holds just what its file holds (after an open or a save):
  // it is not modified, and undoing back to this state makes it so again.
  virtual void DocumentMatchesFile() = 0;
};

class FileCommands {
 public:
  FileCommands(ResultSheet& sheet, FileDialogs& dialogs, DocumentFiles& files, DocumentView& view,
               PathStyle style = kNativePathStyle);

  // Open: asks about unsaved changes, shows the open dialog unless the
  // sender is the main window, reads and recognises the file and fills the
  // sheet. Stops when the question is cancelled, when its Yes saved nothing
  // (the Save As dialog was cancelled) and when the open dialog is
  // cancelled; Modified keeps its value then. Throws on a failed read or a
  // failed save in the question's Yes.
  void Open(Sender sender);
  // Save: writes to the sheet's FileName, or runs Save As when it is empty.
  // Returns whether the document was written: false when the Save As dialog
  // was cancelled. Throws when the write fails.
  bool Save();
  // Save As: asks for a name, takes it as FileName and caption, then saves.
  // Returns false when the dialog was cancelled.
  bool SaveAs();
  // The close query: whether the window may close. The window stays open
  // when the question is cancelled or its Yes saved nothing. Throws when
  // the save of a Yes answer fails, in which case the window stays open.
  bool CloseQuery();

  // Puts a kept copy of a document (the bytes a save writes) into the sheet
  // under `path` (empty for a document never saved), with its caption; the
  // sheet stays modified, since those changes are on no disk yet. The cells and
  // the common part come back exactly as written, line breaks in the notes
  // included; bytes of another form are read as an open reads them. False,
  // with the sheet untouched, when the bytes are not a result document.
  bool Restore(const std::string& path, std::string_view document);

  // The open dialog's file name: what Open reads when the main window is the
  // sender, and the name the open dialog starts with.
  const std::string& OpenFileName() const { return openFileName_; }
  void SetOpenFileName(std::string path) { openFileName_ = std::move(path); }

 private:
  // Step 1 of Open and Close: false when the command must stop, because the
  // user cancelled the question or the Save As of its Yes.
  bool SaveChangesFirst();
  // Takes `path` as FileName and caption, then replaces the sheet with
  // `fill`.
  void Fill(const std::string& path, const std::function<void()>& fill);

  ResultSheet& sheet_;
  FileDialogs& dialogs_;
  DocumentFiles& files_;
  DocumentView& view_;
  PathStyle style_;
  std::string openFileName_;
};

}  // namespace kr
