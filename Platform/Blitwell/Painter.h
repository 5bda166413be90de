// The drawing engine of the ports over cairo: the graphics-state stack, the
// path, paints with opacity, blend mode and soft mask, and transparency
// groups, knockout ones included. Internal to the layer.
//
// Knockout (ISO 32000-1 §11.4.8): an element of a knockout group replaces
// what the group holds where it covers, by its shape (its coverage, without
// the opacity or the soft mask applied to it), so the painter keeps, while a
// knockout group is open, a second cairo context of alpha only that receives
// the same geometry as the first: shape = coverage. Non-isolated groups
// start from nothing, as isolated ones do.
//
// Coverage mode (the composite port): every paint clears the target and
// leaves there only its own coverage times opacity and soft mask; groups
// only carry their opacity down. The owner reads the result after each paint.
#pragma once

#include "Platform/Blitwell/BlitwellObjects.h"

#include <cairo.h>

#include <functional>
#include <vector>

namespace blitwell {

class Painter {
public:
    enum class Mode { Draw, Coverage };
    // Draws into the surface (a reference is taken); width and height are its
    // device extents (points for a recording surface).
    Painter(cairo_surface_t* target, int32_t width, int32_t height, Mode mode = Mode::Draw);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    bool Ok() const { return m_cr != nullptr; }

    void Save();
    void Restore();
    void Concat(const float m[6]);
    void SetMatrix(const float m[6]);
    void GetMatrix(float m[6]) const;

    void NewPath() { m_path.clear(); }
    void MoveTo(double x, double y) { m_path.push_back({PathOp::Move, {x, y}}); }
    void LineTo(double x, double y) { m_path.push_back({PathOp::Line, {x, y}}); }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        m_path.push_back({PathOp::Curve, {x1, y1, x2, y2, x3, y3}});
    }
    void ClosePath() { m_path.push_back({PathOp::Close, {}}); }
    void Rectangle(double l, double t, double r, double b);

    void Fill(bool evenOdd);
    void Stroke();
    void Clip(bool evenOdd);
    void SetLineWidth(double w) { State().lineWidth = w; }
    // Line caps as cairo numbers them (0 butt, 1 round, 2 square).
    void SetLineCap(int32_t cap) { State().lineCap = cap >= 0 && cap <= 2 ? cap : 0; }
    // Stroke adjustment: strokes are placed on whole device pixels and are
    // at least one pixel wide, so that equal rules look equal at low
    // resolutions.
    void SetStrokeAdjust(bool on) { State().strokeAdjust = on; }

    // The paint: a colour (sRGB, and as given, for the composite port) or a
    // pattern in device space.
    void SetColor(BlitwellObject space, const float* components, const float rgb[3]);
    void SetPaintServer(BlitwellObject server, const float matrix[6]);
    void SetSoftMask(BlitwellObject server, const float matrix[6]);
    void SetOpacity(double alpha) { State().opacity = alpha; }
    void SetBlendMode(int32_t mode) { State().blend = mode; }
    void SetOverprint(bool fill, bool stroke)
    {
        State().overprintFill = fill;
        State().overprintStroke = stroke;
    }

    void BeginGroup(const float* bounds, bool isolated, bool knockout);
    void EndGroup();
    void EndAllGroups();

    // The paint in force, for the composite port.
    BlitwellObject PaintSpace() const { return State().space.Get(); }
    const std::vector<float>& PaintComponents() const { return State().components; }
    bool PaintIsColor() const { return State().pattern == nullptr; }
    bool Overprint(bool stroke) const { return stroke ? State().overprintStroke : State().overprintFill; }
    // Coverage mode: told the device rectangle (left, top, right, bottom)
    // each paint touched.
    void SetPaintObserver(std::function<void(const int32_t rect[4], bool stroke)> observer)
    {
        m_observer = std::move(observer);
    }

private:
    struct PathOp {
        enum Type { Move, Line, Curve, Close } type;
        double v[6];
    };
    struct ClipRecord {
        cairo_matrix_t matrix;
        std::vector<PathOp> path;
        bool evenOdd;
    };
    struct GState {
        double rgb[3] = {0, 0, 0};
        Ref space;
        std::vector<float> components;
        // A paint server's pattern and its place in user space: it follows
        // the matrix in force when it paints. Owned.
        cairo_pattern_t* pattern = nullptr;
        cairo_matrix_t patternToUser{1, 0, 0, 1, 0, 0};
        cairo_pattern_t* softMask = nullptr; // device space; owned
        double opacity = 1;
        int32_t blend = 0;
        bool overprintFill = false, overprintStroke = false;
        double lineWidth = 1;
        int32_t lineCap = 0;
        bool strokeAdjust = false;
        std::vector<ClipRecord> clips;
        // Save keeps the path beside the state and restore gives it back,
        // as in PostScript: a stroke between them does not lose the path
        // for a fill after them.
        std::vector<PathOp> savedPath;
        GState() = default;
        GState(const GState& o);
        GState& operator=(const GState&) = delete;
        ~GState();
    };
    struct Group {
        bool knockout;
        double opacity;
        int32_t blend;
        cairo_pattern_t* softMask; // owned
        bool ownsShape;            // the shape context began with this group
        bool pushedShape;          // a shape group is open for it
        double coverageFactor;     // coverage mode: the opacity below
        size_t stateDepth;         // graphics states when it began
    };

    GState& State() { return m_states.back(); }
    const GState& State() const { return m_states.back(); }
    void Replay(cairo_t* cr, const std::vector<PathOp>& path) const;
    // The path and the stroke style of a paint into cr: for strokes with
    // stroke adjustment on, points and width snapped in device space.
    void ReplayForPaint(cairo_t* cr, bool stroke) const;
    // Sets cr's source to the paint with the opacity given, under the current matrix.
    void SetSource(cairo_t* cr, double alpha) const;
    // Paints: fill or stroke the path under the state, as an element of a
    // knockout group when one is on top.
    void Paint(bool stroke);
    void PaintInto(cairo_t* cr, bool stroke, cairo_operator_t op) const;
    void PaintShape(bool stroke);
    void Composite(cairo_pattern_t* content, cairo_pattern_t* shape, double opacity, int32_t blend,
                   cairo_pattern_t* softMask, bool knockout);
    void OpenShape();

    cairo_t* m_cr = nullptr;
    cairo_t* m_shape = nullptr; // while a knockout group is open
    int32_t m_width, m_height;
    Mode m_mode;
    std::vector<PathOp> m_path;
    std::vector<GState> m_states;
    std::vector<Group> m_groups;
    std::function<void(const int32_t rect[4], bool stroke)> m_observer;
};

cairo_operator_t BlendOperator(int32_t mode);

} // namespace blitwell
