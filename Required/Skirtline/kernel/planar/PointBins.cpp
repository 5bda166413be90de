// Point bins. A search walks the cells in their linear order (column by
// column) from the point's cell, so it finds a near item, not always the
// nearest.
#include "Required/Skirtline/kernel/planar/PointBins.h"

#include "Required/Skirtline/kernel/planar/Runtime.h"

#include <algorithm>
#include <cmath>

namespace skirtline::planar {
namespace {

void Push(iplbin* b, iplbinitem* head, iplbinitem item)
{
    b->rs(item, *head);
    *head = item;
}

iplbinitem Pop(iplbin* b, iplbinitem* head)
{
    iplbinitem item = *head;
    *head = b->rg(item);
    return item;
}

void Flush(iplbin* b)
{
    for (int32_t c = b->m * b->m - 1; c >= 0; --c) {
        while (b->cells[c] != nullptr)
            Push(b, &b->loose, Pop(b, &b->cells[c]));
    }
    if (b->cells != nullptr)
        free1(b->cells, sizeof(iplbinitem) * static_cast<size_t>(b->m) * static_cast<size_t>(b->m));
    b->cells = nullptr;
    b->m = 0;
}

void Measure(iplbin* b)
{
    b->m = static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(b->n))));
    if (b->n == 0)
        return;
    int32_t xmin = INT32_MAX, ymin = INT32_MAX, xmax = INT32_MIN, ymax = INT32_MIN;
    for (iplbinitem r = b->loose; r != nullptr; r = b->rg(r)) {
        iplpnt p;
        b->rp(r, &p);
        xmin = std::min(xmin, p.x);
        ymin = std::min(ymin, p.y);
        xmax = std::max(xmax, p.x);
        ymax = std::max(ymax, p.y);
    }
    b->xmin = xmin;
    b->ymin = ymin;
    b->xmax = xmax;
    b->ymax = ymax;
    if (b->m == 0)
        return;
    b->cellWidth = static_cast<int32_t>(std::max<int64_t>(1, (int64_t{xmax} - xmin + b->m - 1) / b->m));
    b->cellHeight = static_cast<int32_t>(std::max<int64_t>(1, (int64_t{ymax} - ymin + b->m - 1) / b->m));
}

void Distribute(iplbin* b)
{
    if (b->m <= 0)
        return;
    const size_t heads = static_cast<size_t>(b->m) * static_cast<size_t>(b->m);
    Try1Frame frame;
    if (!frame.Run([&] { b->cells = static_cast<iplbinitem*>(malloc1(sizeof(iplbinitem) * heads)); })) {
        b->m = 0;
        frame.reraise();
    }
    for (size_t i = 0; i < heads; ++i)
        b->cells[i] = nullptr;
    while (b->loose != nullptr) {
        iplbinitem r = Pop(b, &b->loose);
        iplpnt p;
        b->rp(r, &p);
        Push(b, &b->cells[iplbincel(b, p)], r);
    }
}

} // namespace

iplbin* iplbincre(iplbinitem defaultItem, iplbinrp rp, iplbinrg rg, iplbinrs rs)
{
    if (!(rp != nullptr && rg != nullptr && rs != nullptr))
        raise1(kPlanarPrecondition, "(\"iplbincre\", rp && rg && rs)");
    auto* b = static_cast<iplbin*>(malloc1(sizeof(iplbin)));
    *b = iplbin{defaultItem, rp, rg, rs, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 1, 1};
    return b;
}

void iplbindes(iplbin* b)
{
    if (b == nullptr)
        raise1(kPlanarPrecondition, "(\"iplbindes\", b)");
    if (b->cells != nullptr)
        free1(b->cells, sizeof(iplbinitem) * static_cast<size_t>(b->m) * static_cast<size_t>(b->m));
    free1(b, sizeof(iplbin));
}

int32_t iplbincel(const iplbin* b, const iplpnt& p)
{
    const int64_t cx = std::clamp<int64_t>((int64_t{p.x} - b->xmin) / b->cellWidth, 0, b->m - 1);
    const int64_t cy = std::clamp<int64_t>((int64_t{p.y} - b->ymin) / b->cellHeight, 0, b->m - 1);
    // Points left of the box divide toward zero: clamping puts them in column 0.
    return static_cast<int32_t>(cx * b->m + cy);
}

void iplbinins(iplbin* b, iplbinitem r)
{
    if (!(b != nullptr && r != nullptr))
        raise1(kPlanarPrecondition, "(\"iplbinins\", b && r)");
    ++b->n;
    iplpnt p;
    b->rp(r, &p);
    if (b->m > 0 && p.x >= b->xmin && p.x <= b->xmax && p.y >= b->ymin && p.y <= b->ymax)
        Push(b, &b->cells[iplbincel(b, p)], r);
    else
        Push(b, &b->loose, r);
}

void iplbinbld(iplbin* b)
{
    if (b == nullptr)
        raise1(kPlanarPrecondition, "(\"iplbinbld\", b)");
    Flush(b);
    Measure(b);
    Distribute(b);
}

void iplbinrebld(iplbin* b)
{
    if (b == nullptr)
        raise1(kPlanarPrecondition, "(\"iplbinrebld\", b)");
    const int64_t cells = int64_t{b->m} * b->m;
    if (2 * cells < b->n || 2 * int64_t{b->n} < cells)
        iplbinbld(b);
}

iplbinitem iplbinfin(iplbin* b, const iplpnt* p)
{
    if (!(b != nullptr && p != nullptr))
        raise1(kPlanarPrecondition, "(\"iplbinfin\", b && p)");
    if (b->m == 0)
        return b->defaultItem;
    const int32_t k = iplbincel(b, *p);
    if (b->cells[k] != nullptr)
        return b->cells[k];
    const int32_t total = b->m * b->m;
    int32_t i0 = k - 1;
    while (i0 >= 0 && b->cells[i0] == nullptr)
        --i0;
    int32_t i1 = k + 1;
    while (i1 < total && b->cells[i1] == nullptr)
        ++i1;
    if (!(i0 >= 0 || i1 <= total - 1))
        raise1(kPlanarPrecondition, "(\"iplbinfin\", i0 >= 0 || i1 <= b->m * b->m - 1)");
    int32_t chosen;
    if (i0 < 0) {
        chosen = i1;
    } else if (i1 > total - 1) {
        chosen = i0;
    } else {
        const int32_t cx = k / b->m, cy = k % b->m;
        auto distance = [&](int32_t i) { return std::abs(cx - i / b->m) + std::abs(cy - i % b->m); };
        chosen = distance(i0) < distance(i1) ? i0 : i1;
    }
    return b->cells[chosen];
}

} // namespace skirtline::planar
