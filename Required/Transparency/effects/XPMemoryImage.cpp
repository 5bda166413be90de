// Rows are copied with the image's own row bytes; a whole-width transfer of
// packed rows is one copy.
#include "Required/Transparency/effects/XPMemoryImage.h"

#include <cstring>

namespace transparency {

// Geometry and base address are read once and kept; holding m_image keeps the pixels they describe
// alive.
XPMemoryImage::XPMemoryImage(BlitwellRef image) : m_image(std::move(image))
{
    BlitwellRect b = blitwell::ImageGetBounds(m_image.Get());
    m_bounds = {b.left, b.top, b.right, b.bottom};
    m_base = static_cast<uint8_t*>(blitwell::ImageGetBaseAddress(m_image.Get()));
    m_rowBytes = blitwell::ImageGetRowBytes(m_image.Get());
    m_pixelBytes = blitwell::ImageGetBitsPerPixel(m_image.Get()) / 8;
}

void XPMemoryImage::GetBounds(XPRect* bounds) { *bounds = m_bounds; }

void XPMemoryImage::GetColorSpace(BlitwellRef* space)
{
    *space = BlitwellRef(blitwell::ImageGetColorSpace(m_image.Get()));
}

uint8_t* XPMemoryImage::At(int32_t x, int32_t y) const
{
    // Widened to 64 bits before multiplying. With bounds at 0, 16-byte rows and 1-byte pixels, (3,
    // 2) lies at 2 * 16 + 3 = 35.
    return m_base + (int64_t(y) - m_bounds.top) * m_rowBytes + (int64_t(x) - m_bounds.left) * m_pixelBytes;
}

int32_t XPMemoryImage::ReadRows(const XPRect& rect, uint8_t* buffer)
{
    if (!m_base || rect.IsEmpty() || !m_bounds.Contains(rect))
        return 1;
    const size_t length = size_t(rect.Width()) * size_t(m_pixelBytes);
    // Equal only for a full-width rectangle without padding, where consecutive rows touch. A
    // 15-byte row in 16-byte storage takes the loop, which skips the padding.
    if (int64_t(length) == m_rowBytes) {
        std::memcpy(buffer, At(rect.left, rect.top), length * size_t(rect.Height()));
        return 0;
    }
    for (int32_t y = rect.top; y < rect.bottom; ++y, buffer += length)
        std::memcpy(buffer, At(rect.left, y), length);
    return 0;
}

int32_t XPMemoryImage::WriteRows(const XPRect& rect, const uint8_t* buffer)
{
    if (!m_base || rect.IsEmpty() || !m_bounds.Contains(rect))
        return 1;
    const size_t length = size_t(rect.Width()) * size_t(m_pixelBytes);
    // Same test as in ReadRows; a single copy over padded rows would shift each row after the
    // first.
    if (int64_t(length) == m_rowBytes) {
        std::memcpy(At(rect.left, rect.top), buffer, length * size_t(rect.Height()));
        return 0;
    }
    for (int32_t y = rect.top; y < rect.bottom; ++y, buffer += length)
        std::memcpy(At(rect.left, y), buffer, length);
    return 0;
}

uint8_t* XPMemoryImage::GetBaseAddress()
{
    // Callers step by width x pixel bytes from this address, so padded rows have to answer null.
    return m_base && m_rowBytes == m_bounds.Width() * m_pixelBytes ? m_base : nullptr;
}

void XPMemoryImage::GetImage(BlitwellRef* image) { *image = m_image; }

// Also reports a null image or an unbound platform, since the base address is null then too.
int32_t XPMemoryImage::HasFailed() { return m_base ? 0 : 1; }

} // namespace transparency
