// Huffman decoding of sequential and progressive scans (ITU-T T.81 F.2.2 and
// G.2) with restart intervals. Trap: past a marker no byte is taken; zero bits
// pad the buffer, and a code that reaches into them is code 12 (or 10 when the
// source ended).
#include "Required/Squeezel/codec/CodecErrors.h"
#include "Required/Squeezel/codec/JpegDecodeState.h"
#include "Required/Squeezel/codec/JpegZigzag.h"

#include <algorithm>
#include <cstring>

namespace squeezel::decode {

namespace {

// Highest natural row and column over zig-zag positions 0 to k: a bound on
// where a block whose last coefficient sits at k holds values. The scratch
// positions count as (7, 7) so that such a block takes the full transform;
// a bound above the true one transforms to the same samples.
struct RowColBound {
    uint8_t row[80];
    uint8_t col[80];
};

constexpr RowColBound MakeRowColBound()
{
    RowColBound rc{};
    int row = 0, col = 0;
    for (int k = 0; k < 80; ++k) {
        const int n = kZigzagToNatural[k];
        row = std::max(row, n == 64 ? 7 : n >> 3);
        col = std::max(col, n == 64 ? 7 : n & 7);
        rc.row[k] = static_cast<uint8_t>(row);
        rc.col[k] = static_cast<uint8_t>(col);
    }
    return rc;
}

constexpr RowColBound kBound = MakeRowColBound();

// The first byte at or after p that is 0xFF, looked for in one 8-byte word
// read most significant first: 8 when none is.
inline int FirstFfByte(uint64_t bigEndianWord)
{
    const uint64_t x = ~bigEndianWord; // 0xFF bytes become zero bytes
    const uint64_t zero = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
    return zero ? __builtin_clzll(zero) >> 3 : 8;
}

void FillBits(DecodeState& s)
{
    // Fast paths: bytes straight from the source buffer while none is 0xFF,
    // eight at a time when the buffer holds them.
    Stm* src = s.source;
    if (!s.markerHit && s.lookahead >= 0 && s.lookahead != 0xFF) {
        if (src->count >= 8) {
            uint64_t word;
            std::memcpy(&word, src->position, 8);
            word = __builtin_bswap64(word);
            // The look-ahead byte and the word's bytes before its first 0xFF,
            // up to the byte that takes the count past 48 bits, as the bytewise
            // fill does (a restart drops what is buffered, so how far a fill
            // reaches decides where damaged data resumes); the byte after them
            // becomes the look-ahead.
            const int room = (56 - s.bitCount) >> 3;
            const int taken = std::min(room, FirstFfByte(word) + 1); // look-ahead included
            const uint64_t chunk = (static_cast<uint64_t>(s.lookahead) << 56 | word >> 8) >> (64 - 8 * taken);
            s.bits = (s.bits << (8 * taken)) | chunk;
            s.bitCount += 8 * taken;
            s.lookahead = src->position[taken - 1];
            src->position += taken;
            src->count -= taken;
        }
        while (s.bitCount <= 48 && src->count > 0 && s.lookahead != 0xFF) {
            const uint32_t next = *src->position;
            s.bits = (s.bits << 8) | static_cast<uint32_t>(s.lookahead);
            s.bitCount += 8;
            ++src->position;
            --src->count;
            s.lookahead = static_cast<int32_t>(next);
        }
    }
    while (s.bitCount <= 48) {
        uint32_t b = 0;
        if (s.markerHit) {
            s.fakeBits += 8;
        } else if (s.lookahead < 0) {
            s.sourceEnded = true;
            s.markerHit = true;
            s.fakeBits += 8;
        } else if (s.lookahead != 0xFF) {
            b = static_cast<uint32_t>(s.lookahead);
            s.lookahead = StmGetByte(s.source);
        } else {
            int32_t next = StmGetByte(s.source);
            while (next == 0xFF)
                next = StmGetByte(s.source);
            if (next == 0) {
                b = 0xFF;
                s.lookahead = StmGetByte(s.source);
            } else {
                // A marker: keep 0xFF in the look-ahead for the marker reader.
                if (next < 0)
                    s.sourceEnded = true;
                s.pending = next;
                s.markerHit = true;
                s.fakeBits += 8;
            }
        }
        s.bits = (s.bits << 8) | b;
        s.bitCount += 8;
    }
}

inline void Consume(DecodeState& s, int n)
{
    s.bitCount -= n;
    if (s.bitCount < s.fakeBits)
        Fail(s, s.sourceEnded ? kErrUnexpectedEnd : kErrInvalidData, 80);
}

inline uint32_t Peek(DecodeState& s, int n)
{
    if (s.bitCount < n)
        FillBits(s);
    return static_cast<uint32_t>(s.bits >> (s.bitCount - n)) & ((1u << n) - 1);
}

inline int32_t Receive(DecodeState& s, int n)
{
    if (n == 0)
        return 0;
    int32_t r = static_cast<int32_t>(Peek(s, n));
    Consume(s, n);
    return r;
}

inline int32_t Extend(int32_t r, int n) { return r < (1 << (n - 1)) ? r - (1 << n) + 1 : r; }

// Code of more than kFastBits bits, or no code: the search over maxcode from
// the length the 7-bit look-ahead names. v holds the next 16 bits.
[[gnu::noinline]] int SearchCode(DecodeState& s, const HuffmanTable& t, uint32_t v, int& len)
{
    if (static_cast<int32_t>(v) >= t.limit)
        Fail(s, kErrInvalidData, 81);
    const uint32_t e = t.lookahead[v >> 9];
    if ((e & 0xff) < 16) { // cannot happen for a code the fast table missed
        len = static_cast<int>(e & 0xff);
        return static_cast<int>(e >> 8);
    }
    len = static_cast<int>(e & 0xff) - 15;
    while (t.maxcode[len] < static_cast<int32_t>(v))
        ++len;
    return t.symbols[t.valueOffset[len] + static_cast<int32_t>(v >> (16 - len))];
}

// The symbol whose code starts v's 16 bits, its length in len.
inline int LookUpCode(DecodeState& s, const HuffmanTable& t, uint32_t v, int& len)
{
    const uint32_t e = t.fast[v >> (16 - kFastBits)];
    if (!e)
        return SearchCode(s, t, v, len);
    len = static_cast<int>(e & 0xff);
    return static_cast<int>(e >> 8);
}

inline int DecodeSymbol(DecodeState& s, const HuffmanTable& t)
{
    const uint32_t v = Peek(s, 16);
    int len;
    const int symbol = LookUpCode(s, t, v, len);
    Consume(s, len);
    return symbol;
}

// Symbol and the value bits that follow it, taken in one step: (symbol, value).
// Needs at most 16 + 15 bits, so one fill check covers both.
struct Coded {
    int symbol;
    int32_t value;
};

inline Coded DecodeCoded(DecodeState& s, const HuffmanTable& t)
{
    if (s.bitCount < 32)
        FillBits(s);
    const uint32_t v = static_cast<uint32_t>(s.bits >> (s.bitCount - 16)) & 0xffff;
    int len;
    const int symbol = LookUpCode(s, t, v, len);
    const int size = symbol & 15;
    const int total = len + size;
    const int32_t raw = static_cast<int32_t>(s.bits >> (s.bitCount - total)) & ((1 << size) - 1);
    s.bitCount -= total;
    if (s.bitCount < s.fakeBits)
        Fail(s, s.sourceEnded ? kErrUnexpectedEnd : kErrInvalidData, 80);
    return {symbol, size ? Extend(raw, size) : 0};
}

// Before an MCU (or a block of a one-component scan).
inline void HandleRestart(DecodeState& s)
{
    if (s.restartInterval == 0)
        return;
    if (--s.restartsToGo > 0)
        return;
    s.restartsToGo = s.restartInterval;
    for (int i = 0; i < s.scanComponents; ++i)
        s.scan[i].prediction = 0;
    s.eobRun = 0;
    NextMarker(s); // consumed whatever its code
    s.expectedRestart = (s.expectedRestart + 1) & 7;
}

// Sequential block, dequantised into natural order; block starts zeroed.
// Most codes resolve, with their value bits, in one read of the fast table.
// The bit buffer lives in a register for the block, left-aligned (the next
// bit at bit 63, so a code's table index is one constant shift away); it
// goes back to the state, right-aligned, around every call that reads or
// raises through it. Refills take eight source bytes at once here, as
// FillBits would, and leave anything else to FillBits.
void DecodeBlock(DecodeState& s, ScanComponent& sc, int32_t* block, const int32_t* dq, int& maxRow, int& maxCol)
{
    uint64_t bits = s.bitCount ? s.bits << (64 - s.bitCount) : 0;
    int count = s.bitCount;
    int fake = s.fakeBits;
    Stm* const src = s.source;
    auto save = [&]() __attribute__((always_inline)) {
        s.bits = count ? bits >> (64 - count) : 0;
        s.bitCount = count;
    };
    auto load = [&]() __attribute__((always_inline)) {
        bits = s.bitCount ? s.bits << (64 - s.bitCount) : 0;
        count = s.bitCount;
        fake = s.fakeBits;
    };
    // Leaves at least 40 bits (FillBits leaves 49 or more).
    auto refill = [&]() __attribute__((always_inline)) {
        if (count >= 40)
            return;
        if (!s.markerHit && s.lookahead >= 0 && s.lookahead != 0xFF && src->count >= 8) {
            uint64_t word;
            std::memcpy(&word, src->position, 8);
            word = __builtin_bswap64(word);
            const int taken = std::min((56 - count) >> 3, FirstFfByte(word) + 1); // look-ahead included
            const uint64_t chunk = (static_cast<uint64_t>(s.lookahead) << 56 | word >> 8) >> (64 - 8 * taken);
            bits |= chunk << (64 - count - 8 * taken);
            count += 8 * taken;
            s.lookahead = src->position[taken - 1];
            src->position += taken;
            src->count -= taken;
            if (count > 48)
                return;
        }
        save();
        FillBits(s);
        load();
    };
    auto take = [&](int n) __attribute__((always_inline)) {
        bits <<= n;
        count -= n;
        if (count < fake) {
            save();
            Fail(s, s.sourceEnded ? kErrUnexpectedEnd : kErrInvalidData, 80);
        }
    };
    auto next = [&]() __attribute__((always_inline)) { return static_cast<uint32_t>(bits >> (64 - kFastBits)); };
    {
        refill();
        const HuffmanTable& dct = s.dc[sc.dcTable];
        const int32_t e = dct.fastValue[next()];
        if (e) {
            take(e & 0xff);
            sc.prediction += e >> 16;
        } else {
            save();
            sc.prediction += DecodeCoded(s, dct).value;
            load();
        }
    }
    block[0] = sc.prediction * dq[0];
    static_assert(4 * kFastBits <= 40, "four fast codes fit in what a refill leaves");
    const HuffmanTable& act = s.ac[sc.acTable];
    int last = 0;
    int k = 1;
    while (k < 64) {
        // Four codes that resolve in the fast table take at most 40 bits,
        // which a refill leaves: they go without a look at the count, so no
        // branch waits on it code by code.
        refill();
        int j = 0;
        for (; j < 4 && k < 64; ++j) {
            const int32_t e = act.fastValue[next()];
            if (!e)
                break;
            take(e & 0xff);
            k += (e >> 8) & 15;
            block[kZigzagToNatural[k]] = (e >> 16) * dq[k];
            last = k++;
        }
        if (j == 4 || k >= 64)
            continue;
        save();
        const Coded coded = DecodeCoded(s, act);
        load();
        const int r = coded.symbol >> 4, size = coded.symbol & 15;
        if (size) {
            k += r;
            block[kZigzagToNatural[k]] = coded.value * dq[k];
            last = k++;
        } else if (r == 15) {
            k += 16;
        } else {
            break;
        }
    }
    save();
    maxRow = kBound.row[last];
    maxCol = kBound.col[last];
}

template <class Sample>
void TransformInto(DecodeState& s, int c, int32_t* block, int maxRow, int maxCol, int blockRow, int blockCol)
{
    ComponentState& cs = s.comp[c];
    Sample* out
        = static_cast<Sample*>(cs.sampleRows) + static_cast<size_t>(blockRow) * 8 * cs.rowSamples + blockCol * 8;
    if constexpr (sizeof(Sample) == 2) {
        if (cs.elevenBit)
            s.kernels.idct11(block, maxRow, maxCol, out, cs.rowSamples);
        else
            s.kernels.idct8Wide(block, maxRow, maxCol, out, cs.rowSamples);
    } else {
        s.kernels.idct8(block, maxRow, maxCol, out, cs.rowSamples);
    }
}

// The block is the state's, kept zeroed between blocks by the transform.
void DecodeAndTransform(DecodeState& s, ScanComponent& sc, int blockRow, int blockCol)
{
    int32_t* block = s.block;
    int maxRow, maxCol;
    DecodeBlock(s, sc, block, s.comp[sc.component].dequant, maxRow, maxCol);
    if (s.extended)
        TransformInto<uint16_t>(s, sc.component, block, maxRow, maxCol, blockRow, blockCol);
    else
        TransformInto<uint8_t>(s, sc.component, block, maxRow, maxCol, blockRow, blockCol);
}

// A store row, zeroed, the first time a scan writes into it.
[[gnu::noinline]] uint8_t* NewStoreRow(DecodeState& s, ComponentState& cs, int row)
{
    void* block = s.work.procs->AllocateZeroed(&s.work.procs, static_cast<size_t>(cs.blocksPerRow), cs.blockBytes);
    if (!block)
        Fail(s, kErrOutOfMemory, 92);
    return cs.storeRows[row] = static_cast<uint8_t*>(block);
}

template <class C> inline C* StoredBlock(DecodeState& s, int c, int row, int col)
{
    ComponentState& cs = s.comp[c];
    uint8_t* stored = cs.storeRows[row];
    if (!stored)
        stored = NewStoreRow(s, cs, row);
    return reinterpret_cast<C*>(stored) + static_cast<size_t>(col) * 65;
}

// A store row for reading: the row, or zero blocks where no scan wrote.
template <class C> inline const C* StoredRow(DecodeState& s, int c, int row)
{
    ComponentState& cs = s.comp[c];
    if (cs.storeRows[row])
        return reinterpret_cast<const C*>(cs.storeRows[row]);
    if (!s.zeroStoreRow) {
        size_t widest = 0;
        for (int i = 0; i < s.frame.components; ++i)
            widest = std::max(widest, static_cast<size_t>(s.comp[i].blocksPerRow) * s.comp[i].blockBytes);
        s.zeroStoreRow = static_cast<const uint8_t*>(s.work.Take(s.error, widest));
    }
    return reinterpret_cast<const C*>(s.zeroStoreRow);
}

template <class C> inline void RaiseHighest(C* b, int k)
{
    if (b[64] < k)
        b[64] = static_cast<C>(k);
}

template <class C> void StoreSequential(DecodeState& s, ScanComponent& sc, C* b)
{
    int t = DecodeSymbol(s, s.dc[sc.dcTable]);
    if (t)
        sc.prediction += Extend(Receive(s, t), t);
    b[0] = static_cast<C>(sc.prediction);
    const HuffmanTable& act = s.ac[sc.acTable];
    int last = 0;
    for (int k = 1; k < 64; ++k) {
        int sym = DecodeSymbol(s, act);
        int r = sym >> 4, size = sym & 15;
        if (size) {
            k += r;
            int32_t v = Extend(Receive(s, size), size);
            if (k < 64) {
                b[k] = static_cast<C>(v);
                last = k;
            }
        } else if (r == 15) {
            k += 15;
        } else {
            break;
        }
    }
    RaiseHighest(b, last);
}

template <class C> void StoreDcFirst(DecodeState& s, ScanComponent& sc, C* b)
{
    int t = DecodeSymbol(s, s.dc[sc.dcTable]);
    if (t)
        sc.prediction += Extend(Receive(s, t), t);
    b[0] = static_cast<C>(sc.prediction * (1 << s.al));
}

template <class C> void StoreDcRefine(DecodeState& s, C* b)
{
    if (Receive(s, 1))
        b[0] = static_cast<C>(b[0] | (1 << s.al));
}

template <class C> void StoreAcFirst(DecodeState& s, ScanComponent& sc, C* b)
{
    if (s.eobRun > 0) {
        --s.eobRun;
        return;
    }
    const HuffmanTable& act = s.ac[sc.acTable];
    int k = s.ss;
    for (; k <= s.se; ++k) {
        int sym = DecodeSymbol(s, act);
        int r = sym >> 4, size = sym & 15;
        if (size) {
            k += r;
            if (k > s.se)
                k = s.se;
            b[k] = static_cast<C>(Extend(Receive(s, size), size) * (1 << s.al));
        } else if (r < 15) {
            s.eobRun = (1 << r) - 1 + Receive(s, r);
            break;
        } else {
            k += 15;
            if (k > s.se)
                k = s.se;
        }
    }
    RaiseHighest(b, k > s.se ? s.se : k);
}

template <class C> void StoreAcRefine(DecodeState& s, ScanComponent& sc, C* b)
{
    const int p1 = 1 << s.al;
    const int m1 = -p1;
    int k = s.ss;
    auto refine = [&](C& coef) {
        if (Receive(s, 1) && (coef & p1) == 0)
            coef = static_cast<C>(coef >= 0 ? coef + p1 : coef + m1);
    };
    if (s.eobRun == 0) {
        const HuffmanTable& act = s.ac[sc.acTable];
        for (; k <= s.se; ++k) {
            int sym = DecodeSymbol(s, act);
            int r = sym >> 4, size = sym & 15;
            int value = 0;
            if (size) {
                if (size != 1)
                    Fail(s, kErrInvalidData, 82);
                value = Receive(s, 1) ? p1 : m1;
            } else if (r != 15) {
                s.eobRun = (1 << r) + Receive(s, r);
                break;
            }
            while (k <= s.se) {
                C& coef = b[k];
                if (coef != 0) {
                    refine(coef);
                } else {
                    if (r == 0) {
                        if (value)
                            coef = static_cast<C>(value);
                        break;
                    }
                    --r;
                }
                ++k;
            }
            if (k > s.se) {
                if (value)
                    Fail(s, kErrInvalidData, 83);
                break;
            }
            RaiseHighest(b, k);
        }
    }
    if (s.eobRun > 0) {
        for (; k <= s.se; ++k)
            if (b[k] != 0)
                refine(b[k]);
        --s.eobRun;
    }
    RaiseHighest(b, s.se);
}

template <class C> void StoreBlock(DecodeState& s, ScanComponent& sc, C* b)
{
    if (s.frame.kind != kFrameProgressive)
        StoreSequential<C>(s, sc, b);
    else if (s.ss == 0)
        s.ah == 0 ? StoreDcFirst<C>(s, sc, b) : StoreDcRefine<C>(s, b);
    else
        s.ah == 0 ? StoreAcFirst<C>(s, sc, b) : StoreAcRefine<C>(s, sc, b);
}

template <class Sample, class C> void StoredComponentToSamples(DecodeState& s, int c, int mcuRow)
{
    {
        ComponentState& cs = s.comp[c];
        const int v = s.frame.component[c].v;
        for (int by = 0; by < v; ++by) {
            const C* stored = StoredRow<C>(s, c, mcuRow * v + by);
            for (int bx = 0; bx < cs.blocksPerRow; ++bx) {
                const C* b = stored + static_cast<size_t>(bx) * 65;
                int32_t* block = s.block;
                int last = 0;
                for (int k = b[64]; k >= 0; --k) {
                    if (b[k] == 0)
                        continue;
                    block[kZigzagToNatural[k]] = b[k] * cs.dequant[k];
                    last = last > k ? last : k;
                }
                TransformInto<Sample>(s, c, block, kBound.row[last], kBound.col[last], by, bx);
            }
        }
    }
}

template <class Sample> void StoredToSamples(DecodeState& s, int mcuRow)
{
    for (int c = 0; c < s.frame.components; ++c) {
        if (s.comp[c].byteCoefficients)
            StoredComponentToSamples<Sample, int8_t>(s, c, mcuRow);
        else
            StoredComponentToSamples<Sample, int16_t>(s, c, mcuRow);
    }
}

template <class C> void StoreAt(DecodeState& s, ScanComponent& sc, int row, int col)
{
    StoreBlock<C>(s, sc, StoredBlock<C>(s, sc.component, row, col));
}

inline void Store(DecodeState& s, ScanComponent& sc, int row, int col)
{
    if (s.comp[sc.component].byteCoefficients)
        StoreAt<int8_t>(s, sc, row, col);
    else
        StoreAt<int16_t>(s, sc, row, col);
}

} // namespace

void BuildHuffmanTable(HuffmanTable& t, bool ac)
{
    int32_t code = 0;
    int index = 0;
    int longest = 0;
    for (int len = 1; len <= 16; ++len) {
        int n = t.counts[len];
        if (n) {
            t.valueOffset[len] = index - code;
            code += n;
            index += n;
            t.maxcode[len] = (code << (16 - len)) - 1;
            longest = len;
        } else {
            t.maxcode[len] = -1;
        }
        code <<= 1;
    }
    t.maxcode[17] = 0x7fffffff;
    t.limit = longest ? t.maxcode[longest] + 1 : 0;
    // Look-ahead over the next 7 bits.
    code = 0;
    index = 0;
    for (int p = 0; p < 128; ++p)
        t.lookahead[p] = 0;
    for (int len = 1; len <= 7; ++len) {
        for (int i = 0; i < t.counts[len]; ++i, ++index, ++code) {
            int first = code << (7 - len);
            for (int j = 0; j < (1 << (7 - len)); ++j)
                t.lookahead[first + j] = static_cast<uint16_t>((t.symbols[index] << 8) | len);
        }
        code <<= 1;
    }
    for (int p = 0; p < 128; ++p) {
        if (t.lookahead[p] != 0)
            continue;
        int len = 8;
        while (len <= 16 && t.maxcode[len] < (p << 9))
            ++len;
        t.lookahead[p] = static_cast<uint16_t>(16 + (len - 1));
    }
    // The direct tables over the next kFastBits bits.
    std::fill(std::begin(t.fast), std::end(t.fast), uint16_t{0});
    std::fill(std::begin(t.fastValue), std::end(t.fastValue), 0);
    code = 0;
    index = 0;
    for (int len = 1; len <= kFastBits; ++len) {
        for (int i = 0; i < t.counts[len]; ++i, ++index, ++code) {
            const int symbol = t.symbols[index];
            const int size = ac ? symbol & 15 : symbol;
            const int run = ac ? symbol >> 4 : 0;
            const bool valued = (!ac || size != 0) && len + size <= kFastBits;
            const int first = code << (kFastBits - len);
            for (int j = 0; j < (1 << (kFastBits - len)); ++j) {
                const int p = first + j;
                t.fast[p] = static_cast<uint16_t>((symbol << 8) | len);
                if (valued) {
                    const int32_t raw = (p >> (kFastBits - len - size)) & ((1 << size) - 1);
                    const int32_t value = size ? Extend(raw, size) : 0;
                    t.fastValue[p] = static_cast<int32_t>(static_cast<uint32_t>(value) << 16) | (run << 8) | (len + size);
                } else {
                    t.fastValue[p] = 0;
                }
            }
        }
        code <<= 1;
    }
    t.defined = true;
}

void ResetBits(DecodeState& s)
{
    s.bits = 0;
    s.bitCount = 0;
    s.fakeBits = 0;
    s.markerHit = false;
}

namespace {

// One interleaved MCU at column mx: the restart check, then each scan
// component's blocks, given by block row within the MCU and block column.
template <class Block>
void ForEachMcuBlock(DecodeState& s, int mx, Block&& block)
{
    HandleRestart(s);
    for (int i = 0; i < s.scanComponents; ++i) {
        ScanComponent& sc = s.scan[i];
        const auto& fc = s.frame.component[sc.component];
        for (int by = 0; by < fc.v; ++by)
            for (int bx = 0; bx < fc.h; ++bx)
                block(sc, by, mx * fc.h + bx);
    }
}

} // namespace

void FreeStoreRows(DecodeState& s)
{
    for (int c = 0; c < s.frame.components; ++c) {
        ComponentState& cs = s.comp[c];
        if (!cs.storeRows)
            continue;
        for (int row = 0; row < cs.blockRows; ++row)
            if (cs.storeRows[row])
                s.work.procs->Free(&s.work.procs, cs.storeRows[row]);
        cs.storeRows = nullptr; // the directory itself is work memory
    }
    s.zeroStoreRow = nullptr;
}

void DecodeMcuRow(DecodeState& s)
{
    const int row = s.mcuRow++;
    if (s.scanComponents == 1) {
        ScanComponent& sc = s.scan[0];
        const int c = sc.component;
        const int v = s.frame.component[c].v;
        const int blocksPerRow = ScanBlocksPerRow(s.frame, c);
        const int blockRows = ScanBlockRows(s.frame, c);
        for (int by = 0; by < v && row * v + by < blockRows; ++by)
            for (int bx = 0; bx < blocksPerRow; ++bx) {
                HandleRestart(s);
                DecodeAndTransform(s, sc, by, bx);
            }
        return;
    }
    for (int mx = 0; mx < s.mcusPerRow; ++mx)
        ForEachMcuBlock(s, mx, [&](ScanComponent& sc, int by, int bx) { DecodeAndTransform(s, sc, by, bx); });
}

void DecodeScanToStore(DecodeState& s)
{
    if (s.scanComponents == 1) {
        ScanComponent& sc = s.scan[0];
        const int c = sc.component;
        const int blocksPerRow = ScanBlocksPerRow(s.frame, c);
        const int blockRows = ScanBlockRows(s.frame, c);
        for (int by = 0; by < blockRows; ++by)
            for (int bx = 0; bx < blocksPerRow; ++bx) {
                HandleRestart(s);
                Store(s, sc, by, bx);
            }
        return;
    }
    for (int my = 0; my < s.mcuRows; ++my)
        for (int mx = 0; mx < s.mcusPerRow; ++mx)
            ForEachMcuBlock(s, mx, [&](ScanComponent& sc, int by, int bx) {
                Store(s, sc, my * s.frame.component[sc.component].v + by, bx);
            });
}

void StoredMcuRowToSamples(DecodeState& s, int mcuRow)
{
    if (s.extended)
        StoredToSamples<uint16_t>(s, mcuRow);
    else
        StoredToSamples<uint8_t>(s, mcuRow);
}

} // namespace squeezel::decode
