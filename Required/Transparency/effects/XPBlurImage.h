// The 8-bit image the blur engine, the feather and the tile cache read and
// write: an abstract, reference-counted image whose pixels may be in memory
// or in a file. Rows are transferred as packed bytes, row length = width x
// bytes per pixel, where bytes per pixel is the colour space's component
// count.
//
// A new image has no reference: whoever makes one adds the first (XPImageRef
// does), and the last Release deletes it.
#pragma once

#include "Required/Transparency/effects/XPPlatformProcs.h"

#include <cstdint>
#include <utility>

namespace transparency {

// Mask sizes larger than this many pixels a side are refused (the
// graphics manager's ports draw at most this far): the drawing makes no
// larger mask, and the blur and the feather take no larger image.
constexpr int64_t kXPMaxMaskSide = 32767;

// Right and bottom exclusive. int32: a band padded around a mask of the
// largest size passes 32767 pixels.
struct XPRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int64_t Width() const { return int64_t(right) - left; }
    int64_t Height() const { return int64_t(bottom) - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(const XPRect& r) const
    {
        return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
    }
    bool operator==(const XPRect&) const = default;
};

class XPBlurImage {
public:
    XPBlurImage() = default;
    XPBlurImage(const XPBlurImage&) = delete;
    XPBlurImage& operator=(const XPBlurImage&) = delete;

    virtual ~XPBlurImage() = default;
    virtual void GetBounds(XPRect* bounds) = 0;
    // A new reference to the pixels' colour space.
    virtual void GetColorSpace(BlitwellRef* space) = 0;
    // 0 when the rectangle's pixels were copied into the buffer, 1 when the
    // rectangle lies outside the image or the pixels cannot be read.
    virtual int32_t ReadRows(const XPRect& rect, uint8_t* buffer) = 0;
    // 0 when the buffer's pixels were stored, 1 when nothing (or not all)
    // could be stored.
    virtual int32_t WriteRows(const XPRect& rect, const uint8_t* buffer) = 0;
    // The first byte of a packed image in memory (row r at r x width x bytes
    // per pixel); null for any other.
    virtual uint8_t* GetBaseAddress() = 0;
    // A new reference to a graphics-manager image of these pixels.
    virtual void GetImage(BlitwellRef* image) = 0;
    virtual void BeginRead(const XPRect& rect) {}
    virtual void EndRead() {}
    virtual void BeginWrite(const XPRect& rect) {}
    virtual void EndWrite() {}
    // Told the bounds of the non-zero output; 1 when the image keeps them.
    virtual int32_t SetChangedBounds(const XPRect& bounds) { return 0; }
    virtual int32_t HasChangedBounds() { return 0; }
    virtual void GetChangedBounds(XPRect* bounds) { GetBounds(bounds); }
    void AddRef() { ++m_refs; }
    void Release()
    {
        if (--m_refs == 0)
            delete this;
    }
    // 1 when the image could not be set up.
    virtual int32_t HasFailed() { return 0; }

    // The component count of the colour space (0 without one).
    int32_t BytesPerPixel();

private:
    int32_t m_refs = 0;
};

// One reference to an image.
class XPImageRef {
public:
    XPImageRef() = default;
    // Adds a reference (the first, for a new image).
    explicit XPImageRef(XPBlurImage* image) : m_image(image)
    {
        if (m_image)
            m_image->AddRef();
    }
    // Takes over a reference the caller holds (XPCreateImage's answer).
    static XPImageRef Adopt(XPBlurImage* image)
    {
        XPImageRef ref;
        ref.m_image = image;
        return ref;
    }
    XPImageRef(const XPImageRef& other) : XPImageRef(other.m_image) {}
    XPImageRef(XPImageRef&& other) noexcept : m_image(std::exchange(other.m_image, nullptr)) {}
    XPImageRef& operator=(XPImageRef other) noexcept
    {
        std::swap(m_image, other.m_image);
        return *this;
    }
    ~XPImageRef()
    {
        if (m_image)
            m_image->Release();
    }

    XPBlurImage* Get() const { return m_image; }
    XPBlurImage* operator->() const { return m_image; }
    explicit operator bool() const { return m_image != nullptr; }

private:
    XPBlurImage* m_image = nullptr;
};

} // namespace transparency
