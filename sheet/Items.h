// The four items of a row and their rules: their order, how much may be
// typed into each, which hold numbers and which words, and their names.
#pragma once

#include <array>
#include <string_view>

namespace kr {

inline constexpr int kItemCount = 4;

// The four items of a row, in their order on screen, in files and in prompts.
enum class ItemKind { Price = 0, ST = 1, Debut = 2, FirstSP = 3 };

inline constexpr std::array<ItemKind, kItemCount> kAllItems{
    ItemKind::Price, ItemKind::ST, ItemKind::Debut, ItemKind::FirstSP};

// How many bytes may be typed into a cell of each item.
constexpr int TypedLengthLimit(ItemKind kind) {
  switch (kind) {
    case ItemKind::Price: return 4;
    case ItemKind::ST: return 2;
    case ItemKind::Debut: return 8;
    case ItemKind::FirstSP: return 8;
  }
  return 0;
}

// Prices and grazing counts are numbers: full-width digits and signs fold
// to ASCII in them, and blanks around a pasted value are dropped.
constexpr bool IsNumberItem(ItemKind kind) { return kind == ItemKind::Price || kind == ItemKind::ST; }

// The two weeks hold words: the debut-OK week and the first-SP-comment week.
constexpr bool IsWeekItem(ItemKind kind) { return kind == ItemKind::Debut || kind == ItemKind::FirstSP; }

// How many bytes may be typed into macro compatibility mode's input box, whatever
// the item asked for.
inline constexpr int kAnswerLengthLimit = 255;

// The item's name as prompts show it (UTF-8).
constexpr std::string_view ItemName(ItemKind kind) {
  switch (kind) {
    case ItemKind::Price: return "価格";
    case ItemKind::ST: return "放牧耐え回数";
    case ItemKind::Debut: return "デビューOK週";
    case ItemKind::FirstSP: return "初SPコメ週";
  }
  return {};
}

}  // namespace kr
