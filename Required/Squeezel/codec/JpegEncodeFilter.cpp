// The encode filter: open with its checks and set-up, the row intake through
// FlushBuffer, the encode steps (headers, scans, statistics pass, finish) and
// close. Every procedure that can fail is a recovery point: on an error the
// filter sets its error flag and answers -1 (or null).
#include "Required/Squeezel/codec/JpegEncodeFilter.h"

#include "Required/Squeezel/codec/CodecErrors.h"
#include "Required/Squeezel/codec/JpegEncodeState.h"
#include "Required/Squeezel/codec/JpegZigzag.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace squeezel {

using namespace encode;

namespace {

// Builds a complete marker segment in memory: FF, marker code, big-endian length, payload. The
// length field counts its own two bytes but not the marker, so a 14-byte payload gives 00 10 and
// an 18-byte record. The record comes from stateMem, not work memory, so it outlives Finish and is
// released in EncoderClose.
SegmentRecord* MakeRecord(EncodeState& s, int marker, const uint8_t* payload, int length)
{
    SegmentRecord* r = AllocateSegmentRecord(s.stateMem, length + 4);
    if (!r)
        Fail(s, kErrOutOfMemory, 1);
    uint8_t* b = r->Bytes();
    b[0] = 0xFF;
    b[1] = static_cast<uint8_t>(marker);
    b[2] = static_cast<uint8_t>((length + 2) >> 8);
    b[3] = static_cast<uint8_t>(length + 2);
    std::memcpy(b + 4, payload, static_cast<size_t>(length));
    return r;
}

// Builds the 14-byte JFIF payload: identifier with its terminating zero, version 1.2, units, two
// big-endian densities and a 0 by 0 thumbnail.
SegmentRecord* MakeJfif(EncodeState& s, const DCTEncodeParams& p)
{
    int units = p.jfifUnits, x = p.xDensity, y = p.yDensity;
    // One zero density discards both: units becomes 0, meaning a ratio with no unit, and the image
    // size stands in, since JFIF does not permit a zero density.
    if (x == 0 || y == 0) {
        units = 0;
        x = p.width;
        y = p.height;
    }
    const uint8_t payload[14] = {'J', 'F', 'I', 'F', 0, 1, 2, static_cast<uint8_t>(units), static_cast<uint8_t>(x >> 8),
        static_cast<uint8_t>(x), static_cast<uint8_t>(y >> 8), static_cast<uint8_t>(y), 0, 0};
    return MakeRecord(s, 0xE0, payload, sizeof payload);
}

// Scales the base tables by qFactor into two versions per table, one limited by maxQ alone and one
// also pulled down towards a per-coefficient cap. Both are filled in zigzag order. Setup must have
// chosen quantTables first, and BuildScaledQuantisers runs after this.
void LoadQuantisers(EncodeState& s)
{
    const Frame& f = s.frame;
    // The factors are at least 1 each, so a sum of 3 or more means that some direction is
    // subsampled. This affects the choice of the second table only.
    const bool subsampled = f.maxH + f.maxV >= 3;
    for (int t = 0; t < s.quantTables; ++t) {
        const uint8_t* base
            = t == 0 ? (s.largeSet ? kL1 : kL0) : (subsampled ? (s.largeSet ? kC3 : kC2) : (s.largeSet ? kC1 : kC0));
        const uint8_t* cap = t == 0 ? kLuminanceCap : kChrominanceCap;
        for (int k = 0; k < 64; ++k) {
            // The base tables are stored in natural order and the caps in zigzag order, which is
            // why only the base lookup goes through kZigzagToNatural. Above a qFactor of 1 the DC
            // step grows half as fast as the others: a base of 16 at qFactor 2 gives 16 + 8 = 24
            // for DC but 32 for AC.
            const double b = base[kZigzagToNatural[k]];
            // Truncations as written, in double and clamped before conversion so
            // that a huge QFactor cannot overflow an int.
            const double raw = (k == 0 && s.qFactor > 1.0f) ? b + std::trunc(b * (s.qFactor - 1.0) * 0.5 + 0.5)
                                                            : std::trunc(s.qFactor * b + 0.5);
            // The lower bound of 1 keeps a qFactor of 0 from producing a zero divisor. The upper
            // bound, at most 255, keeps the value within a byte.
            const int a = static_cast<int>(std::clamp(raw, 1.0, static_cast<double>(s.maxQ)));
            s.uncapped[t][k] = static_cast<uint8_t>(a);
            // A value over its cap drops to three quarters, but not below the cap: 80 with a cap
            // of 50 becomes 60, and with a cap of 70 becomes 70.
            s.written[t][k]
                = static_cast<uint8_t>(a <= cap[k] ? a : std::max<int>(cap[k], static_cast<int>(a * 0.75 + 0.5)));
        }
    }
}

// Picks ready-made Huffman tables by quality, for runs without a statistics pass. Coarser
// quantisation (larger qFactor) selects a lower class.
void LoadPreparedTables(EncodeState& s)
{
    const float q = s.qFactor;
    // Classes are even because each names a pair: class + 0 serves table 0 and class + 1 serves
    // table 1. A qFactor of 1.0 uses entries 2 and 3. Below 0.03125 AC has a further pair at 8
    // while DC stays at 6. No index past the pair arises, since more than two tables require
    // perComponent, which implies optimise.
    const int dcClass = q >= 1.453125f ? 0 : q >= 0.75f ? 2 : q >= 0.125f ? 4 : 6;
    const int acClass = q < 0.03125f ? 8 : dcClass;
    auto load = [](const PreparedTable& t, HuffmanDefinition& definition) {
        definition = HuffmanDefinition{};
        for (int len = 1; len <= 16; ++len)
            definition.counts[len] = t.counts[len - 1];
        std::memcpy(definition.symbols, t.symbols, static_cast<size_t>(t.symbolCount));
        definition.symbolCount = t.symbolCount;
    };
    for (int i = 0; i < s.dcTables; ++i)
        load(kPreparedDc[dcClass + i], s.dcDefinition[i]);
    for (int i = 0; i < s.acTables; ++i)
        load(kPreparedAc[acClass + i], s.acDefinition[i]);
}

// Turns the definitions into code tables, so they must be filled first: by LoadPreparedTables
// during set-up, or by BuildOptimalDefinition after the statistics pass. AC codes also get a
// derived short-code table, which must be rebuilt whenever the AC code changes.
void BuildCodes(EncodeState& s)
{
    for (int i = 0; i < s.dcTables; ++i)
        BuildHuffmanCode(s, s.dcDefinition[i], s.dcCode[i]);
    for (int i = 0; i < s.acTables; ++i) {
        BuildHuffmanCode(s, s.acDefinition[i], s.acCode[i]);
        BuildShortCodes(s.acCode[i], s.acShort[i]);
    }
}

// Derives everything that depends on the frame and options, then takes the work memory. It relies
// on Open having set mode, optimise, perComponent, wholeImage, restartMarkers and scriptNumber.
// The order inside matters too: table counts come before the quantisers, and buffer sizes come
// last.
void Setup(EncodeState& s, const DCTEncodeParams& p)
{
    Frame& f = s.frame;
    CheckFrame(s.error, f, p.colourTransform, true);
    // Each component's factors must divide the maxima. A horizontal factor of 2 beside a maximum
    // of 3 is refused, as 3 samples do not split into 2 equal groups.
    for (int c = 0; c < f.components; ++c)
        if (f.maxH % f.component[c].h != 0 || f.maxV % f.component[c].v != 0)
            Fail(s, kErrInvalidParameter, 10); // averaging needs whole groups
    s.extended
        = p.extendedPrecision != 0 && f.colourTransform != 0 && (f.blocksPerMcu == f.components || FusedKind(f) >= 2);
    s.app14Flags = kApp14FlagAveraging | (s.extended ? kApp14FlagExtendedPrecision : 0u);

    // The interval counts MCUs, and this makes it one MCU row. A lone component is coded one block
    // per MCU whatever its factors, hence 8 rather than 8 * maxH. For several components, width
    // 100 with maxH 2 gives 7.
    if (s.restartMarkers)
        s.restartInterval = f.components == 1 ? CeilDiv(f.width, 8) : CeilDiv(f.width, 8 * f.maxH);

    // Quantisation and Huffman table per component.
    s.quantTables = 1;
    for (int c = 0; c < f.components; ++c) {
        // With a colour transform, components 1 and 2 share the second table and a fourth stays on
        // the first. Without one, reduced sampling is the sign that a component can take the
        // coarser table.
        const bool chroma
            = f.colourTransform != 0 ? (c == 1 || c == 2) : (f.component[c].h < f.maxH || f.component[c].v < f.maxV);
        f.component[c].quantSelector = chroma ? 1 : 0;
        if (chroma)
            s.quantTables = 2;
        s.comp[c].quantTable = f.component[c].quantSelector;
        s.comp[c].dcTable = s.comp[c].acTable = s.comp[c].quantTable;
    }
    s.dcTables = s.acTables = s.quantTables;
    // Gives each component its own Huffman tables while the quantiser choice stays as set above.
    // Baseline JPEG allows two DC and two AC tables, so more than two components need the extended
    // frame kind, which is accepted here in mode 1 alone.
    if (s.perComponent && f.kind != kFrameProgressive) {
        for (int c = 0; c < f.components; ++c)
            s.comp[c].dcTable = s.comp[c].acTable = c;
        s.dcTables = s.acTables = f.components;
        if (f.components > 2) {
            if (s.mode != 1)
                Fail(s, kErrOptionCombination, 11);
            if (f.kind == kFrameBaseline)
                f.kind = kFrameExtended;
        }
    }
    if (f.kind == kFrameProgressive) {
        s.script = ProgressiveScript(s.scriptNumber, f.components);
        if (!s.script.entries)
            Fail(s, kErrInvalidParameter, 12); // no script for this component count
        s.dcTables = 1;
        s.acTables = s.script.acTables;
        // Records the one-based numbers of the marked scans. RunStoredScans fills markedOffsets in
        // the same script order, so the two arrays match entry by entry.
        s.markedScans = 0;
        for (int i = 0; i < s.script.count; ++i)
            if (s.script.entries[i].marked)
                s.markedNumbers[s.markedScans++] = static_cast<uint8_t>(i + 1);
    }
    LoadQuantisers(s);
    BuildScaledQuantisers(s);
    if (f.colourTransform != 0)
        BuildInputTables(s);

    // Work memory.
    s.mcusPerRow = CeilDiv(f.width, 8 * f.maxH);
    s.mcuRows = CeilDiv(f.height, 8 * f.maxV);
    s.rowBytes = f.width * f.components;
    s.inputRow = static_cast<uint8_t*>(s.work.Take(s.error, static_cast<size_t>(s.rowBytes)));
    for (int c = 0; c < f.components; ++c) {
        EncodeComponent& ec = s.comp[c];
        const auto& fc = f.component[c];
        // Extended precision widens the first three components to 16-bit samples; a fourth stays
        // at 8 bits, so sample size is decided per component.
        ec.sixteen = s.extended && c < 3;
        const size_t size = ec.sixteen ? 2 : 1;
        // rowSamples is padded to whole MCUs while validWidth counts real samples. For width 101,
        // h 1 and maxH 2 there are 7 MCUs: 56 samples are allocated and 51 are valid.
        ec.rowSamples = s.mcusPerRow * 8 * fc.h;
        ec.validWidth = CeilDiv(f.width * fc.h, f.maxH);
        ec.validHeight = CeilDiv(f.height * fc.v, f.maxV);
        ec.rows = s.work.Take(s.error, static_cast<size_t>(8 * fc.v) * ec.rowSamples * size);
        // A subsampled component also gets a full-resolution buffer for one MCU row, in addition
        // to its reduced one.
        if (fc.h != f.maxH || fc.v != f.maxV)
            ec.fullRows = s.work.Take(s.error, static_cast<size_t>(8 * f.maxV) * s.mcusPerRow * 8 * f.maxH * size);
        // A single component has no interleaving, so its row holds just the blocks the width
        // needs. At width 20 and h 2 that is 3, where MCU padding would give 4.
        if (f.components == 1) {
            ec.blocksPerRow = CeilDiv(f.width, 8);
            ec.blockRows = s.mcuRows * fc.v;
        } else {
            ec.blocksPerRow = s.mcusPerRow * fc.h;
            ec.blockRows = s.mcuRows * fc.v;
        }
        if (s.wholeImage)
            ec.store = static_cast<QuantBlock*>(
                s.work.Take(s.error, static_cast<size_t>(ec.blocksPerRow) * ec.blockRows * sizeof(QuantBlock)));
        ec.rowBlocks = static_cast<QuantBlock*>(
            s.work.Take(s.error, static_cast<size_t>(ec.blocksPerRow) * fc.v * sizeof(QuantBlock)));
    }
    // With optimisation the codes cannot exist yet, because they depend on counts from the whole
    // image; RunStoredScans builds them later.
    if (!s.optimise) {
        LoadPreparedTables(s);
        BuildCodes(s);
    }
    // The stream's buffer is exactly one row, so running out of room coincides with a complete
    // row.
    s.stm.base = s.stm.position = s.inputRow;
    s.stm.count = s.rowBytes;
}

// Sets the component list, spectral range and bit positions for one scan, from the script if
// progressive, otherwise all components over the full range 0 to 63. It is run for statistics as
// well as for output.
void StartScan(EncodeState& s, int index)
{
    const Frame& f = s.frame;
    if (f.kind == kFrameProgressive) {
        const ScanEntry& e = s.script.entries[index];
        s.scanComponents = e.count;
        for (int i = 0; i < e.count; ++i)
            s.scanComp[i] = e.first + i;
        s.ss = e.ss;
        s.se = e.se;
        s.ah = e.ah;
        s.al = e.al;
        s.scanAcTable = e.acTable;
    } else {
        s.scanComponents = f.components;
        for (int c = 0; c < f.components; ++c)
            s.scanComp[c] = c;
        s.ss = 0;
        s.se = 63;
        s.ah = s.al = 0;
    }
    // The statistics pass must leave the target untouched: the file headers have not been written
    // at that point.
    if (!s.gathering)
        WriteScanHeader(s);
    BeginScanCoding(s);
    s.state = kTakingRows;
}

// Sink for TransformMcuRow that copies each block into the component's whole-image store, row by
// row, where later scans can read it repeatedly. It needs store, which Setup allocates only when
// wholeImage is set.
void StoreSink(EncodeState& s, int c, int row, int col, QuantBlock& block)
{
    EncodeComponent& ec = s.comp[c];
    ec.store[static_cast<size_t>(row) * ec.blocksPerRow + col] = block;
}

// Encodes from the stored blocks once all rows are in. When optimising, the scans run twice: first
// to count symbols, then, with tables built from the counts, to produce output.
void RunStoredScans(EncodeState& s)
{
    const int scans = s.frame.kind == kFrameProgressive ? s.script.count : 1;
    if (s.optimise) {
        s.gathering = true;
        for (int i = 0; i < scans; ++i) {
            StartScan(s, i);
            EncodeScanFromStore(s);
            EndScanCoding(s);
        }
        s.gathering = false;
        // Counts are gathered over all scans before any table is built, since scans can share a
        // table. Headers follow the codes because they could not be written during Open.
        for (int i = 0; i < s.dcTables; ++i)
            BuildOptimalDefinition(s, s.dcFreq[i], s.dcDefinition[i], false);
        for (int i = 0; i < s.acTables; ++i)
            BuildOptimalDefinition(s, s.acFreq[i], s.acDefinition[i], true);
        BuildCodes(s);
        WriteHeaders(s);
    }
    int marked = 0;
    for (int i = 0; i < scans; ++i) {
        StartScan(s, i);
        EncodeScanFromStore(s);
        EndScanCoding(s);
        // The offset is taken after EndScanCoding, so it marks the output position just past the
        // scan.
        if (s.frame.kind == kFrameProgressive && s.script.entries[i].marked)
            s.markedOffsets[marked++] = static_cast<int32_t>(s.bytesOut);
    }
}

// Completes the image after the last row. Without the store the scan opened by Open is still
// running and needs only its end.
void Finish(EncodeState& s)
{
    if (s.wholeImage)
        RunStoredScans(s);
    else
        EndScanCoding(s);
    WriteEnd(s);
    if (s.target->flags & kStmError)
        Fail(s, kErrOutOfOrder, 20);
    s.state = kRowsComplete;
    s.finished = true;
    // This frees the row buffer along with the other work memory. Clearing inputRow makes
    // RowPending false and shuts the direct path in EncoderWrite.
    s.work.FreeAll();
    s.inputRow = nullptr;
}

// Takes one whole row: the buffered one, or one straight from the caller.
void TakeRow(EncodeState& s, const uint8_t* row)
{
    const Frame& f = s.frame;
    if (s.rowsTaken >= f.height)
        Fail(s, kErrOutOfOrder, 21);
    ConvertRow(s, row, s.rowInMcu);
    ++s.rowsTaken;
    ++s.rowInMcu;
    const bool last = s.rowsTaken == f.height;
    // An MCU row is complete after 8 * maxV rows or at the image's end. With height 20 and maxV 1
    // this fires after rows 8, 16 and 20, the last time with 4 rows, and CompleteMcuRow is told
    // both the row count and that it is the last.
    if (s.rowInMcu == 8 * f.maxV || last) {
        CompleteMcuRow(s, s.rowInMcu, last);
        // With the store, blocks are only kept until Finish; otherwise the MCU row is encoded at
        // once and output proceeds while rows arrive.
        if (s.wholeImage) {
            TransformMcuRow(s, StoreSink);
        } else {
            TransformMcuRow(s, nullptr);
            EncodeMcuRow(s);
        }
        ++s.mcuRow;
        s.rowInMcu = 0;
        if (s.target->flags & (kStmAtEnd | kStmError))
            Fail(s, kErrOutOfOrder, 22);
    }
    if (last)
        Finish(s);
}

// A full buffer is not encoded at the moment its last byte lands, but at the next byte, flush or
// close. An image written bytewise may therefore be finished only by EncoderFlushAll or
// EncoderClose.
bool RowPending(const EncodeState& s) { return s.inputRow && s.stm.position == s.inputRow + s.rowBytes; }

// Called with the byte that no longer fits. The full row is encoded first, then the byte opens the
// next row. A byte of -1 stores nothing and answers -1 even on success, so the error flag tells
// the cases apart.
int32_t EncoderFlushBuffer(int32_t byte, Stm* stm)
{
    EncodeState& s = StateOf(stm);
    if (stm->flags & kStmError)
        return -1;
    bool ok = WithRecovery(s.failure, [&] {
        if (RowPending(s))
            TakeRow(s, s.inputRow);
        if (byte == -1)
            return;
        if (s.finished)
            Fail(s, kErrOutOfOrder, 23); // more bytes than the image holds
        stm->position = stm->base = s.inputRow;
        *stm->position++ = static_cast<uint8_t>(byte);
        // One place is already used by the byte just stored.
        stm->count = s.rowBytes - 1;
    });
    if (!ok) {
        StmSetError(stm);
        return -1;
    }
    return byte == -1 ? -1 : (byte & 0xff);
}

// Whole rows the caller hands over while no row is part-filled go straight
// from the caller's memory to the colour conversion; the rest, and every
// row after a part-filled one, through the row buffer. Either way the rows
// and their errors are the same.
int32_t EncoderWrite(const void* buffer, int32_t size, int32_t count, Stm* stm)
{
    if (size <= 0 || count <= 0)
        return 0;
    EncodeState& s = StateOf(stm);
    const auto* in = static_cast<const uint8_t*>(buffer);
    // The product is formed in 64 bits, as size * count can exceed an int32.
    const int64_t n = static_cast<int64_t>(size) * count;
    int64_t done = 0;
    if (!(stm->flags & kStmError) && s.inputRow && stm->position == s.inputRow && n >= s.rowBytes) {
        const bool ok = WithRecovery(s.failure, [&] {
            while (n - done >= s.rowBytes && !s.finished) {
                TakeRow(s, in + done);
                // Advanced only after TakeRow returns, so a row that fails is not counted in the
                // answer.
                done += s.rowBytes;
            }
        });
        if (s.finished || !ok)
            stm->count = 0; // the row buffer is gone: a further byte is refused
        if (!ok) {
            StmSetError(stm);
            return static_cast<int32_t>(done / size);
        }
    }
    if (done == 0)
        return StmGenericWrite(buffer, size, count, stm);
    if (done == n)
        return count;
    // Less than a row is left, or the image is complete and the first byte
    // left is refused.
    const int64_t rest = std::min<int64_t>(n - done, s.rowBytes);
    // Sent as single bytes because the direct rows may have ended inside an item. With size 3,
    // count 250 and 300-byte rows, 600 bytes go directly and 150 are buffered; the total of 750
    // answers 250. A shortfall is rounded down to whole items.
    const int32_t written = StmGenericWrite(in + done, 1, static_cast<int32_t>(rest), stm);
    return done + written == n ? count : static_cast<int32_t>((done + written) / size);
}

// Encodes a complete pending row and flushes the target. A part-filled row stays in the buffer,
// since it cannot be converted yet.
int32_t EncoderFlushAll(Stm* stm)
{
    EncodeState& s = StateOf(stm);
    if (stm->flags & kStmError)
        return -1;
    bool ok = WithRecovery(s.failure, [&] {
        if (RowPending(s)) {
            TakeRow(s, s.inputRow);
            // If that row was the last, Finish has already released the buffer, so there is
            // nothing to re-arm.
            if (!s.finished) {
                stm->position = stm->base = s.inputRow;
                stm->count = s.rowBytes;
            }
        }
    });
    if (!ok) {
        StmSetError(stm);
        return -1;
    }
    return s.target->procedures->Flush(s.target) == -1 ? -1 : 0;
}

// Finishes the image if its last row is still pending, then releases everything, whether or not an
// error occurred. It also serves a failed open, where opened is false and the missing rows are not
// reported. The caller's segment list is not freed here.
int32_t EncoderClose(Stm* stm)
{
    EncodeState& s = StateOf(stm);
    if (!(stm->flags & kStmError) && s.opened && !s.finished) {
        bool ok = WithRecovery(s.failure, [&] {
            if (RowPending(s))
                TakeRow(s, s.inputRow);
            if (!s.finished)
                Fail(s, kErrOutOfOrder, 24); // rows still missing
        });
        if (!ok)
            StmSetError(stm);
    }
    int32_t answer = (stm->flags & kStmError) ? -1 : 0;
    // The target is closed even after an error, and a failure to close it turns the answer into
    // -1.
    if (s.closeTarget && s.target && s.target->procedures->Close(s.target) == -1)
        answer = -1;
    s.work.FreeAll();
    FreeSegmentList(s.stateMem, s.ownJfif);
    FreeSegmentList(s.stateMem, s.commentRecord);
    if (s.app14Text)
        s.stateMem->Free(&s.stateMem, s.app14Text);
    // The allocator pointer is copied out first because the state that holds it is destroyed
    // before its own memory is freed.
    const MemProcs* mem = s.stateMem;
    s.~EncodeState();
    mem->Free(&mem, &s);
    return answer;
}

// Stubs for the reading, pushback and seeking entries of a stream that is only written: they
// report failure or zero items without touching the state.
int32_t NoFill(Stm*) { return -1; }
int32_t NoRead(void*, int32_t, int32_t, Stm*) { return 0; }
int32_t NoUnget(int32_t, Stm*) { return -1; }
int32_t NoSeek(Stm*, int32_t, int32_t) { return -1; }

// Validates the parameters, settles the options and, where possible, starts the output. It runs
// inside the recovery point of DCTEncodeOpen, so a Fail here ends in EncoderClose, which releases
// whatever was already allocated.
void Open(EncodeState& s, const DCTEncodeParams& p)
{
    Frame& f = s.frame;
    if (p.components < 1 || p.components > limits::kMaxComponents || p.width == 0 || p.height == 0)
        Fail(s, kErrInvalidParameter, 30);
    // JFIF covers grey and YCbCr images, so the segment is limited to one component, or three with
    // the colour transform, and to mode 0.
    s.jfifAllowed = p.mode == 0 && (p.components == 1 || (p.components == 3 && p.colourTransform == 1));
    const bool writeJfif = s.jfifAllowed && p.writeJfif;
    if (writeJfif && p.jfifUnits >= 3)
        Fail(s, kErrInvalidParameter, 31);
    if (p.commentLength > limits::kMaxCommentLength)
        Fail(s, kErrCommentTooLong, 32);
    if (p.app14TextLength != 0 && !p.app14)
        Fail(s, kErrOptionCombination, 33);
    if (p.app14TextLength < 0)
        Fail(s, kErrHuffmanTableTooLarge, 34);
    if (p.qFactor < 0 || std::isnan(p.qFactor))
        Fail(s, kErrInvalidParameter, 35);
    if (p.mode > 2)
        Fail(s, kErrInvalidParameter, 36);
    if (p.mode == 2 && (p.progressiveScript < 1 || p.progressiveScript > 4))
        Fail(s, kErrInvalidParameter, 37);
    s.wholeImage = p.wholeImageBuffering != 0;
    s.app14Version = p.app14 ? 100 : 0;
    s.mode = p.mode;
    f.kind = p.mode == 2 ? kFrameProgressive : kFrameBaseline;
    f.allowsLargeMcu = p.mode != 0;
    int passes = p.optimisationPasses;
    // Progressive mode needs all coefficients for its repeated scans and has no prepared tables to
    // fall back on, so it forces the store and at least one statistics pass.
    if (p.mode == 2) {
        s.wholeImage = true;
        s.scriptNumber = p.progressiveScript;
        if (passes == 0)
            passes = 1;
    }
    if (passes >= 1) {
        s.optimise = true;
        s.perComponent = passes >= 2;
        s.wholeImage = true; // the statistics pass reads the store; rows come once
    }
    s.restartMarkers = p.mode != 2 && !p.noRestartMarkers;
    s.callerSegments = p.segments;
    s.keepCallerJfif = false;
    if (p.segments) {
        const SegmentRecord* r = p.segments;
        const uint8_t* b = r->Bytes();
        // Only the first caller record is examined. The length test of 9 covers the 4 header bytes
        // and the 5 identifier bytes, so the reads stay inside the record. If it is a permitted
        // JFIF segment, no second one is generated below.
        const bool jfif
            = r->length >= 9 && b[1] == 0xE0 && ((b[2] << 8) | b[3]) >= 11 && std::memcmp(b + 4, "JFIF", 5) == 0;
        s.keepCallerJfif = jfif && s.jfifAllowed;
    }
    if (p.comment && p.commentLength > 0)
        s.commentRecord = MakeRecord(s, 0xFE, reinterpret_cast<const uint8_t*>(p.comment), p.commentLength);
    if (writeJfif && !s.keepCallerJfif)
        s.ownJfif = MakeJfif(s, p);
    if (p.app14TextLength > 0 && p.app14Text) {
        // The text is copied, so the caller's buffer need not outlive the open; callerSegments, by
        // contrast, is kept as a pointer.
        s.app14Text = static_cast<char*>(s.stateMem->Allocate(&s.stateMem, static_cast<size_t>(p.app14TextLength)));
        if (!s.app14Text)
            Fail(s, kErrOutOfMemory, 38);
        std::memcpy(s.app14Text, p.app14Text, static_cast<size_t>(p.app14TextLength));
        s.app14TextLength = p.app14TextLength;
    }
    Setup(s, p);
    s.state = kBeforeHeaders;
    // Without optimisation the tables are final, so headers reach the target during the open,
    // before any row. Otherwise RunStoredScans writes them.
    if (!s.optimise)
        WriteHeaders(s);
    if (!s.wholeImage)
        StartScan(s, 0);
    else
        s.state = kTakingRows;
}

} // namespace

// Entries are matched to StmProcs by position, so their order must follow that structure.
const StmProcs DCTEncodeFilterProcs = {
    NoFill,
    EncoderFlushBuffer,
    NoRead,
    EncoderWrite,
    NoUnget,
    EncoderFlushAll,
    EncoderClose,
    StmAnswerMinusOne,
    StmAnswerMinusOne,
    StmAnswerMinusOne,
    NoSeek,
    StmAnswerMinusOne,
    StmAnswerZero,
    "!DCTEncodeFilter",
};

// Creates the filter state, fills in the frame and quality settings, and runs Open under recovery.
// It answers null on failure; once the state exists, a failed open goes through EncoderClose and
// so also closes the target if closeTarget is set.
Stm* DCTEncodeOpen(Stm* target, const DCTEncodeParams* params, const MemProcs* stateMem, const MemProcs* workMem)
{
    if (!target || !params)
        return nullptr;
    const DCTEncodeParams& p = *params;
    auto* s = NewFilterState<EncodeState>(p, stateMem, workMem, kEncodePrefix);
    if (!s)
        return nullptr;
    s->kernels = SelectEncodeKernels();
    s->stm.procedures = &DCTEncodeFilterProcs;
    s->stm.flags = kStmWriting;
    s->stm.client = target;
    s->target = target;
    s->closeTarget = p.closeTarget != 0;
    Frame& f = s->frame;
    f.width = p.width;
    f.height = p.height;
    f.components = p.components;
    for (int c = 0; c < limits::kMaxComponents; ++c) {
        f.component[c].id = static_cast<uint8_t>(c + 1);
        // A zero first horizontal factor means no sampling was given, and every component then
        // gets 1 by 1.
        f.component[c].h = p.h[0] == 0 ? 1 : p.h[c];
        f.component[c].v = p.h[0] == 0 ? 1 : p.v[c];
    }
    s->qFactor = p.qFactor;
    s->largeSet = p.width >= 1300 || p.height >= 1300 || p.qFactor > 1.31f;
    s->maxQ = 85;
    // The quantiser ceiling rises with qFactor: 1.5 gives 94, and it stops at 255. A NaN fails
    // these comparisons, keeps 85 and is refused in Open.
    if (p.qFactor > 1.01f)
        s->maxQ = static_cast<int>(std::min(255.0, std::trunc((p.qFactor - 1.0) * 18.0 + 85.0)));
    bool ok = WithRecovery(s->failure, [&] { Open(*s, p); });
    if (!ok) {
        StmSetError(&s->stm);
        s->opened = false;
        EncoderClose(&s->stm);
        return nullptr;
    }
    s->opened = true;
    return &s->stm;
}

} // namespace squeezel
