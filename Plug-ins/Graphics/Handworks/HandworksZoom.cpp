// The zoom tool: a click zooms one step in about the point (Alt: out), a
// drag of more than 3 units draws a marquee that the view zooms to fill
// (Alt: the window shrinks into it), a double-click on the tool gives
// 100 %. Its cursor tells whether the next click can still zoom.
#include "Plug-ins/Graphics/Handworks/HandworksIDs.h"
#include "Plug-ins/Graphics/Handworks/ShapeGeometry.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"

#include <cmath>

namespace handworks {

namespace {

// Slack for comparing scales and lengths, so that rounding noise does not push a value past a
// limit it has reached.
constexpr double kTolerance = 1e-8;
// Just over 3, so that a drag of exactly 3 units still counts as a click even when the subtraction
// rounds up a little.
constexpr double kMarqueeDistance = 3.00000001;

InterfacePtr<ILayoutView> FrontView()
{
    Utils<IFrontDocUtils> utils;
    InterfacePtr<IZelUnknown> view(utils ? utils->QueryFrontView() : nullptr);
    return InterfacePtr<ILayoutView>(view, ILayoutView::kDefaultIID);
}

// Does nothing when the command or its data cannot be had, so callers need no check of their own.
void Zoom(ILayoutView* view, double scale, const ZelPoint& centre)
{
    InterfacePtr<ICommand> zoom(CmdUtils::CreateCommand(kZoomCmdBoss));
    InterfacePtr<IZoomCmdData> data(zoom, IZoomCmdData::kDefaultIID);
    if (!zoom || !data)
        return;
    data->Set(view, scale, centre, 1, 0, 0);
    (void)CmdUtils::ProcessCommand(zoom); // the zoom's result is not the tool's to check
}

// The cursor at scale S: in (291) or out (292), or none further (300).
int32_t ZoomCursor(double scale, bool alt)
{
    // The limit is tested with an ordering, not an equality, so a scale already beyond it also
    // gives the "no further" cursor.
    if (alt)
        return scale <= kMinZoomScale + kTolerance ? kZoomNoFurtherCursor : kZoomOutCursor;
    return scale >= kMaxZoomScale - kTolerance ? kZoomNoFurtherCursor : kZoomInCursor;
}

class CZoomTool final : public CTool {
public:
    explicit CZoomTool(IZelUnknown* boss) : CTool(boss, 1024, 0, 0) {}
    // Back to 100 %.
    void DisplayOptions() override
    {
        InterfacePtr<ILayoutView> view = FrontView();
        if (!view)
            return;
        // The bounds are in device coordinates while the command is given a pasteboard point,
        // hence the inverse of the view's transform on the middle of the window.
        const ZelRect b = view->GetBounds();
        const ZelPoint centre = view->GetPasteboardToDevice().Inverse().Transform(
            ZelPoint{(double(b.left) + double(b.right)) / 2, (double(b.top) + double(b.bottom)) / 2});
        Zoom(view, 1.0, centre);
    }
};

class CZoomToolCursorProvider final : public CToolCursorProvider {
public:
    explicit CZoomToolCursorProvider(IZelUnknown* boss) : CToolCursorProvider(boss) {}
    int32_t GetCursor(const ZelPoint& where, uint32_t modifiers, PluginID* plugin) override
    {
        // The base class decides first; only when it answers kNoCursor does the scale choose the
        // cursor.
        const int32_t base = CToolCursorProvider::GetCursor(where, modifiers, plugin);
        if (base != kNoCursor)
            return base;
        // Set before the view is looked up, so the caller's value is also defined on the path that
        // returns 0. The pointer may be null.
        if (plugin)
            *plugin = kInvalidPlugin;
        InterfacePtr<ILayoutView> view = FrontView();
        if (!view)
            return 0;
        return ZoomCursor(view->GetZoom(), (modifiers & kAltModifier) != 0);
    }
};

// Pressed records the start and clears the last drag's state, Moved decides between click and
// marquee, and Released turns the outcome into one scale and one centre for Zoom.
class CZoomTracker final : public CTracker {
public:
    explicit CZoomTracker(IZelUnknown* boss) : CTracker(boss) {}

    // The modal cursor the drag shows.
    int32_t m_cursor = kZoomInCursor;

private:
    InterfacePtr<ILayoutView> View()
    {
        InterfacePtr<IZelUnknown> view(QueryView());
        return InterfacePtr<ILayoutView>(view, ILayoutView::kDefaultIID);
    }
    void UpdateCursor(bool alt, double scale)
    {
        if (alt) {
            if (m_cursor == kZoomOutCursor)
                return;
            m_cursor = std::fabs(scale - kMinZoomScale) >= kTolerance ? kZoomOutCursor : kZoomNoFurtherCursor;
            return;
        }
        m_cursor = std::fabs(scale - kMaxZoomScale) >= kTolerance ? kZoomInCursor : kZoomNoFurtherCursor;
    }
    bool Pressed(const ZelEvent& e) override
    {
        InterfacePtr<ILayoutView> view = View();
        if (!view)
            return false;
        // Start and marquee are kept in pasteboard coordinates, so the drag threshold is measured
        // there too and not in screen pixels.
        m_start = PasteboardPoint(e.where);
        m_marqueeMode = false;
        m_marquee = ZelRect{};
        UpdateCursor((e.modifiers & kAltModifier) != 0, view->GetZoom());
        return true;
    }
    void Moved(const ZelEvent& e) override
    {
        const ZelPoint p = PasteboardPoint(e.where);
        // Each axis is tested alone: 3 across and 3 down is still a click. Once set, the mode
        // holds until the next press, even if the pointer returns to its start.
        if (!m_marqueeMode && (std::fabs(double(p.x) - double(m_start.x)) > kMarqueeDistance ||
                               std::fabs(double(p.y) - double(m_start.y)) > kMarqueeDistance))
            m_marqueeMode = true;
        if (m_marqueeMode)
            m_marquee = SpannedRect(p, m_start);
        // The modifiers are read at each move, so pressing or releasing Alt during the drag
        // changes the cursor.
        if (InterfacePtr<ILayoutView> view = View())
            UpdateCursor((e.modifiers & kAltModifier) != 0, view->GetZoom());
    }
    void Released(const ZelEvent& e) override
    {
        // Takes the release point in as a last move: it becomes the marquee's final corner, and a
        // far release with no move before it still makes a marquee.
        Moved(e);
        InterfacePtr<ILayoutView> view = View();
        if (!view)
            return;
        const bool alt = (e.modifiers & kAltModifier) != 0;
        const double s = view->GetZoom();
        double n = 1.0;
        ZelPoint c;
        if (!m_marqueeMode) {
            c = PasteboardPoint(e.where);
            Utils<IToolUtils> utils;
            // Without the utility the scale stays as it is, and the command only receives the new
            // centre.
            n = utils ? utils->GetZoomStep(s, alt ? kFalse : kTrue) : s;
        } else {
            const ZelRect m = m_marquee;
            c = ZelPoint{(double(m.left) + double(m.right)) / 2, (double(m.top) + double(m.bottom)) / 2};
            // The marquee as it shows on screen, at every scale (not only
            // below 100 %): a half-window marquee doubles the scale.
            const double h = m.Height() * s, w = m.Width() * s;
            const ZelRect b = view->GetBounds();
            const double wh = std::fabs(b.Height()), ww = std::fabs(b.Width());
            // Larger over smaller, so the ratio is about 1 or more whichever of the two is bigger.
            // A marquee without height gives infinity here, which the choices below allow for.
            const double ry = h <= wh + kTolerance ? wh / h : h / wh;
            const double rx = w <= ww + kTolerance ? ww / w : w / ww;
            if (!alt) {
                // The smaller ratio wins, so that both sides stay visible. In an 800 by 600 window
                // at scale 1, a 200 by 100 marquee gives rx 4 and ry 6; n is 4 and the marquee
                // shows as 800 by 400. A flat marquee's infinite ratio loses to the other axis.
                n = s * (ry <= rx + kTolerance ? ry : rx);
                if (n > kMaxZoomScale + kTolerance)
                    n = kMaxZoomScale;
                // The marquee at the new scale fits the window.
                const double hn = m.Height() * n, wn = m.Width() * n;
                double fitted = n;
                // Reached when the marquee is larger than the window, where the ratio enlarged it
                // further. The axis with the greater relative overflow decides: 1600 by 900 in 800
                // by 600 at scale 1 gives n 1.5, overflows of 2 and 1.25, and a fitted scale of
                // 1.5 * 800 / 2400 = 0.5.
                if (hn > wh + kTolerance && wn > ww + kTolerance)
                    fitted = (wn - ww) / ww - kTolerance > (hn - wh) / wh ? n * ww / wn : n * wh / hn;
                if (hn > wh + kTolerance && wn < ww - kTolerance)
                    fitted = n * wh / hn;
                if (hn < wh - kTolerance && wn > ww + kTolerance)
                    fitted = n * ww / wn;
                n = fitted;
            } else {
                // The larger ratio wins here, so that the whole window goes into the marquee: with
                // rx 4 and ry 6 the scale is divided by 6, and 800 by 600 shrinks to about 133 by
                // 100.
                n = rx - kTolerance > ry ? s / rx : s / ry;
                // Also catches the flat marquee, whose infinite ratio makes n zero.
                if (n < kMinZoomScale - kTolerance)
                    n = kMinZoomScale;
            }
        }
        // A NaN slips through both clamps, since comparisons with it are false; a window and a
        // marquee that both measure zero can produce one (0 / 0).
        if (std::isfinite(n))
            Zoom(view, n, c);
        // Reads the scale again, because s still holds the one from before the command.
        UpdateCursor(alt, view->GetZoom());
    }

    ZelPoint m_start;
    ZelRect m_marquee{};
    bool m_marqueeMode = false;
};

class CZoomTrackerRegister final : public CZelImplementation<ITrackerRegister> {
public:
    explicit CZoomTrackerRegister(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Ties the tracker to the tool: a drag with kZoomToolBoss is handled by the object of
    // kZoomTrackerBoss.
    void RegisterTrackers(ITrackerRegistry* r) override { r->AddTracker(kZoomToolBoss, kToolTrackerKind, kZoomTrackerBoss); }
};

} // namespace

} // namespace handworks

ZEL_REGISTER_IMPLEMENTATION(handworks::CZoomTool, kZoomToolImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CZoomToolCursorProvider, kZoomToolCursorProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CZoomTracker, kZoomTrackerImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CZoomTrackerRegister, kZoomTrackerRegisterImpl)
