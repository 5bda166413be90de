// Placing glyphs along a 50-segment cubic path: ComputeGlyphPlacements for
// every glyph of a line of 10^4 to 10^6 glyphs (the path's chords kept
// once), beside lib2geom's arc-length parametrisation of the same path
// evaluated at the same offsets (point and tangent per glyph). The cost per
// glyph stays flat as the line grows.
#include "Required/Arcscribe/placement/GlyphPlacement.h"

#include <2geom/path.h>
#include <2geom/piecewise.h>
#include <2geom/sbasis-geometric.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

namespace {

using namespace arcscribe;

struct Fixture {
    ArcscribePathGeometry ours;
    Geom::Path theirs;
};

const Fixture& PathOf50Segments()
{
    static const Fixture f = [] {
        std::mt19937 rng(50);
        std::uniform_real_distribution<double> step(40, 80), wobble(-60, 60), handle(-30, 30);
        std::vector<ZelPathPoint> points;
        double x = 0;
        for (int i = 0; i <= 50; ++i) {
            x += step(rng);
            const double y = 300 + wobble(rng), hx = 20 + std::abs(handle(rng)), hy = handle(rng);
            points.emplace_back(ZelPoint{x, y}, ZelPoint{x - hx, y - hy}, ZelPoint{x + hx, y + hy}, kSmoothPoint);
        }
        Fixture r;
        auto g = [](const ZelPoint& p) { return Geom::Point(p.x, p.y); };
        r.theirs = Geom::Path(g(points[0].GetAnchorPoint()));
        for (size_t i = 0; i + 1 < points.size(); ++i)
            r.theirs.appendNew<Geom::CubicBezier>(g(points[i].GetRightDirPoint()), g(points[i + 1].GetLeftDirPoint()),
                                                  g(points[i + 1].GetAnchorPoint()));
        r.ours.SetFromPoints(std::move(points), true);
        const double start = 0, end = r.ours.GetTotalLength();
        r.ours.SetStartEnd(&start, &end);
        return r;
    }();
    return f;
}

// Glyph i sits at (i mod per-pass) * width: the line wraps round the path
// as often as it must, so every size walks the whole path.
double GlyphX(int64_t i, double width, double length)
{
    return std::fmod(double(i) * width, length - width);
}

// fresh: the geometry is copied in every run, so its chords are flattened
// again (what a line costs when its path has just changed).
void PlaceOurs(benchmark::State& state, int64_t glyphs, bool fresh)
{
    const Fixture& f = PathOf50Segments();
    const double width = 6.5, length = f.ours.GetTextLength();
    GlyphPlacements out;
    out.matrices.reserve(size_t(glyphs));
    out.baselines.reserve(size_t(glyphs));
    out.anchors.reserve(size_t(glyphs));
    ArcscribePathGeometry kept = f.ours;
    for (auto _ : state) {
        if (fresh)
            kept = f.ours;
        const PathPlacement placement(ArcscribeOptions(kEffectRainbow, 4, 3, 0, 0), kept, nullptr, {});
        out.Clear();
        for (int64_t i = 0; i < glyphs; ++i) {
            const double w[] = {width};
            placement.ComputeGlyphPlacements(ZelMatrix::Translation(GlyphX(i, width, length), 0), w, 0, 0, out);
        }
        benchmark::DoNotOptimize(out.baselines.data());
    }
    state.SetItemsProcessed(state.iterations() * glyphs);
}

void BM_PlaceGlyphs_Ours(benchmark::State& state, int64_t glyphs) { PlaceOurs(state, glyphs, false); }
void BM_PlaceGlyphs_OursFresh(benchmark::State& state, int64_t glyphs) { PlaceOurs(state, glyphs, true); }

// fresh: the path is parametrised again in every run.
void PlaceLib2geom(benchmark::State& state, int64_t glyphs, bool fresh)
{
    const Fixture& f = PathOf50Segments();
    Geom::Piecewise<Geom::D2<Geom::SBasis>> byLength = Geom::arc_length_parametrization(f.theirs.toPwSb(), 3, 0.01);
    Geom::Piecewise<Geom::D2<Geom::SBasis>> tangent = Geom::derivative(byLength);
    const double width = 6.5, length = byLength.domain().max();
    std::vector<Geom::Point> points, tangents;
    points.reserve(size_t(glyphs));
    tangents.reserve(size_t(glyphs));
    for (auto _ : state) {
        if (fresh) {
            byLength = Geom::arc_length_parametrization(f.theirs.toPwSb(), 3, 0.01);
            tangent = Geom::derivative(byLength);
        }
        points.clear();
        tangents.clear();
        for (int64_t i = 0; i < glyphs; ++i) {
            const double s = GlyphX(i, width, length) + width / 2;
            points.push_back(byLength(s));
            tangents.push_back(tangent(s));
        }
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * glyphs);
}

void BM_PlaceGlyphs_Lib2geom(benchmark::State& state, int64_t glyphs) { PlaceLib2geom(state, glyphs, false); }
void BM_PlaceGlyphs_Lib2geomFresh(benchmark::State& state, int64_t glyphs) { PlaceLib2geom(state, glyphs, true); }

void Register()
{
    const bool smoke = std::getenv("VELTRANE_BENCH_SMOKE") != nullptr;
    for (int64_t glyphs : {int64_t(10000), int64_t(100000), int64_t(1000000)}) {
        if (smoke && glyphs > 10000)
            break;
        const std::string name = "BM_PlaceGlyphs/" + std::to_string(glyphs);
        benchmark::RegisterBenchmark((name + "/ours").c_str(), BM_PlaceGlyphs_Ours, glyphs)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/lib2geom").c_str(), BM_PlaceGlyphs_Lib2geom, glyphs)->Unit(benchmark::kMillisecond);
        const std::string fresh = "BM_PlaceGlyphsNewPath/" + std::to_string(glyphs);
        benchmark::RegisterBenchmark((fresh + "/ours").c_str(), BM_PlaceGlyphs_OursFresh, glyphs)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((fresh + "/lib2geom").c_str(), BM_PlaceGlyphs_Lib2geomFresh, glyphs)->Unit(benchmark::kMillisecond);
    }
}

const bool gRegistered = (Register(), true);

} // namespace
