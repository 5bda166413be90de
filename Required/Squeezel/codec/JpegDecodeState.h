// State of one decode filter, shared by its stages (markers, entropy, inverse
// DCT, colour output). The filter's own Stm comes first.
#pragma once

#include "Required/Squeezel/codec/DctFilter.h"
#include "Required/Squeezel/codec/JpegDecodeFilter.h"
#include "Required/Squeezel/codec/JpegDecodeKernels.h"

#include <cstdint>

namespace squeezel::decode {

enum State : uint8_t {
    kBeforeSoi = 0,
    kSegments = 1,
    kFinished = 2,
    kFailed = 3,
    kScanReady = 4,
    kDelivering = 5,
};

// Bits of the direct tables that resolve most codes in one read.
inline constexpr int kFastBits = 10;

struct HuffmanTable {
    bool defined = false;
    uint8_t counts[17] = {}; // counts[L], L = 1..16
    uint8_t symbols[limits::kMaxHuffmanSymbols] = {};
    int32_t maxcode[18] = {}; // left-aligned 16-bit, -1 for no code; [17] sentinel
    int32_t valueOffset[17] = {};
    int32_t limit = 0;
    // Next 7 bits: (symbol << 8) | length for short codes, else 16 + (L - 1)
    // with L the length where the search starts.
    uint16_t lookahead[128];
    // Next kFastBits bits: (symbol << 8) | length for codes of up to
    // kFastBits bits, 0 otherwise.
    uint16_t fast[1 << kFastBits] = {};
    // Next kFastBits bits, where a code and its value bits both fit in them:
    // (value << 16) | (run << 8) | code and value length; 0 otherwise. DC
    // tables: every size, run 0; AC tables: sizes 1 to 15 only.
    int32_t fastValue[1 << kFastBits] = {};

    HuffmanTable()
    {
        for (auto& e : lookahead)
            e = 32; // no code: the search starts past length 16
    }
};

struct ComponentState {
    int rowSamples = 0; // samples per sample row
    int blocksPerRow = 0; // in the coefficient store
    int blockRows = 0;
    bool elevenBit = false; // 11-bit samples in the sample rows
    void* sampleRows = nullptr; // 8 x V rows of rowSamples (uint8 or uint16)
    // Coefficient store (whole-image buffering): one block row per entry,
    // allocated zeroed when a scan first writes into it, so that memory
    // follows the data the stream delivers; a row never written reads as
    // zero blocks.
    uint8_t** storeRows = nullptr;
    bool byteCoefficients = false; // 65 bytes per block, else 65 x int16
    int blockBytes = 130;
    int32_t* dequant = nullptr; // zig-zag order, 80 entries
};

struct ScanComponent {
    int component = 0;
    int dcTable = 0;
    int acTable = 0;
    int32_t prediction = 0;
};

struct DecodeState {
    Stm stm; // must stay first
    Stm* source = nullptr;
    bool closeSource = false;
    const MemProcs* stateMem = &DefaultMemProcs;
    WorkMemory work;
    ErrorContext error;
    int32_t reserved = 0;
    MarkerProc markerProc = nullptr;
    int32_t requestedTransform = 1;
    bool extendedAsked = false;
    bool wholeImage = false;
    bool opened = false;
    RecoveryFrame failure;
    DecodeKernels kernels = kPlainDecodeKernels; // the processor path, chosen at open

    uint8_t state = kBeforeSoi;
    int restartInterval = 0;
    int restartsToGo = 0;
    int expectedRestart = 0;
    bool eoiSeen = false;
    bool soiSeen = false;
    bool frameSeen = false;
    bool dqtSeen = false;
    bool dhtSeen = false;
    bool sosSeen = false;
    int scanCount = 0; // scans decoded (buffered) or started
    int scansDelivered = 0;
    int rowsProduced = 0;

    Frame frame;
    uint16_t quant[limits::kTableSlots][64] = {};
    int definedQuantTables = 0;
    HuffmanTable dc[limits::kTableSlots];
    HuffmanTable ac[limits::kTableSlots];
    ComponentState comp[limits::kMaxComponents];
    int32_t dequant[limits::kTableSlots][80] = {}; // zero past 63
    // The block being decoded: natural order and a scratch entry, zero
    // between blocks (the inverse DCT leaves it so).
    alignas(64) int32_t block[80] = {};

    // Current scan.
    int scanComponents = 0;
    ScanComponent scan[limits::kMaxComponents];
    int ss = 0, se = 63, ah = 0, al = 0;
    int mcusPerRow = 0, mcuRows = 0; // MCU geometry of the current scan
    int mcuRow = 0; // next MCU row to decode (unbuffered)
    int32_t eobRun = 0;

    // Entropy reader: look-ahead byte (-1 at end) and bit buffer.
    int32_t lookahead = -1;
    int32_t pending = -1; // marker code met in entropy data, read next
    uint64_t bits = 0;
    int bitCount = 0;
    int fakeBits = 0; // zero bits padded after a marker or the end
    bool markerHit = false;
    bool sourceEnded = false;

    // Output.
    bool extended = false; // 11-bit path in force
    bool fused = false; // a fused layout (kinds 2 to 5) converts in one pass
    int outputLine = 0; // block line a
    int outputSub = 0; // sub-row b
    int outputRowBytes = 0;
    uint8_t* outputRow = nullptr;
    uint8_t spareByte = 0; // the Stm's buffer while no row is held
    void* expandRow = nullptr; // width samples of one component (uint8 or uint16)
    int32_t* colourP = nullptr;
    int32_t* colourQ = nullptr;

    // APP14.
    uint16_t app14Version = 0;
    uint32_t app14Flags = 0;
    bool app14Seen = false;
    char* app14Text = nullptr;
    uint16_t app14TextLength = 0;
    int32_t scanTableCount = 0;
    int32_t scanOffsets[limits::kMaxScanTable] = {};
    uint8_t scanNumbers[limits::kMaxScanTable] = {};
    SegmentRecord* segments = nullptr;
    const uint8_t* zeroStoreRow = nullptr; // the widest store row, all zero
};

inline DecodeState& StateOf(Stm* stm) { return *reinterpret_cast<DecodeState*>(stm); }

[[noreturn]] inline void Fail(DecodeState& s, int32_t code, int32_t detail = 0) { RaiseError(s.error, code, detail); }

// Markers and segments (JpegMarkerReader.cpp).
int32_t ReadByte(DecodeState& s);
int NextMarker(DecodeState& s);
// Reads the segment of marker m; answers the marker's effect on the loop.
enum class SegmentEffect { kContinue, kSoi, kEoi, kSos };
SegmentEffect ReadSegment(DecodeState& s, int marker);

// Entropy decoding (JpegHuffmanDecoder.cpp).
void BuildHuffmanTable(HuffmanTable& table, bool ac);
void ResetBits(DecodeState& s);
void DecodeMcuRow(DecodeState& s); // unbuffered: into the sample rows
void DecodeScanToStore(DecodeState& s); // whole-image buffering
void StoredMcuRowToSamples(DecodeState& s, int mcuRow);
void FreeStoreRows(DecodeState& s);

// Inverse DCT, the plain path (JpegIdct.cpp): block of 65 entries in natural
// order, zeroed on return.
void InverseDct8(int32_t* block, int maxRow, int maxCol, uint8_t* out, int stride);
void InverseDct8(int32_t* block, int maxRow, int maxCol, uint16_t* out, int stride);
void InverseDct11(int32_t* block, int maxRow, int maxCol, uint16_t* out, int stride);
void BuildDequantTable(const uint16_t quant[64], int32_t out[80]);

// Colour output (JpegColourOut.cpp), with the plain path's row conversions.
void BuildColourTables(DecodeState& s);
void ProduceRow(DecodeState& s); // output row of block line a, sub-row b
void ProduceRow(DecodeState& s, uint8_t* out); // the same into out (outputRowBytes)
void ConvertRowPlain8(const ColourRow<uint8_t>& row);
void ConvertRowPlain16(const ColourRow<uint16_t>& row);

} // namespace squeezel::decode
