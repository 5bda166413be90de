// The decode filter: open, the state machine driven by advance and fill, work
// memory set-up at the first scan, and close. Every procedure that can fail
// is a recovery point: on an error the filter enters its failed state, sets
// its error flag and answers -1 (or null).
#include "Required/Squeezel/codec/JpegDecodeFilter.h"

#include "Required/Squeezel/codec/CodecErrors.h"
#include "Required/Squeezel/codec/JpegDecodeState.h"

#include <cstring>
#include <new>

namespace squeezel {

using namespace decode;

namespace {

// Turns a JPEG source into rows of pixels on demand, as the procedures of a reading Stm. A pull
// through DecoderFill or DecoderRead reaches NextRow, which lets ReachRows run SegmentLoop up to a
// scan header, where StartScan reserves work memory; one MCU row is then decoded and handed out
// line by line. DCTDecodeAdvance drives the same loop a step at a time before rows are wanted.
// They share the DecodeState behind the Stm, whose state field decides what comes next. Errors
// unwind to the WithRecovery of the procedure that was called.
int32_t DecoderFill(Stm* stm);
int32_t DecoderClose(Stm* stm);
int32_t NoFlush(int32_t, Stm*) { return -1; }
int32_t NoWrite(const void*, int32_t, int32_t, Stm*) { return 0; }
int32_t NoSeek(Stm*, int32_t, int32_t) { return -1; }

// Runs once, at the first scan header, when frame and quantisers are known. StartScan must settle
// wholeImage beforehand, because the size check and the store's row tables depend on it.
void SetUpWork(DecodeState& s)
{
    Frame& f = s.frame;
    const int kind = FusedKind(f);
    const bool extendedAsked = (s.app14Flags & kApp14FlagExtendedPrecision) != 0;
    // Asking for extended precision is not enough: the frame also needs a colour transform and a
    // fused layout, otherwise samples stay 8-bit.
    s.extended = extendedAsked && f.colourTransform != 0 && kind >= 2;
    s.fused = kind >= 2;
    const size_t sampleSize = s.extended ? 2 : 1;
    // Partial MCUs at the right and bottom edges count as whole ones. A width of 67 with maxH 2
    // gives 5 MCUs of 16 pixels.
    const int mcusPerRow = CeilDiv(f.width, 8 * f.maxH);
    const int mcuRows = CeilDiv(f.height, 8 * f.maxV);
    // One byte per stored coefficient where the quantiser guarantees it fits.
    static constexpr uint8_t kByteThreshold[64] = {
        9,
        8,
        8,
        8,
        7,
        8,
        8,
        7,
        7,
        8,
        9,
        7,
        7,
        7,
        9,
        8,
        8,
        7,
        7,
        8,
        8,
        8,
        7,
        8,
        7,
        8,
        7,
        8,
        8,
        7,
        7,
        8,
        8,
        7,
        7,
        8,
        7,
        7,
        7,
        9,
        7,
        7,
        7,
        7,
        7,
        8,
        8,
        7,
        7,
        7,
        8,
        7,
        8,
        7,
        8,
        7,
        7,
        8,
        7,
        7,
        7,
        7,
        7,
        7,
    };
    // Summed as size_t because an int could overflow: 45000 x 45000 grey is 5625 x 5625 blocks,
    // and at 130 bytes each that passes 4 billion.
    size_t storeBytes = 0;
    // This check has to finish before the next loop, which uses the selector as an index into
    // s.quant.
    for (int c = 0; c < f.components; ++c)
        if (f.component[c].quantSelector >= s.definedQuantTables)
            Fail(s, kErrInvalidData, 89); // components outside this scan too
    for (int c = 0; c < f.components; ++c) {
        ComponentState& cs = s.comp[c];
        const auto& fc = f.component[c];
        // Row lengths cover whole MCUs, not the image width. With 5 MCUs per row, a component with
        // h = 2 gets 80 samples and 10 blocks, one with h = 1 gets 40 and 5.
        cs.rowSamples = mcusPerRow * 8 * fc.h;
        cs.blocksPerRow = mcusPerRow * fc.h;
        cs.blockRows = mcuRows * fc.v;
        // A fourth component keeps 8-bit samples even in extended mode, though its buffer still
        // has two bytes per sample.
        cs.elevenBit = s.extended && c < 3;
        cs.byteCoefficients = true;
        // A single quantiser below its threshold moves the whole component to two-byte storage: a
        // first entry of 3 against the threshold of 9 is enough.
        for (int k = 0; k < 64; ++k)
            if (s.quant[fc.quantSelector][k] < kByteThreshold[k])
                cs.byteCoefficients = false;
        // A block has 65 entries, the 64 coefficients and a scratch one, of one or two bytes each.
        cs.blockBytes = cs.byteCoefficients ? 65 : 130;
        storeBytes += static_cast<size_t>(cs.blocksPerRow) * cs.blockRows * cs.blockBytes;
    }
    // Refuses an oversized store before anything is reserved. Unbuffered decoding keeps no
    // coefficients, so the sum does not matter there.
    if (s.wholeImage && storeBytes > limits::kMaxCoefficientBytes)
        Fail(s, kErrOutOfMemory, 90);
    for (int c = 0; c < f.components; ++c) {
        ComponentState& cs = s.comp[c];
        const auto& fc = f.component[c];
        // Holds one MCU row of samples, which each later MCU row overwrites.
        cs.sampleRows = s.work.Take(s.error, static_cast<size_t>(8 * fc.v) * cs.rowSamples * sampleSize);
        if (s.wholeImage)
            cs.storeRows = static_cast<uint8_t**>(s.work.Take(s.error, static_cast<size_t>(cs.blockRows) * sizeof(uint8_t*)));
        // Components with the same selector share one dequantiser table; building it again just
        // repeats the same contents.
        BuildDequantTable(s.quant[fc.quantSelector], s.dequant[fc.quantSelector]);
        cs.dequant = s.dequant[fc.quantSelector];
    }
    if (f.colourTransform != 0) {
        // One entry per sample value: 2048 for 11 bits, 256 for 8 bits.
        const size_t entries = s.extended ? 2048 : 256;
        s.colourP = static_cast<int32_t*>(s.work.Take(s.error, entries * sizeof(int32_t)));
        s.colourQ = static_cast<int32_t*>(s.work.Take(s.error, entries * sizeof(int32_t)));
        BuildColourTables(s);
    }
    s.outputRowBytes = f.width * f.components;
    s.outputRow = static_cast<uint8_t*>(s.work.Take(s.error, static_cast<size_t>(s.outputRowBytes)));
    s.expandRow = s.work.Take(s.error, static_cast<size_t>(f.width) * f.components * sampleSize);
}

// Called by SegmentLoop once a scan header has been read. A buffered scan is decoded here to its
// end; an unbuffered one is only prepared, and its entropy data stays in the source until NextRow
// asks for MCU rows.
void StartScan(DecodeState& s)
{
    const Frame& f = s.frame;
    if (!s.sosSeen) {
        if (s.scanComponents < f.components)
            s.wholeImage = true; // components in separate scans need the store
        SetUpWork(s);
        s.sosSeen = true;
    } else if (!s.wholeImage) {
        Fail(s, kErrInvalidData, 91); // rows come from the first scan alone
    }
    s.mcusPerRow = CeilDiv(f.width, 8 * f.maxH);
    s.mcuRows = CeilDiv(f.height, 8 * f.maxV);
    // DC values are coded as differences, and each scan starts again from a prediction of 0.
    for (int i = 0; i < s.scanComponents; ++i)
        s.scan[i].prediction = 0;
    s.eobRun = 0;
    s.restartsToGo = s.restartInterval + 1;
    ResetBits(s);
    if (s.wholeImage) {
        DecodeScanToStore(s);
        ++s.scanCount;
    }
    for (int i = 0; i < s.scanComponents; ++i)
        s.scan[i].prediction = 0;
    // kScanReady together with rowsProduced at 0 is the condition on which ReachRows goes on to
    // read the further scans of a buffered image.
    s.rowsProduced = 0;
    s.mcuRow = 0;
    s.state = kScanReady;
}

// Consumes segments until a scan header or the end of the image; any other segment only updates
// the state and the loop goes on.
void SegmentLoop(DecodeState& s)
{
    for (;;) {
        const int marker = NextMarker(s);
        switch (ReadSegment(s, marker)) {
        case SegmentEffect::kSoi:
            s.state = kSegments;
            s.restartInterval = 0;
            s.expectedRestart = 0;
            break;
        case SegmentEffect::kEoi:
            s.eoiSeen = true;
            // A buffered image with 3 scans arrives here with scanCount 3 and scansDelivered 0, so
            // it stays in kScanReady and its rows can still come out. An unbuffered image whose
            // last row is out has both at 1 and finishes, as does a stream with no scan at all (0
            // and 0).
            if (s.scansDelivered >= s.scanCount && (s.wholeImage || s.state != kScanReady))
                s.state = kFinished;
            return;
        case SegmentEffect::kSos: StartScan(s); return;
        case SegmentEffect::kContinue: break;
        }
    }
}

// Frees the work memory; the Stm's buffer moves to the spare byte so that an
// Unget after the end never writes into freed rows.
void ReleaseWork(DecodeState& s)
{
    // Must come before FreeAll: the tables pointing to the store rows are themselves in the work
    // memory.
    FreeStoreRows(s);
    s.work.FreeAll();
    s.stm.base = s.stm.position = &s.spareByte;
    s.stm.count = 0;
}

// Makes the failure lasting: with the error flag set, DecoderFill and DCTDecodeAdvance answer -1
// without touching the source again.
void EnterFailed(DecodeState& s)
{
    s.state = kFailed;
    StmSetError(&s.stm);
}

// Reads segments until rows can be produced or the image ends.
void ReachRows(DecodeState& s)
{
    // Still in this state when the filter was opened without info and never advanced. The
    // look-ahead byte must be loaded before the first marker is sought.
    if (s.state == kBeforeSoi) {
        s.lookahead = StmGetByte(s.source);
        s.state = kSegments;
        SegmentLoop(s);
    }
    // A buffered image needs all its scans merged before its first row, so reading goes on to the
    // end marker. After the last row of an unbuffered image, the same loop reads the trailing
    // segments.
    while (s.state == kSegments || (s.state == kScanReady && s.wholeImage && !s.eoiSeen && s.rowsProduced == 0))
        SegmentLoop(s);
}

// The next output row into out, or into the row buffer when out is null
// (which the first row's segments may only now have reserved); false (the
// work released, the stream at its end) when the image has no more.
bool NextRow(DecodeState& s, Stm* stm, uint8_t* out)
{
    ReachRows(s);
    if (s.state == kScanReady) {
        // With maxV 2 an MCU row gives 16 output rows, so rows 0 to 15 come from MCU row 0 and row
        // 16 starts MCU row 1. An unbuffered scan ignores the number and decodes whatever comes
        // next in the source.
        const int mcuRow = s.rowsProduced / (8 * s.frame.maxV);
        if (s.wholeImage)
            StoredMcuRowToSamples(s, mcuRow);
        else
            DecodeMcuRow(s);
        s.outputLine = 0;
        s.outputSub = 0;
        s.state = kDelivering;
    }
    // Relies on the order of the State values: all those below kScanReady have no rows to give.
    if (s.state < kScanReady) {
        ReleaseWork(s);
        StmGenericMarkEnd(stm);
        return false;
    }
    ProduceRow(s, out ? out : s.outputRow);
    if (++s.outputSub == s.frame.maxV) {
        s.outputSub = 0;
        if (++s.outputLine > 7)
            s.state = kScanReady;
    }
    // Tested after the step above so that it overrides kScanReady when both end together. It also
    // cuts the last MCU row short: at height 20 and maxV 2, only 4 rows of the second are used.
    if (++s.rowsProduced == s.frame.height) {
        if (!s.wholeImage)
            ++s.scanCount;
        s.scansDelivered = s.scanCount;
        // The work memory stays for now, since the caller may still be reading this row from the
        // row buffer; the next call to NextRow releases it.
        s.state = s.eoiSeen ? kFinished : kSegments;
    }
    return true;
}

// Called when the buffer is empty: makes one row, answers its first byte and leaves the other
// outputRowBytes - 1 in the buffer.
int32_t DecoderFill(Stm* stm)
{
    DecodeState& s = StateOf(stm);
    if (stm->flags & (kStmError | kStmAtEnd))
        return -1;
    int32_t answer = -1;
    bool ok = WithRecovery(s.failure, [&] {
        if (!NextRow(s, stm, nullptr))
            return;
        stm->base = stm->position = s.outputRow;
        stm->count = s.outputRowBytes - 1;
        answer = *stm->position++;
    });
    if (!ok) {
        EnterFailed(s);
        return -1;
    }
    return answer;
}

// Whole rows the caller asks for while no row is part-read are produced
// straight into the caller's memory; the rest, and every row after a
// part-read one, through the row buffer. Either way the bytes and their
// errors are the same.
int32_t DecoderRead(void* buffer, int32_t size, int32_t count, Stm* stm)
{
    if (size <= 0 || count <= 0)
        return 0;
    DecodeState& s = StateOf(stm);
    auto* out = static_cast<uint8_t*>(buffer);
    const int64_t n = static_cast<int64_t>(size) * count;
    int64_t done = 0;
    // The direct path needs a known row size, so before the first scan header, when outputRowBytes
    // is 0, reading starts through the buffer instead.
    if (out && stm->count <= 0 && !(stm->flags & (kStmError | kStmAtEnd)) && s.outputRowBytes > 0
        && n >= s.outputRowBytes) {
        bool more = true;
        const bool ok = WithRecovery(s.failure, [&] {
            while (n - done >= s.outputRowBytes && (more = NextRow(s, stm, out + done)))
                done += s.outputRowBytes;
        });
        // Rows finished before the error still count, because done lives outside the recovery
        // block. Only whole items are reported.
        if (!ok) {
            EnterFailed(s);
            return static_cast<int32_t>(done / size);
        }
        // When the image has ended, ReleaseWork has already pointed the Stm at the spare byte and
        // freed the row buffer, so this must be skipped.
        if (more) { // the row buffer holds nothing to read or unget into
            stm->base = stm->position = s.outputRow;
            stm->count = 0;
        }
    }
    if (done == 0)
        return StmGenericRead(buffer, size, count, stm);
    if (done == n)
        return count;
    // Less than a row is left, or the image ended and nothing more comes.
    const int64_t rest = std::min<int64_t>(n - done, std::max(s.outputRowBytes, 1));
    // With rows of 135 bytes and 300 asked for, 270 went straight out and the last 30 come from
    // here, leaving 105 in the buffer for the next read.
    const int32_t got = StmGenericRead(out + done, 1, static_cast<int32_t>(rest), stm);
    return done + got == n ? count : static_cast<int32_t>((done + got) / size);
}

// Frees everything the filter still owns and answers what closing the source answered, or 0 if the
// source stays open. The Stm is part of the state, so the pointer is dead afterwards.
int32_t DecoderClose(Stm* stm)
{
    DecodeState& s = StateOf(stm);
    FreeStoreRows(s);
    s.work.FreeAll();
    FreeSegmentList(s.stateMem, s.segments);
    if (s.app14Text)
        s.stateMem->Free(&s.stateMem, s.app14Text);
    int32_t answer = 0;
    if (s.closeSource && s.source)
        answer = s.source->procedures->Close(s.source);
    // Copied out first, because the field is destroyed with the state it has to free.
    const MemProcs* mem = s.stateMem;
    s.~DecodeState();
    mem->Free(&mem, &s);
    return answer;
}

} // namespace

const StmProcs DCTDecodeFilterProcs = {
    DecoderFill,
    NoFlush,
    DecoderRead,
    NoWrite,
    StmGenericUnget,
    StmGenericFlush,
    DecoderClose,
    StmAnswerMinusOne,
    StmAnswerMinusOne,
    StmAnswerMinusOne,
    NoSeek,
    StmAnswerMinusOne,
    StmAnswerZero,
    "!DCTDecodeFilter",
};

// Each call reads up to the next scan header or the end marker. A buffered image therefore takes
// one call per scan, while an unbuffered one is ready after its first.
int32_t DCTDecodeAdvance(Stm* filter)
{
    DecodeState& s = StateOf(filter);
    if (filter->flags & kStmError)
        return -1;
    bool ready = false;
    bool ok = WithRecovery(s.failure, [&] {
        switch (s.state) {
        case kBeforeSoi:
            s.lookahead = StmGetByte(s.source);
            s.state = kSegments;
            SegmentLoop(s);
            break;
        case kSegments:
            if (!s.wholeImage) {
                ready = true;
                return;
            }
            SegmentLoop(s);
            break;
        case kFinished:
        case kFailed:
            ReleaseWork(s);
            ready = true;
            return;
        default:
            if (s.eoiSeen || !s.wholeImage) {
                ready = true;
                return;
            }
            SegmentLoop(s);
            break;
        }
        ready = s.state < kScanReady || s.eoiSeen;
    });
    if (!ok) {
        EnterFailed(s);
        return -1;
    }
    if (ready)
        return -1;
    filter->count = 0;
    return 0;
}

// Looks at two entries only: the last one if it is below 64, otherwise the first. Listed values
// answer fixed factors and the rest are computed.
float EstimateQFactor(const uint16_t table[64])
{
    int c = table[63];
    if (c < 64) {
        switch (c) {
        case 1: return 0.0f;
        case 3: return 0.025f;
        case 8: return 0.075f;
        case 11: return 0.15f;
        case 20: return 0.25f;
        case 31: return 0.4f;
        case 39: return 0.5f;
        case 50: return 0.65f;
        case 59: return 0.76f;
        default:
            // For example 24 becomes 32 and answers 32 / 103, about 0.31, while 5 stays as it is
            // and answers about 0.05.
            if (c >= 12)
                c = c * 4 / 3;
            return static_cast<float>(c) / 103.0f;
        }
    }
    int d = table[0];
    switch (d) {
    case 16: return 1.0f;
    case 18: return 1.3f;
    case 22: return 1.5f;
    case 27: return 2.4f;
    default:
        // For example 30 becomes 44 and answers 2.75; from 40 upwards the result is held at 4.
        if (d >= 16)
            d = 2 * d - 16;
        float q = static_cast<float>(d) / 16.0f;
        return q > 4.0f ? 4.0f : q;
    }
}

Stm* DCTDecodeOpen(
    Stm* source, const DCTDecodeParams* params, DCTDecodeInfo* info, const MemProcs* stateMem, const MemProcs* workMem)
{
    if (!source)
        return nullptr;
    DCTDecodeParams defaults;
    const DCTDecodeParams& p = params ? *params : defaults;
    // Accepts 0, 1, 2 and 0x3fff; anything else is refused before any memory is taken.
    if (p.colourTransform != 0x3fff && p.colourTransform >= 3)
        return nullptr;
    auto* s = NewFilterState<DecodeState>(p, stateMem, workMem, kDecodePrefix);
    if (!s)
        return nullptr;
    s->kernels = SelectDecodeKernels();
    s->stm.procedures = &DCTDecodeFilterProcs;
    s->stm.flags = kStmReading;
    s->stm.base = s->stm.position = &s->spareByte;
    s->stm.client = source;
    s->source = source;
    s->closeSource = p.closeSource != 0;
    s->markerProc = p.markerProc;
    s->requestedTransform = p.colourTransform;
    s->extendedAsked = p.extendedPrecision != 0;
    s->wholeImage = p.wholeImageBuffering != 0;
    s->frame.allowsLargeMcu = true;
    // SetUpWork tests this flag bit rather than extendedAsked, so the request has to be copied
    // into it.
    if (s->extendedAsked)
        s->app14Flags = kApp14FlagExtendedPrecision;
    if (info) {
        // An answer of -1 alone is no failure; it is one with the error flag set or with no scan
        // reached, as when the image ends without any. DecoderClose then also closes the source if
        // closeSource was set.
        if (DCTDecodeAdvance(&s->stm) == -1 && (s->stm.flags & kStmError || s->state < kScanReady)) {
            DecoderClose(&s->stm);
            return nullptr;
        }
        *info = DCTDecodeInfo{};
        const Frame& f = s->frame;
        info->qFactor = EstimateQFactor(s->quant[0]);
        info->width = f.width;
        info->height = f.height;
        info->components = static_cast<uint8_t>(f.components);
        info->colourTransform = static_cast<uint8_t>(f.colourTransform);
        info->frameKind = f.kind;
        info->extendedPrecision = (s->app14Flags & kApp14FlagExtendedPrecision) ? 1 : 0;
        for (int c = 0; c < f.components; ++c) {
            info->h[c] = f.component[c].h;
            info->v[c] = f.component[c].v;
        }
        // Ownership passes to the caller: clearing the filter's pointer, here and for app14Text,
        // keeps DecoderClose from freeing memory the caller now holds.
        info->segments = s->segments;
        s->segments = nullptr;
        info->app14Version = s->app14Version;
        info->app14TextLength = s->app14TextLength;
        info->app14Text = s->app14Text;
        s->app14Text = nullptr;
        info->scanTableCount = s->scanTableCount;
        std::memcpy(info->scanOffsets, s->scanOffsets, sizeof info->scanOffsets);
        std::memcpy(info->scanNumbers, s->scanNumbers, sizeof info->scanNumbers);
    }
    s->opened = true;
    return &s->stm;
}

} // namespace squeezel
