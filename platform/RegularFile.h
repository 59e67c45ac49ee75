// Reading a regular file without waiting. A named pipe put where a file
// belongs must not hold the program until some writer comes, a folder or a
// device is no file, and in Kanaroll's own folders a symbolic link is not
// followed wherever it leads. (RegularFilePosix.cpp or RegularFileWin.cpp,
// chosen by the build.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/FileError.h"

namespace kr {

// Which version of a file it is: two equal stamps mean that the file was
// not replaced or written in between (its device and number, size, and the
// times of its last change of content and of any change).
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t number = 0;
  std::uint64_t size = 0;
  std::int64_t modified[2] = {0, 0};  // seconds, nanoseconds
  std::int64_t changed[2] = {0, 0};

  bool operator==(const FileStamp&) const = default;
};

class RegularFile {
 public:
  // Opens the file for reading at once: a pipe, a device or a socket is
  // refused as NotRegular, a folder as Folder, and with Links::Refuse a
  // symbolic link as Link, whatever it leads to. Other programs may go on
  // reading and writing the file.
  static std::optional<RegularFile> Open(const std::string& path, Links links, FileError& error);
  ~RegularFile();
  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  const FileStamp& Stamp() const { return stamp_; }
  std::uint64_t Size() const { return stamp_.size; }
  // Whether the file belongs to the user running the program (always on
  // Windows, where access lists decide).
  bool OwnedByUser() const { return ownedByUser_; }

  // Reads the next bytes of the file, up to `count`, into `into`: how many
  // were read, 0 at the end of the file, -1 with the error when the read
  // fails. A read cut short by a signal is made again.
  std::ptrdiff_t Read(char* into, std::size_t count, FileError& error);

  // Reads from the start up to `limit` bytes into `bytes` (the rest is left
  // unread), straight into the string's own memory. False, with the error,
  // when a read fails.
  bool ReadAll(std::string& bytes, std::size_t limit, FileError& error);

 private:
  explicit RegularFile(std::intptr_t handle) : handle_(handle) {}
  void Close();  // the system's own close
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_;  // a file descriptor or a HANDLE
  FileStamp stamp_;
  bool ownedByUser_ = true;
};

// Open and ReadAll in one: the bytes, or nullopt with the error.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t limit, Links links,
                                           FileError& error);

}  // namespace kr
