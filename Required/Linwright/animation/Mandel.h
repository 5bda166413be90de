// The hidden "mandel" animation's picture: the Mandelbrot set over a
// window's client area in palette colours by escape count, zoomed in on a
// Shift-click (also with Ctrl held) and out on a Ctrl-click around the
// clicked point. The picture is a plain buffer of COLORREF values (0x00BBGGRR)
// that the window's bitmap takes.
#pragma once

#include <cstdint>
#include <vector>

namespace linwright {

constexpr int32_t kMandelColours = 230;
constexpr uint32_t kMandelRed = 0x0000ff;

// The palette: n = the device's colour count (230 when it reports -1 or
// more than 230), every entry red, then the colours of the device's solid
// pens other than black and white in turn, until n are filled.
std::vector<uint32_t> MandelPalette(int32_t deviceColours, const std::vector<uint32_t>& solidPens);

// The escape count of c: iterations of z = z^2 + c from z = c while |z|^2
// is not above 4, at most limit; -1 for a point that does not escape
// within the limit.
int32_t MandelEscape(double re, double im, int32_t limit);

struct MandelView {
    double top = 0, left = 0, scale = 0;
    int32_t offset = 0, limit = 230, smallest = 0;
    int32_t width = 0, height = 0;
};

// The first view of a client area; false for one without pixels (the scale
// divides by its width and height squared): nothing is drawn.
bool InitialMandelView(int32_t width, int32_t height, MandelView* view);

// Draws the picture (black where no point escapes) and keeps the smallest
// escape count less the offset. pixels gets width x height values, row by row.
void DrawMandel(MandelView& view, const std::vector<uint32_t>& palette, std::vector<uint32_t>& pixels);

enum class MandelClick { kZoomIn, kZoomOut, kQuit };
// Shift (with or without Ctrl) zooms in, Ctrl alone out, a plain click ends.
MandelClick ClassifyMandelClick(bool shift, bool ctrl);
// Zooms the view and centres it on the clicked pixel; false for a click
// that ends the animation (the view unchanged).
bool ZoomMandel(MandelView& view, MandelClick click, int32_t x, int32_t y);

// The hint "Shift-Click to zoom in, Ctrl-Click to zoom out" goes on the
// first picture the process draws only: true once.
bool TakeMandelHint();

} // namespace linwright
