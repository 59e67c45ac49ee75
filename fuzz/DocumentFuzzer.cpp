// Feeds arbitrary bytes through the document reader (ReadDocument from
// memory, and as a file read in small pieces from a small first read, then
// Fill) and the writer, and checks them against the plain oracle of the
// three steps (tests/files/DocumentOracle.h) and against the format's
// invariants.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "files/ResultFormat.h"
#include "sheet/TextFields.h"
#include "tests/files/DocumentOracle.h"
#include "tests/files/PieceSource.h"

namespace {

using kr::Bytes;
using kr::ItemKind;
using kr::ResultLayout;

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

bool IsPlain(const Bytes& text) {
  for (char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// A sheet of plain ASCII cells and common part reads back exactly as written.
void CheckRoundTrip(const kr::ResultSheet& sheet) {
  for (int row = 0; row < kr::kRowCount; ++row)
    for (ItemKind item : kr::kAllItems)
      if (!IsPlain(sheet.Item(row, item))) return;
  if (!IsPlain(sheet.CommonPart())) return;

  const auto document = kr::ReadDocument(kr::DocumentText(sheet));
  Check(document && document->layout == ResultLayout::FourColumn, "saved sheet is recognised");
  kr::ResultSheet reread;
  kr::FillSheet(reread, *document);
  Check(reread.CommonPart() == sheet.CommonPart(), "common part round trip");
  for (int row = 0; row < kr::kRowCount; ++row)
    for (ItemKind item : kr::kAllItems)
      Check(reread.Item(row, item) == sheet.Item(row, item), "cell round trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);

  const Bytes loaded = kr::oracle::Load(raw);
  Check(kr::oracle::Load(loaded) == loaded, "Load is idempotent");
  const auto expected = kr::oracle::Recognise(loaded);
  const auto document = kr::ReadDocument(raw);
  // The reads of a file end wherever the input says.
  const std::size_t firstRead = 1 + size % 61, piece = size == 0 ? 1 : 1 + data[0] % 13;
  auto pieces = kr::test::ReadInPieces(raw, firstRead, piece);
  Check(document.has_value() == expected.has_value(), "Read finds the marker the oracle finds");
  Check(pieces.has_value() == expected.has_value(), "Read in pieces finds the same marker");
  // What was loaded reads as the raw bytes do: Load changes nothing more.
  const auto reloaded = kr::ReadDocument(loaded);
  Check(reloaded.has_value() == expected.has_value(), "the loaded text reads alike");
  if (!document) return 0;
  Check(document->layout == expected->layout, "Read picks the oracle's layout");
  Check(document->rows + document->commonPart == expected->body, "Read gives the oracle's body");
  Check(pieces->layout == expected->layout && pieces->rows == document->rows &&
            pieces->commonPart == document->commonPart,
        "Read in pieces gives the same document");
  Check(reloaded->layout == expected->layout && reloaded->rows == document->rows &&
            reloaded->commonPart == document->commonPart,
        "the loaded text gives the same document");

  kr::ResultSheet sheet;
  for (int row = 0; row < kr::kRowCount; ++row)
    for (ItemKind item : kr::kAllItems) sheet.SetItem(row, item, "before");
  // The fill is one replacement of the sheet: one notice, none per cell.
  struct Notices : kr::ResultSheet::Listener {
    int cells = 0;
    int replaced = 0;
    void ItemChanged(int, ItemKind, const Bytes&) override { ++cells; }
    void CommonPartChanged(const Bytes&) override { ++cells; }
    void SheetReplaced() override { ++replaced; }
  } notices;
  sheet.AddListener(&notices);
  kr::FillSheet(sheet, *document);
  sheet.RemoveListener(&notices);
  Check(notices.cells == 0 && notices.replaced == 1, "the fill is one replacement of the sheet");
  const Bytes rest = sheet.CommonPart();

  const kr::oracle::Filled filled = kr::oracle::Fill(*expected);
  const bool fourColumns = document->layout == ResultLayout::FourColumn;
  for (int row = 0; row < kr::kRowCount; ++row) {
    for (ItemKind item : kr::kAllItems) {
      const Bytes& cell = sheet.Item(row, item);
      Check(cell.find('\t') == Bytes::npos, "no TAB in a cell");
      Check(cell.find("\r\n") == Bytes::npos, "no line break in a cell");
      if (item == ItemKind::FirstSP && !fourColumns) Check(cell.empty(), "three-column document empties FirstSP");
      Check(cell == filled.cells[row * kr::kItemCount + static_cast<int>(item)], "cell holds the oracle's field");
    }
  }
  Check(rest == filled.commonPart, "the rest is the oracle's common part");
  kr::ResultSheet other;
  kr::FillSheet(other, *std::move(pieces));
  Check(other.CommonPart() == rest, "Fill moving the common part leaves the same rest");
  for (int row = 0; row < kr::kRowCount; ++row)
    for (ItemKind item : kr::kAllItems)
      Check(other.Item(row, item) == sheet.Item(row, item), "Fill moving the common part gives the same cells");

  const Bytes saved = kr::DocumentText(sheet);
  Check(saved == kr::ResultText(sheet) + rest, "document text is result text and common part");
  CheckRoundTrip(sheet);
  return 0;
}
