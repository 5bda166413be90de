// LZW compressor: a dictionary of strings kept as a tree (each entry's first
// longer string, and siblings with a smaller and larger last byte), codes
// collected first and then packed, so both blocks are checked as they fill.
#include "Legacy/LockedBlock.h"
#include "Legacy/Lzw.h"
#include "Legacy/LzwLimits.h"
#include "Legacy/ResultCodes.h"

#include "Platform/Win32/GlobalMemory.h"

#include <cstring>

using namespace win32;
using namespace lzw;

namespace {

// Lives in a movable block of its own and holds handles, not addresses, so each strip locks the
// blocks anew. The 16 bits of outputSize suffice because LzwCmOpen refuses larger blocks.
struct Context { // 14 bytes as the callers size it
    HGLOBAL32 dictionary;
    HGLOBAL32 output;
    HGLOBAL32 codes;
    uint16_t outputSize;
};

// An entry's index is its code. child leads to the strings one byte longer, which form a binary
// tree through smaller and larger, ordered by byte. A link of 0 means none, which works because
// code 0 is a single byte and so never a longer string.
struct DictEntry { // 8 bytes; 4096 of them fill the 32 KiB block
    uint8_t byte;
    uint8_t unused;
    uint16_t child;
    uint16_t smaller;
    uint16_t larger;
};
static_assert(sizeof(DictEntry) * kTableSize == kDictionaryBytes);

void ClearDictionary(DictEntry* dict)
{
    // Zeroing also drops the links of the 256 single bytes, so all longer strings become
    // unreachable at once.
    std::memset(dict, 0, kDictionaryBytes);
    for (unsigned i = 0; i < 256; ++i)
        dict[i].byte = static_cast<uint8_t>(i);
}

// Bits needed when every input byte becomes a code of its own.
uint64_t WorstCaseBits(uint64_t inputSize)
{
    // Codes between two clears, by width: 254 of 9 bits (258 to 511), then 512, 1024 and 2048 of
    // the wider ones, 3838 in all.
    constexpr uint64_t kGeneration = 254 + 512 + 1024 + 2048;
    constexpr uint64_t kGenerationBits = 254 * 9 + 512 * 10 + 1024 * 11 + 2048 * 12;
    uint64_t full = inputSize / kGeneration, rest = inputSize % kGeneration;
    uint64_t bits = full * kGenerationBits;
    const uint64_t steps[4][2] = {{254, 9}, {512, 10}, {1024, 11}, {2048, 12}};
    for (const auto& s : steps) {
        uint64_t n = rest < s[0] ? rest : s[0];
        bits += n * s[1];
        rest -= n;
    }
    return bits + (full + 1) * 12 + 12; // the clear codes and the end code
}

} // namespace

// Sets both results only on success. The output block still belongs to the context: LzwCmClose
// frees it, not the caller.
SPOOLDEN_API SpErr LzwCmOpen(HGLOBAL32* context, uint32_t largestInputSize, HGLOBAL32* outputHandle)
{
    if (!context || !outputHandle)
        return kErrNoFile;
    // For 16000 bytes: 4 full generations and 648 codes left over, 179282 bits with the clear and
    // end codes, so 22411 bytes.
    uint64_t outBytes = (WorstCaseBits(largestInputSize) + 7) / 8;
    if (outBytes >= kBlockLimit || outBytes * 2 >= kBlockLimit)
        return kErrLzwTooLarge;
    HGLOBAL32 ctx = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(Context));
    HGLOBAL32 out = GlobalAlloc(GMEM_MOVEABLE, outBytes);
    // Room for outBytes codes of 16 bits. That covers the worst case, since a packed code takes
    // more than 8 bits.
    HGLOBAL32 codes = GlobalAlloc(GMEM_MOVEABLE, outBytes * 2);
    HGLOBAL32 dict = GlobalAlloc(GMEM_MOVEABLE, kDictionaryBytes);
    LockedBlock c(ctx);
    if (!ctx || !out || !codes || !dict || !c) {
        for (HGLOBAL32 h : {out, codes, dict})
            if (h)
                GlobalFree(h);
        if (ctx)
            GlobalFree(ctx); // the guard's unlock then finds nothing

        return kErrNoMemory;
    }
    *c.As<Context>() = Context{dict, out, codes, static_cast<uint16_t>(outBytes)};
    *context = ctx;
    *outputHandle = out;
    return kOk;
}

SPOOLDEN_API SpErr LzwCmStrip(HGLOBAL32 context, uint32_t inputSize, const void* input, uint32_t* outputSize)
{
    // Set first, so that a failed call reports a size of 0.
    if (outputSize)
        *outputSize = 0;
    LockedBlock c(context);
    if (!c || (!input && inputSize))
        return kErrLock;
    Context ctx = *c.As<Context>();
    LockedBlock dictBlock(ctx.dictionary), codeBlock(ctx.codes), outBlock(ctx.output);
    if (!dictBlock || !codeBlock || !outBlock)
        return kErrLock;
    auto* dict = dictBlock.As<DictEntry>();
    auto* codes = codeBlock.As<uint16_t>();
    const size_t codeRoom = GlobalSize(ctx.codes) / 2;
    const size_t outRoom = GlobalSize(ctx.output) < ctx.outputSize ? GlobalSize(ctx.output) : ctx.outputSize;
    size_t codeCount = 0;
    // Answers false when the code block is full; callers then give up the strip.
    auto emit = [&](uint16_t code) {
        if (codeCount >= codeRoom)
            return false;
        codes[codeCount++] = code;
        return true;
    };

    const auto* in = static_cast<const uint8_t*>(input);
    // Strips share no strings, so each can be decoded alone.
    ClearDictionary(dict);
    if (!emit(kClearCode))
        return kErrLzwTooLarge;
    // Empty input skips to the end code: two 9-bit codes, packed into 3 bytes.
    if (inputSize > 0) {
        uint16_t next = kFirstFree;
        // The longest known string that matches the input so far, not yet emitted. For "ABABA" the
        // codes are 256, 65, 66, 258, 65, 257: "AB" became 258 at the second byte and is reused at
        // the fourth.
        uint16_t current = in[0];
        for (uint32_t i = 1; i < inputSize; ++i) {
            uint8_t byte = in[i];
            // Walk the longer strings of `current` for one ending in byte.
            uint16_t* link = &dict[current].child;
            // The limit also ends the walk if damaged links form a loop.
            int steps = 0;
            while (*link && dict[*link].byte != byte) {
                if (++steps > kMaxSearchSteps)
                    return kErrLzwTooLarge;
                // Points at the link itself, not the entry, so a walk that finds nothing stops at
                // the very slot where the new string is hung.
                link = byte < dict[*link].byte ? &dict[*link].smaller : &dict[*link].larger;
            }
            if (*link) {
                current = *link;
                continue;
            }
            // With no code left, the pending string goes out, then a clear code. The byte that did
            // not match starts the next string, so no input is lost.
            if (next == kTableFull) {
                if (!emit(current) || !emit(kClearCode))
                    return kErrLzwTooLarge;
                ClearDictionary(dict);
                next = kFirstFree;
                current = byte;
                continue;
            }
            *link = next;
            dict[next].byte = byte;
            if (!emit(current))
                return kErrLzwTooLarge;
            current = byte;
            ++next;
        }
        // The loop emits a string only when a byte breaks it, so the last one is still pending
        // here.
        if (!emit(current))
            return kErrLzwTooLarge;
    }
    if (!emit(kEndCode))
        return kErrLzwTooLarge;

    // Pack most significant bit first: the same bytes as 16-bit words
    // stored high byte first.
    auto* out = outBlock.As<uint8_t>();
    size_t outLen = 0;
    // Holds at most 7 left-over bits plus a 12-bit code, well within 32 bits.
    uint32_t acc = 0;
    unsigned bits = 0;
    CodeWidth width;
    for (size_t i = 0; i < codeCount; ++i) {
        uint16_t code = codes[i];
        unsigned w = width.width;
        if (w > kMaxWidth) {
            // Once the width has passed the maximum, only the end code may follow, as the decoder
            // requires too.
            if (code != kEndCode)
                return kErrLzwTooLarge;
            w = kMaxWidth;
        }
        acc = (acc << w) | code;
        bits += w;
        while (bits >= 8) {
            if (outLen >= outRoom)
                return kErrLzwTooLarge;
            out[outLen++] = static_cast<uint8_t>(acc >> (bits - 8));
            bits -= 8;
        }
        // Drops the bits already written, so they cannot shift into later codes.
        acc &= (1u << bits) - 1;
        width.After(code);
    }
    if (bits > 0) {
        if (outLen >= outRoom)
            return kErrLzwTooLarge;
        // The last bits go to the top of the byte and zeros fill the rest.
        out[outLen++] = static_cast<uint8_t>(acc << (8 - bits));
    }
    if (outputSize)
        *outputSize = static_cast<uint32_t>(outLen);
    return kOk;
}

SPOOLDEN_API SpErr LzwCmClose(HGLOBAL32 context)
{
    Context ctx{};
    {
        // The inner scope unlocks the context before it is freed below; the copy keeps the
        // handles.
        LockedBlock c(context);
        if (!c)
            return kErrLock;
        ctx = *c.As<Context>();
    }
    for (HGLOBAL32 h : {ctx.dictionary, ctx.codes, ctx.output})
        if (h)
            GlobalFree(h);
    GlobalFree(context);
    return kOk;
}
