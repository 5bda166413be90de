/*
 * Reads and resets the kernel's memory figures for this process through /proc/self.
 */
#include "Workgroup/Testing/ResidentMemory.h"

#include <malloc.h>

#include <fstream>
#include <string>

namespace wgtest {

namespace {

// A "Vm...:  <n> kB" line of /proc/self/status, in bytes.
uint64_t StatusBytes(const std::string& field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    // stoull skips the padding and stops at the unit: "VmRSS:   2048 kB" gives 2048 * 1024 =
    // 2097152.
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stoull(line.substr(field.size() + 1)) * 1024;
    return 0;
}

} // namespace

uint64_t ResidentBytes() { return StatusBytes("VmRSS"); }

uint64_t PeakResidentBytes() { return StatusBytes("VmHWM"); }

bool ResetPeakResident()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    // The write is buffered, so a refusal by the kernel shows in the stream only after this flush.
    out.flush();
    return static_cast<bool>(out);
}

void ReleaseFreeMemory() { ::malloc_trim(0); }

} // namespace wgtest
