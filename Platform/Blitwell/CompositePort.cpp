// The composite port: paint becomes ink on plates. The painter renders each
// paint's coverage (times its opacity and soft mask) into a scratch mask;
// the port then lays the paint's ink into the plates under it: the process
// image's components and one image per spot ink. A fill replaces the ink it
// covers; an overprinted fill leaves the plates of inks it does not carry.
#include "Platform/Blitwell/BlitwellPorts.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace blitwell {

// Called by the painter's observer while the surface holds the coverage of the paint just made.
// rect is left, top, right, bottom in pixels, right and bottom excluded, and must lie inside the
// images.
void Port::ApplyPlates(const int32_t rect[4], bool stroke)
{
    ImageList* list = As<ImageList>(target.Get());
    if (!list || !painter || !painter->PaintIsColor())
        return; // image and composite paints carry no ink here
    Image* process = As<Image>(list->images.front().Get());
    ColorSpace* processSpace = As<ColorSpace>(process->space);
    const int32_t n = processSpace->components;
    // Process components come first, then one entry for each spot image. CMYK with two spot images
    // gives 4 + 3 - 1 = 6 plates, and the spot image at list index 1 has plate 4 + 1 - 1 = 4.
    const size_t plates = size_t(n) + list->images.size() - 1;
    std::vector<float> tint(plates, 0.0f);
    BlitwellObject space = painter->PaintSpace();
    const std::vector<float>& c = painter->PaintComponents();
    const char* ink = BlitwellColorSpaceGetName(space);
    bool spot = false;
    // When the mapper answers nonzero for an ink, its plate is not looked for and the ink is
    // converted to process colour.
    if (ink && !(mapper && mapper(mapperData, ink))) {
        for (size_t i = 1; i < list->images.size(); ++i) {
            const char* plate = BlitwellColorSpaceGetName(As<Image>(list->images[i].Get())->space);
            if (plate && std::strcmp(plate, ink) == 0) {
                tint[size_t(n) + i - 1] = c.empty() ? 0 : std::clamp(c[0], 0.0f, 1.0f);
                spot = true;
                break;
            }
        }
    }
    // An ink without a plate is printed through its alternate in the process inks. One with a
    // plate leaves the process tints at 0, so a fill that does not overprint clears the process
    // ink beneath it.
    if (!spot && !ToFamily(space, c.data(), processSpace->family, tint.data()))
        return;
    const bool overprint = painter->Overprint(stroke);
    std::vector<uint8_t*> rows(plates);
    std::vector<int32_t> steps(plates);
    const unsigned char* coverage = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    cairo_surface_flush(surface);
    for (int32_t y = rect[1]; y < rect[3]; ++y) {
        // Process components are interleaved, so each starts one byte further on and steps a whole
        // pixel; spot images step one byte.
        for (int32_t p = 0; p < n; ++p) {
            rows[size_t(p)] = process->base + size_t(y) * size_t(process->rowBytes) + size_t(p);
            steps[size_t(p)] = process->bitsPerPixel / 8;
        }
        for (size_t i = 1; i < list->images.size(); ++i) {
            Image* image = As<Image>(list->images[i].Get());
            rows[size_t(n) + i - 1] = image->base + size_t(y) * size_t(image->rowBytes);
            steps[size_t(n) + i - 1] = 1;
        }
        const unsigned char* cov = coverage + size_t(y) * size_t(stride);
        for (int32_t x = rect[0]; x < rect[2]; ++x) {
            const int32_t a = cov[x];
            if (a == 0)
                continue;
            for (size_t p = 0; p < plates; ++p) {
                if (overprint && tint[p] == 0.0f)
                    continue;
                uint8_t& v = rows[p][size_t(x) * size_t(steps[p])];
                const int32_t want = int32_t(tint[p] * 255.0f + 0.5f);
                // Mixes old ink and new by coverage, adding 127 to round to nearest: ink 200 under
                // a tint of 0 at coverage 128 becomes (200 * 127 + 127) / 255 = 100.
                v = uint8_t((int32_t(v) * (255 - a) + want * a + 127) / 255);
            }
        }
    }
}

} // namespace blitwell

using namespace blitwell;

// Checks here what ApplyPlates later uses without checking: pixels in memory, 8 bits for each
// component with no alpha byte, and a name for each spot plate. Equal sizes are already ensured by
// BlitwellImageListAppend. The side limit is the largest cairo allows for an image surface.
extern "C" BlitwellObject BlitwellRasterPortNewCompositePort(BlitwellObject list)
{
    ImageList* l = As<ImageList>(list);
    if (!l)
        return nullptr;
    Image* process = As<Image>(l->images.front().Get());
    ColorSpace* space = process ? As<ColorSpace>(process->space) : nullptr;
    if (!space || space->type == ColorSpace::Type::Separation || !process->base ||
        process->bitsPerPixel != 8 * space->components || process->Width() > 32767 || process->Height() > 32767)
        return nullptr;
    for (size_t i = 1; i < l->images.size(); ++i) {
        Image* plate = As<Image>(l->images[i].Get());
        if (!plate->base || plate->bitsPerPixel != 8 || !BlitwellColorSpaceGetName(plate->space))
            return nullptr;
    }
    auto* port = new (std::nothrow) Port(kBlitwellCompositePort);
    if (!port)
        return nullptr;
    port->target = Ref::Retain(list);
    port->surface = cairo_image_surface_create(CAIRO_FORMAT_A8, process->Width(), process->Height());
    if (cairo_surface_status(port->surface) != CAIRO_STATUS_SUCCESS) {
        Release(Handle(port));
        return nullptr;
    }
    port->painter = std::make_unique<Painter>(port->surface, process->Width(), process->Height(), Painter::Mode::Coverage);
    // Moves the image's top-left corner to pixel 0, 0: with bounds starting at 100, 50, the point
    // 100, 50 lands on the first pixel.
    const float origin[6] = {1, 0, 0, 1, -float(process->bounds.left), -float(process->bounds.top)};
    port->painter->SetMatrix(origin);
    // The observer holds a bare pointer because the port owns the painter; a counted reference
    // here would keep the port alive for ever.
    port->painter->SetPaintObserver([port](const int32_t rect[4], bool stroke) { port->ApplyPlates(rect, stroke); });
    return Handle(port);
}
