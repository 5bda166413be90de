// The combination. The layer's runtime is process state (per thread): it is
// reset at the start and flushed at the end, also when a failure passes
// through, which then leaves as PlanarMapFailure.
#include "Required/Skirtline/region/RegionCombine.h"

#include "Required/Skirtline/kernel/planar/PlanarMap.h"

#include <algorithm>
#include <vector>

namespace skirtline::region {
namespace {

using namespace skirtline::planar;

constexpr int32_t kCacheSize = 65536;

// The table of one computation: the input counter (inputs + 1 at the end)
// and each group's fill rule.
struct Table {
    int32_t counter = 1;
    std::vector<int32_t> rules; // by group
    int32_t operation = 0;
};

bool Counts(const Table& t, const int32_t* entry)
{
    const int32_t g = entry[0];
    const int32_t rule = g >= 0 && static_cast<size_t>(g) < t.rules.size() ? t.rules[g] : 0;
    return rule != 1 || (entry[2] & 1) != 0;
}

// The face predicates. A record's first entry is the frame's; the outer
// face (outside the frame) has none and is in, so that the frame shows.
int32_t Predicate(const ipmwndrf* r, void* user)
{
    const Table& t = *static_cast<const Table*>(user);
    const int32_t a = r->n;
    if (a == 0)
        return 1;
    if (a < 2)
        return 0;
    int32_t c = 0;
    for (int32_t i = 1; i < a; ++i)
        c += Counts(t, r->entries + 3 * i) ? 1 : 0;
    const int32_t n = t.counter;
    switch (t.operation) {
    case kIntersection:
        return c + 1 == n;
    case kUnion:
        return c > 0;
    case kDifference: {
        const int32_t* first = r->entries + 3;
        return c == 1 && first[0] == 2 && Counts(t, first);
    }
    default:
        return c > 0 && c + 1 != n;
    }
}

struct Output {
    PathElementList* list;
    // The contour being written. The walk numbers faces from 0, so whether
    // one was begun is kept apart from its number.
    int32_t current = 0;
    bool begun = false;
    bool taken = false;
};

bool Begin(Output& o, int32_t face, int32_t continues, const ipmwndrf* a, const ipmwndrf* b, const iplpnt& first)
{
    if (continues == 0)
        o.taken = a->n != 0 && b->n != 0;
    if (!o.taken || a->selected == 0)
        return false;
    if (!o.begun || face != o.current) {
        if (o.begun)
            o.list->append(kCloseElement);
        const int32_t p[2] = {first.x, first.y};
        o.list->append(kMoveElement, p);
        o.current = face;
        o.begun = true;
    }
    return true;
}

void OnPolyline(const iplpnt* p, int32_t n, int32_t face, int32_t continues, const ipmwndrf* a, const ipmwndrf* b,
                uintptr_t, ipmedg*, ipmedg*, void* user)
{
    auto& o = *static_cast<Output*>(user);
    if (!Begin(o, face, continues, a, b, p[0]))
        return;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t q[2] = {p[i].x, p[i].y};
        o.list->append(kLineElement, q);
    }
}

void OnBezier(const bc3* c, int32_t face, int32_t continues, const ipmwndrf* a, const ipmwndrf* b, uintptr_t,
              ipmedg*, ipmedg*, void* user)
{
    auto& o = *static_cast<Output*>(user);
    if (!Begin(o, face, continues, a, b, c->p[0]))
        return;
    const int32_t q[6] = {c->p[1].x, c->p[1].y, c->p[2].x, c->p[2].y, c->p[3].x, c->p[3].y};
    o.list->append(kCurveElement, q);
}

// One input as group g: each run of lines as one polyline, curves as
// Beziers, every contour closed by a line when it does not end where it
// began.
void Insert(ipm* m, const PathElementList& list, int32_t g)
{
    iplpnt start{}, current{};
    bool open = false;
    std::vector<iplpnt> run; // the lines since the last curve, from current on
    auto flush = [&] {
        for (size_t at = 0; at + 1 < run.size();) {
            const size_t n = std::min(run.size() - 1 - at, static_cast<size_t>(IPLMAX));
            ipminsipl(m, run.data() + at, static_cast<int32_t>(n), g, 1);
            at += n;
        }
        run.clear();
    };
    auto line = [&](const iplpnt& to) {
        if (run.empty())
            run.push_back(current);
        run.push_back(to);
        current = to;
    };
    auto close = [&] {
        if (open && !iplpnteq(current, start))
            line(start);
        flush();
        open = false;
    };
    for (const int32_t* it = list.begin(); it != list.end(); it = list.next(it)) {
        switch (*it) {
        case kMoveElement:
            close();
            start = current = {it[1], it[2]};
            open = true;
            break;
        case kLineElement:
            if (open)
                line({it[1], it[2]});
            break;
        case kCurveElement:
            if (open) {
                flush();
                const bc3 b{{current, {it[1], it[2]}, {it[3], it[4]}, {it[5], it[6]}}};
                ipminsbc3(m, &b, g, 1);
                current = b.p[3];
            }
            break;
        case kCloseElement:
            close();
            break;
        default:
            break;
        }
    }
    close();
}

} // namespace

void combinePaths(std::span<const PathElementList* const> inputs, int32_t operation, int32_t fillRule,
                  int32_t flatness, PathElementList& result)
{
    result.clear();
    Table table;
    table.operation = operation;
    table.rules.assign(inputs.size() + 2, 0);
    bool failed = false;
    {
        Try1Frame reset;
        if (!reset.Run([] {
                alloc1init(nullptr);
                rand1seed(1);
                ipmini();
            }))
            failed = true;
    }
    if (!failed) {
        ipm* m = nullptr;
        Try1Frame frame;
        failed = !frame.Run([&] {
            m = ipmcre(kCacheSize, flatness, nullptr, nullptr);
            for (const PathElementList* input : inputs) {
                const int32_t g = ++table.counter;
                table.rules[g] = input->attribute();
                Insert(m, *input, g);
            }
            ipminc(m);
            ipmwndfaccre(m);
            ipmwndfacers(m, &Predicate, &table);
            Output out{&result};
            ipmfacgeo(m, nullptr, &OnPolyline, &OnBezier, &out, nullptr, nullptr);
            if (out.begun)
                result.append(kCloseElement);
            result.setAttribute(fillRule);
            ipmwndfacdes(m);
        });
        if (m != nullptr) {
            Try1Frame end;
            failed = !end.Run([&] { ipmdes(m); }) || failed;
        }
    }
    Try1Frame release;
    failed = !release.Run([] { ipmfin(); }) || failed;
    alloc1flush();
    if (failed) {
        result.clear();
        throw PlanarMapFailure();
    }
}

} // namespace skirtline::region
