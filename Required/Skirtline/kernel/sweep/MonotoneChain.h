// A monotone chain: the integer polyline by which the sweep sees one monotone
// piece of an input segment. Points come from exact forward differencing in
// 32.32 fixed point, so reruns give the same polyline; they increase strictly
// in the sweep order (y strictly, except a two-point horizontal chain, which
// runs in x). Pieces that need more than 2^10 steps are generated one block at
// a time as the sweep passes each block's end. Chains are also monotone in x,
// so the box of any run of points is the box of its two ends.
#pragma once

#include "Required/Skirtline/kernel/sweep/CubicSegment.h"
#include "Required/Skirtline/kernel/sweep/KernelMemory.h"
#include "Required/Skirtline/kernel/sweep/SlotTree.h"
#include "Required/Skirtline/kernel/sweep/SweepPoint.h"

#include <cstdint>

namespace skirtline::sweep {

struct Label;
struct Face;
struct BoundaryEdge;
struct SweepEdge;

// What chains need of their sweep: the point storage and the tolerance.
struct ChainContext {
    SizeClassPool* points = nullptr;
    double tolerance = 0.25;
};

inline constexpr int kMaxExactDepth = 10;

enum MonotoneChainFlags : uint8_t {
    kChainReversed = 1, // the piece runs downward in its ring
};

struct MonotoneChain : SlotElement {
    SweepEdge* edge = nullptr;
    // The region left of the chain: its label and face.
    const Label* label = nullptr;
    Face* face = nullptr;
    // The boundary edge this chain carries, or null.
    BoundaryEdge* boundary = nullptr;
    // Sweep-line order.
    MonotoneChain* next = nullptr;
    MonotoneChain* prev = nullptr;
    // Scratch lists of one event point: the chains through it below, and the
    // chains leaving it.
    MonotoneChain* groupNext = nullptr;
    MonotoneChain* aboveNext = nullptr;
    int32_t id = 0; // the edge's indeterminate number: the tie-break of coincident chains
    uint8_t flags = 0;
    // Scratch of one event point.
    uint8_t carrier = 0;
    uint8_t ends = 0;
    uint8_t fresh = 0; // started or advanced a block at this point
    float endParameter = 0;
    IntPoint direction;            // of the segment leaving the point
    const Label* rightLabel = nullptr; // of the region right of a carrier's bundle

    CubicSegment piece; // oriented to run upward
    double blockStep = 1;
    double blockStart = 0;
    double blockEnd = 1;
    int32_t blockIndex = 0;
    int32_t blockCount = 1;
    IntPoint* points = nullptr;
    uint16_t pointCount = 0;
    int8_t sizeClass = 127;
    uint16_t runCount = 0;
    uint16_t removedCount = 0;
    int32_t cacheIndex = -1;

    // Orients piece upward and flattens its first block.
    void begin(ChainContext& context, const CubicSegment& pieceInRingOrder);
    // Flattens the next block; answers whether it is the last.
    bool advanceBlock(ChainContext& context);
    bool isLastBlock() const { return blockIndex >= blockCount; }
    void releasePoints(ChainContext& context);

    IntPoint firstPoint() const { return points[0]; }
    IntPoint lastPoint() const { return points[pointCount - 1]; }
    IntPoint pointAt(int i) const { return points[i]; }
    IntPoint segmentVector(int i) const { return points[i + 1] - points[i]; }
    // Sign of last x - first x.
    int xDirection() const;
    // The x extent of the whole piece, which holds every block's points:
    // read from the record, where the points are a fetch away.
    int32_t pieceLowX() const { return piece.p0.x < piece.p3.x ? piece.p0.x : piece.p3.x; }
    int32_t pieceHighX() const { return piece.p0.x < piece.p3.x ? piece.p3.x : piece.p0.x; }
    // The segment i with points[i] <= p < points[i + 1] in the sweep order (the
    // last segment for the last point), or -1 outside the chain.
    // The segment found last is tried first, inline: searches along the
    // sweep mostly land on it again. A fresh block tries its first segment,
    // where the sweep meets it (the only one of a straight piece's chain);
    // the try checks the cached segment fully, so a wrong guess costs only
    // the search.
    int segmentAt(const SweepPosition& p)
    {
        const int i = cacheIndex;
        if (i >= 0 && i <= pointCount - 2 && comparePointToPosition(points[i], p) <= 0) {
            const int next = comparePointToPosition(points[i + 1], p);
            if (next > 0 || (i == pointCount - 2 && next == 0))
                return i;
        }
        return SearchSegment(p);
    }
    // The parameter on the source piece (in ring order) of a point on the chain.
    double sourceParameter(const SweepPosition& p);

private:
    void FlattenBlock(ChainContext& context, const CubicSegment& block, int32_t depth);
    int32_t OriginalIndex(int keptIndex) const;
    int SearchSegment(const SweepPosition& p);
};

// The 2^k + 1 points of cubic at depth k <= 10, by forward differencing in
// 32.32 fixed point with the value biased by one half, so every point is the
// curve point rounded to nearest and the last is exactly p3. Coefficients
// that do not fit raise code 5.
void flattenCubic(const CubicSegment& cubic, int32_t k, IntPoint* out);

// Squeezes points to strictly increasing y (see the chain's invariant);
// answers the kept count and writes the runs of removed original indices
// after the kept points.
struct CompressResult {
    uint16_t kept;
    uint16_t runs;
    uint16_t removed;
};
CompressResult compressChainPoints(IntPoint* points, int count);

} // namespace skirtline::sweep
