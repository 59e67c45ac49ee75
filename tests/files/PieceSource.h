// A document's bytes as a file read in small pieces: each read gives at most
// `piece` bytes, and the file may claim another size than it has (one that
// grew or shrank after it was opened). It counts the bytes read from it.
#pragma once

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "files/ResultFormat.h"

namespace kr::test {

class PieceSource : public DocumentSource {
 public:
  PieceSource(std::string_view bytes, std::size_t piece, std::optional<std::size_t> claimedSize = {})
      : bytes_(bytes), piece_(piece), claimedSize_(claimedSize.value_or(bytes.size())) {}

  std::size_t ExpectedSize() const override { return claimedSize_; }
  std::size_t Read(char* into, std::size_t count) override {
    const std::size_t got = std::min({count, piece_, bytes_.size() - read_});
    std::memcpy(into, bytes_.data() + read_, got);
    read_ += got;
    return got;
  }

  std::size_t BytesRead() const { return read_; }

 private:
  std::string_view bytes_;
  std::size_t piece_;
  std::size_t claimedSize_;
  std::size_t read_ = 0;
};

// Reads `raw` as a file that gives `piece` bytes a read, `firstRead` first.
inline std::optional<RecognisedDocument> ReadInPieces(std::string_view raw, std::size_t firstRead,
                                                      std::size_t piece) {
  PieceSource source(raw, piece);
  return ReadDocument(source, firstRead);
}

}  // namespace kr::test
