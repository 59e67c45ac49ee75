/*
 * Holds the document and tells its listeners of changes. The setters compare, swap the new text in
 * and only then notify, so a listener that reads the sheet sees the new state and gets the old
 * text as an argument. Listeners are called directly, in the order they were added, while the list
 * is being walked, so none may be added or removed during a notice.
 */
#include "sheet/ResultSheet.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace kr {

namespace {
// Checks both coordinates but returns only the item's column. A negative item turns into a huge
// unsigned number and fails the same test.
std::size_t Index(int row, ItemKind item) {
  if (!ResultSheet::ValidRow(row)) throw std::out_of_range("row out of range");
  const auto i = static_cast<std::size_t>(item);
  if (i >= kItemCount) throw std::out_of_range("item out of range");
  return i;
}
}  // namespace

ResultSheet::ResultSheet(const ResultSheet& other)
    : items_(other.items_), commonPart_(other.commonPart_), fileName_(other.fileName_) {}

ResultSheet& ResultSheet::operator=(const ResultSheet& other) {
  if (this == &other) return *this;
  // Set before Replace, so listeners told of the new sheet already find its file name.
  fileName_ = other.fileName_;
  Replace(other.items_, other.commonPart_);
  return *this;
}

const Bytes& ResultSheet::Item(int row, ItemKind item) const {
  const std::size_t i = Index(row, item);
  return items_[static_cast<std::size_t>(row)][i];
}

bool ResultSheet::SetItem(int row, ItemKind item, Bytes text) {
  const std::size_t i = Index(row, item);
  Bytes& cell = items_[static_cast<std::size_t>(row)][i];
  if (cell == text) return false;
  // The old text is kept in a local, so it stays valid for every listener even if one of them
  // writes the cell again.
  const Bytes previous = std::exchange(cell, std::move(text));
  for (Listener* listener : listeners_) listener->ItemChanged(row, item, previous);
  return true;
}

bool ResultSheet::SetCommonPart(Bytes text) {
  if (commonPart_ == text) return false;
  const Bytes previous = std::exchange(commonPart_, std::move(text));
  for (Listener* listener : listeners_) listener->CommonPartChanged(previous);
  return true;
}

void ResultSheet::Replace(Items items, Bytes commonPart) {
  {
    // The old document goes before anyone hears of the new one: a large
    // document is not held twice while they look at it.
    const Items oldItems = std::exchange(items_, std::move(items));
    const Bytes oldCommonPart = std::exchange(commonPart_, std::move(commonPart));
  }
  for (Listener* listener : listeners_) listener->SheetReplaced();
}

// Removing a listener that was never added does nothing.
void ResultSheet::RemoveListener(Listener* listener) const {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

}  // namespace kr
