// Raster and null ports, and the drawing procedures every port answers.
#include "Platform/Blitwell/BlitwellPorts.h"

#include "Platform/Blitwell/BlitwellCairo.h"

#include <algorithm>
#include <new>

namespace blitwell {

namespace {

constexpr int32_t kMaxSide = 32767; // cairo's image surfaces

// Null for a handle that is no port and for a port without a painter, such as the null port. The
// drawing procedures below then do no more than pass the call to Note.
Painter* PainterOf(BlitwellObject port)
{
    Port* p = As<Port>(port);
    return p ? p->painter.get() : nullptr;
}

} // namespace

Port::~Port()
{
    // The painter goes first: its destructor may still composite open groups onto the surface.
    painter.reset();
    if (surface)
        cairo_surface_destroy(surface);
}

// 16 bits: gray (the light of the premultiplied colour over black) and alpha;
// 24 bits: the colour over black.
void Port::CopyBack()
{
    Image* image = As<Image>(target.Get());
    // Does nothing for ports whose surface needs no conversion, so Flush can call it for each
    // port.
    if (!copyBack || !image || !surface)
        return;
    // Cairo may hold back drawing, so it must be flushed before the pixels are read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int32_t w = image->Width(), h = image->Height();
    for (int32_t y = 0; y < h; ++y) {
        // Both row lengths are used, as cairo's stride and the image's rowBytes may differ.
        auto* from = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        uint8_t* to = image->base + size_t(y) * size_t(image->rowBytes);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = from[x];
            // ARGB32 pixels are native 32-bit words with alpha in the top byte, so shifts work
            // whatever the byte order. Colours are premultiplied, which already equals the colour
            // over black.
            const uint8_t a = uint8_t(v >> 24), r = uint8_t(v >> 16), g = uint8_t(v >> 8), b = uint8_t(v);
            if (image->bitsPerPixel == 16) {
                // The weights add up to 1000, so the result fits a byte: r = 200, g = 100, b = 50
                // gives 124200 / 1000 = 124.
                to[2 * x] = uint8_t((r * 299 + g * 587 + b * 114) / 1000);
                to[2 * x + 1] = a;
            } else {
                to[3 * x] = r, to[3 * x + 1] = g, to[3 * x + 2] = b;
            }
        }
    }
}

} // namespace blitwell

using namespace blitwell;

extern "C" {

// Builds a port over an image with a usable base, or returns null. The port keeps a reference to
// the image, and each failure after the port exists releases it together with what it holds.
BlitwellObject BlitwellNewRasterPort(BlitwellObject image)
{
    Image* i = As<Image>(image);
    if (!i || !i->base || i->Width() > kMaxSide || i->Height() > kMaxSide)
        return nullptr;
    auto* port = new (std::nothrow) Port(kBlitwellRasterPort);
    if (!port)
        return nullptr;
    port->target = Ref::Retain(image);
    if (i->bitsPerPixel == 8 || i->bitsPerPixel == 32) {
        port->surface = BlitwellWrapImageRows(image);
    } else if (i->bitsPerPixel == 16 || i->bitsPerPixel == 24) {
        // No cairo format matches these layouts, so drawing goes to a separate surface that starts
        // transparent. CopyBack writes every pixel of the image, so what the image held before a
        // flush is replaced.
        port->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, i->Width(), i->Height());
        port->copyBack = true;
    }
    // Also catches depths outside 8, 16, 24 and 32 bits, for which no surface was made.
    if (!port->surface || cairo_surface_status(port->surface) != CAIRO_STATUS_SUCCESS) {
        Release(Handle(port));
        return nullptr;
    }
    port->painter = std::make_unique<Painter>(port->surface, i->Width(), i->Height());
    // The image's own rectangle is its device space.
    const float origin[6] = {1, 0, 0, 1, -float(i->bounds.left), -float(i->bounds.top)};
    // With bounds starting at (10, 20), the point (10, 20) lands on pixel (0, 0).
    port->painter->SetMatrix(origin);
    if (!port->painter->Ok()) {
        Release(Handle(port));
        return nullptr;
    }
    return Handle(port);
}

// Has no painter or surface, so drawing calls leave no pixels and the matrix reads as identity.
BlitwellObject BlitwellNewNullPort(void) { return Handle(new (std::nothrow) Port(kBlitwellNullPort)); }

// Gives -1 for a handle that is not a port.
int32_t BlitwellPortGetPortType(BlitwellObject port)
{
    Port* p = As<Port>(port);
    return p ? p->type : -1;
}

void BlitwellPortSetColorMapper(BlitwellObject port, BlitwellColorMapperFn mapper, void* data)
{
    if (Port* p = As<Port>(port)) {
        p->mapper = mapper;
        // Without a mapper the data pointer is dropped as well, so no stale pointer stays in the
        // port.
        p->mapperData = mapper ? data : nullptr;
    }
}

// Returns 1 when the handle is not a port, otherwise 0. The order matters: groups must land on the
// surface before it is flushed, and the surface must be complete before it is copied.
int32_t BlitwellPortFlush(BlitwellObject port)
{
    Port* p = As<Port>(port);
    if (!p)
        return 1;
    // A flush closes open groups for good, and an EndGroup that comes later finds none and does
    // nothing. A composite port keeps its groups open across a flush.
    if (p->painter && p->type != kBlitwellCompositePort)
        p->painter->EndAllGroups();
    if (p->surface)
        cairo_surface_flush(p->surface);
    p->CopyBack();
    return 0;
}

void BlitwellPortSave(BlitwellObject port)
{
    // Here and below, Note comes before the painter lookup, so a call is passed on even when
    // nothing will be drawn.
    Note(port, "Save");
    if (Painter* p = PainterOf(port))
        p->Save();
}
void BlitwellPortRestore(BlitwellObject port)
{
    Note(port, "Restore");
    if (Painter* p = PainterOf(port))
        p->Restore();
}
void BlitwellPortConcat(BlitwellObject port, const BlitwellMatrix matrix)
{
    // A null matrix is not noted, and the painter ignores it.
    if (matrix)
        NoteValues(port, "Concat", matrix, 6);
    if (Painter* p = PainterOf(port))
        p->Concat(matrix);
}
void BlitwellPortSetMatrix(BlitwellObject port, const BlitwellMatrix matrix)
{
    if (matrix)
        NoteValues(port, "SetMatrix", matrix, 6);
    if (Painter* p = PainterOf(port))
        p->SetMatrix(matrix);
}
// Fills the matrix with identity when there is no painter, so the caller's array is set in either
// case.
void BlitwellPortGetMatrix(BlitwellObject port, BlitwellMatrix matrix)
{
    static const float identity[6] = {1, 0, 0, 1, 0, 0};
    if (!matrix)
        return;
    if (Painter* p = PainterOf(port))
        p->GetMatrix(matrix);
    else
        std::copy(identity, identity + 6, matrix);
}
void BlitwellPortNewPath(BlitwellObject port)
{
    Note(port, "NewPath");
    if (Painter* p = PainterOf(port))
        p->NewPath();
}
// The point is stored as given; the matrix is applied when the path is painted or clipped.
void BlitwellPortMoveTo(BlitwellObject port, float x, float y)
{
    Note(port, "MoveTo", {x, y});
    if (Painter* p = PainterOf(port))
        p->MoveTo(x, y);
}
void BlitwellPortLineTo(BlitwellObject port, float x, float y)
{
    Note(port, "LineTo", {x, y});
    if (Painter* p = PainterOf(port))
        p->LineTo(x, y);
}
void BlitwellPortCurveTo(BlitwellObject port, float x1, float y1, float x2, float y2, float x3, float y3)
{
    Note(port, "CurveTo", {x1, y1, x2, y2, x3, y3});
    if (Painter* p = PainterOf(port))
        p->CurveTo(x1, y1, x2, y2, x3, y3);
}
void BlitwellPortClosePath(BlitwellObject port)
{
    Note(port, "ClosePath");
    if (Painter* p = PainterOf(port))
        p->ClosePath();
}
// Noted as a single call, though the painter adds five path steps: a move, three lines and a
// close.
void BlitwellPortRectangle(BlitwellObject port, float left, float top, float right, float bottom)
{
    Note(port, "Rectangle", {left, top, right, bottom});
    if (Painter* p = PainterOf(port))
        p->Rectangle(left, top, right, bottom);
}
// Any nonzero value selects the even-odd rule, zero the winding rule. The path is empty
// afterwards.
void BlitwellPortFill(BlitwellObject port, int32_t evenOdd)
{
    Note(port, "Fill", {float(evenOdd)});
    if (Painter* p = PainterOf(port))
        p->Fill(evenOdd != 0);
}
void BlitwellPortStroke(BlitwellObject port)
{
    Note(port, "Stroke");
    if (Painter* p = PainterOf(port))
        p->Stroke();
}
// The clip can only shrink; a Restore to an earlier Save widens it again.
void BlitwellPortClip(BlitwellObject port, int32_t evenOdd)
{
    Note(port, "Clip", {float(evenOdd)});
    if (Painter* p = PainterOf(port))
        p->Clip(evenOdd != 0);
}
// In user units, scaled by the matrix in force at the stroke.
void BlitwellPortSetLineWidth(BlitwellObject port, float width)
{
    Note(port, "SetLineWidth", {width});
    if (Painter* p = PainterOf(port))
        p->SetLineWidth(width);
}
void BlitwellPortSetColor(BlitwellObject port, BlitwellObject space, const float* components)
{
    // At most 8 components are noted, and a negative count becomes 0. The painter still receives
    // the full array.
    if (components)
        NoteValues(port, "SetColor", components, std::clamp(ColorSpaceGetNumComponents(space), 0, 8));
    Painter* p = PainterOf(port);
    float rgb[3];
    // If the colour cannot be converted to RGB, the paint in force stays.
    if (p && ToRGB(space, components, rgb))
        p->SetColor(space, components, rgb);
}
void BlitwellPortSetPaintServer(BlitwellObject port, BlitwellObject server, const BlitwellMatrix matrix)
{
    {
        // Noted as a presence flag and then the matrix, identity if none is given: a server moved
        // by (5, 7) gives 1, 1, 0, 0, 1, 5, 7.
        float v[7] = {server ? 1.0f : 0.0f, 1, 0, 0, 1, 0, 0};
        if (matrix)
            std::copy(matrix, matrix + 6, v + 1);
        NoteValues(port, "SetPaintServer", v, 7);
    }
    if (Painter* p = PainterOf(port))
        p->SetPaintServer(server, matrix);
}
// The mask is fixed in device space by this call, so the matrix must be set beforehand. A null
// server takes the mask away.
void BlitwellPortSetSoftMask(BlitwellObject port, BlitwellObject server, const BlitwellMatrix matrix)
{
    Note(port, "SetSoftMask", {server ? 1.0f : 0.0f});
    if (Painter* p = PainterOf(port))
        p->SetSoftMask(server, matrix);
}
void BlitwellPortSetOpacity(BlitwellObject port, float alpha)
{
    Note(port, "SetOpacity", {alpha});
    // The note has the caller's number, while the painter gets it clamped: 1.5 is noted as such
    // and drawn as 1. Painter::SetOpacity does no check itself.
    if (Painter* p = PainterOf(port))
        p->SetOpacity(std::clamp(alpha, 0.0f, 1.0f));
}
void BlitwellPortSetBlendMode(BlitwellObject port, int32_t mode)
{
    Note(port, "SetBlendMode", {float(mode)});
    // An unknown mode becomes 0, which paints with OVER.
    if (Painter* p = PainterOf(port))
        p->SetBlendMode(mode >= 0 && mode < kBlitwellBlendModes ? mode : 0);
}
// The painter only stores these flags and hands them out through Overprint().
void BlitwellPortSetOverprint(BlitwellObject port, int32_t fill, int32_t stroke)
{
    Note(port, "SetOverprint", {float(fill), float(stroke)});
    if (Painter* p = PainterOf(port))
        p->SetOverprint(fill != 0, stroke != 0);
}
void BlitwellPortBeginGroup(BlitwellObject port, const float* bounds, BlitwellObject, int32_t isolated, int32_t knockout)
{
    // Six values are noted with bounds and two without, so the length of the note tells the cases
    // apart.
    if (bounds)
        Note(port, "BeginGroup", {bounds[0], bounds[1], bounds[2], bounds[3], float(isolated), float(knockout)});
    else
        Note(port, "BeginGroup", {float(isolated), float(knockout)});
    if (Painter* p = PainterOf(port))
        p->BeginGroup(bounds, isolated != 0, knockout != 0);
}
void BlitwellPortSetLineCap(BlitwellObject port, int32_t cap)
{
    Note(port, "SetLineCap", {float(cap)});
    // The painter turns a cap outside 0 to 2 into 0, a butt cap; the note keeps the number given.
    if (Painter* p = PainterOf(port))
        p->SetLineCap(cap);
}
void BlitwellPortSetStrokeAdjust(BlitwellObject port, int32_t on)
{
    // Noted as 0 or 1, unlike the fill rule, which is noted as passed.
    Note(port, "SetStrokeAdjust", {float(on != 0)});
    if (Painter* p = PainterOf(port))
        p->SetStrokeAdjust(on != 0);
}
// Also undoes saves left open inside the group. Without an open group the painter does nothing.
void BlitwellPortEndGroup(BlitwellObject port)
{
    Note(port, "EndGroup");
    if (Painter* p = PainterOf(port))
        p->EndGroup();
}

} // extern "C"
