// The planar map: its checks and curve records, the flattening and its
// cache, the chains of the reductions, the frame, angular order, traversals
// with a raising callback, winding records, the face predicate and the
// boundary output; the map's invariants are checked after every change.
#include "Required/Skirtline/kernel/planar/PlanarMap.h"
#include "Required/Skirtline/kernel/planar/MapRecords.h"
#include "Required/Skirtline/kernel/planar/PointBins.h"
#include "Required/Skirtline/kernel/planar/tracing/TracedBuild.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace skirtline::planar {
namespace {

// One computation of the layer: its runtime reset and released around the
// test, under a frame that turns a raise into a failure.
class Computation {
public:
    Computation()
    {
        alloc1init(nullptr);
        rand1seed(1);
        ipmini();
    }
    ~Computation()
    {
        ipmfin();
        alloc1flush();
    }
};

struct Raised {
    int32_t code = 0;
    std::string message;
};

Raised Raise(const std::function<void()>& body)
{
    Try1Frame frame;
    Raised r;
    if (!frame.Run(body)) {
        r.code = frame.code;
        r.message = frame.message;
    }
    return r;
}

#define EXPECT_VALID(m)                                                                                                \
    do {                                                                                                               \
        const char* problem = ipmcheck(m);                                                                             \
        EXPECT_EQ(problem, nullptr) << (problem != nullptr ? problem : "");                                           \
    } while (0)

// The map as it ships (the arrangement at once) or as the traced oracle.
enum class MapBuild { Tracing, Arrangement };

void BuildMap(ipm* m, MapBuild how)
{
    if (how == MapBuild::Tracing)
        ipmtrcinc(m);
    else
        ipminc(m);
}

ipmcrv* InsertInto(ipm* m, MapBuild how, const iplpnt* p, int32_t n, int32_t g, int32_t gc)
{
    return how == MapBuild::Tracing ? ipmtrcinsipl(m, p, n, g, gc) : ipminsipl(m, p, n, g, gc);
}

std::vector<iplpnt> Square(int32_t x, int32_t y, int32_t s, bool clockwise = false)
{
    std::vector<iplpnt> p{{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}};
    if (clockwise)
        std::reverse(p.begin(), p.end());
    return p;
}

TEST(PlanarMap, CreationChecksItsArgumentsAndSizesTheCache)
{
    Computation run;
    const char* text = "(\"ipmcre\", cch >= 0 && 1 <= flt && flt <= IPMPNTMAXCD)";
    for (int32_t flt : {0, IPMPNTMAXCD + 1}) {
        const Raised r = Raise([&] { ipmcre(65536, flt, nullptr, nullptr); });
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.message, text);
    }
    EXPECT_EQ(Raise([] { ipmcre(-1, 1, nullptr, nullptr); }).code, 2);
    Try1Frame frame;
    ASSERT_TRUE(frame.Run([] {
        ipm* m = ipmcre(0, 1, nullptr, nullptr);
        EXPECT_EQ(ipmcrvcchmax(), 3276);
        ipmdes(m);
        m = ipmcre(100000, 1, nullptr, nullptr);
        EXPECT_EQ(ipmcrvcchmax(), 10000);
        ipmdes(m);
    }));
}

TEST(PlanarMap, FrameIsARingOfFourEdgePairsWithEightArcs)
{
    Computation run;
    Try1Frame frame;
    ASSERT_TRUE(frame.Run([] {
        ipm* m = ipmcre(65536, 300, nullptr, nullptr);
        EXPECT_VALID(m);
        ipmedg* outer = ipmoutedg(m);
        int32_t pairs = 0, arcs = 0;
        ipmedg* e = outer;
        do {
            ++pairs;
            for (ipmedg* h : {e, IPMEDGFV(e)}) {
                for (ipmarc* a = h->a; a != nullptr; a = a->next) {
                    ++arcs;
                    EXPECT_EQ(a->kind, ipmnmlarctyp);
                    EXPECT_EQ(ipmcrvgrp(a->c), ipminfg);
                }
            }
            e = e->f;
        } while (e != outer);
        EXPECT_EQ(pairs, 4);
        EXPECT_EQ(arcs, 8);
        // The outer edge runs backwards along the bottom: outside on its left.
        iplpnt p;
        ipmedgpnt(outer, &p);
        EXPECT_EQ(p.y, -IPMFRAMECD);
        // Faces and edges of the frame alone.
        int32_t faces = 0, edges = 0;
        ipmtvsfac(m, [](ipm*, ipmedg*, void* user) { ++*static_cast<int32_t*>(user); }, &faces);
        ipmtvsedg(m, [](ipm*, ipmedg*, void* user) { ++*static_cast<int32_t*>(user); }, &edges);
        EXPECT_EQ(faces, 2);
        EXPECT_EQ(edges, 4);
        ipmdes(m);
    })) << frame.message;
}

TEST(PlanarMap, CurvesAreCheckedAndRecorded)
{
    Computation run;
    Try1Frame frame;
    ASSERT_TRUE(frame.Run([] {
        ipm* m = ipmcre(65536, 300, nullptr, nullptr);
        const auto sq = Square(0, 0, 100);
        const Raised group1 = Raise([&] { ipminsipl(m, sq.data(), 4, 1, 0); });
        EXPECT_EQ(group1.code, 2);
        EXPECT_EQ(group1.message, "(\"ipminsipl\", (g == 0 || g > ipminfg) && gc >= 0)");
        const iplpnt far[2] = {{0, 0}, {IPMPNTMAXCD + 1, 0}};
        EXPECT_EQ(Raise([&] { ipminsipl(m, far, 1, 2, 0); }).code, 2);
        // All points alike: no segment.
        const iplpnt same[3] = {{5, 5}, {5, 5}, {5, 5}};
        ipmcrv* dot = ipminsipl(m, same, 2, 2, 0);
        EXPECT_EQ(ipmcrvlen(dot), 0);
        // Chains: a curve that starts where the last ended continues it.
        const iplpnt a[2] = {{0, 0}, {10, 0}}, b[2] = {{10, 0}, {10, 10}}, c[2] = {{50, 50}, {60, 60}};
        ipminsipl(m, a, 1, 2, 0);
        ipminsipl(m, b, 1, 2, 0);
        ipminsipl(m, c, 1, 2, 0);
        vtr* r = ipmrdcs(m);
        ASSERT_EQ(vtrlen(r), 4);
        const ipmrdc* ra = ipmrdcndx(r, 1);
        const ipmrdc* rb = ipmrdcndx(r, 2);
        const ipmrdc* rc = ipmrdcndx(r, 3);
        EXPECT_EQ(ra->key, rb->key);
        EXPECT_EQ(ra->chain, rb->chain);
        EXPECT_EQ(ra->order, 0);
        EXPECT_EQ(rb->order, 1);
        EXPECT_NE(rc->chain, rb->chain);
        EXPECT_EQ(rc->order, 0);
        EXPECT_LT(ra->key, 0) << "keys are negated random values";
        ipmdes(m);
    })) << frame.message;
}

TEST(PlanarMap, DeepBezierFlattensInPiecesIntoTheCache)
{
    Computation run;
    Try1Frame frame;
    ASSERT_TRUE(frame.Run([] {
        const bc3 b{{{0, 0}, {0, 6000000}, {6000000, 6000000}, {6000000, 0}}};
        ipmcrv* c = ipmcrvbc3cre(&b, 1, 2, 0, -IPMPNTMAXCD, IPMPNTMAXCD);
        EXPECT_EQ(ipmcrvbc3d(c), 12);
        ipmcrvcchset(1 << 20);
        ipmmon w{nullptr, 0, 65537};
        ipmcrvacq(c, &w);
        EXPECT_EQ(ipmcrvlen(c), 4096) << "4097 points, none repeated";
        EXPECT_EQ(ipmcrvcchsiz(), 4097);
        EXPECT_LT(w.j, 4096) << "the window is cut to its monotone run";
        EXPECT_GT(w.j, 0);
        const iplpnt* p = ipmcrviplp(c);
        EXPECT_TRUE(iplpnteq(p[0], b.p[0]));
        EXPECT_TRUE(iplpnteq(p[4096], b.p[3]));
        // At the end the window comes back empty and locks nothing.
        ipmmon end{nullptr, 4096, 4097};
        ipmcrvacq(c, &end);
        EXPECT_EQ(end.j, 0);
        ipmcrvrel(c, &w);
        // Fifteen holds at once; a sixteenth is refused.
        std::vector<ipmmon> holds(15, ipmmon{nullptr, 0, 1});
        for (ipmmon& h : holds)
            ipmcrvacq(c, &h);
        ipmmon sixteenth{nullptr, 0, 1};
        EXPECT_EQ(Raise([&] { ipmcrvacq(c, &sixteenth); }).code, 2);
        for (ipmmon& h : holds)
            ipmcrvrel(c, &h);
        ipmcrvdes(c); // still cached: the cache frees it
        ipmcrvfre();
        EXPECT_EQ(ipmcrvcchsiz(), 0);
    })) << frame.message;
}

// Four half-edges from the origin, one per direction.
TEST(PlanarMap, HalfEdgesLeavingAVertexOrderAnticlockwise)
{
    Computation run;
    Try1Frame frame;
    ASSERT_TRUE(frame.Run([] {
        std::vector<ipmedg*> out;
        std::vector<ipmcrv*> curves;
        auto edge = [&](int32_t dx, int32_t dy) {
            const iplpnt p[2] = {{0, 0}, {dx, dy}};
            ipmcrv* c = ipmcrviplcre(p, 1, 2, 0, -IPMPNTMAXCD, IPMPNTMAXCD);
            ipmedg* e = ipmedgcre(0);
            iplpvl s, t;
            iplpvlset(&s, 0, 0);
            iplpvlset(&t, 0, 1);
            ipmarccre(e, c, ipmnmlarctyp, 1, 1, &s);
            ipmarccre(e->f, c, ipmnmlarctyp, 1, 0, &t);
            out.push_back(e);
            curves.push_back(c);
            return e;
        };
        ipmedg* right = edge(1, 0);
        ipmedg* up = edge(0, 1);
        ipmedg* left = edge(-1, 0);
        ipmedg* down = edge(0, -1);
        EXPECT_EQ(ipmedgvocmp(right, up), -1);
        EXPECT_EQ(ipmedgvocmp(up, left), -1);
        EXPECT_EQ(ipmedgvocmp(left, down), -1);
        EXPECT_EQ(ipmedgvocmp(down, right), 1);
        EXPECT_EQ(ipmedgvocmp(edge(1, 1), edge(1, 2)), -1);
        EXPECT_EQ(ipmedgvocmp(edge(2, 2), edge(1, 1)), 0);
        // Splicing them in order around one vertex.
        ipmedg* ring = right;
        for (ipmedg* e : {down, left, up}) {
            ipmedg* after = ipmedgvopre(e, ring);
            std::swap(after->v, e->v);
        }
        EXPECT_EQ(right->v, up);
        EXPECT_EQ(up->v, left);
        EXPECT_EQ(left->v, down);
        EXPECT_EQ(down->v, right);
        // A splice with itself changes nothing.
        ipmedg* before = right->f;
        ipmedgsplfv(right, right);
        EXPECT_EQ(right->f, before);
        for (ipmedg* e : out) {
            e->v = e;
            ipmcpxedgdes(e, 1);
        }
    })) << frame.message;
}

TEST(PlanarMap, TwoArcsAlikeOnOneEdgeAreRefused)
{
    Computation run;
    Try1Frame frame;
    ASSERT_TRUE(frame.Run([] {
        const iplpnt p[2] = {{0, 0}, {10, 0}};
        ipmcrv* c = ipmcrviplcre(p, 1, 2, 0, -IPMPNTMAXCD, IPMPNTMAXCD);
        ipmedg* e = ipmedgcre(0);
        iplpvl s;
        iplpvlset(&s, 0, 0);
        ipmarccre(e, c, ipmnmlarctyp, 1, 1, &s);
        const Raised twice = Raise([&] { ipmarccre(e, c, ipmnmlarctyp, 1, 1, &s); });
        EXPECT_EQ(twice.message, "(\"ipmarc::ipmarccocmp\", 0)");
        // An edge that still carries an arc is not freed.
        const Raised busy = Raise([&] { ipmedgdes(e); });
        EXPECT_EQ(busy.code, 2);
        EXPECT_NE(busy.message.find("ipmedgdes"), std::string::npos);
        // The refused arc was taken back: the curve has one arc, and goes
        // with it.
        EXPECT_EQ(ipmcrvarcs(c), 1);
        ipmcpxedgdes(e, 1);
    })) << frame.message;
}

// Distinct winding records of the map's faces.
std::vector<std::vector<int32_t>> Records(ipm* m)
{
    std::set<const ipmwndrf*> seen;
    std::vector<std::vector<int32_t>> out;
    std::pair<std::set<const ipmwndrf*>*, std::vector<std::vector<int32_t>>*> both(&seen, &out);
    ipmtvsfac(
        m,
        [](ipm*, ipmedg* e, void* user) {
            auto* o = static_cast<std::pair<std::set<const ipmwndrf*>*, std::vector<std::vector<int32_t>>*>*>(user);
            if (!o->first->insert(e->rf).second)
                return;
            std::vector<int32_t> v;
            for (int32_t i = 0; i < e->rf->n; ++i) {
                const int32_t* x = ipmwndent(e->rf, i);
                v.insert(v.end(), {x[0], x[1], x[2]});
            }
            o->second->push_back(v);
        },
        &both);
    return out;
}

TEST(PlanarMap, ClosedCurveWindsOneWayOrTheOther)
{
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "anticlockwise");
        Computation run;
        Try1Frame frame;
        ASSERT_TRUE(frame.Run([&] {
            ipm* m = ipmcre(65536, 300, nullptr, nullptr);
            const auto sq = Square(-100, -100, 200, clockwise);
            ipminsipl(m, sq.data(), 4, 2, 7);
            ipminc(m);
            EXPECT_VALID(m);
            ipmwndfaccre(m);
            EXPECT_VALID(m);
            bool inside = false, outer = false;
            for (const auto& r : Records(m)) {
                if (r.empty()) {
                    outer = true;
                    continue;
                }
                ASSERT_GE(r.size(), 3u);
                EXPECT_EQ(r[0], ipminfg);
                EXPECT_EQ(r[2], 1) << "the frame winds anticlockwise";
                if (r.size() == 6) {
                    inside = true;
                    EXPECT_EQ(r[3], 2);
                    EXPECT_EQ(r[4], 7);
                    EXPECT_EQ(r[5], clockwise ? -1 : 1);
                }
            }
            EXPECT_TRUE(inside);
            EXPECT_TRUE(outer);
            ipmwndfacdes(m);
            ipmdes(m);
        })) << frame.message;
    }
}

// A walk runs each ring under one frame and resumes it without callbacks
// after a raise: raising at the first call of a ring, or in the middle of a
// ring of half-edges, the walk still marks everything it passes.
TEST(PlanarMap, RaisingCallbackLetsTheWalkFinish)
{
    using Walk = void (*)(ipm*, ipmtvsfn, void*);
    static const struct {
        const char* name;
        Walk walk;
        int32_t raiseAt;
    } kCases[] = {
        {"faces, second face", &ipmtvsfac, 2},
        {"half-edges, second", &forEachHalfEdge, 2},
        {"half-edges, mid-ring", &forEachHalfEdge, 6},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Computation run;
        Try1Frame frame;
        ASSERT_TRUE(frame.Run([&] {
            ipm* m = ipmcre(65536, 300, nullptr, nullptr);
            const auto sq = Square(0, 0, 100);
            ipminsipl(m, sq.data(), 4, 2, 0);
            ipminc(m);
            const auto count = [](ipm*, ipmedg*, void* user) { ++*static_cast<int32_t*>(user); };
            int32_t all = 0;
            c.walk(m, count, &all);
            ASSERT_GT(all, c.raiseAt);
            static int32_t calls, raiseAt;
            calls = 0;
            raiseAt = c.raiseAt;
            const Raised r = Raise([&] {
                c.walk(m, [](ipm*, ipmedg*, void*) {
                    if (++calls == raiseAt)
                        raise1(2, "(\"callback\", 0)");
                }, nullptr);
            });
            EXPECT_EQ(r.code, 2);
            EXPECT_EQ(r.message, "(\"callback\", 0)");
            EXPECT_EQ(calls, c.raiseAt) << "no call after the first raise";
            // The walk was completed: the next one finds everything again.
            int32_t again = 0;
            c.walk(m, count, &again);
            EXPECT_EQ(again, all);
            EXPECT_VALID(m);
            ipmdes(m);
        })) << frame.message;
    }
}

struct Output {
    std::vector<std::vector<iplpnt>> polylines;
    std::vector<int32_t> leftIn; // whether the face on a polyline's left is in
    std::vector<bc3> curves;
};

void OnPolyline(const iplpnt* p, int32_t n, int32_t, int32_t, const ipmwndrf* a, const ipmwndrf*, uintptr_t, ipmedg*,
                ipmedg*, void* user)
{
    static_cast<Output*>(user)->polylines.push_back(std::vector<iplpnt>(p, p + n + 1));
    static_cast<Output*>(user)->leftIn.push_back(a->selected);
}

void OnBezier(const bc3* b, int32_t, int32_t, const ipmwndrf*, const ipmwndrf*, uintptr_t, ipmedg*, ipmedg*,
              void* user)
{
    static_cast<Output*>(user)->curves.push_back(*b);
}

// In when both squares wind around the face (groups 2 and 3), or for the
// outer face.
int32_t BothInside(const ipmwndrf* r, void*)
{
    if (r->n == 0)
        return 1;
    int32_t found = 0;
    for (int32_t i = 0; i < r->n; ++i) {
        const int32_t g = r->entries[3 * i];
        found += (g == 2 || g == 3) ? 1 : 0;
    }
    return found == 2;
}

// Every half-edge of the map, by a walk over its faces.
std::vector<ipmedg*> HalfEdges(ipm* m)
{
    std::vector<ipmedg*> all;
    forEachHalfEdge(
        m, [](ipm*, ipmedg* e, void* user) { static_cast<std::vector<ipmedg*>*>(user)->push_back(e); }, &all);
    return all;
}

ipmedg* EdgeBetween(ipm* m, iplpnt from, iplpnt to)
{
    for (ipmedg* e : HalfEdges(m)) {
        iplpnt a, b;
        ipmedgpnt(e, &a);
        ipmedgpnt(IPMEDGFV(e), &b);
        if (iplpnteq(a, from) && iplpnteq(b, to))
            return e;
    }
    return nullptr;
}

int32_t ArcCount(const ipmedg* e)
{
    int32_t n = 0;
    for (const ipmarc* a = e->a; a != nullptr; a = a->next)
        ++n;
    return n;
}

// Where the segment w meets the segment s, as a position on w.
iplpvl Meeting(const iplpnt w[2], const iplpnt s[2])
{
    IntersectionRecord* list = nullptr;
    int32_t capacity = 0;
    const int32_t n = iplintpol(w, 1, 0, s, 1, 0, &list, 0, &capacity);
    iplpvl q{};
    if (n > 0)
        q = list[0].a;
    if (list != nullptr)
        free1(list, static_cast<size_t>(capacity) * sizeof(IntersectionRecord));
    return q;
}

// Three curves overlap along (0, 0)-(300, 0), A forwards, B backwards, C as
// its middle segment; D turns at (1150, 200).
TEST(PlanarMap, CutGivesEveryCurveOfTheBundleItsExactPositionAndJoinsBack)
{
    struct Case {
        const char* name;
        iplpnt window[2];
        bool keyed;
    };
    const Case cases[] = {
        {"vertical", {{101, -10}, {101, 10}}, false},
        {"oblique", {{90, -11}, {112, 11}}, false},
        {"keyed on A", {{101, -10}, {101, 10}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Computation run;
        Try1Frame frame;
        ASSERT_TRUE(frame.Run([&] {
            ipm* m = ipmcre(65536, 300, nullptr, nullptr);
            const iplpnt a[2] = {{0, 0}, {300, 0}}, b[2] = {{300, 0}, {0, 0}};
            const iplpnt cc[4] = {{-60, 40}, {0, 0}, {300, 0}, {360, 40}};
            const iplpnt d[3] = {{1000, 100}, {1150, 200}, {1300, 100}};
            ipmcrv* curveA = ipminsipl(m, a, 1, 2, 0);
            ipminsipl(m, b, 1, 3, 0);
            ipminsipl(m, cc, 3, 4, 0);
            ipminsipl(m, d, 2, 5, 0);
            ipminc(m);
            EXPECT_VALID(m);
            const size_t edges = HalfEdges(m).size();
            ipmedg* e = EdgeBetween(m, {0, 0}, {300, 0});
            ASSERT_NE(e, nullptr);
            ipmedg* t = IPMEDGFV(e);
            ASSERT_EQ(ArcCount(e), 3);
            ipmedg* after = e->f;

            const ipmmon w{c.window, 0, 1};
            const iplpvl q = Meeting(c.window, a);
            const iplpvl p = Meeting(a, c.window);
            ipmedg* x0 = ipmcpxcut(e, c.keyed ? curveA : nullptr, c.keyed ? &p : nullptr, &w, &q, m->parity);
            ipmedg* x1 = ipmcpxcut(t, c.keyed ? curveA : nullptr, c.keyed ? &p : nullptr, &w, &q, m->parity);
            EXPECT_EQ(e->f, x0);
            EXPECT_EQ(x0->f, after);
            // The two records make the new vertex.
            ipmedgsplv(e, t);
            EXPECT_EQ(HalfEdges(m).size(), edges + 2) << "the walk finds the cut's records";
            EXPECT_VALID(m);
            for (ipmedg* x : {x0, x1}) {
                ASSERT_EQ(ArcCount(x), 3);
                for (const ipmarc* r = x->a; r != nullptr; r = r->next) {
                    iplpnt at;
                    ipmarcpnt(r, x, &at);
                    EXPECT_TRUE(iplpnteq(at, iplpnt{101, 0})) << at.x << "," << at.y;
                    EXPECT_EQ(r->keep, 0);
                    EXPECT_EQ(iplpvltyp(r->q), 2) << "inside a segment of every curve";
                }
            }
            // The same stretch is segment 0 of A and B, 1 of C.
            EXPECT_EQ(x0->a->q.i, 0);
            EXPECT_EQ(x0->a->next->next->q.i, 1);

            // The cut vertex goes again, one side after the other.
            EXPECT_EQ(ipmcpxjoiedg(e), e);
            EXPECT_EQ(ipmcpxjoiedg(t), t);
            EXPECT_EQ(e->f, after);
            EXPECT_EQ(IPMEDGFV(e), t);
            EXPECT_VALID(m);
            EXPECT_EQ(HalfEdges(m).size(), edges);

            // Vertices that stay: where A and B end and C goes on, and D's
            // own point (a given point of its polyline).
            ipmedg* d0 = EdgeBetween(m, {1000, 100}, {1150, 200});
            ASSERT_NE(d0, nullptr);
            for (ipmedg* h : {e, d0}) {
                ipmedg* next = h->f;
                EXPECT_EQ(ipmcpxjoiedg(h), h);
                EXPECT_EQ(h->f, next);
            }
            EXPECT_VALID(m);
            ipmdes(m);
        })) << frame.message;
    }
}

TEST(PlanarMap, CutThatFindsNoMeetingLeavesTheEdgeAsItWas)
{
    Computation run;
    Try1Frame frame;
    ASSERT_TRUE(frame.Run([] {
        ipm* m = ipmcre(65536, 300, nullptr, nullptr);
        const iplpnt a[2] = {{0, 0}, {300, 0}}, b[2] = {{300, 0}, {0, 0}};
        ipmcrv* curveA = ipminsipl(m, a, 1, 2, 0);
        ipminsipl(m, b, 1, 3, 0);
        ipminc(m);
        ipmedg* e = EdgeBetween(m, {0, 0}, {300, 0});
        ASSERT_NE(e, nullptr);
        ipmedg* after = e->f;
        const int32_t arcs = ipmcrvarcs(curveA);
        // A window beyond the edge: its meeting with the curve's line lies
        // off the edge's stretch.
        const iplpnt beyond[2] = {{400, -10}, {400, 10}};
        const iplpnt line[2] = {{390, 0}, {410, 0}};
        const ipmmon w{beyond, 0, 1};
        const iplpvl q = Meeting(beyond, line);
        const Raised missed = Raise([&] { ipmcpxcut(e, nullptr, nullptr, &w, &q, m->parity); });
        EXPECT_EQ(missed.code, 2);
        EXPECT_EQ(missed.message, "(\"ipmcpxcut\", k < n)");
        // A window that does not hold the position's segment.
        iplpvl far;
        iplpvlset(&far, 3, 0);
        const Raised outside = Raise([&] { ipmcpxcut(e, nullptr, nullptr, &w, &far, m->parity); });
        EXPECT_EQ(outside.code, 2);
        const Raised kind = Raise([&] { ipmcpxcutk(e, nullptr, nullptr, 3, &w, &q, m->parity); });
        EXPECT_EQ(kind.code, 2);
        EXPECT_EQ(e->f, after);
        EXPECT_EQ(ipmcrvarcs(curveA), arcs);
        EXPECT_EQ(mapModule().cutBusy, 0);
        EXPECT_VALID(m);
        // The dispatch: a crossing at e's start arrives by e's predecessor,
        // at its end by e.
        EXPECT_EQ(ipmcpxcutk(e, nullptr, nullptr, 0, &w, &q, m->parity), ipmedgfinv(e));
        EXPECT_EQ(ipmcpxcutk(e, nullptr, nullptr, 1, &w, &q, m->parity), e);
        ipmdes(m);
    })) << frame.message;
}

// Edge pairs along curves of the line (0, 0)-(300, 0) from its start: to
// its end, or to `third`, (100, 0).
struct LinePairs {
    const iplpnt line[2] = {{0, 0}, {300, 0}};
    iplpvl start{}, end{}, third{};
    int32_t group = 2;
    LinePairs()
    {
        const iplpnt across[2] = {{100, -10}, {100, 10}};
        iplpvlset(&start, 0, 0);
        iplpvlset(&end, 0, 1);
        third = Meeting(line, across);
    }
    ipmcrv* Curve() { return ipmcrviplcre(line, 1, group++, 0, -IPMPNTMAXCD, IPMPNTMAXCD); }
    ipmedg* Pair(ipmcrv* c, const iplpvl& to, int32_t kind = ipmnmlarctyp) const
    {
        ipmedg* e = ipmedgcre(0);
        ipmarccre(e, c, kind, 1, 1, &start);
        ipmarccre(e->f, c, kind, kind == ipmnmlarctyp ? 0 : 1, 0, &to);
        return e;
    }
};

// Two coincident edges of one curve from (0, 0): the longer is cut where the
// shorter ends; an edge of another curve is refused and nothing changes.
TEST(PlanarMap, LongerOfTwoCoincidentEdgesIsCutWhereTheShorterEnds)
{
    Computation run;
    Try1Frame frame;
    ASSERT_TRUE(frame.Run([] {
        LinePairs line;
        ipmcrv* a = line.Curve();
        ipmcrv* other = line.Curve();
        ipmedg* longer = line.Pair(a, line.end);
        ipmedg* shorter = line.Pair(a, line.third);
        ipmedg* stranger = line.Pair(other, line.third);
        ipmedg* twin = longer->f;

        const Raised refused = Raise([&] { ipmcpxcut1(longer, stranger, 0); });
        EXPECT_EQ(refused.code, 2);
        EXPECT_NE(refused.message.find("ipmcpx::ipmcpxcut1"), std::string::npos);
        EXPECT_EQ(longer->f, twin);
        EXPECT_EQ(ipmcrvarcs(a), 4);

        EXPECT_EQ(ipmcpxcut1(longer, shorter, 0), longer);
        ipmedg* x = longer->f;
        ASSERT_NE(x, twin);
        EXPECT_EQ(x->f, twin);
        ASSERT_NE(x->a, nullptr);
        iplpnt at;
        ipmarcpnt(x->a, x, &at);
        EXPECT_TRUE(iplpnteq(at, iplpnt{100, 0}));
        EXPECT_EQ(x->a->dir, 1);
        EXPECT_EQ(x->a->keep, 0);
        EXPECT_EQ(x->a->next, nullptr);

        ipmcpxjoi1(longer);
        EXPECT_EQ(longer->f, twin);
        for (ipmedg* e : {longer, shorter, stranger})
            ipmcpxedgdes(e, 1);
    })) << frame.message;
}

// body inside a computation, under a frame: a raise fails the test.
void InComputation(const std::function<void()>& body)
{
    Computation run;
    Try1Frame frame;
    EXPECT_TRUE(frame.Run(body)) << frame.message;
}

// A map of one curve with given points at (0, 0) and (300, 0), and the edge
// pair for a one-segment piece from `from` to `to` (d.e arrives at from).
struct PieceFixture {
    ipm* m = nullptr;
    ipmedg* along = nullptr; // (0, 0) to (300, 0)
    size_t before = 0;       // half-edges
    bool Build()
    {
        m = ipmcre(65536, 300, nullptr, nullptr);
        const iplpnt a[3] = {{0, 0}, {300, 0}, {300, 200}};
        ipminsipl(m, a, 2, 2, 0);
        ipminc(m);
        along = EdgeBetween(m, {0, 0}, {300, 0});
        before = HalfEdges(m).size();
        return along != nullptr;
    }
    static ipmedg* Piece(iplpnt from, iplpnt to, int32_t group)
    {
        const iplpnt p[2] = {from, to};
        ipmcrv* c = ipmcrviplcre(p, 1, group, 0, -IPMPNTMAXCD, IPMPNTMAXCD);
        ipmmon w{ipmcrviplp(c), 0, 1};
        ipmtrcdsc d{};
        ipmtrcini(&d, c, &w, ipmnmlarctyp, 0, 1, nullptr);
        return d.e;
    }
};

// New edges from a vertex are brought into its ring at their angular
// places, and spliced out again with the vertex as it was.
TEST(PlanarMap, MergedEdgesTakeTheirAngularPlaceAndSpliceOutAgain)
{
    InComputation([] {
        PieceFixture f;
        ASSERT_TRUE(f.Build());
        // Between the curve and the connecting arcs, in every quadrant.
        const iplpnt ends[] = {{-100, 50}, {50, -100}, {100, 100}, {-80, -60}, {200, 1}};
        std::vector<ipmedg*> pieces;
        for (const iplpnt& end : ends) {
            ipmedg* e = PieceFixture::Piece({0, 0}, end, 3);
            ipmedg* leaving = e->f;
            ipmedg* place = ipmcpxmrg(IPMEDGFV(f.along), e, f.m->parity, 0);
            EXPECT_EQ(place->f, leaving);
            EXPECT_VALID(f.m);
            pieces.push_back(leaving);
        }
        EXPECT_EQ(HalfEdges(f.m).size(), f.before + 2 * pieces.size());
        // The vertex is given by the curve's points: nothing joins there.
        for (ipmedg* leaving : pieces) {
            ipmcpxspluncut(leaving, 1);
            EXPECT_EQ(leaving->v, leaving);
            ipmcpxedgdes(leaving, 1);
            EXPECT_VALID(f.m);
        }
        EXPECT_EQ(HalfEdges(f.m).size(), f.before);
        ipmdes(f.m);
    });
}

// A piece of another curve that runs along an existing edge from vertex to
// vertex is merged into that edge's bundle on both sides.
TEST(PlanarMap, CoincidentEdgeIsMergedIntoTheBundle)
{
    InComputation([] {
        PieceFixture f;
        ASSERT_TRUE(f.Build());
        for (bool backwards : {false, true}) {
            SCOPED_TRACE(backwards ? "against the edge" : "with the edge");
            const iplpnt from = backwards ? iplpnt{300, 0} : iplpnt{0, 0};
            const iplpnt to = backwards ? iplpnt{0, 0} : iplpnt{300, 0};
            ipmedg* e = PieceFixture::Piece(from, to, 3 + (backwards ? 1 : 0));
            ipmedg* other = e->f;
            ipmedg* atFrom = backwards ? f.along : IPMEDGFV(f.along);
            ipmedg* atTo = backwards ? IPMEDGFV(f.along) : f.along;
            ipmcpxmrg(atFrom, e, f.m->parity, 0);
            ipmcpxmrg(atTo, other, f.m->parity, 0);
            // other and atTo both arrive at `to`.
            if (IPMEDGFV(atTo) == IPMEDGF(other))
                ipmcpxcomrg(atTo, other, f.m->parity);
            else
                ipmcpxcomrg(other, atTo, f.m->parity);
            EXPECT_VALID(f.m);
            EXPECT_EQ(HalfEdges(f.m).size(), f.before);
        }
        ipmedg* e = EdgeBetween(f.m, {0, 0}, {300, 0});
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(ArcCount(e), 3);
        // Sorted by curve: the edge's own, then the two pieces, which run
        // with it and against it.
        EXPECT_EQ(e->a->next->dir, 1);
        EXPECT_EQ(e->a->next->next->dir, 0);
        EXPECT_EQ(ArcCount(IPMEDGFV(e)), 3);
        const Raised wrong = Raise([&] { ipmcpxcomrg(e, e, f.m->parity); });
        EXPECT_EQ(wrong.code, 2);
        ipmdes(f.m);
    });
}

// Two edges leaving one point along one curve: the partner is found and
// the longer cut where the shorter ends; a cut record goes again.
TEST(PlanarMap, PartnerAlongTheSameCurveIsFoundAndCutToLength)
{
    InComputation([] {
        LinePairs line;
        ipmcrv* a = line.Curve();
        ipmedg* longer = line.Pair(a, line.end);
        ipmedg* shorter = line.Pair(a, line.third);
        ipmedg* twin = longer->f;
        // Nothing beside a lone edge.
        EXPECT_EQ(ipmcpxrflfnd(shorter->f, 0), nullptr);
        ipmedg* place = ipmcpxmrg(longer->f, shorter->f, 0, 1);
        EXPECT_EQ(place->f, shorter);
        EXPECT_EQ(shorter->v, longer);
        ipmedg* x = longer->f;
        ASSERT_NE(x, twin) << "the longer edge is cut";
        iplpnt at;
        ipmarcpnt(x->a, x, &at);
        EXPECT_TRUE(iplpnteq(at, iplpnt{100, 0}));
        EXPECT_EQ(ipmcpxrflfnd(place, 0), longer) << "now of one length";
        EXPECT_EQ(longer->f, x);
        ipmcpxrfluncut(longer, twin);
        EXPECT_EQ(longer->f, twin);
        ipmcpxspluncut(shorter, 0);
        EXPECT_EQ(shorter->v, shorter);
        EXPECT_EQ(longer->v, longer);
        for (ipmedg* e : {shorter, longer})
            ipmcpxedgdes(e, 1);
    });
}

// A doubled connecting edge: one pair of the two goes.
TEST(PlanarMap, DoubledConnectingEdgeIsCancelled)
{
    InComputation([] {
        iplpnt points[3];
        const iplpnt at{10, 20};
        ipmiptcaiplcre(points, &at);
        ipmcrv* c = ipmcrviplcre(points, 2, 0, 0, -IPMFRAMECD, IPMFRAMECD);
        const LinePairs line;
        ipmedg* first = line.Pair(c, line.end, ipminccaarctyp);
        ipmedg* second = line.Pair(c, line.end, ipminccaarctyp);
        ipmedg* upper = line.Pair(c, line.end, ipmincuarctyp);
        ipmcpxmrg(first->f, second->f, 0, 0);
        // Another kind, or an edge carrying more, is left alone; directions
        // that disagree are a fault.
        EXPECT_EQ(ipmcpxcnt(first, upper), first);
        const Raised against = Raise([&] { ipmcpxcnt(first, second->f); });
        EXPECT_EQ(against.code, 2);
        EXPECT_EQ(against.message, "(\"ipmcpxcnt\", d0 == d1)");
        EXPECT_EQ(ipmcrvarcs(c), 6);
        ipmedg* kept = ipmcpxcnt(first, second);
        EXPECT_EQ(kept, IPMEDGFV(second));
        EXPECT_EQ(ipmcrvarcs(c), 4);
        EXPECT_EQ(second->v, second);
        EXPECT_EQ(second->f, kept);
        EXPECT_EQ(kept->f, second);
        for (ipmedg* e : {second, upper})
            ipmcpxedgdes(e, 1);
    });
}

// The square (0, 0)-(300, 300) in a map built as the arrangement, whose
// vertices and faces the tests below name.
ipm* ArrangedSquare()
{
    ipm* m = ipmcre(65536, 300, nullptr, nullptr);
    const auto square = Square(0, 0, 300);
    ipminsipl(m, square.data(), 4, 2, 0);
    ipminc(m);
    return m;
}

// A piece from a corner of a square into it: the search finds where it
// leaves the face, on the side it crosses, at the exact positions on both;
// applied, the meeting becomes a vertex.
TEST(PlanarMap, SearchFindsWhereAPieceLeavesItsFace)
{
    InComputation([] {
        ipm* m = ArrangedSquare();
        const iplpnt square[5] = {{0, 0}, {300, 0}, {300, 300}, {0, 300}, {0, 0}};
        ipmedg* right = EdgeBetween(m, {300, 0}, {300, 300});
        ipmedg* arriving = EdgeBetween(m, {0, 300}, {0, 0});
        ASSERT_NE(right, nullptr);
        ASSERT_NE(arriving, nullptr);
        struct Case {
            iplpnt to;
            ipmedg* side; // the half-edge met
            iplpnt at;
            int32_t pieceK, hitK;
        };
        const Case cases[] = {
            {{300, 75}, right, {300, 75}, 1, 2},   // ends on the side
            {{600, 600}, right, {300, 300}, 2, 1}, // through a corner
            {{100, 100}, nullptr, {}, 0, 0},       // ends inside
            {{400, 100}, right, {300, 75}, 2, 2},  // inside both, applied (last)
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "to " << c.to.x << "," << c.to.y);
            const iplpnt p[2] = {{0, 0}, c.to};
            ipmcrv* curve = ipmcrviplcre(p, 1, 3, 0, -IPMPNTMAXCD, IPMPNTMAXCD);
            ipmmon w{ipmcrviplp(curve), 0, 1};
            ipmtrcdsc d{};
            ipmtrcini(&d, curve, &w, ipmnmlarctyp, m->parity, 1, nullptr);
            ipmedg* leaving = d.e->f;
            ipmcpxmrg(arriving, d.e, m->parity, 0);
            ipmtrcdsc out{}, hit{};
            const int32_t examined = ipmtrcsrh(&out, &hit, &d, d.e->f, ipmedgfinv(d.e), &w, 1, 0);
            EXPECT_GE(examined, 1);
            EXPECT_EQ(hit.e, c.side);
            if (hit.e != nullptr) {
                EXPECT_EQ(hit.k, c.hitK);
                EXPECT_EQ(out.k, c.pieceK);
                EXPECT_EQ(out.c, curve);
                EXPECT_EQ(hit.c, IPMARCCRV(IPMEDGARC(right)));
                iplpnt onPiece, onSide;
                iplpvlpnt(out.q, p[0], p[1], &onPiece);
                iplpvlpnt(hit.q, square[hit.q.i], square[hit.q.i + 1], &onSide);
                EXPECT_TRUE(iplpnteq(onPiece, c.at)) << onPiece.x << "," << onPiece.y;
                EXPECT_TRUE(iplpnteq(onSide, c.at)) << onSide.x << "," << onSide.y;
            }
            EXPECT_EQ(mapModule().searchBusy, 0);
            if (c.pieceK == 2 && c.hitK == 2) {
                // The meeting becomes a vertex of four half-edges: the side
                // on both sides, the piece up to it and on from it.
                ipmtrcdsc beyond{};
                ipmedg* at = ipmtrcdscupd(&beyond, &hit, &out, &w, m->parity);
                EXPECT_EQ(at, right);
                ASSERT_NE(beyond.e, nullptr);
                ipmedg* ahead = beyond.e->f;
                ipmcpxmrg(at, out.e, m->parity, 0);
                ipmcpxmrg(at, beyond.e, m->parity, 0);
                EXPECT_VALID(m);
                int32_t ring = 0;
                for (ipmedg* h = ahead;; h = h->v) {
                    iplpnt there;
                    ipmedgpnt(h, &there);
                    EXPECT_TRUE(iplpnteq(there, c.at));
                    ++ring;
                    if (h->v == ahead)
                        break;
                }
                EXPECT_EQ(ring, 4);
                continue; // the piece stays in the map
            }
            ipmcpxspluncut(leaving, 0);
            ipmcpxedgdes(leaving, 1);
            EXPECT_VALID(m);
        }
        ipmdes(m);
    });
}

// A trace's edge pair for a piece: which side carries which arc, where the
// arcs start, and where the trace stands.
TEST(PlanarMap, TraceStartsAnEdgePairForItsPieceAndMovesItsWindowOn)
{
    struct Case {
        int32_t mode;
        bool atQ;
    };
    for (const Case c : {Case{1, false}, Case{1, true}, Case{0, false}, Case{0, true}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.atQ ? " from q" : ""));
        Computation run;
        Try1Frame frame;
        ASSERT_TRUE(frame.Run([&] {
            const iplpnt p[4] = {{0, 0}, {100, 0}, {200, 50}, {300, 50}};
            ipmcrv* curve = ipmcrviplcre(p, 3, 2, 0, -IPMPNTMAXCD, IPMPNTMAXCD);
            const iplpnt cross[2] = {{150, -100}, {150, 100}};
            const iplpnt middle[2] = {p[1], p[2]};
            iplpvl q = Meeting(middle, cross);
            q.i = 1; // segment 1 of the curve, (150, 25)
            ipmmon w{p, 0, 3};
            ipmtrcdsc d{};
            ipmtrcini(&d, curve, &w, ipmnmlarctyp, 0, c.mode, c.atQ ? &q : nullptr);
            ipmedg* twin = d.e->f;
            EXPECT_EQ(d.c, curve);
            EXPECT_EQ(d.k, 1);
            const iplpnt here = c.atQ ? iplpnt{150, 25} : c.mode == 1 ? p[0] : p[3];
            iplpnt at;
            ipmarcpnt(&*twin->a, twin, &at);
            // d.e arrives at the trace's point: its twin leaves from there.
            EXPECT_TRUE(iplpnteq(at, here)) << at.x << "," << at.y;
            ASSERT_NE(d.e->a, nullptr);
            ASSERT_NE(twin->a, nullptr);
            EXPECT_EQ(twin->a->dir, c.mode == 1 ? 1 : 0);
            EXPECT_EQ(d.e->a->dir, c.mode == 1 ? 0 : 1);
            EXPECT_EQ(twin->a->keep, c.atQ ? 0 : 1);
            EXPECT_EQ(d.e->a->keep, 1);
            EXPECT_EQ(iplpvlcmp(d.q, twin->a->q), 0);
            EXPECT_EQ(ipmcrvarcs(curve), 2);

            ipmtrcupdpi(&d, &w, c.mode);
            if (c.mode == 1) {
                EXPECT_EQ(w.i, c.atQ ? 1 : 0);
                EXPECT_EQ(w.p, p + w.i);
                EXPECT_EQ(w.j, 3);
            } else {
                EXPECT_EQ(w.i, 0);
                EXPECT_EQ(w.j, c.atQ ? 2 : 3);
            }
            EXPECT_EQ(Raise([&] { ipmtrcupdpi(&d, &w, 2); }).message, "(\"ipmtrc::ipmtrcupdpi\", 0)");
            ipmcpxedgdes(d.e, 1);
        })) << frame.message;
    }
}

// Blocks the layer holds from the global allocator.
struct HeldBlocks {
    static inline int held = 0;
    static void* Allocate(size_t n)
    {
        ++held;
        return std::malloc(n);
    }
    static void Release(void* p)
    {
        --held;
        std::free(p);
    }
};

TEST(PlanarMap, TraceThatRunsOutOfMemoryLeavesNoPairBehind)
{
    static const GlobalAllocator counting{&HeldBlocks::Allocate, &HeldBlocks::Release};
    alloc1global(&counting);
    // Two records and two arcs: every shorter allowance fails, and the
    // curve, left without arcs, goes with the failure.
    for (int32_t room : {0, 1, 2, 3}) {
        SCOPED_TRACE(room);
        Computation run;
        const iplpnt p[2] = {{0, 0}, {100, 0}};
        ipmcrv* curve = nullptr;
        Try1Frame made;
        ASSERT_TRUE(made.Run([&] { curve = ipmcrviplcre(p, 1, 2, 0, -IPMPNTMAXCD, IPMPNTMAXCD); }));
        setalloc1smax(alloc1s() + room);
        const ipmmon w{p, 0, 1};
        ipmtrcdsc d{};
        const Raised r = Raise([&] { ipmtrcini(&d, curve, &w, ipmnmlarctyp, 0, 1, nullptr); });
        setalloc1smax(0);
        EXPECT_EQ(r.code, 3);
        alloc1flush();
        EXPECT_EQ(HeldBlocks::held, 0);
    }
    alloc1global(nullptr);
}

// Start points get connecting curves from the frame's bottom to its top
// before anything is traced: one per distinct point, points of one x share
// their ends, a curve continuing a chain gets none, and each curve's link
// is the lower connecting half-edge leaving its start.
TEST(PlanarMap, StartPointsGetConnectingCurvesThroughTheFrame)
{
    InComputation([] {
        ipm* m = ipmcre(65536, 300, nullptr, nullptr);
        const auto segment = [&](iplpnt a, iplpnt b) {
            const iplpnt p[2] = {a, b};
            return ipminsipl(m, p, 1, 2, 0);
        };
        ipmcrv* high = segment({0, 500}, {200, 900});
        ipmcrv* low = segment({0, 0}, {200, 100});
        ipmcrv* right = segment({1000, -300}, {2000, -300});
        ipmcrv* continues = segment({2000, -300}, {2000, 700}); // continues right's chain
        ipmcrv* twice = segment({1000, -300}, {1500, 400});     // starts where right does
        vtr* r = ipmrdcs(m);
        ipmrdcsrt(r);
        iplbin* bins = ipmiptbincre(m);
        ipmiptcre(m, r, bins, m->parity);
        EXPECT_VALID(m);
        // Two x give three strips inside the frame; the two curves
        // at x 0 enclose a lens as well.
        int32_t faces = 0;
        ipmtvsfac(m, [](ipm*, ipmedg*, void* user) { ++*static_cast<int32_t*>(user); }, &faces);
        EXPECT_EQ(faces, 1 + 3 + 1);
        EXPECT_EQ(bins->n, 3);
        for (ipmcrv* c : {high, low, right, twice}) {
            auto* e = static_cast<ipmedg*>(ipmcrvedg(c));
            ASSERT_NE(e, nullptr);
            ASSERT_NE(e->a, nullptr);
            EXPECT_EQ(e->a->kind, ipminccaarctyp);
            iplpnt start, at;
            ipmcrvpnt(c, &start, 0);
            ipmedgpnt(e, &at);
            EXPECT_TRUE(iplpnteq(at, start)) << at.x << "," << at.y;
        }
        EXPECT_EQ(ipmcrvedg(right), ipmcrvedg(twice));
        EXPECT_EQ(ipmcrvedg(continues), nullptr);
        // Each connecting curve runs from the frame's bottom to its top.
        iplbinbld(bins);
        const iplpnt near{1010, -290};
        auto* found = static_cast<ipmedg*>(iplbinfin(bins, &near));
        ASSERT_NE(found, nullptr);
        iplpnt bottom;
        ipmedgpnt(found->f, &bottom);
        EXPECT_EQ(bottom.y, -IPMFRAMECD);
        iplbindes(bins);
        ipmdes(m);
    });
}

// The number of faces of the map, the outer one included.
int32_t FaceCount(ipm* m)
{
    int32_t n = 0;
    ipmtvsfac(m, [](ipm*, ipmedg*, void* user) { ++*static_cast<int32_t*>(user); }, &n);
    return n;
}

// A vertex gets connecting arcs down and up to the nearest edges; where one
// would run along an existing connecting edge, that edge serves. The arcs of
// the square's corner (300, 300) run down past (300, 0) to the frame's bottom
// and up to its top: they split the strip right of the square's own
// connecting curve, and the square splits the part between the two curves
// into the pieces below and above it.
TEST(PlanarMap, VertexGetsConnectingArcsToTheNearestEdges)
{
    InComputation([] {
        ipm* m = ArrangedSquare();
        iplbin* bins = ipmiptbincre(m);
        const int32_t before = FaceCount(m);
        // Finding an edge walks the map, which flips its parity.
        ipmedg* corner = EdgeBetween(m, {300, 0}, {300, 300});
        ipmtrccain(corner, m->parity, bins);
        EXPECT_VALID(m);
        EXPECT_EQ(FaceCount(m), before + 2);
        ipmedg* down = EdgeBetween(m, {301, -IPMFRAMECD}, {300, 300});
        ASSERT_NE(down, nullptr);
        EXPECT_EQ(IPMARCTYP(down->a), ipminccaarctyp);
        ASSERT_NE(EdgeBetween(m, {300, 300}, {299, IPMFRAMECD}), nullptr);
        EXPECT_EQ(IPMARCTYP(EdgeBetween(m, {300, 300}, {299, IPMFRAMECD})->a), ipmincuarctyp);
        // The frame's bottom and top are cut where the arcs end.
        EXPECT_NE(EdgeBetween(m, {IPMFRAMECD, -IPMFRAMECD}, {301, -IPMFRAMECD}), nullptr);
        EXPECT_NE(EdgeBetween(m, {299, IPMFRAMECD}, {-1, IPMFRAMECD}), nullptr);
        ASSERT_EQ(bins->n, 1);
        // (0, 0) already has its connecting curve.
        ipmedg* start = EdgeBetween(m, {0, 300}, {0, 0});
        ipmtrccain(start, m->parity, bins);
        EXPECT_VALID(m);
        EXPECT_EQ(FaceCount(m), before + 2);
        EXPECT_EQ(bins->n, 1);
        iplbindes(bins);
        ipmdes(m);
    });
}

// Connecting arcs end at the first edge they meet: from the lower right
// corner of the upper square one runs down to the top of the lower square,
// the other up inside the upper square to its top; both edges met are cut
// there and both faces crossed are split.
TEST(PlanarMap, ConnectingArcsEndAtTheFirstEdgeTheyMeet)
{
    InComputation([] {
        ipm* m = ipmcre(65536, 300, nullptr, nullptr);
        const std::vector<iplpnt> lower = Square(0, 0, 300);
        const std::vector<iplpnt> upper = {{100, 500}, {200, 500}, {200, 600}, {100, 600}, {100, 500}};
        ipminsipl(m, lower.data(), 4, 2, 0);
        ipminsipl(m, upper.data(), 4, 2, 0);
        ipminc(m);
        EXPECT_VALID(m);
        iplbin* bins = ipmiptbincre(m);
        const int32_t before = FaceCount(m);
        ipmedg* corner = EdgeBetween(m, {100, 500}, {200, 500});
        ASSERT_NE(corner, nullptr);
        ipmtrccain(corner, m->parity, bins);
        EXPECT_VALID(m);
        EXPECT_EQ(FaceCount(m), before + 2);
        EXPECT_EQ(bins->n, 1);
        // Each arc is one edge from the corner to the edge met.
        int32_t down = 0, up = 0;
        for (ipmedg* e : HalfEdges(m)) {
            iplpnt a, b;
            ipmedgpnt(e, &a);
            ipmedgpnt(IPMEDGFV(e), &b);
            if (!iplpnteq(a, {200, 500}) || !IPMARCTYPCA(e->a))
                continue;
            if (IPMARCTYP(e->a) == ipminccaarctyp && b.y == 300 && b.x == 200)
                ++down;
            if (IPMARCTYP(e->a) == ipmincuarctyp && b.y == 600 && b.x == 200)
                ++up;
        }
        EXPECT_EQ(down, 1);
        EXPECT_EQ(up, 1);
        iplbindes(bins);
        ipmdes(m);
    });
}

// A run that runs out of memory half-way leaves the frame as it was.
TEST(PlanarMap, StartPointsThatRunOutOfMemoryLeaveTheFrameAsItWas)
{
    static const GlobalAllocator counting{&HeldBlocks::Allocate, &HeldBlocks::Release};
    alloc1global(&counting);
    for (int32_t room = 0; room < 64; ++room) {
        SCOPED_TRACE(room);
        Computation run;
        ipm* m = nullptr;
        iplbin* bins = nullptr;
        Try1Frame made;
        ASSERT_TRUE(made.Run([&] {
            m = ipmcre(65536, 300, nullptr, nullptr);
            const iplpnt p[2] = {{0, 0}, {100, 50}};
            ipminsipl(m, p, 1, 2, 0);
            ipmrdcsrt(ipmrdcs(m));
            bins = ipmiptbincre(m);
        }));
        setalloc1smax(alloc1s() + room);
        const Raised r = Raise([&] { ipmiptcacre(ipmrdcs(m), bins, IPMEDGFV(ipmoutedg(m)), m->parity, 0, 0); });
        setalloc1smax(0);
        if (r.code == 0) {
            EXPECT_VALID(m);
            int32_t edges = 0;
            ipmtvsedg(m, [](ipm*, ipmedg*, void* user) { ++*static_cast<int32_t*>(user); }, &edges);
            EXPECT_EQ(edges, 8);
        } else {
            EXPECT_EQ(r.code, 3) << r.message;
            EXPECT_VALID(m);
            int32_t edges = 0;
            ipmtvsedg(m, [](ipm*, ipmedg*, void* user) { ++*static_cast<int32_t*>(user); }, &edges);
            EXPECT_EQ(edges, 4);
        }
        Try1Frame gone;
        EXPECT_TRUE(gone.Run([&] {
            iplbindes(bins);
            ipmdes(m);
        }));
        ipmfin(); // the cut's list, kept between cuts
        alloc1flush();
        EXPECT_EQ(HeldBlocks::held, 0);
        if (r.code == 0)
            break; // every shorter allowance failed somewhere
    }
    alloc1global(nullptr);
}

TEST(PlanarMap, OverlapOfTwoSquaresIsWrittenAsTheirPieces)
{
    Computation run;
    Try1Frame frame;
    ASSERT_TRUE(frame.Run([] {
        ipm* m = ipmcre(65536, 300, nullptr, nullptr);
        const auto a = Square(0, 0, 200), b = Square(100, 100, 200);
        ipminsipl(m, a.data(), 4, 2, 0);
        ipminsipl(m, b.data(), 4, 3, 0);
        ipminc(m);
        EXPECT_VALID(m);
        ipmwndfaccre(m);
        ipmwndfacers(m, &BothInside, nullptr);
        EXPECT_VALID(m);
        Output out;
        ipmfacgeo(m, nullptr, &OnPolyline, &OnBezier, &out, nullptr, nullptr);
        EXPECT_VALID(m); // the walk leaves every half-edge at the map's parity
        // The frame (four pieces, not taken by the caller) and the overlap:
        // two pieces of each square meeting at the crossings.
        // Each visible edge bounds two visible faces: the overlap's pieces
        // come once with the overlap on their left.
        std::set<std::pair<int32_t, int32_t>> points, ends;
        int32_t pieces = 0, both = 0;
        for (size_t k = 0; k < out.polylines.size(); ++k) {
            const auto& p = out.polylines[k];
            if (std::abs(p[0].x) >= IPMFRAMECD || std::abs(p[0].y) >= IPMFRAMECD)
                continue;
            ++both;
            if (!out.leftIn[k])
                continue;
            ++pieces;
            for (const iplpnt& q : p)
                points.insert({q.x, q.y});
            ends.insert({p.front().x, p.front().y});
            ends.insert({p.back().x, p.back().y});
        }
        EXPECT_EQ(points, (std::set<std::pair<int32_t, int32_t>>{{100, 100}, {200, 100}, {200, 200}, {100, 200}}));
        EXPECT_TRUE(ends.count({200, 100}) && ends.count({100, 200})) << "pieces meet at the crossings";
        EXPECT_FALSE(ends.count({200, 200})) << "a square's own corner does not cut its piece";
        EXPECT_EQ(pieces, 3) << "the second square's start is a corner too";
        EXPECT_EQ(both, 6);
        ipmwndfacdes(m);
        ipmdes(m);
    })) << frame.message;
}

// In where any curve winds around the face.
int32_t AnyInside(const ipmwndrf* r, void*)
{
    for (int32_t i = 0; i < r->n; ++i) {
        if (r->entries[3 * i] != ipminfg && r->entries[3 * i + 2] != 0)
            return 1;
    }
    return 0;
}

// Twice the area of the faces some curve winds around, from the boundary
// pieces written with such a face on their left; the map is checked after
// every step.
// The curves from `later` on go in after the build.
int64_t TwiceTheAreaCovered(const std::vector<std::vector<iplpnt>>& curves, MapBuild how, size_t later = SIZE_MAX)
{
    ipm* m = ipmcre(65536, 300, nullptr, nullptr);
    for (size_t k = 0; k < curves.size() && k < later; ++k)
        ipminsipl(m, curves[k].data(), static_cast<int32_t>(curves[k].size()) - 1, 2, 0);
    BuildMap(m, how);
    EXPECT_VALID(m);
    for (size_t k = later; k < curves.size(); ++k) {
        InsertInto(m, how, curves[k].data(), static_cast<int32_t>(curves[k].size()) - 1, 2, 0);
        EXPECT_VALID(m);
    }
    ipmwndfaccre(m);
    ipmwndfacers(m, &AnyInside, nullptr);
    Output out;
    ipmfacgeo(m, nullptr, &OnPolyline, &OnBezier, &out, nullptr, nullptr);
    EXPECT_VALID(m);
    int64_t twice = 0;
    for (size_t k = 0; k < out.polylines.size(); ++k) {
        const auto& p = out.polylines[k];
        if (!out.leftIn[k] || std::abs(p[0].x) >= IPMFRAMECD || std::abs(p[0].y) >= IPMFRAMECD)
            continue;
        for (size_t i = 0; i + 1 < p.size(); ++i)
            twice += int64_t{p[i].x} * p[i + 1].y - int64_t{p[i + 1].x} * p[i].y;
    }
    ipmwndfacdes(m);
    ipmdes(m);
    return twice;
}

TEST(PlanarMap, TracedMapCoversWhatTheArrangementDoes)
{
    struct Case {
        const char* what;
        std::vector<std::vector<iplpnt>> curves;
        int64_t twice;
    };
    const Case cases[] = {
        {"one square", {Square(0, 0, 100)}, 20000},
        {"two crossing squares", {Square(0, 0, 200), Square(100, 100, 200)}, 2 * 70000},
        {"sharing a stretch of a side", {Square(0, 0, 200), Square(200, 100, 200)}, 2 * 80000},
        {"sharing a whole side", {Square(0, 0, 200), Square(200, 0, 200)}, 2 * 80000},
        {"one on another", {Square(0, 0, 200), Square(0, 0, 200)}, 2 * 40000},
        {"inside, touching a side", {Square(0, 0, 400), Square(0, 100, 100)}, 2 * 160000},
        {"a corner on another's side, sharing a stretch",
         {{{0, 20}, {4, 20}, {4, 28}, {0, 28}, {0, 20}}, {{0, 28}, {16, 28}, {16, 36}, {0, 36}, {0, 28}}},
         2 * (32 + 128)},
        // The first square's top runs along the second's bottom past the
        // vertex where the lower connecting arc of the second's top left
        // corner lands, a hair right of (0, 28).
        {"along a side past a vertex off the grid",
         {{{0, 20}, {4, 20}, {4, 28}, {0, 28}, {0, 20}}, {{0, 28}, {16, 28}, {16, 36}, {0, 36}, {0, 28}}, Square(28, 40, 12)},
         2 * (32 + 128 + 144)},
        {"through a corner", {Square(0, 0, 200), {{100, 300}, {300, 100}, {300, 300}, {100, 300}}}, 2 * 60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InComputation([&] {
            for (MapBuild how : {MapBuild::Arrangement, MapBuild::Tracing}) {
                EXPECT_EQ(TwiceTheAreaCovered(c.curves, how), c.twice);
                // The last curve inserted into the built map.
                EXPECT_EQ(TwiceTheAreaCovered(c.curves, how, c.curves.size() - 1), c.twice);
            }
        });
    }
}

// A connecting arc runs from its vertex to the nearest edge only: a curve
// traced across it later takes the stretch beyond.
TEST(PlanarMap, TracedCurveCutsTheConnectingArcsItCrossesShort)
{
    InComputation([] {
        ipm* m = ipmcre(65536, 300, nullptr, nullptr);
        const auto square = Square(0, 0, 100);
        const iplpnt line[2] = {{-50, 200}, {150, 200}};
        ipminsipl(m, square.data(), 4, 2, 0);
        ipminsipl(m, line, 1, 2, 0);
        ipmtrcinc(m);
        EXPECT_VALID(m);
        // Above the line, only the arcs of its own ends go on up.
        int32_t above = 0;
        for (ipmedg* e : HalfEdges(m)) {
            iplpnt a, b;
            ipmedgpnt(e, &a);
            ipmedgpnt(IPMEDGFV(e), &b);
            if (e->a == nullptr || IPMARCTYP(e->a) != ipmincuarctyp || a.y != 200 || b.y <= a.y)
                continue;
            ++above;
            EXPECT_EQ(ipmcrviplp(e->a->c)[1].y, 200) << "from " << a.x << "," << a.y;
        }
        EXPECT_EQ(above, 2);
        ipmdes(m);
    });
}

// Whether p lies inside the ring of faces of e (its edges are segments:
// every point of a traced polyline is a vertex).
bool InsideFaceOf(ipmedg* e, const iplpnt& p)
{
    bool inside = false;
    ipmedg* h = e;
    do {
        iplpnt a, b;
        ipmedgpnt(h, &a);
        ipmedgpnt(h->f, &b);
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (static_cast<double>(p.y) - a.y) * (static_cast<double>(b.x) - a.x) / (b.y - a.y);
            if (x > p.x)
                inside = !inside;
        }
        h = h->f;
    } while (h != e);
    return inside;
}

// A point is located from the bins' nearest start by a walk that leaves the
// map as it was: inside a face (the face answered holds it), on an edge
// (cut there) or at a vertex (the half-edge answered arrives there). The
// walks cross edges inside them and pass through vertices on the way. Each
// located point then starts a curve traced in.
TEST(PlanarMap, PointIsLocatedByAWalkFromTheNearestStart)
{
    struct Case {
        const char* what;
        iplpnt p;
        int32_t where; // 0 inside a face, 1 on an edge, 2 at a vertex
    };
    const Case cases[] = {
        {"inside the square", {150, 150}, 0},
        {"inside the triangle", {950, 1100}, 0},
        {"between the two", {700, 150}, 0},
        {"outside both, far off", {-40000, 90000}, 0},
        {"above the triangle's apex", {1030, 1900}, 0},
        {"below the bent line's middle", {-100, 300}, 0},
        {"on the square's bottom", {150, 0}, 1},
        {"on the square's right side", {300, 77}, 1},
        {"on the triangle's slope", {900, 1200}, 1},
        {"at the square's corner", {300, 300}, 2},
        {"at the triangle's apex", {1000, 1400}, 2},
        {"at a start", {0, 0}, 2},
    };
    const std::vector<iplpnt> square = Square(0, 0, 300);
    const std::vector<iplpnt> triangle = {{800, 1000}, {1200, 1000}, {1000, 1400}, {800, 1000}};
    // A bent line whose start is the nearest one to points around it.
    const std::vector<iplpnt> bent = {{-200, 500}, {-100, 400}, {0, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InComputation([&] {
            ipm* m = ipmcre(65536, 300, nullptr, nullptr);
            ipminsipl(m, square.data(), 4, 2, 0);
            ipminsipl(m, triangle.data(), 3, 2, 0);
            ipminsipl(m, bent.data(), 2, 2, 0);
            ipmtrcinc(m);
            EXPECT_VALID(m);
            const size_t before = HalfEdges(m).size();
            auto* start = static_cast<ipmedg*>(iplbinfin(m->bins, &c.p));
            ipmedg* e = ipmtrcloc(m, start, &c.p, m->parity);
            EXPECT_VALID(m);
            ASSERT_NE(e, nullptr);
            iplpnt at;
            ipmedgpnt(e->f, &at);
            EXPECT_EQ(iplpnteq(at, c.p), c.where != 0) << at.x << "," << at.y;
            if (c.where == 0) {
                EXPECT_TRUE(InsideFaceOf(e, c.p));
            }
            EXPECT_EQ(HalfEdges(m).size(), before + (c.where == 1 ? 2 : 0));
            // A short curve from there, traced in.
            const iplpnt line[2] = {c.p, {c.p.x + 37, c.p.y + 11}};
            ipmtrcinsipl(m, line, 1, 2, 0);
            EXPECT_VALID(m);
            ipmdes(m);
        });
    }
}

// Rectangles on a coarse grid share whole sides, stretches of sides and
// corners, and the connecting arcs of their corners land a hair off the
// grid on the sides above and below; a rectangle inserted into the built
// map may start on a side or a corner, or inside a face.
TEST(PlanarMap, TracedMapCoversWhatTheArrangementDoesForRectanglesOnAGrid)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> cell(0, 12);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::vector<iplpnt>> curves;
        for (int i = 0; i < 2 + round % 5; ++i) {
            const int x0 = cell(rng) * 4, y0 = cell(rng) * 4;
            const int x1 = x0 + 4 + cell(rng) % 5 * 4, y1 = y0 + 4 + cell(rng) % 5 * 4;
            curves.push_back({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
        }
        SCOPED_TRACE(round);
        InComputation([&] {
            const int64_t arranged = TwiceTheAreaCovered(curves, MapBuild::Arrangement);
            EXPECT_EQ(TwiceTheAreaCovered(curves, MapBuild::Tracing), arranged);
            // Half of them located and traced into the built map.
            EXPECT_EQ(TwiceTheAreaCovered(curves, MapBuild::Tracing, curves.size() / 2), arranged);
        });
    }
}

TEST(PlanarMap, PredicateThatSelectsNothingWritesNothing)
{
    Computation run;
    Try1Frame frame;
    ASSERT_TRUE(frame.Run([] {
        ipm* m = ipmcre(65536, 300, nullptr, nullptr);
        const auto a = Square(0, 0, 200);
        ipminsipl(m, a.data(), 4, 2, 0);
        ipminc(m);
        ipmwndfaccre(m);
        ipmwndfacers(m, [](const ipmwndrf*, void*) { return int32_t{0}; }, nullptr);
        Output out;
        ipmfacgeo(m, nullptr, &OnPolyline, &OnBezier, &out, nullptr, nullptr);
        EXPECT_TRUE(out.polylines.empty());
        EXPECT_TRUE(out.curves.empty());
        ipmwndfacdes(m);
        ipmdes(m);
    })) << frame.message;
}

TEST(PlanarMap, BezierPiecesEndOnTheGridPointsOfTheirPositions)
{
    Computation run;
    Try1Frame frame;
    ASSERT_TRUE(frame.Run([] {
        ipm* m = ipmcre(65536, 10, nullptr, nullptr);
        // A lens: an arch over a base line, crossed by a vertical line.
        const bc3 arch{{{0, 0}, {0, 4000}, {4000, 4000}, {4000, 0}}};
        const iplpnt base[2] = {{4000, 0}, {0, 0}};
        const iplpnt cut[2] = {{1000, -1000}, {1000, 5000}};
        ipminsbc3(m, &arch, 2, 0);
        ipminsipl(m, base, 1, 2, 0);
        ipminsipl(m, cut, 1, 3, 0);
        ipminc(m);
        EXPECT_VALID(m);
        ipmwndfaccre(m);
        ipmwndfacers(
            m,
            [](const ipmwndrf* r, void*) {
                if (r->n == 0)
                    return int32_t{1};
                for (int32_t i = 0; i < r->n; ++i) {
                    if (r->entries[3 * i] == 2)
                        return int32_t{1};
                }
                return int32_t{0};
            },
            nullptr);
        Output out;
        ipmfacgeo(m, nullptr, &OnPolyline, &OnBezier, &out, nullptr, nullptr);
        ASSERT_FALSE(out.curves.empty());
        for (const bc3& b : out.curves) {
            // Every piece starts or ends where another piece meets it.
            bool startMeets = false, endMeets = false;
            for (const auto& p : out.polylines) {
                startMeets = startMeets || iplpnteq(p.front(), b.p[0]) || iplpnteq(p.back(), b.p[0]);
                endMeets = endMeets || iplpnteq(p.front(), b.p[3]) || iplpnteq(p.back(), b.p[3]);
            }
            for (const bc3& c : out.curves) {
                startMeets = startMeets || (&c != &b && (iplpnteq(c.p[3], b.p[0]) || iplpnteq(c.p[0], b.p[0])));
                endMeets = endMeets || (&c != &b && (iplpnteq(c.p[0], b.p[3]) || iplpnteq(c.p[3], b.p[3])));
            }
            EXPECT_TRUE(startMeets && endMeets);
        }
        ipmwndfacdes(m);
        ipmdes(m);
    })) << frame.message;
}

} // namespace
} // namespace skirtline::planar
