// Macro compatibility mode: the walk that asks for each item of each row in
// turn, and the rule that decides which items it passes over.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/Settings.h"
#include "sheet/ResultSheet.h"

namespace kr {

// Whether the walk asks for `item`. `itemTextEmpty` is tested when the item's
// turn comes (a text of blanks is filled); `rowPriceFilled` is whether the
// row's price held text when the row's turn began.
bool ShouldAsk(ItemKind item, const SkipFlags& skip, bool itemTextEmpty, bool rowPriceFilled);

// Asks for one item of one row; true when an answer was accepted, false when
// the user cancelled.
using PromptItemFn = std::function<bool(int row, ItemKind item)>;

// How a walk ended.
enum class WalkEnd { Finished, Cancelled };

// Walks rows 0 to 70 and, in each, the items Price, ST, Debut, FirstSP, calling
// `promptItem` for every item that ShouldAsk() lets through. The sheet is read
// as it stands at each step, so answers written by `promptItem` count. Ends at
// the first false from `promptItem`. An exception from `promptItem` (a failed
// automatic save) ends the walk and passes on to the caller.
WalkEnd MacroMode(const ResultSheet& sheet, const SkipFlags& skip,
                  const PromptItemFn& promptItem);

// The input box's caption and prompt for an item, given the row's letter
// already decoded to UTF-8: "ア　価格" and "アの価格を入力して下さい".
std::string PromptCaption(std::string_view letter, ItemKind item);
std::string PromptText(std::string_view letter, ItemKind item);

}  // namespace kr
