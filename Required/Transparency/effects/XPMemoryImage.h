// An XPBlurImage over a graphics-manager image in memory.
#pragma once

#include "Required/Transparency/effects/XPBlurImage.h"

namespace transparency {

class XPMemoryImage : public XPBlurImage {
public:
    // Keeps a reference to the image.
    explicit XPMemoryImage(BlitwellRef image);

    void GetBounds(XPRect* bounds) override;
    void GetColorSpace(BlitwellRef* space) override;
    int32_t ReadRows(const XPRect& rect, uint8_t* buffer) override;
    int32_t WriteRows(const XPRect& rect, const uint8_t* buffer) override;
    // Only when the image's rows are packed: rows padded for alignment
    // (cairo's 4-byte rows of a gray image of odd width) do not sit where a
    // packed image's would, so such an image answers null and is reached
    // through ReadRows and WriteRows.
    uint8_t* GetBaseAddress() override;
    void GetImage(BlitwellRef* image) override;
    // 1 when the image is missing or has no rows in memory.
    int32_t HasFailed() override;

private:
    // The row of the image at (x, y) in image coordinates.
    uint8_t* At(int32_t x, int32_t y) const;

    BlitwellRef m_image;
    XPRect m_bounds;
    uint8_t* m_base = nullptr;
    int64_t m_rowBytes = 0;
    int32_t m_pixelBytes = 0;
};

} // namespace transparency
