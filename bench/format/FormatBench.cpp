// Opening and writing .kr documents of about 1 KiB, 1 MiB and 16 MiB (the
// bulk in the notes, with line breaks), measured beside the floor: reading
// the same bytes from a file and one memchr pass over them. Prints the ratios
// at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "files/ResultFormat.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using kr::Bytes;

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * 1024;

struct Size {
  const char* name;
  std::size_t bytes;
};
constexpr Size kSizes[] = {{"1KiB", kKiB}, {"1MiB", kMiB}, {"16MiB", 16 * kMiB}};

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

// What the open command does: read the document in one pass, then fill.
void OpenDocument(std::string_view raw) {
  kr::ResultSheet sheet;
  auto document = kr::ReadDocument(raw);
  if (!document) throw std::runtime_error("benchmark document not recognised");
  kr::FillSheet(sheet, *std::move(document));
  benchmark::DoNotOptimize(sheet.CommonPart().data());
  benchmark::DoNotOptimize(sheet);
}

// The reader's three separate steps, each passing its result straight on,
// for comparison.
void OpenDocumentInSteps(std::string_view raw) {
  kr::ResultSheet sheet;
  auto document = kr::RecogniseDocument(kr::LoadDocumentText(raw));
  if (!document) throw std::runtime_error("benchmark document not recognised");
  kr::FillSheet(sheet, *std::move(document));
  benchmark::DoNotOptimize(sheet.CommonPart().data());
  benchmark::DoNotOptimize(sheet);
}

void SetBytes(benchmark::State& state, std::size_t size) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void Open(benchmark::State& state, std::size_t size) {
  const Fixture& fixture = AllFixtures().Get(size);
  for (auto _ : state) OpenDocument(fixture.saved);
  SetBytes(state, fixture.saved.size());
}

void OpenInSteps(benchmark::State& state, std::size_t size) {
  const Fixture& fixture = AllFixtures().Get(size);
  for (auto _ : state) OpenDocumentInSteps(fixture.saved);
  SetBytes(state, fixture.saved.size());
}

void OpenFromFile(benchmark::State& state, std::size_t size) {
  const Fixture& fixture = AllFixtures().Get(size);
  for (auto _ : state) OpenDocument(ReadWholeFile(fixture.path));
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

// The least any open must do: get the bytes from the file and look at each once.
void Floor(benchmark::State& state, std::size_t size) {
  const Fixture& fixture = AllFixtures().Get(size);
  for (auto _ : state) {
    const Bytes bytes = ReadWholeFile(fixture.path);
    const void* hit = std::memchr(bytes.data(), '\0', bytes.size());
    benchmark::DoNotOptimize(hit);
  }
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

}  // namespace

int main(int argc, char** argv) {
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
      {"open", Open},   {"open_steps", OpenInSteps}, {"open_file", OpenFromFile},
      {"write", Write},
      {"floor", Floor}, {"memchr", Memchr},
  };
  for (const Size& size : kSizes) {
    for (const auto& [kind, function] : kinds) {
      const std::string name = std::string(kind) + "/" + size.name;
      benchmark::RegisterBenchmark(name.c_str(), function, size.bytes)
          ->Unit(benchmark::kMillisecond);
    }
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  kr::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n");
  reporter.PrintRatio("16 MiB open from file / floor (file + memchr)", "open_file/16MiB",
                      "floor/16MiB", 4);
  reporter.PrintRatio("16 MiB open in memory / floor (file + memchr)", "open/16MiB",
                      "floor/16MiB", 4);
  reporter.PrintRatio("16 MiB open in steps / floor (file + memchr)", "open_steps/16MiB",
                      "floor/16MiB", 4);
  reporter.PrintRatio("16 MiB open / 1 MiB open", "open/16MiB", "open/1MiB", 20);
  reporter.PrintRatio("16 MiB open from file / 1 MiB open from file", "open_file/16MiB",
                      "open_file/1MiB", 20);
  benchmark::Shutdown();
  return 0;
}
