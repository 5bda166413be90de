// The arrangement of the map's curves, built at once. Every curve is cut into
// windows monotone in x, y, x - y and x + y (whose boxes are the boxes of
// their ends), every two windows whose boxes meet are intersected exactly,
// and the positions found on each curve (with its ends and window breaks)
// become the vertices: positions on different curves that a meeting names,
// or equal positions on one curve, are one vertex. Between two consecutive
// positions a curve runs along one edge; stretches that leave a vertex in
// exactly the same direction overlap and share one edge (their arcs make
// its bundle). The half-edges at each vertex are ordered by angle, and the
// face links follow from that order.
//
// Parts of the arrangement that the frame does not reach get a connecting
// curve through their lowest start point, from the frame's bottom to its
// top: so every face is bounded by one ring, and the winding of a face
// follows from its neighbour's across any edge. Connecting arcs are never
// visible.
//
// The new arrangement is complete before the old one goes; a raise in the
// middle leaves the map as it was.
#include "Required/Skirtline/kernel/planar/MapRecords.h"

#include <algorithm>
#include <new>
#include <numeric>
#include <vector>

namespace skirtline::planar {
namespace {

// A position with its sort key: the segment it lies on (the next one for a
// segment's end, which is that segment's start) in the high half, and in
// the low half 0 at a vertex, else 1 + floor(2^31 n / d). The key never
// orders two positions against their exact order; equal keys of positions
// inside a segment are settled exactly.
struct Position {
    iplpvl q;
    int32_t node;
    uint64_t key;
};

uint64_t PositionKey(const iplpvl& q)
{
    const auto n = static_cast<uint64_t>(exact::mpiToInt64(q.n));
    const auto d = static_cast<uint64_t>(exact::mpiToInt64(q.d));
    uint64_t segment = q.i;
    uint64_t fraction = 0;
    if (n != 0 && n == d)
        ++segment;
    else if (n != 0)
        fraction = 1 + static_cast<uint64_t>((static_cast<unsigned __int128>(n) << 31) / d);
    return segment << 32 | fraction;
}

// A curve's points and its sorted positions lie in the builder's shared
// arrays (most curves are single segments: no allocation of their own).
struct CurveData {
    ipmcrv* c = nullptr;
    int32_t first = 0; // its points from m_points[first]
    int32_t n = 0;
    bool connecting = false;
    int32_t begin = 0, end = 0; // its positions in m_sorted
};

// A position found and not yet sorted into its curve's.
struct Found {
    int32_t curve;
    Position p;
};

struct Window {
    int32_t curve;
    int32_t i, j;
    iplbox box, diag;
};

class UnionFind {
public:
    int32_t Add()
    {
        m_parent.push_back(static_cast<int32_t>(m_parent.size()));
        return m_parent.back();
    }
    int32_t Find(int32_t x)
    {
        while (m_parent[x] != x) {
            m_parent[x] = m_parent[m_parent[x]];
            x = m_parent[x];
        }
        return x;
    }
    int32_t Size() const { return static_cast<int32_t>(m_parent.size()); }
    void Unite(int32_t a, int32_t b)
    {
        a = Find(a);
        b = Find(b);
        if (a != b)
            m_parent[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<int32_t> m_parent;
};

// The intersection list of iplintpol, grown with realloc1 and given back
// whatever happens.
struct RecordList {
    IntersectionRecord* records = nullptr;
    int32_t capacity = 0;
    ~RecordList()
    {
        if (records != nullptr)
            free1(records, static_cast<size_t>(capacity) * sizeof(IntersectionRecord));
    }
};

int PositionOrder(const Position& a, const Position& b)
{
    if (a.key != b.key)
        return a.key < b.key ? -1 : 1;
    return (a.key & 0xffffffffu) == 0 ? 0 : iplpvlcmp(a.q, b.q);
}

// One stretch of a curve between two consecutive vertices.
struct Stretch {
    int32_t curve;
    int32_t from, to; // indexes into the curve's positions
};

// A half-edge to be: the stretches that leave a vertex in one direction.
struct Leaving {
    int32_t vertex;
    int32_t slope[2];
    int32_t stretch;
    bool forward; // the curve runs forward from this vertex
    int32_t group = -1;
};

class Builder {
public:
    explicit Builder(ipm* m) : m_map(m) {}
    ~Builder();
    void Run();

private:
    void AddCurve(ipmcrv* c, bool connecting);
    void Windows(size_t from);
    void Intersect(const Window& a, const Window& b);
    void AddPosition(int32_t curve, const iplpvl& q, int32_t node);
    int32_t NewPosition(int32_t curve, const iplpvl& q);
    void SortPositions();
    void Connect();
    void Edges();
    void Slope(const CurveData& c, const iplpvl& q, bool forward, int32_t out[2]) const;
    const iplpnt* Points(const CurveData& d) const { return m_points.data() + d.first; }
    const Position* Positions(const CurveData& d) const { return m_sorted.data() + d.begin; }
    size_t PositionCount(const CurveData& d) const { return static_cast<size_t>(d.end - d.begin); }

    ipm* m_map;
    std::vector<CurveData> m_curves;
    std::vector<iplpnt> m_points;
    std::vector<Position> m_sorted;
    std::vector<Found> m_found;
    std::vector<Window> m_windows;
    UnionFind m_nodes;
    RecordList m_list;
    std::vector<ipmcrv*> m_newConnecting;
    std::vector<ipmedg*> m_newEdges;
    ipmedg* m_outer = nullptr;
    bool m_committed = false;
};

void Builder::AddCurve(ipmcrv* c, bool connecting)
{
    CurveData d;
    d.c = c;
    d.connecting = connecting;
    const int32_t n = ipmcrvlen(c);
    const size_t at = m_points.size();
    m_points.resize(at + static_cast<size_t>(n) + 1);
    d.first = static_cast<int32_t>(at);
    d.n = curvePoints(c, m_points.data() + at, n + 1);
    m_curves.push_back(d);
}

void Builder::Windows(size_t from)
{
    for (size_t k = from; k < m_curves.size(); ++k) {
        const CurveData& d = m_curves[k];
        if (d.n == 0)
            continue;
        const iplpnt* points = Points(d);
        // The curve's ends and the breaks between its windows are vertices.
        for (int32_t i = 0; i < d.n;) {
            const int32_t len = iplmon(points + i, d.n - i);
            Window w{static_cast<int32_t>(k), i, i + len, {}, {}};
            iplboxpts(&w.box, points[w.i], points[w.j]);
            iplboxdiag(&w.diag, points[w.i], points[w.j]);
            m_windows.push_back(w);
            iplpvl q;
            iplpvlset(&q, i, 0);
            NewPosition(static_cast<int32_t>(k), q);
            i += len;
        }
        iplpvl end;
        iplpvlset(&end, d.n - 1, 1);
        NewPosition(static_cast<int32_t>(k), end);
    }
}

int32_t Builder::NewPosition(int32_t curve, const iplpvl& q)
{
    const int32_t node = m_nodes.Add();
    AddPosition(curve, q, node);
    return node;
}

void Builder::AddPosition(int32_t curve, const iplpvl& q, int32_t node)
{
    Position p{q, node, PositionKey(q)};
    p.q.dir = 0;
    p.q.ovl = 0;
    m_found.push_back({curve, p});
}

void Builder::Intersect(const Window& a, const Window& b)
{
    const CurveData& ca = m_curves[a.curve];
    const CurveData& cb = m_curves[b.curve];
    const int32_t count = iplintpol(Points(ca) + a.i, a.j - a.i, a.i, Points(cb) + b.i, b.j - b.i, b.i,
                                    &m_list.records, 0, &m_list.capacity);
    for (int32_t k = 0; k < count; ++k) {
        const IntersectionRecord& r = m_list.records[k];
        const int32_t node = NewPosition(a.curve, r.a);
        AddPosition(b.curve, r.b, node);
    }
}

// Each curve's positions, those sorted before and then those found since in
// the order found, are counted out into their curve's run, sorted there and
// made unique (equal ones are one vertex).
void Builder::SortPositions()
{
    const size_t curves = m_curves.size();
    std::vector<int32_t> start(curves + 1, 0);
    for (size_t k = 0; k < curves; ++k)
        start[k + 1] = m_curves[k].end - m_curves[k].begin;
    for (const Found& f : m_found)
        ++start[static_cast<size_t>(f.curve) + 1];
    for (size_t k = 1; k <= curves; ++k)
        start[k] += start[k - 1];
    std::vector<Position> all(static_cast<size_t>(start[curves]));
    std::vector<int32_t> next(start.begin(), start.end() - 1);
    for (size_t k = 0; k < curves; ++k) {
        const CurveData& d = m_curves[k];
        std::copy(m_sorted.begin() + d.begin, m_sorted.begin() + d.end, all.begin() + next[k]);
        next[k] += d.end - d.begin;
    }
    for (const Found& f : m_found)
        all[static_cast<size_t>(next[static_cast<size_t>(f.curve)]++)] = f.p;
    m_found.clear();
    size_t kept = 0;
    for (size_t k = 0; k < curves; ++k) {
        Position* lo = all.data() + start[k];
        Position* hi = all.data() + start[k + 1];
        // Window breaks, and positions sorted before, come in order: only
        // what follows them is sorted, then merged in.
        const auto before = [](const Position& x, const Position& y) { return PositionOrder(x, y) < 0; };
        Position* mid = lo;
        while (mid + 1 < hi && before(mid[0], mid[1]))
            ++mid;
        if (mid < hi)
            ++mid;
        if (mid < hi) {
            std::sort(mid, hi, before);
            std::inplace_merge(lo, mid, hi, before);
        }
        CurveData& d = m_curves[k];
        d.begin = static_cast<int32_t>(kept);
        for (Position* p = lo; p < hi; ++p) {
            if (kept != static_cast<size_t>(d.begin) && PositionOrder(all[kept - 1], *p) == 0) {
                m_nodes.Unite(all[kept - 1].node, p->node);
                continue;
            }
            all[kept++] = *p;
        }
        d.end = static_cast<int32_t>(kept);
    }
    all.resize(kept);
    m_sorted = std::move(all);
}

// Every part the frame does not reach gets a connecting curve through the
// lowest start point of its curves.
void Builder::Connect()
{
    UnionFind parts;
    std::vector<int32_t> partOf(static_cast<size_t>(m_nodes.Size()), -1);
    auto part = [&](int32_t node) {
        node = m_nodes.Find(node);
        if (partOf[node] < 0)
            partOf[node] = parts.Add();
        return partOf[node];
    };
    for (const CurveData& d : m_curves) {
        const Position* at = Positions(d);
        for (size_t i = 1; i < PositionCount(d); ++i)
            parts.Unite(part(at[0].node), part(at[i].node));
    }
    if (m_curves.empty() || PositionCount(m_curves[0]) == 0)
        return;
    const int32_t framePart = parts.Find(part(Positions(m_curves[0])[0].node));
    // The lowest start point of each part.
    std::vector<std::pair<int32_t, iplpnt>> lowest;
    for (size_t k = 1; k < m_curves.size(); ++k) {
        const CurveData& d = m_curves[k];
        if (d.n == 0 || PositionCount(d) == 0)
            continue;
        const int32_t p = parts.Find(part(Positions(d)[0].node));
        if (p == framePart)
            continue;
        const iplpnt s = Points(d)[0];
        auto it = std::find_if(lowest.begin(), lowest.end(), [&](const auto& e) { return e.first == p; });
        if (it == lowest.end())
            lowest.push_back({p, s});
        else if (s.x < it->second.x || (s.x == it->second.x && s.y < it->second.y))
            it->second = s;
    }
    const size_t first = m_curves.size();
    for (const auto& [p, point] : lowest) {
        iplpnt line[3];
        ipmiptcaiplcre(line, &point);
        ipmcrv* c = ipmcrviplcre(line, 2, 0, 0, -IPMFRAMECD, IPMFRAMECD);
        m_newConnecting.push_back(c);
        AddCurve(c, true);
        progress(m_map);
    }
    if (first == m_curves.size())
        return;
    const size_t firstWindow = m_windows.size();
    Windows(first);
    // The middle point of a connecting curve is a vertex too.
    for (size_t k = first; k < m_curves.size(); ++k) {
        iplpvl middle;
        iplpvlset(&middle, 1, 0);
        NewPosition(static_cast<int32_t>(k), middle);
    }
    for (size_t w = firstWindow; w < m_windows.size(); ++w) {
        for (size_t v = 0; v < m_windows.size(); ++v) {
            if (v >= firstWindow && v <= w)
                continue;
            const Window& a = m_windows[w];
            const Window& b = m_windows[v];
            if (iplboxovl(a.box, b.box) && iplboxovl(a.diag, b.diag))
                Intersect(a, b);
        }
    }
}

void Builder::Slope(const CurveData& c, const iplpvl& q, bool forward, int32_t out[2]) const
{
    int32_t i = iplpvlflo(q), j = iplpvlcei(q);
    if (i == j) {
        if (forward)
            ++j;
        else
            --i;
    }
    check(0 <= i && i < j && j <= c.n, "(\"ipmarcslp\", p.i <= f && f < c && c <= p.j)");
    const iplpnt a = Points(c)[i], b = Points(c)[j];
    if (forward) {
        out[0] = b.x - a.x;
        out[1] = b.y - a.y;
    } else {
        out[0] = a.x - b.x;
        out[1] = a.y - b.y;
    }
}

void Builder::Edges()
{
    // The stretches, and what leaves each vertex.
    size_t total = 0;
    for (const CurveData& d : m_curves)
        total += PositionCount(d);
    std::vector<Stretch> stretches;
    std::vector<Leaving> leaving;
    stretches.reserve(total);
    leaving.reserve(2 * total);
    for (size_t k = 0; k < m_curves.size(); ++k) {
        const CurveData& d = m_curves[k];
        const Position* at = Positions(d);
        for (size_t t = 0; t + 1 < PositionCount(d); ++t) {
            const int32_t u = m_nodes.Find(at[t].node);
            const int32_t v = m_nodes.Find(at[t + 1].node);
            check(u != v, "(\"ipminc\", stretch between two vertices)");
            const int32_t s = static_cast<int32_t>(stretches.size());
            stretches.push_back({static_cast<int32_t>(k), static_cast<int32_t>(t), static_cast<int32_t>(t + 1)});
            Leaving out{u, {}, s, true};
            Slope(d, at[t].q, true, out.slope);
            Leaving back{v, {}, s, false};
            Slope(d, at[t + 1].q, false, back.slope);
            leaving.push_back(out);
            leaving.push_back(back);
        }
    }
    // Around each vertex in angular order; equal directions share an edge.
    // Vertices are counted out into their runs (vertex numbers are below
    // the node count), and each run, a handful of directions, is sorted by
    // insertion: the order of equal directions is of no account, since
    // they become one group.
    std::vector<int32_t> order(leaving.size());
    {
        std::vector<int32_t> start(static_cast<size_t>(m_nodes.Size()) + 1, 0);
        for (const Leaving& l : leaving)
            ++start[static_cast<size_t>(l.vertex) + 1];
        for (size_t v = 1; v < start.size(); ++v)
            start[v] += start[v - 1];
        std::vector<int32_t> next(start.begin(), start.end() - 1);
        for (size_t i = 0; i < leaving.size(); ++i)
            order[static_cast<size_t>(next[static_cast<size_t>(leaving[i].vertex)]++)] = static_cast<int32_t>(i);
        const auto before = [&](int32_t a, int32_t b) { return slopeOrder(leaving[a].slope, leaving[b].slope) < 0; };
        for (size_t v = 0; v + 1 < start.size(); ++v) {
            int32_t* lo = order.data() + start[v];
            int32_t* hi = order.data() + start[v + 1];
            if (hi - lo > 16) { // a vertex many curves pass
                std::sort(lo, hi, before);
                continue;
            }
            for (int32_t* i = lo + 1; i < hi; ++i) {
                const int32_t x = *i;
                int32_t* j = i;
                for (; j > lo && before(x, j[-1]); --j)
                    *j = j[-1];
                *j = x;
            }
        }
    }
    struct Group {
        int32_t vertex;
        int32_t first; // into order
        int32_t count;
        int32_t partner = -1;
        ipmedg* edge = nullptr;
    };
    std::vector<Group> groups;
    groups.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        Leaving& l = leaving[order[i]];
        if (!groups.empty()) {
            Group& g = groups.back();
            const Leaving& head = leaving[order[g.first]];
            if (head.vertex == l.vertex && slopeOrder(head.slope, l.slope) == 0) {
                ++g.count;
                l.group = static_cast<int32_t>(groups.size()) - 1;
                continue;
            }
        }
        groups.push_back({l.vertex, static_cast<int32_t>(i), 1});
        l.group = static_cast<int32_t>(groups.size()) - 1;
    }
    // Each stretch's two ends name the two halves of one edge.
    for (size_t s = 0; s < stretches.size(); ++s) {
        const int32_t a = leaving[2 * s].group, b = leaving[2 * s + 1].group;
        for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
            check(groups[x].partner < 0 || groups[x].partner == y, "(\"ipminc\", one bundle on both sides)");
            groups[x].partner = y;
        }
    }
    // The half-edges and their arcs.
    m_newEdges.reserve(groups.size());
    for (Group& g : groups) {
        g.edge = new (malloc1(sizeof(ipmedg))) ipmedg{};
        g.edge->mark0 = static_cast<uintptr_t>(m_map->parity);
        m_newEdges.push_back(g.edge);
    }
    for (const Leaving& l : leaving) {
        const Stretch& s = stretches[l.stretch];
        const CurveData& d = m_curves[s.curve];
        const Position& at = Positions(d)[l.forward ? s.from : s.to];
        const iplpvl& start = Positions(d)[s.from].q;
        int32_t kind = ipmnmlarctyp;
        if (d.connecting)
            kind = iplpvlflo(start) == 0 && start.i == 0 && iplpvltyp(start) != 1 ? ipminccaarctyp : ipmincuarctyp;
        const int32_t keep = iplpvltyp(at.q) != 2 ? 1 : 0;
        ipmarc* a = ipmarccre(groups[l.group].edge, d.c, kind, keep, l.forward ? 1 : 0, &at.q);
        a->dx = l.slope[0];
        a->dy = l.slope[1];
    }
    // Rings: v around the vertex in angular order, f from the twin's
    // predecessor there.
    for (size_t i = 0; i < groups.size();) {
        size_t j = i;
        while (j < groups.size() && groups[j].vertex == groups[i].vertex)
            ++j;
        for (size_t k = i; k < j; ++k)
            groups[k].edge->v = groups[k + 1 < j ? k + 1 : i].edge;
        i = j;
    }
    std::vector<ipmedg*> previous(groups.size());
    for (size_t i = 0; i < groups.size(); ++i)
        groups[i].edge->user = i; // an index for the moment
    for (Group& g : groups)
        previous[g.edge->v->user] = g.edge;
    for (Group& g : groups) {
        check(g.partner >= 0, "(\"ipminc\", an edge has two halves)");
        ipmedg* twin = groups[g.partner].edge;
        g.edge->f = previous[twin->user];
    }
    for (Group& g : groups)
        g.edge->user = 0;
    // The outer face lies below the frame's bottom, left of the half-edge
    // that runs along it backwards.
    for (const Group& g : groups) {
        for (const ipmarc* a = g.edge->a; a != nullptr; a = a->next) {
            // Backwards along the bottom side: from a point of (0, 1]
            // of the frame's first segment.
            const bool bottom = (a->q.i == 0 && iplpvltyp(a->q) != 0) || (a->q.i == 1 && iplpvltyp(a->q) == 0);
            if (a->c == m_curves[0].c && a->dir == 0 && bottom && m_outer == nullptr)
                m_outer = g.edge;
        }
    }
    check(m_outer != nullptr, "(\"ipminc\", the frame's outer edge)");
}

void Builder::Run()
{
    // The frame first, then the inserted curves in order.
    m_curves.reserve(static_cast<size_t>(vtrlen(m_map->curves)) + 1);
    m_points.reserve(static_cast<size_t>(std::max(m_map->total, 0)) + static_cast<size_t>(vtrlen(m_map->curves)) + 16);
    AddCurve(m_map->frame, false);
    auto** inserted = static_cast<ipmcrv**>(vtrv(m_map->curves));
    for (int32_t i = 0; i < vtrlen(m_map->curves); ++i)
        AddCurve(inserted[i], false);
    m_windows.reserve(m_points.size() / 2 + 8);
    // Window breaks can reach one a point on noisy polylines, and every
    // meeting adds a pair: room for both, so the records are rarely moved.
    m_found.reserve(2 * m_points.size() + 8);
    Windows(0);
    // Every two windows whose boxes meet, in order of their boxes' left
    // sides (ties by window number): one key holds both.
    std::vector<uint64_t> keys(m_windows.size());
    for (size_t w = 0; w < m_windows.size(); ++w) {
        const auto left = static_cast<uint32_t>(m_windows[w].box.xmin) ^ 0x80000000u; // order kept as unsigned
        keys[w] = static_cast<uint64_t>(left) << 32 | static_cast<uint32_t>(w);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<int32_t> byLeft(m_windows.size());
    for (size_t k = 0; k < keys.size(); ++k)
        byLeft[k] = static_cast<int32_t>(keys[k] & 0xffffffffu);
    // The active windows keep their boxes beside them; one pass drops those
    // left behind and meets the others, in the order they came.
    struct Active {
        iplbox box, diag;
        int32_t w;
    };
    const auto meet = [](const iplbox& a, const iplbox& b) {
        return a.ymin <= b.ymax && b.ymin <= a.ymax && a.xmin <= b.xmax && b.xmin <= a.xmax;
    };
    std::vector<Active> active;
    for (int32_t w : byLeft) {
        const Window& a = m_windows[w];
        progress(m_map);
        size_t kept = 0;
        for (size_t k = 0; k < active.size(); ++k) {
            const Active b = active[k];
            if (b.box.xmax < a.box.xmin)
                continue;
            active[kept++] = b;
            if (meet(a.box, b.box) && meet(a.diag, b.diag))
                Intersect(m_windows[b.w], a);
        }
        active.resize(kept);
        active.push_back({a.box, a.diag, w});
    }
    SortPositions();
    Connect();
    SortPositions();
    Edges();

    // Commit: room first, so nothing can fail once the old arrangement
    // and its connecting curves go.
    vtrexp(m_map->connecting, static_cast<int32_t>(m_newConnecting.size()));
    m_committed = true;
    // Connecting curves of the old map, built with an arrangement or by a
    // trace, go with their last arcs; every other curve stays.
    freeHalfEdges(m_map, m_map->outer, 1 - m_map->parity, kFreeConnectingCurves);
    vtrlenset(m_map->connecting, 0);
    for (ipmcrv* c : m_newConnecting) {
        const int32_t n = vtrlen(m_map->connecting);
        vtrlenset(m_map->connecting, n + 1);
        static_cast<ipmcrv**>(vtrv(m_map->connecting))[n] = c;
    }
    m_map->outer = m_outer;
    m_map->idle = nullptr;
    for (int32_t i = vtrlen(m_map->curves) - 1; i >= 0; --i) {
        ipmcrv* c = inserted[i];
        if (c->a == 0) {
            c->link = m_map->idle;
            m_map->idle = c;
        }
    }
}

Builder::~Builder()
{
    if (m_committed)
        return;
    // The half-built arrangement goes; the map keeps the one it had.
    for (ipmedg* e : m_newEdges)
        ipmcpxarccrvdes(e, 0);
    for (ipmedg* e : m_newEdges)
        ipmedgdes1(e);
    for (ipmcrv* c : m_newConnecting) {
        if (c->a == 0)
            ipmcrvdes(c);
    }
}

} // namespace

void buildArrangement(ipm* m)
{
    // The connecting arcs' and the commit's vectors grow before anything is
    // changed, so a failure there leaves the map as it was too.
    Builder builder(m);
    builder.Run();
}

} // namespace skirtline::planar
