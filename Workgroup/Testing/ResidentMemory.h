// The resident memory of this process, for benchmarks that show a path's
// memory does not grow with its input: the peak can be reset (Linux's
// clear_refs), so a figure belongs to the code run since.
#pragma once

#include <cstdint>

namespace wgtest {

// Bytes resident now, and the most resident since the last reset (or the
// start); 0 when the system does not say.
uint64_t ResidentBytes();
uint64_t PeakResidentBytes();
// Makes the peak the current figure; false when the system does not allow it.
bool ResetPeakResident();
// Gives the heap's free memory back to the system, so that what is resident
// afterwards is what is in use.
void ReleaseFreeMemory();

} // namespace wgtest
