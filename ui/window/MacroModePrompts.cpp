#include "ui/window/MacroModePrompts.h"

#include "base/Error.h"
#include "macro/MacroMode.h"
#include "ui/platform/Cp932.h"
#include "ui/prompts/ErrorBox.h"
#include "ui/prompts/Prompts.h"

namespace kr::ui {

bool PromptItem(const MacroModePrompts& entry, ItemKind item, int row) {
  const std::string letter = FromCp932(LetterOf(row)).toStdString();
  const QString caption = QString::fromStdString(PromptCaption(letter, item));
  const QString prompt = QString::fromStdString(PromptText(letter, item));
  const QString current = FromCp932(entry.sheet.Item(row, item));
  if (entry.showCell) entry.showCell(row, item);

  const std::optional<QString> answer =
      entry.questions ? entry.questions->ask(caption, prompt, current)
                      : Prompts::inputBox(entry.parent, caption, prompt, current, kAnswerLengthLimit);
  if (!answer) return false;

  // An answer equal to what the box showed leaves the bytes alone, so a text
  // that is not valid Shift-JIS survives being accepted unchanged.
  if (*answer != current) {
    // A price or grazing count typed with the input method on counts as
    // the number it is.
    std::optional<Bytes> bytes = ToCp932(IsNumberItem(item) ? ToNumberForms(*answer) : *answer);
    if (!bytes) throw Error("入力された文字の中にシフトJISで表せない文字があります");
    entry.write(row, item, std::move(*bytes));
  }
  if (entry.settings.AutoSave && entry.save) entry.save();
  return true;
}

void RunMacroMode(const MacroModePrompts& entry) {
  RunCommand(entry.parent, [&entry] {
    // The box is up before the first question and goes before an error of
    // the walk is shown.
    Prompts::InputRun questions(entry.parent, kAnswerLengthLimit);
    MacroModePrompts walk = entry;
    walk.questions = &questions;
    MacroMode(walk.sheet, walk.settings.Skip,
              [&walk](int row, ItemKind item) { return PromptItem(walk, item, row); });
  });
}

}  // namespace kr::ui
