/*
 * Walks the sheet row by row and calls promptItem for each cell the skip flags leave over, until a
 * call returns false; also builds the texts for such a prompt.
 */
#include "macro/MacroMode.h"

namespace kr {

namespace {

bool OwnSkipFlag(ItemKind item, const SkipFlags& skip) {
  switch (item) {
    case ItemKind::Price: return skip.Price;
    case ItemKind::ST: return skip.ST;
    case ItemKind::Debut: return skip.Debut;
    case ItemKind::FirstSP: return skip.FirstSP;
  }
  return false;
}

}  // namespace

bool ShouldAsk(ItemKind item, const SkipFlags& skip, bool itemTextEmpty, bool rowPriceFilled) {
  if (skip.Done && !itemTextEmpty) return false;
  if (OwnSkipFlag(item, skip)) return false;
  // Price is exempt: with a filled price this drops the row's other three items, while Price is
  // still asked unless a flag above skips it.
  if (item != ItemKind::Price && skip.KakakuDone && rowPriceFilled) return false;
  return true;
}

WalkEnd MacroMode(const ResultSheet& sheet, const SkipFlags& skip,
                  const PromptItemFn& promptItem) {
  for (int row = 0; row < kRowCount; ++row) {
    // Read once before the row's prompts, so a price entered by promptItem does not make
    // KakakuDone skip the rest of that row.
    const bool priceFilled = !sheet.Item(row, ItemKind::Price).empty();
    for (ItemKind item : kAllItems) {
      if (!ShouldAsk(item, skip, sheet.Item(row, item).empty(), priceFilled)) continue;
      if (!promptItem(row, item)) return WalkEnd::Cancelled;
    }
  }
  return WalkEnd::Finished;
}

std::string PromptCaption(std::string_view letter, ItemKind item) {
  std::string caption(letter);
  // U+3000 is the full-width space.
  caption += "\u3000";
  caption += ItemName(item);
  return caption;
}

std::string PromptText(std::string_view letter, ItemKind item) {
  std::string prompt(letter);
  prompt += "の";
  prompt += ItemName(item);
  prompt += "を入力して下さい";
  return prompt;
}

}  // namespace kr
