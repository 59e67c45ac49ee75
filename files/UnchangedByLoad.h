// A quick look ahead of Load (files/ResultFormat.h) at the bulk of a
// document, its notes. Kanaroll writes every line break of the notes as the
// CR LF pair Load would make of it, and never a NUL, so Load has nothing to
// change there; knowing that takes one pass at memory speed instead of a walk
// from line break to line break.
#pragma once

#include <cstddef>
#include <string_view>

namespace kr {

// How many bytes at the front of `text`, which starts at a character, Load
// is sure to leave as they are: those bytes hold no NUL, every line break
// among them is a CR LF pair, and the count ends at a character (so Load of
// the whole text is these bytes followed by Load of the rest). It may fall
// short of the truth: it stops up to about a kilobyte before the first byte
// that Load would change, or before a CR or LF that a lead byte takes as its
// second byte (which no text in Shift-JIS holds); it leaves out up to 64
// bytes at the end; and it is 0 where the processor lacks the vector
// instructions it uses. It never goes beyond.
std::size_t UnchangedByLoad(std::string_view text);

// Whether UnchangedByLoad has its vector instructions on this processor.
bool UnchangedByLoadIsFast();

}  // namespace kr
