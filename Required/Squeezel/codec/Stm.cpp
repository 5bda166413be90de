// Generic stream procedures and the adapter over a host stream.
#include "Required/Squeezel/codec/Stm.h"

#include <algorithm>
#include <cstring>

namespace squeezel {

namespace {

// missing counts the bytes not moved and is rounded up to whole items, so a partly moved item is
// not counted. With size 4, count 10 and 13 bytes missing, (13 + 3) / 4 = 4 items are lost and the
// answer is 6.
int32_t WholeItemsDone(int32_t count, int64_t missing, int32_t size)
{
    return count - static_cast<int32_t>((missing + size - 1) / size);
}

int32_t AdapterFill(Stm* stm)
{
    if (stm->flags & (kStmAtEnd | kStmError))
        return -1;
    stm->position = stm->base;
    int32_t n = static_cast<IStmTransfer*>(stm->client)->Transfer(stm->base, stm->size);
    // Zero and negative answers both count as the end of the stream, not as an error.
    if (n <= 0) {
        stm->count = 0;
        StmGenericMarkEnd(stm);
        return -1;
    }
    // The first byte goes straight to the caller: a transfer of 100 leaves count at 99 and
    // position at base + 1.
    stm->count = n - 1;
    return *stm->position++;
}

void WritePending(Stm* stm)
{
    if (stm->position != stm->base) {
        auto pending = static_cast<int32_t>(stm->position - stm->base);
        if (static_cast<IStmTransfer*>(stm->client)->Transfer(stm->base, pending) < pending)
            StmSetError(stm);
    }
    // After a short transfer count stays 0, so the next byte put comes back to the flush
    // procedure, which refuses it on the error flag.
    if (!(stm->flags & kStmError)) {
        stm->count = stm->size;
        stm->position = stm->base;
    }
}

int32_t AdapterFlush(int32_t byte, Stm* stm)
{
    if (stm->flags & (kStmAtEnd | kStmError))
        return -1;
    WritePending(stm);
    if (stm->flags & kStmError)
        return -1;
    // -1 ends the stream once the pending bytes are out; a data byte of 0xFF arrives as 255 and
    // cannot be mistaken for it.
    if (byte == -1) {
        StmGenericMarkEnd(stm);
        return -1;
    }
    // The buffer is empty again here, so the byte that did not fit becomes its first. This needs a
    // size of at least 1.
    --stm->count;
    *stm->position++ = static_cast<uint8_t>(byte);
    return byte & 0xff;
}

int32_t AdapterClose(Stm* stm)
{
    if (stm->flags & (kStmAtEnd | kStmError))
        return -1;
    if (stm->flags & kStmWriting) {
        WritePending(stm);
        if (stm->flags & kStmError)
            return -1;
    }
    return 0;
}

int32_t NoSeek(Stm*, int32_t, int32_t) { return -1; }

} // namespace

int32_t StmAnswerMinusOne(Stm*) { return -1; }
int32_t StmAnswerZero(Stm*) { return 0; }

int32_t StmSetError(Stm* stm)
{
    stm->flags |= kStmError;
    stm->count = 0;
    return -1;
}

int32_t StmGenericRead(void* buffer, int32_t size, int32_t count, Stm* stm)
{
    if (size <= 0 || count <= 0)
        return 0;
    int64_t n = static_cast<int64_t>(size) * count;
    auto* out = static_cast<uint8_t*>(buffer);
    while (n > 0) {
        if (stm->count <= 0) {
            stm->count = 0;
            // The procedure hands back one byte besides refilling, so that byte is stored and
            // counted before the block copy goes on. A null buffer skips data.
            int32_t byte = stm->procedures->FillBuffer(stm);
            if (byte == -1)
                return WholeItemsDone(count, n, size);
            if (out)
                *out++ = static_cast<uint8_t>(byte);
            --n;
            continue;
        }
        auto take = static_cast<int32_t>(std::min<int64_t>(n, stm->count));
        if (out) {
            std::memcpy(out, stm->position, static_cast<size_t>(take));
            out += take;
        }
        stm->position += take;
        stm->count -= take;
        n -= take;
    }
    return count;
}

int32_t StmGenericWrite(const void* buffer, int32_t size, int32_t count, Stm* stm)
{
    if (size <= 0 || count <= 0)
        return 0;
    int64_t n = static_cast<int64_t>(size) * count;
    const auto* in = static_cast<const uint8_t*>(buffer);
    while (n > 0) {
        if (stm->count <= 0) {
            stm->count = 0;
            // in moves on only after success, so a refused byte still counts as missing.
            if (stm->procedures->FlushBuffer(*in, stm) == -1)
                return WholeItemsDone(count, n, size);
            ++in;
            --n;
            continue;
        }
        auto take = static_cast<int32_t>(std::min<int64_t>(n, stm->count));
        std::memcpy(stm->position, in, static_cast<size_t>(take));
        in += take;
        stm->position += take;
        stm->count -= take;
        n -= take;
    }
    return count;
}

int32_t StmGenericUnget(int32_t byte, Stm* stm)
{
    if (byte == -1)
        return -1;
    // At the buffer's start a byte can be put back only when nothing is unread; position then
    // steps forward so that the decrement below lands on base.
    if (!(stm->flags & kStmReading) || stm->position == stm->base) {
        if (stm->position != stm->base || stm->count != 0)
            return -1;
        ++stm->position;
    }
    ++stm->count;
    --stm->position;
    *stm->position = static_cast<uint8_t>(byte);
    // With the end flag gone, the adapter asks its client again once this byte is read.
    stm->flags &= ~kStmAtEnd;
    return byte;
}

int32_t StmGenericFlush(Stm* stm)
{
    if (stm->flags & kStmWriting) {
        // The 0 is a filler, since -1 would end the stream. It lands at base, and the two lines
        // below take it back, returning count from size - 1 to size.
        if (stm->procedures->FlushBuffer(0, stm) == -1)
            return -1;
        ++stm->count;
        --stm->position;
        return 0;
    }
    if (stm->flags & kStmReading) {
        // Flushing a reading stream discards everything up to its end.
        while (StmGetByte(stm) != -1) { }
        return (stm->flags & kStmError) ? -1 : 0;
    }
    return -1;
}

int32_t StmGenericAvailable(Stm* stm) { return stm->count > 0 ? stm->count : -1; }

// Bytes still buffered are dropped, so a writer must send them first, as AdapterFlush does.
int32_t StmGenericMarkEnd(Stm* stm)
{
    stm->flags |= kStmAtEnd;
    stm->position = stm->base;
    stm->count = 0;
    return -1;
}

const StmProcs AppStmProcs = {
    AdapterFill,
    AdapterFlush,
    StmGenericRead,
    StmGenericWrite,
    StmGenericUnget,
    StmGenericFlush,
    AdapterClose,
    StmGenericAvailable,
    StmAnswerMinusOne,
    StmGenericMarkEnd,
    NoSeek,
    StmAnswerMinusOne,
    StmAnswerZero,
    "!AppStmProcs",
};

void InitAppStm(Stm& stm, IStmTransfer* transfer, uint8_t* buffer, int32_t size, bool writing)
{
    stm = Stm{};
    stm.flags = writing ? kStmWriting : kStmReading;
    stm.position = buffer;
    stm.base = buffer;
    // A reader starts empty, so its first StmGetByte takes count to -1 and calls the fill
    // procedure.
    stm.count = writing ? size : 0;
    stm.procedures = &AppStmProcs;
    stm.client = transfer;
    stm.size = size;
}

} // namespace squeezel
