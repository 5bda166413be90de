// An XPBlurImage whose pixels live in a temporary file, for effect images
// larger than memory; and the graphics-manager virtual image over one, whose
// tiles are read from the file as they are drawn.
//
// The file: height rows of width x bytes per pixel, row 0 first, no header.
// It is made in a private folder (the recovery folder for "Marrowby VImg",
// or the user's temporary folder when that lies on the same volume), owner
// only, never over an existing entry or through a link; it exists from the
// image's construction to its destruction. Rows never written read as 0.
#pragma once

#include "Required/Transparency/effects/XPBlurImage.h"

#include "Platform/Public/ZelString.h"

#include <cstdio>

namespace transparency {

class XPVirtualImage : public XPBlurImage {
public:
    // Makes and opens the file; HasFailed tells whether that worked.
    XPVirtualImage(int32_t width, int32_t height, BlitwellRef colorSpace);
    ~XPVirtualImage() override;

    // (0, 0, width, height); after SetChangedBounds, (0, 0, recorded width,
    // recorded height), the recorded rectangle's pixels.
    void GetBounds(XPRect* bounds) override;
    void GetColorSpace(BlitwellRef* space) override;
    int32_t ReadRows(const XPRect& rect, uint8_t* buffer) override;
    int32_t WriteRows(const XPRect& rect, const uint8_t* buffer) override;
    uint8_t* GetBaseAddress() override { return nullptr; }
    void GetImage(BlitwellRef* image) override;
    // Records the rectangle (in the current bounds, clipped to them) once
    // and for all: the image becomes that part of itself. Answers 1.
    int32_t SetChangedBounds(const XPRect& bounds) override;
    int32_t HasChangedBounds() override { return m_hasRecorded; }
    void GetChangedBounds(XPRect* bounds) override { *bounds = m_recorded; }
    int32_t HasFailed() override { return m_failed; }

    // Where the pixels are (empty when no file could be made).
    const ZelString& Path() const { return m_path; }

private:
    int32_t Transfer(const XPRect& rect, uint8_t* read, const uint8_t* write);

    int32_t m_failed = 0;
    int32_t m_width;
    int32_t m_height;
    int64_t m_rowBytes;
    int32_t m_pixelBytes;
    BlitwellRef m_space;
    ZelString m_path;
    std::FILE* m_file = nullptr;
    XPRect m_recorded;
    int32_t m_hasRecorded = 0;
};

} // namespace transparency
