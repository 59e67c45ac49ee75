// The per-user preference file as the system's own store, in a folder of its
// own. Included by PreferenceBackends.h, which chooses it where there is no
// registry.
#pragma once

#include <unistd.h>

#include "settings/FilePreferences.h"

namespace kr::test {

inline long ProcessId() { return ::getpid(); }

struct FileBackend {
  TempFolder folder;
  FilePreferences backend{folder.Path() + "/kanaroll/preferences.reg"};
};

using NativeBackend = FileBackend;
inline constexpr const char* kNativeBackendName = "File";

}  // namespace kr::test
