// Feeds the preference file parser arbitrary bytes. What it accepts must
// write back to text that reads as the same store and writes the same again,
// and loading the recent files and the settings from it may fail only with
// the store's own errors.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/Error.h"
#include "settings/MemoryPreferences.h"
#include "settings/PreferenceFile.h"
#include "settings/RecentFilesStore.h"
#include "settings/SettingsStore.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "preference file round trip: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto parsed = kr::ParsePreferenceFile(bytes);
  if (!parsed.ok) {
    Check(parsed.line >= 1 && !parsed.error.empty() && parsed.tree.Empty(), "error without place");
    return 0;
  }
  const std::string written = kr::WritePreferenceFile(parsed.tree);
  const auto reread = kr::ParsePreferenceFile(written);
  Check(reread.ok, "written text does not parse");
  Check(reread.tree == parsed.tree, "written text reads as another store");
  Check(kr::WritePreferenceFile(reread.tree) == written, "writing is not stable");

  kr::MemoryPreferences backend;
  backend.Tree() = std::move(parsed.tree);
  kr::PreferenceStore store(backend);
  kr::RecentFiles recent;
  kr::Settings settings;
  try {
    kr::LoadRecentFiles(store, recent);
    kr::LoadSettings(store, settings);
  } catch (const kr::Error&) {
  }
  Check(recent.Entries().size() <= kr::RecentFiles::kMaxCount, "too many recent files");
  return 0;
}
