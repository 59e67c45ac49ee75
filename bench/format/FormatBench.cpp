// Opening and writing .kr documents of about 1 KiB, 1 MiB, 16 MiB and 50 MiB
// (the bulk in the notes, with line breaks), measured beside the floor:
// reading the same bytes from a file into a buffer of the file's size and one
// memchr pass over them. Every figure comes from repetitions (5 unless
// --benchmark_repetitions says otherwise); the ratios at the end are of the
// medians, with the spread beside them. Then the memory of one open in a
// fresh process against the floor's, from 1 to 50 MiB: the peak resident
// size and the page faults, each from three runs. The goal: an open within
// 2x the floor in time and in memory.
//
// Usage: bench_format [Google Benchmark options]
//        bench_format --memory open|floor FILE   (one run of the memory
//                                                 figures, started by the
//                                                 benchmark itself)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "files/FileSource.h"
#include "files/ResultFormat.h"

#include <spawn.h>
#include <sys/resource.h>
#include <unistd.h>
#include <sys/wait.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "bench/Spread.h"

extern char** environ;

namespace {

using kr::Bytes;

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * 1024;

struct Size {
  const char* name;
  std::size_t bytes;
};
constexpr Size kSizes[] = {{"1KiB", kKiB}, {"1MiB", kMiB}, {"16MiB", 16 * kMiB}, {"50MiB", 50 * kMiB}};
// The sizes the goal is about: real documents are about 1 KiB, but an open
// must stay near the floor for large ones too.
constexpr Size kGoalSizes[] = {{"1MiB", kMiB}, {"16MiB", 16 * kMiB}, {"50MiB", 50 * kMiB}};
constexpr double kGoal = 2.0;

// A sheet as a player leaves it: every cell filled, a pedigree, a weight and
// notes of mixed katakana and ASCII lines, CR LF between them, up to `total`
// bytes of document text.
kr::ResultSheet MakeSheet(std::size_t total) {
  kr::ResultSheet sheet;
  for (int row = 0; row < kr::kRowCount; ++row) {
    sheet.SetItem(row, kr::ItemKind::Price, std::to_string(1000 + row * 37 % 900));
    sheet.SetItem(row, kr::ItemKind::ST, std::to_string(row % 13));
    sheet.SetItem(row, kr::ItemKind::Debut, "3-" + std::to_string(row % 4 + 1));
    sheet.SetItem(row, kr::ItemKind::FirstSP, "4-" + std::to_string(row % 4 + 1));
  }
  Bytes common = Bytes(kr::LetterOf(10)) + Bytes(kr::LetterOf(3)) + "\t480\t";
  const std::size_t target = total - std::min(total, kr::ResultText(sheet).size());
  for (int line = 0; common.size() < target; ++line) {
    for (int i = 0; i < 8; ++i) common += kr::LetterOf((line + i * 7) % kr::kRowCount);
    common += " price " + std::to_string(1000 + line % 997) + " week 3-" + std::to_string(line % 4);
    for (int i = 0; i < 6; ++i) common += kr::LetterOf((line * 3 + i) % kr::kRowCount);
    common += "\r\n";
  }
  common.resize(std::max(target, std::size_t{6}));
  sheet.SetCommonPart(std::move(common));
  return sheet;
}

Bytes ReadWholeFile(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw std::runtime_error("cannot open " + path);
  std::fseek(file.get(), 0, SEEK_END);
  const long size = std::ftell(file.get());
  std::fseek(file.get(), 0, SEEK_SET);
  Bytes bytes(static_cast<std::size_t>(size), '\0');
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    throw std::runtime_error("cannot read " + path);
  return bytes;
}

void WriteWholeFile(const std::string& path, const Bytes& bytes) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    throw std::runtime_error("cannot write " + path);
}

// One document of each size, its saved bytes and a file holding them.
struct Fixture {
  kr::ResultSheet sheet;
  Bytes saved;
  std::string path;
};

class Fixtures {
 public:
  ~Fixtures() {
    for (auto& [size, fixture] : fixtures_) std::filesystem::remove(fixture.path);
  }
  const Fixture& Get(std::size_t size) {
    auto it = fixtures_.find(size);
    if (it != fixtures_.end()) return it->second;
    Fixture& fixture = fixtures_[size];
    fixture.sheet = MakeSheet(size);
    fixture.saved = kr::DocumentText(fixture.sheet);
    // A random part keeps two runs at the same time apart.
    fixture.path = (std::filesystem::temp_directory_path() /
                    ("kanaroll-bench-" + std::to_string(std::random_device{}()) + "-" +
                     std::to_string(size) + ".kr"))
                       .string();
    WriteWholeFile(fixture.path, fixture.saved);
    return fixture;
  }

 private:
  std::map<std::size_t, Fixture> fixtures_;
};

Fixtures& AllFixtures() {
  static Fixtures fixtures;
  return fixtures;
}

// What the open command does: read the document from its file (the rows
// first, then the notes straight into the common part's memory), then fill.
void FillFrom(std::optional<kr::RecognisedDocument> document) {
  kr::ResultSheet sheet;
  if (!document) throw std::runtime_error("benchmark document not recognised");
  kr::FillSheet(sheet, *std::move(document));
  benchmark::DoNotOptimize(sheet.CommonPart().data());
  benchmark::DoNotOptimize(sheet);
}

void OpenFile(const std::string& path) { FillFrom(kr::ReadDocument(*kr::FileSource::Open(path))); }

// The same for bytes in memory (a recovery copy's document).
void OpenBytes(std::string_view raw) { FillFrom(kr::ReadDocument(raw)); }

// The least any open must do: get the bytes from the file and look at each
// once.
void ReadAndLook(const std::string& path) {
  const Bytes bytes = ReadWholeFile(path);
  const void* hit = std::memchr(bytes.data(), '\0', bytes.size());
  benchmark::DoNotOptimize(hit);
}

void SetBytes(benchmark::State& state, std::size_t size) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void Open(benchmark::State& state, std::size_t size) {
  const Fixture& fixture = AllFixtures().Get(size);
  for (auto _ : state) OpenBytes(fixture.saved);
  SetBytes(state, fixture.saved.size());
}

void OpenFromFile(benchmark::State& state, std::size_t size) {
  const Fixture& fixture = AllFixtures().Get(size);
  for (auto _ : state) OpenFile(fixture.path);
  SetBytes(state, fixture.saved.size());
}

void Write(benchmark::State& state, std::size_t size) {
  const Fixture& fixture = AllFixtures().Get(size);
  for (auto _ : state) {
    Bytes text = kr::DocumentText(fixture.sheet);
    benchmark::DoNotOptimize(text.data());
  }
  SetBytes(state, fixture.saved.size());
}

void Floor(benchmark::State& state, std::size_t size) {
  const Fixture& fixture = AllFixtures().Get(size);
  for (auto _ : state) ReadAndLook(fixture.path);
  SetBytes(state, fixture.saved.size());
}

void Memchr(benchmark::State& state, std::size_t size) {
  const Fixture& fixture = AllFixtures().Get(size);
  for (auto _ : state) {
    const void* hit = std::memchr(fixture.saved.data(), '\0', fixture.saved.size());
    benchmark::DoNotOptimize(hit);
  }
  SetBytes(state, fixture.saved.size());
}

struct MemoryFigures {
  std::vector<double> peakKiB;
  std::vector<double> pageFaults;
};

// The peak resident size of this process so far, from /proc (getrusage's
// figure would start from the parent's, which a spawned child takes over
// until it starts its own program).
long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Runs this program with `--memory kind path` in a fresh process: its peak
// resident size and its page faults.
bool RunForMemory(const char* self, const char* kind, const std::string& path, MemoryFigures& figures) {
  std::vector<std::string> arguments = {self, "--memory", kind, path};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  std::string output;
  char buffer[256];
  ssize_t n = 0;
  while (spawned == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
    output.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  if (spawned != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  const auto at = output.find("peak-kib=");
  if (at == std::string::npos) return false;
  figures.peakKiB.push_back(std::atof(output.c_str() + at + 9));
  figures.pageFaults.push_back(static_cast<double>(usage.ru_minflt + usage.ru_majflt));
  return true;
}

void PrintMemoryRatio(const std::string& what, const MemoryFigures& open, const MemoryFigures& floor) {
  const kr::bench::Spread openPeak = kr::bench::SpreadOf(open.peakKiB);
  const kr::bench::Spread floorPeak = kr::bench::SpreadOf(floor.peakKiB);
  const kr::bench::Spread openFaults = kr::bench::SpreadOf(open.pageFaults);
  const kr::bench::Spread floorFaults = kr::bench::SpreadOf(floor.pageFaults);
  const double peak = openPeak.median / floorPeak.median;
  const double faults = openFaults.median / floorFaults.median;
  std::printf("%s: peak RSS %.2fx, page faults %.2fx\n", what.c_str(), peak, faults);
  std::printf("  peak RSS %s KiB against %s KiB\n", kr::bench::Describe(openPeak, "%.0f").c_str(),
              kr::bench::Describe(floorPeak, "%.0f").c_str());
  std::printf("  page faults %s against %s\n", kr::bench::Describe(openFaults, "%.0f").c_str(),
              kr::bench::Describe(floorFaults, "%.0f").c_str());
  char figure[64], goal[32];
  std::snprintf(figure, sizeof figure, "%.2fx peak RSS, %.2fx page faults", peak, faults);
  std::snprintf(goal, sizeof goal, "<= %gx", kGoal);
  kr::bench::PrintTarget(what, figure, goal, peak <= kGoal && faults <= kGoal);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--memory") == 0) {
    // One open (or the floor, or nothing but the program itself), then out.
    const std::string kind = argv[2];
    if (kind == "open") OpenFile(argv[3]);
    else if (kind == "floor") ReadAndLook(argv[3]);
    std::printf("peak-kib=%ld\n", PeakResidentKiB());
    return 0;
  }
#if defined(__GLIBC__)
  // Every iteration works in memory the process already holds, the floor as
  // much as the open: buffers up to 32 MiB come from the heap and the heap is
  // never given back. Otherwise glibc's moving mmap threshold decides from
  // one iteration to the next whether a buffer costs fresh page faults, and
  // on a virtual machine those can cost more than the work measured.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
  using Function = void (*)(benchmark::State&, std::size_t);
  const std::pair<const char*, Function> kinds[] = {
      {"open", Open}, {"open_file", OpenFromFile}, {"write", Write}, {"floor", Floor}, {"memchr", Memchr},
  };
  for (const Size& size : kSizes) {
    for (const auto& [kind, function] : kinds) {
      const std::string name = std::string(kind) + "/" + size.name;
      benchmark::RegisterBenchmark(name.c_str(), function, size.bytes)
          ->Unit(benchmark::kMillisecond);
    }
  }

  std::vector<char*> arguments = kr::bench::WithRepetitions(argc, argv);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  kr::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n");
  for (const Size& size : kGoalSizes) {
    const std::string name = size.name;
    reporter.PrintRatio(name + " open from file / floor (file + memchr), time", "open_file/" + name,
                        "floor/" + name, kGoal);
    reporter.PrintRatio(name + " open in memory / floor (file + memchr), time", "open/" + name,
                        "floor/" + name, kGoal);
  }
  // How the open grows with the size, beside how the floor grows: 16 MiB no
  // longer stay in the processor's caches as 1 MiB do, so the floor itself
  // grows by more than 16. The targets above bound the open at every size;
  // these two lines only show where a growth beyond the floor's would come
  // from.
  reporter.PrintComparison("16 MiB open / 1 MiB open", "open/16MiB", "open/1MiB");
  reporter.PrintComparison("  for comparison, 16 MiB floor / 1 MiB floor", "floor/16MiB", "floor/1MiB");

  // Memory, in fresh processes: a benchmark process keeps what it allocated.
  bool memoryShown = false;
  for (const Size& size : kGoalSizes) {
    if (!reporter.Has("open_file/" + std::string(size.name))) continue;
    const Fixture& fixture = AllFixtures().Get(size.bytes);
    MemoryFigures open, floor;
    bool ok = true;
    for (int run = 0; run < 3 && ok; ++run)
      ok = RunForMemory(argv[0], "open", fixture.path, open) && RunForMemory(argv[0], "floor", fixture.path, floor);
    if (!ok) {
      std::fprintf(stderr, "a memory run failed\n");
      return 1;
    }
    if (!memoryShown) std::printf("\nmemory of one open in a fresh process, 3 runs each:\n");
    memoryShown = true;
    PrintMemoryRatio(std::string(size.name) + " open from file / floor (file + memchr), memory", open, floor);
  }
  benchmark::Shutdown();
  return 0;
}
