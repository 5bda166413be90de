// What the plug-in's tests and benchmark share: geometry built from polygons
// and cubic contours, an outline that records its calls, and the flattening
// and area measures the comparisons with the reference libraries use. The
// host they run in is SkirtlineTestHost.h's (tests) or the benchmark's own.
#pragma once

#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Skirtline/plugin/SkirtlineInterfaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace skirtlinetest {

struct Pt {
    double x = 0;
    double y = 0;
};
using Polygon = std::vector<Pt>;

// A contour of cubic pieces: start, then (c1, c2, end) triples; a piece
// whose controls equal its ends is a line.
struct Contour {
    Pt start;
    std::vector<std::array<Pt, 3>> pieces;
    bool open = false;
};

inline IPathGeometry* NewGeometry()
{
    return CreateObjectTyped<IPathGeometry>(kPathOffsetterScratchBoss);
}

inline ZelPathPoint Plain(Pt p)
{
    return ZelPathPoint(ZelPoint{p.x, p.y});
}

inline void AddPolygon(IPathGeometry* g, const Polygon& p, bool open = false)
{
    std::vector<ZelPathPoint> points;
    for (const Pt& q : p)
        points.push_back(Plain(q));
    g->AppendPath(points, open ? kTrue : kFalse);
}

// Appends a contour of cubics as anchor points with direction points.
inline void AddContour(IPathGeometry* g, const Contour& c)
{
    std::vector<ZelPathPoint> points;
    auto z = [](Pt p) { return ZelPoint{p.x, p.y}; };
    points.push_back(ZelPathPoint(z(c.start), z(c.start), z(c.start), kCornerPoint));
    for (size_t i = 0; i < c.pieces.size(); ++i) {
        const auto& piece = c.pieces[i];
        points.back().SetRightDirPoint(z(piece[0]));
        const bool last = !c.open && i + 1 == c.pieces.size();
        if (last) {
            points.front().SetLeftDirPoint(z(piece[1]));
        } else {
            points.push_back(ZelPathPoint(z(piece[2]), z(piece[1]), z(piece[2]), kCornerPoint));
        }
    }
    g->AppendPath(points, c.open ? kTrue : kFalse);
}

inline Polygon Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A circle of four cubics, anticlockwise with y up.
inline Contour Circle(double cx, double cy, double r)
{
    const double k = r * 4.0 / 3.0 * std::tan(M_PI / 8);
    Contour c;
    c.start = {cx + r, cy};
    c.pieces.push_back({Pt{cx + r, cy + k}, Pt{cx + k, cy + r}, Pt{cx, cy + r}});
    c.pieces.push_back({Pt{cx - k, cy + r}, Pt{cx - r, cy + k}, Pt{cx - r, cy}});
    c.pieces.push_back({Pt{cx - r, cy - k}, Pt{cx - k, cy - r}, Pt{cx, cy - r}});
    c.pieces.push_back({Pt{cx + k, cy - r}, Pt{cx + r, cy - k}, Pt{cx + r, cy}});
    return c;
}

// A geometry's paths as contours, segment by segment as the host gives
// them.
inline std::vector<Contour> ReadContours(IPathGeometry* g)
{
    std::vector<Contour> out;
    std::vector<ZelPathPoint> points;
    auto pt = [](const ZelPoint& p) { return Pt{p.x, p.y}; };
    for (int32_t i = 0, n = g->GetNumPaths(); i < n; ++i) {
        Contour c;
        c.open = g->IsPathOpen(i) != kFalse;
        for (int32_t j = 0, m = g->GetNumSegments(i); j < m; ++j) {
            const int32_t kind = g->GetSegment(i, j, points);
            if (points.size() < 2)
                continue;
            const Pt a = pt(points[0].GetAnchorPoint()), b = pt(points[1].GetAnchorPoint());
            if (j == 0)
                c.start = a;
            if (kind == kCurvedSegment)
                c.pieces.push_back({pt(points[0].GetRightDirPoint()), pt(points[1].GetLeftDirPoint()), b});
            else
                c.pieces.push_back({a, b, b});
        }
        out.push_back(std::move(c));
    }
    return out;
}

// The outline calls a service made, as text ("B", "m 1 2", ..., "E") and as
// contours.
class RecordingOutline final : public PathOutlineInfo {
public:
    RecordingOutline() : PathOutlineInfo(nullptr) {}
    void BeginPath() override { Add("B"); }
    void moveto(ZelReal x, ZelReal y) override
    {
        Add("m " + Num(x) + " " + Num(y));
        contours.push_back({{x, y}, {}, true});
        current = {x, y};
    }
    void lineto(ZelReal x, ZelReal y) override
    {
        Add("l " + Num(x) + " " + Num(y));
        contours.back().pieces.push_back({current, Pt{x, y}, Pt{x, y}});
        current = {x, y};
    }
    void curveto(ZelReal x1, ZelReal y1, ZelReal x2, ZelReal y2, ZelReal x3, ZelReal y3) override
    {
        Add("c " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + " " + Num(x3) + " " + Num(y3));
        contours.back().pieces.push_back({Pt{x1, y1}, Pt{x2, y2}, Pt{x3, y3}});
        current = {x3, y3};
    }
    void closepath() override
    {
        Add("z");
        if (!contours.empty())
            contours.back().open = false;
    }
    void EndPath() override { Add("E"); }

    std::string Text() const
    {
        std::string s;
        for (const std::string& c : calls)
            s += (s.empty() ? "" : ", ") + c;
        return s;
    }
    std::vector<std::string> calls;
    std::vector<Contour> contours;

private:
    static std::string Num(double v)
    {
        char b[32];
        std::snprintf(b, sizeof b, "%g", v);
        return b;
    }
    void Add(std::string s) { calls.push_back(std::move(s)); }
    Pt current;
};

inline Pt Bezier(Pt a, Pt b, Pt c, Pt d, double t)
{
    const double u = 1 - t;
    return {u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
            u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
}

// The contour as a polygon: a line as it is, every other cubic in steps of
// at most `step` along its control polygon.
inline Polygon Flatten(const Contour& c, double step)
{
    Polygon p{c.start};
    Pt at = c.start;
    for (const auto& piece : c.pieces) {
        const bool line = piece[0].x == at.x && piece[0].y == at.y && piece[1].x == piece[2].x && piece[1].y == piece[2].y;
        if (line) {
            p.push_back(piece[2]);
            at = piece[2];
            continue;
        }
        const double len = std::hypot(piece[0].x - at.x, piece[0].y - at.y) +
                           std::hypot(piece[1].x - piece[0].x, piece[1].y - piece[0].y) +
                           std::hypot(piece[2].x - piece[1].x, piece[2].y - piece[1].y);
        const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
        for (int i = 1; i <= n; ++i)
            p.push_back(Bezier(at, piece[0], piece[1], piece[2], double(i) / n));
        at = piece[2];
    }
    if (!c.open && p.size() > 1 && p.back().x == p.front().x && p.back().y == p.front().y)
        p.pop_back();
    return p;
}

inline double SignedArea(const Polygon& p)
{
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Pt u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

} // namespace skirtlinetest
