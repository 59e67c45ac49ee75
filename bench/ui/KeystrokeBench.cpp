// A keystroke in a price cell, in-process with the real window: the key
// event, the encoding and the sheet write, the average price and the
// recolouring of the price cells, and then the repaint. Prints the median
// and the 90th percentile; the goals are a typical median under 0.1 ms and,
// for the worst case with its repaint, a median of at most 0.3 ms and a
// 90th percentile of at most 1 ms.
//
// Two cases, typing "5" and Backspace by turns behind row 0's price:
// - typical: ten other rows hold 50, so the keystroke changes the average and
//   row 0's own cell;
// - worst: every price holds 100, so each keystroke toggles the colour of the
//   70 other cells (row 0 alone is best with 1005, all are best with 100).
//
// The window keeps recovery copies as the program does (in a temporary
// folder), so the figures include what that costs a keystroke.
//
// Usage: bench_keystroke [keystrokes]
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "settings/MemoryPreferences.h"
#include "ui/sheet/SheetView.h"
#include "ui/window/MainWindow.h"
#include "ui/recovery/RecoveryWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  return values[index];
}

struct Figures {
  double handledMedian = -1;
  double paintedMedian = -1;
  double paintedP90 = -1;
};

// Types into row 0's price cell.
Figures Measure(const char* name, int otherRows, const char* price, int keystrokes) {
  kr::MemoryPreferences preferences;
  kr::ui::MainWindow window(preferences);
  QTemporaryDir recovery;
  window.keepRecoveryCopies(recovery.path());
  kr::Settings settings;
  settings.ExecuteHighlight = true;
  settings.Color = kr::RgbColor(255, 255, 0);
  window.applySettings(settings);
  for (int row = 0; row <= otherRows; ++row) window.sheet().SetItem(row, kr::ItemKind::Price, price);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return {};

  window.sheetView()->setCurrent({0, kr::ItemKind::Price});
  kr::ui::CellEditor* cell = window.sheetView()->editor();
  cell->setFocus();
  cell->end(false);
  QApplication::processEvents();

  std::vector<double> handled, painted;
  for (int i = 0; i < keystrokes; ++i) {
    const auto start = Clock::now();
    QTest::keyClick(cell, i % 2 == 0 ? Qt::Key_5 : Qt::Key_Backspace);
    const auto afterHandler = Clock::now();
    QApplication::processEvents();  // the repaint of the changed cells
    const auto afterPaint = Clock::now();
    handled.push_back(std::chrono::duration<double, std::milli>(afterHandler - start).count());
    painted.push_back(std::chrono::duration<double, std::milli>(afterPaint - start).count());
  }
  if (window.sheet().Item(0, kr::ItemKind::Price) != price) {
    std::fprintf(stderr, "unexpected cell text after the run\n");
    return {};
  }
  std::printf("%s (%d keystrokes)\n", name, keystrokes);
  std::printf("  through recalculation and recolouring: median %.3f ms, p90 %.3f ms\n",
              Percentile(handled, 0.5), Percentile(handled, 0.9));
  std::printf("  including the repaint:                 median %.3f ms, p90 %.3f ms\n",
              Percentile(painted, 0.5), Percentile(painted, 0.9));
  std::printf("  recovery copies written meanwhile: %d\n", window.recoveryWriter()->copiesWritten());
  return {Percentile(handled, 0.5), Percentile(painted, 0.5), Percentile(painted, 0.9)};
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int keystrokes = argc > 1 ? std::max(2, std::atoi(argv[1])) : 2000;

  const Figures typical = Measure("typical keystroke: the average and one cell", 10, "50", keystrokes);
  const Figures worst = Measure("worst keystroke: 70 cells change colour", kr::kRowCount - 1, "100",
                                keystrokes);
  if (typical.handledMedian < 0 || worst.handledMedian < 0) return 1;
  std::printf("goal: typical median under 0.1 ms through recalculation -> %s\n",
              typical.handledMedian < 0.1 ? "met" : "NOT met");
  std::printf("goal: worst case with the repaint, median at most 0.3 ms and p90 at most 1 ms -> %s\n",
              worst.paintedMedian <= 0.3 && worst.paintedP90 <= 1.0 ? "met" : "NOT met");
  return 0;
}
