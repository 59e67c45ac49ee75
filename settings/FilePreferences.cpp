#include "settings/FilePreferences.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "settings/PreferenceFile.h"

namespace kr {
namespace {

namespace fs = std::filesystem;

// Larger files are not Kanaroll's and are treated as damaged without being
// read: its own file holds a few keys and five paths (at most some 60 KiB).
constexpr std::uint64_t kMaxFileSize = 1024 * 1024;

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", std::localtime(&now));
  return text;
}

std::string LineText(std::size_t line) {
  return line == 0 ? std::string() : "の " + std::to_string(line) + " 行目";
}

// Why a preference file cannot be read, or nothing when it can (or is
// missing). Opened without waiting: a named pipe must not stop the start.
std::optional<std::string> WhyUnreadable(const std::string& path) {
  FileError error;
  if (RegularFile::Open(path, Links::Follow, error)) return std::nullopt;
  switch (error.problem) {
    case FileProblem::Missing:
      // A link to nothing would be replaced by a plain file: it is the
      // player's, and stays as it is.
      if (IsDanglingLink(path)) return FileProblemText({FileProblem::DanglingLink});
      return std::nullopt;  // missing: the folder check decides
    case FileProblem::NoPermission:
      return "読み取りの権限がありません";
    default:
      return FileProblemText(error);
  }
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

}  // namespace

FilePreferences::FilePreferences(std::string path) : path_(std::move(path)) {}

std::string FilePreferences::Target() const {
  // A symlinked file (a dotfile manager's, say) is written through the link.
  std::error_code error;
  if (!fs::is_symlink(path_, error)) return path_;
  const fs::path target = fs::canonical(path_, error);
  return error ? path_ : target.string();
}

void FilePreferences::AddNotice(const std::string& text) {
  if (!notice_.empty()) notice_ += '\n';
  notice_ += text;
}

std::optional<FileLock> FilePreferences::LockAndRead() {
  const std::string folder = FolderOf(Target());
  if (const FileError error = MakeOwnFolder(folder, Links::Follow, false)) {
    failureCause_ = "フォルダー '" + folder + "' を作成できません: " + FileProblemText(error);
    return std::nullopt;
  }
  FileError error;
  auto lock = FileLock::Take(path_ + ".lock", FileLock::Wait::Yes, error);
  if (!lock) {
    failureCause_ = "ロックファイル '" + path_ + ".lock' を使えません: " + FileProblemText(error);
    return std::nullopt;
  }
  if (!ReadLocked()) return std::nullopt;
  return lock;
}

void FilePreferences::FirstUse() {
  if (checked_) return;
  checked_ = true;
  const std::string file = Target();
  const std::string folder = FolderOf(file);
  if (const auto why = WhyUnreadable(path_)) {
    refused_ = true;
    AddNotice("設定ファイル '" + file + "' を読み込めません(" + *why +
              ")。ファイルはそのままにして、設定は初期値で続けます。設定の変更と最近使ったファイルは保存されません");
    return;
  }
  if (!CanCreateIn(folder)) {
    readOnly_ = true;
    AddNotice("設定ファイル '" + file +
              "' のフォルダーに書き込めないため、設定の変更と最近使ったファイルは保存されません");
    return;
  }
  // The lock is looked at without waiting; held by another copy at work, it
  // is fine, and the leftovers wait for another start.
  FileError error;
  if (auto lock = FileLock::Take(path_ + ".lock", FileLock::Wait::No, error)) {
    RemoveStaleTemporaries(path_);
  } else if (error.problem != FileProblem::InUse && error.problem != FileProblem::Missing) {
    readOnly_ = true;
    AddNotice("設定ファイルのロック '" + path_ + ".lock' を使えないため(" + FileProblemText(error) +
              ")、設定の変更と最近使ったファイルは保存されません");
  }
}

FilePreferences::ReadResult FilePreferences::Read(std::size_t& badLine) {
  badLine = 0;
  const auto forget = [this](ReadResult result) {
    tree_ = {};
    stamp_.reset();
    return result;
  };
  ++looks_;
  // Without waiting: a named pipe put in the file's place must not hang.
  FileError error;
  auto file = RegularFile::Open(path_, Links::Follow, error);
  if (!file) return forget(error.problem == FileProblem::Missing ? ReadResult::Missing : ReadResult::Unreadable);
  if (stamp_ && *stamp_ == file->Stamp()) return ReadResult::Parsed;  // unchanged since last read or written
  if (file->Size() > kMaxFileSize) return forget(ReadResult::Damaged);
  std::string bytes;
  if (!file->ReadAll(bytes, kMaxFileSize + 1, error)) return forget(ReadResult::Unreadable);
  if (bytes.size() > kMaxFileSize) return forget(ReadResult::Damaged);
  ++parses_;
  auto parsed = ParsePreferenceFile(bytes);
  if (!parsed.ok) {
    badLine = parsed.line;
    return forget(ReadResult::Damaged);
  }
  tree_ = std::move(parsed.tree);
  stamp_ = file->Stamp();
  return ReadResult::Parsed;
}

bool FilePreferences::MoveAside(std::size_t badLine) {
  const std::string file = Target();
  const std::string base = file + ".damaged-" + TimeStamp();
  std::string aside = base;
  for (int n = 2; PathExists(aside); ++n) aside = base + "-" + std::to_string(n);
  std::error_code error;
  fs::rename(file, aside, error);
  if (error) return false;
  AddNotice("設定ファイル '" + file + "' " + LineText(badLine) + "が読み取れないため、" +
            "このファイルを '" + aside + "' に移しました。設定は初期値に戻ります");
  return true;
}

bool FilePreferences::ReadLocked() {
  std::size_t badLine = 0;
  switch (Read(badLine)) {
    case ReadResult::Parsed:
    case ReadResult::Missing:
      return true;
    case ReadResult::Unreadable:
      failureCause_ = "設定ファイル '" + Target() + "' を読み込めません";
      return false;  // never replace what could not be read
    case ReadResult::Damaged:
      return MoveAside(badLine);
  }
  return false;
}

bool FilePreferences::WriteLocked() {
  ReplaceOptions options;
  options.ownerOnly = true;
  if (const FileError error = ReplaceFile(path_, WritePreferenceFile(tree_), options)) {
    failureCause_ = "設定ファイル '" + Target() + "' に書き込めません: " + FileProblemText(error);
    // The change is in memory only: read the file again next time.
    stamp_.reset();
    return false;
  }
  ++writes_;
  // Under the lock the file is still the one just written.
  FileError error;
  if (auto file = RegularFile::Open(path_, Links::Follow, error))
    stamp_ = file->Stamp();
  else
    stamp_.reset();
  return true;
}

const PreferenceTree& FilePreferences::Snapshot() {
  FirstUse();
  if (refused_ || exclusive_) return tree_;  // left empty; or current under the lock
  std::size_t badLine = 0;
  if (Read(badLine) != ReadResult::Damaged) return tree_;
  // Damaged: move it aside under the lock, unless another copy of the tool
  // has replaced it in the meantime.
  if (Change([](PreferenceTree&) { return false; }) && Read(badLine) != ReadResult::Damaged) return tree_;
  if (!damageReported_) {
    damageReported_ = true;
    AddNotice("設定ファイル '" + Target() + "' " + LineText(badLine) +
              "が読み取れません。ファイルはそのままにして、設定は初期値で続けます");
  }
  return tree_;
}

bool FilePreferences::Change(const std::function<bool(PreferenceTree&)>& apply) {
  FirstUse();
  if (refused_ || readOnly_) return false;
  if (exclusive_) {
    exclusiveChanged_ = apply(tree_) || exclusiveChanged_;
    return true;
  }
  const auto lock = LockAndRead();
  if (!lock) return false;
  if (!apply(tree_)) return true;
  return WriteLocked();
}  // the lock goes with its object

bool FilePreferences::Exclusive(const std::function<void()>& change) {
  FirstUse();
  if (exclusive_ || refused_ || readOnly_) {
    // Already under the lock; or the writes in it fail on their own.
    change();
    return true;
  }
  const auto lock = LockAndRead();
  if (!lock) return false;
  exclusive_ = true;
  exclusiveChanged_ = false;
  try {
    change();
  } catch (...) {
    exclusive_ = false;
    stamp_.reset();  // the tree may hold part of the change: read it again
    throw;
  }
  exclusive_ = false;
  return !exclusiveChanged_ || WriteLocked();
}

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
  if (config && config[0] == '/')
    base = config;
  else
    base = HomeFolder() + "/.config";
  return base + "/kanaroll/preferences.reg";
}

}  // namespace kr
