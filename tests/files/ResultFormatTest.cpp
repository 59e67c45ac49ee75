/*
 * Checks the result document's writer, its tolerant reader and the strict inverse of the writer.
 * The helper Open sends most inputs through the reader twice, from memory and in small pieces, and
 * holds both against an oracle that works in three steps: Load makes line breaks CR LF and stops
 * at a NUL, Recognise finds the header's marker, Fill deals the fields to the cells. Tests then
 * add the expected values by hand. Text is spelt in Shift-JIS bytes, since a lead byte swallows
 * whatever byte follows it, a line break included.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "files/ResultFormat.h"
#include "tests/sheet/SheetNotices.h"
#include "tests/files/DocumentOracle.h"
#include "tests/files/NotesFixture.h"
#include "tests/files/PieceSource.h"

namespace kr {
namespace {

using namespace std::string_literals;
using test::PieceSource;
using test::ReadInPieces;

// The header line, spelt out byte by byte: 価格 TAB 放牧 TAB ﾃﾞﾋﾞｭｰ TAB SPｺﾒﾝﾄ LF.
const Bytes kHeader = "\x89\xBF\x8A\x69\t\x95\xFA\x96\x71\t\xC3\xDE\xCB\xDE\xAD\xB0\tSP\xBA\xD2\xDD\xC4\n"s;
// The older header: 価格 TAB 放牧 TAB ﾃﾞﾋﾞｭｰ LF.
const Bytes kThreeColumnHeader = "\x89\xBF\x8A\x69\t\x95\xFA\x96\x71\t\xC3\xDE\xCB\xDE\xAD\xB0\n"s;
// Followed by a line break, these six bytes are the marker of the three-column layout, so tests
// also put them in cells and notes, where they must count as plain text.
const Bytes kDebut = "\xC3\xDE\xCB\xDE\xAD\xB0"s;  // ﾃﾞﾋﾞｭｰ
const Bytes kKa = "\x83\x4A"s;                     // カ
const Bytes kHyou = "\x95\x5C"s;                   // 表: its second byte is a backslash

Bytes Repeat(const Bytes& piece, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Four bytes a row, three TABs and an LF, for 71 rows: 284 bytes, and as many field ends.
const Bytes kEmptyRows = Repeat("\t\t\t\n", kRowCount);

// A sheet whose every cell holds something, to show what an open overwrites.
ResultSheet FilledSheet() {
  // Reading into this sheet shows whether a cell was really emptied; in a new sheet a cell that
  // the reader forgot would look right.
  ResultSheet sheet;
  for (int row = 0; row < kRowCount; ++row)
    for (ItemKind item : kAllItems) sheet.SetItem(row, item, "old");
  sheet.SetCommonPart("old common");
  return sheet;
}

// The text after the marker, as the oracle's Recognise gives it.
std::optional<oracle::Recognised> Recognised(const std::optional<RecognisedDocument>& document) {
  if (!document) return std::nullopt;
  // The reader hands out rows and common part separately, the oracle one body, so they are joined
  // for the comparison.
  return oracle::Recognised{document->layout, document->rows + document->commonPart};
}

// Reads a document as the open command does (ReadDocument, then Fill) and
// checks it against the plain oracle of the three steps; the same bytes read
// as a file that gives a few bytes a read, from a first read of a few bytes,
// must read alike. Returns the common part, or nullopt when the text is no
// result document.
std::optional<Bytes> Open(ResultSheet& sheet, std::string_view raw) {
  // The three readings are independent: from memory, in pieces of 3 bytes after a first read of 5,
  // and by the oracle.
  const auto document = ReadDocument(raw);
  auto pieces = ReadInPieces(raw, 5, 3);
  const auto expected = oracle::Recognise(oracle::Load(raw));
  // Checked before the early return, so that a reading which disagrees on whether this is a
  // document fails the test and does not hide behind nullopt.
  EXPECT_EQ(pieces.has_value(), document.has_value());
  EXPECT_EQ(expected.has_value(), document.has_value());
  if (!document || !pieces || !expected) return std::nullopt;
  EXPECT_EQ(document->layout, expected->layout);
  EXPECT_EQ(document->rows + document->commonPart, expected->body);
  EXPECT_EQ(pieces->layout, document->layout);
  EXPECT_EQ(pieces->rows, document->rows);
  EXPECT_EQ(pieces->commonPart, document->commonPart);

  // Copied before either fill, so both start from the same old cells and a cell that only one of
  // them overwrites shows as a difference.
  ResultSheet other = sheet;
  FillSheet(sheet, *document);
  // One sheet is filled from a const document and the other from one that is moved in; both have
  // to end up alike. The pieces are not used after this.
  FillSheet(other, *std::move(pieces));
  const Bytes& common = sheet.CommonPart();
  EXPECT_EQ(other.CommonPart(), common);
  const oracle::Filled filled = oracle::Fill(*expected);
  EXPECT_EQ(common, filled.commonPart);
  for (int row = 0; row < kRowCount; ++row) {
    for (ItemKind item : kAllItems) {
      EXPECT_EQ(other.Item(row, item), sheet.Item(row, item));
      // The oracle keeps its cells in one list, row after row, with kItemCount of them to a row.
      EXPECT_EQ(sheet.Item(row, item), filled.cells[row * kItemCount + static_cast<int>(item)]);
    }
  }
  return common;
}

void ExpectAllEmpty(const ResultSheet& sheet) {
  for (int row = 0; row < kRowCount; ++row)
    for (ItemKind item : kAllItems)
      EXPECT_EQ(sheet.Item(row, item), "") << row << " " << static_cast<int>(item);
}

// Replaces LF only; a CR already in the text stays. Notes with CR LF thus become CR CR LF when the
// new break is CR LF, which reads as two line breaks. Texts meant to keep their line count must
// have LF alone.
Bytes WithLineBreaks(const Bytes& text, const Bytes& lineBreak) {
  Bytes out;
  for (char c : text) {
    if (c == '\n') out += lineBreak;
    else out += c;
  }
  return out;
}

// ---- Writer -----------------------------------------------------------------

TEST(ResultFormatWriter, EmptySheetIs308BytesAndReadsBackEmpty) {
  const ResultSheet empty;
  const Bytes saved = DocumentText(empty);
  // The header is 24 bytes with its LF, and 71 rows of 4 bytes make 284, together 308.
  EXPECT_EQ(saved.size(), 308u);
  EXPECT_EQ(saved, kHeader + kEmptyRows);
  EXPECT_EQ(ResultText(empty), saved);

  // Starts from full cells, so the empty document has to clear every one of them.
  ResultSheet sheet = FilledSheet();
  EXPECT_EQ(Open(sheet, saved), "");
  ExpectAllEmpty(sheet);
}

TEST(ResultFormatWriter, CellsAndCommonPartByteForByte) {
  ResultSheet sheet;
  sheet.SetItem(0, ItemKind::Price, "1200");
  sheet.SetItem(0, ItemKind::ST, "3");
  sheet.SetItem(0, ItemKind::FirstSP, " 7 ");  // nothing trimmed
  sheet.SetItem(70, ItemKind::Debut, kHyou + kKa);
  sheet.SetCommonPart("\x94\x7A\tx\tnote\r\nmore");

  // Columns go Price, ST, Debut, FirstSP. Rows 1 to 69 are the 69 empty ones, then comes row 70.
  // The common part follows its LF directly and gets no line end of its own.
  const Bytes expected = kHeader + "1200\t3\t\t 7 \n" + Repeat("\t\t\t\n", 69) + "\t\t" + kHyou +
                         kKa + "\t\n" + "\x94\x7A\tx\tnote\r\nmore";
  EXPECT_EQ(DocumentText(sheet), expected);
}

TEST(ResultFormatWriter, ClipboardTextIsFirst72LinesOfSavedFile) {
  ResultSheet sheet;
  sheet.SetItem(5, ItemKind::Price, "999");
  sheet.SetItem(40, ItemKind::ST, "12");
  sheet.SetCommonPart("pedigree\t480\tline one\r\nline two\r\n");

  const Bytes clip = ResultText(sheet);
  const Bytes saved = DocumentText(sheet);
  std::size_t end = 0;
  // Each pass moves end just past the next LF. After 72 passes, the header and 71 rows, it stands
  // at the first byte of the common part.
  for (int line = 0; line < kRowCount + 1; ++line) end = saved.find('\n', end) + 1;
  EXPECT_EQ(clip, saved.substr(0, end));
  // The rows end in a bare LF; the CRs of the saved text all come from the notes.
  EXPECT_EQ(clip.find('\r'), Bytes::npos);
  EXPECT_EQ(saved.substr(end), sheet.CommonPart());
}

// ---- Round trips and line breaks --------------------------------------------

TEST(ResultFormatReader, CommonPartOfTwoTabsRoundTrips) {
  ResultSheet sheet;
  // TABs also separate fields, so the reader has to stop counting at the 284th field end. These
  // two would otherwise be taken for further empty cells.
  sheet.SetCommonPart("\t\t");
  const Bytes saved = DocumentText(sheet);
  EXPECT_EQ(saved.substr(saved.size() - 3), "\n\t\t");

  ResultSheet reread = FilledSheet();
  EXPECT_EQ(Open(reread, saved), "\t\t");
  ExpectAllEmpty(reread);
}

TEST(ResultFormatReader, NotesKeepTheirLineBreaks) {
  ResultSheet sheet;
  sheet.SetItem(3, ItemKind::Price, "500");
  sheet.SetItem(70, ItemKind::FirstSP, "9");
  sheet.SetCommonPart("ped\t470\tfirst\r\nsecond\r\n\r\n");

  ResultSheet reread;
  const auto common = Open(reread, DocumentText(sheet));
  // The rows' breaks end fields, but behind the last row a break is text again, the blank line
  // included.
  EXPECT_EQ(common, "ped\t470\tfirst\r\nsecond\r\n\r\n");
  EXPECT_EQ(reread.Item(3, ItemKind::Price), "500");
  EXPECT_EQ(reread.Item(70, ItemKind::FirstSP), "9");

  // A later save writes the same document again.
  reread.SetCommonPart(*common);
  EXPECT_EQ(DocumentText(reread), DocumentText(sheet));
}

// Line breaks end fields only until the layout's 213 or 284 fields have
// ended; what comes after the last of them keeps its lines as CR LF.
TEST(ResultFormatReader, LineBreaksEndFieldsOnlyUntilTheRowsAreTaken) {
  // 71 rows of three fields are 213 field ends, after which the three-column layout has its common
  // part.
  const Bytes threeColumnRows = Repeat("1\t2\t3\n", kRowCount);
  struct Case {
    const char* name;
    Bytes raw;
    Bytes common;
    ItemKind lastItem;  // the last cell of the layout: FirstSP, or Debut of three columns
    Bytes lastField;
  };
  // The short row, traced: 70 full rows end 280 fields and "\t\t\n" three more, 283 in all. The
  // TAB behind "p" is the 284th end, so "p" becomes the last FirstSP cell and the common part
  // starts at "w". In the next case the break behind "a" plays that part, so the line "a" moves
  // into the cell.
  const std::vector<Case> cases = {
      {"notes in lines", kHeader + kEmptyRows + "p\tw\ta\r\nb\r\n", "p\tw\ta\r\nb\r\n", ItemKind::FirstSP, ""},
      {"notes with lone LF and CR", kHeader + kEmptyRows + "p\tw\ta\nb\rc", "p\tw\ta\r\nb\r\nc", ItemKind::FirstSP, ""},
      {"common part of line breaks alone", kHeader + kEmptyRows + "\n\r\n", "\r\n\r\n", ItemKind::FirstSP, ""},
      {"three columns", kThreeColumnHeader + threeColumnRows + "p\tw\ta\nb", "p\tw\ta\r\nb", ItemKind::Debut, "3"},
      {"three columns, CR only",
       WithLineBreaks(kThreeColumnHeader + threeColumnRows + "p\tw\ta\nb", "\r"), "p\tw\ta\r\nb",
       ItemKind::Debut, "3"},
      {"a row short: the common part's first TAB ends the last field",
       kHeader + Repeat("\t\t\t\n", kRowCount - 1) + "\t\t\n" + "p\tw\ta\r\nb", "w\ta\r\nb", ItemKind::FirstSP, "p"},
      {"a field short, and a note line ends the last one",
       kHeader + Repeat("\t\t\t\n", kRowCount - 1) + "\t\tx\n" + "a\r\nb\r\nc", "b\r\nc", ItemKind::FirstSP, "a"},
      {"a title line before the header", "title\r\n" + kHeader + kEmptyRows + "p\tw\ta\nb",
       "p\tw\ta\r\nb", ItemKind::FirstSP, ""},
  };
  for (const auto& c : cases) {
    ResultSheet sheet = FilledSheet();
    EXPECT_EQ(Open(sheet, c.raw), c.common) << c.name;
    EXPECT_EQ(sheet.Item(70, c.lastItem), c.lastField) << c.name;
  }
}

TEST(ResultFormatReader, LineBreakStylesReadAlike) {
  ResultSheet written;
  for (int row = 0; row < kRowCount; ++row) {
    written.SetItem(row, ItemKind::Price, std::to_string(row * 10));
    written.SetItem(row, ItemKind::FirstSP, std::to_string(row));
  }
  written.SetCommonPart("a\tb\tc\nd");
  const Bytes lfFile = DocumentText(written);

  ResultSheet reference;
  const auto referenceCommon = Open(reference, lfFile);
  // The lone LF in the notes comes back as CR LF, so even the document as written does not return
  // these notes byte for byte.
  ASSERT_EQ(referenceCommon, "a\tb\tc\r\nd");

  for (const Bytes& lineBreak : {"\r\n"s, "\r"s}) {
    ResultSheet sheet = FilledSheet();
    EXPECT_EQ(Open(sheet, WithLineBreaks(lfFile, lineBreak)), referenceCommon);
    for (int row = 0; row < kRowCount; ++row)
      for (ItemKind item : kAllItems) EXPECT_EQ(sheet.Item(row, item), reference.Item(row, item));
  }

  // LF CR is two line breaks: the header's second one and every row's give
  // an extra empty field, so the fields run on and shift.
  ResultSheet doubled;
  ASSERT_TRUE(Open(doubled, WithLineBreaks(lfFile, "\n\r")));
  // The marker takes the header's LF, and the CR left over ends an empty field. The fields then
  // run "", "0", "", "", "0", "", "10": row 0 has its price under ST, its FirstSP value lands in
  // the price of row 1, and the price 10 comes out under Debut.
  EXPECT_EQ(doubled.Item(0, ItemKind::Price), "");
  EXPECT_EQ(doubled.Item(0, ItemKind::ST), "0");
  EXPECT_EQ(doubled.Item(1, ItemKind::Price), "0");
  EXPECT_EQ(doubled.Item(1, ItemKind::Debut), "10");
}

struct LoadCase {
  const char* name;
  Bytes raw;
  // What Load makes of raw. Behind complete rows this is also the common part the reader must
  // give.
  Bytes loaded;
};

// Load's rules, where the reader's output shows them unchanged: in the
// common part, after the rows' fields.
Bytes AfterTheRows(const Bytes& notes) { return kHeader + kEmptyRows + notes; }
const Bytes kRowFields = Repeat("\t\t\t\t", kRowCount);  // the rows' line breaks as TABs

TEST(ResultFormatLoad, NormalisesLineBreaksAndStopsAtNul) {
  // A byte in the lead range takes the next byte as its second one, whatever it is. In "\x81\r\n"
  // the CR belongs to 0x81, so the LF stands alone and becomes CR LF, giving "\x81\r\r\n". With
  // two lead bytes they pair with each other, and the CR LF behind them is an ordinary break. A
  // NUL ends the text even behind a lead byte. Literals holding a NUL need the s suffix, or they
  // would be cut there.
  const std::vector<LoadCase> cases = {
      {"empty", "", ""},
      {"lf", "a\nb", "a\r\nb"},
      {"cr lf", "a\r\nb", "a\r\nb"},
      {"lone cr", "a\rb", "a\r\nb"},
      {"lf cr is two", "a\n\rb", "a\r\n\r\nb"},
      {"cr cr lf", "\r\r\n", "\r\n\r\n"},
      {"break at the end", "a\n", "a\r\n"},
      {"cr at the end", "a\r", "a\r\n"},
      {"lead byte takes an lf", "\x81\n", "\x81\n"},
      {"lead byte takes a cr, lf follows", "\x81\r\n", "\x81\r\r\n"},
      {"lead byte takes a lone cr", "\x81\rx\r", "\x81\rx\r\n"},
      {"pair of lead bytes, then lf", "\x81\x81\n", "\x81\x81\r\n"},
      {"pair of lead bytes, then cr lf", "\x81\x81\r\n", "\x81\x81\r\n"},
      {"three lead bytes, lf is second byte", "\x81\x81\x81\n", "\x81\x81\x81\n"},
      {"three lead bytes, cr is second byte", "\x81\x81\x81\r\n", "\x81\x81\x81\r\r\n"},
      {"half-width kana is single", "\xC3\n", "\xC3\r\n"},
      {"trail byte in lead range", "\x95\x9F\n", "\x95\x9F\r\n"},
      {"lines of double-byte letters", "\x83\x81\x83\x82\r\n\x83\x41\n", "\x83\x81\x83\x82\r\n\x83\x41\r\n"},
      {"lone lead byte at the end", "ab\x81", "ab\x81"},
      {"tabs stay", "a\tb\r\n\tc", "a\tb\r\n\tc"},
      {"nul ends the text", "a\nb\0c\nd"s, "a\r\nb"},
      {"nul after lead byte", "\x81\0\n"s, "\x81"},
      {"nul first", "\0abc"s, ""},
      // More lone line breaks than the header has bytes: the text grows
      // beyond the file's own memory.
      {"many lone lfs", Repeat("x\n", 200), Repeat("x\r\n", 200)},
      {"many lone crs after cr lf pairs", Repeat("y\r\n", 50) + Repeat("\r", 100),
       Repeat("y\r\n", 50) + Repeat("\r\n", 100)},
  };
  for (const auto& c : cases) {
    // The oracle is held against the hand-written value first, so that the reader is not compared
    // with an oracle that is wrong in the same way.
    EXPECT_EQ(oracle::Load(c.raw), c.loaded) << c.name;
    ResultSheet sheet;
    EXPECT_EQ(Open(sheet, AfterTheRows(c.raw)), c.loaded) << c.name;
    const auto read = ReadDocument(AfterTheRows(c.raw));
    ASSERT_TRUE(read) << c.name;
    // The rows must come out the same whatever follows them; even a NUL or a lead byte at the
    // start of the notes has no effect backwards.
    EXPECT_EQ(read->rows, kRowFields) << c.name;
    EXPECT_EQ(read->commonPart, c.loaded) << c.name;
  }
}

// In notes of many lines, Load changes what it changes wherever that
// stands (near their start, at the edges of the blocks and kilobytes the
// reader looks at in one go, far in), and the rest comes through byte for
// byte.
TEST(ResultFormatLoad, LongNotesChangeWhereLoadChangesThem) {
  const Bytes lines = test::WrittenNotes(6000);
  for (const auto& [name, fault] : test::NoteFaults()) {
    for (const std::size_t at : test::NoteFaultPlaces()) {
      // The cut may fall inside a two-byte character or between a CR and its LF, so the inserted
      // bytes can shift the pairing of what follows. The expected text is therefore taken from the
      // oracle and not written by hand.
      const Bytes notes = lines.substr(0, at) + fault + lines.substr(at);
      ResultSheet sheet;
      // Compared inside EXPECT_TRUE, so a failure prints the name and the place but not two texts
      // of some 6000 bytes.
      EXPECT_TRUE(Open(sheet, AfterTheRows(notes)) == oracle::Load(notes)) << name << " at " << at;
    }
  }
}

TEST(ResultFormatLoad, LongRunsOfLeadBytesKeepTheirPairing) {
  // Whether the byte after a run of lead bytes is free depends on the run's length being even or
  // odd. With 1048576 bytes they all pair up and the LF is a break; with one more, the last 0x81
  // takes the LF as its second byte.
  const Bytes even(1 << 20, '\x81');
  const Bytes odd = even + "\x81";
  const std::vector<LoadCase> cases = {
      {"even run, then lf", even + "\n", even + "\r\n"},
      {"odd run takes the first lf", odd + "\n\n", odd + "\n\r\n"},
      {"odd run takes the cr", odd + "\r\n", odd + "\r\r\n"},
  };
  for (const auto& c : cases) {
    const auto read = ReadDocument(AfterTheRows(c.raw));
    ASSERT_TRUE(read) << c.name;
    EXPECT_TRUE(read->commonPart == c.loaded) << c.name;
  }
}

TEST(ResultFormatLoad, TooLargeInputIsRefusedWithMessage) {
  // Two bytes over the limit, so that a read of more than one byte too many shows.
  Bytes raw = kHeader + Bytes(kMaxDocumentBytes + 2 - kHeader.size(), 'a');
  // Takes the source by reference, so the caller can ask it afterwards how many bytes were read
  // before the error.
  const auto expectTooLarge = [](DocumentSource& source) {
    try {
      ReadDocument(source);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), kDocumentTooLargeMessage);
    }
  };
  // A file that says how large it is goes unread; one that grew after it
  // was opened is read one byte beyond the limit, and no further.
  for (const std::size_t claimed : {raw.size(), std::size_t{100}}) {
    PieceSource source(raw, 1 << 16, claimed);
    expectTooLarge(source);
    // Reading one byte past the limit is enough to tell a document of exactly the limit from a
    // larger one.
    EXPECT_EQ(source.BytesRead(), claimed > kMaxDocumentBytes ? 0 : kMaxDocumentBytes + 1) << claimed;
  }
  // The form that reads from memory has the same limit.
  EXPECT_THROW(ReadDocument(raw), Error);
  // Exactly at the limit the text is accepted. It has no TAB or line break behind the header, so
  // all of the rest is common part and no row has a field.
  raw.resize(kMaxDocumentBytes);
  const auto document = ReadDocument(raw);
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(document->commonPart.size(), kMaxDocumentBytes - kHeader.size());
}

// A file may be shorter or longer than it said when it was opened, and a
// read may give fewer bytes than asked: the document is what the reads give.
TEST(ResultFormatLoad, TheBytesReadAreTheDocumentWhateverTheFileSaid) {
  const Bytes raw = kHeader + kEmptyRows + Repeat("notes\r\n", 5000);
  // The claims run from nothing to twice the real size. Too small a claim must not cut the text,
  // and too large a one must not add bytes or wait for more.
  for (const std::size_t claimed : {std::size_t{0}, std::size_t{1}, raw.size() / 2, raw.size(), 2 * raw.size()}) {
    // A piece of the whole size can give everything in one read, while 1000 bytes make many short
    // ones.
    for (const std::size_t piece : {std::size_t{1000}, raw.size()}) {
      PieceSource source(raw, piece, claimed);
      const auto document = ReadDocument(source);
      ASSERT_TRUE(document) << claimed << " " << piece;
      EXPECT_EQ(document->rows, kRowFields);
      EXPECT_TRUE(document->commonPart == Repeat("notes\r\n", 5000)) << claimed << " " << piece;
      EXPECT_EQ(source.BytesRead(), raw.size());
    }
  }
}

// ---- Recognise ----------------------------------------------------------------

struct RecogniseCase {
  const char* name;
  Bytes raw;
  // Empty when the text is no document; body is then not compared.
  std::optional<ResultLayout> layout;
  Bytes body;
};

TEST(ResultFormatRecognise, FindsMarkersOnCharacterBoundariesOnly) {
  // The marker is just the last column's title with its line break, so the columns before it need
  // not be there for a text to be recognised.
  const Bytes fourMarker = "SP\xBA\xD2\xDD\xC4\n"s;
  // A match counts only where a character starts. In "\x81SP..." the 0x81 takes the S, so there is
  // no marker; after two lead bytes, which pair up, the S starts a character and the marker holds.
  // The earliest valid marker decides: once the three-column one is found, a whole header behind
  // it is text, its LF becoming a TAB like any other break in the rows.
  const std::vector<RecogniseCase> cases = {
      {"header alone", kHeader, ResultLayout::FourColumn, ""},
      {"header without its line break", kHeader.substr(0, 23), std::nullopt, ""},
      {"three-column header", kThreeColumnHeader + "1\t2\t3\n", ResultLayout::ThreeColumn,
       "1\t2\t3\t"},
      {"lines before the header go with it", "title\r\n\r\n" + kHeader + "x", ResultLayout::FourColumn,
       "x"},
      {"marker alone counts", fourMarker + "x\ny", ResultLayout::FourColumn, "x\ty"},
      {"plain text", "hello\nworld\n", std::nullopt, ""},
      {"marker on a trail byte", "\x81" + fourMarker + "x", std::nullopt, ""},
      {"trail-byte match skipped, later one used", "\x81" + fourMarker + "a\n" + fourMarker + "b",
       ResultLayout::FourColumn, "b"},
      {"two lead bytes before: a boundary", "\x81\x81" + fourMarker + "x",
       ResultLayout::FourColumn, "x"},
      {"three-column marker on a trail byte", "\x81" + kDebut + "\n" + kHeader + "z",
       ResultLayout::FourColumn, "z"},
      {"three-column marker text in the notes", kHeader + "1\t2\t3\t4\nnote " + kDebut + "\nrest\n",
       ResultLayout::FourColumn, "1\t2\t3\t4\tnote " + kDebut + "\trest\t"},
      {"three-column marker text in a cell", kHeader + "1\t2\t3\t" + kDebut + "\n5\n",
       ResultLayout::FourColumn, "1\t2\t3\t" + kDebut + "\t5\t"},
      {"first marker decides, three-column", "t\n" + kDebut + "\n" + kHeader + "x",
       ResultLayout::ThreeColumn, kHeader.substr(0, 23) + "\tx"},
      {"marker behind a nul is gone", "x\0"s + kHeader, std::nullopt, ""},
      {"cr after a lead byte is no line break", kHeader + "\x81\r\n", ResultLayout::FourColumn,
       "\x81\r\t"},
      {"three-column marker after two lead bytes", "1\n\x81\x81" + kDebut + "\nrest\n",
       ResultLayout::ThreeColumn, "rest\t"},
      {"three-column marker on a trail byte", "1\n\x81\x81\x81" + kDebut + "\nrest", std::nullopt,
       ""},
      {"three-column marker on a trail byte, then a header",
       "1\n\x81\x81\x81" + kDebut + "\n" + kHeader + "rest", ResultLayout::FourColumn, "rest"},
      {"three-column marker after long lines and lead bytes",
       Bytes(40, 'n') + "\n" + Bytes(30, 'm') + "\n\x83\x81\x83\x81" + kDebut + "\nrest",
       ResultLayout::ThreeColumn, "rest"},
  };
  for (const auto& c : cases) {
    // Reading one byte at a time splits each marker and each CR LF over several reads, so the
    // search has to carry its state from one read to the next.
    for (const auto& document : {Recognised(ReadDocument(c.raw)), Recognised(ReadInPieces(c.raw, 1, 1)),
                                 oracle::Recognise(oracle::Load(c.raw))}) {
      ASSERT_EQ(document.has_value(), c.layout.has_value()) << c.name;
      if (!document) continue;
      EXPECT_EQ(document->layout, *c.layout) << c.name;
      EXPECT_EQ(document->body, c.body) << c.name;
    }
  }
}

// ---- Load and Recognise together ------------------------------------------------

TEST(ResultFormatRead, LineBreaksAroundTheMarkerAndAfterIt) {
  const Bytes fourLf = "SP\xBA\xD2\xDD\xC4\n"s;
  // A marker may end in LF, CR or CR LF, and takes just one such break: in "...\n\rx" the CR is a
  // second one and leaves an empty field before x. A NUL between the title and its break cuts the
  // break off, so no marker is left.
  const std::vector<RecogniseCase> cases = {
      {"three-column marker ended by a lone cr", "t\n" + kDebut + "\r1\r2", ResultLayout::ThreeColumn,
       "1\t2"},
      {"three-column marker ended by a lone lf", kDebut + "\n1\n\n", ResultLayout::ThreeColumn,
       "1\t\t"},
      {"four-column marker ended by a lone cr", "SP\xBA\xD2\xDD\xC4\rx\r\ny",
       ResultLayout::FourColumn, "x\ty"},
      {"lf cr after a marker is two breaks", fourLf + "\rx", ResultLayout::FourColumn, "\tx"},
      {"three-column marker after a four-column one is text", fourLf + "a\r\nb " + kDebut + "\rc\nd",
       ResultLayout::FourColumn, "a\tb " + kDebut + "\tc\td"},
      {"three-column marker before a four-column one wins", kDebut + "\n1\n" + fourLf + kDebut + "\r\n2",
       ResultLayout::ThreeColumn, "1\t" + fourLf.substr(0, 6) + "\t" + kDebut + "\t2"},
      {"marker without a line break", fourLf + kDebut, ResultLayout::FourColumn, kDebut},
      {"lead byte takes the lf", fourLf + "\x81\nx\n", ResultLayout::FourColumn, "\x81\nx\t"},
      {"lead byte takes the cr, lf breaks", fourLf + "\x81\r\nx", ResultLayout::FourColumn,
       "\x81\r\tx"},
      {"lead byte takes a lone cr", fourLf + "\x81\rx\r", ResultLayout::FourColumn,
       "\x81\rx\t"},
      {"pair of lead bytes, then cr lf", fourLf + "\x81\x81\r\nx", ResultLayout::FourColumn,
       "\x81\x81\tx"},
      {"marker on a trail byte before a lone cr", "\x81" + kDebut + "\r" + fourLf + "x",
       ResultLayout::FourColumn, "x"},
      {"nul ends the body", fourLf + "a\nb\0c\n"s, ResultLayout::FourColumn, "a\tb"},
      {"nul after a lead byte", fourLf + "a\x81\0\n"s, ResultLayout::FourColumn, "a\x81"},
      {"nul cuts the marker's line break", "SP\xBA\xD2\xDD\xC4\0\n"s, std::nullopt, ""},
      {"three-column marker behind a nul", fourLf + "x\0"s + kDebut + "\n", ResultLayout::FourColumn,
       "x"},
      {"lone lead byte at the end", fourLf + "a\x81", ResultLayout::FourColumn, "a\x81"},
  };
  // Each case alone and behind a line that ends in each kind of line break.
  for (const auto& c : cases) {
    // Each padding ends on a character boundary, so the marker stays valid. "aaa" shows that it
    // need not start a line. No case starts with an LF, so the CR at the end of "aaa\r" remains a
    // break of its own.
    for (const Bytes& padding : {""s, "aaa"s, "aaa\n"s, "aaa\r"s, "aaa\r\n"s}) {
      const Bytes raw = padding + c.raw;
      for (const auto& read : {Recognised(ReadDocument(raw)), Recognised(ReadInPieces(raw, 1, 1)),
                               oracle::Recognise(oracle::Load(raw))}) {
        ASSERT_EQ(read.has_value(), c.layout.has_value()) << c.name << " after " << padding;
        if (!read) continue;
        EXPECT_EQ(read->layout, *c.layout) << c.name << " after " << padding;
        EXPECT_EQ(read->body, c.body) << c.name << " after " << padding;
      }
    }
  }
}

// Wherever the first read and the reads after it end (in the header, in the
// marker, between a CR and its LF, inside a character, in the rows or right
// after them), a document reads as it does from memory.
TEST(ResultFormatRead, ReadsAlikeWhereverTheReadsEnd) {
  ResultSheet written;
  written.SetItem(0, ItemKind::Price, "1200");
  written.SetItem(3, ItemKind::Debut, kKa + kHyou);
  written.SetItem(70, ItemKind::FirstSP, "4-1");
  written.SetCommonPart("ped\t470\t" + kKa + "\r\nline\r\n");
  const Bytes saved = DocumentText(written);
  // Several of these have a byte whose meaning depends on the next one: a CR that may or may not
  // have an LF behind it, or a lead byte. In the last document the CR is the final byte, so the
  // reader learns that no LF follows only when the file ends.
  const std::vector<std::pair<const char*, Bytes>> documents = {
      {"as written", saved},
      {"CR line breaks", WithLineBreaks(saved, "\r")},
      {"CR LF line breaks", WithLineBreaks(saved, "\r\n")},
      {"three columns, CR only",
       WithLineBreaks(kThreeColumnHeader + Repeat("1\t2\t3\n", kRowCount) + "p\tw\ta\nb", "\r")},
      {"lead bytes and a title line before the header", "t\x81\r\n\x81\x81" + kHeader + kEmptyRows + "n"},
      {"a row short: the fields end in the notes",
       kHeader + Repeat("\t\t\t\n", kRowCount - 1) + "\t\t\n" + "p\tw\ta\r\nb"},
      {"the rows end with the text", kHeader + Repeat("\t\t\t\r", kRowCount - 1) + "1\t2\t3"},
      {"a nul in the rows", kHeader + "1\t2\0\t3\n"s + kEmptyRows},
      {"a lead byte takes a CR in the rows", kHeader + "\x81\r\n" + kEmptyRows + "x"},
      {"no marker", "plain\r\ntext\r"},
      {"the marker's CR at the very end", "title\n" + kHeader.substr(0, 23) + "\r"},
  };
  for (const auto& [name, raw] : documents) {
    ResultSheet sheet;
    // The reading from memory, already checked against the oracle, is what all the split readings
    // below are compared with.
    const auto common = Open(sheet, raw);
    // Goes one byte beyond the size, so a first read that has the whole file, with and without
    // room to spare, is tried too.
    for (std::size_t firstRead = 1; firstRead <= raw.size() + 1; ++firstRead) {
      for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, raw.size()}) {
        const auto read = ReadInPieces(raw, firstRead, piece);
        ASSERT_EQ(read.has_value(), common.has_value()) << name << " from " << firstRead;
        // The text without a marker was compared by the line above and has no rows to fill.
        if (!read) continue;
        EXPECT_EQ(read->commonPart, common) << name << " from " << firstRead << " in " << piece;
        // A new sheet for each split, so a wrong cell cannot be hidden by a right one left from
        // the split before.
        ResultSheet other;
        FillSheet(other, *read);
        for (int row = 0; row < kRowCount; ++row)
          for (ItemKind item : kAllItems)
            EXPECT_EQ(other.Item(row, item), sheet.Item(row, item)) << name << " from " << firstRead;
      }
    }
  }
}

// Rows longer than the first read: the rest of the file is read, and the
// rows come from all of it.
TEST(ResultFormatRead, RowsLongerThanTheFirstRead) {
  // Each cell has 30 bytes and one separator, so 284 cells make 8804 bytes. The letter goes by the
  // row, 's' for row 70, so a cell taken from another part of the rows would usually differ.
  ResultSheet written;
  for (int row = 0; row < kRowCount; ++row)
    for (ItemKind item : kAllItems) written.SetItem(row, item, Bytes(30, static_cast<char>('a' + row % 26)));
  written.SetCommonPart("ped\t470\tnotes\r\nmore");
  const Bytes saved = DocumentText(written);
  // Guards the test itself: if the first read grew so large that it held most of these rows, the
  // test would pass without reaching the case it is about.
  ASSERT_GT(saved.size(), 2 * kDocumentFirstRead);
  ResultSheet sheet;
  EXPECT_EQ(Open(sheet, saved), written.CommonPart());
  EXPECT_EQ(sheet.Item(70, ItemKind::FirstSP), written.Item(70, ItemKind::FirstSP));
}

TEST(ResultFormatRecognise, UnrecognisedTextChangesNothing) {
  ResultSheet sheet = FilledSheet();
  // The title alone, without its line break, is no marker. Open then returns before either fill,
  // so the old contents stay.
  EXPECT_EQ(Open(sheet, "SP\xBA\xD2\xDD\xC4"), std::nullopt);
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "old");
  EXPECT_EQ(sheet.CommonPart(), "old common");
}

// ---- Fill -----------------------------------------------------------------------

TEST(ResultFormatFill, HeaderAloneEmptiesEveryCell) {
  ResultSheet sheet = FilledSheet();
  // A document with no fields at all still empties the sheet, as cells without a field become
  // empty and do not keep their old text.
  EXPECT_EQ(Open(sheet, kHeader), "");
  ExpectAllEmpty(sheet);
}

TEST(ResultFormatFill, LastRowWithoutLineBreakBecomesCommonPart) {
  // 70 rows end 280 fields and the last line three more. The "4" has no TAB or break behind it, so
  // it is no field but what remains after the last field end, and that is the common part.
  const Bytes raw = kHeader + Repeat("\t\t\t\n", 70) + "1\t2\t3\t4";
  ResultSheet sheet = FilledSheet();
  EXPECT_EQ(Open(sheet, raw), "4");
  EXPECT_EQ(sheet.Item(70, ItemKind::Price), "1");
  EXPECT_EQ(sheet.Item(70, ItemKind::Debut), "3");
  EXPECT_EQ(sheet.Item(70, ItemKind::FirstSP), "");
}

TEST(ResultFormatFill, FieldsRunOnAcrossRows) {
  // Row 0 holds a fifth field; every later field moves by one.
  const Bytes raw = kHeader + "a\tb\tc\td\te\n" + "f\tg\th\ti\n" + Repeat("\t\t\t\n", 69) + "j";
  ResultSheet sheet;
  const auto common = Open(sheet, raw);
  // Fields are dealt out four to a row without regard to lines: a b c d, then e f g h, then i.
  // Nine fields and 69 rows of four make 285 ends, one more than the 284 that are taken, so the
  // final LF is left over and is stored as CR LF.
  EXPECT_EQ(sheet.Item(0, ItemKind::FirstSP), "d");
  EXPECT_EQ(sheet.Item(1, ItemKind::Price), "e");
  EXPECT_EQ(sheet.Item(1, ItemKind::ST), "f");
  EXPECT_EQ(sheet.Item(1, ItemKind::FirstSP), "h");
  EXPECT_EQ(sheet.Item(2, ItemKind::Price), "i");
  // The last row's TABs end the 284 fields; its line break stays in the
  // common part.
  EXPECT_EQ(common, "\r\nj");
}

TEST(ResultFormatFill, OverLongFieldsStayWhole) {
  const Bytes longText(300, '9');
  // Neither a long number nor a 300-byte text is cut to a column's width. Five letters of two
  // bytes each give the 10 bytes checked for Debut.
  const Bytes raw = kHeader + "123456789\t" + longText + "\t" + kKa + kKa + kKa + kKa + kKa + "\t\n";
  ResultSheet sheet;
  ASSERT_TRUE(Open(sheet, raw));
  EXPECT_EQ(sheet.Item(0, ItemKind::Price), "123456789");
  EXPECT_EQ(sheet.Item(0, ItemKind::ST), longText);
  EXPECT_EQ(sheet.Item(0, ItemKind::Debut).size(), 10u);
}

TEST(ResultFormatFill, ThreeColumnDocumentEmptiesFirstSpCells) {
  Bytes raw = kThreeColumnHeader;
  // CR LF ends one field here, not two, so the three columns stay in step over all 71 rows.
  for (int row = 0; row < kRowCount; ++row) raw += std::to_string(row) + "\t5\tw" + "\r\n";
  raw += "ped\t450\tnotes";
  ResultSheet sheet = FilledSheet();
  EXPECT_EQ(Open(sheet, raw), "ped\t450\tnotes");
  for (int row = 0; row < kRowCount; ++row) {
    EXPECT_EQ(sheet.Item(row, ItemKind::Price), std::to_string(row));
    EXPECT_EQ(sheet.Item(row, ItemKind::ST), "5");
    EXPECT_EQ(sheet.Item(row, ItemKind::Debut), "w");
    // The layout has no FirstSP column, so the "old" text there has to go as well.
    EXPECT_EQ(sheet.Item(row, ItemKind::FirstSP), "");
  }
}

TEST(ResultFormatFill, MarkerTextsInCellsAndNotesKeepTheLayout) {
  // Without its LF here: in a FirstSP cell, the last of its row, the row's own LF completes the
  // marker in the saved text.
  const Bytes fourMarker = "SP\xBA\xD2\xDD\xC4"s;
  const struct {
    const char* name;
    int row;
    ItemKind item;
    Bytes cell;
    Bytes common;
  } cases[] = {
      {"three-column marker in a FirstSP cell", 0, ItemKind::FirstSP, kDebut, "p\tw\tn"},
      {"three-column marker in the last cell", 70, ItemKind::FirstSP, kDebut, ""},
      {"three-column marker as a note line", 5, ItemKind::Price, "100",
       "ped\t460\t" + kDebut + "\r\n7\t8\t9\r\nend"},
      {"three-column marker ending the notes", 5, ItemKind::Price, "100",
       "ped\t460\tsee " + kDebut + "\r\n"},
      {"four-column marker in cells and notes", 3, ItemKind::FirstSP, fourMarker,
       fourMarker + "\t" + fourMarker + "\t" + fourMarker + "\r\n" + kDebut + "\r\n"},
  };
  for (const auto& c : cases) {
    ResultSheet written;
    written.SetItem(c.row, c.item, c.cell);
    // A fixed value in the last row. Had a later marker been taken for the header, or the layout
    // for the other one, this cell would not come back in its place.
    written.SetItem(70, ItemKind::Debut, "3-1");
    written.SetCommonPart(c.common);

    ResultSheet sheet = FilledSheet();
    // The header stands first in the text the writer makes, so its marker is found before any
    // other and the later ones are read as cells or notes.
    EXPECT_EQ(Open(sheet, DocumentText(written)), c.common) << c.name;
    for (int row = 0; row < kRowCount; ++row)
      for (ItemKind item : kAllItems)
        EXPECT_EQ(sheet.Item(row, item), written.Item(row, item)) << c.name << " " << row;
  }
}

TEST(ResultFormatFill, NulTruncatesTheRows) {
  // What remains is "1\t2\t3\t4\n5\t6": five ended fields, then "6" with no end, which becomes the
  // common part. The full set of rows behind the NUL is never seen, so ST of row 1 is empty.
  const Bytes raw = kHeader + "1\t2\t3\t4\n5\t6\0\t7\t8\n"s + kEmptyRows;
  ResultSheet sheet = FilledSheet();
  EXPECT_EQ(Open(sheet, raw), "6");
  EXPECT_EQ(sheet.Item(0, ItemKind::FirstSP), "4");
  EXPECT_EQ(sheet.Item(1, ItemKind::Price), "5");
  EXPECT_EQ(sheet.Item(1, ItemKind::ST), "");
}

// The whole document goes in as one replacement: whoever follows the sheet
// hears of it once, and of no cell on its own, whichever way it was read.
TEST(ResultFormatFill, TheSheetIsReplacedInOneNotice) {
  ResultSheet sheet = FilledSheet();
  // Attached after the sheet was filled, so the notices of those edits are not counted.
  test::SheetNotices seen(sheet);
  const Bytes raw = kHeader + "1\t2\t3\t4\n";
  const auto document = ReadDocument(raw);
  ASSERT_TRUE(document);
  // Three ways to fill: a const document, a temporary one, and the fields split from the writer's
  // own text. Each must give one notice, hence the 3 below.
  FillSheet(sheet, *document);
  FillSheet(sheet, RecognisedDocument(*document));
  const Bytes written = DocumentText(sheet);
  FillSheet(sheet, *SplitDocumentText(written));
  EXPECT_EQ(seen.replaced, 3);
  EXPECT_TRUE(seen.items.empty());
  EXPECT_TRUE(seen.commonParts.empty());
  EXPECT_EQ(sheet.Item(0, ItemKind::FirstSP), "4");
  EXPECT_EQ(sheet.Item(1, ItemKind::Price), "");
}

// ---- The exact inverse of the writer -------------------------------------------

TEST(ResultFormatSplit, GivesBackEverySheetTheWriterWrote) {
  // The first sheet stays empty, so the plainest document is covered too.
  std::vector<ResultSheet> sheets(4);
  sheets[1] = FilledSheet();
  sheets[2].SetItem(0, ItemKind::Price, "120");
  sheets[2].SetItem(70, ItemKind::FirstSP, kKa + kHyou);
  sheets[2].SetItem(33, ItemKind::Debut, "\r");  // a lone CR is just a byte
  sheets[2].SetCommonPart("ped\t470\tfirst\r\nsecond\r\n" + Bytes(ResultHeader.substr(0, 10)));
  // Only position decides: the header and rows at the start belong to the form, and the same bytes
  // after the 71st row are notes.
  sheets[3].SetCommonPart(Bytes(ResultHeader) + kEmptyRows);  // a document's text in the notes
  for (const ResultSheet& sheet : sheets) {
    const Bytes text = DocumentText(sheet);
    const auto fields = SplitDocumentText(text);
    ASSERT_TRUE(fields.has_value());
    ResultSheet back = FilledSheet();
    FillSheet(back, *fields);
    // Nothing is normalised on this way back. The lone CR in a cell, which the reader above would
    // take for a line break, returns as it was.
    EXPECT_EQ(back.CommonPart(), sheet.CommonPart());
    for (int row = 0; row < kRowCount; ++row)
      for (ItemKind item : kAllItems) EXPECT_EQ(back.Item(row, item), sheet.Item(row, item));
  }
}

TEST(ResultFormatSplit, RefusesTextOfAnyOtherForm) {
  const Bytes rows = kEmptyRows;
  // Unlike the reader, the split accepts only the writer's own form: this header, then 71 rows of
  // three TABs and an LF each. The row of five fields is refused though there are more than enough
  // field ends, because each line is held to its own count. substr(4) drops the empty row that the
  // odd one replaces.
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", ""},
      {"header alone", Bytes(ResultHeader)},
      {"seventy rows", Bytes(ResultHeader) + Repeat("\t\t\t\n", kRowCount - 1)},
      {"a row of three fields", Bytes(ResultHeader) + "\t\t\n" + rows.substr(4)},
      {"a row of five fields", Bytes(ResultHeader) + "\t\t\t\t\n" + rows.substr(4)},
      {"three-column header", "\x89\xBF\x8A\x69\t\x95\xFA\x96\x71\t\xC3\xDE\xCB\xDE\xAD\xB0\n" + rows},
      {"CR LF header", Bytes(ResultHeader.substr(0, 23)) + "\r\n" + rows},
  };
  for (const auto& [name, text] : cases) EXPECT_FALSE(SplitDocumentText(text).has_value()) << name;
  // The same header and rows, unaltered, are accepted, so each refusal above comes from the one
  // change its case makes.
  EXPECT_TRUE(SplitDocumentText(Bytes(ResultHeader) + rows).has_value());
}

}  // namespace
}  // namespace kr
