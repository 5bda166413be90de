// State of one encode filter, shared by its stages (colour input, forward DCT
// and quantisation, entropy coding, markers). The filter's own Stm comes first.
#pragma once

#include "Required/Squeezel/codec/DctFilter.h"
#include "Required/Squeezel/codec/JpegEncodeFilter.h"
#include "Required/Squeezel/codec/JpegEncodeKernels.h"
#include "Required/Squeezel/codec/JpegEncoderTables.h"

#include <cstdint>

namespace squeezel::encode {

enum State : uint8_t { kBeforeHeaders = 0, kBeforeScan = 1, kTakingRows = 2, kRowsComplete = 3 };

struct HuffmanDefinition {
    uint8_t counts[17] = {}; // counts[L], L = 1..16
    uint8_t symbols[256] = {};
    int symbolCount = 0;
};

struct HuffmanCode {
    uint16_t code[256] = {};
    uint8_t size[256] = {}; // 0: the symbol has no code
    uint32_t packed[256] = {}; // (size << 16) | code, for one read per symbol
};

// An AC table's codes of the common case, a run of r zeros (up to 15) and a
// value v of -64 to 63, with the value bits after them: entry [r][v + 64] is
// (length << 27) | (code << bits | value bits), or 0 where the symbol has no
// code (and for v = 0), so that such a pair costs one read.
struct ShortCodes {
    static constexpr int kValues = 128;
    uint32_t entry[16][kValues] = {};
};

struct EncodeComponent {
    int quantTable = 0;
    int dcTable = 0;
    int acTable = 0;
    bool sixteen = false; // 16-bit samples (sample x 256)
    int rowSamples = 0; // component row length
    int validWidth = 0; // samples covered by the image
    int validHeight = 0; // rows covered by the image, whole picture
    void* rows = nullptr; // 8 x V component rows (uint8 or uint16)
    void* fullRows = nullptr; // 8 x maxV full-resolution rows when subsampled
    int blocksPerRow = 0; // in the store: mcusPerRow x H (one component: ceil(width / 8))
    int blockRows = 0;
    QuantBlock* store = nullptr;
    QuantBlock* rowBlocks = nullptr; // the V block rows of one MCU row, transformed
    int32_t lastDc = 0; // DC of the previous block transformed
    int32_t prediction = 0; // DC prediction of the entropy coder
};

struct EncodeState {
    Stm stm; // must stay first
    Stm* target = nullptr;
    bool closeTarget = false;
    const MemProcs* stateMem = &DefaultMemProcs;
    WorkMemory work;
    ErrorContext error;
    int32_t reserved = 0;
    RecoveryFrame failure;
    EncodeKernels kernels = kPlainEncodeKernels; // the processor path, chosen at open
    uint8_t state = kBeforeHeaders;
    bool opened = false;
    bool finished = false;

    Frame frame;
    int mode = 0;
    float qFactor = 1.0f;
    int maxQ = 85;
    bool largeSet = false;
    bool extended = false;
    int quantTables = 1;
    uint8_t written[2][64] = {}; // zig-zag
    uint8_t uncapped[2][64] = {};
    ScaledQuantTable quant[2] = {};

    int dcTables = 1;
    int acTables = 1;
    HuffmanDefinition dcDefinition[limits::kTableSlots];
    HuffmanDefinition acDefinition[limits::kTableSlots];
    HuffmanCode dcCode[limits::kTableSlots];
    HuffmanCode acCode[limits::kTableSlots];
    ShortCodes acShort[limits::kTableSlots]; // from acCode
    int64_t dcFreq[limits::kTableSlots][257] = {};
    int64_t acFreq[limits::kTableSlots][257] = {};

    bool wholeImage = false;
    bool optimise = false;
    bool perComponent = false;
    bool gathering = false; // statistics pass: count, write nothing
    int scriptNumber = 1;
    ScanScript script{};
    bool restartMarkers = false;
    int restartInterval = 0;

    EncodeComponent comp[limits::kMaxComponents];
    int mcusPerRow = 0;
    int mcuRows = 0;
    int rowBytes = 0;
    uint8_t* inputRow = nullptr;
    int rowsTaken = 0;
    int rowInMcu = 0;
    int mcuRow = 0;

    // Current scan.
    int scanComponents = 0;
    int scanComp[limits::kMaxComponents] = {};
    int ss = 0, se = 63, ah = 0, al = 0;
    int scanAcTable = 0;
    int mcusInScan = 0; // MCUs coded, for restarts
    int restartNumber = 0;
    bool headersWritten = false;
    bool tablesWritten = false;

    // Bit writer.
    uint64_t bits = 0;
    int bitCount = 0;
    int64_t bytesOut = 0;

    // Progressive end-of-band run with its buffered correction bits.
    int32_t eobRun = 0;
    uint8_t correction[256] = {};
    int correctionBits = 0;

    // Colour conversion tables.
    uint32_t tA[256] = {}, tB[256] = {}, tC[256] = {}, tD[256] = {}, tE[256] = {}, tF[256] = {};

    // Segments and APP14.
    const SegmentRecord* callerSegments = nullptr;
    bool jfifAllowed = false;
    bool keepCallerJfif = false;
    SegmentRecord* ownJfif = nullptr;
    SegmentRecord* commentRecord = nullptr;
    uint16_t app14Version = 0;
    uint32_t app14Flags = 0;
    char* app14Text = nullptr;
    int app14TextLength = 0;
    int markedScans = 0;
    uint8_t markedNumbers[limits::kMaxScanTable] = {};
    int32_t markedOffsets[limits::kMaxScanTable] = {};
    int32_t tablePosition = -1; // target position of the offsets, -1 unknown
};

inline EncodeState& StateOf(Stm* stm) { return *reinterpret_cast<EncodeState*>(stm); }

[[noreturn]] inline void Fail(EncodeState& s, int32_t code, int32_t detail = 0) { RaiseError(s.error, code, detail); }

// Colour input (JpegColourIn.cpp), with the plain path's kernels.
void BuildInputTables(EncodeState& s);
void ColourInPlain(const ColourInRow& row);
void DownsamplePlain8(const uint8_t* in, ptrdiff_t stride, int fh, int fv, uint8_t* out, int count);
void DownsamplePlain16(const uint16_t* in, ptrdiff_t stride, int fh, int fv, uint16_t* out, int count);
void ConvertRow(EncodeState& s, const uint8_t* row, int subRow);
void CompleteMcuRow(EncodeState& s, int rowsInMcu, bool lastMcuRow);

// Forward DCT and quantisation (JpegFdct.cpp), with the plain path's kernels.
void BuildScaledQuantisers(EncodeState& s);
void TransformPlain8(const uint8_t* in, ptrdiff_t stride, int blocks, const ScaledQuantTable& t, QuantBlock* out);
void TransformPlain16(const uint16_t* in, ptrdiff_t stride, int blocks, const ScaledQuantTable& t, QuantBlock* out);
using BlockSink = void (*)(EncodeState& s, int c, int blockRow, int blockCol, QuantBlock& block);
// Transforms the blocks of the MCU row into the components' rowBlocks; with a
// sink, then hands them to it in MCU order.
void TransformMcuRow(EncodeState& s, BlockSink sink);

// The transformed blocks of the MCU row in MCU order: fn(c, block row, block
// column, block, first of its MCU). Blocks lying wholly beyond the right edge
// (of components other than the only one) were not transformed: they take
// the DC of the block before them in that order.
template <class Fn> void ForEachMcuRowBlock(EncodeState& s, Fn&& fn)
{
    const Frame& f = s.frame;
    if (f.components == 1) {
        EncodeComponent& ec = s.comp[0];
        const int v = f.component[0].v;
        const int rows = CeilDiv(f.height, 8);
        for (int by = 0; by < v && s.mcuRow * v + by < rows; ++by)
            for (int bx = 0; bx < ec.blocksPerRow; ++bx)
                fn(0, s.mcuRow * v + by, bx, ec.rowBlocks[static_cast<size_t>(by) * ec.blocksPerRow + bx], true);
        return;
    }
    QuantBlock beyond{};
    for (int mx = 0; mx < s.mcusPerRow; ++mx) {
        bool first = true;
        for (int c = 0; c < f.components; ++c) {
            EncodeComponent& ec = s.comp[c];
            const auto& fc = f.component[c];
            for (int by = 0; by < fc.v; ++by)
                for (int bx = 0; bx < fc.h; ++bx) {
                    const int col = mx * fc.h + bx;
                    QuantBlock* block = &beyond;
                    if (col * 8 >= ec.validWidth) {
                        beyond.coef[0] = static_cast<int16_t>(ec.lastDc);
                    } else {
                        block = &ec.rowBlocks[static_cast<size_t>(by) * ec.blocksPerRow + col];
                        ec.lastDc = block->coef[0];
                    }
                    fn(c, s.mcuRow * fc.v + by, col, *block, first);
                    first = false;
                }
        }
    }
}

// Entropy coding (JpegHuffmanEncoder.cpp), with the plain path's map of the
// non-zero coefficients (QuantBlock::map).
uint64_t NonzeroPlain(const int16_t coef[64]);
void PutByte(EncodeState& s, int byte);
void PadBits(EncodeState& s);
void BuildHuffmanCode(EncodeState& s, const HuffmanDefinition& definition, HuffmanCode& code);
void BuildShortCodes(const HuffmanCode& code, ShortCodes& out);
void BuildOptimalDefinition(EncodeState& s, int64_t freq[257], HuffmanDefinition& definition, bool ac);
void BeginScanCoding(EncodeState& s);
void EncodeSequentialBlock(EncodeState& s, int c, const QuantBlock& block);
// Codes the MCU row's transformed blocks (sequential frames, rows as they
// come), restart markers included.
void EncodeMcuRow(EncodeState& s);
void BeforeMcu(EncodeState& s);
void EncodeScanFromStore(EncodeState& s);
void EndScanCoding(EncodeState& s);

// Markers (JpegMarkerWriter.cpp).
void WriteMarker(EncodeState& s, int code);
void WriteHeaders(EncodeState& s);
void WriteScanHeader(EncodeState& s);
void WriteEnd(EncodeState& s);

} // namespace squeezel::encode
