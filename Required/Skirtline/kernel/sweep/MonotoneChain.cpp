// Monotone chains. Block ends are the piece's points rounded to nearest; a
// block whose end would repeat its start is widened, so every block has two
// distinct ends. Block sub-curves are nudged monotone before they are stepped:
// an exactly stepped monotone cubic gives points that never turn back.
#include "Required/Skirtline/kernel/sweep/MonotoneChain.h"

#include <cmath>

namespace skirtline::sweep {
namespace {

using I128 = __int128;

constexpr I128 kInt64Max = static_cast<I128>(INT64_MAX);

void CheckFits(I128 v)
{
    if (v > kInt64Max || v < -kInt64Max)
        kernelRaise(kKernelOutOfRange);
}

// Forward differences of one coordinate at depth k, in 32.32 fixed point.
void SetUpCoordinate(int64_t c0, int64_t c1, int64_t c2, int64_t c3, int32_t k, I128* state)
{
    const I128 B = 3 * (c1 - c0);
    const I128 C = 3 * (c0 - 2 * c1 + c2);
    const I128 D = c3 - c0 + 3 * (c1 - c2);
    const int s1 = 32 - k, s2 = 32 - 2 * k, s3 = 32 - 3 * k;
    state[0] = (static_cast<I128>(c0) << 32) + (static_cast<I128>(1) << 31);
    state[1] = (B << s1) + (C << s2) + (D << s3);
    state[2] = ((2 * C) << s2) + ((6 * D) << s3);
    state[3] = (6 * D) << s3;
    for (int i = 0; i < 4; ++i)
        CheckFits(state[i]);
}

// Depth 0, the step of every straight piece: the set-up's differences are
// shifted by a whole 32 bits, so each fits exactly when it lies within
// +-(2^31 - 1); the one step lands on the end.
void CheckDepthZero(int64_t c0, int64_t c1, int64_t c2, int64_t c3)
{
    constexpr int64_t kLimit = (int64_t{1} << 31) - 1;
    const int64_t C = 3 * (c0 - 2 * c1 + c2);
    const int64_t D = c3 - c0 + 3 * (c1 - c2);
    const int64_t step = c3 - c0, second = 2 * C + 6 * D, third = 6 * D;
    if (step > kLimit || step < -kLimit || second > kLimit || second < -kLimit || third > kLimit || third < -kLimit)
        kernelRaise(kKernelOutOfRange);
}

} // namespace

void flattenCubic(const CubicSegment& c, int32_t k, IntPoint* out)
{
    kernelAssert(k >= 0 && k <= kMaxExactDepth);
    if (k == 0) {
        CheckDepthZero(c.p0.x, c.p1.x, c.p2.x, c.p3.x);
        CheckDepthZero(c.p0.y, c.p1.y, c.p2.y, c.p3.y);
        out[0] = c.p0;
        out[1] = c.p3;
        return;
    }
    I128 x[4], y[4];
    SetUpCoordinate(c.p0.x, c.p1.x, c.p2.x, c.p3.x, k, x);
    SetUpCoordinate(c.p0.y, c.p1.y, c.p2.y, c.p3.y, k, y);
    const int steps = 1 << k;
    out[0] = c.p0;
    for (int i = 1; i <= steps; ++i) {
        x[0] += x[1];
        x[1] += x[2];
        x[2] += x[3];
        y[0] += y[1];
        y[1] += y[2];
        y[2] += y[3];
        out[i] = {static_cast<int32_t>(x[0] >> 32), static_cast<int32_t>(y[0] >> 32)};
    }
    // Exact arithmetic lands on the end; the assertion guards the set-up.
    kernelAssert(out[steps] == c.p3);
}

CompressResult compressChainPoints(IntPoint* p, int n)
{
    if (n <= 2)
        return {static_cast<uint16_t>(n), 0, 0};
    kernelAssert(n <= (1 << kMaxExactDepth) + 1);
    // Runs (original start, count) of removed points, in increasing order;
    // only the first runCount are ever read. Plain pairs, not IntPoints: an
    // IntPoint array would be zeroed, 8 KB on every call.
    struct Run {
        int32_t x; // the first removed original index
        int32_t y; // how many
    };
    Run runs[1 << kMaxExactDepth];
    int runCount = 0;
    int removed = 0;
    auto record = [&](int index) {
        ++removed;
        if (runCount > 0 && runs[runCount - 1].x + runs[runCount - 1].y == index) {
            ++runs[runCount - 1].y;
            return;
        }
        kernelAssert(runCount < (1 << kMaxExactDepth));
        runs[runCount++] = {index, 1};
    };
    // The original index of the last kept point.
    int lastKeptOriginal = 0;
    int w = 1;
    for (int i = 1; i < n - 1; ++i) {
        IntPoint q = p[i];
        if (q.y != p[w - 1].y) {
            p[w++] = q;
            lastKeptOriginal = i;
        } else if (p[i + 1].y > q.y + 1) {
            q.y += 1;
            p[w++] = q;
            lastKeptOriginal = i;
        } else {
            record(i);
        }
    }
    const IntPoint last = p[n - 1];
    if (last.y != p[w - 1].y || w == 1) {
        p[w++] = last;
    } else if (w >= 2 && p[w - 2].y < p[w - 1].y - 1) {
        p[w - 1].y -= 1;
        p[w++] = last;
    } else {
        // The last kept point gives way to the end point. Every point after
        // it was removed, so its index joins the trailing run.
        ++removed;
        if (runCount > 0 && runs[runCount - 1].x == lastKeptOriginal + 1) {
            runs[runCount - 1].x = lastKeptOriginal;
            ++runs[runCount - 1].y;
        } else {
            runs[runCount++] = {lastKeptOriginal, 1};
        }
        p[w - 1] = last;
    }
    for (int r = 0; r < runCount; ++r)
        p[w + r] = {runs[r].x, runs[r].y};
    return {static_cast<uint16_t>(w), static_cast<uint16_t>(runCount), static_cast<uint16_t>(removed)};
}

void MonotoneChain::begin(ChainContext& context, const CubicSegment& ringPiece)
{
    piece = ringPiece;
    flags = 0;
    const int cls = piece.classifyPiece();
    kernelAssert(cls == 0 || cls == 1);
    if (cls == 1) {
        piece.reverse();
        flags |= kChainReversed;
    }
    const int32_t k = piece.flatnessDepth(context.tolerance);
    if (k <= kMaxExactDepth) {
        blockStep = 1;
        blockStart = 0;
        blockEnd = 1;
        blockIndex = blockCount = 1;
        FlattenBlock(context, piece, k);
        return;
    }
    kernelAssert(k - kMaxExactDepth <= 20);
    blockCount = 1 << (k - kMaxExactDepth);
    blockStep = std::ldexp(1.0, -(k - kMaxExactDepth));
    blockIndex = 0;
    blockStart = 0;
    blockEnd = 0;
    advanceBlock(context);
}

bool MonotoneChain::advanceBlock(ChainContext& context)
{
    kernelAssert(blockIndex < blockCount);
    const IntPoint start = blockIndex == 0 ? piece.p0 : points[pointCount - 1];
    blockStart = blockEnd;
    IntPoint end;
    for (;;) {
        ++blockIndex;
        if (blockIndex >= blockCount) {
            blockIndex = blockCount;
            blockEnd = 1;
            end = piece.p3;
            break;
        }
        blockEnd = blockIndex * blockStep;
        const RealPoint p = piece.pointAt(blockEnd);
        end = {roundHalfUp(p.x), roundHalfUp(p.y)};
        if (end == piece.p3) {
            blockIndex = blockCount;
            blockEnd = 1;
            break;
        }
        if (!(end == start) && comparePointsLex(start, end) < 0)
            break;
    }
    CubicSegment block = piece.subCurve(blockStart, blockEnd, start, end);
    makeMonotone(block.p0.x, block.p1.x, block.p2.x, block.p3.x);
    makeMonotone(block.p0.y, block.p1.y, block.p2.y, block.p3.y);
    const int32_t depth = std::min(block.flatnessDepth(context.tolerance), int32_t{kMaxExactDepth});
    FlattenBlock(context, block, depth);
    cacheIndex = 0;
    return isLastBlock();
}

void MonotoneChain::FlattenBlock(ChainContext& context, const CubicSegment& block, int32_t depth)
{
    if (points == nullptr || sizeClass != depth) {
        releasePoints(context);
        points = static_cast<IntPoint*>(context.points->allocateClass(depth));
        sizeClass = static_cast<int8_t>(depth);
    }
    const int n = (1 << depth) + 1;
    flattenCubic(block, depth, points);
    const CompressResult r = compressChainPoints(points, n);
    pointCount = r.kept;
    runCount = r.runs;
    removedCount = r.removed;
    cacheIndex = 0;
}

void MonotoneChain::releasePoints(ChainContext& context)
{
    if (points != nullptr)
        context.points->freeClass(points, sizeClass);
    points = nullptr;
    sizeClass = 127;
    pointCount = 0;
}

int MonotoneChain::xDirection() const
{
    return sign(int64_t{lastPoint().x} - firstPoint().x);
}

int MonotoneChain::SearchSegment(const SweepPosition& p)
{
    const int n = pointCount;
    if (n < 2)
        return -1;
    if (comparePointToPosition(points[0], p) > 0 || comparePointToPosition(points[n - 1], p) < 0)
        return -1;
    // The last i with points[i] <= p, kept below the last point.
    int lo = 0, hi = n - 2;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (comparePointToPosition(points[mid], p) <= 0)
            lo = mid;
        else
            hi = mid - 1;
    }
    cacheIndex = lo;
    return lo;
}

int32_t MonotoneChain::OriginalIndex(int kept) const
{
    const IntPoint* runs = points + pointCount;
    int32_t orig = kept;
    for (int r = 0; r < runCount; ++r) {
        if (runs[r].x <= orig)
            orig += runs[r].y;
        else
            break;
    }
    return orig;
}

double MonotoneChain::sourceParameter(const SweepPosition& p)
{
    double local = 0;
    const int i = segmentAt(p);
    if (i >= 0) {
        const IntPoint a = points[i], b = points[i + 1];
        double fraction;
        if (comparePointToPosition(a, p) == 0) {
            fraction = 0;
        } else if (comparePointToPosition(b, p) == 0) {
            fraction = 1;
        } else {
            const RealPoint r = p.real();
            const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
            fraction = (dx < 0 ? -dx : dx) > dy ? (r.x - a.x) / double(dx) : (r.y - a.y) / double(dy);
        }
        const double si = OriginalIndex(i), sj = OriginalIndex(i + 1);
        const double steps = double(pointCount) + removedCount - 1;
        local = steps > 0 ? (si + fraction * (sj - si)) / steps : 0;
    }
    const double t = blockStart + local * (blockEnd - blockStart);
    return (flags & kChainReversed) ? 1 - t : t;
}

} // namespace skirtline::sweep
