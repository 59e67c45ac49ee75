// The per-user preference file, used where there is no registry:
// $XDG_CONFIG_HOME/kanaroll/preferences.reg (~/.config/... when unset), in
// the text form of PreferenceFile.h.
//
// It behaves like the registry: every change (a key created, a value
// written) is on disk when the call returns. A change locks the file (the
// file lock of platform/FileLock.h on "preferences.reg.lock" beside it), reads
// it again when it has changed since this object last saw it, applies only
// itself and writes the file with the one atomic writer
// (platform/AtomicFile.h), so two running copies never lose each other's
// values and a crash never leaves half a file. The file is created with mode
// 0600. Reads take no lock: a rename is atomic. An unchanged file (same
// device, number, size, modification and change times) is parsed only once,
// however many operations read it: a start reads it some twenty times, and a
// large file would otherwise be parsed as often. Exclusive runs several
// changes (the merge of the recent files) under one lock and writes once.
//
// At the first use the file is looked at once:
// - a file that cannot be read (no permission, a folder, a named pipe or
//   another non-regular file, a symbolic link that leads in a circle or
//   nowhere) is left alone: the store carries on empty, keeps no changes, and
//   a notice says which file and why;
// - a folder that cannot be written (or created), or a lock file that cannot
//   be used, keeps the file's values readable but no changes, and a notice
//   says so;
// - otherwise temporary files that a killed writer left behind are removed,
//   unless another copy of the tool is writing at that moment.
// A symbolic link that works is written through: the file it leads to is
// replaced, and the link stays.
//
// A file that cannot be parsed, or is larger than 1 MiB, is never
// overwritten: it is renamed to
// "preferences.reg.damaged-YYYYMMDD-HHMMSS", a notice naming both paths is
// left for TakeNotice(), and the store carries on empty.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/FileLock.h"
#include "platform/RegularFile.h"
#include "settings/PreferenceStore.h"
#include "settings/PreferenceTree.h"

namespace kr {

class FilePreferences : public PreferenceBackend {
 public:
  explicit FilePreferences(std::string path);

  std::unique_ptr<PreferenceKey> OpenKey(std::string_view path, bool create) override;
  std::string TakeNotice() override;
  bool KeepsNoChanges() const override { return refused_ || readOnly_; }
  bool Exclusive(const std::function<void()>& change) override;
  std::string FailureCause() const override { return failureCause_; }

  const std::string& Path() const { return path_; }

  // The store as the file holds it now (empty when it is missing or
  // unreadable). The reference is good until the next call on this object.
  const PreferenceTree& Snapshot();
  // Runs one change under the lock; `apply` returns whether it changed the
  // tree, and only then is the file written. False when the change could not
  // be made durable.
  bool Change(const std::function<bool(PreferenceTree&)>& apply);

  // How many times the file has been opened to be read, its text parsed,
  // and the file written.
  std::size_t LookCount() const { return looks_; }
  std::size_t ParseCount() const { return parses_; }
  std::size_t WriteCount() const { return writes_; }

 private:
  enum class ReadResult { Parsed, Missing, Unreadable, Damaged };
  void FirstUse();
  ReadResult Read(std::size_t& badLine);
  bool ReadLocked();
  bool MoveAside(std::size_t badLine);
  bool WriteLocked();
  // Makes the folder, takes the lock and reads the file again when it
  // changed: what every change starts with. Nullopt (with the cause) when
  // one of them fails.
  std::optional<FileLock> LockAndRead();
  void AddNotice(const std::string& text);
  // The file the path finally names (a symlinked file's target), for
  // messages and its folder.
  std::string Target() const;

  std::string path_;
  std::string notice_;
  std::string failureCause_;
  bool damageReported_ = false;
  bool checked_ = false;   // FirstUse has run
  bool refused_ = false;   // the file cannot be read: it is left alone
  bool readOnly_ = false;  // its folder (or its lock) cannot be written
  // The file as last read or written, and which version of it that was
  // (none: read it again).
  PreferenceTree tree_;
  std::optional<FileStamp> stamp_;
  std::size_t looks_ = 0;
  std::size_t parses_ = 0;
  std::size_t writes_ = 0;
  // Within Exclusive: the lock is held and the tree is current; changes
  // wait for its end.
  bool exclusive_ = false;
  bool exclusiveChanged_ = false;
};

// $XDG_CONFIG_HOME/kanaroll/preferences.reg, or ~/.config/kanaroll/... when
// the variable is unset, empty or not an absolute path.
std::string DefaultPreferencePath();

}  // namespace kr
