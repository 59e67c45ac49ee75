// What a sheet tells its listeners, as a test reads it back.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "sheet/ResultSheet.h"

namespace kr::test {

class SheetNotices : public ResultSheet::Listener {
 public:
  struct ItemNotice {
    int row;
    ItemKind item;
    Bytes previous;
    Bytes now;  // the sheet's text when it was told
    friend bool operator==(const ItemNotice&, const ItemNotice&) = default;
  };

  explicit SheetNotices(const ResultSheet& sheet) : sheet_(sheet) { sheet_.AddListener(this); }
  ~SheetNotices() { sheet_.RemoveListener(this); }
  SheetNotices(const SheetNotices&) = delete;
  SheetNotices& operator=(const SheetNotices&) = delete;

  void Clear() {
    items.clear();
    commonParts.clear();
    replaced = 0;
  }

  std::vector<ItemNotice> items;
  std::vector<std::pair<Bytes, Bytes>> commonParts;  // before, after
  int replaced = 0;
  // Called after each item notice, and after each replacement, is recorded
  // (either may be empty).
  std::function<void(int row, ItemKind item)> onItem;
  std::function<void()> onReplaced;

 private:
  void ItemChanged(int row, ItemKind item, const Bytes& previous) override {
    items.push_back({row, item, previous, sheet_.Item(row, item)});
    if (onItem) onItem(row, item);
  }
  void CommonPartChanged(const Bytes& previous) override { commonParts.emplace_back(previous, sheet_.CommonPart()); }
  void SheetReplaced() override {
    ++replaced;
    if (onReplaced) onReplaced();
  }

  const ResultSheet& sheet_;
};

}  // namespace kr::test
