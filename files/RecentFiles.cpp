#include "files/RecentFiles.h"

#include <algorithm>

#include "base/Utf8Text.h"

namespace kr {
bool RecentFiles::SamePath(std::string_view a, std::string_view b) const {
  return pathCase_ == PathCase::IgnoreCase ? EqualIgnoringCase(a, b) : a == b;
}

void RecentFiles::Add(std::string_view path) {
  if (path.empty()) return;
  const auto same = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const std::string& entry) { return SamePath(entry, path); });
  if (same != entries_.end()) entries_.erase(same);
  if (entries_.size() == kMaxCount) entries_.pop_back();
  entries_.insert(entries_.begin(), std::string(path));
}

void RecentFiles::Append(std::string path) {
  if (entries_.size() < kMaxCount) entries_.push_back(std::move(path));
}

}  // namespace kr
