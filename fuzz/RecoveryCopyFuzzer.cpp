// Feeds arbitrary bytes to the recovery-copy reader, and to the exact
// document reader that restores a copy, and checks that whatever they accept
// reads back the same once written again.
//
// Each input goes to the copy reader twice: as it is (the reader must refuse
// whatever is damaged), and with the size and checksum fields recomputed over
// the mutated document, as an intact copy of those bytes would carry them.
// Without the second pass nearly every mutation dies at the checksum, and
// the reader's accepting path and the round trip would hardly be reached.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/RecoveryCopy.h"
#include "files/ResultFormat.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// The input with the header's size field (the fourth) and checksum field
// (the last) made to fit the bytes after the header line. Inputs without a
// header line of at least six fields are returned as they are.
std::string WithFittingChecksum(std::string_view bytes) {
  const auto lineEnd = bytes.find('\n');
  if (lineEnd == std::string_view::npos) return std::string(bytes);
  std::string_view header = bytes.substr(0, lineEnd);
  const std::string_view document = bytes.substr(lineEnd + 1);

  const auto lastBlank = header.rfind(' ');
  if (lastBlank == std::string_view::npos) return std::string(bytes);
  header = header.substr(0, lastBlank);  // without " <checksum>"
  std::size_t sizeStart = 0;
  for (int blanks = 0; blanks < 3; ++blanks) {
    sizeStart = header.find(' ', sizeStart);
    if (sizeStart == std::string_view::npos) return std::string(bytes);
    ++sizeStart;
  }
  const auto sizeEnd = header.find(' ', sizeStart);
  if (sizeEnd == std::string_view::npos) return std::string(bytes);

  std::string checked(header.substr(0, sizeStart));
  checked += std::to_string(document.size());
  checked += header.substr(sizeEnd);
  std::string fitted = checked;
  fitted += ' ';
  fitted += kr::RecoveryChecksum(checked, document);
  fitted += '\n';
  fitted += document;
  return fitted;
}

void CheckCopyRoundTrip(std::string_view bytes) {
  if (const auto copy = kr::DecodeRecoveryCopy(bytes)) {
    const kr::Bytes again = kr::EncodeRecoveryCopy(*copy);
    Check(kr::DecodeRecoveryCopy(again) == copy, "a copy reads back as written");
    Check(copy->document.size() <= bytes.size(), "the document is part of the input");
    Check(bytes.substr(bytes.size() - copy->document.size()) == copy->document,
          "the document is the bytes after the header line");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  CheckCopyRoundTrip(bytes);
  CheckCopyRoundTrip(WithFittingChecksum(bytes));

  if (const auto fields = kr::SplitDocumentText(bytes)) {
    kr::ResultSheet sheet;
    kr::FillSheet(sheet, *fields);
    Check(kr::DocumentText(sheet) == bytes, "the writer gives back the exact text");
  }
  return 0;
}
