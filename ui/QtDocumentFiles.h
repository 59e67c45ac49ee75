// The Qt side of the file commands: whole-file reading and atomic writing
// (QSaveFile), and the dialogs the commands show, through the Prompts seam.
#pragma once

#include <QIODevice>
#include <QString>

#include "files/FileCommands.h"
#include "ui/Prompts.h"

class QWidget;

namespace kr::ui {

// Paths of the core (the platform's own form) to and from QString.
QString ToQtPath(const std::string& path);
std::string FromQtPath(const QString& path);

class QtDocumentFiles : public DocumentFiles {
 public:
  Bytes ReadAll(const std::string& path, std::size_t limit) override;

  // Writes a temporary file beside the target and renames it over the target
  // only when every byte is on disk, so a failed save leaves the previous file
  // byte for byte. A symlinked document keeps its link (the link's target is
  // replaced) and the replaced file's permission bits are kept. A file without
  // any write permission bit is refused even where the rename would succeed,
  // as a read-only document is meant to stay as it is.
  void WriteAll(const std::string& path, const Bytes& bytes) override;

 protected:
  // Writes one piece of the document; returns the count written or -1.
  // Tests override it to make a write fail part-way (a full disk).
  virtual qint64 WritePiece(QIODevice& device, const char* data, qint64 size);
};

// The open and save dialogs with their titles, filters and default extension,
// the unsaved-changes question and the not-a-result-file notice. Each file
// dialog remembers the filter last chosen in it.
class QtFileDialogs : public FileDialogs {
 public:
  explicit QtFileDialogs(QWidget* parent);

  kr::Answer AskSaveChanges() override;
  std::optional<std::string> ChooseOpenFile(const std::string& initialPath) override;
  std::optional<std::string> ChooseSaveFile(const std::string& initialPath) override;
  void ShowNotResultFile() override;

 private:
  QWidget* parent_;
  FileDialogOptions open_;
  FileDialogOptions save_;
};

}  // namespace kr::ui
