// Small helpers of the Windows side of platform/ (RegularFileWin.cpp,
// AtomicFileWin.cpp, FileLockWin.cpp, FoldersWin.cpp), for them alone. Paths
// are UTF-8 in the core and UTF-16 at the system.
#pragma once

#include <windows.h>
// windows.h names ReplaceFileA/W so; Kanaroll's own is meant here.
#undef ReplaceFile

#include <string>

#include "platform/FileError.h"

namespace kr::win {

inline std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

inline std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr,
                        nullptr);
  return text;
}

// A handle, closed at the end of its scope.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(Handle&& other) noexcept : handle_(other.release()) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = other.release();
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  bool Close() {
    const bool ok = !valid() || ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return ok;
  }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};

inline FileError ErrorOf(DWORD number, FileStep step) {
  FileProblem problem = FileProblem::Other;
  switch (number) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      problem = FileProblem::Missing;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      problem = FileProblem::NoPermission;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      problem = FileProblem::DiskFull;
      break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      problem = FileProblem::InUse;
      break;
    case ERROR_CANT_RESOLVE_FILENAME:
      problem = FileProblem::LinkLoop;
      break;
    default:
      break;
  }
  return FileError{problem, step, static_cast<int>(number)};
}

inline FileError LastError(FileStep step) { return ErrorOf(::GetLastError(), step); }

// The folder part of a path ('\' or '/'), "." for a bare name.
inline std::string FolderOf(const std::string& path) {
  const auto separator = path.find_last_of("\\/");
  if (separator == std::string::npos) return ".";
  if (separator == 0 || (separator == 2 && path[1] == ':')) return path.substr(0, separator + 1);
  return path.substr(0, separator);
}

// The attributes of what a path names (without following a link), or
// INVALID_FILE_ATTRIBUTES.
inline DWORD Attributes(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }

}  // namespace kr::win
