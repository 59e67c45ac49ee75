#include "files/FileCommands.h"

#include <algorithm>

#include "files/ResultFormat.h"

namespace kr {

std::string_view NamePart(std::string_view path, PathStyle style) {
  std::size_t start = 0;
  if (style == PathStyle::Posix) {
    const auto slash = path.rfind('/');
    if (slash != std::string_view::npos) start = slash + 1;
    return path.substr(start);
  }
  // A Windows path is UTF-8 here, whose multi-byte characters hold no ASCII
  // bytes, so every backslash or colon byte is a separator.
  const auto separator = path.find_last_of("\\:");
  if (separator != std::string_view::npos) start = separator + 1;
  return path.substr(start);
}

namespace {

bool IsSeparator(char c, PathStyle style) {
  return c == '/' || (style == PathStyle::Windows && c == '\\');
}

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// How much of a Windows folder ".." never removes: "C:\\" or "\\\\server\\share".
std::size_t RootLength(std::string_view folder) {
  if (HasDrive(folder)) return std::min(folder.size(), std::size_t{3});
  std::size_t at = 2;  // past "\\\\"
  for (int part = 0; part < 2 && at < folder.size(); ++part) {
    while (at < folder.size() && !IsSeparator(folder[at], PathStyle::Windows)) ++at;
    if (part == 0 && at < folder.size()) ++at;
  }
  return std::min(at, folder.size());
}

// Appends the steps of `relative` to `base`, one separator between steps,
// leaving out empty and "." steps. Windows takes ".." lexically itself (it
// removes the step before it, never past the root of `base`), so a Windows
// path does too; elsewhere ".." stays.
std::string JoinSteps(std::string base, std::string_view relative, PathStyle style) {
  const char separator = style == PathStyle::Windows ? '\\' : '/';
  const std::size_t root = style == PathStyle::Windows ? RootLength(base) : 0;
  std::size_t at = 0;
  while (at <= relative.size()) {
    std::size_t end = at;
    while (end < relative.size() && !IsSeparator(relative[end], style)) ++end;
    const std::string_view step = relative.substr(at, end - at);
    if (step == ".." && style == PathStyle::Windows) {
      while (base.size() > root && IsSeparator(base.back(), style)) base.pop_back();
      while (base.size() > root && !IsSeparator(base.back(), style)) base.pop_back();
    } else if (!step.empty() && step != ".") {
      if (base.empty() || !IsSeparator(base.back(), style)) base += separator;
      base += step;
    }
    at = end + 1;
  }
  // A name that ended in a separator names a folder; keep that.
  if (!relative.empty() && IsSeparator(relative.back(), style) && !IsSeparator(base.back(), style))
    base += separator;
  return base;
}

}  // namespace

std::string AbsolutePath(std::string_view path, std::string_view folder, PathStyle style) {
  if (path.empty() || folder.empty()) return std::string(path);
  if (style == PathStyle::Posix) {
    if (path.front() == '/') return std::string(path);
    return JoinSteps(std::string(folder), path, style);
  }
  const bool rooted = IsSeparator(path.front(), style);  // "\\x.kr", "\\\\server\\share"
  if (HasDrive(path) && path.size() > 2 && IsSeparator(path[2], style)) return std::string(path);
  if (rooted && path.size() > 1 && IsSeparator(path[1], style)) return std::string(path);
  if (rooted) {
    if (!HasDrive(folder)) return std::string(path);  // the root of a share: the system's to know
    return JoinSteps(std::string(folder.substr(0, 2)) + "\\", path, style);
  }
  if (HasDrive(path)) {
    // Another drive's working folder is the system's to know.
    if (!HasDrive(folder) || (path[0] | 0x20) != (folder[0] | 0x20)) return std::string(path);
    path.remove_prefix(2);
  }
  return JoinSteps(std::string(folder), path, style);
}

std::string DocumentCaption(std::string_view path, PathStyle style) {
  std::string caption(kCaptionPrefix);
  caption += NamePart(path, style);
  return caption;
}

FileCommands::FileCommands(ResultSheet& sheet, FileDialogs& dialogs, DocumentFiles& files,
                           DocumentView& view, PathStyle style)
    : sheet_(sheet), dialogs_(dialogs), files_(files), view_(view), style_(style) {}

bool FileCommands::SaveChangesFirst() {
  if (!view_.Modified()) return true;
  switch (dialogs_.AskSaveChanges()) {
    case Answer::Cancel:
      return false;
    case Answer::Yes:
      // A cancelled Save As saved nothing: the command stops there, as on
      // Cancel, so that no work is lost.
      return Save();
    case Answer::No:
      return true;
  }
  return false;
}

void FileCommands::Open(Sender sender) {
  if (!SaveChangesFirst()) return;

  if (sender != Sender::MainWindow) {
    auto chosen = dialogs_.ChooseOpenFile(openFileName_);
    // Nothing was opened, so the sheet is as unsaved as it was.
    if (!chosen) return;
    openFileName_ = std::move(*chosen);
  }

  const std::string path = openFileName_;
  // The reader reads the notes straight into the common part's memory and
  // Fill moves that into the sheet, so a large document is held once.
  auto document = ReadDocument(*files_.OpenForReading(path));

  // Before the document is checked: a file that is not a result document
  // still heads the recent list.
  view_.AddRecentFile(path);

  if (!document) {
    dialogs_.ShowNotResultFile();
    return;
  }

  Fill(path, [&] { FillSheet(sheet_, *std::move(document)); });
  view_.DocumentMatchesFile();
}

void FileCommands::Fill(const std::string& path, const std::function<void()>& fill) {
  sheet_.SetFileName(path);
  view_.SetCaption(path.empty() ? std::string(kPlainCaption) : DocumentCaption(path, style_));
  fill();
}

bool FileCommands::Restore(const std::string& path, std::string_view bytes) {
  if (const auto fields = SplitDocumentText(bytes)) {
    Fill(path, [&] { FillSheet(sheet_, *fields); });
  } else {
    auto document = ReadDocument(bytes);
    if (!document) return false;
    Fill(path, [&] { FillSheet(sheet_, *std::move(document)); });
  }
  return true;
}

bool FileCommands::Save() {
  if (sheet_.FileName().empty()) return SaveAs();
  const std::string path = sheet_.FileName();
  files_.WriteAll(path, DocumentText(sheet_));
  view_.AddRecentFile(path);
  view_.DocumentMatchesFile();
  return true;
}

bool FileCommands::SaveAs() {
  auto chosen = dialogs_.ChooseSaveFile(sheet_.FileName());
  if (!chosen || chosen->empty()) return false;
  // The new name shows before the write, and stays if the write fails.
  sheet_.SetFileName(*chosen);
  view_.SetCaption(DocumentCaption(*chosen, style_));
  return Save();
}

bool FileCommands::CloseQuery() { return SaveChangesFirst(); }

}  // namespace kr
