// Two installable file systems: memory files, whose content is one movable
// block, and clipboard files, whose content is the clipboard's data of one
// format. Both are installed with a use count.
#pragma once

#include "Legacy/FileSpec.h"

// Fields after the common part of the record.
constexpr size_t kMFHandleOffset = 48;
constexpr size_t kMFSizeOffset = 52;
constexpr size_t kCFFormatOffset = 56;
constexpr size_t kCFOwnerOffset = 58;

// The extra arguments of FMCreateSpec: a memory file takes its block's
// handle (HGLOBAL32, 0 allowed); a clipboard file its format (an int) and
// owner window (HGLOBAL32-sized window ID).
SPOOLDEN_API SpErr MFInstallSFM(int16_t* identifier);
SPOOLDEN_API void MFUninstallSFM();
SPOOLDEN_API HGLOBAL32 MFHandle(const FMFileSpec* rec);
SPOOLDEN_API SpErr CFInstallSFM(int16_t* identifier);
SPOOLDEN_API void CFUninstallSFM();
SPOOLDEN_API uint16_t CFFormat(const FMFileSpec* rec);
