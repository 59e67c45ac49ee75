// The reading of a document spelt out the slow, plain way, as a check on the
// real reader (files/ResultFormat.h) in the tests and the fuzz targets: the
// three steps one after the other, each a byte at a time, each building a
// new text. Nothing here is meant to be fast.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "files/ResultFormat.h"
#include "sheet/TextFields.h"

namespace kr::oracle {

// Load: the text up to its first NUL, with every line break (LF, CR LF, a
// CR alone) written as CR LF; a lead byte and the byte after it are copied
// as a pair, whatever that byte is.
inline Bytes Load(std::string_view raw) {
  raw = raw.substr(0, raw.find('\0'));
  Bytes out;
  std::size_t i = 0;
  while (i < raw.size()) {
    const char c = raw[i];
    if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < raw.size()) {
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

// What Recognise leaves: the layout and the text after the marker.
struct Recognised {
  ResultLayout layout;
  Bytes body;
};

// Recognise: walking the loaded text character by character, the first
// place where either marker starts decides the layout; the body is what
// follows the marker, with each CR LF pair that ends one of the layout's
// fields (a TAB ends one too) turned into a TAB.
inline std::optional<Recognised> Recognise(std::string_view loaded) {
  std::optional<ResultLayout> layout;
  std::size_t at = 0;
  for (std::size_t i = 0; i < loaded.size() && !layout;) {
    if (loaded.substr(i, 8) == kThreeColumnMarker) layout = ResultLayout::ThreeColumn;
    else if (loaded.substr(i, 8) == kFourColumnMarker) layout = ResultLayout::FourColumn;
    else i += IsLeadByte(static_cast<unsigned char>(loaded[i])) ? 2 : 1;
    at = i;
  }
  if (!layout) return std::nullopt;
  int fields = FieldCount(*layout);
  Bytes body;
  for (std::size_t i = at + 8; i < loaded.size(); ++i) {
    if (fields > 0 && loaded[i] == '\r' && i + 1 < loaded.size() && loaded[i + 1] == '\n') {
      body += '\t';
      --fields;
      ++i;
    } else {
      if (loaded[i] == '\t') --fields;
      body += loaded[i];
    }
  }
  return Recognised{*layout, body};
}

// Fill: the cells row by row, each TakeField's answer (a three-column
// document has no FirstSP fields: those cells are empty), and the rest.
struct Filled {
  std::array<Bytes, kRowCount * kItemCount> cells;  // row by row
  Bytes commonPart;
};

inline Filled Fill(const Recognised& document) {
  Filled filled;
  Bytes text = document.body;
  std::size_t next = 0;
  for (int row = 0; row < kRowCount; ++row) {
    for (ItemKind item : kAllItems) {
      const bool hasField = document.layout == ResultLayout::FourColumn || item != ItemKind::FirstSP;
      filled.cells[next++] = hasField ? TakeField(text) : Bytes();
    }
  }
  filled.commonPart = text;
  return filled;
}

// The three steps together: nullopt when the text is no result document.
inline std::optional<Filled> Read(std::string_view raw) {
  const auto document = Recognise(Load(raw));
  if (!document) return std::nullopt;
  return Fill(*document);
}

}  // namespace kr::oracle
