// The V-cycle: restrict to a coarse level, fix coarse pixels next to a steep
// fixed edge (the strip test), solve the coarse level with a four times
// larger source (the grid spacing doubles), hand its values down as the
// starting point of the free fine pixels, and relax.
//
// Trap: at a coarse level the source term nears 4, so h + k passes 2^31;
// the relaxation step is computed in 64 bits before its clamp.
#include "Required/Transparency/effects/FeatherSolver.h"

#include "Required/Transparency/effects/XPCreateImage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace transparency {

namespace {

// An odd count makes a relaxation both begin and end with a forward sweep, since the even-numbered
// sweeps run forward.
constexpr int32_t kFeatherSweeps = 7;
// This is 2^29 - 1. A source term of 4 scales to 2^31 - 4, so the scaled source alone still fits
// 31 bits, but its sum with a neighbour average may not.
constexpr double kSourceScale = 536870911.0;
// Dropping 21 bits turns a value below 2^29 into an alpha of at most 255.
constexpr int kAlphaShift = 21;

XPRect BoundsOf(XPBlurImage* image)
{
    XPRect b;
    image->GetBounds(&b);
    return b;
}

// Half a level, rounded up to an even count when odd and above 1.
int32_t Coarser(int32_t n)
{
    // The even count lets the next level halve cleanly, but the two levels need not cover each
    // other. 10 gives 5 and then 6, so coarse index 5 has no fine pixels under it; 9 gives 4, so
    // fine index 8 has no coarse pixel above it. The steps between levels handle both cases. A
    // size of 1 would give 0, which is why the V-cycle stops before halving it.
    int32_t half = n / 2;
    return (half % 2 == 1 && half > 1) ? half + 1 : half;
}

// Progress counts in 32 bits, so the area of a very large image is capped instead of wrapping.
int32_t Work(int64_t pixels) { return int32_t(std::min<int64_t>(pixels, INT32_MAX)); }

// The value images hold one int32_t in the four bytes of each pixel. A null row stays null, which
// lets callers test for a missing neighbour after the cast.
int32_t* Values(uint8_t* row) { return reinterpret_cast<int32_t*>(row); }

// The sizes of a fine level and the coarse level below it.
struct Levels {
    Levels(XPBlurImage* fineV, XPBlurImage* coarseV)
    {
        const XPRect fine = BoundsOf(fineV);
        const XPRect coarse = BoundsOf(coarseV);
        fw = int32_t(fine.Width());
        fh = int32_t(fine.Height());
        cw = int32_t(coarse.Width());
        ch = int32_t(coarse.Height());
    }
    // The callers unpack this with structured bindings, which go by declaration order, so
    // reordering these members would silently swap sizes.
    int32_t fw, fh, cw, ch;
};

// Rows leased from a cache for the length of a step, released when it goes.
class Lease {
public:
    // Holds a reference to the cache, and the destructor releases its rows there, so a lease must
    // end before the cache is detached. The steps below ensure this by making leases inside their
    // row loops.
    explicit Lease(XPRowCache& cache) : m_cache(cache) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease()
    {
        for (int32_t i = 0; i < m_count; ++i)
            m_cache.ReleaseRow(m_rows[i], m_dirty[i]);
    }
    // Null for a row outside [0, limit); *failed when a row in it failed.
    uint8_t* Get(int32_t row, int32_t limit, bool dirty, bool* failed)
    {
        // Null alone does not mean failure: past the top or bottom the flag stays as it was, and
        // the caller treats the row as absent. A row inside the limit that cannot be had sets the
        // flag, as does a request beyond kMaxRows.
        if (row < 0 || row >= limit)
            return nullptr;
        uint8_t* bytes = m_count < kMaxRows ? m_cache.GetRow(row) : nullptr;
        if (!bytes) {
            *failed = true;
            return nullptr;
        }
        m_rows[m_count] = row;
        m_dirty[m_count++] = dirty;
        return bytes;
    }

private:
    // Six is what XPFeatherGrow takes from one cache at a time, the fine rows 2y - 2 to 2y + 3.
    static constexpr int32_t kMaxRows = 6;
    XPRowCache& m_cache;
    int32_t m_rows[kMaxRows] = {};
    bool m_dirty[kMaxRows] = {};
    int32_t m_count = 0;
};

// Attaches the caches a step needs and detaches them (writing back) after.
class Attached {
public:
    Attached() = default;
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;
    ~Attached() { Detach(); }
    // A cache is recorded only once its attach has succeeded, so when a later one fails the
    // destructor detaches just those that were attached.
    bool Add(XPRowCache& cache, XPBlurImage* image, int32_t slots)
    {
        if (!cache.Attach(image, slots))
            return false;
        m_caches[m_count++] = &cache;
        return true;
    }
    bool Detach()
    {
        // Detach stands left of the && so that the remaining caches are still detached after one
        // has failed. Clearing the count makes the destructor's later call do nothing.
        bool written = true;
        for (int32_t i = 0; i < m_count; ++i)
            written = m_caches[i]->Detach() && written;
        m_count = 0;
        return written;
    }

private:
    XPRowCache* m_caches[4] = {};
    int32_t m_count = 0;
};

} // namespace

int32_t XPFeatherProgress::AddWork(int32_t n)
{
    // The same call serves planning and running: before counting it adds to the total, afterwards
    // to the work done. The done sum is formed in 64 bits and pinned at INT32_MAX; the total is
    // added unsigned, because signed overflow would be undefined.
    if (m_counting) {
        const int64_t sum = int64_t(m_done) + n;
        m_done = sum < 0 || sum > INT32_MAX ? INT32_MAX : int32_t(sum);
    } else {
        m_total = int32_t(uint32_t(m_total) + uint32_t(n));
    }
    return n;
}

double XPFeatherSourceTerm(double width)
{
    if (width >= 1e10)
        return 0.0;
    // Gives 2 / (2.5 w)^2, so a wider feather has a weaker source: width 9 gives t = 22.5 and
    // about 0.00395. The limit lies just above the root of 2, where the formula would reach 1;
    // smaller widths use 1 itself. Negative widths end at 0.
    const double t = 2.5 * width;
    if (t >= 1.4143)
        return 2.0 / (t * t);
    return t >= 0.0 ? 1.0 : 0.0;
}

// Relaxes the free pixels in place, so a pixel already sees the new values of the neighbours
// visited before it. Alternate sweeps run backwards, which keeps that effect from favouring one
// direction. Returns the number of sweeps run, fewer than asked when stopped, or -1 when a row or
// the writing back failed.
int32_t XPRelaxFeather(XPBlurImage* v, XPBlurImage* c, XPFeatherParams& params, XPFeatherProgress& progress,
                       XPFeatherCaches& caches)
{
    const XPRect b = BoundsOf(v);
    const int32_t width = int32_t(b.Width());
    const int32_t height = int32_t(b.Height());
    Attached attached;
    // Three value slots hold the row being changed and its two neighbours, all leased at once; the
    // constraints are needed for the current row alone.
    if (!attached.Add(caches.fineValue, v, 3) || !attached.Add(caches.fineConstraint, c, 1))
        return -1;
    const int64_t k = static_cast<int64_t>(params.sourceTerm * kSourceScale);
    const int64_t area = int64_t(width) * height;
    bool failed = false;
    int32_t run = 0;
    for (int32_t sweep = 0; sweep < params.sweeps && !failed; ++sweep) {
        const bool forward = sweep % 2 == 0;
        for (int32_t step = 0; step < height && !failed; ++step) {
            const int32_t y = forward ? step : height - 1 - step;
            Lease values(caches.fineValue);
            Lease constraints(caches.fineConstraint);
            const int32_t* up = Values(values.Get(y - 1, height, false, &failed));
            int32_t* row = Values(values.Get(y, height, true, &failed));
            const int32_t* down = Values(values.Get(y + 1, height, false, &failed));
            const uint8_t* fixed = constraints.Get(y, height, false, &failed);
            if (failed)
                break;
            for (int32_t s = 0; s < width; ++s) {
                const int32_t x = forward ? s : width - 1 - s;
                const uint8_t cx = fixed[x];
                if (cx & kFeatherFixed)
                    continue;
                int64_t h;
                // Any flag on a free pixel, such as the border mark set on coarse levels, sends it
                // here. The short form below reads all four neighbours unchecked, so it may not
                // run in an edge row or column. A lone pixel has no neighbours and takes 0 as its
                // average.
                if (cx != 0 || !up || !down || x == 0 || x == width - 1) {
                    // Only the neighbours that exist.
                    int64_t sum = 0;
                    int32_t n = 0;
                    if (up) sum += up[x], ++n;
                    if (down) sum += down[x], ++n;
                    if (x > 0) sum += row[x - 1], ++n;
                    if (x < width - 1) sum += row[x + 1], ++n;
                    h = n ? sum / n : 0;
                } else {
                    h = (int64_t(up[x]) + down[x] + row[x - 1] + row[x + 1]) >> 2;
                }
                const int64_t gs = h + k;
                // Steps one and a half times the way to the new value, to converge in fewer
                // sweeps. From 100 with gs = 200 the result is 250; from 200 with gs = 100 it is
                // 50. Such overshoot can leave the valid range, hence the clamp before narrowing
                // to 32 bits.
                const int64_t next = gs + ((gs - row[x]) >> 1);
                row[x] = int32_t(std::clamp<int64_t>(next, 0, kFeatherMaxValue));
            }
        }
        if (failed)
            break;
        ++run;
        // A stop takes effect between sweeps, so the image is left after a whole sweep and not in
        // the middle of one.
        if (progress.IsStopped())
            break;
        progress.AddWork(Work(area));
    }
    const bool written = attached.Detach();
    // Books the sweeps that will not run: stopped after 3 of 7, this adds four areas.
    if (progress.IsStopped() && run < params.sweeps)
        progress.AddWork(Work(int64_t(params.sweeps - run) * area));
    return failed || !written ? -1 : run;
}

// Pixels 0 and 1 touch the coarse pixel, with 2 behind 0 and 3 behind 1. The test succeeds when a
// value behind leaves the range spanned by the chosen pair, and the pair's mean is then the value
// to pin. Near values 0 and 40 with 10 and 30 behind fail; 100 and 100 with 120 behind succeed
// with 100. Up to two fixed pixels are too few, and value is then not written.
bool XPFeatherStrip(const XPFinePixel (&p)[4], int32_t* value)
{
    const int32_t fixed = p[0].fixed + p[1].fixed + p[2].fixed + p[3].fixed;
    if (fixed <= 2)
        return false;
    if (fixed == 4) {
        const int64_t e = p[0].value, f = p[1].value, g = p[2].value, h = p[3].value;
        *value = int32_t((e + f) >> 1);
        return e < f ? (g < e || f < g || h < e || h > f) : (g < f || e < g || h < f || h > e);
    }
    // The first two entries are averaged and the third is tested against their range. When a near
    // pixel is free, the other near one is paired with the far pixel diagonal to it; otherwise the
    // near pair is used and the remaining far pixel tested.
    int32_t order[3];
    if (!p[0].fixed)
        order[0] = 1, order[1] = 2, order[2] = 3;
    else if (!p[1].fixed)
        order[0] = 0, order[1] = 3, order[2] = 2;
    else if (!p[3].fixed)
        order[0] = 0, order[1] = 1, order[2] = 2;
    else
        order[0] = 0, order[1] = 1, order[2] = 3;
    const int64_t d = p[order[0]].value, e = p[order[1]].value, f = p[order[2]].value;
    *value = int32_t((d + e) >> 1);
    return d < e ? (f < d || f > e) : (f < e || f > d);
}

void XPFeatherStripPixels(int32_t x, int32_t y, XPStripDirection direction, int32_t (&fx)[4], int32_t (&fy)[4])
{
    // Coarse pixel (x, y) covers fine columns 2x and 2x + 1 and the matching rows; the strip is
    // the two-by-two block beside it, nearer pair first as XPFeatherStrip expects. For x = 3, y =
    // 5, Left gives columns 5 and 4 in rows 10 and 11. The results may lie outside the image,
    // which the caller must check.
    switch (direction) {
    case XPStripDirection::Left:
        fx[0] = fx[1] = 2 * x - 1, fx[2] = fx[3] = 2 * x - 2;
        fy[0] = fy[2] = 2 * y, fy[1] = fy[3] = 2 * y + 1;
        break;
    case XPStripDirection::Right:
        fx[0] = fx[1] = 2 * x + 2, fx[2] = fx[3] = 2 * x + 3;
        fy[0] = fy[2] = 2 * y, fy[1] = fy[3] = 2 * y + 1;
        break;
    case XPStripDirection::Up:
        fy[0] = fy[1] = 2 * y - 1, fy[2] = fy[3] = 2 * y - 2;
        fx[0] = fx[2] = 2 * x, fx[1] = fx[3] = 2 * x + 1;
        break;
    case XPStripDirection::Down:
        fy[0] = fy[1] = 2 * y + 2, fy[2] = fy[3] = 2 * y + 3;
        fx[0] = fx[2] = 2 * x, fx[1] = fx[3] = 2 * x + 1;
        break;
    }
}

// A coarse pixel is fixed as soon as one fine pixel under it is, and then averages the fixed ones
// alone, so free values cannot blur an edge. Otherwise it averages all of them. anyFree tells the
// V-cycle whether the coarse level has anything to solve.
bool XPFeatherRestrict(XPBlurImage* fineV, XPBlurImage* fineC, XPBlurImage* coarseV, XPBlurImage* coarseC,
                       XPFeatherCaches& caches, bool* anyFree)
{
    const auto [fw, fh, cw, ch] = Levels(fineV, coarseV);
    Attached attached;
    if (!attached.Add(caches.fineValue, fineV, 2) || !attached.Add(caches.fineConstraint, fineC, 2)
        || !attached.Add(caches.coarseValue, coarseV, 2) || !attached.Add(caches.coarseConstraint, coarseC, 2))
        return false;
    *anyFree = false;
    bool failed = false;
    for (int32_t cy = 0; cy < ch && !failed; ++cy) {
        Lease fv(caches.fineValue), fc(caches.fineConstraint), cv(caches.coarseValue), cc(caches.coarseConstraint);
        int32_t* outV = Values(cv.Get(cy, ch, true, &failed));
        uint8_t* outC = cc.Get(cy, ch, true, &failed);
        // With 10 fine rows and 6 coarse ones, coarse row 5 has nothing beneath it. Row 0 always
        // has a fine row, so there is a finished row above to copy.
        if (2 * cy >= fh) {
            // A row left over by the rounding copies the one above.
            const int32_t* aboveV = Values(cv.Get(cy - 1, ch, false, &failed));
            const uint8_t* aboveC = cc.Get(cy - 1, ch, false, &failed);
            if (failed || !aboveV)
                break;
            std::copy_n(aboveV, cw, outV);
            std::copy_n(aboveC, cw, outC);
            continue;
        }
        const int32_t* v0 = Values(fv.Get(2 * cy, fh, false, &failed));
        const int32_t* v1 = Values(fv.Get(2 * cy + 1, fh, false, &failed));
        const uint8_t* c0 = fc.Get(2 * cy, fh, false, &failed);
        const uint8_t* c1 = fc.Get(2 * cy + 1, fh, false, &failed);
        if (failed)
            break;
        for (int32_t cx = 0; cx < cw; ++cx) {
            // The same for a left-over column; cx is at least 1 here. A copied free pixel need not
            // set anyFree, as its source already did.
            if (2 * cx >= fw) {
                outV[cx] = outV[cx - 1];
                outC[cx] = outC[cx - 1];
                continue;
            }
            int64_t fixedSum = 0, allSum = 0;
            int32_t fixedCount = 0, allCount = 0;
            for (int32_t dy = 0; dy < 2; ++dy) {
                const int32_t* vr = dy ? v1 : v0;
                const uint8_t* cr = dy ? c1 : c0;
                // With an odd height the last coarse row has one fine row under it.
                if (!vr)
                    continue;
                for (int32_t fx = 2 * cx; fx < std::min(2 * cx + 2, fw); ++fx) {
                    allSum += vr[fx];
                    ++allCount;
                    if (cr[fx] & kFeatherFixed) {
                        fixedSum += vr[fx];
                        ++fixedCount;
                    }
                }
            }
            if (fixedCount) {
                outC[cx] = kFeatherFixed;
                // Adding half the count rounds to nearest: 0 and 5 give (5 + 1) / 2 = 3.
                outV[cx] = int32_t((fixedSum + fixedCount / 2) / fixedCount);
            } else {
                outC[cx] = 0;
                outV[cx] = int32_t((allSum + allCount / 2) / allCount);
                *anyFree = true;
            }
        }
    }
    // Detaching comes first in the condition so that it happens after a failed row too.
    return attached.Detach() && !failed;
}

bool XPFeatherGrow(XPBlurImage* fineV, XPBlurImage* fineC, XPBlurImage* coarseV, XPBlurImage* coarseC,
                   XPFeatherCaches& caches)
{
    const auto [fw, fh, cw, ch] = Levels(fineV, coarseV);
    Attached attached;
    if (!attached.Add(caches.fineValue, fineV, 6) || !attached.Add(caches.fineConstraint, fineC, 6)
        || !attached.Add(caches.coarseValue, coarseV, 1) || !attached.Add(caches.coarseConstraint, coarseC, 3))
        return false;
    bool failed = false;
    // The ring is marked in a pass of its own before any strip test. The marks are ORed in because
    // the fixed bit set by the restriction must survive.
    for (int32_t y = 0; y < ch && !failed; ++y) {
        Lease cc(caches.coarseConstraint);
        uint8_t* row = cc.Get(y, ch, true, &failed);
        if (failed)
            break;
        if (y == 0 || y == ch - 1) {
            for (int32_t x = 0; x < cw; ++x)
                row[x] |= kFeatherBorder;
        } else {
            row[0] |= kFeatherBorder;
            row[cw - 1] |= kFeatherBorder;
        }
    }
    // Works in place from top left, so a pixel fixed here already counts as a fixed neighbour for
    // the one to its right and the one below.
    for (int32_t y = 0; y < ch && !failed; ++y) {
        Lease cc(caches.coarseConstraint), cv(caches.coarseValue), fv(caches.fineValue), fc(caches.fineConstraint);
        const uint8_t* above = cc.Get(y - 1, ch, false, &failed);
        uint8_t* row = cc.Get(y, ch, true, &failed);
        const uint8_t* below = cc.Get(y + 1, ch, false, &failed);
        int32_t* values = Values(cv.Get(y, ch, true, &failed));
        const int32_t* fineValues[6];
        const uint8_t* fineFixed[6];
        for (int32_t i = 0; i < 6; ++i) {
            fineValues[i] = Values(fv.Get(2 * y - 2 + i, fh, false, &failed));
            fineFixed[i] = fc.Get(2 * y - 2 + i, fh, false, &failed);
        }
        if (failed)
            break;
        auto pixel = [&, fw = fw](int32_t fx, int32_t fy) { // clang 14 captures no structured binding
            // The rows in hand start at 2y - 2, so i is the index into them. A pixel outside the
            // image reads as free and thereby weakens the strip instead of failing.
            const int32_t i = fy - (2 * y - 2);
            if (fx < 0 || fx >= fw || i < 0 || i >= 6 || !fineValues[i])
                return XPFinePixel{false, 0};
            return XPFinePixel{(fineFixed[i][fx] & kFeatherFixed) != 0, fineValues[i][fx]};
        };
        for (int32_t x = 0; x < cw; ++x) {
            if (row[x] & kFeatherFixed)
                continue;
            const struct {
                bool neighbourFixed;
                XPStripDirection direction;
            } tries[] = {
                {above && (above[x] & kFeatherFixed), XPStripDirection::Up},
                {below && (below[x] & kFeatherFixed), XPStripDirection::Down},
                {x > 0 && (row[x - 1] & kFeatherFixed), XPStripDirection::Left},
                {x < cw - 1 && (row[x + 1] & kFeatherFixed), XPStripDirection::Right},
            };
            // The order up, down, left, right decides between several steep edges: the first strip
            // that passes sets the value and ends the search.
            for (const auto& t : tries) {
                if (!t.neighbourFixed)
                    continue;
                int32_t fx[4], fy[4];
                XPFeatherStripPixels(x, y, t.direction, fx, fy);
                const XPFinePixel strip[4] = {pixel(fx[0], fy[0]), pixel(fx[1], fy[1]), pixel(fx[2], fy[2]),
                                              pixel(fx[3], fy[3])};
                int32_t value;
                if (XPFeatherStrip(strip, &value)) {
                    row[x] |= kFeatherFixed;
                    values[x] = value;
                    break;
                }
            }
        }
    }
    return attached.Detach() && !failed;
}

bool XPFeatherProlongate(XPBlurImage* fineV, XPBlurImage* fineC, XPBlurImage* coarseV, XPFeatherCaches& caches)
{
    const auto [fw, fh, cw, ch] = Levels(fineV, coarseV);
    Attached attached;
    if (!attached.Add(caches.fineValue, fineV, 2) || !attached.Add(caches.fineConstraint, fineC, 2)
        || !attached.Add(caches.coarseValue, coarseV, 1))
        return false;
    bool failed = false;
    // Coarse rows left over by the rounding are skipped, and fine rows or columns beyond the
    // coarse level's reach keep the values they had. Fixed pixels are never overwritten, since
    // they carry the boundary of the problem.
    for (int32_t cy = 0; cy < ch && 2 * cy < fh && !failed; ++cy) {
        Lease fv(caches.fineValue), fc(caches.fineConstraint), cv(caches.coarseValue);
        const int32_t* from = Values(cv.Get(cy, ch, false, &failed));
        for (int32_t dy = 0; dy < 2 && !failed; ++dy) {
            int32_t* to = Values(fv.Get(2 * cy + dy, fh, true, &failed));
            const uint8_t* fixed = fc.Get(2 * cy + dy, fh, false, &failed);
            if (!to || failed)
                continue;
            for (int32_t cx = 0; cx < cw && 2 * cx < fw; ++cx)
                for (int32_t fx = 2 * cx; fx < std::min(2 * cx + 2, fw); ++fx)
                    if (!(fixed[fx] & kFeatherFixed))
                        to[fx] = from[cx];
        }
    }
    return attached.Detach() && !failed;
}

// Returns 1 when solved or stopped and 0 on failure. The caches are shared by all levels, which
// works because each step detaches them before returning, so none is attached when the recursion
// starts.
int32_t XPFeatherVCycle(XPBlurImage* v, XPBlurImage* c, XPFeatherParams& params, XPFeatherProgress& progress,
                        int32_t placement, XPFeatherCaches& caches)
{
    const XPRect b = BoundsOf(v);
    const int32_t width = int32_t(b.Width());
    const int32_t height = int32_t(b.Height());
    // Such an image has no half, so relaxing it ends the descent.
    if (width == 1 || height == 1)
        return XPRelaxFeather(v, c, params, progress, caches) >= 0 ? 1 : 0;
    // The source quadruples per level, which bounds the depth: width 9 starts near 0.00395 and
    // passes 1 at the fourth coarser level, which is relaxed directly. A level count that starts
    // negative never reaches 0 and so sets no limit.
    if (std::fabs(params.sourceTerm) < 1.0 && params.levels != 0) {
        BlitwellRef valueSpace, constraintSpace;
        v->GetColorSpace(&valueSpace);
        c->GetColorSpace(&constraintSpace);
        XPImageRef coarseV = XPImageRef::Adopt(XPCreateImage(Coarser(width), Coarser(height), valueSpace, placement));
        XPImageRef coarseC
            = XPImageRef::Adopt(XPCreateImage(Coarser(width), Coarser(height), constraintSpace, placement));
        // Without memory for the coarse level the fine one is still relaxed, just from a poorer
        // starting point.
        if (coarseV && coarseC) {
            bool anyFree = false;
            if (!XPFeatherRestrict(v, c, coarseV.Get(), coarseC.Get(), caches, &anyFree))
                return 0;
            if (anyFree) {
                if (!XPFeatherGrow(v, c, coarseV.Get(), coarseC.Get(), caches))
                    return 0;
                const double source = params.sourceTerm;
                const int32_t levels = params.levels;
                params.sourceTerm = source * 4.0;
                params.levels = levels - 1;
                const int32_t solved = XPFeatherVCycle(coarseV.Get(), coarseC.Get(), params, progress, placement, caches);
                // The parameters are shared by reference, so they are put back before the result
                // is examined; the relaxation below needs this level's source, and the caller gets
                // its own back on failure too.
                params.sourceTerm = source;
                params.levels = levels;
                if (!solved || !XPFeatherProlongate(v, c, coarseV.Get(), caches))
                    return 0;
            }
        }
    }
    // The coarse result has been handed down by now, so a stopped solve still leaves usable
    // values.
    if (progress.IsStopped())
        return 1;
    return XPRelaxFeather(v, c, params, progress, caches) >= 0 ? 1 : 0;
}

int32_t XPSolveFeather(XPBlurImage* v, XPBlurImage* c, XPFeatherParams& params, XPFeatherProgress& progress,
                       int32_t placement)
{
    // One set of caches is made for the whole cycle, on the heap and without throwing, so that a
    // shortage returns 0.
    std::unique_ptr<XPFeatherCaches> caches(new (std::nothrow) XPFeatherCaches);
    if (!caches)
        return 0;
    return XPFeatherVCycle(v, c, params, progress, placement, *caches);
}

bool XPDiffuseFeather(XPBlurImage* mask, int32_t width)
{
    const XPRect b = BoundsOf(mask);
    if (b.IsEmpty() || mask->BytesPerPixel() != 1)
        return false;
    const int32_t w = int32_t(b.Width());
    const int32_t h = int32_t(b.Height());
    const int32_t placement = mask->GetBaseAddress() ? kPlaceInMemory : kPlaceMemoryUnlessLarge;
    // Four components of 8 bits give a pixel four bytes, room for one int32_t; the colours
    // themselves mean nothing here.
    BlitwellRef valueSpace(blitwell::NewColorSpaceBase(kBlitwellFamilyCMYK, 0, 1));
    BlitwellRef gray;
    mask->GetColorSpace(&gray);
    XPImageRef v = XPImageRef::Adopt(XPCreateImage(w, h, valueSpace, placement));
    XPImageRef c = XPImageRef::Adopt(XPCreateImage(w, h, gray, placement));
    std::unique_ptr<int32_t[]> values(new (std::nothrow) int32_t[size_t(w)]);
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size_t(w)]);
    std::unique_ptr<uint8_t[]> fixed(new (std::nothrow) uint8_t[size_t(w)]);
    if (!v || !c || !values || !bytes || !fixed)
        return false;
    for (int32_t y = 0; y < h; ++y) {
        const XPRect row{0, y, w, y + 1};
        if (mask->ReadRows(row, bytes.get()) != 0)
            return false;
        for (int32_t x = 0; x < w; ++x) {
            // The outermost pixels are held at 0 even where the mask is opaque, so a shape
            // touching the border fades there as well. Elsewhere only pixels that are 0 are fixed;
            // partly opaque ones are free and merely start from their scaled value.
            const bool ring = y == 0 || y == h - 1 || x == 0 || x == w - 1;
            values[x] = ring ? 0 : int32_t(bytes[x]) * kFeatherOpaque;
            fixed[x] = ring || bytes[x] == 0 ? kFeatherFixed : 0;
        }
        if (v->WriteRows(row, reinterpret_cast<const uint8_t*>(values.get())) != 0
            || c->WriteRows(row, fixed.get()) != 0)
            return false;
    }
    XPFeatherParams params(XPFeatherSourceTerm(width), 0, kFeatherSweeps, 1.0f, -1);
    XPFeatherProgress progress(0, 0, 0, 1);
    if (!XPSolveFeather(v.Get(), c.Get(), params, progress, placement))
        return false;
    // The mask is first written here, so a failure up to this point leaves it as it was, while a
    // failed write in this loop can leave it partly changed.
    for (int32_t y = 0; y < h; ++y) {
        const XPRect row{0, y, w, y + 1};
        if (v->ReadRows(row, reinterpret_cast<uint8_t*>(values.get())) != 0)
            return false;
        for (int32_t x = 0; x < w; ++x)
            bytes[x] = static_cast<uint8_t>(values[x] >> kAlphaShift);
        if (mask->WriteRows(row, bytes.get()) != 0)
            return false;
    }
    return true;
}

} // namespace transparency
