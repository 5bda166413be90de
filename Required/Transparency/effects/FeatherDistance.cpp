// The distance pass. Each sweep keeps, per column, the row (counted from the
// sweep's first row) at which the column last met a source; a pixel's
// nearest source in the sweep's half of the plane is then the best of its
// own column and its neighbours' columns out to w, searched outwards until
// the horizontal offset alone is no better. The two sweeps together find the
// nearest source in the whole plane.
//
// Trap: values the first sweep writes must not look like sources to the
// second, so a first-sweep 0 (inner) is written as 1, and a binary outer
// pass writes 254, both cleaned up after the second sweep.
#include "Required/Transparency/effects/FeatherDistance.h"

#include "Required/Transparency/effects/FeatherSolver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>

namespace transparency {

namespace {

constexpr std::array<uint8_t, 1024> MakeRootTable()
{
    std::array<uint8_t, 1024> table{};
    // round(8 sqrt(i)) = the r with (r - 0.5)^2 <= 64 i < (r + 0.5)^2, i.e.
    // 4r^2 - 4r + 1 <= 256 i < 4r^2 + 4r + 1.
    int32_t r = 0;
    for (int32_t i = 0; i < 1024; ++i) {
        while (4 * (r + 1) * (r + 1) - 4 * (r + 1) + 1 <= 256 * i)
            ++r;
        table[size_t(i)] = static_cast<uint8_t>(std::min(255, r));
    }
    return table;
}

constexpr std::array<uint8_t, 1024> kRootTable = MakeRootTable();

int64_t FloorRoot(int64_t n)
{
    int64_t r = static_cast<int64_t>(std::sqrt(double(n)));
    while (r * r > n)
        --r;
    while ((r + 1) * (r + 1) <= n)
        ++r;
    return r;
}

// Rows of the mask, straight from memory or through a row buffer.
class MaskRows {
public:
    MaskRows(XPBlurImage* mask, int32_t width) : m_mask(mask), m_base(mask->GetBaseAddress()), m_width(width)
    {
        if (!m_base)
            m_row.reset(new (std::nothrow) uint8_t[size_t(width)]);
    }
    bool Ready() const { return m_base || m_row; }
    uint8_t* Read(int32_t y)
    {
        if (m_base)
            return m_base + size_t(y) * size_t(m_width);
        return m_mask->ReadRows({0, y, m_width, y + 1}, m_row.get()) == 0 ? m_row.get() : nullptr;
    }
    bool Write(int32_t y) { return m_base || m_mask->WriteRows({0, y, m_width, y + 1}, m_row.get()) == 0; }

private:
    XPBlurImage* m_mask;
    uint8_t* m_base;
    int32_t m_width;
    std::unique_ptr<uint8_t[]> m_row;
};

// The fall-off for a squared distance (capped at w^2): binary, or graded
// (linear, or curved towards the inside or the outside).
int32_t Fall(int64_t d2, int64_t w2, int32_t w, int32_t mode, bool firstSweep)
{
    const bool inner = mode & kDistanceInner;
    int32_t t;
    if (mode & kDistanceBinary) {
        t = d2 >= w2 ? 255 : firstSweep ? 1 : 0;
    } else {
        int32_t r = static_cast<int32_t>(std::min<int64_t>(255, int64_t(isqrt(d2)) * 255 / w));
        if (mode & kDistanceCurve)
            t = inner ? 255 - (255 - r) * (255 - r) / 255 : r * r / 255;
        else
            t = r;
        if (firstSweep && t == 0)
            t = 1;
    }
    return t;
}

} // namespace

int32_t isqrt(int64_t n)
{
    if (n < 0)
        return 0;
    if (n < 1024)
        return kRootTable[size_t(n)] >> 3;
    if (n < 65536)
        return kRootTable[size_t(n >> 6)];
    return static_cast<int32_t>(std::min<int64_t>(FloorRoot(n), INT32_MAX));
}

bool XPDistancePass(XPBlurImage* mask, int32_t w, int32_t mode)
{
    XPRect bounds;
    mask->GetBounds(&bounds);
    if (bounds.IsEmpty() || mask->BytesPerPixel() != 1 || w <= 0)
        return false;
    const int32_t width = int32_t(bounds.Width());
    const int32_t height = int32_t(bounds.Height());
    const bool inner = mode & kDistanceInner;
    const uint8_t source = inner ? 0 : 255;
    const int64_t w2 = int64_t(w) * w;

    MaskRows rows(mask, width);
    std::unique_ptr<int64_t[]> lastSource(new (std::nothrow) int64_t[size_t(width)]);
    std::unique_ptr<uint8_t[]> far(new (std::nothrow) uint8_t[size_t(width)]);
    if (!rows.Ready() || !lastSource || !far)
        return false;

    for (int32_t sweep = 0; sweep < 2; ++sweep) {
        const bool firstSweep = sweep == 0;
        std::fill_n(lastSource.get(), width, inner ? int64_t(0) : -int64_t(w));
        for (int32_t count = 0; count < height; ++count) {
            const int32_t y = firstSweep ? count : height - 1 - count;
            uint8_t* row = rows.Read(y);
            if (!row)
                return false;
            // Sources first, and the runs of columns with no source within w
            // rows: the middle of a run longer than 2w is beyond reach.
            std::fill_n(far.get(), width, uint8_t(0));
            int64_t run = 0;
            for (int32_t x = 0; x < width; ++x) {
                if (row[x] == source) {
                    lastSource[size_t(x)] = count;
                    run = 0;
                } else if (count - lastSource[size_t(x)] >= w) {
                    if (++run > 2 * int64_t(w))
                        far[size_t(x - w)] = 1;
                } else {
                    run = 0;
                }
            }
            for (int32_t x = 0; x < width; ++x) {
                if (row[x] == source || far[size_t(x)])
                    continue;
                int64_t best = w2;
                const int64_t own = count - lastSource[size_t(x)];
                if (own < w)
                    best = own * own;
                for (int64_t k = 1; k <= w && k * k < best; ++k) {
                    for (int64_t c : {int64_t(x) - k, int64_t(x) + k}) {
                        int64_t candidate;
                        if (c < 0 || c >= width) {
                            if (!inner || (c != -1 && c != width))
                                continue;
                            candidate = k * k; // the border beside the row
                        } else {
                            const int64_t dv = count - lastSource[size_t(c)];
                            if (dv >= w)
                                continue;
                            candidate = k * k + dv * dv;
                        }
                        best = std::min(best, candidate);
                    }
                }
                const int32_t t = Fall(best, w2, w, mode, firstSweep);
                row[x] = static_cast<uint8_t>(inner ? std::min<int32_t>(row[x], t) : std::max<int32_t>(row[x], 255 - t));
            }
            if (!rows.Write(y))
                return false;
        }
    }
    if (mode & kDistanceBinary) {
        const uint8_t from = inner ? 1 : 254;
        const uint8_t to = inner ? 0 : 255;
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* row = rows.Read(y);
            if (!row)
                return false;
            std::replace(row, row + width, from, to);
            if (!rows.Write(y))
                return false;
        }
    }
    return true;
}

bool XPFeatherMask(XPBlurImage* mask, int32_t width, int32_t corners)
{
    if (!mask)
        return false;
    if (width <= 0)
        return true;
    // Larger than any mask: refused before anything is made or read.
    XPRect bounds;
    mask->GetBounds(&bounds);
    if (bounds.Width() > kXPMaxMaskSide || bounds.Height() > kXPMaxMaskSide)
        return false;
    switch (corners) {
    case kFeatherSharp:
        return XPDistancePass(mask, width, kDistanceCurve | kDistanceInner);
    case kFeatherRounded:
        return XPDistancePass(mask, width, kDistanceBinary | kDistanceInner)
            && XPDistancePass(mask, width, kDistanceCurve | kDistanceOuter);
    case kFeatherDiffused:
        return XPDiffuseFeather(mask, width);
    default:
        return false;
    }
}

} // namespace transparency
