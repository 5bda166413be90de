// The scroll-bar widget: its rows and position, its drawing (track, arrows,
// thumb) and its pointer (arrows and track by a click, the thumb by a drag).
#include "Platform/Vistrel/ScrollBars.h"

#include "Platform/Host/Model/Guarded.h"
#include "Platform/Vistrel/VistrelPart.h"

namespace vistrel {

namespace {

// Implements a scroll-bar widget as data, view and event handler on one boss. The data holds the
// row counts and the first shown row; the view and the handler both rebuild their geometry from it
// through WidgetScrollBar, so what is drawn and what is hit agree. The handler writes a new first
// row back to the data, which clamps it and announces it on the widget's subject. Only the state
// of a thumb drag lives in the handler.
constexpr ImplementationID kScrollBarDataImpl{0x7fc96};
constexpr ImplementationID kScrollBarViewImpl{0x7fc97};
constexpr ImplementationID kScrollBarEventHandlerImpl{0x7fc98};

class CScrollBarData : public CZelImplementation<IScrollBarData> {
public:
    explicit CScrollBarData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetRows(int32_t count, int32_t visible) override
    {
        m_count = std::max(count, 0);
        m_visible = std::max(visible, 0);
        // Must follow both assignments, since the clamp reads the new counts.
        m_first = Clamped(m_first);
    }
    int32_t GetCount() override { return m_count; }
    int32_t GetVisible() override { return m_visible; }
    void SetFirst(int32_t first, bool16 notify) override
    {
        m_first = Clamped(first);
        // Announced even if the row did not change, for example after a click on the down arrow at
        // the end.
        if (notify)
            if (InterfacePtr<ISubject> subject{this, ISubject::kDefaultIID})
                subject->Change(ClassID(uint32_t(m_first)), kDefaultIID, nullptr);
    }
    int32_t GetFirst() override { return m_first; }

private:
    // With 20 rows and 6 visible, the first row ranges from 0 to 14; when all rows fit, it is 0.
    int32_t Clamped(int32_t first) const { return std::clamp(first, 0, std::max(m_count - m_visible, 0)); }

    int32_t m_count = 0;
    int32_t m_visible = 0;
    int32_t m_first = 0;
};

// The track in the face colour, the thumb in the shadow colour; nothing
// while every row fits.
class CScrollBarView : public CControlView {
public:
    explicit CScrollBarView(IZelUnknown* boss) : CControlView(boss) {}
    void Draw(GraphicsPort& port) override
    {
        const ScrollBarGeometry bar = WidgetScrollBar(this);
        // A widget without scroll-bar data gets an empty geometry, which also ends here.
        if (!bar.Shown())
            return;
        port.GSave();
        port.SetColor({0xd4, 0xd0, 0xc8});
        port.FillRect(bar.frame);
        port.SetColor({0x80, 0x80, 0x80});
        port.FillRect(bar.Thumb());
        port.GRestore();
    }
};

// A press on an arrow or the track moves by a row or a box of rows; a
// press on the thumb drags it until the release.
class CScrollBarEventHandler : public CEventHandler {
public:
    explicit CScrollBarEventHandler(IZelUnknown* boss) : CEventHandler(boss) {}
    bool16 LButtonDn(const ZelEvent& e) override
    {
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        InterfacePtr<IScrollBarData> data(this, IScrollBarData::kDefaultIID);
        if (!view || !data || !view->IsEnabled())
            return kFalse;
        const WidgetPoint at = Local(view, e);
        const ScrollBarGeometry bar = WidgetScrollBar(view);
        const ScrollBarPart part = bar.HitTest(at);
        if (part == kScrollNone)
            return kFalse;
        if (part == kScrollThumb) {
            m_dragging = true;
            // The press point and the first row at that moment stay fixed for the whole drag. Each
            // move is measured from them, so rounding to whole rows does not build up.
            m_dragFrom = at.y;
            m_dragFirst = bar.first;
            return kTrue;
        }
        data->SetFirst(bar.FirstAfter(part), kTrue);
        return kTrue;
    }
    bool16 MouseMove(const ZelEvent& e) override
    {
        if (!m_dragging)
            return kFalse;
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        InterfacePtr<IScrollBarData> data(this, IScrollBarData::kDefaultIID);
        if (!view || !data)
            return kFalse;
        // For a bar 132 high with 20 rows, 5 visible, the track is 100 and the thumb 25, leaving
        // 75 pixels for 15 rows. A drag of 10 pixels is 150 / 75, so 2 rows.
        const int32_t first = WidgetScrollBar(view).FirstForThumbMove(m_dragFirst, Local(view, e).y - m_dragFrom);
        // Small moves that stay within the same row are taken but not announced.
        if (first != data->GetFirst())
            data->SetFirst(first, kTrue);
        return kTrue;
    }
    bool16 LButtonUp(const ZelEvent& e) override
    {
        const bool dragging = m_dragging;
        // The release point counts as a last move, and m_dragging must still be set for MouseMove
        // to accept it.
        if (dragging)
            (void)MouseMove(e);
        m_dragging = false;
        return dragging ? kTrue : kFalse;
    }

private:
    // The event's window point in the bar's own coordinates.
    static WidgetPoint Local(IControlView* view, const ZelEvent& e)
    {
        // With the bar's origin at y = 50 in the window, a click at 83 becomes 33.
        const WidgetPoint origin = GraphicsPort::ForWidget(view).UserToDevice({0, 0});
        return {int32_t(e.where.x) - origin.x, int32_t(e.where.y) - origin.y};
    }

    bool m_dragging = false;
    int32_t m_dragFrom = 0;
    int32_t m_dragFirst = 0;
};

} // namespace

// The subject implementation comes from the caller; SetFirst announces through it.
std::string RegisterScrollBars(host::HostRegistrar& r, ImplementationID subject)
{
    r.Implementation<CScrollBarData>(kScrollBarDataImpl);
    r.Implementation<CScrollBarView>(kScrollBarViewImpl);
    r.Implementation<CScrollBarEventHandler>(kScrollBarEventHandlerImpl);
    return r.Class(kScrollBarWidgetBoss, kInvalidClass,
                   {{IControlView::kDefaultIID.Get(), kScrollBarViewImpl.Get()},
                    {IScrollBarData::kDefaultIID.Get(), kScrollBarDataImpl.Get()},
                    {IEventHandler::kDefaultIID.Get(), kScrollBarEventHandlerImpl.Get()},
                    {ISubject::kDefaultIID.Get(), subject.Get()}});
}

} // namespace vistrel
