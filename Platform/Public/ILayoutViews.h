// Layout windows and their views, and the image cache of drawn effects.
//
// A layout window (class 0x12b, IWindow 0x112) shows one spread of a
// document in its view (ILayoutView 0x81a), which draws into a bitmap of its
// own; the window's parent link (0x60b on the view) leads back to the
// window. A document lists its windows (IWindowList 0x110 on the document
// boss). Views are drawn when asked (no screen): Invalidate marks them,
// Draw draws them now. A view shows the pasteboard from its origin, the
// point at the bitmap's top-left: the spread's top-left corner until the
// view is scrolled (ILayoutViewScroll 0x612).
#pragma once

#include "Platform/Public/GraphicsData.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IWindow.h"

#include <vector>

constexpr ClassID kLayoutWindowBoss{0x12b};
// The service of the paste helpers (IScrapSuiteHelper 0x7515) that paste
// onto the layout (host-private); the host's provider implementation 0xf12
// serves a plug-in's helper class.
constexpr ServiceID kLayoutPasteHelperService{0x7fa05};

// What a view tells after it drew (host-private 0x7fa00): the drawing's
// graphics data (the view's port, pasteboard points to its pixels), so that
// what is painted over the spread (a selection's highlight) is painted
// again over the fresh picture.
class IViewDrawHook : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7fa00};
    virtual void ViewDrawn(IZelUnknown* view, GraphicsData* gd) = 0; // 3

protected:
    ~IViewDrawHook() = default;
};

class ILayoutView : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x81a};
    virtual IDataBase* GetDataBase() = 0;          // 3
    virtual UID GetSpread() = 0;                   // 4
    virtual double GetZoom() = 0;                  // 5: device pixels per point
    virtual int32_t GetWidth() = 0;                // 6: pixels
    virtual int32_t GetHeight() = 0;               // 7
    // 8: marks the rectangle (device pixels; null: all) to be drawn again,
    // and draws it now when asked.
    virtual void Invalidate(const ZelRect* rect, bool16 now) = 0;
    virtual void Draw() = 0;                       // 9: draws the spread now
    // 10: the view's bitmap (32-bit, premultiplied), no added reference;
    // what was painted through the view's port is in it.
    virtual BlitwellObject GetImage() = 0;
    virtual int32_t CountInvalidations() = 0;      // 11: since the view was made
    virtual int32_t CountDraws() = 0;              // 12
    virtual void SetDrawOptions(const DrawOptions& options) = 0;  // 13
    virtual ViewPortAttributes* GetViewPortAttributes() = 0;      // 14: those the next draws start with
    // 15: the view's graphics port, which draws into its bitmap (no added
    // reference; null once its window closed). What is painted over the
    // spread through it (a selection's highlight) lasts until the next draw.
    virtual IGraphicsPort* GetPort() = 0;
    // 16: pasteboard points to the bitmap's pixels (the zoom, the view's
    // origin at the bitmap's top-left).
    virtual ZelMatrix GetPasteboardToDevice() = 0;
    // 17: the hook is told after each draw of the view (the view holds a
    // reference until 18 takes it off).
    virtual void AddDrawHook(IViewDrawHook* hook) = 0;
    virtual void RemoveDrawHook(IViewDrawHook* hook) = 0; // 18
    // 19: the spread painted again from the document inside the rectangle
    // (device pixels, widened to whole ones), as a draw paints it but
    // without telling the hooks: what was painted over it there (a
    // highlight) is gone, the rest of the bitmap stays.
    virtual void RepaintRect(const ZelRect& rect) = 0;
    // 20: the zoom (device pixels per point) the next draws take; the
    // view's origin stays at the bitmap's top-left. Ignored unless finite
    // and above 0.
    virtual void SetZoom(double zoom) = 0;
    virtual void Reserved21() {}
    virtual void Reserved22() {}
    virtual ZelRect GetBounds() = 0;               // 23: (0, 0, width, height)

protected:
    ~ILayoutView() = default;
};

// Scrolling a layout view (0x612, on the view). Positions are pasteboard
// points; what the view shows is its bounds (slot 23) through the inverse
// of its pasteboard-to-device matrix (slot 16).
class ILayoutViewScroll : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x612};
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    // 10: the view's centre moved to the point; drawn again at once when
    // drawNow is non-zero, else marked to be drawn. A point that is not
    // finite, or the centre already there, changes nothing.
    virtual void ScrollTo(const ZelPoint& centre, int32_t drawNow) = 0;
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    // 13: how far the view would have to move for the point to be shown:
    // (0, 0) while it is, negative towards the left or the top.
    virtual ZelPoint GetDistanceToShow(const ZelPoint& point) = 0;
    virtual void Reserved14() {}
    virtual ZelPoint GetCentre() = 0; // 15: the point at the view's centre

protected:
    ~ILayoutViewScroll() = default;
};

// The parent link of a widget (0x60b): an interface of the object it sits in.
class IWidgetParent : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x60b};
    virtual IZelUnknown* QueryParentFor(ZelIID iid) = 0; // 3: one reference, or null

protected:
    ~IWidgetParent() = default;
};

class IWindowList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x110};
    virtual int32_t CountWindows() = 0;            // 3
    virtual IWindow* QueryNthWindow(int32_t n) = 0; // 4: one reference, or null

protected:
    ~IWindowList() = default;
};

// The layout window of a view: its window interface, else what its parent
// link answers for it. One reference, or null.
IWindow* QueryLayoutWindowOfView(IZelUnknown* view);

// ---- the image cache --------------------------------------------------------

// The pixels of a kept image: the cache entry owns the block.
struct BlitwellImageAccessor {
    uint8_t* pixels = nullptr;
    BlitwellRect bounds{0, 0, 0, 0};
    int32_t rowBytes = 0;
    int32_t pixelBytes = 1; // bytes per pixel (1: 8-bit gray)
};

constexpr ClassID kImageCacheEntryBoss{0x17c8};

class IImageCacheEntry : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x17c8};
    // 3: takes the accessor's pixels (allocated with ZelcoreAllocate).
    virtual void Set(const BlitwellImageAccessor& image, int32_t resolution, int32_t ticks, int32_t key) = 0;
    virtual const BlitwellImageAccessor& GetImage() = 0; // 4
    virtual int32_t GetResolution() = 0;                 // 5
    virtual int32_t GetRenderTime() = 0;                 // 6: sixtieths of a second
    virtual int32_t GetKey() = 0;                        // 7
    virtual bool16 HasImage() = 0;                       // 8

protected:
    ~IImageCacheEntry() = default;
};

// The effect-image cache (0x17c9, on the session workspace): entries by
// item, resolution and kind (3 shadow, 4 feather). Not persistent.
class IImageCache : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x17c9};
    // 3: the entry of the item with a resolution within 0.5 of the one
    // asked, one reference; null when none.
    virtual IImageCacheEntry* QueryEntry(const UIDRef& item, double resolution, int32_t kind) = 0;
    virtual void RemoveEntry(const UIDRef& item, double resolution, int32_t kind) = 0; // 4
    // 5: the item changed in a way that spoils its images of the kind.
    virtual void ItemChanged(const UIDRef& item, int32_t kind) = 0;
    virtual void StoreEntry(const UIDRef& item, int32_t kind, IImageCacheEntry* entry) = 0; // 6: one reference taken
    virtual int32_t CountEntries() = 0;                                                    // 7
    // 8: how often ItemChanged was told of the item with the kind.
    virtual int32_t CountChanges(const UIDRef& item, int32_t kind) = 0;

protected:
    ~IImageCache() = default;
};
