// Tools and trackers: the toolbox's tools (ITool, ISelectionUtils.h), the
// tool manager that knows them and the one in use, the trackers that follow
// a press of the mouse to its release, their feedback and the cursors.
//
// A press in a layout view goes to the view's event handler (IEventHandler
// 0x108), which asks the tool manager for the tracker of the tool in use and
// hands it the press; the move and release events after it go to the same
// tracker through its own event handler (0x108, host implementation 0x152),
// so a widget's script and a view's reach a tracker the same way. Trackers
// are made by class from the tracker registry: a (class, kind) pair names a
// tracker class; a tool's creation tracker is kind kToolTrackerKind for the
// tool's class, an item's handle trackers kinds of the item's class.
#pragma once

#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/IEventHandler.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"


class ITracker;
class ITrackerRegistry;
class IToolManager;

// The kind of a tool's creation tracker (registered for the tool's class).
constexpr int32_t kToolTrackerKind = 0x803;
// A cursor provider's "no cursor of mine" answer.
constexpr int32_t kNoCursor = -2;
// The drawing mode of tracker feedback: painted once to show, once more to
// erase (the port's highlight state).
constexpr int32_t kFeedbackDrawMode = 64;

// The host's implementations plug-ins put on their classes.
constexpr ImplementationID kTrackerEventHandlerImpl{0x152};  // 0x108 of a tracker class
constexpr ImplementationID kTrackerFeedbackImpl{0x1637};     // 0x1618 of a tracker class
constexpr ImplementationID kToolRegisterImpl{0x19e};         // 0x129: the plug-in's resource 506
constexpr ImplementationID kToolRegisterProviderImpl{0x1d4}; // 0x124 of the tool registration
constexpr ImplementationID kTrackerRegisterProviderImpl{0x1d5}; // 0x124 of a tracker registration

// One tool of the toolbox, as resource 506 gives it.
struct ToolRecord {
    ClassID toolClass;
    ClassID groupFirst;        // the first tool of its group
    int32_t row = 0, column = 0, groupPosition = 0;
    int32_t toolID = 0;
    int32_t icon = 0;
    PluginID plugin;
};

class ITracker : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x123};
    // 3: the view (or widget) the tracker follows the mouse in.
    virtual void SetView(IZelUnknown* view) = 0;
    virtual IZelUnknown* QueryView() = 0;               // 4: one reference, or null
    // 5: the press: true when the tracker tracks from here to the release.
    virtual bool16 BeginTracking(const ZelEvent& e) = 0;
    virtual void ContinueTracking(const ZelEvent& e) = 0; // 6: a move with the button down
    virtual void EndTracking(const ZelEvent& e) = 0;     // 7: the release
    virtual void AbortTracking() = 0;                    // 8: Escape, or the view went away
    virtual bool16 IsTracking() = 0;                     // 9

protected:
    ~ITracker() = default;
};

// The registry of trackers (host-private 0x7fd00, on the application).
class ITrackerRegistry : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7fd00};
    // 3: the tracker class for (cls, kind); a pair given again keeps the first.
    virtual bool16 AddTracker(ClassID cls, int32_t kind, ClassID trackerClass) = 0;
    virtual ClassID GetTrackerClass(ClassID cls, int32_t kind) = 0; // 4: kInvalidClass when none
    // 5: a new tracker of that pair, one reference; null when none is registered.
    virtual ITracker* QueryTracker(ClassID cls, int32_t kind) = 0;

protected:
    ~ITrackerRegistry() = default;
};

// A plug-in's tracker registration (0x135, on a provider of
// kTrackerRegisterService): registers its pairs when the registry is first used.
constexpr ServiceID kTrackerRegisterService{0x135};
class ITrackerRegister : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x135};
    virtual void RegisterTrackers(ITrackerRegistry* registry) = 0; // 3

protected:
    ~ITrackerRegister() = default;
};

// A plug-in's tool registration (0x129, host implementation 0x19e, on a
// provider of kToolRegisterService): hands over its resource 506 records.
constexpr ServiceID kToolRegisterService{0x129};
class IToolRegister : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x129};
    virtual void RegisterTools(IToolManager* manager) = 0; // 3

protected:
    ~IToolRegister() = default;
};

// The tool manager (0x134, on the application). The host's pointer tool
// (class 0x810) is its first tool and the one in use until another is chosen.
class IToolManager : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x134};
    // 3: a tool of a registration; a class given again keeps the first.
    virtual bool16 AddTool(const ToolRecord& tool) = 0;
    virtual int32_t CountTools() = 0;                      // 4
    virtual const ToolRecord* GetNthTool(int32_t n) = 0;    // 5: null outside
    // 6: the tool's object (one per class, kept for the session), one
    // reference, under ITool; null for an unknown class.
    virtual ITool* QueryTool(ClassID toolClass) = 0;
    // 7: makes the tool the one in use; false for a class it does not know.
    virtual bool16 SetActiveTool(ClassID toolClass) = 0;
    virtual ClassID GetActiveTool() = 0;                    // 8
    // 9: a new creation tracker of the tool (kToolTrackerKind), set up on
    // the view; one reference, or null when the tool has none.
    virtual ITracker* QueryTracker(ClassID toolClass, IZelUnknown* view) = 0;

protected:
    ~IToolManager() = default;
};

// The feedback a tracker draws (0x1618, host implementation 0x1637 on the
// tracker's class): a shape painted into the tracker's view in the port's
// highlight state, so that painting it again at the same place erases it.
class ITrackerFeedback : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1618};
    // 3: paints the shape's drawing of the item (inner coordinates of the
    // item, mode kFeedbackDrawMode); show is true to show, false to erase.
    virtual void Paint(IAdornmentShape* shape, IZelUnknown* item, bool16 show) = 0;
    virtual int32_t CountShown() = 0;      // 4: shown and not erased yet
    virtual void EraseAll() = 0;           // 5: every shape still shown, erased

protected:
    ~ITrackerFeedback() = default;
};

// A tool's cursor (0x8001 on a tool's class): the cursor ID (of the plug-in
// it sets) at a point of the front view, or kNoCursor.
class ICursorProvider : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8001};
    virtual int32_t GetCursor(const ZelPoint& where, uint32_t modifiers, PluginID* plugin) = 0; // 3

protected:
    ~ICursorProvider() = default;
};

// The layout view's zoom: the zoom command (class 0x647) with its data
// (IZoomCmdData 0x61d, host implementation 0x7f151) sets the view's scale,
// held to kMinZoomScale..kMaxZoomScale. It changes no document: it is no
// undo step of its own.
constexpr double kMinZoomScale = 0.05, kMaxZoomScale = 40.0;
constexpr ClassID kZoomCmdBoss{0x647};
class IZoomCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x61d};
    // 3: the view (its boss, under any interface), the scale, the point
    // (pasteboard) to show, three flags the host keeps.
    virtual void Set(IZelUnknown* view, double scale, const ZelPoint& centre, int32_t flag1, int32_t flag2, int32_t flag3) = 0;
    virtual IZelUnknown* GetView() = 0;  // 4: no added reference
    virtual double GetScale() = 0;       // 5
    virtual ZelPoint GetCentre() = 0;    // 6

protected:
    ~IZoomCmdData() = default;
};

// The tool utility (host-private 0x7fd01, on the utilities boss): the
// application's tool manager for code that holds no application.
class IToolUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7fd01};
    virtual IToolManager* QueryToolManager() = 0; // 3: one reference, or null
    // 4: the host's millisecond tick count (the Win32 clock, which tests
    // drive): trackers in plug-ins time key readings by it. It wraps:
    // compare two readings by their unsigned difference.
    virtual uint32_t GetTickCount() = 0;
    // 5: the next zoom step from scale (1.0 is 100 %) inward or outward,
    // within kMinZoomScale..kMaxZoomScale.
    virtual double GetZoomStep(double scale, bool16 in) = 0;
    // 6: the cursor a tracker shows while it tracks (its ID and plug-in), in
    // place of what the tool's cursor provider answers; kNoCursor clears
    // it. The layout view clears it when its tracker stops.
    virtual void SetModalCursor(int32_t cursor, PluginID plugin) = 0;
    // 7: the modal cursor and its plug-in, or kNoCursor when none is set.
    virtual int32_t GetModalCursor(PluginID* plugin) = 0;

protected:
    ~IToolUtils() = default;
};

// ---- bases for plug-ins --------------------------------------------------------

// A tool: in use while the tool manager says so.
class CTool : public CZelImplementation<ITool> {
public:
    CTool(IZelUnknown* boss, int32_t toolType, int32_t first = 1, int32_t second = 0)
        : CZelImplementation(boss), m_toolType(toolType), m_first(first), m_second(second)
    {
    }
    bool16 IsInUse() override
    {
        InterfacePtr<IToolManager> tools(ApplicationManager());
        InterfacePtr<IBossIdentity> identity(this, IBossIdentity::kDefaultIID);
        return tools && identity && tools->GetActiveTool() == identity->GetClass() ? kTrue : kFalse;
    }
    int32_t ToolType() const { return m_toolType; }
    // The two further host values the tool was built with.
    int32_t FirstHostValue() const { return m_first; }
    int32_t SecondHostValue() const { return m_second; }
    int32_t GetToolTypes() override { return m_toolType; }

    // The application's tool manager, one reference, or null.
    static IToolManager* ApplicationManager()
    {
        Utils<IToolUtils> utils;
        return utils ? utils->QueryToolManager() : nullptr;
    }

private:
    int32_t m_toolType, m_first, m_second;
};

// The cursor provider base: no cursor of its own; the host's tool cursor
// is none either (the default arrow).
class CToolCursorProvider : public CZelImplementation<ICursorProvider> {
public:
    explicit CToolCursorProvider(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetCursor(const ZelPoint&, uint32_t, PluginID*) override { return kNoCursor; }
};

// The tracker base: keeps the view and whether it tracks; subclasses
// override the four steps (Pressed, Moved, Released, Aborted). Points reach it in window coordinates
// (the view's device pixels); PasteboardPoint maps them back.
class CTracker : public CZelImplementation<ITracker> {
public:
    explicit CTracker(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetView(IZelUnknown* view) override { m_view = view; }
    IZelUnknown* QueryView() override
    {
        if (m_view)
            m_view->AddRef();
        return m_view;
    }
    bool16 BeginTracking(const ZelEvent& e) override
    {
        m_tracking = false;
        m_tracking = Pressed(e);
        return m_tracking ? kTrue : kFalse;
    }
    void ContinueTracking(const ZelEvent& e) override
    {
        if (m_tracking)
            Moved(e);
    }
    void EndTracking(const ZelEvent& e) override
    {
        if (!m_tracking)
            return;
        m_tracking = false;
        Released(e);
    }
    void AbortTracking() override
    {
        if (!m_tracking)
            return;
        m_tracking = false;
        Aborted();
    }
    bool16 IsTracking() override { return m_tracking ? kTrue : kFalse; }

protected:
    virtual bool Pressed(const ZelEvent&) { return true; }
    virtual void Moved(const ZelEvent&) {}
    virtual void Released(const ZelEvent&) {}
    virtual void Aborted() {}

    // A window point of the view in pasteboard coordinates (the point itself
    // for a view that is not a layout view).
    ZelPoint PasteboardPoint(const ZelPoint& window) const
    {
        InterfacePtr<ILayoutView> view(m_view, ILayoutView::kDefaultIID);
        if (!view)
            return window;
        return view->GetPasteboardToDevice().Inverse().Transform(window);
    }
    // The cursor shown while this drag goes on (UpdateModalCursor), and the
    // one shown now (kNoCursor: none set).
    static void UpdateModalCursor(int32_t cursor, PluginID plugin)
    {
        if (Utils<IToolUtils> utils; utils)
            utils->SetModalCursor(cursor, plugin);
    }
    static int32_t ModalCursor(PluginID* plugin)
    {
        Utils<IToolUtils> utils;
        return utils ? utils->GetModalCursor(plugin) : kNoCursor;
    }
    // The host's tick count in milliseconds (0 without a host).
    static uint32_t TickCount()
    {
        Utils<IToolUtils> utils;
        return utils ? utils->GetTickCount() : 0;
    }
    // The tracker's own feedback (0x1618 on its boss); asked each time, since
    // holding it would keep the boss alive.
    InterfacePtr<ITrackerFeedback> Feedback() { return InterfacePtr<ITrackerFeedback>(this, ITrackerFeedback::kDefaultIID); }

private:
    IZelUnknown* m_view = nullptr; // the view outlives the tracking
    bool m_tracking = false;
};
