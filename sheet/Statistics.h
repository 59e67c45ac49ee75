// The live statistics of the sheet: average price, average grazing count, the
// highlighted price rows, and the key filter of the price cells.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/Settings.h"
#include "sheet/ResultSheet.h"

namespace kr {

using RowFlags = std::array<bool, kRowCount>;

// Average of the non-empty price cells, truncated toward zero, as a plain
// decimal integer; "" when every price cell is empty.
std::string AveragePriceText(const ResultSheet& sheet);

// The rows whose price is at least (best price - latitude); empty cells never.
// The best price starts at 0, so it is never negative.
RowFlags HighlightedRows(const ResultSheet& sheet, std::int32_t latitudePrice);

// Average of the non-empty grazing counts (first "+" and first "-" ignored),
// 15 significant digits, no exponent, cut to 5 characters; "" when all empty.
std::string AverageStText(const ResultSheet& sheet, std::string_view decimalSeparator);

// The formatting step of AverageStText, for a given average.
std::string FormatStAverage(double average, std::string_view decimalSeparator);

// Whether a typed character may reach a price cell: 0-9, backspace, + - /.
bool NumOnlyKeyPress(char32_t ch);

// What a price recalculation decided. `highlight` is empty when highlighting is
// off, in which case the cells keep the colours they have.
struct PriceRecalc {
  std::string averageText;
  std::optional<RowFlags> highlight;
};

// The price cells' change handling: nothing while Loading; otherwise the
// average, then the highlighting. Modified is not theirs to set: it follows
// the document's history of changes.
std::optional<PriceRecalc> RecalculatePrice(const ResultSheet& sheet, const Settings& settings);

// The grazing-count cells' change handling: nothing while Loading; otherwise
// the average text.
std::optional<std::string> RecalculateSt(const ResultSheet& sheet, std::string_view decimalSeparator);

}  // namespace kr
