// Start-up to the shown, painted window and peak memory (RSS), Kanaroll
// (its own start-up path, RunProgram) against windows with no logic behind
// them, measured in the same run, rounds alternating:
// - a minimal Qt program that shows an empty window (goal: within 1.3x in
//   time and memory);
// - the same window with one Japanese label: what the fonts alone cost, the
//   floor for a Japanese window (goal: within 1.10x in time and memory);
// - the same-look window, all that Kanaroll's main window shows (menus,
//   letters, framed boxes, labels, buttons), with a window icon of the three
//   small sizes as Kanaroll has (goal: within 1.05x; memory within 1.10x of
//   the one-label window's); and without the icon, for comparison.
// Every figure is the median of the rounds with the fastest and slowest
// beside it. Where valgrind is, each program also runs under callgrind (3
// times unless --instructions says otherwise) and the instructions to the
// first paint, which repeat where wall time swings, decide the time goals;
// wall time is printed beside them.
//
// Usage: bench_startup [rounds] [--instructions RUNS] [--wine WINE FOLDER]
//   --wine  runs the Windows builds of the programs (startup_*.exe in
//           FOLDER) under WINE; the memory figure is then the peak working
//           set the programs report themselves, and there are no
//           instruction counts.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/Callgrind.h"
#include "bench/Spread.h"

extern char** environ;

namespace {

struct Sample {
  double millis = 0;
  long peakKiB = 0;
  bool ok = false;
};

// How the child programs are started: directly, or under Wine.
struct Launcher {
  std::string wine;    // empty: run the programs directly
  std::string folder;  // where the programs are
  std::string Program(const char* name) const {
    return (std::filesystem::path(folder) / (wine.empty() ? name : std::string(name) + ".exe")).string();
  }
};
Launcher launcher;

// Runs a child program until it reports its painted window.
Sample Run(const std::string& program, const char* argument = nullptr) {
  Sample sample;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return sample;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  // Qt's warnings about the headless platform would only clutter the figures.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  if (!launcher.wine.empty()) args.push_back(const_cast<char*>(launcher.wine.c_str()));
  args.push_back(const_cast<char*>(program.c_str()));
  args.push_back(const_cast<char*>(argument));
  args.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return sample;
  }
  std::string output;
  char buffer[256];
  ssize_t n;
  while (output.find("painted") == std::string::npos &&
         (n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
    output.append(buffer, static_cast<std::size_t>(n));
  const auto painted = std::chrono::steady_clock::now();
  close(pipeFds[0]);

  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  sample.millis = std::chrono::duration<double, std::milli>(painted - start).count();
  sample.peakKiB = usage.ru_maxrss;
  if (const auto at = output.find("peak-kib="); at != std::string::npos)
    sample.peakKiB = std::atol(output.c_str() + at + 9);
  sample.ok = output.find("painted") != std::string::npos && WIFEXITED(status) &&
              WEXITSTATUS(status) == 0;
  return sample;
}

struct Figures {
  std::vector<double> millis;
  std::vector<double> peakKiB;
  std::vector<double> instructions;
};

struct Reference {
  const char* name;
  const char* argument;  // of startup_minimal; nullptr for Kanaroll itself
  Figures figures;
};

// Prints a goal's line: instructions decide when there are any, else wall
// time does.
void PrintTimeGoal(const std::string& what, const Figures& top, const Figures& bottom, double goal) {
  const double time = kr::bench::SpreadOf(top.millis).median / kr::bench::SpreadOf(bottom.millis).median;
  char figure[96], goalText[32];
  std::snprintf(goalText, sizeof goalText, "<= %gx", goal);
  if (!top.instructions.empty() && !bottom.instructions.empty()) {
    const double instructions = kr::bench::SpreadOf(top.instructions).median /
                                kr::bench::SpreadOf(bottom.instructions).median;
    std::snprintf(figure, sizeof figure, "%.3fx instructions (wall time %.2fx)", instructions, time);
    kr::bench::PrintTarget(what, figure, goalText, instructions <= goal);
  } else {
    std::snprintf(figure, sizeof figure, "%.2fx wall time (no instruction counts)", time);
    kr::bench::PrintTarget(what, figure, goalText, time <= goal);
  }
}

void PrintMemoryGoal(const std::string& what, const Figures& top, const Figures& bottom, double goal) {
  const double memory = kr::bench::SpreadOf(top.peakKiB).median / kr::bench::SpreadOf(bottom.peakKiB).median;
  char figure[64], goalText[32];
  std::snprintf(figure, sizeof figure, "%.2fx peak memory", memory);
  std::snprintf(goalText, sizeof goalText, "<= %gx", goal);
  kr::bench::PrintTarget(what, figure, goalText, memory <= goal);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 15;
  int instructionRuns = 3;
  launcher.folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--wine") == 0 && i + 2 < argc) {
      launcher.wine = argv[++i];
      launcher.folder = argv[++i];
    } else if (std::strcmp(argv[i], "--instructions") == 0 && i + 1 < argc) {
      instructionRuns = std::max(0, std::atoi(argv[++i]));
    } else {
      rounds = std::max(1, std::atoi(argv[i]));
    }
  }
  const std::string minimal = launcher.Program("startup_minimal");
  const std::string kanaroll = launcher.Program("startup_kanaroll");
  const auto program = [&](const Reference& r) { return r.argument ? minimal : kanaroll; };

  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Kanaroll reads and writes its preference file in a home of its own.
  char home[] = "/tmp/kanaroll-bench-XXXXXX";
  if (!mkdtemp(home)) return 1;
  setenv("HOME", home, 1);
  setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (std::string(home) + "/data").c_str(), 1);

  Reference references[] = {
      {"minimal Qt window", "", {}},
      {"with one Japanese label", "text", {}},
      {"same-look window", "look", {}},
      {"same look with a small icon", "look-icon", {}},
      {"Kanaroll", nullptr, {}},
  };
  Reference& bare = references[0];
  Reference& label = references[1];
  Reference& lookIcon = references[3];
  Reference& kanarollFigures = references[4];

  // One unmeasured round loads the programs into the file cache.
  for (const Reference& r : references) {
    if (!Run(program(r), r.argument && *r.argument ? r.argument : nullptr).ok) {
      std::fprintf(stderr, "%s did not report its painted window\n", r.name);
      std::filesystem::remove_all(home);
      return 1;
    }
  }
  for (int i = 0; i < rounds; ++i) {
    for (Reference& r : references) {
      const Sample sample = Run(program(r), r.argument && *r.argument ? r.argument : nullptr);
      if (!sample.ok) {
        std::fprintf(stderr, "%s failed in round %d\n", r.name, i);
        std::filesystem::remove_all(home);
        return 1;
      }
      r.figures.millis.push_back(sample.millis);
      r.figures.peakKiB.push_back(static_cast<double>(sample.peakKiB));
    }
  }
  const bool counting = launcher.wine.empty() && instructionRuns > 0 && kr::bench::CallgrindAvailable();
  for (int i = 0; counting && i < instructionRuns; ++i) {
    for (Reference& r : references) {
      std::vector<std::string> command = {program(r)};
      if (r.argument && *r.argument) command.push_back(r.argument);
      const auto counts = kr::bench::RunUnderCallgrind(command, true);
      const auto total = counts.byLabel.find("total");
      if (!counts.ok || total == counts.byLabel.end()) {
        std::fprintf(stderr, "%s did not run to its painted window under callgrind\n", r.name);
        std::filesystem::remove_all(home);
        return 1;
      }
      r.figures.instructions.push_back(total->second.front());
    }
  }
  std::filesystem::remove_all(home);

  std::printf("start-up to the painted window on %s: median (fastest-slowest) of %d rounds\n",
              launcher.wine.empty() ? std::getenv("QT_QPA_PLATFORM") : "Windows (the programs under Wine)", rounds);
  const char* memory = launcher.wine.empty() ? "peak RSS" : "peak working set";
  for (const Reference& r : references) {
    std::printf("  %-28s %s ms, %s %s KiB\n", r.name, kr::bench::Describe(kr::bench::SpreadOf(r.figures.millis), "%.1f").c_str(),
                memory, kr::bench::Describe(kr::bench::SpreadOf(r.figures.peakKiB), "%.0f").c_str());
    if (!r.figures.instructions.empty())
      std::printf("  %-28s %s instructions to the first paint\n", "",
                  kr::bench::DescribeMillions(kr::bench::SpreadOf(r.figures.instructions)).c_str());
  }
  if (!counting && launcher.wine.empty())
    std::printf("  (no valgrind: the time goals go by wall time, which swings on a busy machine)\n");
  const std::string where = launcher.wine.empty() ? "" : " (Windows, under Wine)";
  PrintTimeGoal("start-up against the minimal window" + where, kanarollFigures.figures, bare.figures, 1.3);
  PrintMemoryGoal("start-up memory against the minimal window" + where, kanarollFigures.figures, bare.figures, 1.3);
  // Any window that shows Japanese text loads its fonts: the one-label
  // window is the floor a Japanese window can reach.
  PrintTimeGoal("start-up against the one-label window" + where, kanarollFigures.figures, label.figures, 1.10);
  PrintMemoryGoal("start-up memory against the one-label window" + where, kanarollFigures.figures, label.figures, 1.10);
  // What is left beyond the same-look window with its icon is Kanaroll's
  // own start work.
  PrintTimeGoal("start-up against the same-look window with a small icon" + where, kanarollFigures.figures,
                lookIcon.figures, 1.05);
  return 0;
}
