// The process's peak working set, which Wine's own process figures would
// blur.
#include "PeakMemory.h"

#define PSAPI_VERSION 2
#include <windows.h>
#include <psapi.h>

#include <cstdio>

void PrintPeakMemory() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
    std::printf("peak-kib=%llu\n",
                static_cast<unsigned long long>(counters.PeakWorkingSetSize / 1024));
}
