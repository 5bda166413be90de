/*
 * Lends an image's own rows to cairo without copying them, and turns both its own refusals and
 * cairo's into a null return.
 */
#include "Platform/Blitwell/BlitwellCairo.h"

#include "Platform/Blitwell/BlitwellObjects.h"

cairo_surface_t* BlitwellWrapImageRows(BlitwellObject image)
{
    blitwell::Image* i = blitwell::As<blitwell::Image>(image);
    if (!i || !i->base || (i->bitsPerPixel != 8 && i->bitsPerPixel != 32))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        i->base, i->bitsPerPixel == 8 ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32, i->Width(), i->Height(), i->rowBytes);
    // cairo reports a failure through an error surface, not a null pointer.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}
