/*
 * Opens the user's preferences at the root of HKEY_CURRENT_USER.
 */
#include "settings/RegistryPreferences.h"
#include "settings/UserPreferences.h"

namespace kr {

std::unique_ptr<PreferenceBackend> OpenUserPreferences() { return std::make_unique<RegistryPreferences>(); }

}  // namespace kr
