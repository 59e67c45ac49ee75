#include "files/FileSource.h"

#include <algorithm>
#include <limits>

#include "base/Error.h"
#include "files/FileCommands.h"

namespace kr {

std::unique_ptr<FileSource> FileSource::Open(const std::string& path) {
  FileError error;
  auto file = RegularFile::Open(path, Links::Follow, error);
  if (!file) throw Error(FormatMessage(kCannotOpenMessage, path));
  return std::unique_ptr<FileSource>(new FileSource(std::move(*file), path));
}

std::size_t FileSource::ExpectedSize() const {
  // A size beyond what memory can count is beyond the format's limit too.
  return static_cast<std::size_t>(
      std::min<std::uint64_t>(file_.Size(), std::numeric_limits<std::size_t>::max()));
}

std::size_t FileSource::Read(char* into, std::size_t count) {
  FileError error;
  const std::ptrdiff_t got = file_.Read(into, count, error);
  if (got < 0) CannotOpen();
  return static_cast<std::size_t>(got);
}

void FileSource::CannotOpen() const { throw Error(FormatMessage(kCannotOpenMessage, path_)); }

}  // namespace kr
