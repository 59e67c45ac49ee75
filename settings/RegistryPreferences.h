// The Windows registry under HKEY_CURRENT_USER as the preference store
// (Windows builds only).
//
// Names and texts cross the API as UTF-16 (the W functions): names and
// kRegSz / kRegExpandSz data are converted from and to UTF-8, so texts that
// an older ANSI program wrote read back as the same characters. A text that
// is not well-formed UTF-8 cannot be stored and makes the write fail. Texts
// are written without a terminating NUL; one terminating NUL found on reading
// (Wine adds it, other programs write it) is not part of the text. Other
// types pass their bytes unchanged.
#pragma once

#include <string>

#include "settings/PreferenceStore.h"

namespace kr {

class RegistryPreferences : public PreferenceBackend {
 public:
  // Key paths are taken from HKEY_CURRENT_USER\`base` (tests give a
  // throw-away key there; the application uses the hive's root).
  explicit RegistryPreferences(std::string base = {});

  std::unique_ptr<PreferenceKey> OpenKey(std::string_view path, bool create) override;
  // Under a mutex of the user's session that every running Kanaroll takes
  // for it; each value write is itself on the registry at once.
  bool Exclusive(const std::function<void()>& change) override;

  // Removes HKEY_CURRENT_USER\`base` with everything below it.
  static bool DeleteTree(const std::string& base);

 private:
  std::string base_;
};

}  // namespace kr
