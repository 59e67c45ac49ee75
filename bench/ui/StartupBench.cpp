// Start-up to the shown, painted window and peak memory (RSS), Kanaroll
// against a minimal Qt program that shows an empty window, measured in the
// same run, rounds alternating. Prints medians and the ratios; the goal is
// within 1.3x of the minimal program for both. A second reference, the same
// window with one Japanese label, shows what the fonts alone cost: that is
// the floor for a Japanese window, and Kanaroll's goal is within 1.10x of it.
// A third, the same-look window, shows all that Kanaroll's main window shows
// (menus, letters, framed boxes, labels, buttons) with no logic behind it:
// Kanaroll's start-up goal is within 1.05x of its time, and its memory
// within 1.10x of the one-label window's.
//
// Usage: bench_startup [rounds] [--wine WINE FOLDER]
//   --wine  runs the Windows builds of the programs (startup_*.exe in
//           FOLDER) under WINE; the memory figure is then the peak working
//           set the programs report themselves.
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

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 15;
  launcher.folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--wine") == 0 && i + 2 < argc) {
      launcher.wine = argv[++i];
      launcher.folder = argv[++i];
    } else {
      rounds = std::max(1, std::atoi(argv[i]));
    }
  }
  const std::string minimal = launcher.Program("startup_minimal");
  const std::string kanaroll = launcher.Program("startup_kanaroll");

  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Kanaroll reads and writes its preference file in a home of its own.
  char home[] = "/tmp/kanaroll-bench-XXXXXX";
  if (!mkdtemp(home)) return 1;
  setenv("HOME", home, 1);
  setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);

  // One unmeasured round loads the programs into the file cache.
  if (!Run(minimal).ok || !Run(minimal, "text").ok || !Run(minimal, "look").ok || !Run(kanaroll).ok) {
    std::fprintf(stderr, "a child program did not report its painted window\n");
    std::filesystem::remove_all(home);
    return 1;
  }
  std::vector<double> minimalMs, textMs, lookMs, kanarollMs;
  std::vector<long> minimalKiB, textKiB, lookKiB, kanarollKiB;
  for (int i = 0; i < rounds; ++i) {
    const Sample m = Run(minimal);
    const Sample t = Run(minimal, "text");
    const Sample l = Run(minimal, "look");
    const Sample k = Run(kanaroll);
    if (!m.ok || !t.ok || !l.ok || !k.ok) {
      std::fprintf(stderr, "a child program failed in round %d\n", i);
      std::filesystem::remove_all(home);
      return 1;
    }
    minimalMs.push_back(m.millis);
    textMs.push_back(t.millis);
    lookMs.push_back(l.millis);
    kanarollMs.push_back(k.millis);
    minimalKiB.push_back(m.peakKiB);
    textKiB.push_back(t.peakKiB);
    lookKiB.push_back(l.peakKiB);
    kanarollKiB.push_back(k.peakKiB);
  }
  std::filesystem::remove_all(home);

  const double mMs = Median(minimalMs), tMs = Median(textMs), lMs = Median(lookMs), kMs = Median(kanarollMs);
  const long mKiB = Median(minimalKiB), tKiB = Median(textKiB), lKiB = Median(lookKiB), kKiB = Median(kanarollKiB);
  const double timeRatio = kMs / mMs;
  const double memoryRatio = static_cast<double>(kKiB) / static_cast<double>(mKiB);
  std::printf("start-up to the painted window%s, median of %d rounds\n",
              launcher.wine.empty() ? "" : " (Windows programs under Wine)", rounds);
  const char* memory = launcher.wine.empty() ? "peak RSS" : "peak working set";
  std::printf("  minimal Qt window:       %8.1f ms  %s %7ld KiB\n", mMs, memory, mKiB);
  std::printf("  with one Japanese label: %8.1f ms  %s %7ld KiB (%.2fx, %.2fx)\n", tMs, memory,
              tKiB, tMs / mMs, static_cast<double>(tKiB) / static_cast<double>(mKiB));
  std::printf("  same-look window:        %8.1f ms  %s %7ld KiB (%.2fx, %.2fx)\n", lMs, memory,
              lKiB, lMs / mMs, static_cast<double>(lKiB) / static_cast<double>(mKiB));
  std::printf("  Kanaroll:                %8.1f ms  %s %7ld KiB\n", kMs, memory, kKiB);
  std::printf("  ratio: time %.2fx, memory %.2fx (goal: at most 1.3x each) -> %s\n", timeRatio,
              memoryRatio, timeRatio <= 1.3 && memoryRatio <= 1.3 ? "met" : "NOT met");
  // Any window that shows Japanese text loads its fonts: the one-label
  // window is the floor a Japanese window can reach.
  const double floorTime = kMs / tMs;
  const double floorMemory = static_cast<double>(kKiB) / static_cast<double>(tKiB);
  std::printf("  against the one-label window: time %.2fx, memory %.2fx (goal: at most 1.10x each) -> %s\n",
              floorTime, floorMemory, floorTime <= 1.10 && floorMemory <= 1.10 ? "met" : "NOT met");
  // What is left beyond the same-look window is Kanaroll's own start work.
  const double lookTime = kMs / lMs;
  const double lookMemory = static_cast<double>(kKiB) / static_cast<double>(lKiB);
  std::printf("  against the same-look window: time %.2fx, memory %.2fx (goal: time at most 1.05x) -> %s\n",
              lookTime, lookMemory, lookTime <= 1.05 ? "met" : "NOT met");
  return 0;
}
