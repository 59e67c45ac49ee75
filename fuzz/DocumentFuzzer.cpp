// Feeds arbitrary bytes through the document reader (Load, Recognise, Fill,
// and the one-pass Read) and the writer, and checks them against a plain character-by-character
// reading of the same rules and against the format's invariants.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "files/ResultFormat.h"
#include "sheet/TextFields.h"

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

// Load, one character at a time.
Bytes ReferenceLoad(std::string_view raw) {
  raw = raw.substr(0, raw.find('\0'));
  Bytes out;
  std::size_t i = 0;
  while (i < raw.size()) {
    const char c = raw[i];
    if (kr::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < raw.size()) {
      out += c;
      out += raw[i + 1];
      i += 2;
    } else if (c == '\n') {
      out += "\r\n";
      i += 1;
    } else if (c == '\r') {
      out += "\r\n";
      i += (i + 1 < raw.size() && raw[i + 1] == '\n') ? 2 : 1;
    } else {
      out += c;
      i += 1;
    }
  }
  return out;
}

// The first marker of either kind at a character start, walking characters,
// then the body: TAB and CR LF end fields, and the CR LF pairs among the
// layout's fields become TABs.
std::optional<kr::RecognisedDocument> ReferenceRecognise(std::string_view text) {
  std::optional<ResultLayout> layout;
  std::size_t at = 0;
  for (std::size_t i = 0; i < text.size() && !layout;) {
    if (text.substr(i, 8) == kr::kThreeColumnMarker) layout = ResultLayout::ThreeColumn;
    else if (text.substr(i, 8) == kr::kFourColumnMarker) layout = ResultLayout::FourColumn;
    else i += kr::IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    at = i;
  }
  if (!layout) return std::nullopt;
  int fields = kr::FieldCount(*layout);
  Bytes body;
  for (std::size_t i = at + 8; i < text.size(); ++i) {
    if (fields > 0 && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      body += '\t';
      --fields;
      ++i;
    } else {
      if (text[i] == '\t') --fields;
      body += text[i];
    }
  }
  return kr::RecognisedDocument{*layout, body};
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

  const auto document = kr::RecogniseDocument(kr::LoadDocumentText(kr::DocumentText(sheet)));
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

  const Bytes loaded = kr::LoadDocumentText(raw);
  Check(loaded == ReferenceLoad(raw), "Load matches the reference");
  // Load walks large texts in 64 KiB blocks: the same input moved so that
  // its middle lies on a block edge must read alike. Plain ASCII in front
  // changes nothing else. Inputs of any size: the shift is taken modulo a
  // block (1 to 64 KiB of padding).
  static const Bytes kPadding(64 * 1024, 'a');
  const std::string_view padding = std::string_view(kPadding).substr(size / 2 % kPadding.size());
  Bytes padded;
  padded.reserve(padding.size() + size);
  padded.append(padding).append(raw);
  const Bytes paddedLoaded = kr::LoadDocumentText(padded);
  Check(std::string_view(paddedLoaded).substr(0, padding.size()) == padding &&
            std::string_view(paddedLoaded).substr(padding.size()) == loaded,
        "Load across a block edge");
  Check(kr::LoadDocumentText(loaded) == loaded, "Load is idempotent");

  const auto document = kr::RecogniseDocument(loaded);
  const auto expected = ReferenceRecognise(loaded);
  Check(document.has_value() == expected.has_value(), "Recognise finds the same marker");
  // The one-pass reader, alone and across the first block edge.
  for (const std::string_view input : {raw, std::string_view(padded)}) {
    const auto read = kr::ReadDocument(input);
    const auto stepwise = input.data() == raw.data()
                              ? document
                              : kr::RecogniseDocument(std::string_view(paddedLoaded));
    Check(read.has_value() == stepwise.has_value(), "Read finds the same marker");
    if (!read) continue;
    Check(read->layout == stepwise->layout, "Read picks the same layout");
    Check(read->body == stepwise->body, "Read gives the same body");
  }
  if (!document) return 0;
  Check(document->layout == expected->layout, "Recognise picks the same layout");
  Check(document->body == expected->body, "Recognise gives the same body");
  auto reused = kr::RecogniseDocument(Bytes(loaded));
  Check(reused && reused->layout == document->layout && reused->body == document->body,
        "Recognise in place gives the same document");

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

  // The same fields, taken with the copying TakeField.
  Bytes text = document->body;
  const bool fourColumns = document->layout == ResultLayout::FourColumn;
  for (int row = 0; row < kr::kRowCount; ++row) {
    for (ItemKind item : kr::kAllItems) {
      const Bytes& cell = sheet.Item(row, item);
      Check(cell.find('\t') == Bytes::npos, "no TAB in a cell");
      Check(cell.find("\r\n") == Bytes::npos, "no line break in a cell");
      if (item == ItemKind::FirstSP && !fourColumns)
        Check(cell.empty(), "three-column document empties FirstSP");
      else
        Check(cell == kr::TakeField(text), "cell holds the next field");
    }
  }
  Check(rest == text, "the rest is what the fields leave");
  kr::ResultSheet other;
  kr::FillSheet(other, *std::move(reused));
  Check(other.CommonPart() == rest, "Fill in place leaves the same rest");
  for (int row = 0; row < kr::kRowCount; ++row)
    for (ItemKind item : kr::kAllItems)
      Check(other.Item(row, item) == sheet.Item(row, item), "Fill in place gives the same cells");

  const Bytes saved = kr::DocumentText(sheet);
  Check(saved == kr::ResultText(sheet) + rest, "document text is result text and common part");
  CheckRoundTrip(sheet);
  return 0;
}
