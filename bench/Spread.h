// The figures of repeated measurements: the median with the fastest and the
// slowest beside it, so that a ratio never stands on one run, and a goal
// line that scripts/bench.sh gathers into its summary.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace kr::bench {

struct Spread {
  double median = 0;
  double low = 0;
  double high = 0;
  int count = 0;
};

inline Spread SpreadOf(std::vector<double> values) {
  Spread spread;
  if (values.empty()) return spread;
  std::sort(values.begin(), values.end());
  spread.median = values[values.size() / 2];
  spread.low = values.front();
  spread.high = values.back();
  spread.count = static_cast<int>(values.size());
  return spread;
}

// "1.234 (1.200-1.300, 5 runs)" with `format` for each number.
inline std::string Describe(const Spread& spread, const char* format = "%.3f") {
  char median[32], low[32], high[32];
  std::snprintf(median, sizeof median, format, spread.median);
  std::snprintf(low, sizeof low, format, spread.low);
  std::snprintf(high, sizeof high, format, spread.high);
  return std::string(median) + " (" + low + "-" + high + ", " + std::to_string(spread.count) +
         (spread.count == 1 ? " run)" : " runs)");
}

// Instruction counts in millions, the way the figures of this project are
// given.
inline std::string DescribeMillions(Spread spread) {
  spread.median /= 1e6;
  spread.low /= 1e6;
  spread.high /= 1e6;
  return Describe(spread, "%.3f") + " M";
}

// One line per goal, "target: WHAT: FIGURE (goal GOAL) -> met" or "NOT met";
// scripts/bench.sh prints them all again at the end.
inline void PrintTarget(const std::string& what, const std::string& figure, const std::string& goal,
                        bool met) {
  std::printf("target: %s: %s (goal %s) -> %s\n", what.c_str(), figure.c_str(), goal.c_str(),
              met ? "met" : "NOT met");
  std::fflush(stdout);
}

}  // namespace kr::bench
