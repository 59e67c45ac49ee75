// Feeds arbitrary bytes to the recovery-copy reader, and to the exact
// document reader that restores a copy, and checks that whatever they accept
// reads back the same once written again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  if (const auto copy = kr::DecodeRecoveryCopy(bytes)) {
    const kr::Bytes again = kr::EncodeRecoveryCopy(*copy);
    Check(kr::DecodeRecoveryCopy(again) == copy, "a copy reads back as written");
    Check(copy->document.size() <= size, "the document is part of the input");
  }

  if (const auto fields = kr::SplitDocumentText(bytes)) {
    kr::ResultSheet sheet;
    sheet.SetCommonPart(kr::FillSheet(sheet, *fields));
    Check(!sheet.Loading(), "loading ends with the fill");
    Check(kr::DocumentText(sheet) == bytes, "the writer gives back the exact text");
  }
  return 0;
}
