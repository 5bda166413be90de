// Memory files keep their block's handle and size in the record; clipboard
// files add a format and an owner and reuse the memory transfers. The
// clipboard stays open from a successful open or create until the close.
#include "Legacy/MemoryFileSystems.h"
#include "Legacy/FileBuffering.h"
#include "Legacy/FileManager.h"
#include "Legacy/LockedBlock.h"
#include "Legacy/MemoryHandles.h"
#include "Legacy/ResultCodes.h"

#include "Platform/Win32/Clipboard.h"

namespace {

struct Installed {
    int16_t identifier = -1;
    unsigned uses = 0;
};

Installed gMemory;
Installed gClipboard;

HGLOBAL32 HandleOf(const FMFileSpec* s) { return SpecField32(s, kMFHandleOffset); }
uint32_t SizeOf(const FMFileSpec* s) { return SpecField32(s, kMFSizeOffset); }
bool Writable(const FMFileSpec* s) { return (s->flags & kFMWrite) != 0; }

SpErr MemMake(FMFileSpec* s, va_list* extra)
{
    HGLOBAL32 h = va_arg(*extra, HGLOBAL32);
    SetSpecField32(s, kMFHandleOffset, h);
    SetSpecField32(s, kMFSizeOffset, h ? static_cast<uint32_t>(win32::GlobalSize(h)) : 0);
    return kOk;
}

SpErr MemCreate(FMFileSpec* s)
{
    HGLOBAL32 h = win32::GlobalAlloc(win32::GMEM_MOVEABLE, 0);
    if (!h)
        return kErrNoMemory;
    SetSpecField32(s, kMFHandleOffset, h);
    SetSpecField32(s, kMFSizeOffset, 0);
    return kOk;
}

SpErr MemOpen(FMFileSpec* s, int16_t)
{
    HGLOBAL32 h = HandleOf(s);
    if (!h)
        return kErrNoFile;
    uint32_t flags = win32::GlobalFlags(h);
    if (flags & (win32::GMEM_DISCARDED | win32::GMEM_INVALID_HANDLE))
        return kErrOpen;
    SetSpecField32(s, kMFSizeOffset, static_cast<uint32_t>(win32::GlobalSize(h)));
    return kOk;
}

SpErr MemDelete(FMFileSpec* s)
{
    if (HGLOBAL32 h = HandleOf(s))
        win32::GlobalFree(h);
    SetSpecField32(s, kMFHandleOffset, 0);
    SetSpecField32(s, kMFSizeOffset, 0);
    return kOk;
}

SpErr MemClose(FMFileSpec*) { return kOk; }

SpErr Transfer(FMFileSpec* s, uint32_t position, uint16_t count, void* data, bool toFile)
{
    if (uint64_t{position} + count > SizeOf(s))
        return kErrEndOfFile;
    if (!HandleOf(s))
        return kErrNoFile;
    if (toFile && !Writable(s))
        return kErrNotWritable;
    LockedBlock b(HandleOf(s));
    if (!b)
        return kErrLock;
    if (b.Size() < uint64_t{position} + count)
        return kErrEndOfFile;
    if (count) {
        if (toFile)
            std::memcpy(b.As<uint8_t>() + position, data, count);
        else
            std::memcpy(data, b.As<uint8_t>() + position, count);
    }
    return kOk;
}

SpErr MemRead(FMFileSpec* s, uint32_t position, uint16_t count, void* buffer)
{
    return Transfer(s, position, count, buffer, false);
}

SpErr MemWrite(FMFileSpec* s, uint32_t position, uint16_t count, const void* buffer)
{
    return Transfer(s, position, count, const_cast<void*>(buffer), true);
}

SpErr MemFlush(FMFileSpec*) { return kOk; }

SpErr MemSetEOF(FMFileSpec* s, uint32_t size)
{
    if (!Writable(s))
        return kErrNotWritable;
    HGLOBAL32 h = HandleOf(s);
    if (MMResizeHandle(&h, size))
        return kErrDiskFull;
    SetSpecField32(s, kMFHandleOffset, h);
    SetSpecField32(s, kMFSizeOffset, size);
    return kOk;
}

uint32_t MemEOF(FMFileSpec* s) { return SizeOf(s); }
int16_t MemSame(FMFileSpec* a, FMFileSpec* b) { return HandleOf(a) == HandleOf(b) ? 1 : 0; }

SpErr ClipMake(FMFileSpec* s, va_list* extra)
{
    auto format = static_cast<uint16_t>(va_arg(*extra, int));
    uint32_t owner = va_arg(*extra, uint32_t);
    SetSpecField32(s, kMFHandleOffset, 0);
    SetSpecField32(s, kMFSizeOffset, 0);
    SetSpecField16(s, kCFFormatOffset, format);
    SetSpecField32(s, kCFOwnerOffset, owner);
    return kOk;
}

SpErr ClipCreate(FMFileSpec* s)
{
    if (SpecField16(s, kCFFormatOffset) == 0)
        return kErrCreate;
    if (!win32::OpenClipboard(SpecField32(s, kCFOwnerOffset)))
        return kErrCreate;
    SpErr err = MemCreate(s);
    if (err)
        win32::CloseClipboard();
    return err;
}

SpErr ClipOpen(FMFileSpec* s, int16_t mode)
{
    if (!win32::OpenClipboard(SpecField32(s, kCFOwnerOffset)))
        return kErrOpen;
    SpErr err = kOk;
    HGLOBAL32 h = win32::GetClipboardData(SpecField16(s, kCFFormatOffset));
    if (!h || Writable(s)) {
        err = kErrOpen;
    } else {
        SetSpecField32(s, kMFHandleOffset, h);
        err = MemOpen(s, mode) ? kErrOpen : kOk;
    }
    if (err) {
        SetSpecField32(s, kMFHandleOffset, 0);
        win32::CloseClipboard();
    }
    return err;
}

SpErr ClipDelete(FMFileSpec*) { return kOk; }

SpErr ClipClose(FMFileSpec* s)
{
    if (Writable(s) && HandleOf(s)) {
        win32::SetClipboardData(SpecField16(s, kCFFormatOffset), HandleOf(s));
        SetSpecField32(s, kMFHandleOffset, 0); // the clipboard owns it now
    }
    win32::CloseClipboard();
    return kOk;
}

int16_t ClipSame(FMFileSpec*, FMFileSpec*) { return 1; }

const FMProcs kMemoryProcs = {MemMake, MemCreate, MemOpen,  MemDelete, MemClose, MemRead,
                              MemWrite, MemFlush, MemSetEOF, MemEOF,   MemSame};
const FMProcs kClipboardProcs = {ClipMake, ClipCreate, ClipOpen,  ClipDelete, ClipClose, MemRead,
                                 MemWrite, MemFlush,   MemSetEOF, MemEOF,     ClipSame};

SpErr Install(Installed& fs, const FMProcs& procs, int16_t* identifier, bool buffered)
{
    if (fs.uses == 0) {
        int16_t id = 0;
        if (SpErr err = FMInstall(&procs, &id))
            return err;
        fs.identifier = id;
        if (buffered) {
            FMBufParms parms{512, 0, 0, 0};
            FMBufSetDfltBuffering(id, &parms);
            FMBufAllowBuffering(id, 1, 0);
        }
    }
    ++fs.uses;
    if (identifier)
        *identifier = fs.identifier;
    return kOk;
}

void Uninstall(Installed& fs)
{
    if (fs.uses == 0)
        return;
    if (--fs.uses == 0) {
        FMUninstall(fs.identifier);
        fs.identifier = -1;
    }
}

} // namespace

SPOOLDEN_API SpErr MFInstallSFM(int16_t* identifier) { return Install(gMemory, kMemoryProcs, identifier, true); }
SPOOLDEN_API void MFUninstallSFM() { Uninstall(gMemory); }
SPOOLDEN_API SpErr CFInstallSFM(int16_t* identifier) { return Install(gClipboard, kClipboardProcs, identifier, false); }
SPOOLDEN_API void CFUninstallSFM() { Uninstall(gClipboard); }

SPOOLDEN_API HGLOBAL32 MFHandle(const FMFileSpec* s)
{
    return s && gMemory.uses && s->fileSystem == gMemory.identifier ? HandleOf(s) : 0;
}

SPOOLDEN_API uint16_t CFFormat(const FMFileSpec* s)
{
    return s && gClipboard.uses && s->fileSystem == gClipboard.identifier ? SpecField16(s, kCFFormatOffset) : 0;
}
