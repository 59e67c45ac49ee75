// Builds a sheet and a common part from what a player can enter, writes the
// document with the real writer, reads it back the way Open does (the
// one-pass read, then Fill) and requires the same 284 cells and the same
// common part.
//
// The input is a list of edits, read from the front; an input that runs out
// just ends the list. Each edit starts with one byte that says what it is:
//   0 cell   row byte, item byte, count byte, then `count` token bytes:
//            the tokens are typed into the cell, each one only if it still
//            fits the cell's typing limit (price cells take + - / and digits
//            only)
//   1 full   row byte, item byte, token byte: the token typed into the cell
//            again and again until no more fits
//   2 pedigree / 3 weight / 4 notes
//            count byte, then `count` token bytes appended to that piece
//   5 lines  token byte, two bytes of count: the token appended that many
//            times to the notes (long notes, across the reader's blocks)
//   6 closed the common-part dialog was closed once: pedigree, weight and
//            notes are joined with TABs (until then the common part is empty)
// Every byte is taken modulo the number of choices. The checked-in seeds
// depend on the order of the tokens below: add new ones at the end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "files/ResultFormat.h"

namespace {

using kr::Bytes;
using kr::ItemKind;
using namespace std::string_literals;

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "round trip broken: %s\n", what);
    std::abort();
  }
}

// What a price cell lets through.
const std::vector<Bytes> kPriceTokens = {"0", "1", "2", "3", "4", "5", "6",
                                         "7", "8", "9", "+", "-", "/"};

// What the other cells and the common part's boxes take: text that
// Shift-JIS holds, without control characters.
const std::vector<Bytes> kTextTokens = {
    "0", "1", "5", "9", "+", "-", "/", " ", "a", "Z", "\\", "~",
    "\xC3\xDE\xCB\xDE\xAD\xB0"s,  // ﾃﾞﾋﾞｭｰ
    "SP\xBA\xD2\xDD\xC4"s,        // SPｺﾒﾝﾄ
    "\x89\xBF\x8A\x69"s,          // 価格
    "\x95\xFA\x96\x71"s,          // 放牧
    "\x83\x41"s,                  // ア
    "\x83\x94"s,                  // ヴ
    "\x83\x5C"s,                  // ソ: second byte 0x5C
    "\x95\x5C"s,                  // 表: second byte 0x5C
    "\x81\x5B"s,                  // ー
    "\x88\x9F"s,                  // 亜: second byte in the lead-byte range
    "\x82\xA0"s,                  // あ
    "\x8F\x54"s,                  // 週
    "\x82\x4F"s,                  // ０ (full width)
    "\xB1"s,                      // ｱ (half width)
    "\xDD"s,                      // ﾝ
    "\xDE"s,                      // ﾞ
    "\xC3\xDE\xCB\xDE\xAD\xB0\xBA"s,  // ﾃﾞﾋﾞｭｰｺ
    "\x94\x7A\x8D\x87"s,          // 配合
    "\x94\xF5\x8D\x6C"s,          // 備考
    "3-1"s,
};

// The notes also take line breaks (stored as CR LF) and pasted TABs.
const std::vector<Bytes> kNotesOnlyTokens = {"\r\n", "\t"};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return pos_ >= size_; }
  unsigned Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  template <typename T>
  const T& Pick(const std::vector<T>& choices) { return choices[Byte() % choices.size()]; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

const Bytes& NotesToken(Input& in) {
  const unsigned pick = in.Byte() % (kTextTokens.size() + kNotesOnlyTokens.size());
  return pick < kTextTokens.size() ? kTextTokens[pick] : kNotesOnlyTokens[pick - kTextTokens.size()];
}

struct Cell {
  int row;
  ItemKind item;
};

Cell PickCell(Input& in) {
  const int row = static_cast<int>(in.Byte() % kr::kRowCount);
  return {row, kr::kAllItems[in.Byte() % kr::kAllItems.size()]};
}

const std::vector<Bytes>& CellTokens(ItemKind item) {
  return item == ItemKind::Price ? kPriceTokens : kTextTokens;
}

// Types `token` at the end of the cell if the cell's limit leaves room.
bool Type(kr::ResultSheet& sheet, Cell cell, const Bytes& token) {
  const Bytes& now = sheet.Item(cell.row, cell.item);
  if (now.size() + token.size() > static_cast<std::size_t>(kr::TypedLengthLimit(cell.item)))
    return false;
  sheet.SetItem(cell.row, cell.item, now + token);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  kr::ResultSheet sheet;
  Bytes pedigree, weight, notes;
  bool closed = false;
  while (!in.Done()) {
    switch (in.Byte() % 7) {
      case 0: {
        const Cell cell = PickCell(in);
        for (unsigned count = in.Byte(); count > 0; --count)
          Type(sheet, cell, in.Pick(CellTokens(cell.item)));
        break;
      }
      case 1: {
        const Cell cell = PickCell(in);
        const Bytes& token = in.Pick(CellTokens(cell.item));
        while (Type(sheet, cell, token)) {
        }
        break;
      }
      case 2:
        for (unsigned count = in.Byte(); count > 0; --count) pedigree += in.Pick(kTextTokens);
        break;
      case 3:
        for (unsigned count = in.Byte(); count > 0; --count) weight += in.Pick(kTextTokens);
        break;
      case 4:
        for (unsigned count = in.Byte(); count > 0; --count) notes += NotesToken(in);
        break;
      case 5: {
        const Bytes& token = NotesToken(in);
        const unsigned high = in.Byte();
        for (unsigned count = high << 8 | in.Byte(); count > 0; --count) notes += token;
        break;
      }
      case 6:
        closed = true;
        break;
    }
  }
  if (closed) sheet.SetCommonPart(pedigree + '\t' + weight + '\t' + notes);

  const Bytes saved = kr::DocumentText(sheet);
  auto document = kr::ReadDocument(saved);
  Check(document.has_value(), "the saved document is recognised");
  Check(document->layout == kr::ResultLayout::FourColumn, "it has four columns");
  kr::ResultSheet reread;
  for (int row = 0; row < kr::kRowCount; ++row)
    for (ItemKind item : kr::kAllItems) reread.SetItem(row, item, "before");
  kr::FillSheet(reread, *std::move(document));
  const Bytes& common = reread.CommonPart();
  for (int row = 0; row < kr::kRowCount; ++row)
    for (ItemKind item : kr::kAllItems)
      Check(reread.Item(row, item) == sheet.Item(row, item), "every cell reads back");
  Check(common == sheet.CommonPart(), "the common part reads back");
  return 0;
}
