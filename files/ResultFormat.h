// The .kr document format: the result text (header line and 71 rows), the
// document text (result text followed by the common part) and the three steps
// of reading a document back: Load, Recognise and Fill.
//
// Every text here is Shift-JIS bytes. The writer ends its lines with a bare
// LF; the reader first turns every line break into CR LF, looks for a marker
// that ends in CR LF and then turns the CR LF pairs among the fields into
// TABs, so the fields of a document are separated by TABs alone. The common
// part after the last field keeps its line breaks as CR LF pairs.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "sheet/ResultSheet.h"

namespace kr {

inline constexpr std::string_view kNotResultFileMessage = "名前替えデータではありません";
inline constexpr std::string_view kDocumentTooLargeMessage =
    "文字列の大きさが ﾒﾓ の制限を越えました";

// Larger documents are refused before anything is changed.
inline constexpr std::size_t kMaxDocumentBytes = 64u * 1024 * 1024;

// "ﾃﾞﾋﾞｭｰ" CR LF: ends the header line of the older three-column layout.
inline constexpr std::string_view kThreeColumnMarker{"\xC3\xDE\xCB\xDE\xAD\xB0\r\n", 8};
// "SPｺﾒﾝﾄ" CR LF: ends the header line of the four-column layout.
inline constexpr std::string_view kFourColumnMarker{"SP\xBA\xD2\xDD\xC4\r\n", 8};

// The header line and one line per row (price TAB st TAB debut TAB firstsp),
// each ending in LF. This is also the clipboard text.
Bytes ResultText(const ResultSheet& sheet);

// What a saved document holds: ResultText, then the common part byte for
// byte. Nothing is added between or after them.
Bytes DocumentText(const ResultSheet& sheet);

enum class ResultLayout { ThreeColumn, FourColumn };

// How many fields the rows of a layout take: 213 or 284.
constexpr int FieldCount(ResultLayout layout) {
  return kRowCount * (layout == ResultLayout::FourColumn ? 4 : 3);
}

struct RecognisedDocument {
  ResultLayout layout;
  // What follows the marker, in two pieces. `rows`: the layout's
  // FieldCount fields (fewer where the text ends before them), each ended
  // by a TAB, the line breaks that end a field made TABs. `commonPart`:
  // everything after the last of them, line breaks as CR LF pairs.
  Bytes rows;
  Bytes commonPart;
};

// Where the bytes of a document come from: a file, or bytes in memory.
class DocumentSource {
 public:
  virtual ~DocumentSource() = default;
  // How many bytes the source holds, as far as it knows (a file may change
  // while it is read): the reader sizes its memory by it.
  virtual std::size_t ExpectedSize() const = 0;
  // Reads the next bytes, up to `count`, into `into`: how many, 0 at the
  // end. Throws kr::Error when the bytes cannot be read.
  virtual std::size_t Read(char* into, std::size_t count) = 0;
};

// How much of a document the reader reads first: the header line and the
// rows of a document Kanaroll wrote fit into it; the rest, the notes, is
// read straight into the memory of the common part.
inline constexpr std::size_t kDocumentFirstRead = 4096;

// Load and Recognise, the first two steps of reading a document, in one
// pass over the bytes:
// - Load: the text ends at its first NUL; LF, CR and CR LF each count as one
//   line break, CR LF (LF CR is two); a lead byte and the byte after it are
//   one character, whatever that byte is.
// - Recognise: the first marker of either kind that starts on a character
//   boundary and ends a line decides the layout; it and everything before
//   it go. Every document written has its header line before any cell, so a
//   marker text in a cell or in the notes cannot change the layout.
// The reader reads `firstRead` bytes (or all of the source where the rows go
// on beyond them), takes the rows out of them, and reads the rest of the
// source behind what is left: the notes are copied once, by the read.
// Returns nullopt when there is no marker (the text is not a result
// document). Throws kr::Error with kDocumentTooLargeMessage when the source
// holds more than kMaxDocumentBytes, having read at most one byte more.
std::optional<RecognisedDocument> ReadDocument(DocumentSource& source,
                                               std::size_t firstRead = kDocumentFirstRead);
// The same for bytes in memory.
std::optional<RecognisedDocument> ReadDocument(std::string_view raw);

// Fill: takes 3 (three-column) or 4 fields per row with TakeField for the
// 71 rows; fields run on across rows, a cell that finds no field is emptied,
// and a three-column document empties the FirstSP cells. The common part
// follows. The sheet is replaced in one step (ResultSheet::Replace): whoever
// follows it hears of the whole document once, and of no cell on its own,
// so nothing is recalculated while it is read.
void FillSheet(ResultSheet& sheet, const RecognisedDocument& document);
// The same, moving the common part into the sheet.
void FillSheet(ResultSheet& sheet, RecognisedDocument&& document);

// The fields of a document text as DocumentText writes them, for a sheet
// whose cells hold no TAB and no LF (no typed or opened cell does).
struct DocumentFields {
  std::array<std::string_view, kRowCount * kItemCount> items;  // row by row
  std::string_view commonPart;
};

// The exact inverse of DocumentText: `text` must be ResultHeader, then 71
// lines of four TAB-separated fields, each line ending in LF; whatever
// follows is the common part, line breaks and all. Unlike an open, which
// turns every line break into a TAB, this keeps the bytes as they were.
// nullopt for any other text.
std::optional<DocumentFields> SplitDocumentText(std::string_view text);
// Fill with exact fields: the cells take the fields and the common part its
// own, in one replacement of the sheet as above.
void FillSheet(ResultSheet& sheet, const DocumentFields& fields);

}  // namespace kr
