/*
 * Keeps a stack of graphics states and a recorded path, and replays that path into cairo when
 * something is filled, stroked or clipped. Paint picks one of three routes: coverage alone, an
 * element of a knockout group, or a plain paint. PaintInto does the drawing for each of them, and
 * Composite puts finished groups and knockout elements onto what lies below. While a knockout
 * group is open, m_shape gets the same matrices, clips and paths as m_cr, so a call that changes
 * one must change the other. Group ends must match group begins, and saves made inside a group are
 * undone before it closes.
 */
#include "Platform/Blitwell/Painter.h"

#include "Platform/Blitwell/BlitwellServers.h"

#include <algorithm>
#include <cmath>

namespace blitwell {

namespace {

// Takes the six numbers in cairo's own order, xx, yx, xy, yy, x0, y0; GetMatrix writes them back
// in the same order.
cairo_matrix_t ToCairo(const float m[6])
{
    cairo_matrix_t c;
    cairo_matrix_init(&c, m[0], m[1], m[2], m[3], m[4], m[5]);
    return c;
}

// A pattern whose matrix maps device space to the server's pixels: server
// space -> (server matrix) -> the caller's space -> (matrix) -> user space
// -> (current matrix) -> device. Null when the chain cannot be inverted.
cairo_pattern_t* DevicePattern(cairo_t* cr, BlitwellObject server, const float matrix[6], bool asMask)
{
    cairo_pattern_t* pattern = ServerPattern(server, asMask);
    if (!pattern)
        return nullptr;
    float own[6];
    ServerMatrix(server, own);
    static const float identity[6] = {1, 0, 0, 1, 0, 0};
    cairo_matrix_t a = ToCairo(own), b = ToCairo(matrix ? matrix : identity), ctm, ab, all;
    cairo_get_matrix(cr, &ctm);
    // cairo_matrix_multiply applies its first argument first, so the server's matrix acts before
    // the caller's and the current matrix acts last. Swapping the arguments would scale
    // translations wrongly.
    cairo_matrix_multiply(&ab, &a, &b);
    cairo_matrix_multiply(&all, &ab, &ctm);
    // Cairo wants a pattern matrix that leads from the drawing to the pattern, the reverse of the
    // chain built here, hence the inversion. If the chain scales by 2, device x = 10 reads server
    // x = 5.
    if (cairo_matrix_invert(&all) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(pattern);
        return nullptr;
    }
    cairo_pattern_set_matrix(pattern, &all);
    return pattern;
}

// Cairo ties a source to the matrix in force when it is set. Setting it under identity makes the
// pattern's matrix count from device space, and the caller's matrix is put back for the geometry
// that follows.
void SetDeviceSource(cairo_t* cr, cairo_pattern_t* pattern)
{
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_identity_matrix(cr);
    cairo_set_source(cr, pattern);
    cairo_set_matrix(cr, &saved);
}

// The mask is read under identity for the same reason as in SetDeviceSource. The source already
// set does not move, because cairo fixed its place when it was set.
void MaskWithDevicePattern(cairo_t* cr, cairo_pattern_t* mask)
{
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_identity_matrix(cr);
    cairo_mask(cr, mask);
    cairo_set_matrix(cr, &saved);
}

} // namespace

// The mode is an index into the table: 0 gives OVER and 1 gives MULTIPLY, while -1 or a number
// past the end falls back to OVER. The order of the entries is therefore part of the port
// interface.
cairo_operator_t BlendOperator(int32_t mode)
{
    static const cairo_operator_t ops[kBlitwellBlendModes] = {
        CAIRO_OPERATOR_OVER,        CAIRO_OPERATOR_MULTIPLY,    CAIRO_OPERATOR_SCREEN,      CAIRO_OPERATOR_OVERLAY,
        CAIRO_OPERATOR_SOFT_LIGHT,  CAIRO_OPERATOR_HARD_LIGHT,  CAIRO_OPERATOR_COLOR_DODGE, CAIRO_OPERATOR_COLOR_BURN,
        CAIRO_OPERATOR_DARKEN,      CAIRO_OPERATOR_LIGHTEN,     CAIRO_OPERATOR_DIFFERENCE,  CAIRO_OPERATOR_EXCLUSION,
        CAIRO_OPERATOR_HSL_HUE,     CAIRO_OPERATOR_HSL_SATURATION, CAIRO_OPERATOR_HSL_COLOR, CAIRO_OPERATOR_HSL_LUMINOSITY,
    };
    return mode >= 0 && mode < kBlitwellBlendModes ? ops[mode] : CAIRO_OPERATOR_OVER;
}

// Each copy takes its own reference to the pattern and the soft mask, which the destructor gives
// back. Copying the bare pointers would free them twice once a saved state is popped.
Painter::GState::GState(const GState& o)
    : space(o.space), components(o.components), pattern(o.pattern ? cairo_pattern_reference(o.pattern) : nullptr),
      patternToUser(o.patternToUser), softMask(o.softMask ? cairo_pattern_reference(o.softMask) : nullptr), opacity(o.opacity), blend(o.blend),
      overprintFill(o.overprintFill), overprintStroke(o.overprintStroke), lineWidth(o.lineWidth), lineCap(o.lineCap),
      strokeAdjust(o.strokeAdjust), clips(o.clips)
{
    std::copy(o.rgb, o.rgb + 3, rgb);
}

Painter::GState::~GState()
{
    if (pattern)
        cairo_pattern_destroy(pattern);
    if (softMask)
        cairo_pattern_destroy(softMask);
}

// m_cr is set only when cairo accepts the target; otherwise it stays null, Ok() is false and the
// drawing methods return early.
Painter::Painter(cairo_surface_t* target, int32_t width, int32_t height, Mode mode)
    : m_width(width), m_height(height), m_mode(mode)
{
    m_states.reserve(16);
    // The bottom state exists even without a context, since State() takes the last element and the
    // inline setters call it unchecked.
    m_states.emplace_back();
    if (!target)
        return;
    cairo_t* cr = cairo_create(target);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        return;
    }
    m_cr = cr;
}

Painter::~Painter()
{
    // Groups still open are composited first, while both contexts live, so that their content
    // reaches the target.
    if (m_cr && m_mode == Mode::Draw)
        EndAllGroups();
    // In coverage mode groups are not ended here, so the soft masks they took from the states are
    // released one by one. In draw mode the list is empty by now if there was a context.
    for (Group& g : m_groups)
        if (g.softMask)
            cairo_pattern_destroy(g.softMask);
    if (m_shape)
        cairo_destroy(m_shape);
    if (m_cr)
        cairo_destroy(m_cr);
}

// Both contexts are saved together with the state, so that Restore can pop all three in step.
void Painter::Save()
{
    if (!m_cr)
        return;
    cairo_save(m_cr);
    if (m_shape)
        cairo_save(m_shape);
    GState copy(State());
    m_states.push_back(copy);
    m_states.back().savedPath = m_path;
}

void Painter::Restore()
{
    // A restore never crosses an open group: cairo keeps the group inside
    // the state it was opened in.
    const size_t floor = m_groups.empty() ? 1 : m_groups.back().stateDepth;
    // Without a group the floor is 1, which keeps the bottom state. With a group begun at depth 3,
    // states can be popped down to 3 but not below.
    if (!m_cr || m_states.size() <= floor)
        return;
    // The path must be moved out before pop_back destroys the state that holds it.
    m_path = std::move(State().savedPath);
    m_states.pop_back();
    cairo_restore(m_cr);
    if (m_shape)
        cairo_restore(m_shape);
}

// The new matrix acts before the one in force, as cairo_transform defines it. A null or singular
// matrix changes nothing.
void Painter::Concat(const float m[6])
{
    if (!m_cr || !m)
        return;
    cairo_matrix_t c = ToCairo(m);
    if (cairo_matrix_invert(&c) != CAIRO_STATUS_SUCCESS)
        return; // a singular matrix would put cairo in an error state
    // The inversion test overwrote c, so it is built again from the caller's numbers.
    c = ToCairo(m);
    cairo_transform(m_cr, &c);
    if (m_shape)
        cairo_transform(m_shape, &c);
}

// Replaces the whole matrix, including any origin offset set earlier. A singular one is ignored,
// as in Concat.
void Painter::SetMatrix(const float m[6])
{
    if (!m_cr || !m)
        return;
    cairo_matrix_t c = ToCairo(m), check = c;
    if (cairo_matrix_invert(&check) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_set_matrix(m_cr, &c);
    if (m_shape)
        cairo_set_matrix(m_shape, &c);
}

// Gives identity when there is no context.
void Painter::GetMatrix(float m[6]) const
{
    cairo_matrix_t c;
    if (m_cr)
        cairo_get_matrix(m_cr, &c);
    else
        cairo_matrix_init_identity(&c);
    const double v[6] = {c.xx, c.yx, c.xy, c.yy, c.x0, c.y0};
    for (int i = 0; i < 6; ++i)
        m[i] = float(v[i]);
}

void Painter::Rectangle(double l, double t, double r, double b)
{
    MoveTo(l, t);
    LineTo(r, t);
    LineTo(r, b);
    LineTo(l, b);
    ClosePath();
}

// Points are stored in user space and meet the matrix only here, so the matrix in force at the
// fill, stroke or clip places the whole path, not the one in force when a point was added.
void Painter::Replay(cairo_t* cr, const std::vector<PathOp>& path) const
{
    cairo_new_path(cr);
    for (const PathOp& op : path) {
        switch (op.type) {
        case PathOp::Move: cairo_move_to(cr, op.v[0], op.v[1]); break;
        case PathOp::Line: cairo_line_to(cr, op.v[0], op.v[1]); break;
        case PathOp::Curve: cairo_curve_to(cr, op.v[0], op.v[1], op.v[2], op.v[3], op.v[4], op.v[5]); break;
        case PathOp::Close: cairo_close_path(cr); break;
        }
    }
}

// Leaves cr with the path and line style set, ready for cairo to fill, stroke or measure. The
// matrix must not change between this call and the stroke.
void Painter::ReplayForPaint(cairo_t* cr, bool stroke) const
{
    const GState& s = State();
    cairo_set_line_cap(cr, s.lineCap == 1 ? CAIRO_LINE_CAP_ROUND : s.lineCap == 2 ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
    if (!stroke || !s.strokeAdjust) {
        Replay(cr, m_path);
        cairo_set_line_width(cr, s.lineWidth);
        return;
    }
    // The width in device pixels, rounded, at least 1; an odd width is
    // centred on a pixel's middle, an even one on a pixel edge.
    double wx = s.lineWidth, wy = 0;
    // The width is measured along the user x axis, so under uneven scaling that axis decides the
    // snapped width.
    cairo_user_to_device_distance(cr, &wx, &wy);
    const double deviceWidth = std::hypot(wx, wy);
    const double snapped = std::max(1.0, std::round(deviceWidth));
    // A device width of 2.4 rounds to 2 with half = 0, and y = 10.3 goes to 10, a pixel edge. A
    // width of 0.3 becomes 1 with half = 0.5, and 10.3 goes to 10.5, the middle of a pixel.
    const double half = std::fmod(snapped, 2.0) == 1.0 ? 0.5 : 0.0;
    auto snap = [&](double& x, double& y) {
        cairo_user_to_device(cr, &x, &y);
        x = std::floor(x - half + 0.5) + half;
        y = std::floor(y - half + 0.5) + half;
        cairo_device_to_user(cr, &x, &y);
    };
    // A copy is snapped, since m_path is replayed again for the shape and for the coverage extents
    // and must not change.
    std::vector<PathOp> path = m_path;
    for (PathOp& op : path) {
        const int points = op.type == PathOp::Curve ? 3 : op.type == PathOp::Close ? 0 : 1;
        for (int i = 0; i < points; ++i)
            snap(op.v[2 * i], op.v[2 * i + 1]);
    }
    Replay(cr, path);
    // Turns the snapped width back into user units: a width of 1.2 at scale 2 is 2.4 device
    // pixels, snapped to 2, so 1.2 * 2 / 2.4 = 1.0 is set. The test avoids a division by zero.
    cairo_set_line_width(cr, deviceWidth > 0 ? s.lineWidth * snapped / deviceWidth : s.lineWidth);
}

// A colour replaces a pattern, so the pattern is released. The RGB is what gets drawn; the space
// and raw components are kept beside it for PaintSpace and PaintComponents.
void Painter::SetColor(BlitwellObject space, const float* components, const float rgb[3])
{
    GState& s = State();
    if (s.pattern)
        cairo_pattern_destroy(s.pattern);
    s.pattern = nullptr;
    for (int i = 0; i < 3; ++i)
        s.rgb[i] = rgb[i];
    s.space = Ref::Retain(space);
    const int32_t n = ColorSpaceGetNumComponents(space);
    s.components.assign(components, components + std::max(0, n));
}

void Painter::SetPaintServer(BlitwellObject server, const float matrix[6])
{
    Server* srv = As<Server>(server);
    if (!m_cr || !srv)
        return;
    // A constant server is turned into a colour, so PaintIsColor() holds for it and its components
    // can be read. If the conversion fails, the former paint stays.
    if (srv->type == Server::Type::Constant) {
        float rgb[3];
        if (ToRGB(srv->space.Get(), srv->components.data(), rgb))
            SetColor(srv->space.Get(), srv->components.data(), rgb);
        return;
    }
    // The pattern is fetched before the old one is let go, so a failure leaves the paint in force
    // untouched.
    cairo_pattern_t* pattern = ServerPattern(server, false);
    if (!pattern)
        return;
    float own[6];
    ServerMatrix(server, own);
    static const float identity[6] = {1, 0, 0, 1, 0, 0};
    const cairo_matrix_t a = ToCairo(own), b = ToCairo(matrix ? matrix : identity);
    GState& s = State();
    // Only the way to user space is stored; PaintInto adds the current matrix at each paint. Soft
    // masks differ: they are fixed in device space when set.
    cairo_matrix_multiply(&s.patternToUser, &a, &b);
    if (s.pattern)
        cairo_pattern_destroy(s.pattern);
    s.pattern = pattern;
    s.space = Ref();
    s.components.clear();
}

// The mask is placed by the matrix in force now, and later matrix changes do not move it. A null
// server removes the mask.
void Painter::SetSoftMask(BlitwellObject server, const float matrix[6])
{
    if (!m_cr)
        return;
    GState& s = State();
    if (s.softMask)
        cairo_pattern_destroy(s.softMask);
    s.softMask = server ? DevicePattern(m_cr, server, matrix, true) : nullptr;
}

// Draws one fill or stroke with the state's paint, opacity and soft mask, and puts it onto cr with
// the operator given. Plain colours go straight in with their alpha; a soft mask, or a pattern
// below full opacity, needs a detour through a temporary group.
void Painter::PaintInto(cairo_t* cr, bool stroke, cairo_operator_t op) const
{
    const GState& s = State();
    double alpha = s.opacity;
    // Group opacities are folded into each paint here: groups of 0.5 and 0.5 give a factor of
    // 0.25, and a paint at 0.8 then covers 0.2.
    if (m_mode == Mode::Coverage && !m_groups.empty())
        alpha *= m_groups.back().coverageFactor;
    if (s.pattern && m_mode == Mode::Draw) {
        // The server paints where the matrix in force now puts it.
        cairo_matrix_t ctm, all;
        cairo_get_matrix(m_cr, &ctm);
        cairo_matrix_multiply(&all, &s.patternToUser, &ctm);
        if (cairo_matrix_invert(&all) != CAIRO_STATUS_SUCCESS)
            return;
        cairo_pattern_set_matrix(s.pattern, &all);
    }
    const bool indirect = s.softMask || (s.pattern && alpha < 1);
    cairo_save(cr);
    if (indirect)
        cairo_push_group(cr);
    ReplayForPaint(cr, stroke);
    if (s.pattern && m_mode == Mode::Draw)
        SetDeviceSource(cr, s.pattern);
    else if (m_mode == Mode::Coverage)
        cairo_set_source_rgba(cr, 0, 0, 0, s.pattern ? 1 : alpha);
    else
        cairo_set_source_rgba(cr, s.rgb[0], s.rgb[1], s.rgb[2], s.pattern ? 1 : alpha);
    // Inside the temporary group the paint goes over nothing. The real operator is held back for
    // the last step, so that it meets the backdrop once.
    cairo_set_operator(cr, indirect ? CAIRO_OPERATOR_OVER : op);
    stroke ? cairo_stroke(cr) : cairo_fill(cr);
    if (indirect) {
        cairo_pop_group_to_source(cr);
        // A pattern source carries no alpha of its own here, so the group is painted at alpha into
        // a second group, which becomes the source. For a colour, alpha is already in the source.
        if (s.pattern && alpha < 1) {
            cairo_push_group(cr);
            cairo_paint_with_alpha(cr, alpha);
            cairo_pop_group_to_source(cr);
        }
        cairo_set_operator(cr, op);
        if (s.softMask)
            MaskWithDevicePattern(cr, s.softMask);
        else
            cairo_paint(cr);
    }
    cairo_restore(cr);
}

// Records full coverage, without opacity or soft mask, because a knockout element removes what is
// below by its shape alone.
void Painter::PaintShape(bool stroke)
{
    cairo_save(m_shape);
    ReplayForPaint(m_shape, stroke);
    cairo_set_source_rgba(m_shape, 0, 0, 0, 1);
    cairo_set_operator(m_shape, CAIRO_OPERATOR_OVER);
    stroke ? cairo_stroke(m_shape) : cairo_fill(m_shape);
    cairo_restore(m_shape);
}

// The path is left in place; Fill and Stroke clear it afterwards.
void Painter::Paint(bool stroke)
{
    if (!m_cr || m_path.empty())
        return;
    if (m_mode == Mode::Coverage) {
        // The whole target is this paint's coverage only.
        cairo_save(m_cr);
        // The clip is lifted for the clearing, or coverage from an earlier paint would survive
        // outside the present clip.
        cairo_reset_clip(m_cr);
        cairo_set_operator(m_cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(m_cr);
        cairo_restore(m_cr);
        ReplayForPaint(m_cr, stroke);
        double x1, y1, x2, y2, cx1, cy1, cx2, cy2;
        stroke ? cairo_stroke_extents(m_cr, &x1, &y1, &x2, &y2) : cairo_fill_extents(m_cr, &x1, &y1, &x2, &y2);
        cairo_clip_extents(m_cr, &cx1, &cy1, &cx2, &cy2);
        // Both extents are in user space, so they can be intersected there. When they do not meet,
        // x1 >= x2 or y1 >= y2, and the observer is not called.
        x1 = std::max(x1, cx1), y1 = std::max(y1, cy1), x2 = std::min(x2, cx2), y2 = std::min(y2, cy2);
        double xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
        double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
        // The four corners are mapped one by one because a rotated box needs the extremes of them
        // all.
        for (int i = 0; i < 4; ++i) {
            cairo_user_to_device(m_cr, &xs[i], &ys[i]);
            l = std::min(l, xs[i]), r = std::max(r, xs[i]), t = std::min(t, ys[i]), b = std::max(b, ys[i]);
        }
        cairo_new_path(m_cr);
        PaintInto(m_cr, stroke, CAIRO_OPERATOR_OVER);
        // Rounded outward and held within the target: edges at 10.2 and 20.7 give 10 and 21.
        int32_t rect[4] = {int32_t(std::clamp(std::floor(l), 0.0, double(m_width))),
                           int32_t(std::clamp(std::floor(t), 0.0, double(m_height))),
                           int32_t(std::clamp(std::ceil(r), 0.0, double(m_width))),
                           int32_t(std::clamp(std::ceil(b), 0.0, double(m_height)))};
        // Called after PaintInto, so the target already holds this paint's coverage when the
        // observer looks.
        if (m_observer && rect[0] < rect[2] && rect[1] < rect[3] && x1 < x2 && y1 < y2)
            m_observer(rect, stroke);
        return;
    }
    if (!m_groups.empty() && m_groups.back().knockout && m_shape) {
        // A paint directly in a knockout group is an element of its own.
        cairo_push_group(m_cr);
        cairo_push_group(m_shape);
        PaintInto(m_cr, stroke, BlendOperator(State().blend));
        PaintShape(stroke);
        cairo_pattern_t* content = cairo_pop_group(m_cr);
        cairo_pattern_t* shape = cairo_pop_group(m_shape);
        // Opacity, blend mode and soft mask went in with PaintInto, so neutral values are passed
        // here; otherwise they would count twice.
        Composite(content, shape, 1.0, 0, nullptr, true);
        cairo_pattern_destroy(content);
        cairo_pattern_destroy(shape);
        return;
    }
    PaintInto(m_cr, stroke, BlendOperator(State().blend));
    if (m_shape)
        PaintShape(stroke);
}

void Painter::Fill(bool evenOdd)
{
    if (!m_cr)
        return;
    const cairo_fill_rule_t rule = evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
    // Set before Paint, because the extents, the paint and the temporary groups all take the rule
    // from the context.
    cairo_set_fill_rule(m_cr, rule);
    if (m_shape)
        cairo_set_fill_rule(m_shape, rule);
    Paint(false);
    m_path.clear();
}

void Painter::Stroke()
{
    Paint(true);
    m_path.clear();
}

// Narrows the clip on both contexts and uses up the path. An empty path leaves nothing to draw in
// until the clip is restored.
void Painter::Clip(bool evenOdd)
{
    if (!m_cr)
        return;
    const cairo_fill_rule_t rule = evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
    for (cairo_t* cr : {m_cr, m_shape}) {
        if (!cr)
            continue;
        Replay(cr, m_path);
        cairo_set_fill_rule(cr, rule);
        cairo_clip(cr);
    }
    // The path is kept with its matrix, since OpenShape may replay it long after the matrix has
    // changed.
    ClipRecord record{{}, m_path, evenOdd};
    cairo_get_matrix(m_cr, &record.matrix);
    State().clips.push_back(std::move(record));
    m_path.clear();
}

// Begins the alpha-only context when the outermost knockout group opens. On failure m_shape stays
// null, and paints in the group are then composited in the ordinary way.
void Painter::OpenShape()
{
    cairo_surface_t* similar =
        cairo_surface_create_similar(cairo_get_target(m_cr), CAIRO_CONTENT_ALPHA, std::max(1, m_width), std::max(1, m_height));
    cairo_t* shape = cairo_create(similar);
    cairo_surface_destroy(similar);
    if (cairo_status(shape) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(shape);
        return;
    }
    // The same clip as the drawing has, level by level, and its matrix.
    for (const GState& s : m_states)
        for (const ClipRecord& c : s.clips) {
            cairo_set_matrix(shape, &c.matrix);
            Replay(shape, c.path);
            cairo_set_fill_rule(shape, c.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            cairo_clip(shape);
        }
    cairo_matrix_t m;
    cairo_get_matrix(m_cr, &m);
    cairo_set_matrix(shape, &m);
    m_shape = shape;
}

// The state's opacity, blend mode and soft mask move into the group and are reset in the state, so
// they apply once to the whole group and not also to each element.
void Painter::BeginGroup(const float*, bool, bool knockout)
{
    if (!m_cr)
        return;
    GState& s = State();
    Group g{knockout, s.opacity, s.blend, s.softMask, false, false, 1.0, m_states.size()};
    s.softMask = nullptr; // the group's now
    s.opacity = 1;
    s.blend = 0;
    if (m_mode == Mode::Coverage) {
        g.coverageFactor = (m_groups.empty() ? 1.0 : m_groups.back().coverageFactor) * g.opacity;
        g.knockout = false;
        m_groups.push_back(g);
        return;
    }
    // Once a shape context exists, nested groups record their shape too, knockout or not, since an
    // enclosing knockout group needs the shape of the whole nested group.
    if (m_shape) {
        cairo_push_group(m_shape);
        g.pushedShape = true;
    } else if (knockout) {
        OpenShape();
        g.ownsShape = m_shape != nullptr;
    }
    cairo_push_group(m_cr);
    m_groups.push_back(g);
}

// Pops the group, composites it with the values put aside by BeginGroup, then hands those values
// back to the state.
void Painter::EndGroup()
{
    if (!m_cr || m_groups.empty())
        return;
    // Cairo requires saves and groups to nest, so inner saves must be undone before the pop.
    while (m_states.size() > m_groups.back().stateDepth)
        Restore(); // saves the caller left open inside the group
    Group g = m_groups.back();
    m_groups.pop_back();
    GState& s = State();
    auto restoreState = [&] {
        // A mask set inside the group is released before the outer one returns; ownership passes
        // from the group back to the state.
        if (s.softMask)
            cairo_pattern_destroy(s.softMask);
        s.softMask = g.softMask;
        s.opacity = g.opacity;
        s.blend = g.blend;
    };
    if (m_mode == Mode::Coverage) {
        restoreState();
        return;
    }
    cairo_pattern_t* content = cairo_pop_group(m_cr);
    cairo_pattern_t* shape = g.pushedShape ? cairo_pop_group(m_shape) : nullptr;
    if (g.ownsShape) {
        cairo_destroy(m_shape);
        m_shape = nullptr;
    }
    const bool intoKnockout = !m_groups.empty() && m_groups.back().knockout && shape;
    // m_groups has lost this group already, so its last entry is the parent, whose knockout flag
    // decides how the content goes in.
    Composite(content, shape, g.opacity, g.blend, g.softMask, intoKnockout);
    cairo_pattern_destroy(content);
    if (shape)
        cairo_pattern_destroy(shape);
    restoreState();
}

void Painter::EndAllGroups()
{
    while (!m_groups.empty())
        EndGroup();
}

// Borrows its patterns; the callers destroy them. The shape is also passed up to an enclosing
// shape context, so outer knockout groups see it.
void Painter::Composite(cairo_pattern_t* content, cairo_pattern_t* shape, double opacity, int32_t blend,
                        cairo_pattern_t* softMask, bool knockout)
{
    cairo_save(m_cr);
    cairo_operator_t op = BlendOperator(blend);
    if (knockout) {
        // Out with what the element covers, then the element over nothing.
        cairo_set_source(m_cr, shape);
        // DEST_OUT keeps backdrop * (1 - shape), and ADD then puts the element in. With shape 1
        // and content alpha 0.5, nothing of the backdrop stays and the result has alpha 0.5, where
        // OVER alone would have let the backdrop through.
        cairo_set_operator(m_cr, CAIRO_OPERATOR_DEST_OUT);
        cairo_paint(m_cr);
        op = CAIRO_OPERATOR_ADD;
    }
    cairo_set_source(m_cr, content);
    if (softMask) {
        // cairo_mask takes no separate alpha, so the opacity is worked into the source first.
        if (opacity < 1) {
            cairo_push_group(m_cr);
            cairo_paint_with_alpha(m_cr, opacity);
            cairo_pop_group_to_source(m_cr);
        }
        cairo_set_operator(m_cr, op);
        MaskWithDevicePattern(m_cr, softMask);
    } else {
        cairo_set_operator(m_cr, op);
        cairo_paint_with_alpha(m_cr, opacity);
    }
    cairo_restore(m_cr);
    if (shape && m_shape) {
        cairo_save(m_shape);
        cairo_set_source(m_shape, shape);
        cairo_set_operator(m_shape, CAIRO_OPERATOR_OVER);
        cairo_paint(m_shape);
        cairo_restore(m_shape);
    }
}

} // namespace blitwell
