// The two services through a started host with the built module, beside the
// reference libraries on the same integer input (hundredths of a point):
//
//   OffsetGlyphs/<lines>/..., OffsetPolygon/<vertices>/... {ours, clipper,
//     stroker}: a page of DejaVu glyphs and a 10,000-vertex polygon offset
//     2 points outwards with round joins: ours through OffsetContour into a
//     host geometry, Clipper's ClipperOffset on the input flattened in steps
//     of 25 units (arc tolerance 25, as ours at that distance), FreeType's
//     stroker on the same outlines in 26.6 (the outside border exported,
//     where it fits in a FreeType outline: counter "exported").
//   CombineGlyphs/..., CombinePolygon/... {ours, clipper, cgal}: the glyph
//     page united with a shifted copy, and two 10,000-vertex polygons
//     intersected: ours through AddPath and CombinePaths (flatness 0.25), as
//     the module ships, Clipper and CGAL's exact Booleans on the flattened
//     input.
//
// Curves are flattened for the references before the timing. Each case also
// reports peak_MiB: the resident memory one run added at its peak. The run
// ends with our time over each reference's. VELTRANE_BENCH_SMOKE=1 (the CTest
// run) uses a line of glyphs and 1,000 vertices.
#include "Required/Skirtline/plugin/SkirtlineOracles.h"

#include "Platform/Host/Program/HostParts.h"
#include "Workgroup/Testing/ResidentMemory.h"

#include <CGAL/Boolean_set_operations_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_set_2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

using namespace skirtlinetest;

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using CgalPolygon = CGAL::Polygon_2<Kernel>;
using CgalSet = CGAL::Polygon_set_2<Kernel>;

constexpr double kDistance = 2;
constexpr double kMiterLimit = 4;
constexpr double kUnits = 100;       // the engine's integers per point
constexpr double kFlatStep = 0.25;   // 25 units
constexpr double kFlatness = 0.25;   // the region service's, in points

bool Smoke()
{
    const char* s = std::getenv("VELTRANE_BENCH_SMOKE");
    return s != nullptr && *s == '1';
}

// The host with the module, started once for the whole run.
class Host {
public:
    Host()
    {
        if (!host::RegisterHostParts(m_host).empty())
            throw std::runtime_error("host parts");
        const host::LoadResult r = m_host.LoadPlugIn(SKIRTLINE_MODULE);
        if (!r.ok)
            throw std::runtime_error(r.error);
        if (!m_host.StartUp().empty())
            throw std::runtime_error("start-up");
    }
    ~Host() { m_host.ShutDown(); }

private:
    host::PlugInHost m_host;
};

// One input on every side: contours on the grid of hundredths, the host
// geometry of them, and their flattening as Clipper paths in hundredths and
// as CGAL polygons (anticlockwise, without repeated vertices).
struct Input {
    std::vector<Contour> contours;
    InterfacePtr<IPathGeometry> geometry;
    std::vector<Polygon> polygons;
    ClipperLib::Paths flat;
    std::vector<CgalPolygon> exact;
};

void Complete(Input& in)
{
    in.contours = Truncated(in.contours);
    in.geometry = InterfacePtr<IPathGeometry>(NewGeometry());
    for (const Contour& c : in.contours)
        AddContour(in.geometry.get(), c);
    in.polygons = FlattenAll(in.contours, kFlatStep);
    in.flat = ToClipper(in.polygons, kUnits);
    for (const ClipperLib::Path& path : in.flat) {
        CgalPolygon p;
        for (size_t i = 0; i < path.size(); ++i) {
            const ClipperLib::IntPoint& q = path[i];
            const ClipperLib::IntPoint& next = path[(i + 1) % path.size()];
            if (q.X != next.X || q.Y != next.Y)
                p.push_back(Kernel::Point_2(static_cast<double>(q.X), static_cast<double>(q.Y)));
        }
        if (p.size() < 3)
            continue;
        if (p.is_clockwise_oriented())
            p.reverse_orientation();
        in.exact.push_back(std::move(p));
    }
}

Contour FromPolygon(const Polygon& p)
{
    Contour c{p[0], {}, false};
    for (size_t i = 1; i <= p.size(); ++i)
        c.pieces.push_back({p[i - 1], p[i % p.size()], p[i % p.size()]});
    return c;
}

int PolygonVertices()
{
    return Smoke() ? 1000 : 10000;
}

size_t PageLines()
{
    return Smoke() ? 1 : 8;
}

// A page of glyph lines in 12-point type.
class Page {
public:
    explicit Page(Pt shift)
    {
        static const char* const kLines[] = {
            "Offsets follow the text wrap around each glyph,",   "with joins that stay within their tolerance.",
            "Sphinx of black quartz, judge my vow: 0123456789",  "The quick brown fox jumps over the lazy dog!",
            "Pack my box with five dozen liquor jugs (again).",  "How vexingly quick daft zebras jump; BOWLING",
            "Amazingly few discotheques provide jukeboxes ok.", "Waltz, bad nymph, for quick jigs vex & THUMP",
        };
        const size_t lines = PageLines();
        for (size_t i = 0; i < lines; ++i) {
            m_lines.push_back(std::make_unique<GlyphPage>(kLines[i], 12, Pt{36 + shift.x, 700 - 15.0 * i + shift.y}));
            for (const Contour& c : m_lines.back()->contours)
                input.contours.push_back(c);
        }
        Complete(input);
    }
    void Stroke() const
    {
        for (const auto& line : m_lines)
            line->Stroke(kDistance, FT_STROKER_LINEJOIN_ROUND, kMiterLimit, [](FT_Outline* o) {
                benchmark::DoNotOptimize(o->n_points);
            });
    }
    Input input;

private:
    std::vector<std::unique_ptr<GlyphPage>> m_lines;
};

// A polygon as a FreeType outline in 26.6, for the stroker.
class PolygonOutline {
public:
    explicit PolygonOutline(const Polygon& p)
    {
        FT_Init_FreeType(&m_library);
        FT_Outline_New(m_library, static_cast<FT_UInt>(p.size()), 1, &m_outline);
        for (size_t i = 0; i < p.size(); ++i) {
            m_outline.points[i] = {std::lround(p[i].x * 64), std::lround(p[i].y * 64)};
            m_outline.tags[i] = FT_CURVE_TAG_ON;
        }
        m_outline.contours[0] = static_cast<short>(p.size() - 1);
    }
    ~PolygonOutline()
    {
        FT_Outline_Done(m_library, &m_outline);
        FT_Done_FreeType(m_library);
    }
    PolygonOutline(const PolygonOutline&) = delete;
    PolygonOutline& operator=(const PolygonOutline&) = delete;

    // The round-join border of the noisy polygon passes FreeType's outline
    // limit: the stroker then parses and counts it but cannot export it.
    bool Stroke() const
    {
        FT_Stroker stroker;
        FT_Stroker_New(m_library, &stroker);
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(kDistance * 64), FT_STROKER_LINECAP_BUTT,
                       FT_STROKER_LINEJOIN_ROUND, static_cast<FT_Fixed>(kMiterLimit * 65536));
        const bool exported =
            StrokeOutline(m_library, stroker, m_outline, [](FT_Outline* o) { benchmark::DoNotOptimize(o->n_points); });
        FT_Stroker_Done(stroker);
        return exported;
    }

private:
    FT_Library m_library = nullptr;
    FT_Outline m_outline{};
};

// A noisy star of radius 800 points: its vertices half a point apart, the
// noise making the offset cut off most of them.
Polygon Vertices(int seed, Pt centre, int waves)
{
    std::mt19937 rng(static_cast<uint32_t>(seed));
    Polygon p = Star(rng, centre, PolygonVertices(), 800, waves);
    // Quarter points can meet: a vertex twice in a row is one.
    Polygon out;
    for (const Pt& q : p) {
        if (out.empty() || out.back().x != q.x || out.back().y != q.y)
            out.push_back(q);
    }
    return out;
}

struct Inputs {
    Host host;
    Page page{{0, 0}};
    Page shifted{{1.7, 1.1}};
    Input polygon, other;
    std::unique_ptr<PolygonOutline> outline;

    Inputs()
    {
        polygon.contours = {FromPolygon(Vertices(5, {0, 0}, 7))};
        Complete(polygon);
        other.contours = {FromPolygon(Vertices(6, {300, 100}, 5))};
        Complete(other);
        outline = std::make_unique<PolygonOutline>(polygon.polygons[0]);
    }
};

Inputs& TheInputs()
{
    static Inputs inputs;
    return inputs;
}

// Runs one pass outside the timing for the peak resident memory it added,
// then times the passes.
template <class Pass> void Measure(benchmark::State& state, Pass&& pass)
{
    wgtest::ReleaseFreeMemory();
    const uint64_t before = wgtest::ResidentBytes();
    const bool reset = wgtest::ResetPeakResident();
    pass();
    const uint64_t peak = wgtest::PeakResidentBytes();
    for (auto _ : state)
        pass();
    if (reset && peak > before)
        state.counters["peak_MiB"] = double(peak - before) / double(1 << 20);
}

void OffsetOurs(benchmark::State& state, const Input& in)
{
    InterfacePtr<IPathOffsetter> offsetter(CreateObjectTyped<IPathOffsetter>(kPathOffsetterBoss));
    InterfacePtr<IPathGeometry> result(NewGeometry());
    Measure(state, [&] {
        PathOutlineInfo out(result.get());
        if (offsetter->OffsetContour(in.geometry.get(), &out, kDistance, 0, 1, 0, kMiterLimit, 1) != 0)
            state.SkipWithError("OffsetContour failed");
        benchmark::DoNotOptimize(result->GetNumPaths());
    });
}

void OffsetClipper(benchmark::State& state, const Input& in)
{
    Measure(state, [&] {
        ClipperLib::ClipperOffset co(kMiterLimit, 25);
        co.AddPaths(in.flat, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::Paths solution;
        co.Execute(solution, kDistance * kUnits);
        benchmark::DoNotOptimize(solution.size());
    });
}

// Glyph contours never cross: a hole is a contour inside an odd number of
// others, so the set is the contours' aggregated symmetric difference.
CgalSet ToCgal(const std::vector<CgalPolygon>& polygons)
{
    CgalSet s;
    s.symmetric_difference(polygons.begin(), polygons.end());
    return s;
}

void CombineOurs(benchmark::State& state, const Input& a, const Input& b, int32_t operation)
{
    Utils<IPathCombiner> combiner;
    InterfacePtr<IPathGeometry> result(NewGeometry());
    Measure(state, [&] {
        combiner->AddPath(a.geometry.get(), kFillNonZeroWinding);
        combiner->AddPath(b.geometry.get(), kFillNonZeroWinding);
        if (combiner->CombinePaths(result.get(), operation, kFillNonZeroWinding, kFlatness) != 0)
            state.SkipWithError("CombinePaths failed");
        benchmark::DoNotOptimize(result->GetNumPaths());
    });
}

void CombineClipper(benchmark::State& state, const Input& a, const Input& b, ClipperLib::ClipType type)
{
    Measure(state, [&] {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(a.flat, ClipperLib::ptSubject, true);
        clipper.AddPaths(b.flat, ClipperLib::ptClip, true);
        ClipperLib::Paths solution;
        clipper.Execute(type, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(solution.size());
    });
}

void CombineCgal(benchmark::State& state, const Input& a, const Input& b, bool unite)
{
    Measure(state, [&] {
        CgalSet s = ToCgal(a.exact);
        const CgalSet t = ToCgal(b.exact);
        if (unite)
            s.join(t);
        else
            s.intersection(t);
        benchmark::DoNotOptimize(s.number_of_polygons_with_holes());
    });
}

// Named by the number of text lines and of polygon vertices; the inputs
// (and the host) are made when the first benchmark runs.
void Register()
{
    const std::string glyphs = "Glyphs/" + std::to_string(PageLines()) + "lines/",
                      polygon = "Polygon/" + std::to_string(PolygonVertices()) + "/";
    const auto add = [](const std::string& name, void (*fn)(benchmark::State&, Inputs&)) {
        benchmark::RegisterBenchmark(name.c_str(), [fn](benchmark::State& s) { fn(s, TheInputs()); })
            ->Unit(benchmark::kMillisecond);
    };
    add("Offset" + glyphs + "ours", [](benchmark::State& s, Inputs& in) { OffsetOurs(s, in.page.input); });
    add("Offset" + glyphs + "clipper", [](benchmark::State& s, Inputs& in) { OffsetClipper(s, in.page.input); });
    add("Offset" + glyphs + "stroker",
        [](benchmark::State& s, Inputs& in) { Measure(s, [&] { in.page.Stroke(); }); });
    add("Offset" + polygon + "ours", [](benchmark::State& s, Inputs& in) { OffsetOurs(s, in.polygon); });
    add("Offset" + polygon + "clipper", [](benchmark::State& s, Inputs& in) { OffsetClipper(s, in.polygon); });
    add("Offset" + polygon + "stroker", [](benchmark::State& s, Inputs& in) {
        bool exported = true;
        Measure(s, [&] { exported = in.outline->Stroke(); });
        s.counters["exported"] = exported ? 1 : 0;
    });
    add("Combine" + glyphs + "ours", [](benchmark::State& s, Inputs& in) {
        CombineOurs(s, in.page.input, in.shifted.input, kCombineUnion);
    });
    add("Combine" + glyphs + "clipper", [](benchmark::State& s, Inputs& in) {
        CombineClipper(s, in.page.input, in.shifted.input, ClipperLib::ctUnion);
    });
    add("Combine" + glyphs + "cgal",
        [](benchmark::State& s, Inputs& in) { CombineCgal(s, in.page.input, in.shifted.input, true); });
    add("Combine" + polygon + "ours", [](benchmark::State& s, Inputs& in) {
        CombineOurs(s, in.polygon, in.other, kCombineIntersection);
    });
    add("Combine" + polygon + "clipper", [](benchmark::State& s, Inputs& in) {
        CombineClipper(s, in.polygon, in.other, ClipperLib::ctIntersection);
    });
    add("Combine" + polygon + "cgal",
        [](benchmark::State& s, Inputs& in) { CombineCgal(s, in.polygon, in.other, false); });
}

const bool kRegistered = (Register(), true);

} // namespace
