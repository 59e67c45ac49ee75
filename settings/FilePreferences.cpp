#include "settings/FilePreferences.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>

#include "platform/PosixFile.h"
#include "settings/PreferenceFile.h"

namespace kr {
namespace {

// Larger files are not Kanaroll's and are treated as damaged without being
// read: its own file holds a few keys and five paths (at most some 60 KiB).
constexpr off_t kMaxFileSize = 1024 * 1024;

// A change is written to "<file>.tmp-XXXXXX" (mkstemp) before its rename.
constexpr std::string_view kTemporarySuffix = ".tmp-";
constexpr std::size_t kTemporaryLetters = 6;

using posix::Descriptor;
using posix::FolderOf;
using posix::SyncFolder;

// Creates the folder and its missing parents (mode 0700).
bool MakeFolders(const std::string& folder) {
  for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/') continue;
    const std::string part = folder.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info;
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

std::string LineText(std::size_t line) {
  return line == 0 ? std::string() : "の " + std::to_string(line) + " 行目";
}

// Why a preference file cannot be read, or nothing when it can (or is
// missing). Opened without blocking: a named pipe must not stop the start.
std::optional<std::string> WhyUnreadable(const std::string& file) {
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    switch (errno) {
      case ENOENT:
      case ENOTDIR:
        return std::nullopt;  // missing: the folder check decides
      case EACCES:
      case EPERM:
        return "読み取りの権限がありません";
      case ELOOP:
        return "シンボリックリンクが循環しています";
      default:
        return "エラー番号 " + std::to_string(errno);
    }
  }
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return "エラー番号 " + std::to_string(errno);
  if (S_ISDIR(info.st_mode)) return "フォルダーです";
  if (!S_ISREG(info.st_mode)) return "通常のファイルではありません";
  return std::nullopt;
}

// Whether the folder exists and may be written, or could be created: the
// nearest folder of it that exists may be written.
bool FolderWritable(const std::string& folder) {
  for (std::string probe = folder;; probe = FolderOf(probe)) {
    struct stat info;
    if (::stat(probe.c_str(), &info) == 0)
      return S_ISDIR(info.st_mode) && ::faccessat(AT_FDCWD, probe.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    if (errno != ENOENT || probe == "/" || probe == ".") return false;
  }
}

// Removes the temporary files that a writer killed before its rename left
// beside `file`. Only while holding the writers' lock: a writer at work holds
// it, and then nothing is removed.
void RemoveStaleTemporaries(const std::string& lockFile, const std::string& file) {
  Descriptor lock(::open(lockFile.c_str(), O_RDWR | O_CLOEXEC));
  if (lock.get() < 0 || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return;
  const std::string folder = FolderOf(file);
  const std::string prefix = file.substr(file.rfind('/') + 1) + std::string(kTemporarySuffix);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  bool removed = false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + kTemporaryLetters || name.substr(0, prefix.size()) != prefix)
      continue;
    struct stat info;
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode) && ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
      removed = true;
  }
  ::closedir(dir);
  if (removed) SyncFolder(folder);
}

class FileKey : public PreferenceKey {
 public:
  FileKey(FilePreferences& owner, std::string path) : owner_(owner), path_(std::move(path)) {}

  std::optional<StoredValue> Read(std::string_view name) override {
    const StoredValue* value = owner_.Snapshot().FindValue(path_, name);
    if (!value) return std::nullopt;
    return *value;
  }
  bool Write(std::string_view name, const StoredValue& value) override {
    return owner_.Change([&](PreferenceTree& tree) { return tree.SetValue(path_, name, value); });
  }
  std::vector<std::string> SubkeyNames() override { return owner_.Snapshot().SubkeyNames(path_); }
  std::vector<std::string> ValueNames() override { return owner_.Snapshot().ValueNames(path_); }

 private:
  FilePreferences& owner_;
  std::string path_;
};

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

FilePreferences::FilePreferences(std::string path) : path_(std::move(path)) {}

std::string FilePreferences::Target() const {
  // A symlinked file (a dotfile manager's, say) is written through the link.
  struct stat info;
  if (::lstat(path_.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    if (char* resolved = ::realpath(path_.c_str(), nullptr)) {
      std::string target(resolved);
      std::free(resolved);
      return target;
    }
  }
  return path_;
}

void FilePreferences::AddNotice(const std::string& text) {
  if (!notice_.empty()) notice_ += '\n';
  notice_ += text;
}

void FilePreferences::FirstUse() {
  if (checked_) return;
  checked_ = true;
  const std::string file = Target();
  if (const auto why = WhyUnreadable(file)) {
    refused_ = true;
    AddNotice("設定ファイル '" + file + "' を読み込めません(" + *why +
              ")。ファイルはそのままにして、設定は初期値で続けます。設定の変更と最近使ったファイルは保存されません");
  } else if (!FolderWritable(FolderOf(file))) {
    readOnly_ = true;
    AddNotice("設定ファイル '" + file +
              "' のフォルダーに書き込めないため、設定の変更と最近使ったファイルは保存されません");
  } else {
    RemoveStaleTemporaries(path_ + ".lock", file);
  }
}

FilePreferences::ReadResult FilePreferences::Read(const std::string& file, std::size_t& badLine) {
  badLine = 0;
  const auto forget = [this](ReadResult result) {
    tree_ = {};
    stamp_.reset();
    return result;
  };
  ++looks_;
  // Without blocking: a named pipe put in the file's place must not hang.
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return forget(errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable);
  struct stat info;
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return forget(ReadResult::Unreadable);
  const Stamp stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
  if (stamp_ && stamp_->device == stamp.device && stamp_->inode == stamp.inode &&
      stamp_->size == stamp.size && SameTime(stamp_->modified, stamp.modified) &&
      SameTime(stamp_->changed, stamp.changed))
    return ReadResult::Parsed;  // unchanged since it was last read or written
  if (info.st_size > kMaxFileSize) return forget(ReadResult::Damaged);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return forget(ReadResult::Unreadable);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > static_cast<std::size_t>(kMaxFileSize)) return forget(ReadResult::Damaged);
  }
  ++parses_;
  auto parsed = ParsePreferenceFile(bytes);
  if (!parsed.ok) {
    badLine = parsed.line;
    return forget(ReadResult::Damaged);
  }
  tree_ = std::move(parsed.tree);
  stamp_ = stamp;
  return ReadResult::Parsed;
}

bool FilePreferences::MoveAside(const std::string& file, std::size_t badLine) {
  const std::string base = file + ".damaged-" + TimeStamp();
  std::string aside = base;
  for (int n = 2; Exists(aside); ++n) aside = base + "-" + std::to_string(n);
  if (::rename(file.c_str(), aside.c_str()) != 0) return false;
  SyncFolder(FolderOf(file));
  AddNotice("設定ファイル '" + file + "' " + LineText(badLine) + "が読み取れないため、" +
            "このファイルを '" + aside + "' に移しました。設定は初期値に戻ります");
  return true;
}

bool FilePreferences::ReadLocked(const std::string& file) {
  std::size_t badLine = 0;
  switch (Read(file, badLine)) {
    case ReadResult::Parsed:
    case ReadResult::Missing:
      return true;
    case ReadResult::Unreadable:
      return false;  // never replace what could not be read
    case ReadResult::Damaged:
      return MoveAside(file, badLine);
  }
  return false;
}

bool FilePreferences::WriteLocked(const std::string& file) {
  std::string temp = file + std::string(kTemporarySuffix) + std::string(kTemporaryLetters, 'X');
  Descriptor fd(::mkstemp(temp.data()));
  if (fd.get() < 0) return false;
  const bool ok = ::fchmod(fd.get(), 0600) == 0 && WriteAll(fd.get(), WritePreferenceFile(tree_)) &&
                  ::fsync(fd.get()) == 0 && fd.Close() && ::rename(temp.c_str(), file.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(FolderOf(file));
  ++writes_;
  // Under the lock the file is still the one just written.
  struct stat info;
  if (::stat(file.c_str(), &info) == 0)
    stamp_ = Stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
  else
    stamp_.reset();
  return true;
}

const PreferenceTree& FilePreferences::Snapshot() {
  FirstUse();
  if (refused_) return tree_;  // left empty
  if (reading_ > 0 && looked_) return tree_;
  looked_ = reading_ > 0;
  const std::string file = Target();
  std::size_t badLine = 0;
  if (Read(file, badLine) != ReadResult::Damaged) return tree_;
  // Damaged: move it aside under the lock, unless another copy of the tool
  // has replaced it in the meantime.
  if (Change([](PreferenceTree&) { return false; }) && Read(file, badLine) != ReadResult::Damaged)
    return tree_;
  if (!damageReported_) {
    damageReported_ = true;
    AddNotice("設定ファイル '" + file + "' " + LineText(badLine) +
              "が読み取れません。ファイルはそのままにして、設定は初期値で続けます");
  }
  return tree_;
}

bool FilePreferences::Change(const std::function<bool(PreferenceTree&)>& apply) {
  FirstUse();
  if (refused_ || readOnly_) return false;
  const std::string file = Target();
  const std::string folder = FolderOf(file);
  if (!MakeFolders(folder)) return false;
  Descriptor lock(::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock.get() < 0) return false;
  while (::flock(lock.get(), LOCK_EX) != 0)
    if (errno != EINTR) return false;
  if (!ReadLocked(file)) return false;
  // Keys created while reading go with the first change.
  bool changed = false;
  for (const std::string& key : pendingKeys_) changed = tree_.AddKey(key) || changed;
  pendingKeys_.clear();
  pendingTree_ = {};
  changed = apply(tree_) || changed;
  if (!changed) return true;
  if (WriteLocked(file)) return true;
  // The change is in memory only: read the file again next time.
  stamp_.reset();
  return false;
}  // closing the lock file releases the lock

void FilePreferences::BeginReading() { ++reading_; }

void FilePreferences::EndReading() {
  if (reading_ == 0 || --reading_ > 0) return;
  looked_ = false;
  if (pendingKeys_.empty()) return;
  Change([](PreferenceTree&) { return false; });
  // Not written: the keys are gone with the reading.
  pendingKeys_.clear();
  pendingTree_ = {};
}

std::unique_ptr<PreferenceKey> FilePreferences::OpenKey(std::string_view path, bool create) {
  if (!Snapshot().HasKey(path) && !pendingTree_.HasKey(path)) {
    if (!create) return nullptr;
    if (reading_ > 0 && !refused_ && !readOnly_) {
      pendingKeys_.emplace_back(path);
      pendingTree_.AddKey(path);
    } else if (!Change([&](PreferenceTree& tree) { return tree.AddKey(path); })) {
      return nullptr;
    }
  }
  return std::make_unique<FileKey>(*this, std::string(path));
}

std::string FilePreferences::TakeNotice() {
  std::string notice;
  notice.swap(notice_);
  return notice;
}

std::string DefaultPreferencePath() {
  std::string base;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* user = ::getpwuid(::getuid());
      home = user ? user->pw_dir : "";
    }
    base = std::string(home) + "/.config";
  }
  return base + "/kanaroll/preferences.reg";
}

}  // namespace kr
