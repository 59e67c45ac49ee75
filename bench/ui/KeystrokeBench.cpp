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
// Wall time on a shared machine is noisy; where valgrind is installed the
// benchmark also runs each case once more under callgrind and prints the
// instructions a keystroke takes (its handling, and its repaint), which do
// not depend on what else the machine is doing.
//
// Usage: bench_keystroke [keystrokes] [--no-instructions]
//        bench_keystroke --case typical|worst KEYSTROKES  (one case, no
//        figures: what the callgrind run measures)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "settings/MemoryPreferences.h"
#include "ui/sheet/SheetHistory.h"
#include "ui/sheet/SheetView.h"
#include "ui/window/MainWindow.h"
#include "ui/recovery/RecoveryKeeper.h"

namespace {

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  return values[index];
}

// The two steps of a keystroke, as functions of their own: callgrind counts
// the instructions of each by name (--toggle-collect).
extern "C" __attribute__((noinline)) void KanarollBenchKeystroke(QWidget* cell, int key) {
  QTest::keyClick(cell, static_cast<Qt::Key>(key));
}
extern "C" __attribute__((noinline)) void KanarollBenchRepaint() { QApplication::processEvents(); }

struct Case {
  const char* name;
  const char* title;
  int otherRows;
  const char* price;
};
constexpr Case kCases[] = {
    {"typical", "typical keystroke: the average and one cell", 10, "50"},
    {"worst", "worst keystroke: 70 cells change colour", kr::kRowCount - 1, "100"},
};

struct Figures {
  double handledMedian = -1;
  double paintedMedian = -1;
  double paintedP90 = -1;
};

// Types into row 0's price cell; prints the figures unless `quiet`.
Figures Measure(const Case& c, int keystrokes, bool quiet = false) {
  const int otherRows = c.otherRows;
  const char* price = c.price;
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

  std::vector<double> handled, painted;
  for (int i = 0; i < keystrokes; ++i) {
    const auto start = Clock::now();
    KanarollBenchKeystroke(cell, i % 2 == 0 ? Qt::Key_5 : Qt::Key_Backspace);
    const auto afterHandler = Clock::now();
    KanarollBenchRepaint();  // the repaint of the changed cells
    const auto afterPaint = Clock::now();
    handled.push_back(std::chrono::duration<double, std::milli>(afterHandler - start).count());
    painted.push_back(std::chrono::duration<double, std::milli>(afterPaint - start).count());
  }
  if (window.sheet().Item(0, kr::ItemKind::Price) != price) {
    std::fprintf(stderr, "unexpected cell text after the run\n");
    return {};
  }
  if (quiet) return {0, 0, 0};
  std::printf("%s (%d keystrokes)\n", c.title, keystrokes);
  std::printf("  through recalculation and recolouring: median %.3f ms, p90 %.3f ms\n",
              Percentile(handled, 0.5), Percentile(handled, 0.9));
  std::printf("  including the repaint:                 median %.3f ms, p90 %.3f ms\n",
              Percentile(painted, 0.5), Percentile(painted, 0.9));
  std::printf("  recovery copies written meanwhile: %d\n", window.recoveryKeeper()->copiesWritten());
  return {Percentile(handled, 0.5), Percentile(painted, 0.5), Percentile(painted, 0.9)};
}

// The instructions callgrind counted in the functions named `function`
// while this program ran `c` under it; nullopt when valgrind is missing or
// failed.
std::optional<double> Instructions(const std::string& valgrind, const Case& c, const char* function,
                                   int keystrokes) {
  QTemporaryDir dir;
  const std::string out = dir.filePath(QStringLiteral("callgrind.out")).toStdString();
  const std::string outFile = "--callgrind-out-file=" + out;
  const std::string toggle = std::string("--toggle-collect=") + function;
  const std::string count = std::to_string(keystrokes);
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return std::nullopt;
  self[length] = '\0';
  const char* args[] = {valgrind.c_str(), "--tool=callgrind", "--collect-atstart=no", toggle.c_str(),
                        outFile.c_str(), "-q", self, "--case", c.name, count.c_str(), nullptr};
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    // Qt's warnings about the headless platform would only clutter the figures.
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    execv(args[0], const_cast<char* const*>(args));
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  std::ifstream file(out);
  std::string line;
  while (std::getline(file, line))
    if (line.rfind("summary: ", 0) == 0) return std::stod(line.substr(9)) / keystrokes;
  return std::nullopt;
}

std::string FindValgrind() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/valgrind";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  int keystrokes = 2000;
  bool instructions = true;
  const Case* only = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-instructions") == 0) {
      instructions = false;
    } else if (std::strcmp(argv[i], "--case") == 0 && i + 1 < argc) {
      ++i;
      for (const Case& c : kCases)
        if (std::strcmp(argv[i], c.name) == 0) only = &c;
      if (!only) return 2;
    } else {
      keystrokes = std::max(2, std::atoi(argv[i]));
    }
  }
  if (only) return Measure(*only, keystrokes, true).handledMedian < 0 ? 1 : 0;

  const Figures typical = Measure(kCases[0], keystrokes);
  const Figures worst = Measure(kCases[1], keystrokes);
  if (typical.handledMedian < 0 || worst.handledMedian < 0) return 1;
  const std::string valgrind = instructions ? FindValgrind() : std::string();
  if (!valgrind.empty()) {
    // Fewer keystrokes: each runs some fifty times slower there.
    const int counted = std::min(keystrokes, 200);
    std::printf("instructions per keystroke (callgrind, %d keystrokes each):\n", counted);
    for (const Case& c : kCases) {
      const auto handled = Instructions(valgrind, c, "KanarollBenchKeystroke", counted);
      const auto repaint = Instructions(valgrind, c, "KanarollBenchRepaint", counted);
      if (!handled || !repaint) {
        std::printf("  %s: callgrind failed\n", c.name);
        continue;
      }
      std::printf("  %-8s through recalculation and recolouring %9.0f, the repaint %9.0f, in all %9.0f\n", c.name,
                  *handled, *repaint, *handled + *repaint);
    }
  } else if (instructions) {
    std::printf("instructions per keystroke: valgrind is not installed\n");
  }
  std::printf("goal: typical median under 0.1 ms through recalculation -> %s\n",
              typical.handledMedian < 0.1 ? "met" : "NOT met");
  std::printf("goal: worst case with the repaint, median at most 0.3 ms and p90 at most 1 ms -> %s\n",
              worst.paintedMedian <= 0.3 && worst.paintedP90 <= 1.0 ? "met" : "NOT met");
  return 0;
}
