// The five most recently used document paths, newest first, and their
// values "Recent0" to "Recent4" in the preference key "\software\Hx\KR".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "settings/PreferenceStore.h"

namespace kr {

// How two paths are compared when one replaces the other in the list.
// Windows file names ignore letter case; elsewhere two paths that differ
// only in case name two files.
enum class PathCase { Exact, IgnoreCase };

#ifdef _WIN32
inline constexpr PathCase kNativePathCase = PathCase::IgnoreCase;
#else
inline constexpr PathCase kNativePathCase = PathCase::Exact;
#endif

class RecentFiles {
 public:
  static constexpr std::size_t kMaxCount = 5;

  explicit RecentFiles(PathCase pathCase = kNativePathCase) : pathCase_(pathCase) {}

  // Moves `path` to the front: an entry equal to it (under the path-case
  // rule) gives up its place, and with five entries the last drops out. An
  // empty path changes nothing. Paths are kept exactly as given.
  void Add(std::string_view path);
  // Appends at the end, with no test for duplicates or empty texts (used by
  // LoadRecentFiles); ignored once the list is full.
  void Append(std::string path);
  void Clear() { entries_.clear(); }

  const std::vector<std::string>& Entries() const { return entries_; }

 private:
  bool SamePath(std::string_view a, std::string_view b) const;

  PathCase pathCase_;
  std::vector<std::string> entries_;
};

// Replaces the list by the values "Recent0" to "Recent4" of
// "\software\Hx\KR" (created when missing), skipping missing numbers.
// Entries read before a failing value stay in the list; the kr::Error
// propagates.
void LoadRecentFiles(PreferenceStore& store, RecentFiles& recent);

// Writes entry i as "Recent" + i. Values at or above the count stay as they
// are in the store.
void StoreRecentFiles(PreferenceStore& store, const RecentFiles& recent);

}  // namespace kr
