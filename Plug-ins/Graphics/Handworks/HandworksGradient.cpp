// The gradient tool: a drag from where the selection's fill gradient shall
// begin to where it shall end. While the mouse is down a thin grey line
// shows the vector (Shift: horizontal, vertical or 45 degrees); the release
// hands the two points to the host's gradient service, which changes the
// fill of the selected items in one undo step. Escape changes nothing.
#include "Plug-ins/Graphics/Handworks/HandworksIDs.h"
#include "Plug-ins/Graphics/Handworks/ShapeGeometry.h"

#include "Platform/Public/IGradientFill.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"

#include <cmath>

namespace handworks {

namespace {

constexpr double kVectorTolerance = 1e-8;

class CGradientTool final : public CTool {
public:
    explicit CGradientTool(IZelUnknown* boss) : CTool(boss, kGradientToolType, 1, 0) {}
};

// The vector's line, drawn from the two-point path its own boss keeps
// (IPathGeometry): a light grey hairline in pasteboard points.
class CGradientSprite final : public CAdornmentShape {
public:
    explicit CGradientSprite(IZelUnknown* boss) : CAdornmentShape(boss) {}
    void Draw(IZelUnknown*, int32_t, GraphicsData* gd, int32_t) override
    {
        InterfacePtr<IPathGeometry> path(this, IPathGeometry::kDefaultIID);
        IGraphicsPort* port = gd ? gd->GetGraphicsPort() : nullptr;
        std::vector<ZelPathPoint> points;
        if (!path || !port || !path->GetPathPoints(0, points) || points.size() < 2)
            return;
        port->SetRGBColor(0.8, 0.8, 0.8);
        port->SetLineWidth(0);
        port->NewPath();
        port->MoveTo(points[0].GetAnchorPoint().x, points[0].GetAnchorPoint().y);
        port->LineTo(points[1].GetAnchorPoint().x, points[1].GetAnchorPoint().y);
        port->Stroke();
    }
};

class CGradientTracker final : public CTracker {
public:
    explicit CGradientTracker(IZelUnknown* boss) : CTracker(boss) {}

private:
    bool Pressed(const ZelEvent& e) override
    {
        InterfacePtr<IZelUnknown> view(QueryView());
        InterfacePtr<ILayoutView> layout(view, ILayoutView::kDefaultIID);
        if (!layout)
            return false;
        m_start = PasteboardPoint(e.where);
        m_sprite = InterfacePtr<IAdornmentShape>(
            static_cast<IAdornmentShape*>(CreateObject(kGradientSpriteBoss, IAdornmentShape::kDefaultIID)));
        SetVector(m_start);
        m_shift = (e.modifiers & kShiftModifier) != 0;
        m_shown = false;
        m_last = e.where;
        return true;
    }
    // A move, or Shift pressed or let go while the mouse rests, redraws the
    // vector.
    void Moved(const ZelEvent& e) override
    {
        const bool shift = (e.modifiers & kShiftModifier) != 0;
        if (ZelPointsNearlyEqual(e.where, m_last) && shift == m_shift)
            return;
        m_last = e.where;
        m_shift = shift;
        const ZelPoint p = Constrained(PasteboardPoint(e.where), shift);
        InterfacePtr<ITrackerFeedback> feedback = Feedback();
        if (m_shown && feedback)
            feedback->Paint(m_sprite, nullptr, kFalse);
        m_shown = false;
        if (std::fabs(double(p.x) - double(m_start.x)) >= kVectorTolerance ||
            std::fabs(double(p.y) - double(m_start.y)) >= kVectorTolerance) {
            SetVector(p);
            if (feedback) {
                feedback->Paint(m_sprite, nullptr, kTrue);
                m_shown = true;
            }
        }
    }
    void Released(const ZelEvent& e) override
    {
        const ZelPoint end = Constrained(PasteboardPoint(e.where), (e.modifiers & kShiftModifier) != 0);
        RemoveSprite();
        // The service is the active selection's; without it nothing changes.
        Utils<ISelectionUtils> utils;
        InterfacePtr<IZelUnknown> selection(utils ? utils->QueryActiveSelection() : nullptr);
        InterfacePtr<IGradientFillSuite> gradient(selection, IGradientFillSuite::kDefaultIID);
        if (gradient)
            (void)gradient->SetGradientVector(m_start, end);
    }
    void Aborted() override { RemoveSprite(); }

    ZelPoint Constrained(const ZelPoint& p, bool shift) const
    {
        ZelPoint start = m_start, end = p;
        if (shift)
            ConstrainLine(start, end, false);
        return end;
    }
    void SetVector(const ZelPoint& end)
    {
        if (InterfacePtr<IPathGeometry> path{m_sprite, IPathGeometry::kDefaultIID}) {
            path->ClearPaths();
            path->AppendPath({ZelPathPoint(m_start), ZelPathPoint(end)}, kTrue);
        }
    }
    void RemoveSprite()
    {
        if (InterfacePtr<ITrackerFeedback> feedback = Feedback())
            feedback->EraseAll();
        m_shown = false;
        m_sprite = {};
    }

    ZelPoint m_start;
    ZelPoint m_last; // window
    bool m_shift = false;
    bool m_shown = false;
    InterfacePtr<IAdornmentShape> m_sprite;
};

class CGradientTrackerRegister final : public CZelImplementation<ITrackerRegister> {
public:
    explicit CGradientTrackerRegister(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RegisterTrackers(ITrackerRegistry* r) override
    {
        r->AddTracker(kGradientToolBoss, kToolTrackerKind, kGradientTrackerBoss);
    }
};

} // namespace

} // namespace handworks

ZEL_REGISTER_IMPLEMENTATION(handworks::CGradientTool, kGradientToolImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CGradientTracker, kGradientTrackerImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CGradientSprite, kGradientSpriteImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CGradientTrackerRegister, kGradientTrackerRegisterImpl)
