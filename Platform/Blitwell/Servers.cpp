// Paint servers: a constant colour, an image, and the composite of an image
// list, which turns plates of ink back into light.
#include "Platform/Blitwell/BlitwellServers.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace blitwell {

namespace {

// A null matrix means identity, so a server always ends up with six usable numbers. Both array
// parameters are really pointers, which is why the null test works and why the size is written out
// in full.
void CopyMatrix(const BlitwellMatrix in, float out[6])
{
    static const float identity[6] = {1, 0, 0, 1, 0, 0};
    std::memcpy(out, in ? in : identity, sizeof(float) * 6);
}

// Clamps first, because converting an out-of-range float to a byte is undefined, then adds a half
// to round to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// A virtual image's pixels read tile by tile into a surface of their own
// (8 bits: A8); null for another depth or when a tile is missing.
cairo_surface_t* ReadVirtualImage(BlitwellObject object)
{
    Image* image = As<Image>(object);
    // 32767 is the largest width or height a cairo image surface can have.
    if (!image || image->storage != Image::Storage::Virtual || image->bitsPerPixel != 8 || image->Width() > 32767 ||
        image->Height() > 32767)
        return nullptr;
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_A8, image->Width(), image->Height());
    // Cairo reports failure through the surface's status and not by a null pointer, so the failed
    // surface is destroyed like any other.
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS ||
        ImageCopyPixels(object, &image->bounds, cairo_image_surface_get_data(out), cairo_image_surface_get_stride(out)) !=
            kBlitwellNoError) {
        cairo_surface_destroy(out);
        return nullptr;
    }
    // The pixels were written behind cairo's back, so it has to be told before it draws from them.
    cairo_surface_mark_dirty(out);
    return out;
}

} // namespace

// The first image holds the process colour and the others hold one ink each. Every row is turned
// into fractions, converted to RGB, darkened by each ink in list order and packed as opaque
// pixels. The caller owns the surface returned; null means the first image has no colour space or
// no rows in memory.
cairo_surface_t* CompositeToSurface(ImageList& list)
{
    Image* process = As<Image>(list.images.front().Get());
    ColorSpace* space = As<ColorSpace>(process->space);
    if (!space || process->storage == Image::Storage::Virtual || !process->base)
        return nullptr;
    const int32_t w = process->Width(), h = process->Height(), n = space->components;
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(out);
        return nullptr;
    }
    // Each spot ink prints over the process colour as a filter of its own
    // colour: light *= 1 - tint x (1 - the ink's colour).
    struct Spot {
        // Borrowed from the list, which must stay alive until the loops below are done.
        const Image* image;
        float rgb[3];
    };
    std::vector<Spot> spots;
    for (size_t i = 1; i < list.images.size(); ++i) {
        Image* img = As<Image>(list.images[i].Get());
        Spot spot{img, {0, 0, 0}};
        // A full tint asks the ink's space for its solid colour, the one the filter needs.
        const float one = 1.0f;
        // An ink without rows or without a convertible colour is left out, and the others still
        // print.
        if (!img->base || !ToRGB(img->space, &one, spot.rgb))
            continue;
        spots.push_back(spot);
    }
    // Both buffers hold a single row and are reused, so memory grows with the width and not the
    // height. They also let the profile convert a row in one call.
    std::vector<float> device(size_t(w) * size_t(n)), rgb(size_t(w) * 3);
    Profile* profile = space->type == ColorSpace::Type::Calibrated ? As<Profile>(space->profile.Get()) : nullptr;
    unsigned char* data = cairo_image_surface_get_data(out);
    const int stride = cairo_image_surface_get_stride(out);
    const int32_t pixelBytes = process->bitsPerPixel / 8;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = process->base + size_t(y) * size_t(process->rowBytes);
        // Pixels are stepped by their size in bytes but read by component count: with 32-bit
        // pixels and three components, the fourth byte is passed over.
        for (int32_t x = 0; x < w; ++x)
            for (int32_t c = 0; c < n; ++c)
                device[size_t(x) * size_t(n) + size_t(c)] = row[size_t(x) * size_t(pixelBytes) + size_t(c)] / 255.0f;
        // Without a profile, or when its conversion fails, the plain conversion for the colour
        // family fills the row instead.
        if (!profile || !ProfileToRGB(*profile, device.data(), rgb.data(), w))
            for (int32_t x = 0; x < w; ++x)
                FamilyToRGB(space->family, &device[size_t(x) * size_t(n)], &rgb[size_t(x) * 3]);
        auto* target = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int32_t x = 0; x < w; ++x) {
            float* p = &rgb[size_t(x) * 3];
            for (const Spot& s : spots) {
                // Spot images are read as one byte per pixel, at the same x and y as the process
                // image. An ink of colour (1, 0, 0) at tint 0.5 leaves red alone and multiplies
                // green and blue by 1 - 0.5 x 1 = 0.5.
                const float tint = s.image->base[size_t(y) * size_t(s.image->rowBytes) + size_t(x)] / 255.0f;
                for (int c = 0; c < 3; ++c)
                    p[c] *= 1.0f - tint * (1.0f - s.rgb[c]);
            }
            target[x] = 0xff000000u | uint32_t(ToByte(p[0])) << 16 | uint32_t(ToByte(p[1])) << 8 | ToByte(p[2]);
        }
    }
    cairo_surface_mark_dirty(out);
    return out;
}

// The caller owns the pattern returned, and null means the server can't be painted. The server's
// matrix is not applied here; ServerMatrix supplies it separately.
cairo_pattern_t* ServerPattern(BlitwellObject server, bool asMask)
{
    Server* s = As<Server>(server);
    if (!s)
        return nullptr;
    cairo_surface_t* surface = nullptr;
    // Gradients are built at unit size, kind 1 from (0, 0) to (1, 0) and kind 2 as a circle of
    // radius 1 about the origin. Their real place and size must come from the matrix.
    if (s->type == Server::Type::Gradient) {
        cairo_pattern_t* g = s->gradientKind == 1 ? cairo_pattern_create_linear(0, 0, 1, 0)
                                                  : cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        for (size_t i = 0; i < s->stopPositions.size(); ++i) {
            const float* c = &s->stopColors[3 * i];
            // A mask counts only by its alpha, so the stop's brightness goes there. The weights
            // add up to 1000: white gives 1, pure green 0.587.
            if (asMask)
                cairo_pattern_add_color_stop_rgba(g, s->stopPositions[i], 0, 0, 0, (c[0] * 299 + c[1] * 587 + c[2] * 114) / 1000);
            else
                cairo_pattern_add_color_stop_rgb(g, s->stopPositions[i], c[0], c[1], c[2]);
        }
        cairo_pattern_set_extend(g, CAIRO_EXTEND_PAD);
        return g;
    }
    if (s->type == Server::Type::Constant) {
        float rgb[3];
        if (!ToRGB(s->space.Get(), s->components.data(), rgb))
            return nullptr;
        return asMask ? cairo_pattern_create_rgba(0, 0, 0, 1) : cairo_pattern_create_rgb(rgb[0], rgb[1], rgb[2]);
    }
    if (s->type == Server::Type::Image) {
        surface = BlitwellWrapImageRows(s->source.Get());
        // The pattern outlives the server (a soft mask stays with the state
        // it was set in): the surface keeps the rows it borrows alive.
        static const cairo_user_data_key_t kImageKey{};
        // The surface takes one reference on the image, dropped by the callback when cairo frees
        // the surface. If attaching fails, cairo never runs the callback, so the reference is
        // released by hand. The key is known by its address, hence the static.
        if (surface && cairo_surface_set_user_data(surface, &kImageKey, AddRef(s->source.Get()),
                                                   [](void* image) { Release(static_cast<BlitwellObject>(image)); }) !=
                           CAIRO_STATUS_SUCCESS) {
            Release(s->source.Get());
            cairo_surface_destroy(surface);
            return nullptr;
        }
        // No rows could be wrapped, so a virtual image is read into a surface that owns its pixels
        // and needs no reference to the image.
        if (!surface)
            surface = ReadVirtualImage(s->source.Get());
        if (!surface)
            return nullptr;
    } else if (ImageList* list = As<ImageList>(s->source.Get())) {
        surface = CompositeToSurface(*list);
        if (!surface)
            return nullptr;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    // The pattern holds its own reference, so this drops only ours.
    cairo_surface_destroy(surface);
    return pattern;
}

void ServerMatrix(BlitwellObject server, float matrix[6])
{
    Server* s = As<Server>(server);
    CopyMatrix(s ? s->matrix : nullptr, matrix);
}

} // namespace blitwell

using namespace blitwell;

extern "C" {

BlitwellObject BlitwellNewConstantServer(BlitwellObject space, const float* components)
{
    ColorSpace* cs = As<ColorSpace>(space);
    if (!cs || !components)
        return nullptr;
    auto* s = new (std::nothrow) Server(Server::Type::Constant);
    if (!s)
        return nullptr;
    s->space = Ref::Retain(space);
    // The space decides how many values are read, so the caller's array must hold at least that
    // many.
    s->components.assign(components, components + cs->components);
    return Handle(s);
}

BlitwellObject BlitwellNewImageServer(BlitwellObject image, const BlitwellMatrix matrix)
{
    Image* i = As<Image>(image);
    if (!i || (!i->base && i->storage != Image::Storage::Virtual) || (i->bitsPerPixel != 8 && i->bitsPerPixel != 32))
        return nullptr;
    auto* s = new (std::nothrow) Server(Server::Type::Image);
    if (!s)
        return nullptr;
    s->source = Ref::Retain(image);
    CopyMatrix(matrix, s->matrix);
    return Handle(s);
}

BlitwellObject BlitwellNewCompositeServer(BlitwellObject list, const BlitwellMatrix matrix)
{
    if (!As<ImageList>(list))
        return nullptr;
    auto* s = new (std::nothrow) Server(Server::Type::Composite);
    if (!s)
        return nullptr;
    // The list is kept, not flattened: plates are combined when ServerPattern runs, so changes to
    // the list before then show up.
    s->source = Ref::Retain(list);
    CopyMatrix(matrix, s->matrix);
    return Handle(s);
}

BlitwellObject BlitwellNewGradientServer(int32_t kind, int32_t count, const float* positions, const float* rgb,
                                         const BlitwellMatrix matrix)
{
    if ((kind != 1 && kind != 2) || count < 2 || !positions || !rgb)
        return nullptr;
    // Positions must lie in 0 to 1 and never decrease. Equal neighbours pass and make a hard edge,
    // as in 0, 0.5, 0.5, 1. The negated test also turns away NaN, which fails every comparison.
    for (int32_t i = 0; i < count; ++i)
        if (!(positions[i] >= 0 && positions[i] <= 1) || (i > 0 && positions[i] < positions[i - 1]))
            return nullptr;
    auto* s = new (std::nothrow) Server(Server::Type::Gradient);
    if (!s)
        return nullptr;
    s->gradientKind = kind;
    s->stopPositions.assign(positions, positions + count);
    s->stopColors.assign(rgb, rgb + 3 * size_t(count));
    // Colours out of range are pulled in, where bad positions refuse the whole server.
    for (float& c : s->stopColors)
        c = std::clamp(c, 0.0f, 1.0f);
    CopyMatrix(matrix, s->matrix);
    return Handle(s);
}

} // extern "C"
