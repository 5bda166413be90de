/*
 * Computes the Mandelbrot picture as a pixel buffer and the view it is drawn from.
 * InitialMandelView sets up the view, DrawMandel fills the pixels and records the smallest escape
 * count, and ZoomMandel uses that count to shift the limit for the next picture. A picture
 * therefore has to be drawn between two zooms in, or the same count is added twice.
 */
#include "Required/Linwright/animation/Mandel.h"

#include <algorithm>

namespace linwright {

std::vector<uint32_t> MandelPalette(int32_t deviceColours, const std::vector<uint32_t>& solidPens)
{
    const int32_t n = deviceColours == -1 || deviceColours > kMandelColours || deviceColours <= 0 ? kMandelColours
                                                                                                  : deviceColours;
    std::vector<uint32_t> palette(size_t(n), kMandelRed);
    size_t at = 0;
    for (uint32_t pen : solidPens) {
        if (at >= palette.size())
            break;
        if (pen != 0 && pen != 0xffffff)
            palette[at++] = pen;
    }
    return palette;
}

int32_t MandelEscape(double re, double im, int32_t limit)
{
    double zr = re, zi = im;
    int32_t k = 0;
    while (k < limit && zr * zr + zi * zi <= 4) {
        // The new real part waits in t because the imaginary part still needs the old one. For c =
        // 1, z runs 1, 2, 5 and the count is 2, as 4 is not above 4.
        const double t = zr * zr - zi * zi + re;
        zi = 2 * zr * zi + im;
        zr = t;
        ++k;
    }
    return zr * zr + zi * zi > 4 && k < limit ? k : -1;
}

bool InitialMandelView(int32_t width, int32_t height, MandelView* view)
{
    if (width <= 0 || height <= 0)
        return false;
    const double w = width, h = height;
    MandelView v;
    v.width = width;
    v.height = height;
    v.scale = std::max(3 * h / (w * w), 2 * w / (h * h));
    v.left = -0.5 - v.scale * w / 2;
    v.top = 0 - v.scale * h / 2;
    *view = v;
    return true;
}

void DrawMandel(MandelView& view, const std::vector<uint32_t>& palette, std::vector<uint32_t>& pixels)
{
    pixels.assign(size_t(std::max(view.width, 0)) * size_t(std::max(view.height, 0)), 0);
    if (palette.empty())
        return;
    int32_t smallest = view.limit;
    for (int32_t i = 0; i < view.height; ++i)
        for (int32_t j = 0; j < view.width; ++j) {
            const int32_t k = MandelEscape(view.left + j * view.scale, view.top + i * view.scale, view.limit);
            if (k < 0)
                continue;
            // Three successive counts share a colour, and the palette wraps: with 230 entries,
            // counts 0 to 2 and 690 to 692 take entry 0.
            pixels[size_t(i) * size_t(view.width) + size_t(j)] = palette[size_t(k / 3) % palette.size()];
            smallest = std::min(smallest, k);
        }
    // If nothing escapes, this is the limit less the offset.
    view.smallest = smallest - view.offset;
}

MandelClick ClassifyMandelClick(bool shift, bool ctrl)
{
    if (shift)
        return MandelClick::kZoomIn;
    return ctrl ? MandelClick::kZoomOut : MandelClick::kQuit;
}

bool ZoomMandel(MandelView& view, MandelClick click, int32_t x, int32_t y)
{
    const double oldScale = view.scale, oldLeft = view.left, oldTop = view.top;
    if (click == MandelClick::kZoomIn) {
        view.offset += view.smallest;
        view.limit += view.smallest;
        view.scale *= 2.0 / 3.0;
    } else if (click == MandelClick::kZoomOut) {
        view.scale *= 1.5;
        // The limit drops before the offset is halved, so both lose the same amount and their
        // difference stays as it was.
        view.limit -= view.offset / 2;
        view.offset -= view.offset / 2;
    } else {
        return false;
    }
    // The clicked point is found with the old scale and origin, then half the new extent is taken
    // off to centre it.
    view.left = x * oldScale + oldLeft - view.width * view.scale / 2;
    view.top = y * oldScale + oldTop - view.height * view.scale / 2;
    return true;
}

bool TakeMandelHint()
{
    static bool shown = false; // for the process's life, never reset
    if (shown)
        return false;
    shown = true;
    return true;
}

} // namespace linwright
