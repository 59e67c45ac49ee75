// Long notes as Kanaroll writes them, and what Load would change in them
// (or leave alone), for the tests of the reader and of its quick look ahead.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sheet/Constants.h"
#include "sheet/ResultSheet.h"

namespace kr::test {

// `size` bytes of notes: lines of katakana (some of whose second bytes are
// in the lead range, as in メ 83 81) and ASCII, each ending in CR LF, cut
// anywhere at the end.
inline Bytes WrittenNotes(std::size_t size) {
  Bytes notes;
  for (int line = 0; notes.size() < size; ++line) {
    for (int i = 0; i < 5; ++i) notes += LetterOf((line * 7 + i * 11) % kRowCount);
    notes += " 1200 3-" + std::to_string(line % 4);
    for (int i = 0; i < 1 + line % 3; ++i) notes += LetterOf((line * 5 + i) % kRowCount);
    notes += "\r\n";
  }
  notes.resize(size);
  return notes;
}

// Bytes to put into such notes, each with its name.
inline const std::vector<std::pair<const char*, Bytes>>& NoteFaults() {
  using namespace std::string_literals;
  static const std::vector<std::pair<const char*, Bytes>> faults = {
      {"nothing", ""},
      {"lone lf", "\n"},
      {"lone cr", "\r"},
      {"lf cr", "\n\r"},
      {"nul", "\0"s},
      {"lead byte takes the cr of a pair", "\x81\r\n"},
      {"lead byte takes an lf", "\x81\n"},
      {"two lead bytes, then cr lf", "\x81\x81\r\n"},
      {"three lead bytes, then cr lf", "\x81\x81\x81\r\n"},
  };
  return faults;
}

// Where to put them: near the start of the notes, at the edges of the
// 64-byte blocks and of the kilobytes the reader looks at in one go (which
// start one byte into the notes), far in, near the end.
inline const std::vector<std::size_t>& NoteFaultPlaces() {
  static const std::vector<std::size_t> places = {0,    1,    2,    63,   64,   65,   66,   128,  129, 1023,
                                                  1024, 1025, 1026, 1088, 1089, 1090, 2113, 4000, 5990};
  return places;
}

}  // namespace kr::test
