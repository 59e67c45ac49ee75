// The per-user preference file, used where there is no registry:
// $XDG_CONFIG_HOME/kanaroll/preferences.reg (~/.config/... when unset), in
// the text form of PreferenceFile.h.
//
// It behaves like the registry: every change (a key created, a value
// written) is on disk when the call returns. A change locks the file (with
// flock on "preferences.reg.lock" beside it), reads it again, applies only
// itself, writes a temporary file in the same folder, flushes it and renames
// it over the old one, so two running copies never lose each other's values
// and a crash never leaves half a file. The file is created with mode 0600.
// Reads take no lock: a rename is atomic.
//
// A file that cannot be parsed is never overwritten: it is renamed to
// "preferences.reg.damaged-YYYYMMDD-HHMMSS", a notice naming both paths is
// left for TakeNotice(), and the store carries on empty. A folder that cannot
// be created or written makes the changes fail (the caller shows the store's
// messages); reading still works.
#pragma once

#include <functional>
#include <string>

#include "settings/PreferenceStore.h"
#include "settings/PreferenceTree.h"

namespace kr {

class FilePreferences : public PreferenceBackend {
 public:
  explicit FilePreferences(std::string path);

  std::unique_ptr<PreferenceKey> OpenKey(std::string_view path, bool create) override;
  std::string TakeNotice() override;

  const std::string& Path() const { return path_; }

  // The store as the file holds it now (empty when it is missing or
  // unreadable).
  PreferenceTree Snapshot();
  // Runs one change under the lock; `apply` returns whether it changed the
  // tree, and only then is the file written. False when the change could not
  // be made durable.
  bool Change(const std::function<bool(PreferenceTree&)>& apply);

 private:
  enum class ReadResult { Parsed, Missing, Unreadable, Damaged };
  ReadResult Read(const std::string& file, PreferenceTree& tree, std::size_t& badLine);
  bool ReadLocked(const std::string& file, PreferenceTree& tree);
  bool MoveAside(const std::string& file, std::size_t badLine);
  bool WriteLocked(const std::string& file, const PreferenceTree& tree);
  std::string Target() const;

  std::string path_;
  std::string notice_;
  bool damageReported_ = false;
};

// $XDG_CONFIG_HOME/kanaroll/preferences.reg, or ~/.config/kanaroll/... when
// the variable is unset, empty or not an absolute path.
std::string DefaultPreferencePath();

}  // namespace kr
