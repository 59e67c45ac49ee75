#include "files/ResultFormat.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/Error.h"
#include "files/UnchangedByLoad.h"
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

// The next line break of `text` at or after `from`, a character start, as
// Load sees it: an LF, a CR and the LF after it, or a CR alone, each where
// it starts a character. A CR or LF right after a lead byte is that
// character's second byte. Keeps the next CR and the next LF found by
// memchr, so each byte is searched once however the two kinds mix.
class LineBreaks {
 public:
  struct Break {
    std::size_t at;     // its first byte
    std::size_t after;  // the byte after it: at + 2 for CR LF, else at + 1
  };

  explicit LineBreaks(std::string_view text)
      : text_(text), nextCr_(Find('\r', 0)), nextLf_(Find('\n', 0)) {}

  std::optional<Break> Next(std::size_t from) {
    while (true) {
      if (nextCr_ < from) nextCr_ = Find('\r', from);
      if (nextLf_ < from) nextLf_ = Find('\n', from);
      const std::size_t at = std::min(nextCr_, nextLf_);
      if (at == text_.size()) return std::nullopt;
      if (StartsCharacter(at, from)) {
        const bool pair = text_[at] == '\r' && at + 1 < text_.size() && text_[at + 1] == '\n';
        return Break{at, at + (pair ? 2 : 1)};
      }
      from = at + 1;  // the second byte ended its character
    }
  }

  // Whether `pos` starts a character, given that `floor` (<= pos) does. A
  // byte that cannot be a lead byte always ends a character, so only the run
  // of lead-range bytes right before `pos` matters: they pair up from its
  // start, and `pos` starts a character when the run has even length.
  bool StartsCharacter(std::size_t pos, std::size_t floor) const {
    std::size_t start = pos;
    while (start > floor && IsLeadByte(static_cast<unsigned char>(text_[start - 1]))) --start;
    return (pos - start) % 2 == 0;
  }

 private:
  std::size_t Find(char byte, std::size_t from) const {
    const void* hit = std::memchr(text_.data() + from, byte, text_.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data()) : text_.size();
  }

  std::string_view text_;
  std::size_t nextCr_;  // the first CR at or after the last search's start
  std::size_t nextLf_;
};

// The layout whose marker (six single-byte characters, then the line break)
// ends the line text[lineStart, lineBreak), if any. The marker must start a
// character, which LineBreaks can tell from the line's start.
std::optional<ResultLayout> MarkerBefore(std::string_view text, std::size_t lineStart,
                                         std::size_t lineBreak, const LineBreaks& breaks) {
  constexpr std::size_t kLength = 6;
  static_assert(kThreeColumnMarker.size() == kLength + 2 && kFourColumnMarker.size() == kLength + 2);
  if (lineBreak - lineStart < kLength) return std::nullopt;
  const std::string_view end = text.substr(lineBreak - kLength, kLength);
  std::optional<ResultLayout> layout;
  if (end == kThreeColumnMarker.substr(0, kLength)) layout = ResultLayout::ThreeColumn;
  if (end == kFourColumnMarker.substr(0, kLength)) layout = ResultLayout::FourColumn;
  if (layout && !breaks.StartsCharacter(lineBreak - kLength, lineStart)) layout.reset();
  return layout;
}

// What the first bytes of a document tell: that there is no marker in
// them, that more bytes are needed to tell, or the layout and its rows.
struct Rows {
  enum class Found { NoMarker, NeedMore, Rows };
  Found found;
  ResultLayout layout;
  Bytes fields;     // RecognisedDocument::rows
  std::size_t end;  // where the common part starts

  static Rows Not(Found found) { return {found, ResultLayout::FourColumn, {}, 0}; }
};

// Load and Recognise over the first bytes of a document, `text` (all of
// them when `whole`), up to the end of the layout's fields.
Rows FindRows(std::string_view text, bool whole) {
  // Load: the text ends at its first NUL.
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
    whole = true;
  }
  // Every line break (LF, CR LF, a lone CR) counts as the CR LF that Load
  // would make of it; a lead byte takes the byte after it, so a CR or LF
  // there is no line break. A CR that ends the bytes read may be the first
  // half of a pair: what kind of break it is waits for the next byte.
  LineBreaks breaks(text);
  const auto known = [&](const LineBreaks::Break& lineBreak) {
    return whole || lineBreak.at + 1 < text.size() || text[lineBreak.at] != '\r';
  };

  // Recognise: the first line that ends in either marker; everything up to
  // its line break goes.
  std::optional<ResultLayout> layout;
  std::size_t line = 0;  // where the line being read starts
  while (!layout) {
    const auto lineBreak = breaks.Next(line);
    if (!lineBreak) return Rows::Not(whole ? Rows::Found::NoMarker : Rows::Found::NeedMore);
    if (!known(*lineBreak)) return Rows::Not(Rows::Found::NeedMore);
    layout = MarkerBefore(text, line, lineBreak->at, breaks);
    line = lineBreak->after;
  }

  // The fields: a TAB ends one, and so does a line break, which becomes a
  // TAB, until the layout's fields have ended.
  Bytes fields;
  int fieldsLeft = FieldCount(*layout);
  while (fieldsLeft > 0) {
    const auto lineBreak = breaks.Next(line);
    const std::size_t lineEnd = lineBreak ? lineBreak->at : text.size();
    const int tabs = static_cast<int>(std::count(text.begin() + line, text.begin() + lineEnd, '\t'));
    if (tabs >= fieldsLeft || !lineBreak) {
      // The last field ends at a TAB of this line, and the line break after
      // it is the common part's; or the text ends first, and the TABs left
      // end the last fields there are.
      if (tabs < fieldsLeft && !whole) return Rows::Not(Rows::Found::NeedMore);
      std::size_t end = line;
      for (int tab = 0; tab < std::min(tabs, fieldsLeft); ++tab) end = text.find('\t', end) + 1;
      fields.append(text, line, end - line);
      return {Rows::Found::Rows, *layout, std::move(fields), end};
    }
    if (!known(*lineBreak)) return Rows::Not(Rows::Found::NeedMore);
    fieldsLeft -= tabs + 1;
    fields.append(text, line, lineEnd - line);
    fields += '\t';
    line = lineBreak->after;
  }
  return {Rows::Found::Rows, *layout, std::move(fields), line};
}

// Load over the common part, which starts at a character: the text ends at
// its first NUL, and a lone CR or LF becomes CR LF (a CR LF pair stays). In
// the notes Kanaroll writes there is nothing to change, which the quick look
// tells for all but their last bytes; the walk from line break to line
// break does the rest.
void LoadCommonPart(Bytes& text) {
  const std::size_t unchanged = UnchangedByLoad(text);
  if (const void* nul = std::memchr(text.data() + unchanged, '\0', text.size() - unchanged))
    text.resize(static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
  LineBreaks breaks(text);
  Bytes changed;         // the text as Load makes it, once it differs
  std::size_t taken = 0;  // text[taken, ...) is not in `changed` yet
  for (auto lineBreak = breaks.Next(unchanged); lineBreak; lineBreak = breaks.Next(lineBreak->after)) {
    if (lineBreak->after - lineBreak->at == 2) continue;
    if (changed.empty()) changed.reserve(text.size() + text.size() / 16 + 2);
    changed.append(text, taken, lineBreak->at - taken);
    changed += "\r\n";
    taken = lineBreak->after;
  }
  if (changed.empty()) return;
  changed.append(text, taken);
  text = std::move(changed);
}

// Reads a source for the reader: never more than one byte beyond the
// format's limit, which it refuses.
class SourceReader {
 public:
  explicit SourceReader(DocumentSource& source) : source_(source) {
    if (source.ExpectedSize() > kMaxDocumentBytes) TooLarge();
  }

  bool AtEnd() const { return ended_; }

  // Reads `count` bytes into `text`, fewer at the end of the source.
  void Read(Bytes& text, std::size_t count) {
    std::size_t filled = 0;
    text.resize(count);
    while (filled < text.size() && !ended_) filled += ReadSome(text.data() + filled, text.size() - filled);
    text.resize(filled);
  }

  // Reads the rest of the source onto the end of `text`, into memory sized
  // at once for what the source expects to hold, and one byte more: the
  // read that finds that byte free tells the end. A source that grew gets
  // more room as it comes.
  void AppendRest(Bytes& text) {
    std::size_t filled = text.size();
    const std::size_t expected = source_.ExpectedSize();
    text.resize(filled + (expected > read_ ? expected - read_ : 0) + 1);
    while (!ended_) {
      if (filled == text.size()) text.resize(filled + std::max(filled, std::size_t{64 * 1024}));
      filled += ReadSome(text.data() + filled, text.size() - filled);
    }
    text.resize(filled);
  }

 private:
  [[noreturn]] static void TooLarge() { throw Error(std::string(kDocumentTooLargeMessage)); }

  std::size_t ReadSome(char* into, std::size_t count) {
    const std::size_t got = source_.Read(into, std::min(count, kMaxDocumentBytes + 1 - read_));
    ended_ = got == 0;
    read_ += got;
    if (read_ > kMaxDocumentBytes) TooLarge();
    return got;
  }

  DocumentSource& source_;
  std::size_t read_ = 0;
  bool ended_ = false;
};

// Bytes in memory as a source.
class MemorySource : public DocumentSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t ExpectedSize() const override { return bytes_.size(); }
  std::size_t Read(char* into, std::size_t count) override {
    const std::size_t got = std::min(count, bytes_.size() - read_);
    std::memcpy(into, bytes_.data() + read_, got);
    read_ += got;
    return got;
  }

 private:
  std::string_view bytes_;
  std::size_t read_ = 0;
};

// The fields of a document's rows, as the cells take them.
ResultSheet::Items TakeRowFields(const RecognisedDocument& document) {
  const bool fourColumns = document.layout == ResultLayout::FourColumn;
  std::string_view rows = document.rows;
  ResultSheet::Items items;
  for (int row = 0; row < kRowCount; ++row) {
    for (ItemKind item : kAllItems) {
      // The older layout has no FirstSP column: the sheet shows the opened
      // document only, so what those cells held before goes.
      if (!fourColumns && item == ItemKind::FirstSP) continue;
      items[static_cast<std::size_t>(row)][static_cast<std::size_t>(item)] = Bytes(TakeField(rows));
    }
  }
  return items;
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

std::optional<RecognisedDocument> ReadDocument(DocumentSource& source, std::size_t firstRead) {
  SourceReader reader(source);
  // First the rows, from the first bytes; then the common part, which is
  // what is left of them followed by the rest of the source.
  Bytes text;
  reader.Read(text, std::max(firstRead, std::size_t{1}));
  Rows rows = FindRows(text, reader.AtEnd());
  if (rows.found == Rows::Found::NeedMore) {
    // Rows longer than that, or many lines before the header: all of it.
    reader.AppendRest(text);
    rows = FindRows(text, true);
  }
  if (rows.found == Rows::Found::NoMarker) return std::nullopt;
  text.erase(0, rows.end);
  reader.AppendRest(text);
  LoadCommonPart(text);
  return RecognisedDocument{rows.layout, std::move(rows.fields), std::move(text)};
}

std::optional<RecognisedDocument> ReadDocument(std::string_view raw) {
  MemorySource source(raw);
  return ReadDocument(source);
}

void FillSheet(ResultSheet& sheet, const RecognisedDocument& document) {
  sheet.Replace(TakeRowFields(document), document.commonPart);
}

void FillSheet(ResultSheet& sheet, RecognisedDocument&& document) {
  sheet.Replace(TakeRowFields(document), std::move(document.commonPart));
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
