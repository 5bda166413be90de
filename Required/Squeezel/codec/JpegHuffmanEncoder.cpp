// Huffman coding of the encode filter: sequential blocks (ITU-T T.81 F.1.2),
// progressive scans from the coefficient store (G.1.2), the statistics pass
// and optimal tables (K.2). Trap: in a statistics pass nothing reaches the
// target, but restarts and predictions run exactly as in the output pass.
#include "Required/Squeezel/codec/CodecErrors.h"
#include "Required/Squeezel/codec/JpegEncodeState.h"

#include <cstring>

namespace squeezel::encode {

namespace {



inline int BitLength(uint32_t v) { return v == 0 ? 0 : 32 - __builtin_clz(v); }

// True when one of the eight bytes of w is 0xFF.
inline bool HasFfByte(uint64_t w)
{
    const uint64_t x = ~w;
    return ((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) != 0;
}

// Writes 64 bits: straight into the target's buffer when none of the eight
// bytes needs a stuffed zero and they fit.
[[gnu::noinline]] void Flush64(EncodeState& s, uint64_t w)
{
    Stm* t = s.target;
    if (!HasFfByte(w) && t->count >= 8) {
        const uint64_t bigEndian = __builtin_bswap64(w);
        std::memcpy(t->position, &bigEndian, 8);
        t->position += 8;
        t->count -= 8;
        s.bytesOut += 8;
        return;
    }
    for (int shift = 56; shift >= 0; shift -= 8) {
        const int byte = static_cast<int>((w >> shift) & 0xff);
        PutByte(s, byte);
        if (byte == 0xFF)
            PutByte(s, 0);
    }
}

// The pending bits: the last count of them in bits, most significant first;
// 64 go out at once when full. code holds size bits (at most 32), nothing
// above them.
[[gnu::always_inline]] inline void PutBits(EncodeState& s, uint64_t& bits, int& count, uint64_t code, int size)
{
    const int free = 64 - count;
    if (size < free) {
        bits = (bits << size) | code;
        count += size;
        return;
    }
    const int rest = size - free;
    Flush64(s, (bits << free) | (code >> rest)); // free >= 1: size is below 64
    bits = code;
    count = rest;
}

inline void EmitBits(EncodeState& s, uint32_t code, int size)
{
    if (s.gathering || size == 0)
        return;
    PutBits(s, s.bits, s.bitCount, code & static_cast<uint32_t>((uint64_t{1} << size) - 1), size);
}

inline void EmitSymbol(EncodeState& s, const HuffmanCode& code, int64_t* freq, int symbol)
{
    if (s.gathering) {
        ++freq[symbol];
        return;
    }
    if (code.size[symbol] == 0)
        Fail(s, kErrEmptyBitField, symbol);
    EmitBits(s, code.code[symbol], code.size[symbol]);
}

// A symbol and the n value bits after it, in one write.
inline void EmitCoded(EncodeState& s, const HuffmanCode& code, int64_t* freq, int symbol, uint32_t value, int n)
{
    if (s.gathering) {
        ++freq[symbol];
        return;
    }
    const int size = code.size[symbol];
    if (size == 0)
        Fail(s, kErrEmptyBitField, symbol);
    EmitBits(s, (static_cast<uint32_t>(code.code[symbol]) << n) | (value & ((1u << n) - 1)), size + n);
}

inline void EmitDc(EncodeState& s, int table, int32_t diff)
{
    const uint32_t magnitude = static_cast<uint32_t>(diff < 0 ? -diff : diff);
    const int n = BitLength(magnitude);
    EmitCoded(s, s.dcCode[table], s.dcFreq[table], n, static_cast<uint32_t>(diff < 0 ? diff - 1 : diff), n);
}

void EmitEobRun(EncodeState& s)
{
    if (s.eobRun > 0) {
        const int n = BitLength(static_cast<uint32_t>(s.eobRun)) - 1;
        EmitSymbol(s, s.acCode[s.scanAcTable], s.acFreq[s.scanAcTable], n << 4);
        EmitBits(s, static_cast<uint32_t>(s.eobRun), n);
        s.eobRun = 0;
    }
    for (int i = 0; i < s.correctionBits; ++i)
        EmitBits(s, s.correction[i], 1);
    s.correctionBits = 0;
}

void EncodeDcFirst(EncodeState& s, int c, const QuantBlock& b)
{
    const int32_t value = b.coef[0] >> s.al;
    EmitDc(s, 0, value - s.comp[c].prediction);
    s.comp[c].prediction = value;
}

void EncodeDcRefine(EncodeState& s, const QuantBlock& b)
{
    EmitBits(s, static_cast<uint32_t>(b.coef[0] >> s.al) & 1, 1);
}

void EncodeAcFirst(EncodeState& s, const QuantBlock& b)
{
    const int t = s.scanAcTable;
    int r = 0;
    for (int k = s.ss; k <= s.se; ++k) {
        int32_t v = b.coef[k];
        if (v == 0) {
            ++r;
            continue;
        }
        int32_t bits;
        if (v < 0) {
            v = -v >> s.al;
            bits = ~v;
        } else {
            v >>= s.al;
            bits = v;
        }
        if (v == 0) {
            ++r;
            continue;
        }
        if (s.eobRun > 0)
            EmitEobRun(s);
        while (r > 15) {
            EmitSymbol(s, s.acCode[t], s.acFreq[t], 0xF0);
            r -= 16;
        }
        const int n = BitLength(static_cast<uint32_t>(v));
        EmitSymbol(s, s.acCode[t], s.acFreq[t], (r << 4) + n);
        EmitBits(s, static_cast<uint32_t>(bits), n);
        r = 0;
    }
    if (r > 0 && ++s.eobRun == 0x7FFF)
        EmitEobRun(s);
}

void EncodeAcRefine(EncodeState& s, const QuantBlock& b)
{
    const int t = s.scanAcTable;
    int absolute[64];
    int eob = 0;
    for (int k = s.ss; k <= s.se; ++k) {
        const int v = b.coef[k];
        absolute[k] = (v < 0 ? -v : v) >> s.al;
        if (absolute[k] == 1)
            eob = k;
    }
    uint8_t pending[64];
    int pendingCount = 0;
    auto emitPending = [&] {
        for (int i = 0; i < pendingCount; ++i)
            EmitBits(s, pending[i], 1);
        pendingCount = 0;
    };
    int r = 0;
    for (int k = s.ss; k <= s.se; ++k) {
        const int v = absolute[k];
        if (v == 0) {
            ++r;
            continue;
        }
        while (r > 15 && k <= eob) {
            EmitEobRun(s);
            EmitSymbol(s, s.acCode[t], s.acFreq[t], 0xF0);
            r -= 16;
            emitPending();
        }
        if (v > 1) {
            pending[pendingCount++] = static_cast<uint8_t>(v & 1);
            continue;
        }
        EmitEobRun(s);
        EmitSymbol(s, s.acCode[t], s.acFreq[t], (r << 4) + 1);
        EmitBits(s, b.coef[k] < 0 ? 0 : 1, 1);
        emitPending();
        r = 0;
    }
    if (r > 0 || pendingCount > 0) {
        ++s.eobRun;
        std::memcpy(s.correction + s.correctionBits, pending, static_cast<size_t>(pendingCount));
        s.correctionBits += pendingCount;
        if (s.eobRun == 0x7FFF || s.correctionBits > 256 - 63)
            EmitEobRun(s);
    }
}

void EncodeStoredBlock(EncodeState& s, int c, const QuantBlock& b)
{
    if (s.frame.kind != kFrameProgressive)
        EncodeSequentialBlock(s, c, b);
    else if (s.ss == 0)
        s.ah == 0 ? EncodeDcFirst(s, c, b) : EncodeDcRefine(s, b);
    else
        s.ah == 0 ? EncodeAcFirst(s, b) : EncodeAcRefine(s, b);
}

} // namespace

void PutByte(EncodeState& s, int byte)
{
    if (s.gathering)
        return;
    StmPutByte(byte, s.target);
    ++s.bytesOut;
}

void PadBits(EncodeState& s)
{
    const int n = (8 - s.bitCount % 8) % 8;
    EmitBits(s, (1u << n) - 1, n);
    for (; s.bitCount >= 8; s.bitCount -= 8) {
        const int byte = static_cast<int>((s.bits >> (s.bitCount - 8)) & 0xff);
        PutByte(s, byte);
        if (byte == 0xFF)
            PutByte(s, 0);
    }
    s.bitCount = 0;
    s.bits = 0;
}

uint64_t NonzeroPlain(const int16_t coef[64])
{
    uint64_t mask = 0;
    for (int k = 0; k < 64; ++k)
        mask |= static_cast<uint64_t>(coef[k] != 0) << k;
    return mask;
}

void BuildHuffmanCode(EncodeState& s, const HuffmanDefinition& definition, HuffmanCode& code)
{
    code = HuffmanCode{};
    int32_t space = 2;
    int total = 0;
    for (int len = 1; len <= 16; ++len) {
        space = (space - definition.counts[len]) * 2;
        if (space < 1)
            Fail(s, kErrInvalidHuffmanTable, 1);
        total += definition.counts[len];
    }
    if (total > 256 || total != definition.symbolCount)
        Fail(s, kErrHuffmanTableTooLarge, 2);
    uint32_t c = 0;
    int k = 0;
    for (int len = 1; len <= 16; ++len) {
        for (int i = 0; i < definition.counts[len]; ++i, ++k, ++c) {
            const int symbol = definition.symbols[k];
            code.code[symbol] = static_cast<uint16_t>(c);
            code.size[symbol] = static_cast<uint8_t>(len);
            code.packed[symbol] = (static_cast<uint32_t>(len) << 16) | c;
        }
        c <<= 1;
    }
}

void BuildShortCodes(const HuffmanCode& code, ShortCodes& out)
{
    for (int r = 0; r < 16; ++r)
        for (int v = -ShortCodes::kValues / 2; v < ShortCodes::kValues / 2; ++v) {
            const uint32_t magnitude = static_cast<uint32_t>(v < 0 ? -v : v);
            const int n = BitLength(magnitude);
            const uint32_t packed = code.packed[(r << 4) + n];
            uint32_t& e = out.entry[r][v + ShortCodes::kValues / 2];
            e = 0;
            if (v == 0 || (packed >> 16) == 0)
                continue;
            const uint32_t value = static_cast<uint32_t>(v < 0 ? v - 1 : v) & ((1u << n) - 1);
            e = (((packed >> 16) + static_cast<uint32_t>(n)) << 27) | ((packed & 0xffff) << n) | value;
        }
}

void BuildOptimalDefinition(EncodeState& s, int64_t freqIn[257], HuffmanDefinition& definition, bool ac)
{
    // Internal index: size x 16 + run for AC symbols, the value for DC; 256 is
    // the reserved symbol that keeps the all-ones code free.
    auto index = [ac](int symbol) { return ac ? ((symbol & 15) << 4) | (symbol >> 4) : symbol; };
    int64_t freq[257] = {};
    bool any = false;
    for (int sym = 0; sym < 256; ++sym) {
        if (freqIn[sym] >= (int64_t{1} << 31))
            Fail(s, kErrInvalidHuffmanTable, 3);
        freq[index(sym)] = freqIn[sym];
        any = any || freqIn[sym] != 0;
    }
    if (!any)
        freq[0] = 1; // an unused table still needs one code
    freq[256] = 1;
    int codesize[257] = {};
    int others[257];
    for (int& o : others)
        o = -1;
    for (;;) {
        int c1 = -1, c2 = -1;
        int64_t v = INT64_MAX;
        for (int i = 0; i <= 256; ++i)
            if (freq[i] && freq[i] <= v) {
                v = freq[i];
                c1 = i;
            }
        v = INT64_MAX;
        for (int i = 0; i <= 256; ++i)
            if (freq[i] && freq[i] <= v && i != c1) {
                v = freq[i];
                c2 = i;
            }
        if (c2 < 0)
            break;
        if (freq[c2] > (int64_t{1} << 31))
            for (auto& f : freq)
                f = (f + 1) / 2;
        freq[c1] += freq[c2];
        freq[c2] = 0;
        ++codesize[c1];
        while (others[c1] >= 0) {
            c1 = others[c1];
            ++codesize[c1];
        }
        others[c1] = c2;
        ++codesize[c2];
        while (others[c2] >= 0) {
            c2 = others[c2];
            ++codesize[c2];
        }
    }
    int bits[260] = {};
    for (int i = 0; i <= 256; ++i)
        if (codesize[i])
            ++bits[codesize[i]];
    for (int i = 259; i > 16; --i)
        while (bits[i] > 0) {
            int j = i - 2;
            while (bits[j] == 0)
                --j;
            bits[i] -= 2;
            bits[i - 1] += 1;
            bits[j + 1] += 2;
            bits[j] -= 1;
        }
    int longest = 16;
    while (bits[longest] == 0)
        --longest;
    --bits[longest]; // the reserved symbol's code
    definition = HuffmanDefinition{};
    for (int len = 1; len <= 16; ++len)
        definition.counts[len] = static_cast<uint8_t>(bits[len]);
    // Symbols by code length; equal lengths in internal-index order.
    int k = 0;
    for (int len = 1; len <= 259 && k < 256; ++len)
        for (int i = 0; i < 256; ++i)
            if (codesize[i] == len)
                definition.symbols[k++] = static_cast<uint8_t>(ac ? ((i & 15) << 4) | (i >> 4) : i);
    definition.symbolCount = 0;
    for (int len = 1; len <= 16; ++len)
        definition.symbolCount += definition.counts[len];
}

void BeginScanCoding(EncodeState& s)
{
    s.bits = 0;
    s.bitCount = 0;
    s.eobRun = 0;
    s.correctionBits = 0;
    s.mcusInScan = 0;
    s.restartNumber = 0;
    for (auto& c : s.comp)
        c.prediction = 0;
}

void BeforeMcu(EncodeState& s)
{
    if (s.restartInterval && s.mcusInScan > 0 && s.mcusInScan % s.restartInterval == 0) {
        EmitEobRun(s);
        PadBits(s);
        PutByte(s, 0xFF);
        PutByte(s, 0xD0 + s.restartNumber);
        s.restartNumber = (s.restartNumber + 1) & 7;
        for (auto& c : s.comp)
            c.prediction = 0;
    }
    ++s.mcusInScan;
}

// (bits << 16) | value bits of a coefficient v: the bit length of |v| and the
// low bits of v, or of v - 1 when v is negative. One table read for the
// values quantisation gives (magnitudes up to about 2100).
struct CodedValues {
    uint32_t entry[4096];
};

constexpr uint32_t Coded(int32_t v)
{
    const uint32_t magnitude = static_cast<uint32_t>(v < 0 ? -v : v);
    int n = 0;
    while (n < 32 && (magnitude >> n) != 0)
        ++n;
    return (static_cast<uint32_t>(n) << 16) | (static_cast<uint32_t>(v < 0 ? v - 1 : v) & ((1u << n) - 1));
}

constexpr CodedValues MakeCodedValues()
{
    CodedValues c{};
    for (int v = -2048; v < 2048; ++v)
        c.entry[v + 2048] = Coded(v);
    return c;
}

constexpr CodedValues kCodedValues = MakeCodedValues();

inline uint32_t CodedValue(int32_t v)
{
    return static_cast<uint32_t>(v + 2048) < 4096 ? kCodedValues.entry[v + 2048] : Coded(v);
}

// The block's AC symbols in order, each with its coded value ((bits << 16)
// | value bits; 0 for runs of sixteen zeros and the end of block): the
// non-zero coefficients up to the block's count, taken from the map of them,
// the zeros between making the runs.
template <class Emit> [[gnu::always_inline]] inline void WalkBlock(EncodeState& s, const QuantBlock& b, Emit&& emit)
{
    uint64_t pending = b.map & ~uint64_t{1};
    int previous = 0;
    while (pending) {
        const int k = __builtin_ctzll(pending);
        pending &= pending - 1;
        int r = k - previous - 1;
        previous = k;
        for (; r > 15; r -= 16)
            emit(0xF0, 0u);
        const uint32_t coded = CodedValue(b.coef[k]);
        emit((r << 4) + static_cast<int>(coded >> 16), coded);
    }
    if (!(b.map >> 63)) // the block ends before its last coefficient
        emit(0, 0u);
}

// 64 symbols of at most 16 + 12 bits, every byte stuffed, and one word.
constexpr int kMaxBlockBytes = 2 * (64 * 28 / 8) + 16;

// Eight bytes of entropy data at out, each 0xFF followed by a stuffed 0.
[[gnu::always_inline]] inline uint8_t* WriteWord(uint8_t* out, uint64_t w)
{
    if (!HasFfByte(w)) {
        const uint64_t bigEndian = __builtin_bswap64(w);
        std::memcpy(out, &bigEndian, 8);
        return out + 8;
    }
    for (int shift = 56; shift >= 0; shift -= 8) {
        const uint8_t byte = static_cast<uint8_t>(w >> shift);
        *out++ = byte;
        if (byte == 0xFF)
            *out++ = 0;
    }
    return out;
}

// Adds size bits (word holds them, nothing above) to the pending bits; a
// full word goes out at once.
[[gnu::always_inline]] inline void PutWord(uint64_t& bits, int& free, uint8_t*& out, uint64_t word, int size)
{
    if (size < free) {
        bits = (bits << size) | word;
        free -= size;
        return;
    }
    const int rest = size - free;
    out = WriteWord(out, (bits << free) | (word >> rest)); // free >= 1: size is below 64
    bits = word;
    free = 64 - rest;
}

// Hands a block's bytes and pending bits back to the state.
void FinishBlock(EncodeState& s, uint64_t bits, int free, const uint8_t* start, const uint8_t* out, bool direct)
{
    s.bits = bits;
    s.bitCount = 64 - free;
    const auto n = static_cast<int32_t>(out - start);
    if (direct) {
        s.target->position += n;
        s.target->count -= n;
        s.bytesOut += n;
    } else {
        for (int32_t i = 0; i < n; ++i)
            PutByte(s, start[i]);
    }
}

[[noreturn, gnu::noinline, gnu::cold]] void FailEmptyCode(
    EncodeState& s, uint64_t bits, int free, const uint8_t* start, const uint8_t* out, bool direct, int symbol)
{
    FinishBlock(s, bits, free, start, out, direct);
    Fail(s, kErrEmptyBitField, symbol);
}

// The block's bits are written as bytes straight into the target's buffer
// when it has room for the longest block, into a staging buffer otherwise;
// the bit buffer and the output position stay in registers until the end.
namespace {

[[gnu::always_inline]] inline void EncodeBlock(EncodeState& s, int c, const QuantBlock& b)
{
    EncodeComponent& ec = s.comp[c];
    const int32_t diff = b.coef[0] - ec.prediction;
    ec.prediction = b.coef[0];
    const uint32_t magnitude = static_cast<uint32_t>(diff < 0 ? -diff : diff);
    const int dcBits = BitLength(magnitude);
    if (s.gathering) {
        int64_t* freq = s.acFreq[ec.acTable];
        ++s.dcFreq[ec.dcTable][dcBits];
        WalkBlock(s, b, [freq](int symbol, uint32_t) { ++freq[symbol]; });
        return;
    }
    uint8_t staging[kMaxBlockBytes];
    const bool direct = s.target->count >= kMaxBlockBytes;
    uint8_t* const start = direct ? s.target->position : staging;
    uint8_t* out = start;
    uint64_t bits = s.bits;
    int free = 64 - s.bitCount;
    {
        const uint32_t packed = s.dcCode[ec.dcTable].packed[dcBits];
        if ((packed >> 16) == 0)
            FailEmptyCode(s, bits, free, start, out, direct, dcBits);
        const uint32_t value = static_cast<uint32_t>(diff < 0 ? diff - 1 : diff) & ((1u << dcBits) - 1);
        PutWord(bits, free, out, (static_cast<uint64_t>(packed & 0xffff) << dcBits) | value,
            static_cast<int>(packed >> 16) + dcBits);
    }
    // The AC symbols as WalkBlock finds them, most in one read of the short
    // codes; longer runs and larger values take the symbol's code and the
    // value's bits apart.
    const uint32_t* const table = s.acCode[ec.acTable].packed;
    const ShortCodes& shortCodes = s.acShort[ec.acTable];
    auto put = [&](int symbol, uint32_t coded) __attribute__((always_inline)) {
        const uint32_t packed = table[symbol];
        if ((packed >> 16) == 0)
            FailEmptyCode(s, bits, free, start, out, direct, symbol);
        const int n = static_cast<int>(coded >> 16);
        PutWord(bits, free, out, (static_cast<uint64_t>(packed & 0xffff) << n) | (coded & 0xffff),
            static_cast<int>(packed >> 16) + n);
    };
    uint64_t pending = b.map & ~uint64_t{1};
    int previous = 0;
    while (pending) {
        const int k = __builtin_ctzll(pending);
        pending &= pending - 1;
        int r = k - previous - 1;
        previous = k;
        const int32_t v = b.coef[k];
        const auto at = static_cast<uint32_t>(v + ShortCodes::kValues / 2);
        if (r <= 15 && at < ShortCodes::kValues) [[likely]] {
            const uint32_t e = shortCodes.entry[r][at];
            if (e == 0) {
                const uint32_t coded = CodedValue(v);
                FailEmptyCode(s, bits, free, start, out, direct, (r << 4) + static_cast<int>(coded >> 16));
            }
            PutWord(bits, free, out, e & ((1u << 27) - 1), static_cast<int>(e >> 27));
            continue;
        }
        for (; r > 15; r -= 16)
            put(0xF0, 0u);
        const uint32_t coded = CodedValue(v);
        put((r << 4) + static_cast<int>(coded >> 16), coded);
    }
    if (!(b.map >> 63)) // the block ends before its last coefficient
        put(0, 0u);
    FinishBlock(s, bits, free, start, out, direct);
}

} // namespace

void EncodeSequentialBlock(EncodeState& s, int c, const QuantBlock& b) { EncodeBlock(s, c, b); }

void EncodeMcuRow(EncodeState& s)
{
    ForEachMcuRowBlock(s, [&](int c, int, int, const QuantBlock& block, bool first) {
        if (first)
            BeforeMcu(s);
        EncodeBlock(s, c, block);
    });
}

void EncodeScanFromStore(EncodeState& s)
{
    const Frame& f = s.frame;
    if (s.scanComponents == 1) {
        const int c = s.scanComp[0];
        const EncodeComponent& ec = s.comp[c];
        const int blocksPerRow = ScanBlocksPerRow(f, c);
        const int blockRows = ScanBlockRows(f, c);
        for (int by = 0; by < blockRows; ++by)
            for (int bx = 0; bx < blocksPerRow; ++bx) {
                BeforeMcu(s);
                EncodeStoredBlock(s, c, ec.store[static_cast<size_t>(by) * ec.blocksPerRow + bx]);
            }
        return;
    }
    for (int my = 0; my < s.mcuRows; ++my)
        for (int mx = 0; mx < s.mcusPerRow; ++mx) {
            BeforeMcu(s);
            for (int i = 0; i < s.scanComponents; ++i) {
                const int c = s.scanComp[i];
                const auto& fc = f.component[c];
                const EncodeComponent& ec = s.comp[c];
                for (int by = 0; by < fc.v; ++by)
                    for (int bx = 0; bx < fc.h; ++bx)
                        EncodeStoredBlock(
                            s, c, ec.store[static_cast<size_t>(my * fc.v + by) * ec.blocksPerRow + mx * fc.h + bx]);
            }
        }
}

void EndScanCoding(EncodeState& s)
{
    EmitEobRun(s);
    PadBits(s);
}

} // namespace squeezel::encode
