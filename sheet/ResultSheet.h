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
  // Called after an item text really changed (never for a write of the same
  // text), with the text it held before: whoever follows the sheet (the undo
  // history, the window's cells) needs no copy of its own.
  using ChangeListener = std::function<void(int row, ItemKind item, const Bytes& previous)>;
  // Called after the common part really changed, with the text it held before.
  using CommonPartListener = std::function<void(const Bytes& previous)>;

  ResultSheet() = default;

  const Bytes& Item(int row, ItemKind item) const;
  // Stores the text; returns whether it differed from the one held. A change
  // is reported to the listener.
  bool SetItem(int row, ItemKind item, Bytes text);

  const Bytes& CommonPart() const { return commonPart_; }
  // Stores the text; a change is reported to the common-part listener.
  bool SetCommonPart(Bytes text);

  // The document's path in the platform's own form (UTF-8 on Linux).
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string path) { fileName_ = std::move(path); }

  // Whether the document differs from its file. Whoever keeps the history of
  // the document's changes sets it; writing an item does not.
  bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }

  // Set only while an open writes a file's fields into the cells.
  bool Loading() const { return loading_; }
  void SetLoading(bool value) { loading_ = value; }

  void SetChangeListener(ChangeListener listener) { listener_ = std::move(listener); }
  void SetCommonPartListener(CommonPartListener listener) { commonPartListener_ = std::move(listener); }

  static bool ValidRow(int row) { return row >= 0 && row < kRowCount; }

 private:
  std::array<std::array<Bytes, kItemCount>, kRowCount> items_{};
  Bytes commonPart_;
  std::string fileName_;
  bool modified_ = false;
  bool loading_ = false;
  ChangeListener listener_;
  CommonPartListener commonPartListener_;
};

}  // namespace kr
