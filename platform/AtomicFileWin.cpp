#include <algorithm>
#include <optional>

#include "platform/AtomicFileNames.h"
#include "platform/FilesWin.h"

namespace kr {

using win::Handle;
using win::LastError;
using win::Wide;

std::ptrdiff_t PieceWriter::Write(std::intptr_t file, const char* data, std::size_t size) {
  DWORD written = 0;
  if (!::WriteFile(reinterpret_cast<HANDLE>(file), data, static_cast<DWORD>(size), &written, nullptr)) return -1;
  return static_cast<std::ptrdiff_t>(written);
}

namespace {

// Pieces of this size: a test's writer can fail in the middle of a document.
constexpr std::size_t kPieceSize = 64 * 1024;

std::string NameOf(const std::string& path) {
  const auto separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder + name;
  return folder + "\\" + name;
}

// The file a link finally names, for a symlinked file that stays a link.
std::optional<std::string> FinalTarget(const std::string& path, FileError& error) {
  const DWORD attributes = win::Attributes(Wide(path));
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
  Handle file(::CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) {
    error = LastError(FileStep::Open);
    if (error.problem == FileProblem::Missing) error.problem = FileProblem::DanglingLink;
    return std::nullopt;
  }
  std::wstring resolved(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = ::GetFinalPathNameByHandleW(file.get(), resolved.data(), static_cast<DWORD>(resolved.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (size == 0) {
      error = LastError(FileStep::Open);
      return std::nullopt;
    }
    if (size < resolved.size()) {
      resolved.resize(size);
      break;
    }
    resolved.resize(size + 1);
  }
  return win::Narrow(resolved);
}

bool WriteAll(HANDLE file, std::string_view bytes, PieceWriter& writer, FileError& error) {
  while (!bytes.empty()) {
    ::SetLastError(ERROR_SUCCESS);
    const std::ptrdiff_t written =
        writer.Write(reinterpret_cast<std::intptr_t>(file), bytes.data(), std::min(bytes.size(), kPieceSize));
    if (written <= 0) {
      const DWORD number = ::GetLastError();
      error = written == 0 || number == ERROR_SUCCESS ? FileError{FileProblem::DiskFull, FileStep::Write, ERROR_DISK_FULL}
                                                      : win::ErrorOf(number, FileStep::Write);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A temporary file beside the target, opened without delete sharing while it
// is written (a clean-up cannot remove it then), and removed again unless it
// was renamed.
class Temporary {
 public:
  Temporary(const std::string& target, FileError& error) {
    const std::string folder = win::FolderOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string path = Join(folder, TemporaryName(NameOf(target)));
      file_ = Handle(::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!file_.valid()) {
        if (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS) continue;
        error = LastError(FileStep::Open);
        if (error.problem == FileProblem::NoPermission) error.problem = FileProblem::FolderNotWritable;
        return;
      }
      path_ = std::move(path);
      return;
    }
    error = {FileProblem::Other, FileStep::Open, ERROR_FILE_EXISTS};
  }
  ~Temporary() {
    file_.Close();
    if (!path_.empty()) ::DeleteFileW(Wide(path_).c_str());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  bool made() const { return !path_.empty(); }
  HANDLE handle() const { return file_.get(); }
  bool Close() { return file_.Close(); }
  bool RenameOver(const std::string& target) {
    if (!::MoveFileExW(Wide(path_).c_str(), Wide(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return false;
    path_.clear();
    return true;
  }

 private:
  Handle file_;
  std::string path_;
};

}  // namespace

FileError ReplaceFile(const std::string& path, std::string_view bytes, const ReplaceOptions& options) {
  if (path.empty()) return {FileProblem::Missing, FileStep::Open, ERROR_FILE_NOT_FOUND};
  FileError error;
  std::string target = path;
  const DWORD attributes = win::Attributes(Wide(path));
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    if (options.links == Links::Refuse) return {FileProblem::Link, FileStep::Open, 0};
    auto resolved = FinalTarget(path, error);
    if (!resolved) return error;
    target = std::move(*resolved);
  }
  const DWORD existing = win::Attributes(Wide(target));
  if (existing != INVALID_FILE_ATTRIBUTES) {
    if (existing & FILE_ATTRIBUTE_DIRECTORY) return {FileProblem::Folder, FileStep::Open, 0};
    if (options.refuseReadOnly && (existing & FILE_ATTRIBUTE_READONLY))
      return {FileProblem::ReadOnly, FileStep::Open, ERROR_ACCESS_DENIED};
    // Only a file that may be written is replaced (a pipe or a device is no
    // file on a disk).
    Handle check(::CreateFileW(Wide(target).c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!check.valid()) return LastError(FileStep::Open);
    if (::GetFileType(check.get()) != FILE_TYPE_DISK) return {FileProblem::NotRegular, FileStep::Open, 0};
  }

  Temporary temp(target, error);
  if (!temp.made()) return error;
  PieceWriter systemWriter;
  if (!WriteAll(temp.handle(), bytes, options.writer ? *options.writer : systemWriter, error)) return error;
  // Every byte on disk before the old file goes.
  if (!::FlushFileBuffers(temp.handle()) || !temp.Close()) return LastError(FileStep::Write);
  if (!temp.RenameOver(target)) return LastError(FileStep::Publish);
  if (options.removeStaleTemporaries) RemoveStaleTemporaries(target);
  return {};
}

FileError OverwriteFile(const std::string& path, std::string_view bytes, PieceWriter* writer) {
  FileError error;
  const auto target = FinalTarget(path, error);
  if (!target) return error;
  const DWORD attributes = win::Attributes(Wide(*target));
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return {FileProblem::Folder, FileStep::Open, 0};
  Handle file(::CreateFileW(Wide(*target).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return LastError(FileStep::Open);
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return {FileProblem::NotRegular, FileStep::Open, 0};
  PieceWriter systemWriter;
  if (!WriteAll(file.get(), bytes, writer ? *writer : systemWriter, error)) return error;
  if (!::SetEndOfFile(file.get()) || !::FlushFileBuffers(file.get()) || !file.Close())
    return LastError(FileStep::Write);
  return {};
}

void RemoveStaleTemporaries(const std::string& path) {
  FileError error;
  const auto target = FinalTarget(path, error);
  if (!target) return;
  const std::string folder = win::FolderOf(*target);
  const std::string name = NameOf(*target);
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(Wide(Join(folder, TemporaryPrefix(name) + "*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    const std::string entry = win::Narrow(found.cFileName);
    // A writer at work keeps its temporary open without delete sharing: the
    // delete fails for it, and succeeds for a crashed writer's.
    if (IsTemporaryName(entry, name)) ::DeleteFileW(Wide(Join(folder, entry)).c_str());
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

}  // namespace kr
