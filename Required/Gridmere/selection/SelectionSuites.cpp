// The small answers of the table selection classes: the stroke edges a
// selection works on, the area selector that selects through a command,
// the bounds of the selected cells, the snapshots of a selection and the
// name of the selection's context menu. Each reads the selection afresh
// from its boss.
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/IStoryOptionsSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/CellStrokeInfo.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/ITableStrokeEdges.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"
#include "Required/Gridmere/selection/SelectionMessages.h"

#include <algorithm>

namespace gridmere {

namespace {

// Gives the table selection's boss its smaller interfaces, nearly all of them worked out on demand
// from neighbours on the same boss, such as the target or observer that knows the table and area.
// The stroke edges alone keep state between calls. Changes to the selection or the story are
// carried out by commands: restoring a snapshot goes through the area selector's command, and the
// story options share helpers that find the story and prepare a command for it. A missing
// neighbour generally ends in an empty answer, a return without effect or the error 1.
constexpr ImplementationID kTableStrokeEdgesImpl{0xb6fd};
constexpr ImplementationID kTableAreaSelectorImpl{0x10467};
constexpr ImplementationID kTableSelectionBoundsImpl{0x10465};
constexpr ImplementationID kTableContextMenuNameImpl{0xb69e};
constexpr ImplementationID kTableSelectionSnapshotsImpl{0x10466};
constexpr ImplementationID kTableStoryOptionsImpl{0x10450};

// The choice an edge object starts with, before SetChosenEdges or Refresh has replaced it.
constexpr uint32_t kAllEdges = 0x3f;

// The edges as the user sees them in a vertical story: the page turned a
// quarter to the right.
uint32_t TurnedEdges(uint32_t e)
{
    // The result is collected in a second variable because the edges form a cycle: top becomes
    // left, left becomes bottom, bottom becomes right and right becomes top. Changing e in place
    // would let a top edge, once turned to left, be turned again to bottom. Top with inner
    // horizontal gives left with inner vertical. The mapping is not its own inverse, so edges that
    // are already turned must not be passed in again.
    uint32_t out = 0;
    if (e & CellStrokeInfo::kInnerHorizontal)
        out |= CellStrokeInfo::kInnerVertical;
    if (e & CellStrokeInfo::kInnerVertical)
        out |= CellStrokeInfo::kInnerHorizontal;
    if (e & CellStrokeInfo::kTopEdge)
        out |= CellStrokeInfo::kLeftEdge;
    if (e & CellStrokeInfo::kBottomEdge)
        out |= CellStrokeInfo::kRightEdge;
    if (e & CellStrokeInfo::kLeftEdge)
        out |= CellStrokeInfo::kBottomEdge;
    if (e & CellStrokeInfo::kRightEdge)
        out |= CellStrokeInfo::kTopEdge;
    return out;
}

// The choice is stored as it was set and turned when it is read, so a change of story direction
// needs no update here, and the comparisons in SetChosenEdges and Refresh work on unturned values.
class CTableStrokeEdges final : public CZelImplementation<ITableStrokeEdges> {
public:
    explicit CTableStrokeEdges(IZelUnknown* boss) : CZelImplementation(boss) {}

    uint32_t GetChosenEdges() override
    {
        // Outside the Japanese feature set the choice is given as stored, without looking for a
        // table or its story.
        if (WLocaleSetting::GetLocale().featureSet != kJapaneseFeatureSet)
            return m_chosen;
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        InterfacePtr<IGridmere> table(target ? target->QueryTable() : nullptr);
        // The table is tested first, so the direction is asked of a real table alone; without a
        // target or table the stored edges are returned.
        return table && TableStoryIsVertical(table) ? TurnedEdges(m_chosen) : m_chosen;
    }
    void SetChosenEdges(uint32_t edges, bool16 notify) override
    {
        // Setting the same edges again sends no notice, so observers hear of real changes only.
        if (edges == m_chosen)
            return;
        // Stored before the broadcast, so an observer that reads the edges while handling the
        // notice gets the new ones.
        m_chosen = edges;
        if (notify)
            BroadcastSelectionChanged(this);
    }
    // Starts the choice over from the edges on offer, but just when the area or that offer differs
    // from the last call. If the user has narrowed the choice to the top edge, a further call with
    // the same cells keeps it; moving to another cell replaces it, even when the offer there is
    // the same.
    void Refresh() override
    {
        InterfacePtr<ITableSelection> selection(this, ITableSelection::kDefaultIID);
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        Utils<ITableUtils> utils;
        if (!selection || !target || !utils)
            return;
        const GridArea area = selection->GetArea();
        const uint32_t offered = utils->GetStrokeEdges(target);
        if (area == m_lastArea && offered == m_lastOffered)
            return;
        m_lastArea = area;
        m_lastOffered = offered;
        // Set without a notice to the observers. It may return early because the edges happen to
        // be equal, so the attribute values are dropped separately below: they were gathered for
        // the earlier area or offer.
        SetChosenEdges(offered, kFalse);
        if (InterfacePtr<ICellAttributeSuite> cells{this, ICellAttributeSuite::kDefaultIID})
            cells->Invalidate();
    }

private:
    uint32_t m_chosen = kAllEdges;
    GridArea m_lastArea = kZeroGridArea;
    uint32_t m_lastOffered = 0;
};

class CTableAreaSelector final : public CZelImplementation<ITableAreaSelector> {
public:
    explicit CTableAreaSelector(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SelectArea(IZelUnknown* table, GridArea area, int16_t flag) override
    {
        Utils<ICmdUtils> cmds;
        // The command is given the table as database and UID rather than as a pointer, so the
        // interface pointer need not outlive this call.
        const UIDRef ref = ::GetUIDRef(table);
        InterfacePtr<ICommand> cmd(cmds && ref.GetDataBase() ? cmds->CreateCommand(kTableAreaUtilCmdBoss) : nullptr);
        InterfacePtr<ITableAreaUtilCmdData> data(cmd, ITableAreaUtilCmdData::kDefaultIID);
        // One check covers three cases: no command utility, a table without a database, and a
        // command without the data interface.
        if (!data)
            return;
        data->SetTable(ref.GetDataBase(), ref.GetUID());
        data->SetArea(area);
        // Passed on unread; RestoreSnapshot gives 1 here.
        data->SetFirstFlag(flag);
        cmds->ProcessCommand(cmd);
    }
};

// The selected cells' outer bounds (outside their strokes) in the frame
// that shows the area's top row, on the pasteboard: the cells of the rows
// that frame shows.
class CTableSelectionBounds final : public CZelImplementation<ISelectionBounds> {
public:
    explicit CTableSelectionBounds(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelRect GetBounds() override
    {
        InterfacePtr<ITableTargetObserver> observer(this, ITableTargetObserver::kDefaultIID);
        InterfacePtr<IGridmere> table(observer ? observer->QueryTable() : nullptr);
        GridArea area = observer ? observer->GetArea() : kZeroGridArea;
        InterfacePtr<ITableFrameList> frames(table, ITableFrameList::kDefaultIID);
        // An empty area is not looked up at all. A missing observer, table, frame list or layout
        // ends the same way, in the default rectangle below.
        InterfacePtr<ITableLayout> layout(frames && !area.IsEmpty() ? frames->QueryLayoutForRow(area.topRow) : nullptr);
        if (!layout)
            return {};
        // Cuts the local copy, leaving the observer's area as it was. With rows 2 up to 9 selected
        // and a frame that ends before row 6, the cells of rows 2 to 5 count. The top needs no
        // cut, because the layout was chosen by that row.
        area.bottomRow = std::min(area.bottomRow, layout->GetGridArea().bottomRow);
        ZelRect r{};
        // The table needs no check of its own: a layout can have been found just by way of it.
        for (auto it = table->BeginCells(area), end = table->EndCells(area); it != end; ++it)
            r = RectUnion(r, layout->GetCellBounds(*it, kCellOutsideStrokes));
        // Cell bounds are in the frame's inner coordinates, so they are joined first and moved to
        // the pasteboard once. An empty result is returned without the transform, which could give
        // it a place where no cell is.
        return RectIsEmpty(r) ? ZelRect{} : layout->GetInnerToPasteboard().TransformRect(r);
    }
    ZelPoint GetCenter() override
    {
        // Halfway between opposite sides: left 10 and right 50 give 30. Without visible cells this
        // is the middle of the default rectangle, so GetBounds has to be asked to tell the two
        // cases apart.
        const ZelRect r = GetBounds();
        return {(double(r.left) + double(r.right)) / 2, (double(r.top) + double(r.bottom)) / 2};
    }
};

// A snapshot keeps the table and area in an object of its own (class
// 0xb616, its target holding them). Nothing watches the table for it: rows
// deleted since can leave the kept area reaching past the table, which
// IsSnapshotValid tells.
class CTableSelectionSnapshots final : public CZelImplementation<ISelectionSnapshots> {
public:
    explicit CTableSelectionSnapshots(IZelUnknown* boss) : CZelImplementation(boss) {}
    SelectionSnapshot* CreateSnapshot() override
    {
        InterfacePtr<IZelUnknown> object(CreateObject(kTableTargetSelectionBoss, ISelectionSnapshots::kDefaultIID));
        InterfacePtr<ITableTarget> own(this, ITableTarget::kDefaultIID);
        InterfacePtr<ITableTarget> kept(object, ITableTarget::kDefaultIID);
        // If either target is missing the snapshot is still made, just without a table and area,
        // so callers get an object in each case and learn from IsSnapshotEmpty or IsSnapshotValid
        // whether it is of use.
        if (own && kept) {
            kept->SetTableRef(own->GetTableRef());
            kept->SetArea(own->GetArea());
        }
        // forget gives up the local pointer's reference to the object so that the snapshot can
        // carry it on; without it the reference would be dropped at the end of this method.
        return new SelectionSnapshot(AttributeBossUtilities::ClassOf(this), object.forget());
    }
    // Put back through the host's table selection, selecting with the
    // table-area command as a user's selection would be.
    void RestoreSnapshot(const SelectionSnapshot* snapshot) override
    {
        InterfacePtr<ITableTarget> kept(snapshot ? snapshot->GetObject() : nullptr, ITableTarget::kDefaultIID);
        if (!kept)
            return;
        InterfacePtr<IGridmere> table(kept->QueryTable());
        Utils<ISelectionUtils> utils;
        InterfacePtr<IZelUnknown> selection(utils ? utils->QueryTableSelectionHelper() : nullptr);
        InterfacePtr<ITableAreaSelector> selector(selection, ITableAreaSelector::kDefaultIID);
        // The kept area is passed on as it is. Whether it still fits the table is the question
        // IsSnapshotValid answers, so that has to be asked beforehand.
        if (table && selector)
            selector->SelectArea(table, kept->GetArea(), 1);
    }
    bool16 IsSnapshotEmpty(const SelectionSnapshot* snapshot) override
    {
        // No snapshot at all counts as not empty, whereas a snapshot whose object has no target
        // counts as empty.
        if (!snapshot)
            return kFalse;
        InterfacePtr<ITableTarget> kept(snapshot->GetObject(), ITableTarget::kDefaultIID);
        if (!kept)
            return kTrue;
        const UIDRef ref = kept->GetTableRef();
        // The conditional operator binds more loosely than the three tests, so one of them being
        // true is enough for kTrue.
        return kept->GetArea().IsEmpty() || !ref.GetDataBase() || ref.GetUID() == kInvalidUID ? kTrue : kFalse;
    }
    bool16 IsSnapshotValid(const SelectionSnapshot* snapshot) override
    {
        InterfacePtr<ITableTarget> kept(snapshot ? snapshot->GetObject() : nullptr, ITableTarget::kDefaultIID);
        if (!kept)
            return kFalse;
        const UIDRef ref = kept->GetTableRef();
        // The database is tested before it is used for the class lookup, and the lookup comes
        // before QueryTable, so a UID that no longer names an object is turned away early.
        if (!ref.GetDataBase() || ref.GetDataBase()->GetClass(ref.GetUID()) == kInvalidClass)
            return kFalse;
        InterfacePtr<IGridmere> table(kept->QueryTable());
        const GridArea area = kept->GetArea();
        // The whole area has to lie within the table as it is now. An area of rows 2 up to 5 kept
        // from a table of 5 rows fails once two rows are deleted, since the table then ends at row
        // 3.
        return table && area != kZeroGridArea && table->GetTotalArea().Contains(area) ? kTrue : kFalse;
    }
};

class CTableContextMenuName final : public CZelImplementation<IContextMenuName> {
public:
    explicit CTableContextMenuName(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 HasContextMenu() override { return kTrue; }
    ZelString GetContextMenu() override
    {
        ZelString name;
        name.SetCString("RtMouseTable", 0);
        return name;
    }
};

// The options of the story that holds the selected table, each read from
// the story and changed through a command (one undo step).
class CTableStoryOptions final : public CZelImplementation<IStoryOptionsSuite> {
public:
    explicit CTableStoryOptions(IZelUnknown* boss) : CZelImplementation(boss) {}

    // Like the other CanGet methods this asks just for a selected table. The story is looked up
    // later, in Read, so a getter can still return an empty vector after a yes, and its first
    // element must not be taken unchecked.
    bool16 CanGetMarginAdjustment() override { return HasTable(); }
    std::vector<bool16> GetMarginAdjustment() override
    {
        return Read<bool16>([](IStoryOptions* o) { return o->GetMarginAdjustmentClass() == kOpticalMarginAdjustmentBoss; });
    }
    bool16 CanGetMarginSize() override { return HasTable(); }
    std::vector<double> GetMarginSize() override
    {
        return Read<double>([](IStoryOptions* o) { return o->GetMarginAdjustmentSize(); });
    }
    bool16 CanGetVertical() override { return HasTable(); }
    std::vector<bool16> GetVertical() override
    {
        return Read<bool16>([](IStoryOptions* o) { return o->IsVertical() != 0; });
    }
    bool16 CanGetMarginFlag() override { return HasTable(); }
    std::vector<bool16> GetMarginFlag() override
    {
        return Read<bool16>([](IStoryOptions* o) { return o->GetMarginAdjustmentFlag() != 0; });
    }
    int32_t SetMarginAdjustment(int32_t on) override
    {
        InterfacePtr<ICommand> cmd(StoryCommand(kSetMarginAdjustmentOnCmdBoss));
        InterfacePtr<IBoolData> value(cmd, IBoolData::kDefaultIID);
        // Without a story, a command utility or a command, StoryCommand gives null and so does
        // this lookup; the caller gets 1, nothing having been changed.
        if (!value)
            return 1;
        value->Set(on ? kTrue : kFalse);
        // The utility needs no check at this point, because StoryCommand could not have made the
        // command without it.
        return Utils<ICmdUtils>()->ProcessCommand(cmd);
    }
    int32_t SetMarginSize(double size) override
    {
        InterfacePtr<ICommand> cmd(StoryCommand(kSetMarginAdjustmentSizeCmdBoss));
        InterfacePtr<IRealData> value(cmd, IRealData::kDefaultIID);
        if (!value)
            return 1;
        value->Set(size);
        return Utils<ICmdUtils>()->ProcessCommand(cmd);
    }
    // The stories' direction in one step; a story whose margin adjustment
    // has its flag has its whole text gone over by the flag's command when
    // the flag utility says so.
    int32_t SetVertical(int32_t vertical) override
    {
        const UIDList stories = GetStoryList();
        Utils<ICmdUtils> cmds;
        if (stories.Length() == 0 || !cmds)
            return 1;
        // One story with the flag is enough, and the loop stops at the first. The utility's answer
        // below can still cancel the extra pass, as can its absence.
        bool flag = false;
        for (int32_t i = 0; i < stories.Length() && !flag; ++i)
            if (InterfacePtr<IStoryOptions> options{stories.GetRef(i), IStoryOptions::kDefaultIID})
                flag = options->GetMarginAdjustmentFlag() != 0;
        if (flag) {
            Utils<IMarginFlagUtils> utils;
            flag = utils && utils->GetFlagValue(stories, nullptr, 0, 2) != 0;
        }
        // From here on the sequence has to be closed on each path, which is why the loops leave
        // with break and an error instead of returning.
        ICommandSequence* seq = cmds->BeginCommandSequence();
        if (!seq)
            return 1;
        int32_t error = 0;
        // The directions of the stories are all set before the text pass below begins, and the
        // first error stops both loops.
        for (int32_t i = 0; i < stories.Length() && error == 0; ++i) {
            InterfacePtr<ICommand> cmd(cmds->CreateCommand(kSetStoryDirectionCmdBoss));
            InterfacePtr<IUIDData> story(cmd, IUIDData::kDefaultIID);
            InterfacePtr<IBoolData> value(cmd, IBoolData::kDefaultIID);
            if (!story || !value) {
                error = 1;
                break;
            }
            story->Set(stories.GetRef(i));
            // Just the value 1 means vertical; 0, 2 or a negative number sets the other direction.
            value->Set(vertical == 1 ? kTrue : kFalse);
            error = cmds->ProcessCommand(cmd);
        }
        // With flag false the loop condition fails at once and the sequence holds the direction
        // commands alone.
        for (int32_t i = 0; flag && i < stories.Length() && error == 0; ++i) {
            InterfacePtr<ITextModel> model(stories.GetRef(i), ITextModel::kDefaultIID);
            InterfacePtr<ICommand> cmd(cmds->CreateCommand(kMarginFlagTextCmdBoss));
            InterfacePtr<ITextRangeData> range(cmd, ITextRangeData::kDefaultIID);
            if (!model || !range) {
                error = 1;
                break;
            }
            // A separate list for each story, because the range set next is measured in that
            // story's text: from 0 to its total length.
            cmd->SetItemList(UIDList(stories.GetDataBase(), {stories[i]}));
            range->SetRange(RangeData{0, model->TotalLength(), 0});
            error = cmds->ProcessCommand(cmd);
        }
        if (error != 0) {
            // Aborted rather than ended, and the error of the failing step is returned, not the
            // outcome of the abort.
            cmds->AbortCommandSequence(seq);
            return error;
        }
        return cmds->EndCommandSequence(seq);
    }
    int32_t SetMarginFlag(int16_t flag) override
    {
        InterfacePtr<ICommand> cmd(StoryCommand(kMarginFlagCmdBoss));
        InterfacePtr<IBoolData> value(cmd, IBoolData::kDefaultIID);
        if (!value)
            return 1;
        // The extra value is looked up just when the flag is switched on. If the utility or the
        // interface is missing it is left unset and the command runs all the same.
        if (flag) {
            Utils<IMarginFlagUtils> utils;
            InterfacePtr<IMarginFlagValue> extra(cmd, IMarginFlagValue::kDefaultIID);
            if (utils && extra)
                extra->Set(utils->GetFlagValue(*cmd->GetItemList(), nullptr, 0, 2));
        }
        value->Set(flag ? kTrue : kFalse);
        return Utils<ICmdUtils>()->ProcessCommand(cmd);
    }
    bool16 HasTable() override
    {
        InterfacePtr<IGridmere> table(QueryTable());
        return table ? kTrue : kFalse;
    }
    IStoryOptions* QueryStoryOptions() override
    {
        // A reference without a database is how StoryRef reports that there is no story; this
        // method and GetStoryList both test for that.
        const UIDRef story = StoryRef();
        return story.GetDataBase() ? static_cast<IStoryOptions*>(story.InstantiateOrNil(IStoryOptions::kDefaultIID))
                                   : nullptr;
    }
    UIDList GetStoryList() override
    {
        const UIDRef story = StoryRef();
        return story.GetDataBase() ? UIDList(story.GetDataBase(), {story.GetUID()}) : UIDList();
    }

private:
    IGridmere* QueryTable()
    {
        // The pointer is returned with the reference that the target's query gave, and HasTable
        // and StoryRef hold it in an InterfacePtr so that it is released.
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        return target ? target->QueryTable() : nullptr;
    }
    UIDRef StoryRef()
    {
        InterfacePtr<IGridmere> table(QueryTable());
        InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
        // A table without a link and a link with an invalid story UID both become the default
        // reference, so callers have a single case to test.
        return link && link->GetStoryRef().GetUID() != kInvalidUID ? link->GetStoryRef() : UIDRef();
    }
    template <class T, class F>
    std::vector<T> Read(F value)
    {
        // Gives one element for the story, or none without its options. The value is converted to
        // T before it enters the braces, because list initialisation refuses narrowing
        // conversions.
        InterfacePtr<IStoryOptions> options(QueryStoryOptions());
        return options ? std::vector<T>{T(value(options.get()))} : std::vector<T>{};
    }
    // A new command of the class over the story, null without one.
    ICommand* StoryCommand(ClassID cls)
    {
        // The story is put on the command here, so the setters have just their own value left to
        // fill in before processing. The command comes back as a plain pointer, and they hold it
        // in an InterfacePtr.
        const UIDList stories = GetStoryList();
        Utils<ICmdUtils> cmds;
        ICommand* cmd = stories.Length() > 0 && cmds ? cmds->CreateCommand(cls) : nullptr;
        if (cmd)
            cmd->SetItemList(stories);
        return cmd;
    }
};

} // namespace

// Pairs each class with its ID from the top of the file. The classes are in an unnamed namespace,
// so a new one has to be registered here as well.
ZEL_REGISTER_IMPLEMENTATION(CTableStrokeEdges, kTableStrokeEdgesImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableAreaSelector, kTableAreaSelectorImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableSelectionBounds, kTableSelectionBoundsImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableContextMenuName, kTableContextMenuNameImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableSelectionSnapshots, kTableSelectionSnapshotsImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableStoryOptions, kTableStoryOptionsImpl)

} // namespace gridmere
