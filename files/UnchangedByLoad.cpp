#include "files/UnchangedByLoad.h"

#include <cstdint>

#include "sheet/Constants.h"

// AVX2, chosen when the program runs: the x86-64 baseline (SSE2) does half
// the work per instruction and cannot keep up with the read of the file.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define KANAROLL_LOAD_CHECK_AVX2 1
#include <immintrin.h>
#endif

namespace kr {

namespace {

#if KANAROLL_LOAD_CHECK_AVX2

constexpr std::uint64_t kOddBits = 0xAAAAAAAAAAAAAAAAull;

// The bytes of a 64-byte block that are the second byte of a double-byte
// character. `lead` marks the block's lead-range bytes; `carried` says that
// the block's first byte is a second byte (its lead byte ends the block
// before), and is set for the next block on return.
//
// Every run of lead-range bytes after the first byte starts at a character
// (the byte before it is no lead byte, so it ends one), and its bytes pair
// up from there: the 1st, 3rd, ... are lead bytes, the 2nd, 4th, ... second
// bytes, and after a run of odd length the byte after it is a second byte
// too. Shifting the runs up by one and setting every odd bit, then taking
// the runs away, leaves a bit at every lead byte proper (the borrows stay
// within each run) and one after each odd run; XOR with the runs gives the
// second bytes. That takes the first byte to start a character. When it is
// a second byte instead, the pairing of the run at the block's start (and
// the byte after it) is the other way round: the bits up to its first zero
// flip. Both answers are ready before the carry is known, so blocks wait on
// each other for one select only.
inline std::uint64_t SecondBytes(std::uint64_t lead, std::uint64_t& carried) {
  const std::uint64_t fresh = ((((lead << 1) | kOddBits) - lead) ^ kOddBits) ^ lead;
  const std::uint64_t after = fresh ^ (lead ^ (lead + 1));
  // The next block's first byte is a second byte after a lead byte proper.
  const std::uint64_t freshNext = (lead & ~fresh) >> 63, afterNext = (lead & ~after) >> 63;
  const std::uint64_t seconds = carried ? after : fresh;
  carried = carried ? afterNext : freshNext;
  return seconds;
}

// 16 blocks between looks at what was found: a look costs a few
// instructions, and a text Load changes is handed on from the last look.
constexpr std::size_t kBlock = 64;
constexpr std::size_t kBlocksPerLook = 16;

#define KANAROLL_AVX2 __attribute__((target("avx2")))

// The top bit of each byte of two vectors, the first one's in the low half.
KANAROLL_AVX2 inline std::uint64_t Bits(__m256i low, __m256i high) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(low))) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

// All ones in the lead bytes' lanes (0x81-0x9F, 0xE0-0xFC): x ^ 0x20 is in
// 0xA1-0xDC for them alone, and adding 0xDF moves that range to the lowest
// signed bytes.
KANAROLL_AVX2 inline __m256i LeadRange(__m256i bytes) {
  const __m256i moved = _mm256_add_epi8(_mm256_xor_si256(bytes, _mm256_set1_epi8(0x20)),
                                        _mm256_set1_epi8(static_cast<char>(0xDF)));
  return _mm256_cmpgt_epi8(_mm256_set1_epi8(-128 + (0xDC - 0xA1) + 1), moved);
}

KANAROLL_AVX2 std::size_t UnchangedAvx2(const char* text, std::size_t size) {
  // The first byte has no byte before it to pair with in the vectors: an LF
  // there is a lone line break. The blocks start at the second byte.
  if (size < 1 + kBlock || text[0] == '\n' || text[0] == '\0') return 0;
  const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
  std::uint64_t carried = IsLeadByte(static_cast<unsigned char>(text[0])) ? 1 : 0;
  std::size_t unchanged = 0;  // how much of what was looked at Load leaves alone
  std::size_t at = 1;
  while (at + kBlock <= size) {
    // Bytewise, every LF follows a CR and every CR precedes an LF: compare
    // the LFs with the CRs one byte earlier. A NUL makes the least byte 0.
    __m256i unpaired = _mm256_setzero_si256();
    __m256i least = _mm256_set1_epi8(-1);
    // A CR that is the second byte of a character leaves the LF after it alone.
    std::uint64_t takenCr = 0;
    for (std::size_t block = 0; block < kBlocksPerLook && at + kBlock <= size; ++block, at += kBlock) {
      const char* p = text + at;
      const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
      const __m256i lowBefore = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 1));
      const __m256i highBefore = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 31));
      const __m256i lowCr = _mm256_cmpeq_epi8(low, cr), highCr = _mm256_cmpeq_epi8(high, cr);
      unpaired = _mm256_or_si256(
          unpaired, _mm256_xor_si256(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(lowBefore, cr)));
      unpaired = _mm256_or_si256(
          unpaired, _mm256_xor_si256(_mm256_cmpeq_epi8(high, lf), _mm256_cmpeq_epi8(highBefore, cr)));
      least = _mm256_min_epu8(least, _mm256_min_epu8(low, high));
      const std::uint64_t crs = Bits(lowCr, highCr);
      takenCr |= crs & SecondBytes(Bits(LeadRange(low), LeadRange(high)), carried);
    }
    const bool nul = _mm256_movemask_epi8(_mm256_cmpeq_epi8(least, _mm256_setzero_si256())) != 0;
    if (takenCr != 0 || nul || !_mm256_testz_si256(unpaired, unpaired)) break;
    // Where the bytes looked at end with a lead byte, or with a CR whose LF
    // comes next, the count ends before that byte, which starts a character.
    unchanged = carried || text[at - 1] == '\r' ? at - 1 : at;
  }
  return unchanged;
}

bool HasAvx2() { return __builtin_cpu_supports("avx2"); }

#endif

}  // namespace

std::size_t UnchangedByLoad(std::string_view text) {
#if KANAROLL_LOAD_CHECK_AVX2
  if (HasAvx2()) return UnchangedAvx2(text.data(), text.size());
#endif
  (void)text;
  return 0;
}

bool UnchangedByLoadIsFast() {
#if KANAROLL_LOAD_CHECK_AVX2
  return HasAvx2();
#else
  return false;
#endif
}

}  // namespace kr
