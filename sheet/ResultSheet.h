// The document: 71 rows of four item texts (exact Shift-JIS bytes), the common
// part and the file name. Whoever shows or follows the document (the
// painted view, the statistics, the document's history of changes) listens
// to its notices.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/Constants.h"

namespace kr {

// A text of Shift-JIS bytes. Lengths and positions count bytes.
using Bytes = std::string;

class ResultSheet {
 public:
  // Told after each change, as Qt's models tell their views: a cell or the
  // common part that really changed (never a write of the text held
  // already), with the text it held before; or the whole sheet replaced at
  // once, in a single notice that stands for every cell and the common part.
  class Listener {
   public:
    virtual void ItemChanged(int row, ItemKind item, const Bytes& previous) = 0;
    virtual void CommonPartChanged(const Bytes& previous) = 0;
    virtual void SheetReplaced() = 0;

   protected:
    ~Listener() = default;
  };

  using Items = std::array<std::array<Bytes, kItemCount>, kRowCount>;

  ResultSheet() = default;
  // A copy holds the same document and has no listeners of its own; an
  // assignment is a replacement of the whole sheet for those of the target.
  ResultSheet(const ResultSheet& other);
  ResultSheet& operator=(const ResultSheet& other);

  const Bytes& Item(int row, ItemKind item) const;
  // Stores the text; returns whether it differed from the one held. A change
  // is told to the listeners.
  bool SetItem(int row, ItemKind item, Bytes text);

  const Bytes& CommonPart() const { return commonPart_; }
  // Stores the text; a change is told to the listeners.
  bool SetCommonPart(Bytes text);

  // Replaces every cell and the common part (an open): the listeners hear
  // of it once, as a replaced sheet, and of no cell on its own.
  void Replace(Items items, Bytes commonPart);

  // The document's path in the platform's own form (UTF-8 on Linux).
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string path) { fileName_ = std::move(path); }

  // Listening changes nothing in the document, so a sheet shown read-only
  // can be listened to. A listener removes itself before it goes.
  void AddListener(Listener* listener) const { listeners_.push_back(listener); }
  void RemoveListener(Listener* listener) const;

  static bool ValidRow(int row) { return row >= 0 && row < kRowCount; }

 private:
  Items items_;
  Bytes commonPart_;
  std::string fileName_;
  mutable std::vector<Listener*> listeners_;
};

}  // namespace kr
