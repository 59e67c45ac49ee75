// What the kill-and-recover test types: a few cells of each kind (replacing
// values of the fixture and filling empty cells) and the three pieces of the
// common part, shared by the driver that types them and the test that checks
// what came back.
#pragma once

#include <QString>
#include <array>

#include "sheet/Constants.h"

namespace kr::ui::test {

struct TypedValue {
  int row;
  ItemKind item;
  const char16_t* text;
};

inline constexpr std::array<TypedValue, 8> kTypedValues{{
    {0, ItemKind::Price, u"987"},        // replaces the fixture's 120
    {1, ItemKind::ST, u"12"},
    {19, ItemKind::Debut, u"3月1週"},
    {20, ItemKind::FirstSP, u"ア-4"},
    {45, ItemKind::Price, u"1+2"},
    {60, ItemKind::Debut, u"ｾﾝﾄ"},
    {70, ItemKind::Price, u"5"},
    {70, ItemKind::FirstSP, u"12月4週"},
}};

inline const QString kTypedPedigree = QStringLiteral("父サンデー×母ミホ");
inline const QString kTypedWeight = QStringLiteral("480");
// Typed with Enter between the lines.
inline const QString kTypedNotesFirstLine = QStringLiteral("一行目");
inline const QString kTypedNotesSecondLine = QStringLiteral("second");

// The fixture document the driver opens first: these prices and common part.
inline constexpr std::array<const char*, 3> kFixturePrices{"120", "110", "109"};
inline constexpr const char* kFixtureCommonPart = "old pedigree\t470\told notes";

}  // namespace kr::ui::test
