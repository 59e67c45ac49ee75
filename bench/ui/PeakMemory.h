// The start-up programs' own report of their peak memory, for the systems
// where the benchmark cannot read it from outside (PeakMemoryPosix.cpp or
// PeakMemoryWin.cpp, chosen by the build).
#pragma once

// Prints "peak-kib=N" on standard output where the process measures itself;
// prints nothing where the parent measures it.
void PrintPeakMemory();
