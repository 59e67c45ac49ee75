// Showing the common-part dialog with large notes: from the call until the
// dialog has been painted, and its closing (which stores the fields back).
// Cases: one unbroken word of 1 and 2 MB, and notes up to the document size
// limit as lines of mixed katakana and ASCII and as one word. Each case is
// shown several times; every figure is the median with the fastest and
// slowest beside it, in elapsed and in CPU time (on a busy machine the
// second tells more). Where valgrind is, the instructions of showing the two
// words are counted too (the benchmark runs itself under callgrind).
// Goals:
// - a word of 1 MB shows within 2x the instructions of a word of 2 MB (whose
//   start is shown, as a preview);
// - closing with notes at the size limit within 2x of copying the notes once;
// - every showing and closing under a second.
//
// Usage: bench_commonpart [largest notes in MiB, default 64] [only the cases whose name holds this]
//        bench_commonpart --count-instructions   (run under callgrind by the benchmark)
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "bench/Callgrind.h"
#include "bench/Spread.h"
#include "files/ResultFormat.h"
#include "ui/dialogs/SubDialog.h"

namespace {

using Clock = std::chrono::steady_clock;
using kr::bench::Spread;
using kr::bench::SpreadOf;
constexpr std::size_t kMiB = 1024 * 1024;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double CpuMs(std::clock_t from, std::clock_t to) {
  return 1000.0 * static_cast<double>(to - from) / CLOCKS_PER_SEC;
}

kr::Bytes Word(std::size_t bytes) { return kr::Bytes(bytes, 'a'); }

// Lines of about 60 bytes: katakana, a price and a week, CR LF.
kr::Bytes Lines(std::size_t bytes) {
  kr::Bytes out;
  out.reserve(bytes + 64);
  for (int line = 0; out.size() < bytes; ++line) {
    for (int i = 0; i < 8; ++i) out += kr::LetterOf((line + i * 7) % kr::kRowCount);
    out += " price " + std::to_string(1000 + line % 997) + " week 3-" + std::to_string(line % 4);
    out += "\r\n";
  }
  out.resize(bytes);
  return out;
}

struct Figures {
  std::vector<double> shown, shownCpu, closed, closedCpu;
};

// Shows and closes the dialog `times` times with `notes` in the common part;
// under callgrind the showings are counted under `name`.
Figures Measure(const char* name, kr::Bytes notes, int times) {
  Figures figures;
  kr::ui::Document document;
  document.sheet().SetCommonPart("\t\t" + std::move(notes));
  kr::ui::SubDialog dialog(document);
  for (int i = 0; i < times; ++i) {
    Clock::time_point start, shown, closed;
    std::clock_t cpuStart = 0, cpuShown = 0, cpuClosed = 0;
    // Runs once the dialog is up and its first paint is done.
    QTimer::singleShot(0, [&] {
      QApplication::processEvents();
      kr::bench::StopCounting(name);
      shown = Clock::now();
      cpuShown = std::clock();
      dialog.close();
      closed = Clock::now();
      cpuClosed = std::clock();
    });
    start = Clock::now();
    cpuStart = std::clock();
    kr::bench::StartCounting();
    dialog.btnNacro();
    figures.shown.push_back(Ms(shown - start));
    figures.shownCpu.push_back(CpuMs(cpuStart, cpuShown));
    figures.closed.push_back(Ms(closed - shown));
    figures.closedCpu.push_back(CpuMs(cpuShown, cpuClosed));
  }
  return figures;
}

// The floor of a closing that stores the notes: one copy of them into new
// memory.
std::vector<double> CopyTimes(const kr::Bytes& notes, int times) {
  std::vector<double> ms;
  for (int i = 0; i < times; ++i) {
    const auto start = Clock::now();
    kr::Bytes copy = notes;
    ms.push_back(Ms(Clock::now() - start));
    if (copy.size() != notes.size()) std::abort();
  }
  return ms;
}

constexpr const char* kWord1 = "word of 1 MB";
constexpr const char* kWord2 = "word of 2 MB";

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--count-instructions") == 0) {
    Measure(kWord1, Word(kMiB), 3);
    Measure(kWord2, Word(2 * kMiB), 3);
    return 0;
  }
  const std::size_t largest = argc > 1 ? std::strtoul(argv[1], nullptr, 10) * kMiB : 64 * kMiB;
  const std::string only = argc > 2 ? argv[2] : "";
  const std::size_t notes = largest - std::min(largest, kr::ResultText(kr::ResultSheet()).size() + 2);

  struct Case {
    const char* name;
    std::function<kr::Bytes()> notes;
    int times;
    Figures figures;
  } cases[] = {
      {kWord1, [&] { return Word(std::min(notes, kMiB)); }, 7, {}},
      {kWord2, [&] { return Word(std::min(notes, 2 * kMiB)); }, 7, {}},
      {"lines up to the size limit", [&] { return Lines(notes); }, 3, {}},
      {"word up to the size limit", [&] { return Word(notes); }, 3, {}},
  };
  std::printf("median (fastest-slowest) of each case's showings, ms\n");
  bool underASecond = true;
  for (Case& c : cases) {
    if (std::string(c.name).find(only) == std::string::npos) continue;
    c.figures = Measure(c.name, c.notes(), c.times);
    std::printf("%-28s shown  %s (CPU %s)\n", c.name, kr::bench::Describe(SpreadOf(c.figures.shown), "%.1f").c_str(),
                kr::bench::Describe(SpreadOf(c.figures.shownCpu), "%.1f").c_str());
    std::printf("%-28s closed %s (CPU %s)\n", "", kr::bench::Describe(SpreadOf(c.figures.closed), "%.1f").c_str(),
                kr::bench::Describe(SpreadOf(c.figures.closedCpu), "%.1f").c_str());
    std::fflush(stdout);
    underASecond = underASecond && SpreadOf(c.figures.shown).median < 1000 && SpreadOf(c.figures.closed).median < 1000;
  }

  // A 1 MB word near the 2 MB one: by instructions where valgrind is.
  const Case& word1 = cases[0];
  const Case& word2 = cases[1];
  if (!word1.figures.shown.empty() && !word2.figures.shown.empty()) {
    const double wall = SpreadOf(word1.figures.shown).median / SpreadOf(word2.figures.shown).median;
    char figure[128];
    bool met = wall <= 2.0;
    std::snprintf(figure, sizeof figure, "%.2fx wall time (no instruction counts)", wall);
    if (kr::bench::CallgrindAvailable()) {
      const auto counts = kr::bench::RunUnderCallgrind({argv[0], "--count-instructions"}, false);
      const auto one = counts.byLabel.find(kWord1), two = counts.byLabel.find(kWord2);
      if (counts.ok && one != counts.byLabel.end() && two != counts.byLabel.end()) {
        const Spread a = SpreadOf(one->second), b = SpreadOf(two->second);
        std::printf("instructions of a showing: %s %s, %s %s\n", kWord1, kr::bench::DescribeMillions(a).c_str(),
                    kWord2, kr::bench::DescribeMillions(b).c_str());
        met = a.median / b.median <= 2.0;
        std::snprintf(figure, sizeof figure, "%.2fx instructions (wall time %.2fx)", a.median / b.median, wall);
      }
    }
    kr::bench::PrintTarget("the common-part dialog with a 1 MB word shown, against a 2 MB word's preview", figure,
                           "<= 2x", met);
  }
  // Closing with notes at the size limit against one copy of the notes.
  for (const Case& c : {cases[2], cases[3]}) {
    if (c.figures.closed.empty()) continue;
    const Spread copy = SpreadOf(CopyTimes(c.notes(), 3));
    const Spread closed = SpreadOf(c.figures.closed);
    char figure[128];
    std::snprintf(figure, sizeof figure, "%.2fx (%.1f ms against %.1f ms)", closed.median / copy.median,
                  closed.median, copy.median);
    kr::bench::PrintTarget(std::string("closing the dialog, ") + c.name + ", against one copy of the notes", figure,
                           "<= 2x", closed.median <= 2 * copy.median);
  }
  kr::bench::PrintTarget("the common-part dialog shown and closed, every case", underASecond ? "under 1 s" : "over 1 s",
                         "< 1 s each", underASecond);
  return 0;
}
