#include "files/ResultFormat.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/Error.h"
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

// The lead-range bytes of eight bytes in a word: the top bit of each such byte
// set, the rest clear. Bytes 0x81-0x9F and 0xE0-0xFC are, without the top
// bit, 0x01-0x1F and 0x60-0x7C; a byte compare is a subtraction in the
// byte's own eight bits, which never borrows from the next byte.
constexpr std::uint64_t LeadRangeBytes(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  const std::uint64_t low = word & ~kHigh;
  const auto atLeast = [&](std::uint64_t bound) { return ((low | kHigh) - bound * kOnes) & kHigh; };
  const std::uint64_t inRange =
      (atLeast(0x01) & ~atLeast(0x20)) | (atLeast(0x60) & ~atLeast(0x7D));
  return word & kHigh & inRange;
}

// StartsCharacter, eight bytes at a time. The run of lead-range bytes before a
// line break is mostly short but its length varies from line to line; this
// finds its start without a byte-by-byte loop.
bool StartsCharacterFast(const char* text, std::size_t pos, std::size_t floor) {
  // Most lines end in a byte that cannot be a lead byte.
  if (pos == floor || !IsLeadByte(static_cast<unsigned char>(text[pos - 1]))) return true;
  std::size_t start = pos;
  if constexpr (std::endian::native == std::endian::little) {
    while (start >= floor + 8) {
      std::uint64_t word;
      std::memcpy(&word, text + start - 8, sizeof word);
      // The byte right before `start` is the top one.
      const std::uint64_t notLead = ~LeadRangeBytes(word) & 0x8080808080808080u;
      if (notLead != 0) return (pos - start + std::countl_zero(notLead) / 8) % 2 == 0;
      start -= 8;
    }
  }
  // Whole words of lead-range bytes pair up among themselves.
  return StartsCharacter(text, start, floor);
}

// The checks below look at every byte with plain compares, bitwise operators
// and no early exit, so that the compiler can check many bytes at once.

// Whether text[start, end) holds a CR that no LF follows or an LF that no CR
// comes before, whatever the characters are; `size` is where the text ends.
// The LF of a pair that the previous block ended is not lone when
// `firstLfTaken`. With `crOnly`, LFs are not looked at.
bool HasLoneBreak(const char* text, std::size_t start, std::size_t end, std::size_t size,
                  bool firstLfTaken, bool crOnly) {
  if (start >= end) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  unsigned char lone = 0;
  if (crOnly) {
    for (const unsigned char *p = bytes + start, *last = bytes + end - 1; p < last; ++p)
      lone |= static_cast<unsigned char>((p[0] == '\r') & (p[1] != '\n'));
  } else {
    // A CR without an LF after it, or an LF without a CR before it.
    for (const unsigned char *p = bytes + start, *last = bytes + end - 1; p < last; ++p)
      lone |= static_cast<unsigned char>((p[0] == '\r') ^ (p[1] == '\n'));
    if (text[start] == '\n' && !firstLfTaken) return true;
  }
  return lone != 0 || (text[end - 1] == '\r' && (end == size || text[end] != '\n'));
}

// Whether text[start, end) holds a NUL or a CR that no LF follows; `size` is
// where the text ends. One look at each byte, for the common case of neither.
bool HasNulOrLoneCr(const char* text, std::size_t start, std::size_t end, std::size_t size) {
  if (start >= end) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  unsigned char found = 0;
  for (const unsigned char *p = bytes + start, *last = bytes + end - 1; p < last; ++p)
    found |= static_cast<unsigned char>((p[0] == 0) | ((p[0] == '\r') & (p[1] != '\n')));
  const char last = text[end - 1];
  return found != 0 || last == '\0' || (last == '\r' && (end == size || text[end] != '\n'));
}

// Whether a CR of text[from, to) comes right after a byte that may be a lead
// byte. from > 0.
constexpr bool IsCrAfterLeadRange(const unsigned char* p) {
  const unsigned char before = p[-1];
  const bool lead = (static_cast<unsigned char>(before - 0x81) <= 0x9F - 0x81) |
                    (static_cast<unsigned char>(before - 0xE0) <= 0xFC - 0xE0);
  return (p[0] == '\r') & lead;
}

// The same for exactly kSpan bytes from `from`: a fixed count lets the
// compiler check them without a loop around.
template <std::size_t kSpan>
bool HasCrAfterLeadRange(const char* text, std::size_t from) {
  const auto* p = reinterpret_cast<const unsigned char*>(text) + from;
  unsigned char found = 0;
  for (std::size_t i = 0; i < kSpan; ++i)
    found |= static_cast<unsigned char>(IsCrAfterLeadRange(p + i));
  return found != 0;
}

bool HasCrAfterLeadRange(const char* text, std::size_t from, std::size_t to) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  unsigned char found = 0;
  for (const unsigned char *p = bytes + from, *last = bytes + to; p < last; ++p)
    found |= static_cast<unsigned char>(IsCrAfterLeadRange(p));
  return found != 0;
}

// The position of the next `byte` at or after `from`, or `size` if none.
std::size_t FindByte(const char* text, std::size_t size, std::size_t from, char byte) {
  if (from >= size) return size;
  const void* hit = std::memchr(text + from, byte, size - from);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text) : size;
}

// Calls lineBreak(pos, after) for each line break text[pos, after) of the
// block text[start, end): a CR LF pair, a lone CR or a lone LF that starts a
// character. The LF of a pair may be the first byte of the next block. Line
// breaks before `floor` are handled already; moves `floor` on.
template <typename LineBreak>
void WalkLineBreaks(const char* text, std::size_t start, std::size_t end, std::size_t size,
                    std::size_t& floor, LineBreak&& lineBreak) {
  std::size_t nextLf = FindByte(text, end, std::max(floor, start), '\n');
  std::size_t nextCr = FindByte(text, end, std::max(floor, start), '\r');
  while (true) {
    const std::size_t pos = nextLf < nextCr ? nextLf : nextCr;
    if (pos >= end) break;
    std::size_t after = pos + 1;
    if (StartsCharacter(text, pos, floor)) {
      if (text[pos] == '\r' && after < size && text[after] == '\n') ++after;
      lineBreak(pos, after);
    }
    floor = after;
    if (nextLf < after) nextLf = FindByte(text, end, after, '\n');
    if (nextCr < after) nextCr = FindByte(text, end, after, '\r');
  }
}

// Whether text[pos - 6, pos + 2) is `marker` starting on a character
// boundary, for a CR LF pair at pos. Both markers are six single-byte
// characters and CR LF, so the pair ends every occurrence of either.
bool MarkerEndsAt(const char* text, std::size_t pos, std::size_t floor, std::string_view marker) {
  constexpr std::size_t kLead = 6;
  return pos >= kLead && text[pos - 1] == marker[kLead - 1] &&
         std::memcmp(text + pos - kLead, marker.data(), kLead) == 0 &&
         StartsCharacter(text, pos - kLead, std::min(floor, pos - kLead));
}

// The layout and where the body starts, after the first marker of either
// kind that starts on a character boundary of the loaded text.
struct MarkerMatch {
  ResultLayout layout;
  std::size_t bodyStart;
};

std::optional<MarkerMatch> FindFirstMarker(std::string_view text) {
  static_assert(kThreeColumnMarker.size() == 8 && kFourColumnMarker.size() == 8);
  const char* const data = text.data();
  const std::size_t size = text.size();
  // Every LF of a loaded text ends a line break or a double-byte character,
  // so the byte after it starts a character.
  std::size_t floor = 0;
  for (std::size_t lf = FindByte(data, size, 1, '\n'); lf < size;
       floor = lf + 1, lf = FindByte(data, size, lf + 1, '\n')) {
    if (data[lf - 1] != '\r') continue;
    if (MarkerEndsAt(data, lf - 1, floor, kThreeColumnMarker))
      return MarkerMatch{ResultLayout::ThreeColumn, lf + 1};
    if (MarkerEndsAt(data, lf - 1, floor, kFourColumnMarker))
      return MarkerMatch{ResultLayout::FourColumn, lf + 1};
  }
  return std::nullopt;
}

// Moves the body, text[from, ...), to the front of `text`, turning each CR LF
// pair into a TAB until `fields` fields have ended (at a TAB or a CR LF); the
// rest keeps its CR LF pairs.
void TakeBody(Bytes& text, std::size_t from, int fields) {
  char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t read = from;
  std::size_t written = 0;
  while (fields > 0 && read < size) {
    const char c = data[read];
    if (c == '\r' && read + 1 < size && data[read + 1] == '\n') {
      data[written++] = '\t';
      read += 2;
      --fields;
      continue;
    }
    if (c == '\t') --fields;
    data[written++] = c;
    ++read;
  }
  std::memmove(data + written, data + read, size - read);
  text.resize(written + size - read);
}

std::optional<ResultLayout> RecogniseInPlace(Bytes& text) {
  const auto match = FindFirstMarker(text);
  if (!match) return std::nullopt;
  TakeBody(text, match->bodyStart, FieldCount(match->layout));
  return match->layout;
}

// The fields of a document's rows, as the cells take them; returns where
// the rest of the body starts.
std::size_t TakeRowFields(const RecognisedDocument& document, ResultSheet::Items& items) {
  const bool fourColumns = document.layout == ResultLayout::FourColumn;
  std::string_view text = document.body;
  // Once no TAB is left every later field is empty, so a long rest without
  // TABs is searched once, not once for each of the remaining cells.
  bool tabsLeft = true;
  for (int row = 0; row < kRowCount; ++row) {
    for (ItemKind item : kAllItems) {
      // The older layout has no FirstSP column: the sheet shows the opened
      // document only, so what those cells held before goes.
      if (!tabsLeft || (!fourColumns && item == ItemKind::FirstSP)) continue;
      const std::size_t before = text.size();
      items[static_cast<std::size_t>(row)][static_cast<std::size_t>(item)] = Bytes(TakeField(text));
      tabsLeft = text.size() != before;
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
  // Writes a CR LF for the lone line break at pos.
  const auto breakLine = [&](std::size_t pos) {
    out.append(text + copied, pos - copied);
    out.append("\r\n", 2);
    copied = pos + 1;
  };
  for (std::size_t start = 0; start < size;) {
    std::size_t end = std::min(size, start + kBlock);
    const std::size_t nul = FindByte(text, end, start, '\0');
    if (nul < end) end = size = nul;  // the text ends at its first NUL
    if (start == end) break;
    if (!HasLoneBreak(text, start, end, size, floor > start, false)) {
      // Every CR and LF here is in a CR LF pair, which stays unless its CR
      // ends a double-byte character. Only a CR right after a byte that may
      // be a lead byte can, and a quick look rules that out for most runs
      // of kChunk bytes, so most lines are never looked at one by one.
      constexpr std::size_t kChunk = 64;
      for (std::size_t from = std::max<std::size_t>(start, 1); from < end; from += kChunk) {
        const std::size_t to = std::min(end, from + kChunk);
        if (to - from == kChunk ? !HasCrAfterLeadRange<kChunk>(text, from)
                                : !HasCrAfterLeadRange(text, from, to))
          continue;
        for (std::size_t cr = FindByte(text, to, from, '\r'); cr < to;
             cr = FindByte(text, to, cr + 1, '\r')) {
          // Then the LF after it is a line break of its own; one that starts
          // the next block is left to that block.
          if (cr + 1 < end && !StartsCharacter(text, cr, floor)) breakLine(cr + 1);
        }
      }
      // A CR that ends the block has its LF at the start of the next one.
      if (text[end - 1] == '\r') floor = StartsCharacter(text, end - 1, floor) ? end + 1 : end;
    } else if (HasLoneBreak(text, start, end, size, floor > start, true)) {
      // A CR LF pair stays as it is.
      WalkLineBreaks(text, start, end, size, floor, [&](std::size_t pos, std::size_t after) {
        if (after == pos + 1) breakLine(pos);
      });
    } else {
      // Every CR here is followed by an LF, so finding the LFs finds every
      // line break: one search per line, not two.
      for (std::size_t lf = FindByte(text, end, std::max(floor, start), '\n'); lf < end;
           lf = FindByte(text, end, lf + 1, '\n')) {
        const bool afterCr = lf > floor && text[lf - 1] == '\r';
        // A CR LF pair whose CR starts a character stays; an LF after a CR
        // that ends a double-byte character is a line break of its own.
        if (afterCr ? !StartsCharacter(text, lf - 1, floor) : StartsCharacter(text, lf, floor))
          breakLine(lf);
        floor = lf + 1;
      }
      // A CR that ends the block has its LF at the start of the next one.
      if (end > floor && text[end - 1] == '\r')
        floor = StartsCharacter(text, end - 1, floor) ? end + 1 : end;
    }
    out.append(text + copied, end - copied);
    copied = start = end;
  }
  return out;
}

std::optional<RecognisedDocument> ReadDocument(std::string_view raw) {
  if (raw.size() > kMaxDocumentBytes) throw Error(std::string(kDocumentTooLargeMessage));

  const char* text = raw.data();
  std::size_t size = raw.size();  // shrinks to the first NUL once it is found
  std::optional<ResultLayout> layout;
  int fieldsLeft = 0;      // fields still to end after the marker
  Bytes body;              // the body so far, once a marker has been found
  std::size_t copied = 0;  // text[copied, ...) is not in the body yet
  std::size_t floor = 0;   // a known character start: after the last CR or LF seen

  // The line break text[at, after), which starts a character and becomes
  // CR LF on load. Until a marker has been found, the line it ends may be
  // one. After it, the line break ends a field (and becomes a TAB) until
  // the layout's fields have all ended; in the common part it stays CR LF.
  const auto lineBreak = [&](std::size_t at, std::size_t after) {
    if (!layout) {
      // Both markers end in a byte that is rare at the end of a line: a
      // quick look at it rules most lines out.
      if (at > 0 && (text[at - 1] == kThreeColumnMarker[5] || text[at - 1] == kFourColumnMarker[5])) {
        if (MarkerEndsAt(text, at, floor, kThreeColumnMarker))
          layout = ResultLayout::ThreeColumn;
        else if (MarkerEndsAt(text, at, floor, kFourColumnMarker))
          layout = ResultLayout::FourColumn;
        if (layout) {
          body.reserve(size - after);
          fieldsLeft = FieldCount(*layout);
          copied = after;
        }
      }
      return;
    }
    if (fieldsLeft > 0) {
      // The TABs of the line end fields first.
      const auto tabs = std::count(text + copied, text + at, '\t');
      if (tabs < fieldsLeft) {
        fieldsLeft -= static_cast<int>(tabs) + 1;
        // The line and the first byte of its line break, which becomes the TAB.
        body.append(text + copied, at + 1 - copied);
        body.back() = '\t';
        copied = after;
        return;
      }
      fieldsLeft = 0;
    }
    // A CR LF pair stays where it is; a lone CR or LF becomes one.
    if (after == at + 2) return;
    body.append(text + copied, at - copied);
    body.append("\r\n", 2);
    copied = after;
  };

  // The text is walked in blocks that stay in the cache while they are
  // searched for a NUL and for line breaks and copied.
  constexpr std::size_t kBlock = 64 * 1024;
  for (std::size_t start = 0; start < size;) {
    std::size_t end = std::min(size, start + kBlock);
    bool loneCr = false;
    if (HasNulOrLoneCr(text, start, end, size)) {
      const std::size_t nul = FindByte(text, end, start, '\0');
      if (nul < end) end = size = nul;  // the text ends at its first NUL
      if (start == end) break;
      loneCr = HasLoneBreak(text, start, end, size, floor > start, true);
    }
    if (loneCr) {
      WalkLineBreaks(text, start, end, size, floor, lineBreak);
    } else {
      // Every CR here is followed by an LF, so finding the LFs finds every
      // line break: one search per line, not two.
      for (std::size_t lf = FindByte(text, end, std::max(floor, start), '\n'); lf < end;
           lf = FindByte(text, end, lf + 1, '\n')) {
        // A CR LF pair whose CR starts a character is one line break; an LF
        // after a CR that ends a double-byte character is one of its own.
        if (lf > floor && text[lf - 1] == '\r' && StartsCharacterFast(text, lf - 1, floor))
          lineBreak(lf - 1, lf + 1);
        else if (StartsCharacterFast(text, lf, floor))
          lineBreak(lf, lf + 1);
        floor = lf + 1;
      }
      // A CR that ends the block has its LF at the start of the next one.
      if (end > floor && text[end - 1] == '\r') {
        if (StartsCharacter(text, end - 1, floor)) {
          lineBreak(end - 1, end + 1);
          floor = end + 1;
        } else {
          floor = end;
        }
      }
    }
    start = end;
  }
  if (!layout) return std::nullopt;
  body.append(text + copied, size - copied);
  return RecognisedDocument{*layout, std::move(body)};
}

std::optional<RecognisedDocument> RecogniseDocument(std::string_view normalised) {
  return RecogniseDocument(Bytes(normalised));
}

std::optional<RecognisedDocument> RecogniseDocument(Bytes&& normalised) {
  const auto layout = RecogniseInPlace(normalised);
  if (!layout) return std::nullopt;
  return RecognisedDocument{*layout, std::move(normalised)};
}

void FillSheet(ResultSheet& sheet, const RecognisedDocument& document) {
  ResultSheet::Items items;
  const std::size_t rest = TakeRowFields(document, items);
  sheet.Replace(std::move(items), document.body.substr(rest));
}

void FillSheet(ResultSheet& sheet, RecognisedDocument&& document) {
  ResultSheet::Items items;
  document.body.erase(0, TakeRowFields(document, items));
  sheet.Replace(std::move(items), std::move(document.body));
}

std::optional<DocumentFields> SplitDocumentText(std::string_view text) {
  if (!text.starts_with(ResultHeader)) return std::nullopt;
  text.remove_prefix(ResultHeader.size());
  DocumentFields fields;
  std::size_t next = 0;
  for (int row = 0; row < kRowCount; ++row) {
    const auto lineEnd = text.find('\n');
    if (lineEnd == std::string_view::npos) return std::nullopt;
    std::string_view line = text.substr(0, lineEnd);
    text.remove_prefix(lineEnd + 1);
    for (int item = 0; item < kItemCount; ++item) {
      const auto tab = line.find('\t');
      const bool last = item == kItemCount - 1;
      if (last != (tab == std::string_view::npos)) return std::nullopt;
      fields.items[next++] = last ? line : line.substr(0, tab);
      if (!last) line.remove_prefix(tab + 1);
    }
  }
  fields.commonPart = text;
  return fields;
}

void FillSheet(ResultSheet& sheet, const DocumentFields& fields) {
  ResultSheet::Items items;
  std::size_t next = 0;
  for (auto& row : items)
    for (Bytes& cell : row) cell = Bytes(fields.items[next++]);
  sheet.Replace(std::move(items), Bytes(fields.commonPart));
}

}  // namespace kr
