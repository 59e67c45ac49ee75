// The file commands' dialogs and questions, shown through the Prompts seam.
#pragma once

#include <optional>
#include <string>

#include "files/FileCommands.h"
#include "ui/prompts/Prompts.h"

class QWidget;

namespace kr::ui {

// The open and save dialogs with their titles, filters and default extension,
// the unsaved-changes question and the not-a-result-file notice. Each file
// dialog remembers the filter last chosen in it. A dialog shows its preset
// name as Qt can; choosing that name as shown keeps the preset's exact bytes.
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
