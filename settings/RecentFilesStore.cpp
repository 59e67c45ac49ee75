#include "settings/RecentFilesStore.h"

#include <string>
#include <vector>

namespace kr {
namespace {

constexpr std::string_view kRecentKey = "\\software\\Hx\\KR";

std::string ValueName(std::size_t index) { return "Recent" + std::to_string(index); }

}  // namespace

void LoadRecentFiles(PreferenceStore& store, RecentFiles& recent) {
  recent.Clear();
  store.SelectKey(kRecentKey, true);
  for (std::size_t n = 0; n < RecentFiles::kMaxCount; ++n) {
    const std::string name = ValueName(n);
    // LoadText also returns "" for a missing value, so only this check tells a gap from an empty
    // entry.
    if (store.HasValue(name)) recent.Append(store.LoadText(name));
  }
}

void StoreRecentFiles(PreferenceStore& store, const RecentFiles& recent) {
  store.SelectKey(kRecentKey, true);
  for (std::size_t i = 0; i < recent.Entries().size(); ++i)
    store.StoreText(ValueName(i), recent.Entries()[i]);
}

void MergeRecentFiles(PreferenceStore& store, RecentFiles& recent, const std::vector<std::string>& paths) {
  RecentFiles merged = recent;
  store.Exclusive(ValueName(0), [&] {
    LoadRecentFiles(store, merged);
    const std::vector<std::string> stored = merged.Entries();
    for (const std::string& path : paths) merged.Add(path);
    if (merged.Entries() != stored) StoreRecentFiles(store, merged);
  });
  recent = std::move(merged);
}

}  // namespace kr
