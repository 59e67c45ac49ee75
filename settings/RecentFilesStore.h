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

}  // namespace kr
