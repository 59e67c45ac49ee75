// For the start-up benchmark's child programs: once a window has painted for
// the first time, print "painted" on standard output and end the process at
// once (tearing down is not part of starting up). Before that it prints the
// process's peak memory where the parent cannot measure it (see PeakMemory.h).
#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "PeakMemory.h"

class PaintedProbe : public QObject {
 public:
  // Watches `window` and goes with it.
  explicit PaintedProbe(QObject* window) : QObject(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // After this event the whole window (children included) is painted.
      QTimer::singleShot(0, [] {
        PrintPeakMemory();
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
