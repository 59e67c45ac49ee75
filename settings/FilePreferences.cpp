#include "settings/FilePreferences.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "settings/PreferenceFile.h"
#include "sheet/PosixFile.h"

namespace kr {
namespace {

// Larger files are not Kanaroll's and are treated as damaged.
constexpr off_t kMaxFileSize = 16 * 1024 * 1024;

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

class FileKey : public PreferenceKey {
 public:
  FileKey(FilePreferences& owner, std::string path) : owner_(owner), path_(std::move(path)) {}

  std::optional<StoredValue> Read(std::string_view name) override {
    const PreferenceTree tree = owner_.Snapshot();
    const StoredValue* value = tree.FindValue(path_, name);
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

FilePreferences::ReadResult FilePreferences::Read(const std::string& file, PreferenceTree& tree,
                                                  std::size_t& badLine) {
  tree = {};
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
  struct stat info;
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return ReadResult::Unreadable;
  badLine = 0;
  if (info.st_size > kMaxFileSize) return ReadResult::Damaged;
  std::string bytes;
  char buffer[16384];
  while (true) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return ReadResult::Unreadable;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > static_cast<std::size_t>(kMaxFileSize)) return ReadResult::Damaged;
  }
  auto parsed = ParsePreferenceFile(bytes);
  if (!parsed.ok) {
    badLine = parsed.line;
    return ReadResult::Damaged;
  }
  tree = std::move(parsed.tree);
  return ReadResult::Parsed;
}

bool FilePreferences::MoveAside(const std::string& file, std::size_t badLine) {
  const std::string base = file + ".damaged-" + TimeStamp();
  std::string aside = base;
  for (int n = 2; Exists(aside); ++n) aside = base + "-" + std::to_string(n);
  if (::rename(file.c_str(), aside.c_str()) != 0) return false;
  SyncFolder(FolderOf(file));
  if (!notice_.empty()) notice_ += '\n';
  notice_ += "設定ファイル '" + file + "' " + LineText(badLine) + "が読み取れないため、" +
             "このファイルを '" + aside + "' に移しました。設定は初期値に戻ります";
  return true;
}

bool FilePreferences::ReadLocked(const std::string& file, PreferenceTree& tree) {
  std::size_t badLine = 0;
  switch (Read(file, tree, badLine)) {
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

bool FilePreferences::WriteLocked(const std::string& file, const PreferenceTree& tree) {
  std::string temp = file + ".tmp-XXXXXX";
  Descriptor fd(::mkstemp(temp.data()));
  if (fd.get() < 0) return false;
  const bool ok = ::fchmod(fd.get(), 0600) == 0 && WriteAll(fd.get(), WritePreferenceFile(tree)) &&
                  ::fsync(fd.get()) == 0 && fd.Close() && ::rename(temp.c_str(), file.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(FolderOf(file));
  return true;
}

PreferenceTree FilePreferences::Snapshot() {
  const std::string file = Target();
  PreferenceTree tree;
  std::size_t badLine = 0;
  if (Read(file, tree, badLine) != ReadResult::Damaged) return tree;
  // Damaged: move it aside under the lock, unless another copy of the tool
  // has replaced it in the meantime.
  if (Change([](PreferenceTree&) { return false; }) &&
      Read(file, tree, badLine) != ReadResult::Damaged)
    return tree;
  if (!damageReported_) {
    damageReported_ = true;
    if (!notice_.empty()) notice_ += '\n';
    notice_ += "設定ファイル '" + file + "' " + LineText(badLine) +
               "が読み取れません。ファイルはそのままにして、設定は初期値で続けます";
  }
  return {};
}

bool FilePreferences::Change(const std::function<bool(PreferenceTree&)>& apply) {
  const std::string file = Target();
  const std::string folder = FolderOf(file);
  if (!MakeFolders(folder)) return false;
  Descriptor lock(::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock.get() < 0) return false;
  while (::flock(lock.get(), LOCK_EX) != 0)
    if (errno != EINTR) return false;
  PreferenceTree tree;
  if (!ReadLocked(file, tree)) return false;
  if (!apply(tree)) return true;
  return WriteLocked(file, tree);
}  // closing the lock file releases the lock

std::unique_ptr<PreferenceKey> FilePreferences::OpenKey(std::string_view path, bool create) {
  if (!Snapshot().HasKey(path)) {
    if (!create) return nullptr;
    if (!Change([&](PreferenceTree& tree) { return tree.AddKey(path); })) return nullptr;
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
