// Instruction counts from callgrind, which repeat to about 0.1 % where wall
// time on a shared machine swings by a quarter: the verdict on start-up and
// paint work goes by them whenever valgrind is there.
//
// Two ways to count:
// - a whole program (RunUnderCallgrind with collection from the start): the
//   start-up programs end at their first paint, so the count is the work up
//   to it;
// - pieces of work inside a benchmark: the benchmark starts itself again
//   under callgrind with collection off (RunUnderCallgrind), and that run
//   passes each piece through CountInstructions, which collects it alone and
//   files its count under a label.
#pragma once

#include <map>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KANAROLL_HAVE_CALLGRIND 1
#endif

namespace kr::bench {

// Whether this process runs under valgrind.
inline bool UnderValgrind() {
#ifdef KANAROLL_HAVE_CALLGRIND
  return RUNNING_ON_VALGRIND != 0;
#else
  return false;
#endif
}

// Runs `work` with collection on and files its instruction count under
// `label`; outside callgrind it only runs `work`.
template <typename Work>
void CountInstructions(const char* label, Work&& work) {
#ifdef KANAROLL_HAVE_CALLGRIND
  if (UnderValgrind()) {
    CALLGRIND_TOGGLE_COLLECT;
    work();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(label);
    return;
  }
#endif
  work();
}

// The same in two halves, for work that starts in one place and ends in
// another (a dialog's showing ends in a timer): every StartCounting is
// followed by one StopCounting.
inline void StartCounting() {
#ifdef KANAROLL_HAVE_CALLGRIND
  if (UnderValgrind()) CALLGRIND_TOGGLE_COLLECT;
#endif
}
inline void StopCounting(const char* label) {
#ifdef KANAROLL_HAVE_CALLGRIND
  if (UnderValgrind()) {
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(label);
  }
#else
  static_cast<void>(label);
#endif
}

// Whether valgrind can be run here (on PATH, and the client requests were
// compiled in).
bool CallgrindAvailable();

struct CallgrindCounts {
  bool ok = false;
  // Instructions by label, in the order counted; "total" is what the whole
  // run collected (with collection off at start: every piece together).
  std::map<std::string, std::vector<double>> byLabel;
};

// Runs `command` (a program and its arguments) under callgrind, its output
// thrown away, and waits for it at most `timeoutSeconds`.
CallgrindCounts RunUnderCallgrind(const std::vector<std::string>& command, bool collectAtStart,
                                  int timeoutSeconds = 600);

}  // namespace kr::bench
