// The preferences record: price highlighting, automatic saving and the skip
// choices of the guided entry. Every field is zero until the store is read.
#pragma once

#include <cstdint>

namespace kr {

// 0x00BBGGRR for an RGB colour; a top byte of 0x80 names a system colour.
using ColorValue = std::uint32_t;

inline constexpr ColorValue kSystemColorFlag = 0x80000000u;
inline constexpr ColorValue kSystemWindowColor = 0x80000005u;  // window background

constexpr bool IsSystemColor(ColorValue c) { return (c & 0xFF000000u) == kSystemColorFlag; }
constexpr int RedOf(ColorValue c) { return static_cast<int>(c & 0xFFu); }
constexpr int GreenOf(ColorValue c) { return static_cast<int>((c >> 8) & 0xFFu); }
constexpr int BlueOf(ColorValue c) { return static_cast<int>((c >> 16) & 0xFFu); }
constexpr ColorValue RgbColor(int r, int g, int b) {
  return static_cast<ColorValue>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

struct SkipFlags {
  bool Price = false;
  bool ST = false;
  bool Debut = false;
  bool FirstSP = false;
  bool Done = false;
  bool KakakuDone = false;

  friend bool operator==(const SkipFlags&, const SkipFlags&) = default;
};

struct Settings {
  bool ExecuteHighlight = false;
  ColorValue Color = 0;
  std::int32_t LatitudePrice = 0;
  bool AutoSave = false;
  SkipFlags Skip;

  friend bool operator==(const Settings&, const Settings&) = default;
};

}  // namespace kr
