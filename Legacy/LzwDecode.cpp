// LZW decompressor: codes are unpacked into the code block first (bounded by
// the input size and the block), then expanded through the string table.
// The input block is read, never swapped in place.
#include "Legacy/LockedBlock.h"
#include "Legacy/Lzw.h"
#include "Legacy/LzwLimits.h"
#include "Legacy/ResultCodes.h"

#include <cstring>

using namespace win32;
using namespace lzw;

namespace {

// One table entry in 32 bits: appended byte, string length (12 bits, so
// strings longer than 255 bytes keep their length), prefix code (12 bits,
// kNoPrefix for the single bytes).
constexpr uint32_t kNoPrefix = 0xFFF;

constexpr uint32_t Entry(uint32_t byte, uint32_t length, uint32_t prefix)
{
    return byte | (length & 0xFFF) << 8 | (prefix & 0xFFF) << 20;
}
constexpr uint8_t ByteOf(uint32_t e) { return static_cast<uint8_t>(e & 0xFF); }
constexpr uint32_t LengthOf(uint32_t e) { return (e >> 8) & 0xFFF; }
constexpr uint32_t PrefixOf(uint32_t e) { return e >> 20; }

void FillTable(uint32_t* table)
{
    for (uint32_t i = 0; i < 256; ++i)
        table[i] = Entry(i, 1, kNoPrefix);
    table[kClearCode] = Entry(0, 1, kNoPrefix);
    for (uint32_t i = kClearCode + 1; i < kTableSize; ++i)
        table[i] = 0;
}

// Writes the string of code, length bytes long, walking prefixes from its
// end back to its first byte.
void WriteString(const uint32_t* table, uint32_t code, uint32_t length, uint8_t* out)
{
    for (uint32_t k = length; k-- > 0;) {
        out[k] = ByteOf(table[code]);
        code = PrefixOf(table[code]);
    }
}

// Reads codes most significant bit first. Bits past the input's end read
// as missing, so an odd size never reaches outside the block.
SpErr Unpack(const uint8_t* in, uint32_t size, uint16_t* codes, size_t room, size_t* count)
{
    CodeWidth width;
    uint64_t acc = 0;
    unsigned bits = 0;
    uint32_t pos = 0;
    *count = 0;
    while (true) {
        unsigned w = width.width > kMaxWidth ? kMaxWidth : width.width;
        while (bits < w && pos < size) {
            acc = acc << 8 | in[pos++];
            bits += 8;
        }
        if (bits < w || *count >= room)
            return kErrLzwDamaged; // no end code before the input or block ran out
        auto code = static_cast<uint16_t>((acc >> (bits - w)) & ((1u << w) - 1));
        bits -= w;
        if (width.width > kMaxWidth && code != kEndCode)
            return kErrLzwDamaged;
        codes[(*count)++] = code;
        if (code == kEndCode)
            return kOk;
        width.After(code);
    }
}

} // namespace

SPOOLDEN_API SpErr LzwDeOpen(uint32_t largestCodeCount, HGLOBAL32* tableHandle, HGLOBAL32* codeBlockHandle)
{
    if (!tableHandle || !codeBlockHandle)
        return kErrNoFile;
    uint64_t codeBytes = uint64_t{largestCodeCount} * 2 + 2;
    HGLOBAL32 table = GlobalAlloc(GMEM_MOVEABLE, kDecodeTableBytes);
    HGLOBAL32 codes = codeBytes < (uint64_t{1} << 31) ? GlobalAlloc(GMEM_MOVEABLE, codeBytes) : 0;
    if (!table || !codes) {
        if (table)
            GlobalFree(table);
        if (codes)
            GlobalFree(codes);
        return kErrNoMemory;
    }
    {
        LockedBlock t(table);
        if (!t) {
            GlobalFree(table);
            GlobalFree(codes);
            return kErrLock;
        }
        FillTable(t.As<uint32_t>());
    }
    *tableHandle = table;
    *codeBlockHandle = codes;
    return kOk;
}

SPOOLDEN_API SpErr LzwDeChunk(HGLOBAL32 inputHandle, uint32_t inputSize, HGLOBAL32 codeBlockHandle,
                              HGLOBAL32 tableHandle, uint32_t largestOutputSize, HGLOBAL32 outputHandle)
{
    LockedBlock inBlock(inputHandle), codeBlock(codeBlockHandle), tableBlock(tableHandle), outBlock(outputHandle);
    if (!inBlock || !codeBlock || !tableBlock || !outBlock || tableBlock.Size() < kDecodeTableBytes)
        return kErrLock;
    const uint32_t inSize = inputSize < inBlock.Size() ? inputSize : static_cast<uint32_t>(inBlock.Size());
    const size_t outRoom = largestOutputSize < outBlock.Size() ? largestOutputSize : outBlock.Size();

    auto* codes = codeBlock.As<uint16_t>();
    size_t count = 0;
    if (SpErr e = Unpack(inBlock.As<const uint8_t>(), inSize, codes, codeBlock.Size() / 2, &count))
        return e;
    if (count == 0 || codes[0] != kClearCode)
        return kErrLzwNoClear;

    auto* table = tableBlock.As<uint32_t>();
    auto* out = outBlock.As<uint8_t>();
    size_t outLen = 0;
    uint32_t next = kFirstFree;
    uint32_t previous = kNoPrefix;
    for (size_t i = 0; i < count; ++i) {
        uint32_t code = codes[i];
        if (code == kEndCode)
            return kOk;
        if (code == kClearCode) {
            next = kFirstFree;
            previous = kNoPrefix;
            continue;
        }
        if (previous == kNoPrefix) { // first code after a clear: a single byte
            if (code > 255)
                return kErrLzwDamaged;
            if (outLen >= outRoom)
                return kErrLzwDamaged;
            out[outLen++] = static_cast<uint8_t>(code);
            previous = code;
            continue;
        }
        if (code > next)
            return kErrLzwDamaged;
        if (next >= kTableSize)
            return kErrLzwDamaged;
        const uint32_t prevLength = LengthOf(table[previous]);
        // A known string, or the one being defined: the previous string and
        // its own first byte.
        const bool known = code < next;
        const uint32_t length = known ? LengthOf(table[code]) : prevLength + 1;
        if (length == 0 || length > outRoom - outLen)
            return kErrLzwDamaged;
        if (code < 256)
            out[outLen] = static_cast<uint8_t>(code); // most codes of noisy data
        else
            WriteString(table, known ? code : previous, known ? length : prevLength, out + outLen);
        const uint8_t first = out[outLen];
        if (!known)
            out[outLen + prevLength] = first;
        outLen += length;
        table[next++] = Entry(first, prevLength + 1, previous);
        previous = code;
    }
    return kErrLzwDamaged;
}

SPOOLDEN_API SpErr LzwDeClose(HGLOBAL32 tableHandle, HGLOBAL32 codeBlockHandle)
{
    if (tableHandle)
        GlobalFree(tableHandle);
    if (codeBlockHandle)
        GlobalFree(codeBlockHandle);
    return kOk;
}
