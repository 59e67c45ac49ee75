/*
 * Picks the preference backend at compile time: the registry under _WIN32, a file at
 * DefaultPreferencePath() otherwise.
 */
#include "settings/UserPreferences.h"

#ifdef _WIN32
#include "settings/RegistryPreferences.h"
#else
#include "settings/FilePreferences.h"
#endif

namespace kr {

std::unique_ptr<PreferenceBackend> OpenUserPreferences() {
#ifdef _WIN32
  return std::make_unique<RegistryPreferences>();
#else
  return std::make_unique<FilePreferences>(DefaultPreferencePath());
#endif
}

}  // namespace kr
