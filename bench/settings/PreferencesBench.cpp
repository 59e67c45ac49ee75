// The preference work of a start (reading the recent files and the settings
// from the per-user file, as the main window does) with hostile files of deep
// keys and many values: one of 16 MiB, which is refused as damaged without
// being read, and one at the size limit of 1 MiB, which is read. They are
// measured against a first start without a file and a start with the file a
// first start leaves. Also the parse alone of a key nested 8,000, 16,000 and
// 32,000 levels deep, and of the 1 MiB hostile file. Prints the ratios at the
// end.
//
// Each start counts how often it looked at the file (looks), parsed it
// (parses) and wrote it (writes): a start looks some twenty times, and the
// store's stamp cache parses an unchanged file once. Without the cache the 1
// MiB start would cost a parse per look (parse/hostile1MiB times looks).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Error.h"
#include "bench/RatioReporter.h"
#include "settings/FilePreferences.h"
#include "settings/PreferenceFile.h"
#include "settings/RecentFilesStore.h"
#include "settings/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1024 * 1024;

// One key `levels` deep and a value in it.
std::string DeepKeyFile(int levels) {
  std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER";
  for (int i = 0; i < levels; ++i) text += "\\Dd";
  text += "]\n\"v\"=dword:00000001\n";
  return text;
}

// Kanaroll's own keys as a player's file holds them, then keys 20,000
// levels deep below them (half of the file) and one key with many values
// (the other half), padded to exactly `size` bytes with a comment.
std::string HostileFile(std::size_t size) {
  std::string text =
      "REGEDIT4\n\n"
      "[HKEY_CURRENT_USER\\software\\Hx\\KR]\n"
      "\"Recent0\"=\"/home/me/horses/first.kr\"\n"
      "\"Recent1\"=\"/home/me/horses/second.kr\"\n\n"
      "[HKEY_CURRENT_USER\\software\\Hx\\KR\\highlight]\n"
      "\"ExecuteHighlight\"=dword:00000001\n\"Color\"=dword:000000ff\n"
      "\"LatitudePrice\"=dword:00000005\n\n"
      "[HKEY_CURRENT_USER\\software\\Hx\\KR\\Macro]\n\"AutoSave\"=dword:00000000\n\n"
      "[HKEY_CURRENT_USER\\software\\Hx\\KR\\Macro\\Skip]\n"
      "\"Price\"=dword:00000000\n\"ST\"=dword:00000000\n\"Debut\"=dword:00000000\n"
      "\"FirstSP\"=dword:00000000\n\"Done\"=dword:00000001\n\"KakakuDone\"=dword:00000000\n";
  std::string deep;
  for (int i = 0; i < 20000; ++i) deep += "\\Dd";
  for (int n = 0; text.size() < size / 2; ++n)
    text += "\n[HKEY_CURRENT_USER\\software\\Hx\\KR\\deep" + deep + "\\k" + std::to_string(n) +
            "]\n\"v\"=dword:00000001\n";
  text += "\n[HKEY_CURRENT_USER\\software\\Hx\\KR\\many]\n";
  for (int n = 0; text.size() + 64 < size; ++n)
    text += "\"Value" + std::to_string(n) + "\"=\"text " + std::to_string(n) + "\"\n";
  text += ';';
  text.resize(size - 1, 'x');
  text += '\n';
  return text;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  if (!(out << bytes)) throw std::runtime_error("cannot write " + path);
}

// A folder per case below the system's temporary folder.
class Folders {
 public:
  Folders()
      : base_(fs::temp_directory_path() /
              ("kanaroll-bench-prefs-" + std::to_string(std::random_device{}()))) {}
  ~Folders() {
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }
  std::string File(const std::string& name) const {
    return (base_ / name / "kanaroll" / "preferences.reg").string();
  }

 private:
  fs::path base_;
};

Folders& TheFolders() {
  static Folders folders;
  return folders;
}

// What the main window does at start with the preference store; the notice
// it would show.
struct Counts {
  std::size_t looks = 0;
  std::size_t parses = 0;
  std::size_t writes = 0;
};

void Report(benchmark::State& state, const Counts& counts) {
  state.counters["looks"] = static_cast<double>(counts.looks);
  state.counters["parses"] = static_cast<double>(counts.parses);
  state.counters["writes"] = static_cast<double>(counts.writes);
}

std::string StartUp(const std::string& file, Counts& counts) {
  kr::FilePreferences backend(file);
  try {
    kr::PreferenceStore store(backend);
    kr::RecentFiles recent;
    kr::LoadRecentFiles(store, recent);
    kr::Settings settings;
    kr::LoadSettings(store, settings);
    benchmark::DoNotOptimize(settings);
  } catch (const kr::Error& error) {
    throw std::runtime_error(std::string("start failed: ") + error.what());
  }
  counts = {backend.LookCount(), backend.ParseCount(), backend.WriteCount()};
  return backend.TakeNotice();
}

// Before each start the folder holds only `source`'s bytes as the file (none
// when `source` is empty): a start may move a file aside or create one.
void Start(benchmark::State& state, const std::string& name, const std::string& source,
           bool refused) {
  const std::string file = TheFolders().File(name);
  const fs::path folder = fs::path(file).parent_path();
  Counts counts;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(folder);
    if (!source.empty()) {
      fs::create_directories(folder);
      fs::create_hard_link(source, file);
    }
    state.ResumeTiming();
    if (StartUp(file, counts).empty() == refused)
      throw std::runtime_error(refused ? "not refused: " + name : "refused: " + name);
  }
  Report(state, counts);
}

// A start with `bytes` in the file, which the start leaves as it is.
void StartWith(benchmark::State& state, const std::string& name, const std::string& bytes) {
  const std::string file = TheFolders().File(name);
  WriteWholeFile(file, bytes);
  Counts counts;
  for (auto _ : state) {
    if (!StartUp(file, counts).empty()) throw std::runtime_error("refused: " + name);
  }
  Report(state, counts);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// A hostile file of `size` bytes, written once beside the case folders.
std::string HostileSource(std::size_t size) {
  const std::string path = TheFolders().File("source-" + std::to_string(size));
  if (!fs::exists(path)) WriteWholeFile(path, HostileFile(size));
  return path;
}

void Parse(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    auto parsed = kr::ParsePreferenceFile(text);
    if (!parsed.ok) throw std::runtime_error("the file does not parse");
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

int main(int argc, char** argv) {
  for (const int levels : {8000, 16000, 32000}) {
    const std::string name = "parse_deep/" + std::to_string(levels);
    benchmark::RegisterBenchmark(name.c_str(), Parse, DeepKeyFile(levels))->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("parse/hostile1MiB", Parse, HostileFile(kMiB))->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("start/first", [](benchmark::State& state) {
    Start(state, "first", "", false);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("start/default", [](benchmark::State& state) {
    StartWith(state, "default",
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\software\\Hx\\KR]\n\n"
              "[HKEY_CURRENT_USER\\software\\Hx\\KR\\highlight]\n\n"
              "[HKEY_CURRENT_USER\\software\\Hx\\KR\\Macro]\n");
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("start/hostile1MiB", [](benchmark::State& state) {
    Start(state, "hostile1", HostileSource(kMiB), false);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("start/hostile16MiB", [](benchmark::State& state) {
    Start(state, "hostile16", HostileSource(16 * kMiB), true);
  })->Unit(benchmark::kMillisecond);

  std::vector<char*> arguments = kr::bench::WithRepetitions(argc, argv);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  kr::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n");
  reporter.PrintRatio("start: hostile 16 MiB file (refused) / first start", "start/hostile16MiB",
                      "start/first", 2);
  reporter.PrintRatio("start: hostile 1 MiB file (read) / first start", "start/hostile1MiB",
                      "start/first", 2);
  reporter.PrintRatio("start: hostile 16 MiB file (refused) / default file", "start/hostile16MiB",
                      "start/default", 2);
  reporter.PrintRatio("start: hostile 1 MiB file (read) / default file", "start/hostile1MiB",
                      "start/default", 2);
  reporter.PrintRatio("start: hostile 1 MiB file / its parse alone (cache: 1)", "start/hostile1MiB",
                      "parse/hostile1MiB", 2);
  reporter.PrintRatio("parse: 32,000 levels / 8,000 levels (linear: 4)", "parse_deep/32000",
                      "parse_deep/8000", 4.5);
  benchmark::Shutdown();
  return 0;
}
