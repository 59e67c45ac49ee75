/*
 * Moves a Settings record between memory and a PreferenceStore, one key at a time. Both functions
 * select a key and then read or write its values by name, so each value call relies on the
 * SelectKey before it. The skip flags go through one shared table, which keeps their names and
 * order the same in both directions.
 */
#include "settings/SettingsStore.h"

#include <string_view>

namespace kr {
namespace {

constexpr std::string_view kMacroKey = "\\software\\Hx\\KR\\Macro";
constexpr std::string_view kSkipKey = "\\software\\Hx\\KR\\Macro\\Skip";

// The skip flags in the order they are read and written.
struct SkipValue {
  std::string_view name;
  bool SkipFlags::*flag;
};
constexpr SkipValue kSkipValues[] = {
    {"Price", &SkipFlags::Price}, {"ST", &SkipFlags::ST},
    {"Debut", &SkipFlags::Debut}, {"FirstSP", &SkipFlags::FirstSP},
    {"Done", &SkipFlags::Done},   {"KakakuDone", &SkipFlags::KakakuDone},
};

}  // namespace

void LoadSettings(PreferenceStore& store, Settings& settings) {
  settings = Settings{};
  store.SelectKey("\\software\\Hx\\KR\\highlight", true);
  // The cleared record holds false here, so the default of true has to be given explicitly.
  settings.ExecuteHighlight =
      store.HasValue("ExecuteHighlight") ? store.LoadFlag("ExecuteHighlight") : true;
  if (store.HasValue("Color")) settings.Color = static_cast<ColorValue>(store.LoadNumber("Color"));
  if (store.HasValue("LatitudePrice")) settings.LatitudePrice = store.LoadNumber("LatitudePrice");

  store.SelectKey(kMacroKey, true);
  if (store.HasValue("AutoSave")) settings.AutoSave = store.LoadNumber("AutoSave") != 0;

  // Asked before the key is selected with creation on, which would make it exist and hide the
  // missing-key case.
  if (store.HasKey(kSkipKey)) {
    // Every flag must be there once the key is: no default per value.
    store.SelectKey(kSkipKey, true);
    for (const auto& value : kSkipValues) settings.Skip.*value.flag = store.LoadFlag(value.name);
  } else {
    // The other five flags stay false from the clearing above.
    settings.Skip.Done = true;
  }
}

void SaveSettings(PreferenceStore& store, const Settings& settings) {
  store.SelectKey("\\software\\Hx\\KR\\Highlight", true);
  store.StoreFlag("ExecuteHighlight", settings.ExecuteHighlight);
  store.StoreNumber("Color", static_cast<std::int32_t>(settings.Color));
  store.StoreNumber("LatitudePrice", settings.LatitudePrice);

  store.SelectKey(kMacroKey, true);
  store.StoreFlag("AutoSave", settings.AutoSave);

  store.SelectKey(kSkipKey, true);
  for (const auto& value : kSkipValues) store.StoreFlag(value.name, settings.Skip.*value.flag);
}

}  // namespace kr
