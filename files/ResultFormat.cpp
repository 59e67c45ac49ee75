#include "files/ResultFormat.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "sheet/Error.h"
#include "sheet/TextFields.h"

namespace kr {

namespace {

// The size of ResultText, so that the writer allocates once.
std::size_t ResultTextSize(const ResultSheet& sheet) {
  std::size_t size = ResultHeader.size();
  for (int row = 0; row < kRowCount; ++row) {
    for (ItemKind item : kAllItems) size += sheet.Item(row, item).size() + 1;
  }
  return size;
}

void AppendResultText(Bytes& out, const ResultSheet& sheet) {
  out += ResultHeader;
  for (int row = 0; row < kRowCount; ++row) {
    for (ItemKind item : kAllItems) {
      out += sheet.Item(row, item);
      out += item == ItemKind::FirstSP ? '\n' : '\t';
    }
  }
}

// Whether `pos` starts a character, given that `floor` (<= pos) does. A byte
// that cannot be a lead byte always ends a character, so only the run of
// lead-range bytes right before `pos` matters: they pair up from its start,
// and `pos` starts a character when the run has even length. The run stops at
// the first byte that is no lead byte, so a caller that passes the position
// after the last CR or LF it saw as floor never scans a byte twice.
bool StartsCharacter(const char* text, std::size_t pos, std::size_t floor) {
  std::size_t start = pos;
  while (start > floor && IsLeadByte(static_cast<unsigned char>(text[start - 1]))) --start;
  return (pos - start) % 2 == 0;
}

// The position of the next `byte` at or after `from`, or `size` if none.
std::size_t FindByte(const char* text, std::size_t size, std::size_t from, char byte) {
  if (from >= size) return size;
  const void* hit = std::memchr(text + from, byte, size - from);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text) : size;
}

// The first occurrence of `marker` that starts on a character boundary.
std::size_t FindMarker(std::string_view text, std::string_view marker) {
  // Both markers hold CR and LF, which are no lead bytes, so the backward scan
  // of StartsCharacter stops inside the previous match at the latest.
  for (std::size_t from = 0;;) {
    const std::size_t pos = text.find(marker, from);
    if (pos == std::string_view::npos || StartsCharacter(text.data(), pos, 0)) return pos;
    from = pos + 1;
  }
}

// Every CR LF pair of text[from, ...), from left to right, becomes one TAB,
// and the result is moved to the front of `text`: one pass, in place, since
// the writing position never overtakes the reading one.
void LineBreaksToTabs(Bytes& text, std::size_t from) {
  char* const data = text.data();
  const char* const source = data + from;
  const std::size_t size = text.size() - from;
  std::size_t written = 0;
  std::size_t copied = 0;
  for (std::size_t cr = FindByte(source, size, 0, '\r'); cr < size;
       cr = FindByte(source, size, cr + 1, '\r')) {
    if (cr + 1 < size && source[cr + 1] == '\n') {
      std::memmove(data + written, source + copied, cr - copied);
      written += cr - copied;
      data[written++] = '\t';
      copied = cr + 2;
    }
  }
  std::memmove(data + written, source + copied, size - copied);
  text.resize(written + size - copied);
}

struct Header {
  ResultLayout layout;
  std::size_t end;  // the position after the marker
};

// Finds the marker; everything through its last byte goes, with any lines
// before it.
std::optional<Header> FindHeader(std::string_view text) {
  static_assert(kThreeColumnMarker.size() == kFourColumnMarker.size());
  std::size_t marker = FindMarker(text, kThreeColumnMarker);
  if (marker != std::string_view::npos)
    return Header{ResultLayout::ThreeColumn, marker + kThreeColumnMarker.size()};
  marker = FindMarker(text, kFourColumnMarker);
  if (marker != std::string_view::npos)
    return Header{ResultLayout::FourColumn, marker + kFourColumnMarker.size()};
  return std::nullopt;
}

// Clears Loading when Fill ends, also by an exception from a listener.
class LoadingScope {
 public:
  explicit LoadingScope(ResultSheet& sheet) : sheet_(sheet) { sheet_.SetLoading(true); }
  ~LoadingScope() { sheet_.SetLoading(false); }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;

 private:
  ResultSheet& sheet_;
};

// Writes the fields into the cells and returns where the rest of the body
// starts.
std::size_t FillFields(ResultSheet& sheet, const RecognisedDocument& document) {
  const bool fourColumns = document.layout == ResultLayout::FourColumn;
  std::string_view text = document.body;
  // Once no TAB is left every later field is empty, so a long rest without
  // TABs is searched once, not once for each of the remaining cells.
  bool tabsLeft = true;
  LoadingScope loading(sheet);
  for (int row = 0; row < kRowCount; ++row) {
    for (ItemKind item : kAllItems) {
      std::string_view field;
      // The older layout has no FirstSP column: the sheet shows the opened
      // document only, so what those cells held before goes.
      if (tabsLeft && (fourColumns || item != ItemKind::FirstSP)) {
        const std::size_t before = text.size();
        field = TakeField(text);
        tabsLeft = text.size() != before;
      }
      sheet.SetItem(row, item, Bytes(field));
    }
  }
  return document.body.size() - text.size();
}

}  // namespace

Bytes ResultText(const ResultSheet& sheet) {
  Bytes out;
  out.reserve(ResultTextSize(sheet));
  AppendResultText(out, sheet);
  return out;
}

Bytes DocumentText(const ResultSheet& sheet) {
  Bytes out;
  out.reserve(ResultTextSize(sheet) + sheet.CommonPart().size());
  AppendResultText(out, sheet);
  out += sheet.CommonPart();
  return out;
}

Bytes LoadDocumentText(std::string_view raw) {
  if (raw.size() > kMaxDocumentBytes) throw Error(std::string(kDocumentTooLargeMessage));

  const char* text = raw.data();
  std::size_t size = raw.size();  // shrinks to the first NUL once it is found
  Bytes out;
  // Room for a line break every 32 bytes; more line breaks just grow it.
  out.reserve(size + size / 32 + 2);

  // Only CR and LF bytes can change. Each one found is either the second byte
  // of a double-byte character or a line break. A CR LF pair stays as it is;
  // a lone LF or CR is written as CR LF. The text is walked in blocks that
  // stay in the cache while they are searched for a NUL and for line breaks
  // and copied, so a large document is read from memory once.
  constexpr std::size_t kBlock = 64 * 1024;
  std::size_t copied = 0;  // text[copied, ...) is not written yet
  std::size_t floor = 0;   // a known character start: after the last CR or LF seen
  for (std::size_t start = 0; start < size;) {
    std::size_t end = std::min(size, start + kBlock);
    const std::size_t nul = FindByte(text, end, start, '\0');
    if (nul < end) end = size = nul;  // the text ends at its first NUL
    std::size_t nextLf = FindByte(text, end, floor, '\n');
    std::size_t nextCr = FindByte(text, end, floor, '\r');
    while (true) {
      const std::size_t pos = nextLf < nextCr ? nextLf : nextCr;
      if (pos >= end) break;
      std::size_t after = pos + 1;
      if (StartsCharacter(text, pos, floor)) {
        // The LF of a pair may be the first byte of the next block.
        if (text[pos] == '\r' && after < size && text[after] == '\n') {
          ++after;
        } else {
          out.append(text + copied, pos - copied);
          out.append("\r\n", 2);
          copied = after;
        }
      }
      floor = after;
      if (nextLf < after) nextLf = FindByte(text, end, after, '\n');
      if (nextCr < after) nextCr = FindByte(text, end, after, '\r');
    }
    out.append(text + copied, end - copied);
    copied = start = end;
  }
  return out;
}

std::optional<RecognisedDocument> RecogniseDocument(std::string_view normalised) {
  const auto header = FindHeader(normalised);
  if (!header) return std::nullopt;
  Bytes body(normalised.substr(header->end));
  LineBreaksToTabs(body, 0);
  return RecognisedDocument{header->layout, std::move(body)};
}

std::optional<RecognisedDocument> RecogniseDocument(Bytes&& normalised) {
  const auto header = FindHeader(normalised);
  if (!header) return std::nullopt;
  LineBreaksToTabs(normalised, header->end);
  return RecognisedDocument{header->layout, std::move(normalised)};
}

Bytes FillSheet(ResultSheet& sheet, const RecognisedDocument& document) {
  return document.body.substr(FillFields(sheet, document));
}

Bytes FillSheet(ResultSheet& sheet, RecognisedDocument&& document) {
  document.body.erase(0, FillFields(sheet, document));
  return std::move(document.body);
}

}  // namespace kr
