// A console reporter for Google Benchmark that keeps the real and CPU time
// per iteration of every repetition of each benchmark and prints ratios
// between two of them against a goal at the end: the ratio of the medians,
// with each side's fastest and slowest repetition beside it, so that no
// ratio stands on one run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/Spread.h"

namespace kr::bench {

// The command line with "--benchmark_repetitions=N" added unless it says how
// many repetitions itself: then every ratio comes from repetitions.
inline std::vector<char*> WithRepetitions(int argc, char** argv, int repetitions = 5) {
  std::vector<char*> arguments(argv, argv + argc);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) return arguments;
  static std::string option;
  option = "--benchmark_repetitions=" + std::to_string(repetitions);
  arguments.push_back(option.data());
  return arguments;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations <= 0 || run.run_type != Run::RT_Iteration) continue;
      const double iterations = static_cast<double>(run.iterations);
      Times& times = times_[run.run_name.str()];
      times.real.push_back(run.real_accumulated_time / iterations);
      times.cpu.push_back(run.cpu_accumulated_time / iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  bool Has(const std::string& name) const { return times_.count(name) != 0; }

  // Prints "WHAT: real R (...)" and its target line; false when a side is
  // missing (filtered out).
  bool PrintRatio(const std::string& what, const std::string& top, const std::string& bottom,
                  double goal) const {
    double real = 0, cpu = 0;
    if (!PrintFigures(what, top, bottom, real, cpu)) return false;
    char figure[64], goalText[32];
    std::snprintf(figure, sizeof figure, "%.2fx real, %.2fx cpu", real, cpu);
    std::snprintf(goalText, sizeof goalText, "<= %gx", goal);
    PrintTarget(what, figure, goalText, real <= goal);
    return true;
  }

  // The same figures without a goal, for comparison.
  bool PrintComparison(const std::string& what, const std::string& top, const std::string& bottom) const {
    double real = 0, cpu = 0;
    return PrintFigures(what, top, bottom, real, cpu);
  }

 private:
  bool PrintFigures(const std::string& what, const std::string& top, const std::string& bottom, double& real,
                    double& cpu) const {
    const auto a = times_.find(top);
    const auto b = times_.find(bottom);
    if (a == times_.end() || b == times_.end()) return false;
    const Spread topReal = SpreadOf(a->second.real), bottomReal = SpreadOf(b->second.real);
    const Spread topCpu = SpreadOf(a->second.cpu), bottomCpu = SpreadOf(b->second.cpu);
    if (bottomReal.median <= 0 || bottomCpu.median <= 0) return false;
    real = topReal.median / bottomReal.median;
    cpu = topCpu.median / bottomCpu.median;
    std::printf("%s: real %.2fx, cpu %.2fx\n  %s ms against %s ms (median, fastest-slowest)\n",
                what.c_str(), real, cpu, Describe(Millis(topReal)).c_str(),
                Describe(Millis(bottomReal)).c_str());
    return true;
  }

  static Spread Millis(Spread spread) {
    spread.median *= 1e3;
    spread.low *= 1e3;
    spread.high *= 1e3;
    return spread;
  }
  struct Times {
    std::vector<double> real;
    std::vector<double> cpu;
  };
  std::map<std::string, Times> times_;
};

}  // namespace kr::bench
