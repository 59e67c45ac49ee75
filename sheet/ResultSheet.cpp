/*
 * Holds the checked cell access and the change reports of the sheet. Item and SetItem go through
 * Index, which throws before the array is touched. A setter stores the new text first and calls
 * its listener afterwards, so the listener already sees the new state.
 */
#include "sheet/ResultSheet.h"

#include <stdexcept>
#include <utility>

namespace kr {

namespace {
std::size_t Index(int row, ItemKind item) {
  if (!ResultSheet::ValidRow(row)) throw std::out_of_range("row out of range");
  const auto i = static_cast<std::size_t>(item);
  // A negative item value becomes a huge unsigned one, so this single comparison catches both
  // ends.
  if (i >= kItemCount) throw std::out_of_range("item out of range");
  return i;
}
}  // namespace

const Bytes& ResultSheet::Item(int row, ItemKind item) const {
  const std::size_t i = Index(row, item);
  return items_[static_cast<std::size_t>(row)][i];
}

bool ResultSheet::SetItem(int row, ItemKind item, Bytes text) {
  const std::size_t i = Index(row, item);
  Bytes& cell = items_[static_cast<std::size_t>(row)][i];
  if (cell == text) return false;
  const Bytes previous = std::exchange(cell, std::move(text));
  if (listener_) listener_(row, item, previous);
  return true;
}

bool ResultSheet::SetCommonPart(Bytes text) {
  if (commonPart_ == text) return false;
  const Bytes previous = std::exchange(commonPart_, std::move(text));
  if (commonPartListener_) commonPartListener_(previous);
  return true;
}

}  // namespace kr
