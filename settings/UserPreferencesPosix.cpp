/*
 * Opens the user's preferences as the file at DefaultPreferencePath().
 */
#include "settings/FilePreferences.h"
#include "settings/UserPreferences.h"

namespace kr {

std::unique_ptr<PreferenceBackend> OpenUserPreferences() {
  return std::make_unique<FilePreferences>(DefaultPreferencePath());
}

}  // namespace kr
