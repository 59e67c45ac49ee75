// For the start-up benchmark's child programs: once a window has painted for
// the first time, print "painted" on standard output and end the process at
// once (tearing down is not part of starting up). On Windows it also prints
// the process's peak working set ("peak-kib=N"), which Wine's own process
// figures would blur.
#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#ifdef _WIN32
#define PSAPI_VERSION 2
#include <windows.h>
#include <psapi.h>
#endif

class PaintedProbe : public QObject {
 public:
  explicit PaintedProbe(QObject* window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // After this event the whole window (children included) is painted.
      QTimer::singleShot(0, [] {
#ifdef _WIN32
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
          std::printf("peak-kib=%llu\n",
                      static_cast<unsigned long long>(counters.PeakWorkingSetSize / 1024));
#endif
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
        std::_Exit(0);
      });
    }
    return false;
  }

 private:
  bool seen_ = false;
};
