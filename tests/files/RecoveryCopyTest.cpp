/*
 * Checks the recovery copy from its bytes to its life in the folder. A copy is encoded as one
 * header line, ending in a checksum, followed by the raw document, and decoding must return either
 * exactly what was encoded or nothing. The name tests tie a window id to its copy and lock file
 * names. The claiming and clean-up tests work on lists of such names, with a fake in place of real
 * locks, so they touch no folder.
 */
#include "files/RecoveryCopy.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "files/ResultFormat.h"

namespace kr {
namespace {

using namespace std::string_literals;

// Holds the bytes most likely to be mangled: a TAB and a CR LF in the common part and a
// double-byte character in the last row.
Bytes SomeDocument() {
  ResultSheet sheet;
  sheet.SetItem(0, ItemKind::Price, "120");
  sheet.SetItem(70, ItemKind::FirstSP, "\x83\x41");  // a double-byte character
  sheet.SetCommonPart("pedigree\t480\tline one\r\nline two");
  return DocumentText(sheet);
}

// A copy with a path, a time and a document all filled in; the damage cases below search for its
// encoded path and time, so changing either here means changing them there.
RecoveryCopy SomeCopy() {
  return RecoveryCopy{"/home/player/\xE9\xA6\xAC.kr", 1765880100123, SomeDocument()};
}

// --- the format ----------------------------------------------------------------

TEST(RecoveryCopyFormatTest, HeaderLineThenTheDocumentBytes) {
  // The fields after the name are the version 1, the time 42, the document's size 2 ("xy") and the
  // path in hex.
  const Bytes encoded = EncodeRecoveryCopy(RecoveryCopy{"/a b", 42, "xy"});
  // "/a b" is 2f 61 20 62; the checksum covers the fields and the document.
  const std::string header = "KanarollRecovery 1 42 2 2f612062 ";
  ASSERT_EQ(encoded.substr(0, header.size()), header);
  // After the header come 16 characters of checksum, one LF and the two document bytes.
  ASSERT_EQ(encoded.size(), header.size() + 16 + 1 + 2);
  EXPECT_EQ(encoded.substr(header.size() + 16), "\nxy");
  // An empty path is written as "-", since an empty field would leave two blanks side by side.
  // These 25 characters end just before the checksum.
  EXPECT_EQ(EncodeRecoveryCopy(RecoveryCopy{"", 0, ""}).substr(0, 25), "KanarollRecovery 1 0 0 - ");
}

// The path travels as hex, so blanks and line breaks in it cannot split the header, and a path
// ending in "-" cannot be read as the no-path mark. The document follows raw and its length is in
// the header, so NULs, line breaks and even a text like the header's start come back unchanged.
TEST(RecoveryCopyFormatTest, EveryCopyReadsBackExactly) {
  const std::vector<RecoveryCopy> copies = {
      SomeCopy(),
      {"", 0, ""},                                    // never saved, empty
      {"", 1, SomeDocument()},                        // never saved
      {"C:\\\x94\x6E\\\x83\x5C.kr", INT64_MAX, "a"},  // Shift-JIS path with 0x5C
      {"/tmp/-", 7, "-"},                             // a path that is the no-path mark
      {"/line\nbreak \r\t\x01\xFF", 7, "\0\n\r\n KanarollRecovery 1 "s},
      {std::string(4096, '/'), 123, std::string(100000, '\x81')},
  };
  for (const RecoveryCopy& copy : copies) {
    const auto decoded = DecodeRecoveryCopy(EncodeRecoveryCopy(copy));
    // Only the first 40 bytes go into the message, because one of the paths is 4096 bytes long.
    ASSERT_TRUE(decoded.has_value()) << copy.documentPath.substr(0, 40);
    EXPECT_EQ(*decoded, copy);
  }
}

// One way to spoil an encoded copy; `damage` changes the bytes in place, and the name also becomes
// the test's name.
struct DamageCase {
  const char* name;
  std::function<void(Bytes&)> damage;
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the object's
// raw bytes.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

// Replaces the first occurrence of `from` (which must be there).
std::function<void(Bytes&)> Replace(std::string from, std::string to) {
  // The strings are captured by value, because the returned function runs long after this call has
  // ended. The assertion inside leaves only the lambda; the text then stays as it was, which the
  // caller's own check reports too.
  return [from, to](Bytes& text) {
    const auto at = text.find(from);
    ASSERT_NE(at, Bytes::npos) << from;
    text.replace(at, from.size(), to);
  };
}

// The path is in hex, so the header holds no LF of its own and the first one found is its end.
std::size_t HeaderEnd(const Bytes& text) { return text.find('\n'); }

class DamagedCopyTest : public ::testing::TestWithParam<DamageCase> {};

// The undamaged copy must decode and the damage must have changed something; without these two
// checks a refusal could come from a bad sample, or a case could test nothing.
TEST_P(DamagedCopyTest, IsRefusedWhole) {
  const Bytes good = EncodeRecoveryCopy(SomeCopy());
  ASSERT_TRUE(DecodeRecoveryCopy(good).has_value());
  Bytes damaged = good;
  GetParam().damage(damaged);
  ASSERT_NE(damaged, good);
  EXPECT_FALSE(DecodeRecoveryCopy(damaged).has_value());
}

// Some cases keep the meaning but not the exact form: upper-case hex names the same path and "+"
// leaves the size the same number, yet both must be refused. Others break the structure by a
// missing or added field, a second blank, or a CR before the header's LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedCopyTest,
    ::testing::Values(
        DamageCase{"Empty", [](Bytes& b) { b.clear(); }},
        DamageCase{"HeaderWithoutLineEnd", [](Bytes& b) { b.resize(HeaderEnd(b)); }},
        DamageCase{"DocumentCutShort", [](Bytes& b) { b.pop_back(); }},
        DamageCase{"ByteAddedAtTheEnd", [](Bytes& b) { b += '\n'; }},
        DamageCase{"ByteChangedInTheDocument", [](Bytes& b) { b[HeaderEnd(b) + 30] ^= 0x01; }},
        DamageCase{"ByteChangedInThePath", Replace("2f686f6d65", "2f686f6d66")},
        DamageCase{"TimeChanged", Replace(" 1765880100123 ", " 1765880100124 ")},
        DamageCase{"OtherMagic", Replace("KanarollRecovery", "KanarollRecoverx")},
        DamageCase{"NewerVersion", Replace("Recovery 1 ", "Recovery 2 ")},
        DamageCase{"NegativeTime", Replace(" 1765880100123 ", " -1765880100123 ")},
        DamageCase{"SignedSize", Replace(" 1765880100123 ", " 1765880100123 +")},
        DamageCase{"SizeTooLargeForANumber",
                   Replace(" 1765880100123 ", " 1765880100123 99999999999999999999")},
        DamageCase{"DoubleBlank", Replace("Recovery 1 ", "Recovery  1 ")},
        DamageCase{"UpperCaseHex", Replace("2f686f6d65", "2F686F6D65")},
        DamageCase{"OddHex", Replace(" 2f686f6d65", " f686f6d65")},
        DamageCase{"FieldMissing", Replace("Recovery 1 ", "Recovery ")},
        DamageCase{"FieldAdded", Replace("Recovery 1 ", "Recovery 1 1 ")},
        DamageCase{"CrLfHeader", [](Bytes& b) { b.insert(HeaderEnd(b), "\r"); }},
        DamageCase{"ChecksumChanged",
                   [](Bytes& b) {
                     // The character before the LF is the checksum's last. A '0' becomes '1' and
                     // anything else becomes '0', so the new character differs whatever the
                     // checksum was.
                     char& last = b[HeaderEnd(b) - 1];
                     last = last == '0' ? '1' : '0';
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// Tries each shorter length from 0 to one byte less than the whole, as an interrupted write might
// leave it, so the cut falls in every header field and at every place in the document.
TEST(RecoveryCopyFormatTest, NoCutOfACopyIsTakenForAWholeOne) {
  const Bytes good = EncodeRecoveryCopy(RecoveryCopy{"/d.kr", 5, SomeDocument()});
  for (std::size_t length = 0; length < good.size(); ++length)
    ASSERT_FALSE(DecodeRecoveryCopy(std::string_view(good).substr(0, length)).has_value()) << length;
}

TEST(RecoveryCopyFormatTest, ADocumentLargerThanTheReaderTakesIsRefused) {
  // The size field states one byte more than the limit while no document follows, so the test
  // needs no huge buffer.
  const std::string header = "KanarollRecovery 1 5 " + std::to_string(kMaxDocumentBytes + 1) + " - ";
  EXPECT_FALSE(DecodeRecoveryCopy(header + "0000000000000000\n").has_value());
}

// --- names in the folder ------------------------------------------------------------

TEST(RecoveryNamesTest, CopiesAreKnownByTheirWindowId) {
  // An id of nullopt means that the file name is not that of a recovery copy.
  struct Case {
    std::string name;
    std::optional<std::string> id;
  };
  // The accepted ids consist of lower-case letters, digits and hyphens and have 1 to 64
  // characters. The suffix must end the name, so "a.recovery.tmp" is no copy, and a name with a
  // path part such as "../a.recovery" is refused.
  const std::vector<Case> cases = {
      {"0f3c2a4e-1b2d-4e5f-8a9b-0c1d2e3f4a5b.recovery", "0f3c2a4e-1b2d-4e5f-8a9b-0c1d2e3f4a5b"},
      {"a.recovery", "a"},
      {".recovery", std::nullopt},
      {"a.lock", std::nullopt},
      {"a.recovery.tmp", std::nullopt},
      {"A.recovery", std::nullopt},
      {"a b.recovery", std::nullopt},
      {"../a.recovery", std::nullopt},
      {std::string(64, 'a') + ".recovery", std::string(64, 'a')},
      {std::string(65, 'a') + ".recovery", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(RecoveryIdOfCopy(c.name), c.id) << c.name;
  EXPECT_EQ(RecoveryCopyName("ab-1"), "ab-1.recovery");
  EXPECT_EQ(RecoveryLockName("ab-1"), "ab-1.lock");
}

// --- which copies are orphaned --------------------------------------------------

// Locks held by running windows; TryTake takes any other and records it.
class FakeLocks : public RecoveryLocks {
 public:
  // Starts with the running windows' ids and grows with each lock that is taken.
  std::set<std::string> held;
  std::vector<std::string> tried;
  bool TryTake(const std::string& id) override {
    // Recorded before the outcome is known, so refused attempts show up as well.
    tried.push_back(id);
    // The insert succeeds only for an id not yet in the set: the first caller gets the lock, and a
    // later one gets false.
    return held.insert(id).second;
  }
};

// A lock file is not needed for a claim: "nolock" has a copy alone and is an orphan, while "stray"
// has a lock alone and is not even tried. The attempts come in the order of the ids, not in that
// of the names given.
TEST(OrphanedCopiesTest, OnlyCopiesWhoseLockNoRunningWindowHolds) {
  FakeLocks locks;
  locks.held = {"live", "own"};
  const std::vector<std::string> names = {"own.recovery", "own.lock",       "live.recovery",
                                          "live.lock",    "dead.recovery",  "dead.lock",
                                          "nolock.recovery", "stray.lock", "notes.txt", "old"};
  const auto orphans = ClaimOrphanedCopies(names, "own", locks);
  EXPECT_EQ(orphans, (std::vector<std::string>{"dead", "nolock"}));
  // Its own copy is never probed: taking its own lock twice would succeed.
  EXPECT_EQ(locks.tried, (std::vector<std::string>{"dead", "live", "nolock"}));
  // The orphans' locks stay taken: a second window finds none of them.
  EXPECT_TRUE(ClaimOrphanedCopies(names, "second", locks).empty());
}

// --- moved-aside copies ----------------------------------------------------------

std::string Old(int second, const char* id = "w") {
  // The stamp takes 19 characters and a terminating NUL, for example "20261216-101507-000" for
  // second 7. Since only the two-digit seconds differ, the names sort by text just as they do by
  // age.
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "20261216-1015%02d-000", second);
  return OldCopyName(stamp, RecoveryCopyName(id));
}

TEST(OldCopiesTest, TheTenNewestStay) {
  EXPECT_EQ(Old(7), "20261216-101507-000-w.recovery");

  std::vector<std::string> names;
  // Twelve copies in mixed order, so the result cannot lean on the order of the input.
  for (int second : {5, 1, 11, 3, 9, 0, 2, 4, 6, 8, 10, 7}) names.push_back(Old(second));
  names.push_back("notes.txt");                            // not a copy: left alone
  names.push_back("20261216-101500-w.recovery");            // stamp of another form
  names.push_back("00000000-000000-000-W.recovery");        // not a window id
  // Seconds 11 down to 2 are the ten that stay; 1 and 0 go, the newer of them first. The name with
  // the all-zero stamp would sort as the oldest, so it would turn up here if it were counted as a
  // copy.
  const auto doomed = OldCopiesToDelete(names);
  EXPECT_EQ(doomed, (std::vector<std::string>{Old(1), Old(0)}));

  struct Case {
    int count;
    std::size_t keep;
    std::size_t deleted;
  };
  // With as many copies as `keep`, or fewer, nothing is deleted; a `keep` of 0 deletes them all.
  for (const Case c : {Case{10, 10, 0}, Case{11, 10, 1}, Case{0, 10, 0}, Case{3, 0, 3}}) {
    std::vector<std::string> some;
    for (int i = 0; i < c.count; ++i) some.push_back(Old(i, "x"));
    EXPECT_EQ(OldCopiesToDelete(some, c.keep).size(), c.deleted) << c.count << " keep " << c.keep;
  }
}

}  // namespace
}  // namespace kr
