#include "platform/RegularFile.h"

#include <utility>

namespace kr {

RegularFile::~RegularFile() { Close(); }

RegularFile::RegularFile(RegularFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNone)), stamp_(other.stamp_), ownedByUser_(other.ownedByUser_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, kNone);
    stamp_ = other.stamp_;
    ownedByUser_ = other.ownedByUser_;
  }
  return *this;
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t limit, Links links,
                                           FileError& error) {
  auto file = RegularFile::Open(path, links, error);
  if (!file) return std::nullopt;
  std::string bytes;
  if (!file->ReadAll(bytes, limit, error)) return std::nullopt;
  return bytes;
}

}  // namespace kr
