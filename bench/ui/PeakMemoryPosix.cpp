// The benchmark reads a finished child's peak resident size itself.
#include "PeakMemory.h"

void PrintPeakMemory() {}
