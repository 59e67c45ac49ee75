// Showing the common-part dialog with large notes: from the call until the
// dialog has been painted, and its closing (which reads the fields back).
// Cases: one unbroken word of 1 and 2 MB, and notes up to the document size
// limit as lines of mixed katakana and ASCII and as one word. The goal is
// under a second for each. Prints the elapsed time and the CPU time of the
// process (on a busy machine the second tells more).
//
// Usage: bench_commonpart [largest notes in MiB, default 64] [only the cases whose name holds this]
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <string>

#include "files/ResultFormat.h"
#include "ui/dialogs/SubDialog.h"

namespace {

using Clock = std::chrono::steady_clock;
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

const char* gOnly = "";

void Measure(const char* name, kr::Bytes notes) {
  if (std::string(name).find(gOnly) == std::string::npos) return;
  kr::ui::Document document;
  document.sheet().SetCommonPart("\t\t" + std::move(notes));
  kr::ui::SubDialog dialog(document);
  Clock::time_point start, shown, closed;
  std::clock_t cpuStart = 0, cpuShown = 0, cpuClosed = 0;
  // Runs once the dialog is up and its first paint is done.
  QTimer::singleShot(0, [&] {
    QApplication::processEvents();
    shown = Clock::now();
    cpuShown = std::clock();
    dialog.close();
    closed = Clock::now();
    cpuClosed = std::clock();
  });
  start = Clock::now();
  cpuStart = std::clock();
  dialog.btnNacro();
  std::printf("%-28s shown %8.1f ms (CPU %8.1f ms)   closed %8.1f ms (CPU %8.1f ms)\n", name,
              Ms(shown - start), CpuMs(cpuStart, cpuShown), Ms(closed - shown),
              CpuMs(cpuShown, cpuClosed));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::size_t largest = argc > 1 ? std::strtoul(argv[1], nullptr, 10) * kMiB : 64 * kMiB;
  if (argc > 2) gOnly = argv[2];
  const std::size_t notes = largest - std::min(largest, kr::ResultText(kr::ResultSheet()).size() + 2);
  Measure("word of 1 MB", Word(std::min(notes, kMiB)));
  Measure("word of 2 MB", Word(std::min(notes, 2 * kMiB)));
  Measure("lines up to the size limit", Lines(notes));
  Measure("word up to the size limit", Word(notes));
  return 0;
}
