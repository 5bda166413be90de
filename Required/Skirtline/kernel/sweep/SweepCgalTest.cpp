// The sweep visits exactly the points where two or more edges meet: random
// polygons, many of them on a small grid (shared vertices, touching and
// collinear edges), against CGAL's exact intersection of their segments.
#include "Required/Skirtline/kernel/sweep/SweepTestSupport.h"

#include <CGAL/Cartesian.h>
#include <CGAL/Gmpq.h>
#include <CGAL/Surface_sweep_2_algorithms.h>
#include <CGAL/Arr_segment_traits_2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace skirtline::sweep::test {
namespace {

using Kernel = CGAL::Cartesian<CGAL::Gmpq>;
using Traits = CGAL::Arr_segment_traits_2<Kernel>;
using CgalPoint = Traits::Point_2;
using CgalSegment = Traits::Curve_2;

CgalPoint ToCgal(const SweepPosition& p)
{
    const CGAL::Gmpq d(std::to_string(p.d));
    const CGAL::Gmpq x = CGAL::Gmpq(p.x) + CGAL::Gmpq(std::to_string(p.xn)) / d;
    const CGAL::Gmpq y = CGAL::Gmpq(p.y) + CGAL::Gmpq(std::to_string(p.yn)) / d;
    return CgalPoint(x, y);
}

void Collect(void* user, const SweepPosition& p)
{
    static_cast<std::vector<CgalPoint>*>(user)->push_back(ToCgal(p));
}

// Sweeps the polygons as one path and answers the event points it handled.
std::vector<CgalPoint> SweptPoints(const std::vector<Polygon>& polygons)
{
    TestRoot root;
    SimplePool pages(root.root(), kPageSize);
    Zone zone(pages);
    SweepCounters counters;
    RegionCallbacks callbacks;
    RegionTreeNode path;
    path.fillRule = kFillNonZero;
    path.labelValue = 1;
    std::vector<CgalPoint> points;
    HandlerFrame frame;
    const bool ok = frame.Run([&] {
        auto* policy = new (zone.allocate(sizeof(FillRulePolicy))) FillRulePolicy(callbacks, pages, &path);
        auto* sweep = new (zone.allocate(sizeof(Sweep))) Sweep(pages, counters, *policy, 0.25);
        sweep->observePoints(&Collect, &points);
        for (const Polygon& poly : polygons) {
            std::vector<SweepEdge*> ring;
            for (size_t i = 0; i < poly.size(); ++i) {
                const IntPoint a = poly[i], b = poly[(i + 1) % poly.size()];
                auto* data = new (zone.allocate(sizeof(EdgeData))) EdgeData();
                data->start = a;
                data->control1 = a;
                data->control2 = b;
                data->labelValue = 1;
                auto* edge = new (zone.allocate(sizeof(SweepEdge))) SweepEdge();
                edge->data = data;
                if (comparePointsLex(a, b) > 0)
                    edge->flags |= kEdgeRunsDownward;
                ring.push_back(edge);
            }
            for (size_t i = 0; i < ring.size(); ++i) {
                ring[i]->next = ring[(i + 1) % ring.size()];
                ring[i]->prev = ring[(i + ring.size() - 1) % ring.size()];
            }
            sweep->addRing(ring[0]);
        }
        sweep->run();
        sweep->release();
        policy->destroy();
    });
    EXPECT_TRUE(ok) << frame.message();
    zone.releaseAll();
    return points;
}

bool LessXY(const CgalPoint& a, const CgalPoint& b)
{
    return CGAL::compare_xy(a, b) == CGAL::SMALLER;
}

TEST(SweepAgainstCgal, EventPointsAreTheMeetingPoints)
{
    std::mt19937 rng(77u);
    for (int round = 0; round < 150; ++round) {
        const int grid = round % 2 == 0 ? 6 : 100000;
        std::vector<Polygon> polygons(1 + rng() % 3);
        std::vector<CgalSegment> segments;
        for (Polygon& poly : polygons) {
            const int n = 3 + static_cast<int>(rng() % 7);
            for (int i = 0; i < n; ++i) {
                const IntPoint p{static_cast<int32_t>(rng() % grid), static_cast<int32_t>(rng() % grid)};
                if (poly.empty() || !(poly.back() == p))
                    poly.push_back(p);
            }
            while (poly.size() > 1 && poly.back() == poly.front())
                poly.pop_back();
            if (poly.size() < 2) {
                poly.clear();
                continue;
            }
            for (size_t i = 0; i < poly.size(); ++i) {
                const IntPoint a = poly[i], b = poly[(i + 1) % poly.size()];
                segments.push_back(CgalSegment(CgalPoint(a.x, a.y), CgalPoint(b.x, b.y)));
            }
        }
        polygons.erase(std::remove_if(polygons.begin(), polygons.end(), [](const Polygon& p) { return p.empty(); }),
                       polygons.end());
        if (polygons.empty())
            continue;
        std::vector<CgalPoint> expect;
        Traits traits;
        CGAL::compute_intersection_points(segments.begin(), segments.end(), std::back_inserter(expect), true, traits);
        std::vector<CgalPoint> swept = SweptPoints(polygons);
        // In sweep order, each point once.
        EXPECT_TRUE(std::is_sorted(swept.begin(), swept.end(), [](const CgalPoint& a, const CgalPoint& b) {
            return CGAL::compare_y(a, b) == CGAL::SMALLER || (CGAL::compare_y(a, b) == CGAL::EQUAL && CGAL::compare_x(a, b) == CGAL::SMALLER);
        }));
        std::sort(swept.begin(), swept.end(), LessXY);
        std::sort(expect.begin(), expect.end(), LessXY);
        expect.erase(std::unique(expect.begin(), expect.end()), expect.end());
        EXPECT_EQ(swept.size(), expect.size()) << "round " << round;
        EXPECT_TRUE(swept == expect) << "round " << round;
    }
}

} // namespace
} // namespace skirtline::sweep::test
