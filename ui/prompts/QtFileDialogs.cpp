#include "ui/prompts/QtFileDialogs.h"

#include <QFileInfo>

#include "files/ResultFormat.h"
#include "ui/platform/SystemDocumentFiles.h"

namespace kr::ui {

namespace {

// The dialogs can show a name that is not UTF-8 only with replacement
// characters, and hand back what they show. A chosen name that is the preset
// as shown (or its absolute form) means the preset itself, by its bytes.
std::string ChosenPath(const QString& chosen, const std::string& preset) {
  const QString shown = ToQtPath(preset);
  if (!preset.empty() && FromQtPath(shown) != preset &&
      (chosen == shown || chosen == QFileInfo(shown).absoluteFilePath()))
    return preset;
  return FromQtPath(chosen);
}

}  // namespace

QtFileDialogs::QtFileDialogs(QWidget* parent) : parent_(parent) {
  const QStringList filters{QStringLiteral("名前替えファイル(*.kr)"),
                            QStringLiteral("すべてのファイル(*.*)")};
  open_.title = QStringLiteral("開く");
  open_.filters = filters;
  open_.defaultSuffix = QStringLiteral("kr");
  save_.title = QStringLiteral("名前を付けて保存");
  save_.filters = filters;
  save_.defaultSuffix = QStringLiteral("kr");
}

kr::Answer QtFileDialogs::AskSaveChanges() {
  // Qt message boxes break lines at "\n".
  QString text = QString::fromUtf8(kSaveQuestionText.data(),
                                   static_cast<qsizetype>(kSaveQuestionText.size()));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QString caption = QString::fromUtf8(kSaveQuestionCaption.data(),
                                            static_cast<qsizetype>(kSaveQuestionCaption.size()));
  return Prompts::question(parent_, caption, text);
}

std::optional<std::string> QtFileDialogs::ChooseOpenFile(const std::string& initialPath) {
  open_.initialPath = ToQtPath(initialPath);
  // A name that is not UTF-8 shows with replacement characters, a file the
  // dialog would not find: it takes the name as shown, and the preset's
  // bytes open (a name that does not exist fails with the open message).
  open_.mustExist = FromQtPath(open_.initialPath) == initialPath;
  const auto chosen = Prompts::openFileName(parent_, open_);
  if (!chosen) return std::nullopt;
  return ChosenPath(*chosen, initialPath);
}

std::optional<std::string> QtFileDialogs::ChooseSaveFile(const std::string& initialPath) {
  save_.initialPath = ToQtPath(initialPath);
  const auto chosen = Prompts::saveFileName(parent_, save_);
  if (!chosen) return std::nullopt;
  return ChosenPath(*chosen, initialPath);
}

void QtFileDialogs::ShowNotResultFile() {
  Prompts::notice(parent_, QString::fromUtf8(kNotResultFileMessage.data(),
                                             static_cast<qsizetype>(kNotResultFileMessage.size())));
}

}  // namespace kr::ui
