// The window side of macro compatibility mode: each item is asked in the
// input box, the answer goes into the sheet as an edit (so the cells and the
// live statistics follow the sheet's notice) and, with automatic saving on,
// the document is saved after every accepted answer.
#pragma once

#include <functional>

#include "base/Settings.h"
#include "sheet/ResultSheet.h"
#include "ui/prompts/Prompts.h"

class QWidget;

namespace kr::ui {

struct MacroModePrompts {
  QWidget* parent = nullptr;  // owner of the input boxes and the error box
  ResultSheet& sheet;
  const Settings& settings;  // read as they stand when the walk starts and runs
  // The File menu's Save: saves to the sheet's FileName, or asks for a name
  // first (a cancelled Save As simply returns). Any error escaping it ends
  // the walk and is shown in the error box.
  std::function<void()> save;
  // Puts the focus on the cell about to be asked for (may be empty).
  std::function<void(int row, ItemKind item)> showCell;
  // The walk's one input box, up from the first question to the end (when
  // null, each question has a box of its own).
  Prompts::InputRun* questions = nullptr;
  // Writes an accepted answer into the sheet, as a step of its history.
  std::function<void(int row, ItemKind item, Bytes text)> write;
};

// Asks for one item of one row: true when an answer was accepted (whatever
// the automatic save then did), false when the input box was cancelled.
bool PromptItem(const MacroModePrompts& entry, ItemKind item, int row);

// btnMacroClick: the whole walk from row 0, ending silently at the first
// cancel; a failed automatic save ends it in the error box.
void RunMacroMode(const MacroModePrompts& entry);

}  // namespace kr::ui
