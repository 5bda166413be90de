// Image services: the offscreen bitmap (class 0x1621, IOffscreen 0x160d),
// drawing through a graphics port (cairo behind it), page items drawing
// themselves (IPageItemDrawer 0x502), and the host's own JPEG export format
// (class 0x1707, IImageWriteFormat of IImageFormats.h; libjpeg behind it),
// which IImageExportUtils writes files with. Pixels are 8 bits per channel,
// rows top to bottom, channels R, G, B (grey: one), packed.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelGeometry.h"

constexpr ClassID kOffscreenBoss{0x1621};
constexpr ClassID kImageWriterBoss{0x1707};

class IGraphicsPort : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfea3};
    // 3: points are mapped by x' = x * scale + dx, y' = y * scale + dy.
    virtual void SetTransform(double scale, double dx, double dy) = 0;
    virtual void FillRect(const ZelRect& r, double red, double green, double blue) = 0;          // 4
    virtual void StrokeRect(const ZelRect& r, double width, double red, double green, double blue) = 0; // 5
    virtual void Line(const ZelPoint& a, const ZelPoint& b, double width, double red, double green, double blue) = 0; // 6

protected:
    ~IGraphicsPort() = default;
};

class IOffscreen : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x160d};
    // 3: a bitmap over the caller's pixels (their content is the background);
    // kFalse for sizes of 0, over 32767, or a row too short.
    virtual bool16 Create(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t channels) = 0;
    virtual IGraphicsPort* GetPort() = 0;   // 4: no added reference; null before Create
    // 5: what was drawn, written back into the caller's pixels.
    virtual void Finish() = 0;

protected:
    ~IOffscreen() = default;
};

class IPageItemDrawer : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x502};
    // 3: draws the item and its children in the port's coordinates (points).
    virtual void Draw(IGraphicsPort* port, int32_t flags) = 0;

protected:
    ~IPageItemDrawer() = default;
};

// The host's readings of the machine (0xfea2, on the utilities boss).
class ISystemInfo : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfea2};
    virtual uint64_t GetAvailPhysicalMem() = 0;

protected:
    ~ISystemInfo() = default;
};
