#include "files/FileCommands.h"

#include "files/ResultFormat.h"

namespace kr {

std::string_view NamePart(std::string_view path, PathStyle style) {
  std::size_t start = 0;
  if (style == PathStyle::Posix) {
    const auto slash = path.rfind('/');
    if (slash != std::string_view::npos) start = slash + 1;
    return path.substr(start);
  }
  // Walk by characters so that the second byte of a double-byte character
  // (which may be 0x5C, the backslash) is never taken for a separator.
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (IsLeadByte(byte)) {
      ++i;
      continue;
    }
    if (byte == '\\' || byte == ':') start = i + 1;
  }
  return path.substr(start);
}

std::string DocumentCaption(std::string_view path, PathStyle style) {
  std::string caption(kCaptionPrefix);
  caption += NamePart(path, style);
  return caption;
}

FileCommands::FileCommands(ResultSheet& sheet, FileDialogs& dialogs, DocumentFiles& files,
                           DocumentView& view, PathStyle style)
    : sheet_(sheet), dialogs_(dialogs), files_(files), view_(view), style_(style) {}

bool FileCommands::SaveChangesFirst(Sender sender) {
  if (!sheet_.Modified()) return true;
  switch (dialogs_.AskSaveChanges()) {
    case Answer::Cancel:
      return false;
    case Answer::Yes:
      // A cancelled Save As saves nothing, and the command still goes on.
      Save(sender);
      return true;
    case Answer::No:
      return true;
  }
  return false;
}

void FileCommands::Open(Sender sender) {
  if (!SaveChangesFirst(sender)) return;

  if (sender != Sender::MainWindow) {
    auto chosen = dialogs_.ChooseOpenFile(openFileName_);
    if (!chosen) {
      sheet_.SetModified(false);
      return;
    }
    openFileName_ = std::move(*chosen);
  }

  const std::string path = openFileName_;
  // One byte over the limit is enough for the reader to refuse the document.
  // The raw bytes go as soon as the body has been read from them, and Fill
  // works in place, so a large document is held about twice, not four times.
  auto document = ReadDocument(files_.ReadAll(path, kMaxDocumentBytes + 1));

  // Before the document is checked: a file that is not a result document
  // still heads the recent list.
  view_.AddRecentFile(path);

  if (!document) {
    dialogs_.ShowNotResultFile();
    return;
  }

  Fill(path, [&] { return FillSheet(sheet_, *std::move(document)); });
  sheet_.SetModified(false);
}

void FileCommands::Fill(const std::string& path, const std::function<Bytes()>& fillCells) {
  sheet_.SetFileName(path);
  view_.SetCaption(path.empty() ? std::string(kPlainCaption) : DocumentCaption(path, style_));
  Bytes rest = fillCells();
  view_.RecalculateAfterOpen();
  sheet_.SetCommonPart(std::move(rest));
}

bool FileCommands::Restore(const std::string& path, std::string_view bytes) {
  if (const auto fields = SplitDocumentText(bytes)) {
    Fill(path, [&] { return FillSheet(sheet_, *fields); });
  } else {
    auto document = ReadDocument(bytes);
    if (!document) return false;
    Fill(path, [&] { return FillSheet(sheet_, *std::move(document)); });
  }
  sheet_.SetModified(true);
  return true;
}

void FileCommands::Save(Sender sender) {
  if (sheet_.FileName().empty()) {
    SaveAs(sender);
    return;
  }
  const std::string path = sheet_.FileName();
  files_.WriteAll(path, DocumentText(sheet_));
  view_.AddRecentFile(path);
  sheet_.SetModified(false);
}

void FileCommands::SaveAs(Sender sender) {
  auto chosen = dialogs_.ChooseSaveFile(sheet_.FileName());
  if (!chosen || chosen->empty()) return;
  // The new name shows before the write, and stays if the write fails.
  sheet_.SetFileName(*chosen);
  view_.SetCaption(DocumentCaption(*chosen, style_));
  Save(sender);
}

bool FileCommands::CloseQuery() { return SaveChangesFirst(Sender::MainWindow); }

}  // namespace kr
