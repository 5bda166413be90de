/*
 * Derives a pixel's byte count from the colour space that the concrete image reports.
 */
#include "Required/Transparency/effects/XPBlurImage.h"

namespace transparency {

int32_t XPBlurImage::BytesPerPixel()
{
    BlitwellRef space;
    GetColorSpace(&space);
    return blitwell::ColorSpaceGetNumComponents(space.Get());
}

} // namespace transparency
