// The free-transform tool: a press inside the selection's bounds (or on its
// centre handle) moves it, just outside rotates it about the centre, on a
// side or corner handle scales it (a side handle with Command skews). The
// tracker shows the carried outline while the mouse is down and makes one
// undo step at the release, named for what the drag did.
#include "Plug-ins/Layout/Warpwell/WarpwellGeometry.h"
#include "Plug-ins/Layout/Warpwell/WarpwellIDs.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/ITransformCmd.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <cmath>

namespace warpwell {

namespace {

// How near a handle catches the press, and how far outside the bounds
// still rotates (window pixels).
constexpr double kHandlePixels = 4, kRotatePixels = 16;

InterfacePtr<ISelectionManager> SelectionManager()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    return InterfacePtr<ISelectionManager>(app, ISelectionManager::kDefaultIID);
}

// The selected page items of the database and the union of their bounds.
UIDList SelectedItems(IDataBase* db, ZelRect* bounds)
{
    UIDList items(db);
    *bounds = ZelRect{0, 0, 0, 0};
    InterfacePtr<ISelectionManager> selection = SelectionManager();
    if (!selection || !db)
        return items;
    const UIDList selected = selection->GetSelectedItems();
    if (selected.GetDataBase() != db)
        return items;
    for (int32_t i = 0; i < selected.Length(); ++i)
        if (InterfacePtr<IGeometry> geometry{selected.GetRef(i), IGeometry::kDefaultIID}) {
            items.Append(selected[i]);
            *bounds = RectUnion(*bounds, geometry->GetBounds());
        }
    return items;
}

// Where items may go: the spread with a pasteboard of its own width to
// each side and its own height above and below.
ZelRect Pasteboard(IDataBase* db, UID spread)
{
    InterfacePtr<ISpread> s(db, spread, ISpread::kDefaultIID);
    const ZelRect r = s ? s->GetBounds() : ZelRect{0, 0, 0, 0};
    const double w = r.Width(), h = r.Height();
    return {double(r.left) - w, double(r.top) - h, double(r.right) + w, double(r.bottom) + h};
}

bool RectInside(const ZelRect& r, const ZelRect& area)
{
    return double(r.left) >= double(area.left) - kTolerance && double(r.top) >= double(area.top) - kTolerance &&
           double(r.right) <= double(area.right) + kTolerance && double(r.bottom) <= double(area.bottom) + kTolerance;
}

class CWarpwellTool final : public CTool {
public:
    explicit CWarpwellTool(IZelUnknown* boss) : CTool(boss, kWarpwellToolType, 0, 0) {}
};

// What a press at the point of the front view would do.
class CWarpwellCursorProvider final : public CToolCursorProvider {
public:
    explicit CWarpwellCursorProvider(IZelUnknown* boss) : CToolCursorProvider(boss) {}
    int32_t GetCursor(const ZelPoint& where, uint32_t modifiers, PluginID* plugin) override
    {
        const int32_t base = CToolCursorProvider::GetCursor(where, modifiers, plugin);
        if (base != kNoCursor)
            return base;
        if (plugin)
            *plugin = kInvalidPlugin;
        Utils<IFrontDocUtils> utils;
        InterfacePtr<IZelUnknown> viewBoss(utils ? utils->QueryFrontView() : nullptr);
        InterfacePtr<ILayoutView> view(viewBoss, ILayoutView::kDefaultIID);
        if (!view)
            return kNothingCursor;
        ZelRect bounds;
        (void)SelectedItems(view->GetDataBase(), &bounds);
        if (RectIsEmpty(bounds))
            return kNothingCursor;
        const double zoom = view->GetZoom() > 0 ? view->GetZoom() : 1.0;
        const ZelPoint p = view->GetPasteboardToDevice().Inverse().Transform(where);
        const PressTarget t = HitTest(bounds, p, kHandlePixels / zoom, kRotatePixels / zoom);
        switch (t.zone) {
        case PressZone::kHandle: return HandleCursor(t.handle);
        case PressZone::kInside: return kMoveCursor;
        case PressZone::kRotate:
            if (plugin)
                *plugin = kWarpwellPluginID;
            return RotateCursorForAngle(p, HandlePoint(bounds, kCentreHandle));
        case PressZone::kNone: break;
        }
        return kNothingCursor;
    }
};

// The outline of the carried bounds, a hairline kept as a closed path on
// its own boss.
class CWarpwellSprite final : public CAdornmentShape {
public:
    explicit CWarpwellSprite(IZelUnknown* boss) : CAdornmentShape(boss) {}
    void Draw(IZelUnknown*, int32_t, GraphicsData* gd, int32_t) override
    {
        InterfacePtr<IPathGeometry> path(this, IPathGeometry::kDefaultIID);
        IGraphicsPort* port = gd ? gd->GetGraphicsPort() : nullptr;
        std::vector<ZelPathPoint> points;
        if (!path || !port || !path->GetPathPoints(0, points) || points.empty())
            return;
        port->SetLineWidth(0);
        port->NewPath();
        port->MoveTo(points[0].GetAnchorPoint().x, points[0].GetAnchorPoint().y);
        for (size_t i = 1; i < points.size(); ++i)
            port->LineTo(points[i].GetAnchorPoint().x, points[i].GetAnchorPoint().y);
        port->ClosePath();
        port->Stroke();
    }
};

enum class Mode { kMove, kRotate, kHandle };

class CWarpwellTracker final : public CTracker {
public:
    explicit CWarpwellTracker(IZelUnknown* boss) : CTracker(boss) {}

private:
    bool Pressed(const ZelEvent& e) override
    {
        InterfacePtr<IZelUnknown> viewBoss(QueryView());
        InterfacePtr<ILayoutView> view(viewBoss, ILayoutView::kDefaultIID);
        IDataBase* db = view ? view->GetDataBase() : nullptr;
        if (!db)
            return false;
        m_items = SelectedItems(db, &m_bounds);
        if (m_items.IsEmpty() || RectIsEmpty(m_bounds))
            return false;
        const double zoom = view->GetZoom() > 0 ? view->GetZoom() : 1.0;
        m_press = PasteboardPoint(e.where);
        const PressTarget t = HitTest(m_bounds, m_press, kHandlePixels / zoom, kRotatePixels / zoom);
        if (t.zone == PressZone::kNone)
            return false;
        m_area = Pasteboard(db, view->GetSpread());
        m_centre = HandlePoint(m_bounds, kCentreHandle);
        m_last = e.where;
        m_modifiers = e.modifiers;
        m_matrix = ZelMatrix();
        m_moved = false;
        if (t.zone == PressZone::kInside || t.handle == kCentreHandle) {
            m_mode = Mode::kMove;
            m_allowed = WidenedArea(m_area, m_bounds);
        } else if (t.zone == PressZone::kRotate) {
            m_mode = Mode::kRotate;
            m_startAngle = m_lastAngle = m_pointerAngle = PointAngle(m_press, m_centre);
        } else {
            m_mode = Mode::kHandle;
            m_drag.handle = t.handle;
            m_drag.press = m_press;
            m_opposite = OppositePoint(m_bounds, t.handle);
            m_drag.singleItem = m_items.Length() == 1;
            m_drag.item = m_drag.singleItem ? InnerToPasteboardMatrix(InterfacePtr<IZelUnknown>(m_items.GetRef(0), IID_IZELUNKNOWN).get())
                                            : ZelMatrix();
            m_drag.reference = (e.modifiers & kAltModifier) ? m_centre : m_opposite;
            m_drag.skewMode = IsSideHandle(t.handle) && (e.modifiers & kControlModifier) != 0;
        }
        m_sprite = InterfacePtr<IAdornmentShape>(
            static_cast<IAdornmentShape*>(CreateObject(kWarpwellSpriteBoss, IAdornmentShape::kDefaultIID)));
        ShowOutline();
        // The press's cursor stays while the mouse is down.
        if (m_mode == Mode::kRotate)
            UpdateModalCursor(RotateCursorForAngle(m_press, m_centre), kWarpwellPluginID);
        else if (m_mode == Mode::kHandle && IsSideHandle(m_drag.handle) && m_drag.skewMode)
            UpdateModalCursor(SkewCursorSwap(HandleCursor(m_drag.handle), true, nullptr), kWarpwellPluginID);
        else
            UpdateModalCursor(m_mode == Mode::kHandle ? HandleCursor(m_drag.handle) : kMoveCursor, kInvalidPlugin);
        return true;
    }
    void Moved(const ZelEvent& e) override
    {
        bool forced = false;
        if (m_mode == Mode::kHandle) {
            // Command and Alt change the drag as soon as they change, with
            // the mouse at rest.
            const bool command = (e.modifiers & kControlModifier) != 0, alt = (e.modifiers & kAltModifier) != 0;
            if (IsSideHandle(m_drag.handle) && command != m_drag.skewMode) {
                m_drag.skewMode = command;
                forced = true;
                // The resize cursor becomes the skew cursor and back.
                PluginID plugin;
                const int32_t now = ModalCursor(&plugin);
                bool own = false;
                const int32_t swapped = SkewCursorSwap(now, command, &own);
                if (swapped != now)
                    UpdateModalCursor(swapped, own ? kWarpwellPluginID : kInvalidPlugin);
            }
            if (alt != ((m_modifiers & kAltModifier) != 0)) {
                m_drag.reference = alt ? m_centre : m_opposite;
                forced = true;
            }
        }
        const bool shiftChanged = ((e.modifiers ^ m_modifiers) & kShiftModifier) != 0;
        m_modifiers = e.modifiers;
        if (!forced && !shiftChanged && ZelPointsNearlyEqual(e.where, m_last))
            return;
        m_last = e.where;
        Step(PasteboardPoint(e.where), (e.modifiers & kShiftModifier) != 0);
    }
    void Released(const ZelEvent& e) override
    {
        Moved(e);
        RemoveOutline();
        if (!m_moved || m_matrix == ZelMatrix())
            return;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTransformPageItemsCmdBoss));
        InterfacePtr<ITransformCmdData> data(cmd, ITransformCmdData::kDefaultIID);
        if (!cmd || !data)
            return;
        data->SetMatrix(m_matrix);
        cmd->SetItemList(m_items);
        cmd->SetName(ZelString(StepName()));
        (void)CmdUtils::ProcessCommand(cmd); // a refused matrix changes nothing
    }
    void Aborted() override { RemoveOutline(); }

    // The matrix of the drag to the point.
    void Step(const ZelPoint& p, bool shift)
    {
        switch (m_mode) {
        case Mode::kMove: {
            const ZelPoint q = ConstrainMovePoint(m_press, p, shift, m_bounds, m_allowed);
            m_matrix = ZelMatrix::Translation(double(q.x) - double(m_press.x), double(q.y) - double(m_press.y));
            break;
        }
        case Mode::kRotate: {
            m_pointerAngle = UnwrapAngle(PointAngle(p, m_centre), m_pointerAngle);
            const double wanted = SnapRotation(m_startAngle, m_pointerAngle, shift);
            const auto refused = [this](double a) {
                return !RectInside(RotationAbout(m_centre, a - m_startAngle).TransformRect(m_bounds), m_area);
            };
            m_lastAngle = FitRotation(wanted, m_lastAngle, refused);
            UpdateModalCursor(RotateCursorForAngle(p, m_centre), kWarpwellPluginID);
            m_matrix = RotationAbout(m_centre, m_lastAngle - m_startAngle);
            break;
        }
        case Mode::kHandle:
            m_result = ComputeTransform(m_drag, p, shift);
            m_matrix = HandleMatrix(m_drag, m_result);
            break;
        }
        m_moved = true;
        ShowOutline();
    }
    const char* StepName() const
    {
        switch (m_mode) {
        case Mode::kMove: return "Move";
        case Mode::kRotate: return "Rotate";
        case Mode::kHandle: break;
        }
        return HandleStepName(m_result);
    }
    void ShowOutline()
    {
        InterfacePtr<ITrackerFeedback> feedback = Feedback();
        InterfacePtr<IPathGeometry> path(m_sprite, IPathGeometry::kDefaultIID);
        if (!feedback || !path)
            return;
        feedback->EraseAll();
        std::vector<ZelPathPoint> corners;
        for (int32_t h : {4, 5, 6, 7})
            corners.emplace_back(m_matrix.Transform(HandlePoint(m_bounds, h)));
        path->ClearPaths();
        path->AppendPath(corners, kFalse);
        feedback->Paint(m_sprite, nullptr, kTrue);
    }
    void RemoveOutline()
    {
        if (InterfacePtr<ITrackerFeedback> feedback = Feedback())
            feedback->EraseAll();
        m_sprite = {};
    }

    Mode m_mode = Mode::kMove;
    UIDList m_items;
    ZelRect m_bounds{0, 0, 0, 0}, m_area{0, 0, 0, 0}, m_allowed{0, 0, 0, 0};
    ZelPoint m_press, m_centre, m_opposite;
    ZelPoint m_last; // window
    uint32_t m_modifiers = 0;
    double m_startAngle = 0, m_lastAngle = 0;
    double m_pointerAngle = 0; // unwrapped: it keeps turning past a half turn
    HandleDrag m_drag;
    HandleResult m_result;
    ZelMatrix m_matrix;
    bool m_moved = false;
    InterfacePtr<IAdornmentShape> m_sprite;
};

class CWarpwellTrackerRegister final : public CZelImplementation<ITrackerRegister> {
public:
    explicit CWarpwellTrackerRegister(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RegisterTrackers(ITrackerRegistry* r) override
    {
        r->AddTracker(kWarpwellToolBoss, kToolTrackerKind, kWarpwellTrackerBoss);
    }
};

} // namespace

} // namespace warpwell

ZEL_REGISTER_IMPLEMENTATION(warpwell::CWarpwellTool, kWarpwellToolImpl)
ZEL_REGISTER_IMPLEMENTATION(warpwell::CWarpwellCursorProvider, kWarpwellCursorProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(warpwell::CWarpwellSprite, kWarpwellSpriteImpl)
ZEL_REGISTER_IMPLEMENTATION(warpwell::CWarpwellTracker, kWarpwellTrackerImpl)
ZEL_REGISTER_IMPLEMENTATION(warpwell::CWarpwellTrackerRegister, kWarpwellTrackerRegisterImpl)
