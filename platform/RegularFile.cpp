#include "platform/RegularFile.h"

#include <algorithm>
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

bool RegularFile::ReadAll(std::string& bytes, std::size_t limit, FileError& error) {
  error = {};
  // Room for the size the file had when opened, and one byte more: a read
  // that finds that byte free tells the end of the file. A file that grew
  // meanwhile gets more room as it comes.
  std::size_t filled = 0;
  bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit, stamp_.size + 1)));
  while (filled < limit) {
    if (filled == bytes.size()) bytes.resize(std::min(limit, std::max(2 * filled, filled + 64 * 1024)));
    const std::ptrdiff_t got = Read(bytes.data() + filled, bytes.size() - filled, error);
    if (got < 0) return false;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return true;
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
