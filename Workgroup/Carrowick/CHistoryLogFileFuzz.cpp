// Any bytes as the history log, read back the way the history window reads
// it. Every record read writes back to a record that reads the same; an
// append adds one record after those read before (which still read the
// same, in order) and one to the count.
#include "Workgroup/Carrowick/CHistoryLogFile.h"

#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxRecords = 4096;

bool Same(const CHistoryLogEntry& a, const CHistoryLogEntry& b)
{
    return a.Item() == b.Item() && a.Time() == b.Time() && a.Status() == b.Status() && a.Detail() == b.Detail();
}

std::vector<CHistoryLogEntry> ReadAll(CHistoryLogFile& log)
{
    std::vector<CHistoryLogEntry> entries;
    CHistoryLogEntry entry;
    for (bool ok = log.ReadFirst(entry); ok && entries.size() < kMaxRecords; ok = log.ReadNext(entry))
        entries.push_back(entry);
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static win32::TempFolder folder;
    static const std::string native = folder / "History.log";
    std::ofstream(native, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    CHistoryLogFile::SetLogPath(win32::ToWindowsPath(native));
    CHistoryLogFile log;
    const std::vector<CHistoryLogEntry> before = ReadAll(log);
    for (const CHistoryLogEntry& entry : before) {
        std::stringstream text;
        CHistoryLogEntry again;
        if (!entry.IsValid() || !entry.Write(text) || !again.Read(text) || !Same(entry, again))
            std::abort();
    }
    if (before.size() == kMaxRecords)
        return 0;
    const int32_t count = log.GetCount();
    CHistoryLogEntry added("C:\\Docs\\added.txt", 0, "detail\r\nline");
    if (!log.Append(added))
        return 0; // a count line that does not read refuses the append
    if (count >= 0 && count < INT32_MAX && log.GetCount() != count + 1)
        std::abort();
    const std::vector<CHistoryLogEntry> after = ReadAll(log);
    if (after.size() < before.size())
        std::abort();
    for (size_t i = 0; i < before.size(); ++i)
        if (!Same(before[i], after[i]))
            std::abort();
    return 0;
}
