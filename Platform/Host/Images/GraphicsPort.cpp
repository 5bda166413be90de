/*
 * Turns the drawing calls of the host's interfaces into calls on one Blitwell port, narrowing
 * double values to float on the way. Matrix, colour, path and blend mode live in that port, so
 * saving, restoring and swapping it act on all of them together. FillRect, StrokeRect and Line are
 * put together from the single-step methods and leave their colour and line width set. Whichever
 * port is current when a call is made receives it, and it also decides whether the table structure
 * marks are offered.
 */
#include "Platform/Host/Images/GraphicsPort.h"

namespace host {

namespace {

// Blitwell takes a matrix as six floats in the order a, b, c, d, tx, ty. Going through an array
// keeps that order in one place for the methods that pass a ZelMatrix on.
void ToBlitwell(const ZelMatrix& m, float out[6])
{
    const double v[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    for (int i = 0; i < 6; ++i)
        out[i] = float(v[i]);
}

} // namespace

// The port gets a reference of its own beside the caller's, while the colour space is created
// here. The destructor gives both back, so the caller still has to release the port it passed in.
GraphicsPort::GraphicsPort(BlitwellObject port, int32_t width, int32_t height)
    : m_port(BlitwellObjectAddRef(port)), m_rgb(BlitwellNewColorSpaceBase(kBlitwellFamilyRGB, 0, 1)), m_width(width),
      m_height(height)
{
}

GraphicsPort::~GraphicsPort()
{
    BlitwellObjectRelease(m_port);
    BlitwellObjectRelease(m_rgb);
}

// Each answer is cast to its own base, because the bases of this object lie at different
// addresses. Nothing is counted on the way out, as AddRef and Release do nothing here.
IZelUnknown* GraphicsPort::QueryInterface(ZelIID iid)
{
    if (iid == IGraphicsPort::kDefaultIID)
        return static_cast<IGraphicsPort*>(this);
    if (iid == IBlitwellPortAccess::kDefaultIID)
        return static_cast<IBlitwellPortAccess*>(this);
    if (iid == IPortClipBounds::kDefaultIID)
        return static_cast<IPortClipBounds*>(this);
    if (iid == IPortTransform::kDefaultIID)
        return static_cast<IPortTransform*>(this);
    if (iid == IPortDrawingSettings::kDefaultIID)
        return static_cast<IPortDrawingSettings*>(this);
    // The port is asked at each query, so the answer can change after SetBlitwellPort. A port
    // without structure falls through to null.
    if (iid == ITableStructureMarks::kDefaultIID && BlitwellPortTakesStructure(m_port))
        return static_cast<ITableStructureMarks*>(this);
    return nullptr;
}

// Replaces the port's matrix instead of adding to it. A scale of 2 with an offset of (10, 20)
// takes the point (1, 1) to (12, 22).
void GraphicsPort::SetTransform(double scale, double dx, double dy)
{
    const float m[6] = {float(scale), 0, 0, float(scale), float(dx), float(dy)};
    BlitwellPortSetMatrix(m_port, m);
}

void GraphicsPort::FillRect(const ZelRect& r, double red, double green, double blue)
{
    SetRGBColor(red, green, blue);
    Rectangle(r);
    Fill();
}

void GraphicsPort::StrokeRect(const ZelRect& r, double width, double red, double green, double blue)
{
    SetRGBColor(red, green, blue);
    SetLineWidth(width);
    Rectangle(r);
    Stroke();
}

void GraphicsPort::Line(const ZelPoint& a, const ZelPoint& b, double width, double red, double green, double blue)
{
    SetRGBColor(red, green, blue);
    SetLineWidth(width);
    // Starts afresh, so that segments left from an earlier path are not stroked along with this
    // one.
    NewPath();
    MoveTo(a.x, a.y);
    LineTo(b.x, b.y);
    Stroke();
}

void GraphicsPort::GSave() { BlitwellPortSave(m_port); }
void GraphicsPort::GRestore() { BlitwellPortRestore(m_port); }

void GraphicsPort::Concat(const ZelMatrix& m)
{
    float v[6];
    ToBlitwell(m, v);
    BlitwellPortConcat(m_port, v);
}

// The second argument is ignored, and alpha is passed on without being clamped.
void GraphicsPort::SetOpacity(double alpha, int32_t) { BlitwellPortSetOpacity(m_port, float(alpha)); }
void GraphicsPort::SetBlendMode(int32_t mode) { BlitwellPortSetBlendMode(m_port, mode); }

void GraphicsPort::SetPaintServer(BlitwellObject server, int32_t, const ZelMatrix& m)
{
    float v[6];
    ToBlitwell(m, v);
    BlitwellPortSetPaintServer(m_port, server, v);
}

void GraphicsPort::SetSoftMask(BlitwellObject server, const ZelMatrix& m)
{
    float v[6];
    ToBlitwell(m, v);
    BlitwellPortSetSoftMask(m_port, server, v);
}

// Unlike FillRect this sets no colour: it fills with whatever colour or paint server is current.
void GraphicsPort::FillRectangle(double left, double top, double right, double bottom)
{
    BlitwellPortRectangle(m_port, float(left), float(top), float(right), float(bottom));
    BlitwellPortFill(m_port, 0);
}

// The bounds go over as left, top, right, bottom. Drawing belongs to the group until the matching
// EndTransparencyGroup.
void GraphicsPort::BeginTransparencyGroup(const ZelRect& bounds, BlitwellObject space, int32_t isolated, int32_t knockout)
{
    const float b[4] = {float(bounds.left), float(bounds.top), float(bounds.right), float(bounds.bottom)};
    BlitwellPortBeginGroup(m_port, b, space, isolated, knockout);
}

void GraphicsPort::EndTransparencyGroup() { BlitwellPortEndGroup(m_port); }

void GraphicsPort::SetRGBColor(double red, double green, double blue)
{
    const float c[3] = {float(red), float(green), float(blue)};
    BlitwellPortSetColor(m_port, m_rgb, c);
}

// No count is passed along, so the array must hold a float for each component of the given space.
void GraphicsPort::SetColor(BlitwellObject space, const float* components)
{
    BlitwellPortSetColor(m_port, space, components);
}

void GraphicsPort::SetOverprint(bool16 fill, bool16 stroke) { BlitwellPortSetOverprint(m_port, fill, stroke); }
void GraphicsPort::NewPath() { BlitwellPortNewPath(m_port); }
void GraphicsPort::MoveTo(double x, double y) { BlitwellPortMoveTo(m_port, float(x), float(y)); }
void GraphicsPort::LineTo(double x, double y) { BlitwellPortLineTo(m_port, float(x), float(y)); }

void GraphicsPort::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    BlitwellPortCurveTo(m_port, float(x1), float(y1), float(x2), float(y2), float(x3), float(y3));
}

void GraphicsPort::ClosePath() { BlitwellPortClosePath(m_port); }

void GraphicsPort::Rectangle(const ZelRect& r)
{
    BlitwellPortRectangle(m_port, float(r.left), float(r.top), float(r.right), float(r.bottom));
}

void GraphicsPort::Fill() { BlitwellPortFill(m_port, 0); }
void GraphicsPort::Stroke() { BlitwellPortStroke(m_port); }
void GraphicsPort::Clip() { BlitwellPortClip(m_port, 0); }
void GraphicsPort::SetLineWidth(double width) { BlitwellPortSetLineWidth(m_port, float(width)); }

ZelMatrix GraphicsPort::GetMatrix()
{
    float m[6];
    BlitwellPortGetMatrix(m_port, m);
    return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

void GraphicsPort::SetLineCap(int32_t cap) { BlitwellPortSetLineCap(m_port, cap); }
void GraphicsPort::SetStrokeAdjust(bool16 on) { BlitwellPortSetStrokeAdjust(m_port, on ? 1 : 0); }

// Replaces the matrix as SetTransform does, but with all six values. Concat is the call that
// builds on the current one.
void GraphicsPort::SetPortMatrix(const ZelMatrix& m)
{
    float v[6];
    ToBlitwell(m, v);
    BlitwellPortSetMatrix(m_port, v);
}

// Blitwell's blend mode 10 is cairo's DIFFERENCE: white over an opaque
// pixel gives 255 - value, and a second paint the value again.
void GraphicsPort::SetHighlight(int32_t state)
{
    // Switching off sets blend mode 0, not the mode in force before, and leaves white as the
    // colour. Callers who need the earlier state put a GSave and GRestore around the pair.
    if (state) {
        BlitwellPortSetBlendMode(m_port, 10);
        SetRGBColor(1, 1, 1);
    } else {
        BlitwellPortSetBlendMode(m_port, 0);
    }
}

void GraphicsPort::BeginTablePiece(const ZelRect& bounds, bool16 beginsTable, bool16 endsTable)
{
    const float b[4] = {float(bounds.left), float(bounds.top), float(bounds.right), float(bounds.bottom)};
    BlitwellPortBeginTablePiece(m_port, b, beginsTable ? 1 : 0, endsTable ? 1 : 0);
}

void GraphicsPort::BeginTableRow() { BlitwellPortBeginTableRow(m_port); }
void GraphicsPort::SetCellSpan(int32_t columns, int32_t rows) { BlitwellPortTableCellSpan(m_port, columns, rows); }

// The database is ignored and just the item's number reaches the port, so callers may pass null
// for it.
void GraphicsPort::EndTablePiece(bool16 endsTable, IDataBase*, UID item)
{
    BlitwellPortEndTablePiece(m_port, endsTable ? 1 : 0, item.Get());
}

// The reference added here belongs to the caller, who must release it.
BlitwellObject GraphicsPort::GetBlitwellPort() { return BlitwellObjectAddRef(m_port); }

void GraphicsPort::SetBlitwellPort(BlitwellObject port)
{
    // Null leaves the present port in place, so there is no way to detach it through this call.
    if (!port || port == m_port)
        return;
    // The new port is held before the old one is released, in case the old one was keeping it
    // alive. None of the old port's state, such as its matrix or colour, is copied over.
    BlitwellObjectAddRef(port);
    BlitwellObjectRelease(m_port);
    m_port = port;
}

// This is the extent given to the constructor. Neither Clip nor a swapped port changes it.
ZelRect GraphicsPort::GetClipBounds() { return {0, 0, double(m_width), double(m_height)}; }

void GraphicsPort::Flush() { BlitwellPortFlush(m_port); }

} // namespace host
