#include "files/ResultFormat.h"

#include <algorithm>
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

// Writes the body at the front of the text's own memory, where the text has
// already been read: the header goes and a CR LF between fields becomes one
// TAB, so the body mostly stays behind the reading. Only a lone line break
// in the common part grows (it is written as CR LF); the first that would
// overtake the reading moves the body into memory of its own.
class BodyWriter {
 public:
  explicit BodyWriter(Bytes& text) : text_(text) {}

  // Moves text[from, to) to the end of the body.
  void Take(std::size_t from, std::size_t to) {
    if (moved_) {
      own_.append(text_, from, to - from);
    } else {
      std::memmove(text_.data() + written_, text_.data() + from, to - from);
      written_ += to - from;
    }
  }
  // Writes `bytes` for the line break text[at, after), which is read.
  void Write(std::string_view bytes, std::size_t after) {
    if (!moved_ && written_ + bytes.size() > after) {
      own_.reserve(written_ + text_.size() - after + text_.size() / 16 + bytes.size());
      own_.assign(text_, 0, written_);
      moved_ = true;
    }
    if (moved_) {
      own_ += bytes;
    } else {
      std::memcpy(text_.data() + written_, bytes.data(), bytes.size());
      written_ += bytes.size();
    }
  }
  Bytes Finish() {
    if (moved_) return std::move(own_);
    text_.resize(written_);
    return std::move(text_);
  }

 private:
  Bytes& text_;
  std::size_t written_ = 0;
  bool moved_ = false;
  Bytes own_;
};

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

std::optional<RecognisedDocument> ReadDocument(Bytes&& text) {
  if (text.size() > kMaxDocumentBytes) throw Error(std::string(kDocumentTooLargeMessage));

  // Load: the text ends at its first NUL. Every line break (LF, CR LF, a
  // lone CR) counts as the CR LF that Load would make of it; a lead byte
  // takes the byte after it, so a CR or LF there is no line break.
  if (const void* nul = std::memchr(text.data(), '\0', text.size()))
    text.resize(static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
  LineBreaks breaks(text);

  // Recognise: the first line that ends in either marker; everything up to
  // its line break goes.
  std::optional<ResultLayout> layout;
  std::size_t line = 0;  // where the line being read starts
  while (!layout) {
    const auto lineBreak = breaks.Next(line);
    if (!lineBreak) return std::nullopt;
    layout = MarkerBefore(text, line, lineBreak->at, breaks);
    line = lineBreak->after;
  }

  // The line breaks that end one of the layout's fields become TABs (a TAB
  // ends a field as well).
  BodyWriter body(text);
  int fieldsLeft = FieldCount(*layout);
  while (fieldsLeft > 0) {
    const auto lineBreak = breaks.Next(line);
    if (!lineBreak) break;
    const auto tabs = std::count(text.begin() + line, text.begin() + lineBreak->at, '\t');
    if (tabs >= fieldsLeft) break;  // this line break is the common part's
    fieldsLeft -= static_cast<int>(tabs) + 1;
    body.Take(line, lineBreak->at);
    body.Write("\t", lineBreak->after);
    line = lineBreak->after;
  }
  // The common part after them keeps its lines as Load made them: a CR LF
  // pair stays, a lone CR or LF becomes CR LF.
  std::size_t taken = line;  // text[taken, ...) is not in the body yet
  for (auto lineBreak = breaks.Next(line); lineBreak; lineBreak = breaks.Next(lineBreak->after)) {
    if (lineBreak->after - lineBreak->at == 2) continue;
    body.Take(taken, lineBreak->at);
    body.Write("\r\n", lineBreak->after);
    taken = lineBreak->after;
  }
  body.Take(taken, text.size());
  return RecognisedDocument{*layout, body.Finish()};
}

std::optional<RecognisedDocument> ReadDocument(std::string_view raw) {
  if (raw.size() > kMaxDocumentBytes) throw Error(std::string(kDocumentTooLargeMessage));
  return ReadDocument(Bytes(raw));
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
