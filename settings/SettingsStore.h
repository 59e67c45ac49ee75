// Reading the preferences record at start-up and writing it on the settings
// dialog's OK.
#pragma once

#include "base/Settings.h"
#include "settings/PreferenceStore.h"

namespace kr {

// Fills `settings` field by field, in place: it is cleared first, then each
// field is read from its key ("\software\Hx\KR\highlight", "...\Macro",
// "...\Macro\Skip") or given its default when the value (for the skip flags:
// the whole Skip key) is missing. Creates the highlight and Macro keys, never
// the Skip key. A failing read throws kr::Error, and the fields after it stay
// zero in `settings`.
void LoadSettings(PreferenceStore& store, Settings& settings);

// Writes all ten values, changed or not, addressing the highlight key as
// "\software\Hx\KR\Highlight". A failing write throws kr::Error; the values
// written before it stay written.
void SaveSettings(PreferenceStore& store, const Settings& settings);

}  // namespace kr
