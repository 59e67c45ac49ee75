// A console reporter for Google Benchmark that remembers the real and CPU
// time per iteration of each benchmark (the median when repeated) and prints
// ratios between two of them against a goal at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kr::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations <= 0) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const std::string name = run.run_name.str();
      if (median) medians_.insert(name);
      else if (medians_.count(name)) continue;
      const double iterations = static_cast<double>(run.iterations);
      times_[name] = {run.real_accumulated_time / iterations, run.cpu_accumulated_time / iterations};
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatio(const char* what, const std::string& top, const std::string& bottom,
                  double goal) const {
    const auto a = times_.find(top);
    const auto b = times_.find(bottom);
    if (a == times_.end() || b == times_.end() || b->second.real <= 0 || b->second.cpu <= 0) return;
    const double real = a->second.real / b->second.real;
    const double cpu = a->second.cpu / b->second.cpu;
    std::printf("%-46s real %6.2fx  cpu %6.2fx  (%.3f / %.3f ms real; goal <= %gx: %s)\n", what,
                real, cpu, a->second.real * 1e3, b->second.real * 1e3, goal,
                real <= goal ? "met" : "NOT met");
  }

 private:
  struct Times {
    double real;
    double cpu;
  };
  std::map<std::string, Times> times_;
  std::set<std::string> medians_;
};

}  // namespace kr::bench
