// The five most recently used document paths, newest first. Loading and
// storing them in the preferences is settings/RecentFilesStore.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PathRules.h"

namespace kr {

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

}  // namespace kr
