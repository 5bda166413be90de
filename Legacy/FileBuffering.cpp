// File buffering: a write-behind buffer that collects adjacent small writes
// and a cache of read buffers replaced by age. Any write invalidates the
// read buffers and any read writes out unwritten data first, so reads
// always see what was written.
#include "Legacy/FileBuffering.h"
#include "Legacy/FileSystems.h"
#include "Legacy/ResultCodes.h"

#include "Platform/Win32/GlobalMemory.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kMaxBufferSize = 65535;

// Holds the file's bytes from start up to, but not including, end; they count only while valid is
// set. Stamps count down, so a higher age means a longer time since the last use.
struct ReadBuffer {
    win32::HGLOBAL block = 0;
    uint8_t* data = nullptr;
    uint32_t start = 0, end = 0;
    bool valid = false;
    uint16_t age = 0;
};

// Owns its global memory blocks, which stay locked so that the data pointers hold as long as the
// record lives. The bytes from writeStart to writeEnd wait for the file only while dirty is set.
struct Record {
    FMBufParms parms{};
    uint32_t writeSize = 0;
    win32::HGLOBAL writeBlock = 0;
    uint8_t* writeData = nullptr;
    uint32_t writeStart = 0, writeEnd = 0;
    bool dirty = false;
    // Set when the unwritten data reaches or passes the end of the file itself, so that
    // BufferedEnd has to answer for the file.
    bool extends = false;
    uint32_t readSize = 0;
    uint16_t readCount = 0;
    std::vector<ReadBuffer> reads;
    uint16_t counter = 0xFFFF;
    bool allocated = false;

    ~Record()
    {
        for (auto& r : reads)
            win32::GlobalFree(r.block);
        if (writeBlock)
            win32::GlobalFree(writeBlock);
    }
};

struct Slots {
    std::array<std::unique_ptr<Record>, fmbuf::kSlots + 1> records; // slot 0 unused
    unsigned last = 0;
    unsigned inUse = 0;
};

Slots& Table()
{
    static Slots slots;
    return slots;
}

unsigned SlotOf(const FMFileSpec* s) { return s ? (s->flags & kFMSlotMask) >> 8 : 0; }

Record* Get(const FMFileSpec* s)
{
    unsigned slot = SlotOf(s);
    return slot ? Table().records[slot].get() : nullptr;
}

void Invalidate(Record* r)
{
    for (auto& b : r->reads)
        b.valid = false;
}

// Marks buffer i as the most recently used. When the counter reaches 0 it restarts at the top and
// all buffers are numbered afresh from last to first, since old low ages would otherwise look
// newer than the next stamps.
void Stamp(Record* r, size_t i)
{
    r->reads[i].age = r->counter--;
    if (r->counter == 0) {
        r->counter = 0xFFFF;
        for (size_t j = r->reads.size(); j-- > 0;)
            r->reads[j].age = r->counter--;
    }
}

// Clears dirty before the transfer, so a failed write is reported once and the same bytes are not
// tried again.
SpErr WriteOut(FMFileSpec* s, Record* r)
{
    if (!(s->flags & kFMOpen) || !r->dirty)
        return kOk;
    r->dirty = r->extends = false;
    return fm::RawWrite(s, r->writeStart, r->writeEnd - r->writeStart, r->writeData);
}

// Destroys the record, so any Record pointer taken from Get before this call is dangling
// afterwards. Unwritten data is dropped, which is why callers that need it call WriteOut first.
void Free(FMFileSpec* s)
{
    unsigned slot = SlotOf(s);
    if (!slot)
        return;
    auto& t = Table();
    if (t.records[slot]) {
        t.records[slot].reset();
        --t.inUse;
    }
    s->flags &= static_cast<uint16_t>(~kFMSlotMask);
}

// Takes the next free slot after the one handed out last; 0 when all are taken.
unsigned TakeSlot()
{
    auto& t = Table();
    for (unsigned i = 1; i <= fmbuf::kSlots; ++i) {
        // Slots run from 1 to 255 and wrap. With last at 254 the search tries 255, then 1, and
        // comes to 254 itself at the very end.
        unsigned slot = (t.last + i - 1) % fmbuf::kSlots + 1;
        if (!t.records[slot]) {
            t.last = slot;
            return slot;
        }
    }
    return 0;
}

// False when the file gets no buffering.
bool Make(FMFileSpec* s, const FMBufParms* requested)
{
    fm::DefaultBuffering* d = fm::DefaultsOf(s->fileSystem);
    if (!d || (!d->writeAllowed && !d->readAllowed))
        return false;
    FMBufParms p = requested ? *requested : d->parms;
    if (!requested && p.writeSize == 0 && p.readSize == 0)
        return false;
    auto r = std::unique_ptr<Record>(new (std::nothrow) Record());
    if (!r)
        return false;
    // Keeps the sizes as asked for, before the limits below, because FMBufRequestBuffering
    // compares a later request with them.
    r->parms = p;
    r->writeSize = d->writeAllowed ? std::min(p.writeSize, kMaxBufferSize) : 0;
    r->readSize = d->readAllowed ? std::min(p.readSize, kMaxBufferSize) : 0;
    // A read size with a count of 0 still gets one buffer.
    r->readCount = r->readSize ? std::max<uint16_t>(p.readCount, 1) : 0;
    if (!r->writeSize && !r->readSize)
        return false;
    unsigned slot = TakeSlot();
    if (!slot)
        return false;
    Table().records[slot] = std::move(r);
    ++Table().inUse;
    s->flags = static_cast<uint16_t>((s->flags & ~kFMSlotMask) | slot << 8);
    return true;
}

// Runs once per record, when the file is open. It makes do with as many read buffers as memory
// allows, and a failed write block only turns write buffering off. If nothing at all could be had,
// the record is freed, so r must not be used after this call.
void Allocate(FMFileSpec* s, Record* r)
{
    if (r->allocated)
        return;
    r->allocated = true;
    for (uint16_t i = 0; i < r->readCount; ++i) {
        ReadBuffer b;
        b.block = win32::GlobalAlloc(win32::GMEM_MOVEABLE, r->readSize);
        if (!b.block || !(b.data = static_cast<uint8_t*>(win32::GlobalLock(b.block)))) {
            win32::GlobalFree(b.block);
            break;
        }
        r->reads.push_back(b);
    }
    r->readCount = static_cast<uint16_t>(r->reads.size());
    if (r->writeSize) {
        r->writeBlock = win32::GlobalAlloc(win32::GMEM_MOVEABLE, r->writeSize);
        if (!r->writeBlock || !(r->writeData = static_cast<uint8_t*>(win32::GlobalLock(r->writeBlock)))) {
            win32::GlobalFree(r->writeBlock);
            r->writeBlock = 0;
            r->writeSize = 0;
        }
    }
    if (r->reads.empty() && !r->writeSize)
        Free(s);
}

} // namespace

namespace fmbuf {

void Attach(FMFileSpec* s, const FMBufParms* parms)
{
    if (!Get(s)) {
        // Drops a slot number that has no record behind it.
        s->flags &= static_cast<uint16_t>(~kFMSlotMask);
        if (!Make(s, parms))
            return;
    }
    // A file that is not open keeps its record without memory, and the Attach made on opening
    // allocates it.
    if (s->flags & kFMOpen)
        Allocate(s, Get(s));
}

// The record goes even when the write fails; the error is still returned.
SpErr Release(FMFileSpec* s)
{
    Record* r = Get(s);
    if (!r)
        return kOk;
    SpErr err = WriteOut(s, r);
    Free(s);
    return err;
}

bool Has(const FMFileSpec* s) { return Get(s) != nullptr; }
unsigned SlotsInUse() { return Table().inUse; }

SpErr Read(FMFileSpec* s, uint32_t position, uint16_t count, void* buffer, bool* handled)
{
    *handled = false;
    Record* r = Get(s);
    // Requests as large as a whole buffer gain nothing from the cache and are left to the caller.
    if (!r || r->reads.empty() || count == 0 || count >= r->readSize)
        return kOk;
    *handled = true;
    // Must come before asking for the end of file, as unwritten data may lie beyond the end the
    // file has now.
    if (SpErr err = WriteOut(s, r))
        return err;
    uint32_t end = 0;
    if (SpErr err = fm::RawEOF(s, &end))
        return err;
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t delivered = 0;
    SpErr err = kOk;
    // Each pass serves one stretch from one buffer. With a buffer holding 1000 to 1100 and a
    // request for 300 bytes at 1000, the first pass copies 100 and the second fills a buffer from
    // 1100 on and copies 200.
    while (delivered < count) {
        uint32_t at = position + delivered;
        if (at >= end)
            break;
        auto hit = std::find_if(r->reads.begin(), r->reads.end(),
                                [&](const ReadBuffer& b) { return b.valid && at >= b.start && at < b.end; });
        size_t index;
        if (hit != r->reads.end()) {
            index = static_cast<size_t>(hit - r->reads.begin());
        } else {
            // On a miss an invalid buffer is taken first, and only when all are valid does the one
            // with the highest age give way.
            index = r->reads.size();
            for (size_t i = r->reads.size(); i-- > 0;)
                if (!r->reads[i].valid) {
                    index = i;
                    break;
                }
            if (index == r->reads.size()) {
                index = 0;
                for (size_t i = 1; i < r->reads.size(); ++i)
                    if (r->reads[i].age > r->reads[index].age)
                        index = i;
            }
            ReadBuffer& b = r->reads[index];
            uint32_t want = std::min(r->readSize, end - at), got = 0;
            // A failed read may leave the block half overwritten, so the buffer becomes valid
            // again only after success.
            b.valid = false;
            if ((err = fm::RawRead(s, at, want, b.data, &got)))
                break;
            b.start = at;
            b.end = at + got;
            b.valid = true;
        }
        ReadBuffer& b = r->reads[index];
        uint32_t n = std::min(b.end - at, count - delivered);
        std::memcpy(out + delivered, b.data + (at - b.start), n);
        delivered += n;
        Stamp(r, index);
    }
    // The position moves past the bytes delivered, even when an error or the end of file stopped
    // the loop.
    s->position = position + delivered;
    if (err)
        return err;
    return delivered < count ? kErrEndOfFile : kOk;
}

SpErr Write(FMFileSpec* s, uint32_t position, uint16_t count, const void* buffer, bool* handled)
{
    *handled = false;
    Record* r = Get(s);
    if (!r)
        return kOk;
    // Every write, buffered or not, makes the read buffers stale. A file not
    // open for writing goes to the file, which refuses at once instead of at
    // a later write-out.
    Invalidate(r);
    if (!r->writeSize || !(s->flags & kFMWrite))
        return kOk;
    *handled = true;
    // A write that would fill the buffer goes straight to the file. The older buffered bytes must
    // go first, or a later write-out would put them over the new ones.
    if (count == 0 || count >= r->writeSize) {
        if (SpErr err = WriteOut(s, r))
            return err;
        if (SpErr err = fm::RawWrite(s, position, count, buffer))
            return err;
        s->position = position + count;
        return kOk;
    }
    const auto* in = static_cast<const uint8_t*>(buffer);
    uint32_t at = position, left = count;
    SpErr err = kOk;
    // Only data that continues the buffered bytes is appended. With a buffer of 8 holding 100 to
    // 106, a write of 5 bytes at 106 adds 2, writes out the full 8 and starts again with the other
    // 3 at 108.
    if (r->dirty && r->writeEnd == at) {
        uint32_t n = std::min(left, r->writeSize - (r->writeEnd - r->writeStart));
        std::memcpy(r->writeData + (r->writeEnd - r->writeStart), in, n);
        r->writeEnd += n;
        in += n;
        at += n;
        left -= n;
        if (r->writeEnd - r->writeStart == r->writeSize)
            err = WriteOut(s, r);
    } else if (r->dirty) {
        err = WriteOut(s, r);
    }
    if (err)
        return err;
    // The buffer is empty whenever this is reached with bytes left, because a full or non-adjacent
    // one was written out above.
    if (left > 0) {
        std::memcpy(r->writeData, in, left);
        r->writeStart = at;
        r->writeEnd = at + left;
        r->dirty = true;
    }
    uint32_t end = 0;
    // Data that ends inside the file does not extend it, and neither does data whose file end
    // cannot be read.
    r->extends = r->dirty && fm::RawEOF(s, &end) == kOk && r->writeEnd >= end;
    s->position = position + count;
    return kOk;
}

SpErr Flush(FMFileSpec* s, int request)
{
    Record* r = Get(s);
    if (!r)
        return kOk;
    SpErr err = (request & 1) ? WriteOut(s, r) : kOk;
    if (request & 2)
        Invalidate(r);
    return err;
}

bool BufferedEnd(const FMFileSpec* s, uint32_t* end)
{
    Record* r = Get(s);
    if (!r || !r->dirty || !r->extends)
        return false;
    *end = r->writeEnd;
    return true;
}

// Called before the file's end is changed, with currentEnd including buffered data.
SpErr BeforeSetEOF(FMFileSpec* s, uint32_t newEnd, uint32_t currentEnd)
{
    Record* r = Get(s);
    if (!r)
        return kOk;
    if (r->dirty) {
        // The data fits below the new end and can stay buffered, but the end now comes from the
        // file, so BufferedEnd must stop answering. Data past the new end is written out first, so
        // that the cut removes it.
        if (newEnd >= r->writeEnd) {
            r->extends = false;
            return kOk;
        }
        return WriteOut(s, r);
    }
    // Read buffers might hold bytes beyond the new end. Growing the file leaves their contents
    // correct.
    if (newEnd < currentEnd)
        Invalidate(r);
    return kOk;
}

} // namespace fmbuf

SPOOLDEN_API void FMBufInitReqParms(FMFileSpec*, FMBufParms* parms)
{
    if (parms)
        std::memset(parms, 0, sizeof *parms);
}

SPOOLDEN_API void FMBufSetDfltBuffering(int16_t fileSystem, const FMBufParms* parms)
{
    fm::DefaultBuffering* d = fm::DefaultsOf(fileSystem);
    if (!d || !parms)
        return;
    d->parms = *parms;
    // A size other than 0 also permits that kind of buffering; a size of 0 leaves the permission
    // as it was.
    if (parms->writeSize)
        d->writeAllowed = 1;
    if (parms->readSize)
        d->readAllowed = 1;
}

// Changes only what Make decides from now on; existing records keep their buffers.
SPOOLDEN_API void FMBufAllowBuffering(int16_t fileSystem, int16_t writeAllowed, int16_t readAllowed)
{
    if (fm::DefaultBuffering* d = fm::DefaultsOf(fileSystem)) {
        d->writeAllowed = writeAllowed ? 1 : 0;
        d->readAllowed = readAllowed ? 1 : 0;
    }
}

// Replaces the record when any parameter differs and otherwise keeps it, in both cases with its
// data written out and its read buffers invalidated. A write error is returned even if the new
// buffering succeeds.
SPOOLDEN_API SpErr FMBufRequestBuffering(FMFileSpec* s, const FMBufParms* parms)
{
    if (!s || !parms)
        return kErrNoFile;
    SpErr first = kOk;
    if (Record* r = Get(s)) {
        first = WriteOut(s, r);
        Invalidate(r);
        const FMBufParms& have = r->parms;
        if (have.writeSize != parms->writeSize || have.readSize != parms->readSize ||
            have.readCount != parms->readCount || have.reserved != parms->reserved)
            Free(s);
    }
    if (!Get(s)) {
        s->flags &= static_cast<uint16_t>(~kFMSlotMask);
        // Also reached when the file system permits no buffering, which gives the same
        // kErrNoMemory as a lack of memory or slots.
        if (!Make(s, parms))
            return first != kOk ? first : kErrNoMemory;
        if (s->flags & kFMOpen)
            Allocate(s, Get(s));
    }
    return first;
}
