// Write-behind and read-cache buffering of open files: one record per file
// in one of 255 slots, its number kept in bits 8..15 of the file's flags.
#pragma once

#include "Legacy/FileSpec.h"

SPOOLDEN_API void FMBufInitReqParms(FMFileSpec* rec, FMBufParms* parms);
SPOOLDEN_API void FMBufSetDfltBuffering(int16_t fileSystem, const FMBufParms* parms);
SPOOLDEN_API void FMBufAllowBuffering(int16_t fileSystem, int16_t writeAllowed, int16_t readAllowed);
SPOOLDEN_API SpErr FMBufRequestBuffering(FMFileSpec* rec, const FMBufParms* parms);

namespace fmbuf {

constexpr unsigned kSlots = 255;

// Makes the file's record from its system's defaults (or parms) when it
// has none, and allocates its buffers; no buffering when either fails.
void Attach(FMFileSpec* rec, const FMBufParms* parms);
// Writes out, frees and gives back the slot.
SpErr Release(FMFileSpec* rec);
[[nodiscard]] bool Has(const FMFileSpec* rec);

// Buffered transfers; *handled false means the caller goes to the file.
SpErr Read(FMFileSpec* rec, uint32_t position, uint16_t count, void* buffer, bool* handled);
SpErr Write(FMFileSpec* rec, uint32_t position, uint16_t count, const void* buffer, bool* handled);
// Flush requests: 1 writes out, 2 invalidates the read buffers, 3 both.
SpErr Flush(FMFileSpec* rec, int request);
// The end of unwritten data that extends the file, or false.
bool BufferedEnd(const FMFileSpec* rec, uint32_t* end);
SpErr BeforeSetEOF(FMFileSpec* rec, uint32_t newEnd, uint32_t currentEnd);
[[nodiscard]] unsigned SlotsInUse();

} // namespace fmbuf
