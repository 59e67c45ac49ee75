/*
 * Opens a disk file for reading and fills its stamp from the open handle. The path's attributes
 * are checked first, to name folders and refused links exactly, and the handle is checked again
 * after the open, because the name may have changed hands in between. While the file is open,
 * others may read and write it but not delete or rename it, since FILE_SHARE_DELETE is not given.
 */
#include <algorithm>

#include "platform/RegularFile.h"
#include "platform/FilesWin.h"

namespace kr {

std::optional<RegularFile> RegularFile::Open(const std::string& path, Links links, FileError& error) {
  error = {};
  const std::wstring wide = win::Wide(path);
  if (wide.empty() || wide.find(L'\0') != std::wstring::npos) {
    error = {FileProblem::Missing, FileStep::Open, ERROR_FILE_NOT_FOUND};
    return std::nullopt;
  }
  const DWORD attributes = win::Attributes(wide);
  // Must come before the open: CreateFileW without FILE_FLAG_BACKUP_SEMANTICS fails on a folder
  // with ERROR_ACCESS_DENIED, which would be reported as NoPermission.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = {FileProblem::Folder, FileStep::Open, 0};
    return std::nullopt;
  }
  if (links == Links::Refuse && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    error = {FileProblem::Link, FileStep::Open, 0};
    return std::nullopt;
  }
  // Others may read and write it meanwhile, as with any file Qt opens.
  win::Handle handle(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL | (links == Links::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0),
                                   nullptr));
  if (!handle.valid()) {
    error = win::LastError(FileStep::Open);
    return std::nullopt;
  }
  // A pipe or a device (\\.\pipe\..., CON) is no document.
  if (::GetFileType(handle.get()) != FILE_TYPE_DISK) {
    error = {FileProblem::NotRegular, FileStep::Open, 0};
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle.get(), &info)) {
    error = win::LastError(FileStep::Open);
    return std::nullopt;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    error = {FileProblem::Folder, FileStep::Open, 0};
    return std::nullopt;
  }
  RegularFile file(reinterpret_cast<std::intptr_t>(handle.release()));
  // Widens the high half before the shift, which would otherwise overflow 32 bits: high 1 and low
  // 5 give 4294967301.
  const auto join = [](DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; };
  file.stamp_.device = info.dwVolumeSerialNumber;
  file.stamp_.number = join(info.nFileIndexHigh, info.nFileIndexLow);
  file.stamp_.size = join(info.nFileSizeHigh, info.nFileSizeLow);
  // Holds the whole FILETIME, in steps of 100 nanoseconds, in the first slot. The second slot and
  // `changed` stay 0, so comparing two stamps rests on the other fields.
  file.stamp_.modified[0] =
      static_cast<std::int64_t>(join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
  return file;
}

// kNone has the same value as INVALID_HANDLE_VALUE. Resetting the handle makes a second call
// harmless.
void RegularFile::Close() {
  if (handle_ != kNone) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNone;
}

std::ptrdiff_t RegularFile::Read(char* into, std::size_t count, FileError& error) {
  error = {};
  // ReadFile counts in a DWORD: a larger count is read in turns by the caller.
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count, 0x7FFFFFFF));
  DWORD got = 0;
  // At the end of the file ReadFile succeeds with `got` at 0, which is the end mark ReadAll waits
  // for.
  if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), into, want, &got, nullptr)) {
    error = win::LastError(FileStep::Open);
    return -1;
  }
  return static_cast<std::ptrdiff_t>(got);
}

}  // namespace kr
