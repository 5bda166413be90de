// The reference side of the plug-in's tests and benchmark: DejaVu glyphs from
// FreeType as cubic contours (and as FreeType outlines for its stroker), the
// polygons they use, Clipper paths and areas, and the nearest distance from a
// point to a set of segments.
#pragma once

#include "Required/Skirtline/plugin/SkirtlineTestSupport.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include <polyclipping/clipper.hpp>

#include <random>
#include <unordered_map>

namespace skirtlinetest {

// FreeType's outline callbacks into contours (quadratic pieces raised to
// cubics), coordinates times scale plus the origin.
struct OutlineReader {
    std::vector<Contour> contours;
    double scale = 1;
    Pt origin;
    Pt last;

    Pt Map(const FT_Vector* v) const { return {origin.x + v->x * scale, origin.y + v->y * scale}; }
    static int Move(const FT_Vector* to, void* user)
    {
        auto* r = static_cast<OutlineReader*>(user);
        r->contours.push_back({r->Map(to), {}, false});
        r->last = r->Map(to);
        return 0;
    }
    static int Line(const FT_Vector* to, void* user)
    {
        auto* r = static_cast<OutlineReader*>(user);
        const Pt p = r->Map(to);
        r->contours.back().pieces.push_back({r->last, p, p});
        r->last = p;
        return 0;
    }
    static int Conic(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto* r = static_cast<OutlineReader*>(user);
        const Pt q = r->Map(control), p = r->Map(to);
        const Pt c1{r->last.x + 2.0 / 3 * (q.x - r->last.x), r->last.y + 2.0 / 3 * (q.y - r->last.y)};
        const Pt c2{p.x + 2.0 / 3 * (q.x - p.x), p.y + 2.0 / 3 * (q.y - p.y)};
        r->contours.back().pieces.push_back({c1, c2, p});
        r->last = p;
        return 0;
    }
    static int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
    {
        auto* r = static_cast<OutlineReader*>(user);
        const Pt p = r->Map(to);
        r->contours.back().pieces.push_back({r->Map(c1), r->Map(c2), p});
        r->last = p;
        return 0;
    }
    void Read(FT_Outline* outline)
    {
        FT_Outline_Funcs f{};
        f.move_to = &Move;
        f.line_to = &Line;
        f.conic_to = &Conic;
        f.cubic_to = &Cubic;
        FT_Outline_Decompose(outline, &f, this);
        // A closing piece that only returns to the start adds nothing.
        for (Contour& c : contours) {
            if (!c.pieces.empty()) {
                const auto& end = c.pieces.back()[2];
                if (end.x != c.start.x || end.y != c.start.y) {
                    c.pieces.push_back({end, c.start, c.start});
                }
            }
        }
    }
};

// Strokes one outline with a set-up stroker and hands its outside border to
// use. FreeType's outlines hold at most FT_OUTLINE_POINTS_MAX points: a
// larger border is parsed and counted but not exported (false).
template <class Use> bool StrokeOutline(FT_Library library, FT_Stroker stroker, FT_Outline outline, Use&& use)
{
    FT_Stroker_ParseOutline(stroker, &outline, 0);
    const FT_StrokerBorder border = FT_Outline_GetOutsideBorder(&outline);
    FT_UInt points = 0, count = 0;
    FT_Stroker_GetBorderCounts(stroker, border, &points, &count);
    if (points > FT_OUTLINE_POINTS_MAX || count > FT_OUTLINE_CONTOURS_MAX)
        return false;
    FT_Outline result;
    if (FT_Outline_New(library, points, static_cast<FT_Int>(count), &result) != 0)
        return false;
    result.n_points = 0;
    result.n_contours = 0;
    FT_Stroker_ExportBorder(stroker, border, &result);
    use(&result);
    FT_Outline_Done(library, &result);
    return true;
}

// A line of DejaVu Sans glyphs, em `size` points, baseline at origin, y up.
class GlyphPage {
public:
    GlyphPage(const char* text, double size, Pt origin)
    {
        FT_Init_FreeType(&m_library);
        FT_New_Face(m_library, DEJAVU_SANS, 0, &m_face);
        const double scale = size / m_face->units_per_EM;
        double pen = origin.x;
        for (const char* c = text; *c != '\0'; ++c) {
            FT_Load_Char(m_face, static_cast<unsigned char>(*c), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
            FT_Outline* o = &m_face->glyph->outline;
            // The outline in 26.6 points at its place, for the stroker.
            FT_Outline placed;
            FT_Outline_New(m_library, o->n_points, o->n_contours, &placed);
            FT_Outline_Copy(o, &placed);
            FT_Matrix m{static_cast<FT_Fixed>(scale * 64 * 65536), 0, 0, static_cast<FT_Fixed>(scale * 64 * 65536)};
            FT_Outline_Transform(&placed, &m);
            FT_Outline_Translate(&placed, static_cast<FT_Pos>(std::lround(pen * 64)),
                                 static_cast<FT_Pos>(std::lround(origin.y * 64)));
            m_outlines.push_back(placed);
            OutlineReader reader;
            reader.scale = 1.0 / 64;
            reader.Read(&m_outlines.back());
            for (Contour& contour : reader.contours)
                contours.push_back(contour);
            pen += m_face->glyph->advance.x * scale;
        }
    }
    ~GlyphPage()
    {
        for (FT_Outline& o : m_outlines)
            FT_Outline_Done(m_library, &o);
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    GlyphPage(const GlyphPage&) = delete;
    GlyphPage& operator=(const GlyphPage&) = delete;

    // Each glyph stroked by FreeType: the outside borders, as contours.
    std::vector<Contour> Stroked(double radius, FT_Stroker_LineJoin join, double miterLimit) const
    {
        std::vector<Contour> out;
        Stroke(radius, join, miterLimit, [&](FT_Outline* border) {
            OutlineReader reader;
            reader.scale = 1.0 / 64;
            reader.Read(border);
            for (Contour& contour : reader.contours)
                out.push_back(contour);
        });
        return out;
    }

    // Strokes each glyph and hands its outside border to use.
    template <class Use> void Stroke(double radius, FT_Stroker_LineJoin join, double miterLimit, Use&& use) const
    {
        FT_Stroker stroker;
        FT_Stroker_New(m_library, &stroker);
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(radius * 64), FT_STROKER_LINECAP_BUTT, join,
                       static_cast<FT_Fixed>(miterLimit * 65536));
        for (const FT_Outline& glyph : m_outlines)
            StrokeOutline(m_library, stroker, glyph, use);
        FT_Stroker_Done(stroker);
    }

    std::vector<Contour> contours;

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    std::vector<FT_Outline> m_outlines;
};

// A star-shaped polygon around c: n vertices on a wavy circle of radius r
// with some noise, on a grid of quarter points (exact in hundredths).
inline Polygon Star(std::mt19937& rng, Pt c, int n, double r, int waves)
{
    std::uniform_real_distribution<double> noise(-1.5, 1.5);
    Polygon p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double radius = r * (1 + 0.15 * std::sin(waves * a)) + noise(rng);
        p.push_back({std::round((c.x + radius * std::cos(a)) * 4) / 4, std::round((c.y + radius * std::sin(a)) * 4) / 4});
    }
    return p;
}

// The source as the engine sees it: coordinates truncated to hundredths.
inline std::vector<Contour> Truncated(std::vector<Contour> contours)
{
    auto t = [](Pt& p) {
        p.x = std::trunc(p.x * 100) / 100;
        p.y = std::trunc(p.y * 100) / 100;
    };
    for (Contour& c : contours) {
        t(c.start);
        for (auto& piece : c.pieces) {
            for (Pt& p : piece)
                t(p);
        }
    }
    return contours;
}

// Clipper works in integers: thousandths of a point.
inline constexpr double kClipperScale = 1000;

inline ClipperLib::Paths ToClipper(const std::vector<Polygon>& polygons, double scale = kClipperScale)
{
    ClipperLib::Paths paths;
    for (const Polygon& p : polygons) {
        ClipperLib::Path path;
        for (const Pt& q : p)
            path.push_back({static_cast<ClipperLib::cInt>(std::llround(q.x * scale)),
                            static_cast<ClipperLib::cInt>(std::llround(q.y * scale))});
        paths.push_back(path);
    }
    return paths;
}

inline std::vector<Polygon> FromClipper(const ClipperLib::Paths& paths)
{
    std::vector<Polygon> out;
    for (const ClipperLib::Path& path : paths) {
        Polygon p;
        for (const ClipperLib::IntPoint& q : path)
            p.push_back({q.X / kClipperScale, q.Y / kClipperScale});
        out.push_back(p);
    }
    return out;
}

// The area the polygons cover under the non-zero rule, in square points.
inline double FilledArea(const std::vector<Polygon>& polygons)
{
    ClipperLib::Paths simple;
    ClipperLib::SimplifyPolygons(ToClipper(polygons), simple, ClipperLib::pftNonZero);
    double a = 0;
    for (const ClipperLib::Path& p : simple)
        a += ClipperLib::Area(p);
    return a / (kClipperScale * kClipperScale);
}

inline std::vector<Polygon> FlattenAll(const std::vector<Contour>& contours, double step)
{
    std::vector<Polygon> out;
    for (const Contour& c : contours)
        out.push_back(Flatten(c, step));
    return out;
}

inline double Perimeter(const std::vector<Polygon>& polygons)
{
    double l = 0;
    for (const Polygon& p : polygons) {
        for (size_t i = 0; i < p.size(); ++i)
            l += std::hypot(p[(i + 1) % p.size()].x - p[i].x, p[(i + 1) % p.size()].y - p[i].y);
    }
    return l;
}

// Segments in a grid of square cells, for nearest distances.
class SegmentIndex {
public:
    SegmentIndex(const std::vector<Polygon>& polygons, double cell, bool closed = true) : m_cell(cell)
    {
        for (const Polygon& p : polygons) {
            const size_t n = closed ? p.size() : p.size() - 1;
            for (size_t i = 0; i < n && p.size() > 1; ++i)
                Add(p[i], p[(i + 1) % p.size()]);
        }
    }
    // The distance from q to the nearest segment, or `cap` when that is
    // further (the search stops there).
    double Nearest(Pt q, double cap = 1e300) const
    {
        if (m_segments.empty())
            return 1e300;
        const long cx = Cell(q.x), cy = Cell(q.y);
        double best = 1e300;
        for (long ring = 0; ring < 1000000; ++ring) {
            for (long x = cx - ring; x <= cx + ring; ++x) {
                for (long y = cy - ring; y <= cy + ring; ++y) {
                    if (std::max(std::labs(x - cx), std::labs(y - cy)) != ring)
                        continue;
                    auto it = m_cells.find(Key(x, y));
                    if (it == m_cells.end())
                        continue;
                    for (size_t s : it->second)
                        best = std::min(best, Distance(q, m_segments[s].first, m_segments[s].second));
                }
            }
            // Everything in rings further out is at least ring * cell away.
            if (best <= ring * m_cell || ring * m_cell > cap)
                break;
            if (ring > m_extent)
                break;
        }
        return std::min(best, cap);
    }

    static double Distance(Pt q, Pt a, Pt b)
    {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / l2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy);
    }

private:
    long Cell(double v) const { return static_cast<long>(std::floor(v / m_cell)); }
    static uint64_t Key(long x, long y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); }
    void Add(Pt a, Pt b)
    {
        const size_t index = m_segments.size();
        m_segments.push_back({a, b});
        for (long x = Cell(std::min(a.x, b.x)); x <= Cell(std::max(a.x, b.x)); ++x) {
            for (long y = Cell(std::min(a.y, b.y)); y <= Cell(std::max(a.y, b.y)); ++y) {
                m_cells[Key(x, y)].push_back(index);
                m_extent = std::max({m_extent, std::labs(x) + 1, std::labs(y) + 1});
            }
        }
    }
    double m_cell;
    long m_extent = 0;
    std::vector<std::pair<Pt, Pt>> m_segments;
    std::unordered_map<uint64_t, std::vector<size_t>> m_cells;
};

// Points along every edge, at most step apart.
inline std::vector<Pt> Samples(const std::vector<Polygon>& polygons, double step, bool closed = true)
{
    std::vector<Pt> out;
    for (const Polygon& p : polygons) {
        const size_t n = closed ? p.size() : p.size() - 1;
        for (size_t i = 0; i < n && p.size() > 1; ++i) {
            const Pt a = p[i], b = p[(i + 1) % p.size()];
            const int k = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / step)));
            for (int j = 0; j < k; ++j)
                out.push_back({a.x + (b.x - a.x) * j / k, a.y + (b.y - a.y) * j / k});
        }
    }
    return out;
}

// The larger of the two one-sided distances between two sets of boundaries,
// sampled every step; distances beyond cap count as cap.
inline double Hausdorff(const std::vector<Polygon>& a, const std::vector<Polygon>& b, double step, double cap = 10)
{
    const SegmentIndex ia(a, 1.0), ib(b, 1.0);
    double worst = 0;
    for (Pt p : Samples(a, step))
        worst = std::max(worst, ib.Nearest(p, cap));
    for (Pt p : Samples(b, step))
        worst = std::max(worst, ia.Nearest(p, cap));
    return worst;
}

} // namespace skirtlinetest
