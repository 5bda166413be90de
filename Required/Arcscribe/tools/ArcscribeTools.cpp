// The type-on-path tools, their cursors and creation trackers, and the
// plug-in's tracker registration.
#include "Required/Arcscribe/tools/ArcscribeTools.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ITextHitTest.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Arcscribe/ArcscribeIDs.h"
#include "Required/Arcscribe/commands/CommandIDs.h"
#include "Required/Arcscribe/commands/ICommandData.h"
#include "Required/Arcscribe/data/IArcscribeData.h"
#include "Required/Arcscribe/ui/ArcscribeUI.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace arcscribe {

namespace {

constexpr int32_t kArcscribeToolType = 438;
constexpr int32_t kMaxHierarchyDepth = 64; // groups deeper than this are not searched

// What lies under a point of a view: the text of a type-on-path item
// (within the tolerance of its band), a path that can take text, the text
// of a text frame, or nothing.
struct PathHit {
    int32_t kind = 0; // 1 text on a path, 2 a path, 3 the text of a text frame, 0 nothing
    UIDRef path;      // the path item (for text: the path it runs on)
    bool carriesText = false;
    ZelPoint inner;   // the point in the path item's inner coordinates
    UID textFrame = kInvalidUID; // for text: the frame that holds it (a ghost spline or a frame's content)
};

// The text frame a graphic frame shows as its content (not a ghost spline:
// text on a path is found through its path), else kInvalidUID.
UID ContentTextFrame(IDataBase* db, IZelUnknown* item)
{
    InterfacePtr<IGraphicFrameData> frame(item, IGraphicFrameData::kDefaultIID);
    const UID content = frame && frame->HasContent() ? frame->GetContentUID() : kInvalidUID;
    if (content == kInvalidUID || !InterfacePtr<ITextFrame>(db, content, ITextFrame::kDefaultIID) ||
        InterfacePtr<IArcscribeSplineData>(db, content, IArcscribeSplineData::kDefaultIID))
        return kInvalidUID;
    return content;
}

// One path with at least one segment (compound paths take no text).
bool PassesPathCheck(IPathGeometry* geometry)
{
    return geometry && geometry->GetNumPaths() == 1 && geometry->GetNumSegments(0) != 0;
}

bool CarriesText(IDataBase* db, UID path)
{
    InterfacePtr<IArcscribeData> data(db, path, IArcscribeData::kDefaultIID);
    return data && data->GetItemUID() != kInvalidUID;
}

void Search(IDataBase* db, UID parent, const ZelPoint& pasteboard, int32_t depth, PathHit& best, double& bestDistance)
{
    InterfacePtr<IHierarchy> hierarchy(db, parent, IHierarchy::kDefaultIID);
    if (!hierarchy || depth > kMaxHierarchyDepth)
        return;
    for (int32_t i = 0; i < hierarchy->GetChildCount(); ++i) {
        const UID child = hierarchy->GetChildUID(i);
        InterfacePtr<IZelUnknown> item(db, child, IID_IZELUNKNOWN);
        if (!item)
            continue;
        const ZelPoint inner = InnerToPasteboardMatrix(item).Inverse().Transform(pasteboard);
        // A type-on-path item: its text band, along the path it runs on.
        if (InterfacePtr<IArcscribeItemLink> link{item, IArcscribeItemLink::kDefaultIID}) {
            const UID pathUID = link->GetPathItemUID();
            InterfacePtr<IArcscribeData> data(db, pathUID, IArcscribeData::kDefaultIID);
            InterfacePtr<IZelUnknown> path(db, pathUID, IID_IZELUNKNOWN);
            double distance = 0;
            const ZelPoint onPath = path ? InnerToPasteboardMatrix(path).Inverse().Transform(pasteboard) : inner;
            if (data && data->HitTestText(onPath, kPathHitTolerance, &distance) && (best.kind != 1 || distance < bestDistance)) {
                best = {1, UIDRef(db, pathUID), true, onPath, data->GetGhostSplineUID()};
                bestDistance = distance;
            }
            continue;
        }
        // The text of a text frame counts only where no path is hit.
        if (const UID text = ContentTextFrame(db, item); text != kInvalidUID && best.kind == 0) {
            Utils<ITextHitTest> hits;
            if (hits && hits->HitTestFrame(db, text, pasteboard, nullptr))
                best = {3, UIDRef(), false, inner, text};
        }
        InterfacePtr<IPathGeometry> geometry(item, IPathGeometry::kDefaultIID);
        if (best.kind != 1 && PassesPathCheck(geometry)) {
            double distance = std::numeric_limits<double>::infinity();
            ArcscribePathGeometry(geometry).NearestPoint(inner, &distance);
            if (distance <= kPathHitTolerance + kEpsilon && distance < bestDistance) {
                best = {2, UIDRef(db, child), CarriesText(db, child), inner};
                bestDistance = distance;
            }
        }
        Search(db, child, pasteboard, depth + 1, best, bestDistance);
    }
}

// The hit under a window point of a layout view: text on a path wins over
// paths; of several, the nearest. A spread holds few items next to a
// document, and a press touches only the front spread's.
PathHit HitTest(IZelUnknown* viewBoss, const ZelPoint& window)
{
    PathHit best;
    InterfacePtr<ILayoutView> view(viewBoss, ILayoutView::kDefaultIID);
    if (!view)
        return best;
    const ZelPoint pasteboard = view->GetPasteboardToDevice().Inverse().Transform(window);
    double bestDistance = std::numeric_limits<double>::infinity();
    Search(view->GetDataBase(), view->GetSpread(), pasteboard, 0, best, bestDistance);
    return best;
}

InterfacePtr<ISelectionManager> SelectionManager()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    return InterfacePtr<ISelectionManager>(app, ISelectionManager::kDefaultIID);
}

// The defaults new text on a path of that database starts with: its
// document's, else the application's.
ArcscribeOptions DefaultOptionsFor(IDataBase* db)
{
    ArcscribeOptions options;
    InterfacePtr<IDocument> doc(db, db ? db->GetRootUID() : kInvalidUID, IDocument::kDefaultIID);
    InterfacePtr<IZYPDefaultOptions> defaults(doc ? InterfacePtr<IZYPDefaultOptions>(db, doc->GetDocWorkSpace(), IZYPDefaultOptions::kDefaultIID)
                                                 : InterfacePtr<IZYPDefaultOptions>());
    if (!defaults) {
        Utils<IFrontDocUtils> utils;
        defaults = InterfacePtr<IZYPDefaultOptions>(
            utils ? static_cast<IZYPDefaultOptions*>(utils->QuerySessionWorkspace(IZYPDefaultOptions::kDefaultIID)) : nullptr);
    }
    if (defaults)
        defaults->Get(options);
    return options.MakeValid();
}

template <bool Vertical>
class CArcscribeTool final : public CTool {
public:
    explicit CArcscribeTool(IZelUnknown* boss) : CTool(boss, kArcscribeToolType, 1, 0) {}
    // A double-click on the tool's button opens the options dialog when the
    // menu's "&Options..." is enabled for the selection.
    void DisplayOptions() override
    {
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IActionManager> actions(app, IActionManager::kDefaultIID);
        if (actions && (actions->UpdateActionState(kArcscribeOptionsAction, nullptr) & kEnabledAction))
            OpenOptionsDialog(IDialogMgr::kModeless);
    }
};

template <bool Vertical>
class CArcscribeCursorProvider final : public CToolCursorProvider {
public:
    explicit CArcscribeCursorProvider(IZelUnknown* boss) : CToolCursorProvider(boss) {}
    int32_t GetCursor(const ZelPoint& where, uint32_t, PluginID* plugin) override
    {
        Utils<IFrontDocUtils> utils;
        InterfacePtr<IZelUnknown> view(utils ? utils->QueryFrontView() : nullptr);
        const PathHit hit = HitTest(view, where);
        const bool overText = hit.kind == 1 || hit.kind == 3;
        if (plugin)
            *plugin = overText ? kInvalidPlugin : kArcscribePlugInID;
        if (overText)
            return kHostTextCursor;
        if (hit.kind == 2 && !hit.carriesText)
            return Vertical ? kArcscribeVertOnPathCursor : kArcscribeHorzOnPathCursor;
        return Vertical ? kArcscribeVertCursor : kArcscribeHorzCursor;
    }
};

// The press finds the path, the drag moves the end along it, the release
// gives the range of the new text.
template <bool Vertical>
class CArcscribeCreationTracker final : public CTracker {
public:
    explicit CArcscribeCreationTracker(IZelUnknown* boss) : CTracker(boss) {}

    UIDRef m_path;
    bool m_started = false;
    bool m_dragged = false;
    ArcscribeOptions m_options;
    ArcscribeRange m_range;
    std::optional<ArcscribeRange> m_created;

private:
    bool Pressed(const ZelEvent& e) override
    {
        m_path = UIDRef();
        m_started = m_dragged = false;
        m_created.reset();
        m_typing = {};
        InterfacePtr<IZelUnknown> view(QueryView());
        const PathHit hit = HitTest(view, e.where);
        if (hit.kind == 1) // the text on a path: the user types into it
            return BeginTyping(hit.textFrame, PasteboardPoint(e.where));
        if (hit.kind == 2) {
            if (hit.carriesText)
                return true; // a path takes one text: the release creates nothing
            IDataBase* db = hit.path.GetDataBase();
            InterfacePtr<IPathGeometry> geometry(hit.path, IPathGeometry::kDefaultIID);
            m_options = DefaultOptionsFor(db);
            m_range = ArcscribeRange();
            m_range.vertical = Vertical ? kTrue : kFalse;
            m_range.geometry.SetFromPath(geometry);
            m_range.geometry.SetFlip(m_options.GetFlip() == 1 ? kTrue : kFalse);
            const double position = m_range.geometry.NearestPosition(hit.inner);
            m_range.SetStart(position);
            m_range.SetEnd(position);
            m_path = hit.path;
            m_started = true;
            m_feedback.Show(this, m_path, m_range.geometry, m_options.GetAlign(), false);
            return true;
        }
        if (hit.kind == 3)
            return BeginTyping(hit.textFrame, PasteboardPoint(e.where));
        if (InterfacePtr<ISelectionManager> selection = SelectionManager())
            selection->DeselectAll();
        return false;
    }
    void Moved(const ZelEvent& e) override
    {
        if (m_typing.frame.GetDataBase()) {
            SelectTo(PasteboardPoint(e.where));
            return;
        }
        if (!m_started)
            return;
        m_dragged = true;
        m_range.SetEnd(m_range.geometry.NearestPosition(InnerPoint(e.where)));
        m_feedback.Show(this, m_path, m_range.geometry, m_options.GetAlign(), false);
    }
    void Released(const ZelEvent& e) override
    {
        if (m_typing.frame.GetDataBase()) {
            SelectTo(PasteboardPoint(e.where));
            return;
        }
        if (!m_started)
            return;
        m_feedback.Erase(this);
        const double end = m_range.geometry.NearestPosition(InnerPoint(e.where));
        const auto extent = CreationExtent(m_range.geometry, m_range.GetStart(), end, m_dragged);
        if (!extent)
            return;
        ArcscribeRange created = m_range;
        created.SetStart(extent->first);
        created.SetEnd(extent->second);
        m_created = created;
        Create(created);
    }
    void Aborted() override
    {
        m_feedback.Erase(this);
        m_started = false;
        m_typing = {};
    }
    BracketFeedback m_feedback;

    // A press on text, as the host's text tool would take it: the caret
    // at the place the press gives in the frame's text, then, while the
    // mouse moves, the text from there to each place it reaches (a point
    // that hits no text keeps what is selected).
    struct Typing {
        UIDRef frame;
        UIDRef story;
        int32_t anchor = 0;
        int32_t end = 0;
    };
    Typing m_typing;

    bool BeginTyping(UID frameUID, const ZelPoint& pasteboard)
    {
        InterfacePtr<IZelUnknown> view(QueryView());
        InterfacePtr<ILayoutView> layout(view, ILayoutView::kDefaultIID);
        IDataBase* db = layout ? layout->GetDataBase() : nullptr;
        InterfacePtr<ITextFrame> frame(db, frameUID, ITextFrame::kDefaultIID);
        Utils<ITextHitTest> hits;
        int32_t index = 0;
        if (!frame || !hits || !hits->HitTestFrame(db, frameUID, pasteboard, &index))
            return false;
        m_typing = {UIDRef(db, frameUID), UIDRef(db, frame->GetStoryUID()), index, index};
        return Select(index, index);
    }
    void SelectTo(const ZelPoint& pasteboard)
    {
        Utils<ITextHitTest> hits;
        int32_t index = 0;
        if (!hits || !hits->HitTestFrame(m_typing.frame.GetDataBase(), m_typing.frame.GetUID(), pasteboard, &index) ||
            index == m_typing.end)
            return;
        m_typing.end = index;
        Select(std::min(m_typing.anchor, index), std::max(m_typing.anchor, index));
    }
    bool Select(int32_t start, int32_t end)
    {
        Utils<ISelectionCmdUtils> utils;
        RangeData range;
        range.start = start;
        range.end = end;
        InterfacePtr<ICommand> cmd(utils ? utils->MakeSelectTextCmd(range, m_typing.story) : nullptr);
        if (!cmd || CmdUtils::ProcessCommand(cmd) != 0) {
            m_typing = {};
            return false;
        }
        return true;
    }

    // "Set Arcscribe" on the path, in a sequence of that name, then the
    // insertion point at the start of the new text, in the same sequence.
    // A failed command aborts the sequence: nothing is left of it.
    void Create(const ArcscribeRange& range)
    {
        if (InterfacePtr<ISelectionManager> selection = SelectionManager())
            selection->DeselectAll();
        Utils<ICmdUtils> cmds;
        ICommandSequence* seq = cmds ? cmds->BeginCommandSequence() : nullptr;
        if (!seq)
            return;
        seq->SetName(ZelString("Set Arcscribe"));
        InterfacePtr<ICommand> set(CmdUtils::CreateCommand(kZYPSetArcscribeCmdBoss));
        InterfacePtr<IZYPPathTypeCmdData> data(set, IZYPPathTypeCmdData::kDefaultIID);
        if (data) {
            data->SetReference(m_path.GetDataBase(), m_path.GetUID());
            data->SetRange(range);
            data->SetOptions(m_options);
            set->SetItemList(UIDList(m_path.GetDataBase(), {m_path.GetUID()}));
        }
        if (!data || CmdUtils::ProcessCommand(set) != 0) {
            cmds->AbortCommandSequence(seq);
            return;
        }
        InterfacePtr<IArcscribeData> made(m_path, IArcscribeData::kDefaultIID);
        InterfacePtr<ITextFrame> frame(m_path.GetDataBase(), made ? made->GetGhostSplineUID() : kInvalidUID,
                                       ITextFrame::kDefaultIID);
        if (frame) {
            m_typing.story = UIDRef(m_path.GetDataBase(), frame->GetStoryUID());
            Select(0, 0);
            m_typing = {};
        }
        cmds->EndCommandSequence(seq);
    }

    ZelPoint InnerPoint(const ZelPoint& window) const
    {
        InterfacePtr<IZelUnknown> item(m_path.GetDataBase(), m_path.GetUID(), IID_IZELUNKNOWN);
        const ZelPoint pasteboard = PasteboardPoint(window);
        return item ? InnerToPasteboardMatrix(item).Inverse().Transform(pasteboard) : pasteboard;
    }
};

// The creation tracker's findings (on the same boss as the tracker).
class CArcscribeCreationData final : public CZelImplementation<IArcscribeCreationData> {
public:
    explicit CArcscribeCreationData(IZelUnknown* boss) : CZelImplementation(boss) {}
    UIDRef GetPath() override
    {
        if (auto* t = Tracker<false>())
            return t->m_path;
        if (auto* t = Tracker<true>())
            return t->m_path;
        return UIDRef();
    }
    bool16 GetCreatedRange(ArcscribeRange& out) override
    {
        const std::optional<ArcscribeRange>* created = nullptr;
        if (auto* t = Tracker<false>())
            created = &t->m_created;
        else if (auto* t2 = Tracker<true>())
            created = &t2->m_created;
        if (!created || !*created)
            return kFalse;
        out = **created;
        return kTrue;
    }

private:
    template <bool Vertical>
    CArcscribeCreationTracker<Vertical>* Tracker()
    {
        InterfacePtr<ITracker> tracker(this, ITracker::kDefaultIID);
        return dynamic_cast<CArcscribeCreationTracker<Vertical>*>(tracker.get());
    }
};

class CArcscribeTrackerRegister final : public CZelImplementation<ITrackerRegister> {
public:
    explicit CArcscribeTrackerRegister(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RegisterTrackers(ITrackerRegistry* registry) override
    {
        registry->AddTracker(kArcscribeHorzToolBoss, kToolTrackerKind, kArcscribeHorzCreationTrackerBoss);
        registry->AddTracker(kArcscribeVertToolBoss, kToolTrackerKind, kArcscribeVertCreationTrackerBoss);
        registry->AddTracker(kArcscribeItemBoss, kArcscribeCentreTrackerKind, kArcscribeCentreTrackerBoss);
        registry->AddTracker(kArcscribeItemBoss, kArcscribeEndPointTrackerKind, kArcscribeEndPointTrackerBoss);
    }
};

using CArcscribeHorzTool = CArcscribeTool<false>;
using CArcscribeVertTool = CArcscribeTool<true>;
using CArcscribeHorzCursor = CArcscribeCursorProvider<false>;
using CArcscribeVertCursor = CArcscribeCursorProvider<true>;
using CArcscribeHorzCreationTracker = CArcscribeCreationTracker<false>;
using CArcscribeVertCreationTracker = CArcscribeCreationTracker<true>;

} // namespace

} // namespace arcscribe

ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeHorzTool, arcscribe::kArcscribeHorzToolImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeVertTool, arcscribe::kArcscribeVertToolImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeHorzCursor, arcscribe::kArcscribeHorzCursorImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeVertCursor, arcscribe::kArcscribeVertCursorImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeHorzCreationTracker, arcscribe::kArcscribeHorzCreationTrackerImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeVertCreationTracker, arcscribe::kArcscribeVertCreationTrackerImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeCreationData, arcscribe::kArcscribeCreationDataImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeTrackerRegister, arcscribe::kArcscribeTrackerRegisterImpl)
