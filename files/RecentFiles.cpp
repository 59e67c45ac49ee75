#include "files/RecentFiles.h"

#include <algorithm>

#include "settings/Names.h"

namespace kr {
namespace {

constexpr std::string_view kRecentKey = "\\software\\Hx\\KR";

std::string ValueName(std::size_t index) { return "Recent" + std::to_string(index); }

}  // namespace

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

void LoadRecentFiles(PreferenceStore& store, RecentFiles& recent) {
  recent.Clear();
  store.SelectKey(kRecentKey, true);
  for (std::size_t n = 0; n < RecentFiles::kMaxCount; ++n) {
    const std::string name = ValueName(n);
    if (store.HasValue(name)) recent.Append(store.LoadText(name));
  }
}

void StoreRecentFiles(PreferenceStore& store, const RecentFiles& recent) {
  store.SelectKey(kRecentKey, true);
  for (std::size_t i = 0; i < recent.Entries().size(); ++i)
    store.StoreText(ValueName(i), recent.Entries()[i]);
}

}  // namespace kr
