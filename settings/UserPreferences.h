// The preference store of the running application.
//
// At start-up the main window does, with one PreferenceStore over this
// backend:
//   LoadRecentFiles(store, recentFiles);   // settings/RecentFilesStore.h
//   LoadSettings(store, settings);         // settings/SettingsStore.h
// and then shows backend.TakeNotice() in an error box when it is not empty.
// The settings dialog's OK runs SaveSettings with a store of its own, and the
// main window's destruction StoreRecentFiles unless backend.KeepsNoChanges()
// (the notice said so already). Failures arrive as kr::Error.
#pragma once

#include <memory>

#include "settings/PreferenceStore.h"

namespace kr {

// The registry (HKEY_CURRENT_USER) on Windows, the per-user file elsewhere.
std::unique_ptr<PreferenceBackend> OpenUserPreferences();

}  // namespace kr
