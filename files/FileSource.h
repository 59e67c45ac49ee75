// A document's file as the reader's source (files/ResultFormat.h): a
// regular file only, opened without waiting (platform/RegularFile.h), its
// bytes read straight into the reader's memory.
#pragma once

#include <memory>
#include <string>

#include "files/ResultFormat.h"
#include "platform/RegularFile.h"

namespace kr {

class FileSource : public DocumentSource {
 public:
  // Opens the file at `path`, following a symbolic link there. Throws
  // kr::Error with kCannotOpenMessage when it cannot be opened or is no
  // regular file (a named pipe, a folder, a device).
  static std::unique_ptr<FileSource> Open(const std::string& path);

  // The file's size when it was opened.
  std::size_t ExpectedSize() const override;
  // Throws kr::Error with kCannotOpenMessage when a read fails.
  std::size_t Read(char* into, std::size_t count) override;

 private:
  FileSource(RegularFile file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}
  [[noreturn]] void CannotOpen() const;

  RegularFile file_;
  std::string path_;
};

}  // namespace kr
