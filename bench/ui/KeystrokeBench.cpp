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
// Where valgrind is, the instructions of a keystroke with its repaint are
// counted too (the benchmark runs itself under callgrind), beside those of
// a plain QLineEdit with a length limit in a window of its own; the goals by
// them: the worst keystroke within 3x the plain line edit's, the typical one
// within 1.5x.
//
// Usage: bench_keystroke [keystrokes]
//        bench_keystroke --count-instructions [keystrokes]   (run under
//                                                 callgrind by the benchmark)
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/Callgrind.h"
#include "bench/Spread.h"
#include "settings/MemoryPreferences.h"
#include "ui/sheet/SheetHistory.h"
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

// One keystroke, typing "5" or Backspace by turns, and the repaint it
// causes.
void Keystroke(QWidget* field, int i) {
  QTest::keyClick(field, i % 2 == 0 ? Qt::Key_5 : Qt::Key_Backspace);
  QApplication::processEvents();
}

// Under callgrind: counts each of `keystrokes` keystrokes into `field`
// under `label`, after as many uncounted ones.
void CountKeystrokes(const char* label, QWidget* field, int keystrokes) {
  for (int i = 0; i < keystrokes; ++i) Keystroke(field, i);
  for (int i = 0; i < keystrokes; ++i) kr::bench::CountInstructions(label, [&] { Keystroke(field, i); });
}

// Types into row 0's price cell; under callgrind, only counts.
Figures Measure(const char* name, int otherRows, const char* price, int keystrokes, bool counting = false) {
  kr::MemoryPreferences preferences;
  kr::ui::MainWindow window(preferences);
  QTemporaryDir recovery;
  window.keepRecoveryCopies(recovery.path());
  kr::Settings settings;
  settings.ExecuteHighlight = true;
  settings.Color = kr::RgbColor(255, 255, 0);
  window.applySettings(settings);
  // Entered as guided answers: the document has unsaved changes throughout.
  for (int row = 0; row <= otherRows; ++row)
    window.history().edit(row, kr::ItemKind::Price, price, kr::ui::EditKind::Other);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return {};

  window.sheetView()->setCurrent({0, kr::ItemKind::Price});
  kr::ui::CellEditor* cell = window.sheetView()->editor();
  cell->setFocus();
  cell->end(false);
  QApplication::processEvents();
  if (counting) {
    CountKeystrokes(name, cell, keystrokes);
    return {};
  }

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

// The reference: a plain line edit with a length limit, alone in a window
// of the main window's size.
void CountPlainLineEdit(const char* label, int keystrokes) {
  QWidget window;
  window.resize(632, 455);
  auto* edit = new QLineEdit(&window);
  edit->setMaxLength(4);
  edit->setGeometry(20, 3, 30, 20);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return;
  edit->setFocus();
  QApplication::processEvents();
  CountKeystrokes(label, edit, keystrokes);
}

constexpr const char* kTypical = "typical keystroke: the average and one cell";
constexpr const char* kWorst = "worst keystroke: 70 cells change colour";
constexpr const char* kPlain = "plain QLineEdit";

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const bool counting = argc > 1 && std::strcmp(argv[1], "--count-instructions") == 0;
  const int keystrokesArgument = counting ? 2 : 1;
  QApplication app(argc, argv);
  const int keystrokes =
      argc > keystrokesArgument ? std::max(2, std::atoi(argv[keystrokesArgument])) : 2000;
  if (counting) {
    Measure(kTypical, 10, "50", keystrokes, true);
    Measure(kWorst, kr::kRowCount - 1, "100", keystrokes, true);
    CountPlainLineEdit(kPlain, keystrokes);
    return 0;
  }

  const Figures typical = Measure(kTypical, 10, "50", keystrokes);
  const Figures worst = Measure(kWorst, kr::kRowCount - 1, "100", keystrokes);
  if (typical.handledMedian < 0 || worst.handledMedian < 0) return 1;
  char figure[96];
  std::snprintf(figure, sizeof figure, "median %.3f ms", typical.handledMedian);
  kr::bench::PrintTarget("the typical keystroke through recalculation", figure, "< 0.1 ms",
                         typical.handledMedian < 0.1);
  std::snprintf(figure, sizeof figure, "median %.3f ms, p90 %.3f ms", worst.paintedMedian, worst.paintedP90);
  kr::bench::PrintTarget("the worst keystroke with its repaint, in wall time", figure,
                         "median <= 0.3 ms, p90 <= 1 ms", worst.paintedMedian <= 0.3 && worst.paintedP90 <= 1.0);

  if (!kr::bench::CallgrindAvailable()) {
    std::printf("(no valgrind: no instruction counts, and no verdict on the goals against a plain line edit)\n");
    return 0;
  }
  const auto counts = kr::bench::RunUnderCallgrind({argv[0], "--count-instructions", "20"}, false);
  const auto spread = [&](const char* label) {
    const auto it = counts.byLabel.find(label);
    return it == counts.byLabel.end() ? kr::bench::Spread{} : kr::bench::SpreadOf(it->second);
  };
  const kr::bench::Spread plain = spread(kPlain), typicalCount = spread(kTypical), worstCount = spread(kWorst);
  if (!counts.ok || plain.median <= 0 || typicalCount.median <= 0 || worstCount.median <= 0) {
    std::fprintf(stderr, "the keystrokes could not be counted under callgrind\n");
    return 1;
  }
  std::printf("instructions of a keystroke with its repaint (median, fewest-most of 20):\n");
  for (const auto& [label, count] : {std::pair{kPlain, plain}, {kTypical, typicalCount}, {kWorst, worstCount}})
    std::printf("  %-46s %s\n", label, kr::bench::DescribeMillions(count).c_str());
  const auto target = [&](const char* what, const kr::bench::Spread& count, const Figures& wall, double goal) {
    char figure[96], goalText[32];
    std::snprintf(figure, sizeof figure, "%.2fx a plain line edit's instructions (wall median %.3f ms)",
                  count.median / plain.median, wall.paintedMedian);
    std::snprintf(goalText, sizeof goalText, "<= %gx", goal);
    kr::bench::PrintTarget(what, figure, goalText, count.median / plain.median <= goal);
  };
  target("the worst keystroke with its repaint", worstCount, worst, 3.0);
  target("the typical keystroke with its repaint", typicalCount, typical, 1.5);
  return 0;
}
