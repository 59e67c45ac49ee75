// The document: 71 rows of four item texts (exact Shift-JIS bytes), the common
// part, the file name and the two flags the rest of the tool keeps beside it.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "sheet/Constants.h"

namespace kr {

// A text of Shift-JIS bytes. Lengths and positions count bytes.
using Bytes = std::string;

class ResultSheet {
 public:
  // Called after an item text really changed (never for a write of the same text).
  using ChangeListener = std::function<void(int row, ItemKind item)>;

  ResultSheet() = default;

  const Bytes& Item(int row, ItemKind item) const;
  // Stores the text; returns whether it differed from the one held. A change
  // is reported to the listener, which runs the live statistics.
  bool SetItem(int row, ItemKind item, Bytes text);

  const Bytes& CommonPart() const { return commonPart_; }
  void SetCommonPart(Bytes text) { commonPart_ = std::move(text); }

  // The document's path in the platform's own form (UTF-8 on Linux).
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string path) { fileName_ = std::move(path); }

  bool Modified() const { return modified_; }
  // Every change of the document marks it modified again, so the listener
  // hears of each change as well as of the document becoming clean.
  void SetModified(bool value) {
    modified_ = value;
    if (value) ++changes_;
    if (modifiedListener_) modifiedListener_(value);
  }
  // How many times the document was marked modified: a decision taken about
  // the changes at one count (a session end's approval) no longer holds
  // once it has moved on.
  unsigned long long Changes() const { return changes_; }

  // Set only while an open writes a file's fields into the cells.
  bool Loading() const { return loading_; }
  void SetLoading(bool value) { loading_ = value; }

  void SetChangeListener(ChangeListener listener) { listener_ = std::move(listener); }
  // Called with the value each time Modified is set.
  using ModifiedListener = std::function<void(bool modified)>;
  void SetModifiedListener(ModifiedListener listener) { modifiedListener_ = std::move(listener); }

  static bool ValidRow(int row) { return row >= 0 && row < kRowCount; }

 private:
  std::array<std::array<Bytes, kItemCount>, kRowCount> items_{};
  Bytes commonPart_;
  std::string fileName_;
  bool modified_ = false;
  unsigned long long changes_ = 0;
  bool loading_ = false;
  ChangeListener listener_;
  ModifiedListener modifiedListener_;
};

}  // namespace kr
