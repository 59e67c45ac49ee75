// The recent-files list in the preferences: the values "Recent0" to
// "Recent4" of the key "\software\Hx\KR".
#pragma once

#include "files/RecentFiles.h"
#include "settings/PreferenceStore.h"

namespace kr {

// Replaces the list by the values "Recent0" to "Recent4" of
// "\software\Hx\KR" (created when missing), skipping missing numbers.
// Entries read before a failing value stay in the list; the kr::Error
// propagates.
void LoadRecentFiles(PreferenceStore& store, RecentFiles& recent);

// Writes entry i as "Recent" + i. Values at or above the count stay as they
// are in the store.
void StoreRecentFiles(PreferenceStore& store, const RecentFiles& recent);

// Merges changes of the list into the stored one, as one step that no other
// running copy of Kanaroll comes between (PreferenceStore::Exclusive): reads
// the stored list, moves each of `paths` to its front in turn, writes it when
// it changed, and makes `recent` that list. Two windows so keep each other's
// entries, and none twice. Throws the store's failure for "Recent0", leaving
// `recent` as it was.
void MergeRecentFiles(PreferenceStore& store, RecentFiles& recent, const std::vector<std::string>& paths);

}  // namespace kr
