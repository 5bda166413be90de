// The tool manager, the tracker registry, the tools' and trackers'
// registrations, the trackers' event handler and feedback, and the layout
// view's event handler.
#include "Platform/Host/Tools/ToolsPart.h"

#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Model/Guarded.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Host/Selection/SelectionPart.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IObjectModel.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IGradientFill.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/IToolChangeCmd.h"
#include "Platform/Public/IToolChangeSuite.h"
#include "Platform/Public/ITransformCmd.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/PlugInResources.h"
#include "Platform/Win32/System.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace host {

namespace {

constexpr uint32_t kEscapeKey = 27;

PlugInHost* RunningHost()
{
    InterfacePtr<IZelUnknown> utils(UtilsBoss::QueryUtils(IHostLink::kDefaultIID));
    return HostOf(utils);
}

IK2ServiceRegistry* QueryServiceRegistry()
{
    PlugInHost* h = RunningHost();
    IZelUnknown* session = h ? h->HostObject() : nullptr;
    return session ? static_cast<IK2ServiceRegistry*>(session->QueryInterface(IK2ServiceRegistry::kDefaultIID)) : nullptr;
}

// The registrations of a service, each asked once for its interface.
template <class Registration, class F>
void ForEachRegistration(ServiceID service, F&& f)
{
    InterfacePtr<IK2ServiceRegistry> registry(QueryServiceRegistry());
    if (!registry)
        return;
    for (int32_t i = 0; i < registry->GetServiceProviderCount(service); ++i) {
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(service, i));
        if (InterfacePtr<Registration> r{provider, Registration::kDefaultIID})
            f(r.get());
    }
}

class CTrackerRegistry final : public CZelImplementation<ITrackerRegistry> {
public:
    explicit CTrackerRegistry(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 AddTracker(ClassID cls, int32_t kind, ClassID trackerClass) override
    {
        return m_trackers.emplace(std::make_pair(cls, kind), trackerClass).second ? kTrue : kFalse;
    }
    ClassID GetTrackerClass(ClassID cls, int32_t kind) override
    {
        Register();
        auto it = m_trackers.find({cls, kind});
        return it == m_trackers.end() ? kInvalidClass : it->second;
    }
    ITracker* QueryTracker(ClassID cls, int32_t kind) override
    {
        const ClassID tracker = GetTrackerClass(cls, kind);
        if (tracker == kInvalidClass)
            return nullptr;
        return static_cast<ITracker*>(CreateObject(tracker, ITracker::kDefaultIID));
    }

private:
    // On first question: every plug-in's tracker registration, in the
    // registry's order (a pair registered twice keeps the first).
    void Register()
    {
        if (m_registered)
            return;
        m_registered = true;
        ForEachRegistration<ITrackerRegister>(kTrackerRegisterService, [&](ITrackerRegister* r) {
            GuardedVoid(nullptr, "RegisterTrackers", [&] { r->RegisterTrackers(this); });
        });
    }

    bool m_registered = false;
    std::map<std::pair<ClassID, int32_t>, ClassID> m_trackers;
};

class CToolManager final : public CZelImplementation<IToolManager> {
public:
    explicit CToolManager(IZelUnknown* boss) : CZelImplementation(boss)
    {
        ToolRecord pointer;
        pointer.toolClass = kPointerToolBoss;
        pointer.groupFirst = kPointerToolBoss;
        m_tools.push_back(pointer);
    }
    bool16 AddTool(const ToolRecord& tool) override
    {
        if (tool.toolClass == kInvalidClass || Find(tool.toolClass) >= 0)
            return kFalse;
        m_tools.push_back(tool);
        return kTrue;
    }
    int32_t CountTools() override
    {
        Register();
        return static_cast<int32_t>(m_tools.size());
    }
    const ToolRecord* GetNthTool(int32_t n) override
    {
        Register();
        return n >= 0 && n < static_cast<int32_t>(m_tools.size()) ? &m_tools[static_cast<size_t>(n)] : nullptr;
    }
    // The front selection's tool-change suites hear of the tool now in use
    // (a selection the tool cannot work on hands over to one it can).
    void TellSelection(ClassID toolClass)
    {
        InterfacePtr<ITool> tool(QueryTool(toolClass));
        Utils<IFrontDocUtils> front;
        InterfacePtr<IAbstractSelection> selection(
            front ? static_cast<IAbstractSelection*>(front->QueryFrontSelection(IAbstractSelection::kDefaultIID)) : nullptr);
        if (!tool || !selection)
            return;
        for (IZelUnknown* suite : selection->QueryConcreteSuites(IToolChangeSuite::kDefaultIID)) {
            static_cast<IToolChangeSuite*>(suite)->ToolChanged(tool);
            suite->Release();
        }
    }
    ITool* QueryTool(ClassID toolClass) override
    {
        Register();
        if (Find(toolClass) < 0)
            return nullptr;
        if (toolClass == kPointerToolBoss) {
            // One pointer tool for the session: the one the utility answers.
            Utils<IUtilityServices> services;
            return services ? static_cast<ITool*>(services->QueryService(ITool::kDefaultIID)) : nullptr;
        }
        auto it = m_objects.find(toolClass);
        if (it == m_objects.end()) {
            InterfacePtr<ITool> made(static_cast<ITool*>(CreateObject(toolClass, ITool::kDefaultIID)));
            if (!made)
                return nullptr;
            it = m_objects.emplace(toolClass, std::move(made)).first;
        }
        it->second->AddRef();
        return it->second.get();
    }
    bool16 SetActiveTool(ClassID toolClass) override
    {
        Register();
        if (Find(toolClass) < 0)
            return kFalse;
        const bool changed = m_active != toolClass;
        m_active = toolClass;
        SetPointerToolInUse(toolClass == kPointerToolBoss);
        if (changed)
            TellSelection(toolClass);
        return kTrue;
    }
    ClassID GetActiveTool() override { return m_active; }
    ITracker* QueryTracker(ClassID toolClass, IZelUnknown* view) override
    {
        InterfacePtr<ITrackerRegistry> registry(this, ITrackerRegistry::kDefaultIID);
        ITracker* tracker = registry ? registry->QueryTracker(toolClass, kToolTrackerKind) : nullptr;
        if (tracker)
            tracker->SetView(view);
        return tracker;
    }

private:
    int32_t Find(ClassID cls) const
    {
        for (size_t i = 0; i < m_tools.size(); ++i)
            if (m_tools[i].toolClass == cls)
                return static_cast<int32_t>(i);
        return -1;
    }
    void Register()
    {
        if (m_registered)
            return;
        m_registered = true;
        ForEachRegistration<IToolRegister>(kToolRegisterService, [&](IToolRegister* r) {
            GuardedVoid(nullptr, "RegisterTools", [&] { r->RegisterTools(this); });
        });
    }

    bool m_registered = false;
    std::vector<ToolRecord> m_tools;
    std::map<ClassID, InterfacePtr<ITool>> m_objects; // made on first request, kept for the session
    ClassID m_active = kPointerToolBoss;
};

class CToolUtils final : public CZelImplementation<IToolUtils> {
public:
    explicit CToolUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    IToolManager* QueryToolManager() override
    {
        PlugInHost* h = HostOf(this);
        IZelUnknown* app = h ? h->ApplicationObject() : nullptr;
        return app ? static_cast<IToolManager*>(app->QueryInterface(IToolManager::kDefaultIID)) : nullptr;
    }
    uint32_t GetTickCount() override { return win32::GetTickCount(); }
    double GetZoomStep(double scale, bool16 in) override
    {
        static constexpr double kSteps[] = {0.05, 0.0833, 0.125, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 3,
                                            4,    5,      6,     8,    12,  16,   20, 24,   32,  40};
        constexpr double kTolerance = 1e-8;
        if (in) {
            for (double step : kSteps)
                if (step > scale + kTolerance)
                    return step;
            return kMaxZoomScale;
        }
        for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it)
            if (*it < scale - kTolerance)
                return *it;
        return kMinZoomScale;
    }
    void SetModalCursor(int32_t cursor, PluginID plugin) override
    {
        m_cursor = cursor;
        m_plugin = cursor == kNoCursor ? kInvalidPlugin : plugin;
    }
    int32_t GetModalCursor(PluginID* plugin) override
    {
        if (plugin)
            *plugin = m_plugin;
        return m_cursor;
    }

private:
    int32_t m_cursor = kNoCursor;
    PluginID m_plugin = kInvalidPlugin;
};

class CZoomCmdData final : public CZelImplementation<IZoomCmdData> {
public:
    explicit CZoomCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(IZelUnknown* view, double scale, const ZelPoint& centre, int32_t f1, int32_t f2, int32_t f3) override
    {
        m_view = InterfacePtr<IZelUnknown>(view, IID_IZELUNKNOWN);
        m_scale = scale;
        m_centre = centre;
        m_flags[0] = f1, m_flags[1] = f2, m_flags[2] = f3;
    }
    IZelUnknown* GetView() override { return m_view.get(); }
    double GetScale() override { return m_scale; }
    ZelPoint GetCentre() override { return m_centre; }

private:
    InterfacePtr<IZelUnknown> m_view;
    double m_scale = 1.0;
    ZelPoint m_centre;
    int32_t m_flags[3] = {0, 0, 0};
};

// The zoom: the view's scale, held to the zoom limits; a scale that is no
// number leaves the view as it is.
class CZoomCmd final : public Command {
public:
    explicit CZoomCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        InterfacePtr<IZoomCmdData> data(this, IZoomCmdData::kDefaultIID);
        InterfacePtr<ILayoutView> view(data ? data->GetView() : nullptr, ILayoutView::kDefaultIID);
        if (!view || !std::isfinite(data->GetScale()))
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        view->SetZoom(std::clamp(data->GetScale(), kMinZoomScale, kMaxZoomScale));
        view->Invalidate(nullptr, kFalse);
    }
    void SetUpTarget() override
    {
        InterfacePtr<IZoomCmdData> data(this, IZoomCmdData::kDefaultIID);
        InterfacePtr<ILayoutView> view(data ? data->GetView() : nullptr, ILayoutView::kDefaultIID);
        if (view)
            SetTargetDataBase(view->GetDataBase());
    }
    ZelString* CreateName() override { return new ZelString("Zoom"); }
};

class CToolChangeData final : public CZelImplementation<IToolChangeData> {
public:
    explicit CToolChangeData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(IZelUnknown* object, int32_t toolClass) override
    {
        m_object = InterfacePtr<IZelUnknown>(object ? object->QueryInterface(IID_IZELUNKNOWN) : nullptr);
        m_toolClass = toolClass;
    }
    IZelUnknown* GetObject() override { return m_object.get(); }
    int32_t GetToolClass() override { return m_toolClass; }

private:
    InterfacePtr<IZelUnknown> m_object;
    int32_t m_toolClass = 0;
};

// The tool change: the tool of the data's class comes forward; a class the
// tool manager does not know fails it and leaves the tool in use.
class CSetToolCmd final : public Command {
public:
    explicit CSetToolCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        InterfacePtr<IToolChangeData> data(this, IToolChangeData::kDefaultIID);
        Utils<IToolUtils> utils;
        InterfacePtr<IToolManager> tools(utils ? utils->QueryToolManager() : nullptr);
        const ClassID tool(static_cast<uint32_t>(data ? data->GetToolClass() : 0));
        if (!data || !tools || !tools->SetActiveTool(tool))
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
    }
    ZelString* CreateName() override { return new ZelString("Set Tool"); }
};

// A plug-in's tools: the records of its resource 506, in resource order.
class CToolRegister final : public CZelImplementation<IToolRegister> {
public:
    explicit CToolRegister(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RegisterTools(IToolManager* manager) override
    {
        PlugInHost* h = RunningHost();
        InterfacePtr<IBossIdentity> identity(this, IBossIdentity::kDefaultIID);
        if (!h || !identity || !manager)
            return;
        InterfacePtr<IClassInfo> info(h->Model().QueryClassInfo(identity->GetClass()));
        const LoadedPlugIn* plugin = info ? h->Find(info->GetPlugIn()) : nullptr;
        if (!plugin)
            return;
        for (const PlugInResource& r : plugin->resources) {
            const auto* d = r.type == zelres::kToolDefinition ? std::get_if<zelres::ToolDefinition>(&r.content) : nullptr;
            if (!d)
                continue;
            ToolRecord tool;
            tool.toolClass = ClassID(d->toolClass);
            tool.groupFirst = ClassID(d->groupFirst);
            tool.row = static_cast<int32_t>(d->row);
            tool.column = static_cast<int32_t>(d->column);
            tool.groupPosition = static_cast<int32_t>(d->groupPosition);
            tool.toolID = static_cast<int32_t>(d->further);
            tool.icon = d->iconGroup;
            tool.plugin = PluginID(d->iconPlugin);
            manager->AddTool(tool);
        }
    }
};

class CToolRegisterProvider final : public CServiceProvider {
public:
    explicit CToolRegisterProvider(IZelUnknown* boss) : CServiceProvider(boss, kToolRegisterService) {}
};

class CTrackerRegisterProvider final : public CServiceProvider {
public:
    explicit CTrackerRegisterProvider(IZelUnknown* boss) : CServiceProvider(boss, kTrackerRegisterService) {}
};

// The event handler of a tracker's boss: the press begins tracking, moves
// continue it, the release ends it and Escape aborts it. Each answers
// whether the tracker took the event.
class CTrackerEventHandler final : public CEventHandler {
public:
    explicit CTrackerEventHandler(IZelUnknown* boss) : CEventHandler(boss) {}
    bool16 LButtonDn(const ZelEvent& e) override
    {
        InterfacePtr<ITracker> t(this, ITracker::kDefaultIID);
        return t ? t->BeginTracking(e) : kFalse;
    }
    bool16 MouseMove(const ZelEvent& e) override
    {
        InterfacePtr<ITracker> t(this, ITracker::kDefaultIID);
        if (!t || !t->IsTracking())
            return kFalse;
        t->ContinueTracking(e);
        return kTrue;
    }
    bool16 LButtonUp(const ZelEvent& e) override
    {
        InterfacePtr<ITracker> t(this, ITracker::kDefaultIID);
        if (!t || !t->IsTracking())
            return kFalse;
        t->EndTracking(e);
        return kTrue;
    }
    bool16 KeyDown(const ZelEvent& e) override
    {
        InterfacePtr<ITracker> t(this, ITracker::kDefaultIID);
        if (!t || !t->IsTracking() || e.key != kEscapeKey)
            return kFalse;
        t->AbortTracking();
        return kTrue;
    }
};

// A tracker's feedback: shapes painted into its view in the highlight
// state. Each shape shown is kept until it is erased, so that erasing what
// was never shown paints nothing (which would leave a mark instead).
class CTrackerFeedback final : public CZelImplementation<ITrackerFeedback> {
public:
    explicit CTrackerFeedback(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Paint(IAdornmentShape* shape, IZelUnknown* item, bool16 show) override
    {
        if (!shape)
            return;
        const Shown key{shape, item};
        auto it = std::find(m_shown.begin(), m_shown.end(), key);
        if (show) {
            shape->AddRef();
            if (item)
                item->AddRef();
            m_shown.push_back(key);
        } else {
            if (it == m_shown.end())
                return;
            m_shown.erase(it);
        }
        Draw(shape, item);
        if (!show) {
            shape->Release();
            if (item)
                item->Release();
        }
    }
    int32_t CountShown() override { return static_cast<int32_t>(m_shown.size()); }
    void EraseAll() override
    {
        while (!m_shown.empty()) {
            const Shown last = m_shown.back();
            Paint(last.shape, last.item, kFalse);
        }
    }
    ~CTrackerFeedback() override
    {
        for (const Shown& s : m_shown) {
            s.shape->Release();
            if (s.item)
                s.item->Release();
        }
    }

private:
    struct Shown {
        IAdornmentShape* shape;
        IZelUnknown* item;
        bool operator==(const Shown&) const = default;
    };
    void Draw(IAdornmentShape* shape, IZelUnknown* item)
    {
        InterfacePtr<ITracker> tracker(this, ITracker::kDefaultIID);
        InterfacePtr<IZelUnknown> viewBoss(tracker ? tracker->QueryView() : nullptr);
        InterfacePtr<ILayoutView> view(viewBoss, ILayoutView::kDefaultIID);
        IGraphicsPort* port = view ? view->GetPort() : nullptr;
        if (!port)
            return;
        InterfacePtr<IPortTransform> transform(port, IPortTransform::kDefaultIID);
        GraphicsData gd(port, view->GetPasteboardToDevice());
        gd.SetView(viewBoss);
        port->GSave();
        if (transform) {
            // The shape paints in pasteboard points.
            transform->SetPortMatrix(gd.GetTransform());
            transform->SetHighlight(1);
        }
        GuardedVoid(nullptr, "Draw", [&] { shape->Draw(item, kFeedbackDrawMode, &gd, 0); });
        port->GRestore();
    }

    std::vector<Shown> m_shown;
};

// A layout view's events: a press goes to a new tracker of the tool in use,
// which keeps the events up to the release; without one the press is not
// handled.
class CViewEventHandler final : public CEventHandler {
public:
    explicit CViewEventHandler(IZelUnknown* boss) : CEventHandler(boss) {}
    bool16 LButtonDn(const ZelEvent& e) override
    {
        Drop();
        InterfacePtr<IToolManager> tools(CTool::ApplicationManager());
        if (!tools)
            return kFalse;
        InterfacePtr<ITracker> tracker(tools->QueryTracker(tools->GetActiveTool(), Boss()));
        InterfacePtr<IEventHandler> handler(tracker, IEventHandler::kDefaultIID);
        if (!handler)
            return kFalse;
        const bool16 took = Guarded(nullptr, "LButtonDn", kFalse, [&] { return handler->LButtonDn(e); });
        if (tracker->IsTracking())
            m_tracker = std::move(tracker);
        return took;
    }
    bool16 MouseMove(const ZelEvent& e) override
    {
        if (InterfacePtr<IEventHandler> handler{m_tracker, IEventHandler::kDefaultIID})
            return Guarded(nullptr, "MouseMove", kFalse, [&] { return handler->MouseMove(e); });
        return kFalse;
    }
    bool16 LButtonUp(const ZelEvent& e) override
    {
        InterfacePtr<IEventHandler> handler(m_tracker, IEventHandler::kDefaultIID);
        if (!handler)
            return kFalse;
        const bool16 took = Guarded(nullptr, "LButtonUp", kFalse, [&] { return handler->LButtonUp(e); });
        Drop();
        return took;
    }
    bool16 KeyDown(const ZelEvent& e) override
    {
        InterfacePtr<IEventHandler> handler(m_tracker, IEventHandler::kDefaultIID);
        if (!handler)
            return kFalse;
        const bool16 took = Guarded(nullptr, "KeyDown", kFalse, [&] { return handler->KeyDown(e); });
        if (!m_tracker->IsTracking())
            Drop();
        return took;
    }
    // The view is going: its tracker is aborted without it, so that no
    // feedback is painted into a view being destroyed.
    ~CViewEventHandler() override
    {
        if (m_tracker)
            m_tracker->SetView(nullptr);
        Drop();
    }

private:
    IZelUnknown* Boss() { return this; }
    // A tracker still tracking when another press comes lost its release:
    // it is aborted, so its feedback goes.
    // The modal cursor goes with its tracker.
    void Drop()
    {
        if (m_tracker && m_tracker->IsTracking())
            GuardedVoid(nullptr, "AbortTracking", [&] { m_tracker->AbortTracking(); });
        if (m_tracker)
            if (Utils<IToolUtils> utils; utils)
                utils->SetModalCursor(kNoCursor, kInvalidPlugin);
        m_tracker = {};
    }

    InterfacePtr<ITracker> m_tracker;
};


// ---- the page-item transform command ----------------------------------------------

class CTransformCmdData final : public CZelImplementation<ITransformCmdData> {
public:
    explicit CTransformCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetMatrix(const ZelMatrix& m) override { m_matrix = m; }
    ZelMatrix GetMatrix() override { return m_matrix; }

private:
    ZelMatrix m_matrix;
};

bool FiniteMatrix(const ZelMatrix& m)
{
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) && std::isfinite(m.tx) &&
           std::isfinite(m.ty) && std::fabs(m.Determinant()) > 1e-12;
}

class CTransformPageItemsCmd final : public Command {
public:
    explicit CTransformPageItemsCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<ITransformCmdData> data(this, ITransformCmdData::kDefaultIID);
        const UIDList& items = *GetItemList();
        const ZelMatrix m = data ? data->GetMatrix() : ZelMatrix();
        if (!data || items.IsEmpty() || m == ZelMatrix() || !FiniteMatrix(m))
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        for (int32_t i = 0; i < items.Length(); ++i)
            if (!InterfacePtr<IGeometry>(items.GetRef(i), IGeometry::kDefaultIID))
                return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        std::unordered_set<uint32_t> carried;
        for (int32_t i = 0; i < items.Length(); ++i)
            Carry(items.GetRef(i), m, carried);
    }
    ZelString* CreateName() override { return new ZelString("Transform"); }

private:
    // The item, and what a group holds, through the matrix; each item once
    // (a group listed with its members, or holding itself, carries none
    // twice); a group's bounds become those of what it holds.
    static void Carry(const UIDRef& item, const ZelMatrix& m, std::unordered_set<uint32_t>& carried)
    {
        if (!carried.insert(item.GetUID().Get()).second)
            return;
        IDataBase* db = item.GetDataBase();
        if (db && db->GetClass(item.GetUID()) == kGroupItemBoss) {
            InterfacePtr<IHierarchy> tree(item, IHierarchy::kDefaultIID);
            InterfacePtr<IGeometry> geometry(item, IGeometry::kDefaultIID);
            ZelRect bounds{0, 0, 0, 0};
            for (int32_t c = 0; tree && c < tree->GetChildCount(); ++c) {
                const UIDRef child(db, tree->GetChildUID(c));
                Carry(child, m, carried);
                if (InterfacePtr<IGeometry> g{child, IGeometry::kDefaultIID})
                    bounds = RectUnion(bounds, g->GetBounds());
            }
            if (geometry)
                geometry->SetBounds(RectIsEmpty(bounds) ? m.TransformRect(geometry->GetBounds()) : bounds);
            return;
        }
        InterfacePtr<IGeometry> geometry(item, IGeometry::kDefaultIID);
        InterfacePtr<IPathGeometry> path(item, IPathGeometry::kDefaultIID);
        if (path && path->GetNumPaths() > 0) {
            std::vector<std::pair<std::vector<ZelPathPoint>, bool16>> paths;
            ZelRect box{0, 0, 0, 0};
            bool first = true;
            for (int32_t p = 0; p < path->GetNumPaths(); ++p) {
                std::vector<ZelPathPoint> points;
                path->GetPathPoints(p, points);
                for (ZelPathPoint& point : points) {
                    point = ZelPathPoint(m.Transform(point.GetAnchorPoint()), m.Transform(point.GetLeftDirPoint()),
                                         m.Transform(point.GetRightDirPoint()), point.GetAnchorType());
                    for (const ZelPoint& q : {point.GetAnchorPoint(), point.GetLeftDirPoint(), point.GetRightDirPoint()}) {
                        const ZelRect r{q.x, q.y, q.x, q.y};
                        box = first ? r
                                    : ZelRect{std::min(double(box.left), double(q.x)), std::min(double(box.top), double(q.y)),
                                              std::max(double(box.right), double(q.x)), std::max(double(box.bottom), double(q.y))};
                        first = false;
                    }
                }
                paths.emplace_back(std::move(points), path->IsPathOpen(p));
            }
            path->ClearPaths();
            for (const auto& [points, open] : paths)
                path->AppendPath(points, open);
            if (geometry && !first)
                geometry->SetBounds(box);
        } else if (geometry) {
            geometry->SetBounds(m.TransformRect(geometry->GetBounds()));
        }
    }
};

// The gradient service on the active selection: the selected items with
// graphic attributes take the vector's angle and length through the apply
// command, so one drag is one undo step.
class CGradientFillSuite final : public CZelImplementation<IGradientFillSuite> {
public:
    explicit CGradientFillSuite(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t SetGradientVector(const ZelPoint& start, const ZelPoint& end) override
    {
        PlugInHost* h = RunningHost();
        InterfacePtr<ISelectionManager> selection(h ? h->ApplicationObject() : nullptr, ISelectionManager::kDefaultIID);
        if (!selection)
            return 1;
        const UIDList selected = selection->GetSelectedItems();
        UIDList items(selected.GetDataBase());
        for (int32_t i = 0; i < selected.Length(); ++i)
            if (InterfacePtr<IGraphicAttributeList> list{selected.GetRef(i), IGraphicAttributeList::kDefaultIID})
                items.Append(selected[i]);
        if (items.IsEmpty())
            return 1;
        const double angle = GradientVectorAngle(start, end), length = GradientVectorLength(start, end);
        if (!std::isfinite(angle) || !std::isfinite(length))
            return 1;
        InterfacePtr<IGraphicAttrRealNumber> angleAttr(
            static_cast<IGraphicAttrRealNumber*>(CreateObject(kGradientFillAngleAttrBoss, IGraphicAttrRealNumber::kDefaultIID)));
        InterfacePtr<IGraphicAttrRealNumber> lengthAttr(
            static_cast<IGraphicAttrRealNumber*>(CreateObject(kGradientFillLengthAttrBoss, IGraphicAttrRealNumber::kDefaultIID)));
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kApplyGraphicAttrCmdBoss));
        InterfacePtr<IApplyGraphicAttrCmdData> data(cmd, IApplyGraphicAttrCmdData::kDefaultIID);
        if (!angleAttr || !lengthAttr || !data)
            return 1;
        angleAttr->Set(angle);
        lengthAttr->Set(length);
        AttributeBossList list;
        list.ApplyAttribute(angleAttr);
        list.ApplyAttribute(lengthAttr);
        data->SetApplyToItems();
        data->SetKeepOtherAttributes();
        data->SetNotifyTargets();
        data->SetAttributeList(&list);
        cmd->SetItemList(items);
        return CmdUtils::ProcessCommand(cmd);
    }
};

} // namespace

std::string RegisterToolsPart(HostRegistrar& r)
{
    r.Implementation<CToolManager>(kToolManagerImpl);
    r.Implementation<CTrackerRegistry>(kTrackerRegistryImpl);
    r.Implementation<CToolUtils>(kToolUtilsImpl);
    r.Implementation<CViewEventHandler>(kViewEventHandlerImpl);
    r.Implementation<CToolRegister>(kToolRegisterImpl);
    r.Implementation<CToolRegisterProvider>(kToolRegisterProviderImpl);
    r.Implementation<CTrackerRegisterProvider>(kTrackerRegisterProviderImpl);
    r.Implementation<CTrackerEventHandler>(kTrackerEventHandlerImpl);
    r.Implementation<CTrackerFeedback>(kTrackerFeedbackImpl);
    r.Implementation<CZoomCmd>(kZoomCmdImpl);
    r.Implementation<CZoomCmdData>(kZoomCmdDataImpl);
    r.Implementation<CGradientFillSuite>(kGradientFillSuiteImpl);
    r.Implementation<CTransformPageItemsCmd>(kTransformPageItemsCmdImpl);
    r.Implementation<CTransformCmdData>(kTransformCmdDataImpl);
    r.Implementation<CSetToolCmd>(kSetToolCmdImpl);
    r.Implementation<CToolChangeData>(kToolChangeDataImpl);
    r.AddIn(kAbstractSelectionBoss, {{IGradientFillSuite::kDefaultIID.Get(), kGradientFillSuiteImpl.Get()}});
    r.AddIn(kApplicationBoss, {{IToolManager::kDefaultIID.Get(), kToolManagerImpl.Get()},
                               {ITrackerRegistry::kDefaultIID.Get(), kTrackerRegistryImpl.Get()}});
    r.AddIn(kUtilsBoss, {{IToolUtils::kDefaultIID.Get(), kToolUtilsImpl.Get()}});
    r.AddIn(kLayoutViewBoss, {{IEventHandler::kDefaultIID.Get(), kViewEventHandlerImpl.Get()}});
    std::string e = r.Class(kZoomCmdBoss, kInvalidClass,
                            {{0x1001, kZoomCmdImpl.Get()}, {IZoomCmdData::kDefaultIID.Get(), kZoomCmdDataImpl.Get()}});
    e += r.Class(kTransformPageItemsCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kTransformPageItemsCmdImpl.Get()},
                  {ITransformCmdData::kDefaultIID.Get(), kTransformCmdDataImpl.Get()}});
    e += r.Class(kSetToolCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kSetToolCmdImpl.Get()},
                  {IToolChangeData::kDefaultIID.Get(), kToolChangeDataImpl.Get()}});
    return e;
}

} // namespace host
