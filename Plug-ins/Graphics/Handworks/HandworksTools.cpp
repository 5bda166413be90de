// The drawing tools (line, rectangle, ellipse and polygon, the last three
// also as frame tools), their creation trackers and the registration of
// the trackers.
//
// A creation tracker follows one press to its release: the moves draw
// nothing into the document; the release makes the page item, its path and
// its selection in one undo step, so a shape drawn is undone at once.
#include "Plug-ins/Graphics/Handworks/HandworksIDs.h"
#include "Plug-ins/Graphics/Handworks/IHandworksPrefs.h"
#include "Plug-ins/Graphics/Handworks/ShapeGeometry.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <cmath>

namespace handworks {

namespace {

constexpr int32_t kDrawingToolType = 64;
// A press that the mouse leaves by no more than this (window pixels) is a
// click; the end of a shape nearer than this to its start is no shape.
constexpr double kMinimumDragPixels = 2.0;

// The virtual keys the polygon tracker reads.
constexpr uint32_t kVirtualLeftArrowKey = 0x25, kVirtualUpArrowKey = 0x26, kVirtualRightArrowKey = 0x27,
                   kVirtualDownArrowKey = 0x28;

// One shared base passes the same type and remaining arguments to CTool for every tool here, so
// the derived tools differ only in what they add, which for the polygon tools is DisplayOptions.
class CDrawingTool : public CTool {
public:
    explicit CDrawingTool(IZelUnknown* boss) : CTool(boss, kDrawingToolType, 1, 0) {}
};

// Which is never read. It only makes each instantiation a distinct type, so that the aliases
// CHandworksTool<0> to <4> can each be registered under an implementation ID of their own. A new
// tool needs a number that this template does not use yet, or it would be the same class as an
// existing one.
template <int Which>
class CHandworksTool final : public CDrawingTool {
public:
    explicit CHandworksTool(IZelUnknown* boss) : CDrawingTool(boss) {}
};

// The polygon tools' double-click opens the Polygon Settings dialog.
template <int Which>
class CPolygonToolT final : public CDrawingTool {
public:
    explicit CPolygonToolT(IZelUnknown* boss) : CDrawingTool(boss) {}
    void DisplayOptions() override
    {
        // Each step depends on the one before, and a missing session or dialog manager ends in a
        // null dialog, so the double-click then does nothing. The polygon tracker reads its
        // settings afresh at each press, so a change to them counts from the next press on.
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        InterfacePtr<IDialog> dialog(
            dialogs ? dialogs->CreateNewDialog(RsrcSpec{0, kHandworksPluginID, 501, kPolygonPrefsDialogView}, IDialogMgr::kModal)
                    : nullptr);
        if (dialog)
            (void)dialog->Open();
    }
};

// Can return a null pointer, for instance when there is no session. CreateItem tests the result
// before it selects, so a missing manager costs the new item its selection and not its existence.
InterfacePtr<ISelectionManager> SelectionManager()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    return InterfacePtr<ISelectionManager>(app, ISelectionManager::kDefaultIID);
}

// The path-creation tracker: the drag from the press to the release, the
// host's shift constraint (a square) and centre mode (Alt: the press is the
// centre), the item made on release. Subclasses give the path, their own
// constraint and the completion of a click.
class CPathCreationTracker : public CTracker {
public:
    explicit CPathCreationTracker(IZelUnknown* boss) : CTracker(boss) {}

protected:
    // Gives the outlines as a list of paths, each a list of points. It gets the final start and
    // end, after constraint and size tests. The list must hold at least one path, since
    // CSetShapePathCmd treats an empty list as an error and the whole step is then aborted.
    virtual std::vector<std::vector<ZelPathPoint>> MakePath(const ZelPoint& start, const ZelPoint& end) = 0;
    virtual bool16 IsOpenPath() { return kFalse; }
    // centre: start is the mirror of point about the press.
    virtual void ShiftConstrainPoint(ZelPoint& start, ZelPoint& point, bool /*centre*/)
    {
        // The longer side wins and each direction keeps its sign. Without centre mode, a start of
        // (10, 10) and a point of (40, -10) give dx 30, dy -20 and side 30, so the point becomes
        // (40, -20). A difference of zero counts as positive: from (10, 10) to (10, 30) the result
        // is (30, 30).
        const double dx = double(point.x) - double(start.x), dy = double(point.y) - double(start.y);
        const double side = std::max(std::fabs(dx), std::fabs(dy));
        point = {double(start.x) + (dx < 0 ? -side : side), double(start.y) + (dy < 0 ? -side : side)};
    }
    virtual bool16 IsGraphicFrame() { return kFalse; }
    // True asks for both a width and a height, false for either one. SufficientSize reads it
    // before anything is made.
    virtual bool NeedsArea() { return true; }
    // The click's size and whether the click makes an item (the size
    // tools ask in their dialog); the base makes nothing of a click.
    virtual bool ClickSize(ZelPoint&, ZelPoint&, bool /*alt*/) { return false; }
    // Reached only after all commands have succeeded, with the same points the item was made from.
    // An aborted shape therefore never gets here.
    virtual void ItemMade(const ZelPoint&, const ZelPoint&) {}
    // Called on every move; moved says whether the mouse moved since the last.
    virtual void Continue(const ZelPoint&, bool) {}
    // The press began a drag: subclasses read their settings.
    virtual void Began() {}

    // Sets up all the state of one drag. A view without a layout or a database is refused before
    // any member changes. The press is kept twice: in window pixels for telling a click from a
    // drag, which must not depend on the zoom, and in pasteboard coordinates for the geometry.
    // Began comes last, so an override finds the press already stored.
    bool Pressed(const ZelEvent& e) override
    {
        InterfacePtr<IZelUnknown> view(QueryView());
        InterfacePtr<ILayoutView> layout(view, ILayoutView::kDefaultIID);
        if (!layout || !layout->GetDataBase())
            return false;
        m_pressWindow = e.where;
        m_lastWindow = e.where;
        m_press = PasteboardPoint(e.where);
        // Cleared at each press, because nothing else clears it and a flag left from an earlier
        // drag would turn the next click into a drag.
        m_dragged = false;
        Began();
        return true;
    }
    void Moved(const ZelEvent& e) override
    {
        // Has to be worked out before m_lastWindow is overwritten on the next line, otherwise the
        // comparison would always find the mouse at rest.
        const bool moved = !ZelPointsNearlyEqual(e.where, m_lastWindow);
        m_lastWindow = e.where;
        // The flag is only ever set here, never cleared, so a mouse that leaves the press and
        // comes back still counts as dragging. The limit itself is still a click: from a press at
        // x 100, x 102 leaves the flag alone and x 103 sets it.
        if (std::fabs(double(e.where.x) - double(m_pressWindow.x)) > kMinimumDragPixels ||
            std::fabs(double(e.where.y) - double(m_pressWindow.y)) > kMinimumDragPixels)
            m_dragged = true;
        // Called whether or not the mouse moved and whether or not the drag limit was passed. The
        // polygon tracker relies on this to read the arrow keys while the mouse stands still.
        Continue(PasteboardPoint(e.where), moved);
    }
    void Released(const ZelEvent& e) override
    {
        // The test is repeated because the release may lie at a place that no call of Moved has
        // reported.
        if (std::fabs(double(e.where.x) - double(m_pressWindow.x)) > kMinimumDragPixels ||
            std::fabs(double(e.where.y) - double(m_pressWindow.y)) > kMinimumDragPixels)
            m_dragged = true;
        // Both points begin at the press, so whatever leaves them alone yields a shape of no size,
        // which the tests below turn away.
        ZelPoint start = m_press, end = m_press;
        if (m_dragged) {
            // A drag never opens the size dialog, even if it ended back on the press; it is then
            // merely too small to make an item.
            Constrained(e, start, end);
        } else if (!ClickSize(start, end, (e.modifiers & kAltModifier) != 0)) {
            // A refused click may have altered the points, so they are made equal again. Width and
            // height are then zero and no item is made.
            end = start;
        }
        // Too short a shape is collapsed to a point rather than returned from, which leaves
        // SufficientSize as the one gate in front of CreateItem. A size that came from a click
        // passes through the same test.
        if (!MovedMinimumDistance(start, end))
            end = start;
        if (SufficientSize(start, end))
            CreateItem(start, end);
    }

    bool Dragged() const { return m_dragged; }

private:
    // The end under the mouse and the start it goes with, after centre mode
    // and the shift constraint.
    void Constrained(const ZelEvent& e, ZelPoint& start, ZelPoint& end)
    {
        // The modifiers are those of the release event, so keys held earlier in the drag and let
        // go before the release have no effect.
        end = PasteboardPoint(e.where);
        const bool centre = (e.modifiers & kAltModifier) != 0;
        // Mirrors the end about the press by taking twice the press minus the end. With the press
        // at (50, 50) and the end at (70, 60), the start becomes (30, 40) and the press lies in
        // the middle.
        start = centre ? ZelPoint{2 * double(m_press.x) - double(end.x), 2 * double(m_press.y) - double(end.y)} : m_press;
        if (e.modifiers & kShiftModifier) {
            ShiftConstrainPoint(start, end, centre);
            if (centre && !IsOpenPath())
                start = ZelPoint{2 * double(m_press.x) - double(end.x), 2 * double(m_press.y) - double(end.y)};
        }
    }
    // Falls back to 1.0 without a layout view, so that pasteboard distances are then compared with
    // the pixel limit as they are.
    double Zoom()
    {
        InterfacePtr<IZelUnknown> view(QueryView());
        InterfacePtr<ILayoutView> layout(view, ILayoutView::kDefaultIID);
        return layout ? layout->GetZoom() : 1.0;
    }
    bool MovedMinimumDistance(const ZelPoint& start, const ZelPoint& end)
    {
        // The zoom turns pasteboard distances into window pixels, so the limit follows what the
        // user sees. A width of 0.6 at zoom 4 is 2.4 pixels and passes; a width of 4 at zoom 0.5
        // is exactly 2 and does not. One direction is enough, which lets level and upright lines
        // through.
        const double zoom = Zoom();
        return std::fabs(double(end.x) - double(start.x)) * zoom > kMinimumDragPixels ||
               std::fabs(double(end.y) - double(start.y)) * zoom > kMinimumDragPixels;
    }
    bool SufficientSize(const ZelPoint& start, const ZelPoint& end)
    {
        const double w = std::fabs(double(end.x) - double(start.x)), h = std::fabs(double(end.y) - double(start.y));
        // An infinite size would pass the comparisons below, so it has to be turned away first,
        // before it can reach a command.
        if (!std::isfinite(w) || !std::isfinite(h))
            return false;
        // The conditional binds more loosely than the logical operators, so these are two complete
        // tests. A shape 100 wide and 0 high fails where an area is needed and passes for a line.
        return NeedsArea() ? w > kShapeTolerance && h > kShapeTolerance : w > kShapeTolerance || h > kShapeTolerance;
    }
    // One step: the item, its path and its selection. A failure of any
    // command puts back what the others did.
    void CreateItem(const ZelPoint& start, const ZelPoint& end)
    {
        // The view is asked for again at the release instead of being held since the press. If its
        // layout or database is gone, nothing is made and no sequence is opened.
        InterfacePtr<IZelUnknown> view(QueryView());
        InterfacePtr<ILayoutView> layout(view, ILayoutView::kDefaultIID);
        IDataBase* db = layout ? layout->GetDataBase() : nullptr;
        if (!db)
            return;
        const UID parent = layout->GetSpread();
        // Opened before the first command, so that each Abort below takes back whatever has been
        // done up to that point.
        CmdUtils::SequenceContext sequence(ZelString("Create Page Item"));
        const bool frame = IsGraphicFrame() != kFalse;
        InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kCreatePageItemCmdBoss));
        InterfacePtr<ICreatePageItemCmdData> data(create, ICreatePageItemCmdData::kDefaultIID);
        if (!create || !data)
            return sequence.Abort();
        data->Set(frame ? kGraphicFrameBoss : kSplineItemBoss, UIDRef(db, parent), SpannedRect(start, end));
        // An empty list is treated like a failure even when the command reports success, since the
        // later steps have no item to work on without it.
        if (CmdUtils::ProcessCommand(create) != 0 || create->GetItemList()->IsEmpty())
            return sequence.Abort();
        // A copy of the list, used for the path command and again for the selection.
        const UIDList item = *create->GetItemList();
        if (!frame) {
            InterfacePtr<ICommand> path(CmdUtils::CreateCommand(kSetShapePathCmdBoss));
            InterfacePtr<IShapePathCmdData> pathData(path, IID_ISHAPEPATHCMDDATA);
            if (!path || !pathData)
                return sequence.Abort();
            // The paths and the item list must both be set before the command is processed,
            // because Do reads both and reports an error if either is empty.
            pathData->Set(MakePath(start, end), IsOpenPath());
            path->SetItemList(item);
            if (CmdUtils::ProcessCommand(path) != 0)
                return sequence.Abort();
        }
        // Catches an error that was left in the global code although the commands themselves
        // returned zero.
        if (ErrorUtils::ZelGetGlobalErrorCode() != 0)
            return sequence.Abort();
        sequence.End();
        ItemMade(start, end);
        if (InterfacePtr<ISelectionManager> selection = SelectionManager())
            selection->SelectItems(item);
    }

    ZelPoint m_press;       // pasteboard
    ZelPoint m_pressWindow; // window
    // Serves only to tell Continue whether the mouse moved between two calls.
    ZelPoint m_lastWindow;
    bool m_dragged = false;
};

class CLineTracker final : public CPathCreationTracker {
public:
    explicit CLineTracker(IZelUnknown* boss) : CPathCreationTracker(boss) {}

protected:
    std::vector<std::vector<ZelPathPoint>> MakePath(const ZelPoint& start, const ZelPoint& end) override
    {
        // One path of two points in the order of the drag. Unlike the other shapes it does not go
        // through a rectangle, which would lose the direction of the line.
        return {{ZelPathPoint(start), ZelPathPoint(end)}};
    }
    bool16 IsOpenPath() override { return kTrue; }
    // A level or upright line has no height or no width, and would be refused if an area were
    // asked for.
    bool NeedsArea() override { return false; }
    void ShiftConstrainPoint(ZelPoint& start, ZelPoint& point, bool centre) override
    {
        // The centre flag is passed on because the base does not mirror the start again for an
        // open path; what this call leaves in start is what is drawn.
        ConstrainLine(start, point, centre);
    }
};

// The rectangle and ellipse trackers: a click asks for the size in the
// tool's dialog; every item made remembers its size there.
template <bool Oval, bool Frame>
class CSizeTracker final : public CPathCreationTracker {
public:
    explicit CSizeTracker(IZelUnknown* boss) : CPathCreationTracker(boss) {}

protected:
    // The choice depends on Oval alone, so a shape tool and its frame tool share one remembered
    // size, while ovals and rectangles keep separate ones.
    static ZelIID SizeIID() { return Oval ? IID_IOVALSIZEPREFS : IID_IRECTANGLESIZEPREFS; }
    std::vector<std::vector<ZelPathPoint>> MakePath(const ZelPoint& start, const ZelPoint& end) override
    {
        const ZelRect r = SpannedRect(start, end);
        if (Oval)
            return {EllipsePath(r)};
        // The corners run from the top left by way of the top right and bottom right to the bottom
        // left. There is no fifth point, because the path is handed over as closed.
        return {{ZelPathPoint(ZelPoint{double(r.left), double(r.top)}), ZelPathPoint(ZelPoint{double(r.right), double(r.top)}),
                 ZelPathPoint(ZelPoint{double(r.right), double(r.bottom)}), ZelPathPoint(ZelPoint{double(r.left), double(r.bottom)})}};
    }
    bool16 IsGraphicFrame() override { return Frame ? kTrue : kFalse; }
    // The dialog comes first and the size is read from the session preferences afterwards. For a
    // press at (100, 100) and a size of 40 by 20, the item spans (100, 100) to (140, 120), or with
    // Alt (80, 90) to (120, 110). Missing preferences give a size of zero, for which the caller
    // makes no item.
    bool ClickSize(ZelPoint& start, ZelPoint& end, bool alt) override
    {
        if (!RunSizeDialog())
            return false;
        InterfacePtr<IShapeSizePrefs> size(static_cast<IShapeSizePrefs*>(QueryPreferences(SizeIID(), kSessionPreferences, nullptr)));
        const double w = size ? double(size->GetWidth()) : 0.0, h = size ? double(size->GetHeight()) : 0.0;
        if (alt)
            start = {double(start.x) - w / 2, double(start.y) - h / 2};
        end = {double(start.x) + w, double(start.y) + h};
        return true;
    }
    void ItemMade(const ZelPoint& start, const ZelPoint& end) override
    {
        if (InterfacePtr<IShapeSizePrefs> size{static_cast<IShapeSizePrefs*>(QueryPreferences(SizeIID(), kSessionPreferences, nullptr))}) {
            // The absolute value is needed because a drag may run up or to the left: from (50, 50)
            // to (20, 70) a width of 30 and a height of 20 are stored. These are the same
            // preferences that ClickSize reads.
            size->SetWidth(std::fabs(double(end.x) - double(start.x)));
            size->SetHeight(std::fabs(double(end.y) - double(start.y)));
        }
    }

private:
    // True when the dialog was confirmed (its controller cleared the
    // cancel flag).
    static bool RunSizeDialog()
    {
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        InterfacePtr<IDialog> dialog(
            dialogs ? dialogs->CreateNewDialog(RsrcSpec{0, kHandworksPluginID, 501, Oval ? kOvalSizeDialogView : kRectangleSizeDialogView},
                                               IDialogMgr::kModal)
                    : nullptr);
        if (!dialog)
            return false;
        (void)dialog->Open();
        // The flag is read after Open has returned, from the dialog still held by the pointer
        // above. A dialog without this interface counts as cancelled.
        InterfacePtr<IBoolData> cancelled(dialog, IBoolData::kDefaultIID);
        return cancelled && !cancelled->Get();
    }
};

// The polygon trackers: sides and inset from the settings when the drag
// begins, changed for this drag by the arrow keys.
template <bool Frame>
class CPolygonTracker final : public CPathCreationTracker {
public:
    explicit CPolygonTracker(IZelUnknown* boss) : CPathCreationTracker(boss) {}

    const PolygonDrag& Drag() const { return m_drag; }

protected:
    // Runs at each press, so the sides and inset start from the settings again. What the arrow
    // keys change lives in m_drag and is not written back here.
    void Began() override
    {
        // The front document's settings, else the session's.
        Utils<IFrontDocUtils> utils;
        InterfacePtr<IDocument> doc(utils ? utils->QueryFrontDocument() : nullptr);
        InterfacePtr<IPolygonPrefs> prefs(static_cast<IPolygonPrefs*>(
            QueryPreferences(IID_IPOLYGONPREFS, doc ? kDocumentPreferences : kSessionPreferences, doc.get())));
        // The defaults stand in when no preferences are found, so the tool still works then.
        m_drag.sides = prefs ? prefs->GetNumSides() : kDefaultPolygonSides;
        m_drag.inset = prefs ? prefs->GetStarInset() : kDefaultStarInset;
        // The key clock starts at the press, in the same unit of sixtieths that Continue passes as
        // the current time.
        m_drag.keyTime = TicksToSixtieths(TickCount());
    }
    // Polls the keyboard state instead of waiting for key events, and ignores the point. Without a
    // keyboard service the keys keep their initial state, and the step is still called with the
    // time and the moved flag.
    void Continue(const ZelPoint&, bool moved) override
    {
        Utils<IKeyboardState> keyboard;
        ArrowKeys keys;
        if (keyboard) {
            keys.up = keyboard->IsVirtualKeyPressed(kVirtualUpArrowKey) != kFalse;
            keys.down = keyboard->IsVirtualKeyPressed(kVirtualDownArrowKey) != kFalse;
            keys.left = keyboard->IsVirtualKeyPressed(kVirtualLeftArrowKey) != kFalse;
            keys.right = keyboard->IsVirtualKeyPressed(kVirtualRightArrowKey) != kFalse;
        }
        StepPolygonKeys(m_drag, keys, TicksToSixtieths(TickCount()), moved);
    }
    std::vector<std::vector<ZelPathPoint>> MakePath(const ZelPoint& start, const ZelPoint& end) override
    {
        // Uses the sides and inset as they stand at the release, with all steps made by the arrow
        // keys during the drag.
        return {PolygonPath(SpannedRect(start, end), m_drag.sides, m_drag.inset)};
    }
    void ShiftConstrainPoint(ZelPoint& start, ZelPoint& point, bool) override
    {
        // Takes the same sides and inset as MakePath. Nothing changes m_drag between the two calls
        // in one release, so the constraint and the outline are worked out for the same polygon.
        ConstrainPolygon(start, point, m_drag.sides, m_drag.inset);
    }
    bool16 IsGraphicFrame() override { return Frame ? kTrue : kFalse; }

private:
    PolygonDrag m_drag;
};

class CLineTrackerRegister final : public CZelImplementation<ITrackerRegister> {
public:
    explicit CLineTrackerRegister(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Ties a tool boss to the tracker boss that handles its presses. A tool added to this code
    // needs such an entry as well as its own registration at the end.
    void RegisterTrackers(ITrackerRegistry* r) override { r->AddTracker(kLineToolBoss, kToolTrackerKind, kLineTrackerBoss); }
};
class CRectangleTrackerRegister final : public CZelImplementation<ITrackerRegister> {
public:
    explicit CRectangleTrackerRegister(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RegisterTrackers(ITrackerRegistry* r) override
    {
        // Shape and frame tool name different tracker bosses, because whether a tracker makes a
        // frame is a template argument and cannot be switched at run time.
        r->AddTracker(kRectangleToolBoss, kToolTrackerKind, kRectangleTrackerBoss);
        r->AddTracker(kRectangleFrameToolBoss, kToolTrackerKind, kRectangleFrameTrackerBoss);
    }
};
class COvalTrackerRegister final : public CZelImplementation<ITrackerRegister> {
public:
    explicit COvalTrackerRegister(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RegisterTrackers(ITrackerRegistry* r) override
    {
        r->AddTracker(kOvalToolBoss, kToolTrackerKind, kOvalTrackerBoss);
        r->AddTracker(kOvalFrameToolBoss, kToolTrackerKind, kOvalFrameTrackerBoss);
    }
};
class CPolygonTrackerRegister final : public CZelImplementation<ITrackerRegister> {
public:
    explicit CPolygonTrackerRegister(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RegisterTrackers(ITrackerRegistry* r) override
    {
        r->AddTracker(kPolygonToolBoss, kToolTrackerKind, kPolygonTrackerBoss);
        r->AddTracker(kPolygonFrameToolBoss, kToolTrackerKind, kPolygonFrameTrackerBoss);
    }
};

using CLineTool = CHandworksTool<0>;
using CRectangleTool = CHandworksTool<1>;
using CRectangleFrameTool = CHandworksTool<2>;
using COvalTool = CHandworksTool<3>;
using COvalFrameTool = CHandworksTool<4>;
using CPolygonTool = CPolygonToolT<5>;
using CPolygonFrameTool = CPolygonToolT<6>;
using CRectangleTracker = CSizeTracker<false, false>;
using CRectangleFrameTracker = CSizeTracker<false, true>;
using COvalTracker = CSizeTracker<true, false>;
using COvalFrameTracker = CSizeTracker<true, true>;
using CPolygonShapeTracker = CPolygonTracker<false>;
using CPolygonFrameTracker = CPolygonTracker<true>;

// Every item of the list takes the paths as its own (a new item has none).
class CShapePathCmdData final : public CZelImplementation<IShapePathCmdData> {
public:
    explicit CShapePathCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Stores a copy, so the caller may pass a temporary, as CreateItem does with the result of
    // MakePath. The open flag holds for all paths together; open and closed ones cannot be mixed
    // in one command.
    void Set(const std::vector<std::vector<ZelPathPoint>>& paths, bool16 open) override
    {
        m_paths = paths;
        m_open = open;
    }
    // Returns a reference into this object, which the next Set overwrites and which must not
    // outlive the object.
    const std::vector<std::vector<ZelPathPoint>>& GetPaths() override { return m_paths; }
    bool16 IsOpen() override { return m_open; }

private:
    std::vector<std::vector<ZelPathPoint>> m_paths;
    bool16 m_open = kFalse;
};

// Undo and redo are the host's: the geometry marks itself changed.
class CSetShapePathCmd final : public Command {
public:
    explicit CSetShapePathCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        // The data interface sits on the command's own boss; it is the one CreateItem filled
        // before processing the command.
        InterfacePtr<IShapePathCmdData> data(this, IID_ISHAPEPATHCMDDATA);
        const UIDList& items = *GetItemList();
        // Nothing to set is an error and not a silent success, so that CreateItem aborts and
        // leaves no item without an outline behind.
        if (!data || data->GetPaths().empty() || items.IsEmpty())
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IPathGeometry> geometry(items.GetRef(i), IPathGeometry::kDefaultIID);
            // Items earlier in the list have already been changed when a later one fails here.
            // This command does not restore them itself; in CreateItem the abort of the sequence
            // does.
            if (!geometry)
                return ErrorUtils::ZelSetGlobalErrorCode(1);
            // Clearing first makes the command replace the outline. Without it, an item that
            // already has paths would keep them beside the new ones.
            geometry->ClearPaths();
            for (const auto& path : data->GetPaths())
                geometry->AppendPath(path, data->IsOpen());
        }
    }
    ZelString* CreateName() override { return new ZelString("Set Path Points"); }
};

} // namespace

} // namespace handworks

// The aliases are needed here: the preprocessor would split a name such as CSizeTracker<false,
// true> at its comma into two macro arguments. The classes sit in an unnamed namespace and can be
// named only within this source file, so their registrations have to stay here too.
ZEL_REGISTER_IMPLEMENTATION(handworks::CLineTool, kLineToolImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CRectangleTool, kRectangleToolImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CRectangleFrameTool, kRectangleFrameToolImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::COvalTool, kOvalToolImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::COvalFrameTool, kOvalFrameToolImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CPolygonTool, kPolygonToolImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CPolygonFrameTool, kPolygonFrameToolImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CLineTracker, kLineTrackerImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CRectangleTracker, kRectangleTrackerImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CRectangleFrameTracker, kRectangleFrameTrackerImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::COvalTracker, kOvalTrackerImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::COvalFrameTracker, kOvalFrameTrackerImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CPolygonShapeTracker, kPolygonTrackerImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CPolygonFrameTracker, kPolygonFrameTrackerImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CLineTrackerRegister, kLineTrackerRegisterImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CRectangleTrackerRegister, kRectangleTrackerRegisterImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::COvalTrackerRegister, kOvalTrackerRegisterImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CPolygonTrackerRegister, kPolygonTrackerRegisterImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CShapePathCmdData, kShapePathCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CSetShapePathCmd, kSetShapePathCmdImpl)
