/*
 * Works out the sheet's average price, average grazing count and highlighted rows, and keeps them
 * current. The free functions compute from the sheet alone and hold no state; SheetStatistics
 * listens to the sheet, reruns those a change affects, stores the results in figures_ and hands
 * them all to notice_. Settings are read afresh at each run but announce nothing themselves, so
 * SettingsChanged has to be called after they change.
 */
#include "sheet/Statistics.h"

#include <charconv>
#include <cstdint>

#include "sheet/TextFields.h"

namespace kr {

std::string AveragePriceText(const ResultSheet& sheet) {
  // A loaded document may hold prices near the 32-bit limits: sum in 64 bits.
  std::int64_t sum = 0;
  std::int64_t count = 0;
  for (int row = 0; row < kRowCount; ++row) {
    const Bytes& text = sheet.Item(row, ItemKind::Price);
    if (text.empty()) continue;
    // A non-empty cell that is no number adds 0 but still counts: "100" and "abc" average 50.
    sum += ParseInteger(text);
    ++count;
  }
  // Also keeps the division below from dividing by zero.
  if (count == 0) return {};
  return std::to_string(sum / count);  // truncates toward zero
}

RowFlags HighlightedRows(const ResultSheet& sheet, std::int32_t latitudePrice) {
  std::int64_t best = 0;
  for (int row = 0; row < kRowCount; ++row) {
    const std::int64_t price = ParseInteger(sheet.Item(row, ItemKind::Price));
    if (price > best) best = price;
  }
  // With prices 500, 480 and 300 and a latitude of 30 the threshold is 470, so the first two rows
  // are flagged. 64 bits keep the subtraction from overflowing.
  const std::int64_t threshold = best - latitudePrice;
  RowFlags flags{};
  for (int row = 0; row < kRowCount; ++row) {
    const Bytes& text = sheet.Item(row, ItemKind::Price);
    // The test for empty is needed because an empty cell parses as 0, which passes whenever the
    // threshold is 0 or below, as with a best price of 20 and a latitude of 30.
    flags[static_cast<std::size_t>(row)] = !text.empty() && ParseInteger(text) >= threshold;
  }
  return flags;
}

namespace {

void EraseFirst(std::string& text, char c) {
  const auto pos = text.find(c);
  if (pos != std::string::npos) text.erase(pos, 1);
}

// Keeps the first `count` UTF-8 characters of a text.
std::string FirstCharacters(const std::string& text, std::size_t count) {
  // Each round steps over one byte and then its continuation bytes (10xxxxxx), so a separator of
  // several bytes is never cut in the middle.
  std::size_t pos = 0;
  for (std::size_t n = 0; n < count && pos < text.size(); ++n) {
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  }
  return text.substr(0, pos);
}

}  // namespace

// The result is cut, not rounded: 8 / 3 gives "2.66666666666667" and then "2.666". The cut comes
// after the separator is put in, so the separator counts among the five characters.
std::string FormatStAverage(double average, std::string_view decimalSeparator) {
  // The general format with 15 significant digits drops trailing zeros and,
  // for every average a sheet can produce, uses no exponent.
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, average, std::chars_format::general, 15);
  // to_chars writes no terminating NUL; result.ptr marks the end.
  std::string text(buffer, result.ptr);
  if (text.find('e') != std::string::npos) {
    const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, average, std::chars_format::fixed);
    text.assign(buffer, fixed.ptr);
  }
  const auto point = text.find('.');
  // to_chars writes "." whatever the locale, so this is the one place where the user's separator
  // enters.
  if (point != std::string::npos) text.replace(point, 1, decimalSeparator.empty() ? "." : decimalSeparator);
  return FirstCharacters(text, 5);
}

std::string AverageStText(const ResultSheet& sheet, std::string_view decimalSeparator) {
  double sum = 0;
  int count = 0;
  for (int row = 0; row < kRowCount; ++row) {
    const Bytes& text = sheet.Item(row, ItemKind::ST);
    if (text.empty()) continue;
    // Signs are dropped wherever they stand, so "3+" and "-3" both count as 3. A cell holding only
    // "+" becomes empty, adds 0 and still counts.
    std::string copy = text;
    EraseFirst(copy, '+');
    EraseFirst(copy, '-');
    sum += ParseInteger(copy);
    ++count;
  }
  if (count == 0) return {};
  return FormatStAverage(sum / count, decimalSeparator);
}

bool NumOnlyKeyPress(char32_t ch) {
  return (ch >= U'0' && ch <= U'9') || ch == U'\b' || ch == U'+' || ch == U'-' || ch == U'/';
}

// Only registers; nothing is computed for what the sheet already holds, so the figures stay empty
// until the first notice or handler call.
SheetStatistics::SheetStatistics(const ResultSheet& sheet, const Settings& settings,
                                 std::function<std::string()> decimalSeparator)
    : sheet_(sheet), settings_(settings), decimalSeparator_(std::move(decimalSeparator)) {
  sheet_.AddListener(this);
}

// The sheet keeps a bare pointer to this object and would otherwise call it after its end.
SheetStatistics::~SheetStatistics() { sheet_.RemoveListener(this); }

void SheetStatistics::ItemChanged(int, ItemKind item, const Bytes&) {
  switch (item) {
    case ItemKind::Price:
      Edit1Change();
      break;
    case ItemKind::ST:
      Edit72Change();
      break;
    case ItemKind::Debut:
    case ItemKind::FirstSP:
      break;  // no statistics
  }
}

// Calls the two calculations directly, not the change handlers, so that one notice goes out
// instead of two.
void SheetStatistics::SheetReplaced() {
  RecalculatePrice();
  RecalculateSt();
  Tell();
}

void SheetStatistics::Edit1Change() {
  RecalculatePrice();
  Tell();
}

void SheetStatistics::Edit72Change() {
  RecalculateSt();
  Tell();
}

// The grazing average depends on no setting and is not rerun.
void SheetStatistics::SettingsChanged() {
  RecalculatePrice();
  // The price run leaves the colours alone while highlighting is off: the
  // ones it painted before go here.
  if (!settings_.ExecuteHighlight) figures_.highlighted = {};
  Tell();
}

void SheetStatistics::RecalculatePrice() {
  figures_.averagePrice = AveragePriceText(sheet_);
  if (settings_.ExecuteHighlight) figures_.highlighted = HighlightedRows(sheet_, settings_.LatitudePrice);
}

void SheetStatistics::RecalculateSt() {
  // The separator is asked for at each run, so a changed one shows from the next grazing run on;
  // without a function it is ".".
  figures_.averageSt = AverageStText(sheet_, decimalSeparator_ ? decimalSeparator_() : std::string("."));
}

void SheetStatistics::Tell() const {
  if (notice_) notice_(figures_);
}

}  // namespace kr
