// The live statistics of the sheet: average price, average grazing count, the
// highlighted price rows, and the key filter of the price cells.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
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

// The live statistics of a sheet, which follow its notices as the main
// window shows them: the average price (lblPrice), the average grazing count
// (lblSt) and the highlighted price cells. Each run reads all 71 cells
// afresh; what it decided is told in one notice, the averages and the
// highlighted rows together.
//
// A price change runs Edit1Change, a grazing-count change Edit72Change; the
// week cells run nothing. A replaced sheet (an open) runs both, once each,
// and nothing runs cell by cell while it is read. Modified is not theirs to
// set: it follows the document's history of changes.
class SheetStatistics : private ResultSheet::Listener {
 public:
  // What the window shows. Before the first run, both averages are empty
  // and no row is highlighted.
  struct Figures {
    std::string averagePrice;
    std::string averageSt;
    RowFlags highlighted{};
    friend bool operator==(const Figures&, const Figures&) = default;
  };
  using Notice = std::function<void(const Figures&)>;

  // Follows `sheet`, with the highlighting of `settings` and the decimal
  // separator `decimalSeparator` gives, both as they stand at each run;
  // all three outlive the statistics.
  SheetStatistics(const ResultSheet& sheet, const Settings& settings,
                  std::function<std::string()> decimalSeparator);
  ~SheetStatistics();
  SheetStatistics(const SheetStatistics&) = delete;
  SheetStatistics& operator=(const SheetStatistics&) = delete;

  // Told after every run.
  void SetNotice(Notice notice) { notice_ = std::move(notice); }
  const Figures& figures() const { return figures_; }

  // The price cells' change handler: the average price, then, with
  // highlighting on, the highlighted rows (with it off they stay as the last
  // run left them).
  void Edit1Change();
  // The grazing-count cells' change handler: the average grazing count.
  void Edit72Change();
  // After the settings dialog (E1Click): the price run, and with
  // highlighting now off no row highlighted.
  void SettingsChanged();

 private:
  void ItemChanged(int row, ItemKind item, const Bytes& previous) override;
  void CommonPartChanged(const Bytes&) override {}
  void SheetReplaced() override;
  void RecalculatePrice();
  void RecalculateSt();
  void Tell() const;

  const ResultSheet& sheet_;
  const Settings& settings_;
  std::function<std::string()> decimalSeparator_;
  Figures figures_;
  Notice notice_;
};

}  // namespace kr
