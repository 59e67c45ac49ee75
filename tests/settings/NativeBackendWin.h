// The registry as the system's own store, below a throw-away key. Included
// by PreferenceBackends.h, which chooses it on Windows.
#pragma once

#include <process.h>

#include <atomic>
#include <string>

#include "settings/RegistryPreferences.h"

namespace kr::test {

inline long ProcessId() { return _getpid(); }

// A throw-away key below HKEY_CURRENT_USER stands for the hive's root.
struct RegistryBackend {
  RegistryBackend() { RegistryPreferences::DeleteTree(base); }
  ~RegistryBackend() { RegistryPreferences::DeleteTree(base); }
  static std::string NewBase() {
    static std::atomic<int> counter{0};
    return "Software\\KanarollTests\\" + std::to_string(ProcessId()) + "-" +
           std::to_string(counter++);
  }
  std::string base = NewBase();
  RegistryPreferences backend{base};
};

using NativeBackend = RegistryBackend;
inline constexpr const char* kNativeBackendName = "Registry";

}  // namespace kr::test
