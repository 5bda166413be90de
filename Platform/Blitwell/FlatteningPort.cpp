// The flattening port: a page recorded as cairo drawing, written through
// cairo's PDF or PostScript surface. PostScript has no transparency, so
// cairo paints what is transparent as images at the fallback resolution,
// the flattener resolution; a balance of 0 makes the whole page one image
// at that resolution. Spot plates are named in the PostScript header.
#include "Platform/Blitwell/BlitwellPorts.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>

#include <cmath>
#include <cstdio>
#include <new>
#include <string>

namespace blitwell {

namespace {

// The longest side cairo accepts for an image surface.
constexpr int32_t kMaxRasterSide = 32767;

// A DSC text: parentheses and backslashes escaped (PLRM 3 §3.2.2).
std::string DscText(const std::string& name)
{
    std::string out = "(";
    // Control characters become spaces, as a line break in a name would end the DSC comment early.
    // The name Red (A) comes out as (Red \(A\)).
    for (char ch : name) {
        if (ch == '(' || ch == ')' || ch == '\\')
            out += '\\';
        out += ch < ' ' ? ' ' : ch;
    }
    return out + ")";
}

// Must run before anything is drawn to the surface, while cairo still puts DSC comments into the
// header; BlitwellFlatteningPortWriteFile calls it before PaintPage.
void NameSpotPlates(cairo_surface_t* ps, const Port& port)
{
    if (port.spotPlates.empty())
        return;
    std::string names = "%%DocumentCustomColors:";
    for (const Ref& plate : port.spotPlates)
        names += " " + DscText(BlitwellColorSpaceGetName(plate.Get()));
    cairo_ps_surface_dsc_comment(ps, names.c_str());
    for (const Ref& plate : port.spotPlates) {
        // A full tint of 1 gives the ink at its strongest, converted to CMYK through its alternate
        // space.
        const float one = 1.0f;
        float cmyk[4] = {0, 0, 0, 0};
        ToFamily(plate.Get(), &one, kBlitwellFamilyCMYK, cmyk);
        char line[160];
        // The doubled percent signs print as two. ToFamily keeps the values between 0 and 1, so
        // the line stays far below the buffer's size.
        std::snprintf(line, sizeof line, "%%%%CMYKCustomColor: %.4f %.4f %.4f %.4f ", cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
        cairo_ps_surface_dsc_comment(ps, (line + DscText(BlitwellColorSpaceGetName(plate.Get()))).c_str());
    }
}

// The recorded page painted into the output, as vectors or as one image.
bool PaintPage(cairo_surface_t* out, Port& port)
{
    const BlitwellFlatteningSettings& s = port.settings;
    const double w = double(s.bounds[2]) - s.bounds[0], h = double(s.bounds[3]) - s.bounds[1];
    cairo_t* cr = cairo_create(out);
    // A balance of 0 counts only once it has been set; a port whose parameters were never given is
    // written as vectors.
    if (s.rasterizationSet && s.balance == 0) {
        // Pixels per unit of the page. At resolution 144 with 72 points per inch the scale is 2,
        // and a page of 612 by 792 becomes 1224 by 1584 pixels.
        const double scale = s.flattenerResolution / s.pointsPerInch;
        const double pw = std::ceil(w * scale), ph = std::ceil(h * scale);
        if (pw > kMaxRasterSide || ph > kMaxRasterSide) {
            cairo_destroy(cr);
            return false;
        }
        cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(pw), int(ph));
        cairo_t* raster = cairo_create(page);
        // The page image starts out white, so areas without paint come out as paper and nothing
        // transparent is left in it.
        cairo_set_source_rgb(raster, 1, 1, 1);
        cairo_paint(raster);
        // The scale has to be set before the source: cairo fixes a source to the coordinates in
        // force when it is set, and the offset is in page units.
        cairo_scale(raster, scale, scale);
        cairo_set_source_surface(raster, port.surface, -s.bounds[0], -s.bounds[1]);
        cairo_paint(raster);
        cairo_destroy(raster);
        // Undoes the enlargement, so the 1224 pixels of the example cover 612 units again.
        cairo_scale(cr, 1 / scale, 1 / scale);
        cairo_set_source_surface(cr, page, 0, 0);
        cairo_paint(cr);
        cairo_surface_destroy(page);
    } else {
        cairo_set_source_surface(cr, port.surface, -s.bounds[0], -s.bounds[1]);
        cairo_paint(cr);
    }
    cairo_show_page(cr);
    // Errors stay in a cairo context once they occur, so one look after the last call covers all
    // the drawing done through cr.
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    return ok;
}

// Null for objects that are not ports and for ports of other types, so each entry point below can
// test once before touching the flattening settings.
Port* FlatteningPort(BlitwellObject port)
{
    Port* p = As<Port>(port);
    return p && p->type == kBlitwellFlatteningPort ? p : nullptr;
}

} // namespace

} // namespace blitwell

using namespace blitwell;

extern "C" {

BlitwellObject BlitwellFlatteningPortNewPort8(int32_t mode, BlitwellObject compositeSpace, float left, float top,
                                              float right, float bottom, float gradientResolution,
                                              float flattenerResolution, float rasterValue1, float rasterValue2,
                                              float pointsPerInch)
{
    // The comparisons are written negated so that NaN, which fails every comparison, is refused
    // too. The limit of 1e6 also turns away infinite sizes and keeps the rounded sizes below
    // within int32_t.
    if (!(right > left) || !(bottom > top) || !(gradientResolution >= 1) || !(flattenerResolution >= 1) ||
        !(pointsPerInch > 0) || right - left > 1e6f || bottom - top > 1e6f)
        return nullptr;
    auto* port = new (std::nothrow) Port(kBlitwellFlatteningPort);
    if (!port)
        return nullptr;
    BlitwellFlatteningSettings& s = port->settings;
    s.mode = mode;
    s.compositeFamily = ColorSpaceGetFamily(compositeSpace);
    s.bounds[0] = left, s.bounds[1] = top, s.bounds[2] = right, s.bounds[3] = bottom;
    s.gradientResolution = gradientResolution;
    s.flattenerResolution = flattenerResolution;
    s.rasterValue1 = rasterValue1;
    s.rasterValue2 = rasterValue2;
    s.pointsPerInch = pointsPerInch;
    const cairo_rectangle_t extents{left, top, double(right) - left, double(bottom) - top};
    // The recording keeps the page's own coordinates, starting at left and top; PaintPage shifts
    // them to the origin when it writes.
    port->surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    if (cairo_surface_status(port->surface) != CAIRO_STATUS_SUCCESS) {
        Release(Handle(port));
        return nullptr;
    }
    // The painter counts in whole units, so a width of 595.3 is rounded up to 596 and the last
    // partial column is kept.
    port->painter = std::make_unique<Painter>(port->surface, int32_t(std::ceil(right - left)),
                                              int32_t(std::ceil(bottom - top)));
    if (!port->painter->Ok()) {
        Release(Handle(port));
        return nullptr;
    }
    return Handle(port);
}

void BlitwellFlatteningPortSetGlobalRasterizationParameters(BlitwellObject port, int32_t balance, int32_t clip)
{
    if (Port* p = FlatteningPort(port)) {
        // The flag tells a balance of 0 that was asked for from one that was never set, a
        // difference PaintPage depends on.
        p->settings.rasterizationSet = 1;
        p->settings.balance = balance;
        p->settings.clip = clip;
    }
}

void BlitwellFlatteningPortSetTextOptions1(BlitwellObject port, float size, int32_t first, int32_t second)
{
    if (Port* p = FlatteningPort(port)) {
        p->settings.textOptionsSet = 1;
        p->settings.textSize = size;
        p->settings.textFirst = first;
        p->settings.textSecond = second;
    }
}

// Returns 1 for anything but a named separation. The port keeps a reference to each plate, and the
// count in the settings follows the list.
int32_t BlitwellFlatteningPortDefineSpotColorPlate(BlitwellObject port, BlitwellObject separation)
{
    Port* p = FlatteningPort(port);
    if (!p || !BlitwellColorSpaceGetName(separation))
        return 1;
    p->spotPlates.push_back(Ref::Retain(separation));
    p->settings.spotPlates = int32_t(p->spotPlates.size());
    return 0;
}

int32_t BlitwellFlatteningPortGetSettings(BlitwellObject port, BlitwellFlatteningSettings* settings)
{
    Port* p = FlatteningPort(port);
    if (!p || !settings)
        return 1;
    *settings = p->settings;
    return 0;
}

// The text belongs to the separation, which the port keeps alive; null when n is out of range.
const char* BlitwellFlatteningPortGetSpotPlateName(BlitwellObject port, int32_t n)
{
    Port* p = FlatteningPort(port);
    return p && n >= 0 && size_t(n) < p->spotPlates.size() ? BlitwellColorSpaceGetName(p->spotPlates[size_t(n)].Get())
                                                           : nullptr;
}

// Writes under a temporary name beside the target and renames it at the end, so a failure while
// drawing does not leave half a file under path. Returns 0 on success and 1 otherwise.
int32_t BlitwellFlatteningPortWriteFile(BlitwellObject port, int32_t format, const char* path)
{
    Port* p = FlatteningPort(port);
    if (!p || !path || !*path || (format != kBlitwellWritePDF && format != kBlitwellWritePostScript))
        return 1;
    // Open groups have to be ended and the surface flushed before the recording is played into the
    // output.
    p->painter->EndAllGroups();
    cairo_surface_flush(p->surface);
    const BlitwellFlatteningSettings& s = p->settings;
    const double w = double(s.bounds[2]) - s.bounds[0], h = double(s.bounds[3]) - s.bounds[1];
    const std::string temp = std::string(path) + ".writing";
    cairo_surface_t* out = nullptr;
    if (format == kBlitwellWritePDF) {
        out = cairo_pdf_surface_create(temp.c_str(), w, h);
        // PDF 1.4 is the first version with transparency, so blended paint need not be flattened
        // for the sake of the format.
        cairo_pdf_surface_restrict_to_version(out, CAIRO_PDF_VERSION_1_4);
    } else {
        out = cairo_ps_surface_create(temp.c_str(), w, h);
        cairo_ps_surface_restrict_to_level(out, CAIRO_PS_LEVEL_3);
        NameSpotPlates(out, *p);
    }
    cairo_surface_set_fallback_resolution(out, s.flattenerResolution, s.flattenerResolution);
    bool ok = cairo_surface_status(out) == CAIRO_STATUS_SUCCESS && PaintPage(out, *p);
    // Finishing writes the end of the file and can itself fail, for instance on a full disk, so
    // the status is read again afterwards and before the rename.
    cairo_surface_finish(out);
    ok = ok && cairo_surface_status(out) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(out);
    if (!ok || std::rename(temp.c_str(), path) != 0) {
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}

} // extern "C"
