#include "platform/RegularFile.h"

namespace kr {

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t limit, Links links,
                                           FileError& error) {
  auto file = RegularFile::Open(path, links, error);
  if (!file) return std::nullopt;
  std::string bytes;
  if (!file->ReadAll(bytes, limit, error)) return std::nullopt;
  return bytes;
}

}  // namespace kr
