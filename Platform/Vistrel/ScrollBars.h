// Vertical scroll bars: one geometry and hit test of a bar over a run of
// rows, of which some fit the box the bar scrolls. The scroll-bar widget
// (class 0x7fc96) and the list box's own bar both use it. Header-only for
// plug-ins; the host implements the widget's data, view and pointer.
#pragma once

#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/ListWidgets.h"

#include <algorithm>
#include <cstdint>

namespace vistrel {

// The bar is kScrollBarWidth wide (ListWidgets.h).
constexpr int32_t kScrollArrowHeight = 16;
constexpr int32_t kScrollThumbMinimum = 8;

enum ScrollBarPart : int32_t {
    kScrollNone = 0,      // not on the bar, or the bar is not shown
    kScrollUpArrow = 1,   // one row up
    kScrollDownArrow = 2, // one row down
    kScrollPageUp = 3,    // the track above the thumb: a box of rows up
    kScrollPageDown = 4,  // below it: a box of rows down
    kScrollThumb = 5,
};

// A bar at `frame` (its owner's coordinates) over `count` rows of which
// `visible` fit, the first shown being `first`.
struct ScrollBarGeometry {
    WidgetRect frame;
    int32_t count = 0;
    int32_t visible = 0;
    int32_t first = 0;

    // Shown only when the rows do not all fit.
    bool Shown() const { return count > visible && frame.bottom > frame.top; }
    // The last first row that still fills the box.
    int32_t Maximum() const { return std::max(count - std::max(visible, 0), 0); }
    int32_t Clamp(int32_t row) const { return std::clamp(row, 0, Maximum()); }
    WidgetRect Track() const
    {
        const int32_t arrows = std::min(kScrollArrowHeight, (frame.bottom - frame.top) / 2);
        return {frame.left, frame.top + arrows, frame.right, frame.bottom - arrows};
    }
    WidgetRect Thumb() const
    {
        const WidgetRect track = Track();
        const int32_t length = track.bottom - track.top;
        if (!Shown() || length <= 0)
            return {track.left, track.top, track.right, track.top};
        const int32_t thumb = std::clamp(int32_t(int64_t(length) * std::max(visible, 1) / count), std::min(kScrollThumbMinimum, length), length);
        const int32_t top = track.top + int32_t(int64_t(length - thumb) * Clamp(first) / std::max(Maximum(), 1));
        return {track.left, top, track.right, top + thumb};
    }
    ScrollBarPart HitTest(const WidgetPoint& p) const
    {
        if (!Shown() || !frame.Contains(p))
            return kScrollNone;
        const WidgetRect track = Track(), thumb = Thumb();
        if (p.y < track.top)
            return kScrollUpArrow;
        if (p.y >= track.bottom)
            return kScrollDownArrow;
        if (p.y < thumb.top)
            return kScrollPageUp;
        if (p.y >= thumb.bottom)
            return kScrollPageDown;
        return kScrollThumb;
    }
    // The first row after a click on the part (the thumb and nothing keep it).
    int32_t FirstAfter(ScrollBarPart part) const
    {
        const int32_t page = std::max(visible, 1);
        switch (part) {
        case kScrollUpArrow: return Clamp(first - 1);
        case kScrollDownArrow: return Clamp(first + 1);
        case kScrollPageUp: return Clamp(first - page);
        case kScrollPageDown: return Clamp(first + page);
        default: return Clamp(first);
        }
    }
    // The first row for the thumb dragged by dy from where it was.
    int32_t FirstForThumbMove(int32_t startFirst, int32_t dy) const
    {
        const WidgetRect track = Track(), thumb = Thumb();
        const int32_t room = (track.bottom - track.top) - (thumb.bottom - thumb.top);
        if (room <= 0)
            return Clamp(startFirst);
        const int64_t moved = int64_t(dy) * Maximum();
        const int64_t rows = moved >= 0 ? (moved + room / 2) / room : -((-moved + room / 2) / room);
        return Clamp(startFirst + int32_t(rows));
    }
};

// The bar of a box `width` x `height` at its right edge, over rows of
// `rowHeight`.
inline ScrollBarGeometry RowsScrollBar(int32_t width, int32_t height, int32_t count, int32_t rowHeight, int32_t first)
{
    ScrollBarGeometry bar;
    bar.frame = {width - kScrollBarWidth, 0, width, height};
    bar.count = count;
    bar.visible = rowHeight > 0 ? height / rowHeight : count;
    bar.first = first;
    return bar;
}

// The scroll-bar widget's rows and position (host-private 0x7fc96 on class
// 0x7fc96). A change of the first row is announced on the widget's subject
// under this IID, the change being the new first row.
class IScrollBarData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7fc96};
    virtual void SetRows(int32_t count, int32_t visible) = 0; // 3: the first row clamped anew, not announced
    virtual int32_t GetCount() = 0;                           // 4
    virtual int32_t GetVisible() = 0;                         // 5
    virtual void SetFirst(int32_t first, bool16 notify) = 0;  // 6: clamped to [0, count - visible]
    virtual int32_t GetFirst() = 0;                           // 7

protected:
    ~IScrollBarData() = default;
};

constexpr ClassID kScrollBarWidgetBoss{0x7fc96};

// The geometry of a scroll-bar widget over its whole frame.
inline ScrollBarGeometry WidgetScrollBar(IControlView* bar)
{
    ScrollBarGeometry g;
    InterfacePtr<IScrollBarData> data(bar, IScrollBarData::kDefaultIID);
    if (!bar || !data)
        return g;
    g.frame = {0, 0, bar->GetWidth(), bar->GetHeight()};
    g.count = data->GetCount();
    g.visible = data->GetVisible();
    g.first = data->GetFirst();
    return g;
}

} // namespace vistrel
