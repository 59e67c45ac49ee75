#include "files/UnchangedByLoad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet/Constants.h"
#include "tests/files/DocumentOracle.h"
#include "tests/files/NotesFixture.h"

namespace kr {
namespace {

// Whether `pos` starts a character of `text`, reading pairs from its start.
bool StartsCharacter(std::string_view text, std::size_t pos) {
  std::size_t at = 0;
  while (at < pos) at += IsLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
  return at == pos;
}

// The promise: Load leaves the bytes counted alone, and they end where a
// character starts. Where the vector instructions run, the count also
// reaches to within `shortBy` bytes of `reach`. Returns the count.
std::size_t ExpectCount(std::string_view text, std::size_t reach, std::size_t shortBy, const std::string& what) {
  const std::size_t counted = UnchangedByLoad(text);
  EXPECT_LE(counted, text.size()) << what;
  if (counted > text.size()) return counted;
  const std::string_view front = text.substr(0, counted);
  EXPECT_EQ(oracle::Load(front), front) << what << ", counted " << counted;
  EXPECT_TRUE(StartsCharacter(text, counted)) << what << ", counted " << counted;
  if (UnchangedByLoadIsFast()) {
    EXPECT_GE(counted + shortBy, reach) << what;
  }
  return counted;
}

// Where the count should reach: the first byte at which Load changes
// `text`, or the first CR or LF that a lead byte takes as its second byte
// (which Kanaroll never writes: the count need not look further), or the
// end.
std::size_t Reach(std::string_view text) {
  const Bytes loaded = oracle::Load(text);
  std::size_t change = 0;
  while (change < text.size() && change < loaded.size() && text[change] == loaded[change]) ++change;
  for (std::size_t at = 0; at + 1 < change; ++at) {
    if (!IsLeadByte(static_cast<unsigned char>(text[at]))) continue;
    if (text[at + 1] == '\r' || text[at + 1] == '\n') return at + 1;
    ++at;
  }
  return change;
}

// How far short the count may stop: before the end of a text (the last
// bytes, short of a block), and before the first byte Load changes (the
// kilobyte looked at in one go, and a block on either side).
constexpr std::size_t kShortOfTheEnd = 64;
constexpr std::size_t kShortOfAChange = 1024 + 2 * 64;

TEST(UnchangedByLoad, CountsNotesAsWrittenToNearTheirEnd) {
  for (const std::size_t size : {0, 1, 2, 64, 65, 66, 127, 128, 129, 1024, 1025, 1088, 1089, 1090, 1091, 5000,
                                 100000}) {
    const Bytes notes = test::WrittenNotes(size);
    ExpectCount(notes, notes.size(), kShortOfTheEnd, "notes of " + std::to_string(size));
  }
}

// Whatever Load would change, and wherever it stands against the blocks and
// the kilobytes looked at in one go, the count stops before it (and before a
// CR or LF taken by a lead byte, where Load changes nothing).
TEST(UnchangedByLoad, StopsBeforeWhatLoadChanges) {
  const Bytes notes = test::WrittenNotes(6000);
  for (const auto& [name, fault] : test::NoteFaults()) {
    for (const std::size_t at : test::NoteFaultPlaces()) {
      const Bytes text = notes.substr(0, at) + fault + notes.substr(at);
      const std::size_t reach = Reach(text);
      ExpectCount(text, reach, reach == text.size() ? kShortOfTheEnd : kShortOfAChange,
                  std::string(name) + " at " + std::to_string(at));
    }
  }
}

// Every byte, once, twice and three times before a CR LF pair, at each
// place in a block: a lead byte (81-9F, E0-FC) takes the CR after an odd
// run, any other byte does not.
TEST(UnchangedByLoad, TellsLeadBytesFromEveryOtherByte) {
  const Bytes after = test::WrittenNotes(300);
  for (int byte = 0; byte < 256; ++byte) {
    for (std::size_t times = 1; times <= 3; ++times) {
      for (std::size_t shift = 0; shift < 66; shift += 5) {
        const Bytes text =
            Bytes(150 + shift, 'a') + "\r\n" + Bytes(times, static_cast<char>(byte)) + "\r\n" + after;
        const std::size_t change = Reach(text);
        if (IsLeadByte(static_cast<unsigned char>(byte)) && times % 2 == 1) {
          EXPECT_LT(change, text.size()) << byte;
        }
        ExpectCount(text, change, change == text.size() ? kShortOfTheEnd : kShortOfAChange,
                    "byte " + std::to_string(byte) + " x" + std::to_string(times) + " after " +
                        std::to_string(shift));
      }
    }
  }
}

// Runs of lead bytes across the edges of blocks and of looks pair up from
// their start, whatever their length: after an odd run the CR of a pair is
// taken, after an even one it is not.
TEST(UnchangedByLoad, LongRunsOfLeadBytesPairUpAcrossBlocks) {
  for (const std::size_t start : {1, 2, 3, 60, 61, 62, 1020, 1021}) {
    for (std::size_t length = 0; length <= 200; ++length) {
      for (const char* end : {"\r\n", "\n", "x\r\n"}) {
        const Bytes text = Bytes(start, 'a') + Bytes(length, '\xE0') + end + test::WrittenNotes(1400);
        const std::size_t change = Reach(text);
        ExpectCount(text, change, change == text.size() ? kShortOfTheEnd : kShortOfAChange,
                    std::to_string(length) + " lead bytes at " + std::to_string(start) + " before " +
                        (end[0] == '\n' ? "lf" : end[0] == 'x' ? "x" : "cr lf"));
      }
    }
  }
}

}  // namespace
}  // namespace kr
