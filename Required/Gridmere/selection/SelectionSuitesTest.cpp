// The table selection's small answers: the stroke edges it works on and
// their refresh, the area selector that selects through the table-area
// command, the bounds of the selected cells on the pasteboard, and the
// context menu's name.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IStoryOptions.h"
#include "Platform/Public/IStoryOptionsSuite.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Required/Gridmere/draw/DrawFixture.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/ITableSuite.h"
#include "Required/Gridmere/selection/ITableStrokeEdges.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gridmere {
namespace {

class Messages : public CObserver {
public:
    Messages() : CObserver(nullptr, ZelIID(0xfe87)) {}
    void Update(ClassID, ISubject*, ZelIID protocol, void* changedBy) override
    {
        if (protocol == IID_ISELECTIONMESSAGEPROTOCOL && changedBy &&
            static_cast<const SelectionMessage*>(changedBy)->type == 0)
            ++count;
    }
    int count = 0;
};

class SelectionSuitesTest : public testing::DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        m_selection = InterfacePtr<ITableSelection>(CreateObjectTyped<ITableSelection>(kTableSelectionBoss));
        ASSERT_TRUE(m_selection);
    }
    void Select(const GridArea& area)
    {
        InterfacePtr<IGridmere> grid(m_table, IGridmere::kDefaultIID);
        m_selection->Select(grid, area, 0, kFalse, kFalse);
    }
    InterfacePtr<ITableSelection> m_selection;
    UIDRef m_table;
};

// From one cell to the two cells below one another the offered edges grow
// from the outer four to the line between the rows as well: a refresh takes
// them as chosen, untold, and drops the attribute report once; a refresh
// with nothing changed keeps both.
TEST_F(SelectionSuitesTest, ARefreshTakesTheEdgesTheNewAreaOffers)
{
    m_table = Table(4, 3);
    InterfacePtr<ITableStrokeEdges> edges(m_selection, ITableStrokeEdges::kDefaultIID);
    InterfacePtr<ICellAttributeSuite> report(m_selection, ICellAttributeSuite::kDefaultIID);
    ASSERT_TRUE(edges && report);
    EXPECT_EQ(edges->GetChosenEdges(), 0x3fu) << "all until set";
    Select({1, 1, 2, 2});
    edges->Refresh();
    EXPECT_EQ(edges->GetChosenEdges(), 0xfu);

    Select({1, 1, 3, 2});
    report->CountValues(kCellFillTintAttrBoss);
    ASSERT_TRUE(report->IsValid());
    Messages messages;
    InterfacePtr<ISubject> subject(m_selection, ISubject::kDefaultIID);
    subject->AttachObserver(&messages, IID_ISELECTIONMESSAGEPROTOCOL, ZelIID(0xfe87));
    edges->Refresh();
    EXPECT_EQ(edges->GetChosenEdges(), 0x1fu);
    EXPECT_FALSE(report->IsValid()) << "the report is gathered again";
    EXPECT_EQ(messages.count, 0) << "a refresh is not told";
    report->CountValues(kCellFillTintAttrBoss);
    edges->Refresh();
    EXPECT_TRUE(report->IsValid()) << "nothing changed since the last refresh";

    edges->SetChosenEdges(0x3, kTrue);
    edges->SetChosenEdges(0x3, kTrue);
    EXPECT_EQ(edges->GetChosenEdges(), 0x3u);
    EXPECT_EQ(messages.count, 1) << "a change told once, the same edges not again";
    subject->DetachObserver(&messages, IID_ISELECTIONMESSAGEPROTOCOL, ZelIID(0xfe87));
}

// Under the Japanese feature set, in a vertical story, the chosen edges
// read as the user sees them on the turned page; otherwise as stored.
TEST_F(SelectionSuitesTest, TheChosenEdgesReadTurnedInAVerticalStoryOfTheJapaneseFeatureSet)
{
    m_table = Table(4, 3);
    Select({1, 1, 2, 2});
    InterfacePtr<ITableStrokeEdges> edges(m_selection, ITableStrokeEdges::kDefaultIID);
    const auto setDirection = [&](bool16 vertical) {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kSetStoryDirectionCmdBoss));
        InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(m_db, m_story));
        InterfacePtr<IBoolData>(cmd, IBoolData::kDefaultIID)->Set(vertical);
        ASSERT_EQ(m_cmds->ProcessCommand(cmd), 0);
    };
    const struct {
        const char* name;
        uint16_t featureSet;
        bool vertical;
        uint32_t chosen, read;
    } cases[] = {
        {"Japanese, vertical: top and the lines between rows", kJapaneseFeatureSet, true, 0x14, 0x21},
        {"Japanese, vertical: left, right and bottom", kJapaneseFeatureSet, true, 0xb, 0xe},
        {"Japanese, vertical: all", kJapaneseFeatureSet, true, 0x3f, 0x3f},
        {"Japanese, horizontal", kJapaneseFeatureSet, false, 0x14, 0x14},
        {"Roman, vertical", kRomanFeatureSet, true, 0x14, 0x14},
    };
    const uint16_t before = m_host.Host().FeatureSet();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_host.Host().SetFeatureSet(c.featureSet);
        setDirection(c.vertical ? kTrue : kFalse);
        edges->SetChosenEdges(c.chosen, kFalse);
        EXPECT_EQ(edges->GetChosenEdges(), c.read);
    }
    m_host.Host().SetFeatureSet(before);
}

// The area selector selects through the table-area command, which selects
// in the host's table selection while the pointer tool is in use.
TEST_F(SelectionSuitesTest, TheAreaSelectorSelectsThroughTheCommand)
{
    m_table = Table(4, 3);
    InterfacePtr<ITableAreaSelector> selector(m_selection, ITableAreaSelector::kDefaultIID);
    ASSERT_TRUE(selector);
    selector->SelectArea(InterfacePtr<IGridmere>(m_table, IGridmere::kDefaultIID), {1, 1, 3, 2}, 1);
    Utils<ISelectionUtils> utils;
    InterfacePtr<ITableSelection> host(static_cast<ITableSelection*>(utils->QueryTableSelectionHelper()));
    ASSERT_TRUE(host);
    EXPECT_EQ(host->GetArea(), (GridArea{1, 1, 3, 2}));
    host->Deselect(kFalse);
}

// The bounds are the selected cells' outer bounds in the frame showing the
// area's top row, on the pasteboard; rows in a later frame are left out.
TEST_F(SelectionSuitesTest, TheBoundsAreTheCellsOfTheFrameShowingTheTopRow)
{
    host::NewTextFrame(m_db, m_story, {0, 0, 250, 100}, 1, 0.0);
    host::NewTextFrame(m_db, m_story, {300, 0, 550, 300}, 1, 0.0);
    m_table = Table(8, 3, 20, 60);
    const std::vector<UID> frames = Frames(m_table);
    ASSERT_EQ(frames.size(), 2u);
    InterfacePtr<ITableLayout> first(m_db, frames[0], ITableLayout::kDefaultIID);
    const int32_t split = first->GetGridArea().bottomRow;
    InterfacePtr<ISelectionBounds> bounds(m_selection, ISelectionBounds::kDefaultIID);
    ASSERT_TRUE(bounds);
    EXPECT_TRUE(RectIsEmpty(bounds->GetBounds())) << "nothing selected";
    Select({1, 1, 8, 3});
    const ZelRect a = first->GetCellBounds({1, 1}, kCellOutsideStrokes);
    const ZelRect z = first->GetCellBounds({split - 1, 2}, kCellOutsideStrokes);
    const ZelRect expected = first->GetInnerToPasteboard().TransformRect({a.left, a.top, z.right, z.bottom});
    EXPECT_EQ(bounds->GetBounds(), expected);
    const ZelPoint centre = bounds->GetCenter();
    EXPECT_DOUBLE_EQ(double(centre.x), (double(expected.left) + double(expected.right)) / 2);
    EXPECT_DOUBLE_EQ(double(centre.y), (double(expected.top) + double(expected.bottom)) / 2);
}

// A snapshot holds the table and area: valid while both exist, invalid once
// rows went so that the area reaches past the table, or once the table
// went; put back, it selects the area in the host's table selection. A
// null snapshot is neither empty nor valid.
TEST_F(SelectionSuitesTest, ASnapshotIsValidWhileItsTableAndAreaExist)
{
    m_table = Table(4, 3);
    InterfacePtr<ISelectionSnapshots> snapshots(m_selection, ISelectionSnapshots::kDefaultIID);
    ASSERT_TRUE(snapshots);
    EXPECT_FALSE(snapshots->IsSnapshotEmpty(nullptr));
    EXPECT_FALSE(snapshots->IsSnapshotValid(nullptr));
    std::unique_ptr<SelectionSnapshot> none(snapshots->CreateSnapshot());
    EXPECT_TRUE(snapshots->IsSnapshotEmpty(none.get())) << "nothing selected";
    EXPECT_FALSE(snapshots->IsSnapshotValid(none.get()));

    Select({2, 1, 4, 3});
    std::unique_ptr<SelectionSnapshot> taken(snapshots->CreateSnapshot());
    EXPECT_EQ(taken->GetClass(), kTableSelectionBoss);
    const SelectionSnapshot copy = *taken;
    EXPECT_FALSE(snapshots->IsSnapshotEmpty(&copy));
    EXPECT_TRUE(snapshots->IsSnapshotValid(&copy));

    snapshots->RestoreSnapshot(&copy);
    Utils<ISelectionUtils> utils;
    InterfacePtr<ITableSelection> host(static_cast<ITableSelection*>(utils->QueryTableSelectionHelper()));
    EXPECT_EQ(host->GetArea(), (GridArea{2, 1, 4, 3}));
    host->Deselect(kFalse);

    InterfacePtr<ITableCommands> commands(m_table, ITableCommands::kDefaultIID);
    ASSERT_EQ(commands->DeleteRows({3, 1}), 0);
    EXPECT_FALSE(snapshots->IsSnapshotValid(taken.get())) << "the area reaches past the table";
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_TRUE(snapshots->IsSnapshotValid(taken.get()));
    InterfacePtr<ITableSuite> suite(m_selection, ITableSuite::kDefaultIID);
    ASSERT_TRUE(suite->CanDeleteTable());
    suite->DeleteTable();
    EXPECT_FALSE(snapshots->IsSnapshotValid(taken.get())) << "the table went";
    EXPECT_FALSE(snapshots->IsSnapshotEmpty(taken.get()));
}

TEST_F(SelectionSuitesTest, TheContextMenuIsTheTablesAndNotTranslated)
{
    InterfacePtr<IContextMenuName> menu(m_selection, IContextMenuName::kDefaultIID);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->HasContextMenu());
    const ZelString name = menu->GetContextMenu();
    EXPECT_EQ(name.GetPlatformString(), "RtMouseTable");
    EXPECT_FALSE(name.GetTranslatable());
}

// The table suite's selection hooks: a selection change drops the cells'
// attribute report, an attribute change keeps it; both mark the suite in
// the outgoing list, once however often they are called.
TEST_F(SelectionSuitesTest, TheSuitesHooksMarkItOnceAndASelectionChangeDropsTheReport)
{
    m_table = Table(4, 3);
    InterfacePtr<ITableSuite> suite(m_selection, ITableSuite::kDefaultIID);
    InterfacePtr<ICellAttributeSuite> report(m_selection, ICellAttributeSuite::kDefaultIID);
    ASSERT_TRUE(suite && report);
    Select({0, 0, 1, 1});
    report->CountValues(kCellFillTintAttrBoss);
    SelectionMessageList outgoing;
    suite->SelectionAttributesChanged(&outgoing, 0);
    EXPECT_TRUE(report->IsValid());
    suite->SelectionChanged(0, &outgoing);
    suite->SelectionChanged(0, &outgoing);
    EXPECT_FALSE(report->IsValid());
    ASSERT_EQ(outgoing.Entries().size(), 1u);
    EXPECT_EQ(outgoing.Entries()[0].first, IID_ITABLESUITE);
    suite->SelectionChanged(0, nullptr); // no list: nothing to mark
}

// The frames that show the selected cells' text: each once, in the order
// of the rows, only those of the rows selected.
TEST_F(SelectionSuitesTest, TheTextFocusFramesAreTheFramesShowingTheSelectedCells)
{
    host::NewTextFrame(m_db, m_story, {0, 0, 250, 100}, 1, 0.0);
    host::NewTextFrame(m_db, m_story, {300, 0, 550, 300}, 1, 0.0);
    m_table = Table(8, 3, 20, 60);
    for (int32_t row = 0; row < 8; ++row)
        Text(m_table, {row, 1}, u"x");
    Compose();
    const std::vector<UID> layouts = Frames(m_table);
    ASSERT_EQ(layouts.size(), 2u);
    InterfacePtr<ITableLayout> first(m_db, layouts[0], ITableLayout::kDefaultIID);
    const int32_t split = first->GetGridArea().bottomRow;
    const std::vector<UID> frames = m_db->UIDsOfClass(kTextFrameBoss);
    ASSERT_EQ(frames.size(), 2u);

    InterfacePtr<ITableSuite> suite(m_selection, ITableSuite::kDefaultIID);
    ASSERT_TRUE(suite && suite->HasTextFocus());
    struct Case {
        GridArea area;
        std::vector<UID> frames;
    } const cases[] = {
        {{0, 0, 8, 3}, {frames[0], frames[1]}},     // every row: both frames, each once
        {{0, 1, split, 2}, {frames[0]}},            // the first frame's rows of one column
        {{split, 0, split + 1, 3}, {frames[1]}},    // a row of the second
        {kZeroGridArea, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::AreaText(c.area));
        Select(c.area);
        std::unique_ptr<std::vector<ITextFrame*>> found(suite->QueryTextFocusFrames());
        ASSERT_TRUE(found);
        std::vector<UID> uids;
        for (ITextFrame* frame : *found) {
            uids.push_back(::GetUIDRef(frame).GetUID());
            frame->Release();
        }
        EXPECT_EQ(uids, c.frames);
    }
}

// Stand-ins for what the story options name and this host does not
// provide: the margin-flag command (sets each story's flag, keeps the value
// it was given), the command over a story's text (kept as it ran) and the
// flag utility (answers what the test says, counting its questions).
constexpr ImplementationID kFlagCmdStandInImpl{0xfe94};
constexpr ImplementationID kFlagTextCmdStandInImpl{0xfe95};
constexpr ImplementationID kFlagUtilsStandInImpl{0xfe96};
constexpr ImplementationID kFlagValueStandInImpl{0xfe97};
int32_t gFlagAnswer = 0, gFlagQuestions = 0, gFlagValueGiven = -1;
std::vector<std::pair<UID, RangeData>> gFlagTextRuns;

class CFlagCmdStandIn final : public Command {
public:
    explicit CFlagCmdStandIn(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IBoolData> flag(this, IBoolData::kDefaultIID);
        InterfacePtr<IMarginFlagValue> value(this, IMarginFlagValue::kDefaultIID);
        gFlagValueGiven = value ? value->Get() : -1;
        for (int32_t i = 0; i < GetItemList()->Length(); ++i)
            InterfacePtr<IStoryOptions>(GetItemList()->GetRef(i), IStoryOptions::kDefaultIID)
                ->SetMarginAdjustmentFlag(flag->Get() ? 1 : 0);
    }
};

class CFlagTextCmdStandIn final : public Command {
public:
    explicit CFlagTextCmdStandIn(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<ITextRangeData> range(this, ITextRangeData::kDefaultIID);
        const int32_t start = range->GetStart(0);
        gFlagTextRuns.emplace_back((*GetItemList())[0], RangeData{start, start + range->GetLength(0), 0});
    }
};

class CFlagValueStandIn final : public CZelImplementation<IMarginFlagValue> {
public:
    explicit CFlagValueStandIn(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(int32_t value) override { m_value = value; }
    int32_t Get() override { return m_value; }

private:
    int32_t m_value = 0;
};

class CFlagUtilsStandIn final : public CZelImplementation<IMarginFlagUtils> {
public:
    explicit CFlagUtilsStandIn(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetFlagValue(const UIDList&, IZelUnknown*, int32_t, int32_t) override
    {
        ++gFlagQuestions;
        return gFlagAnswer;
    }
};

std::string RegisterFlagStandIns(host::HostRegistrar& r)
{
    r.Implementation<CFlagCmdStandIn>(kFlagCmdStandInImpl);
    r.Implementation<CFlagTextCmdStandIn>(kFlagTextCmdStandInImpl);
    r.Implementation<CFlagUtilsStandIn>(kFlagUtilsStandInImpl);
    r.Implementation<CFlagValueStandIn>(kFlagValueStandInImpl);
    r.AddIn(host::kUtilsBoss, {{IMarginFlagUtils::kDefaultIID.Get(), kFlagUtilsStandInImpl.Get()}});
    std::string e = r.Class(kMarginFlagCmdBoss, kInvalidClass,
                            {{ICommand::kDefaultIID.Get(), kFlagCmdStandInImpl.Get()},
                             {IBoolData::kDefaultIID.Get(), 0x1004},
                             {IMarginFlagValue::kDefaultIID.Get(), kFlagValueStandInImpl.Get()}});
    e += r.Class(kMarginFlagTextCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kFlagTextCmdStandInImpl.Get()}, {ITextRangeData::kDefaultIID.Get(), 0x100e}});
    return e;
}

class TableStoryOptionsTest : public testing::DrawFixture {
protected:
    TableStoryOptionsTest() : DrawFixture({RegisterFlagStandIns}) {}
    void SetUp() override
    {
        DrawFixture::SetUp();
        gFlagAnswer = 0, gFlagQuestions = 0, gFlagValueGiven = -1;
        gFlagTextRuns.clear();
        m_selection = InterfacePtr<ITableSelection>(CreateObjectTyped<ITableSelection>(kTableSelectionBoss));
        m_options = InterfacePtr<IStoryOptionsSuite>(m_selection, IStoryOptionsSuite::kDefaultIID);
        ASSERT_TRUE(m_options);
    }
    InterfacePtr<ITableSelection> m_selection;
    InterfacePtr<IStoryOptionsSuite> m_options;
};

// Without a table nothing answers and nothing changes; with one, each
// getter reads the story's own options and each setter is one step of
// that story, undone to what it was.
TEST_F(TableStoryOptionsTest, TheOptionsAreTheTablesStorysAndEachChangeIsOneStep)
{
    EXPECT_FALSE(m_options->HasTable());
    EXPECT_FALSE(m_options->CanGetMarginSize());
    EXPECT_TRUE(m_options->GetVertical().empty());
    EXPECT_EQ(m_options->GetStoryList().Length(), 0);
    EXPECT_NE(m_options->SetMarginAdjustment(1), 0) << "no story to change";
    EXPECT_NE(m_options->SetVertical(1), 0);

    const UIDRef table = Table(3, 2);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    m_selection->Select(grid, {0, 0, 1, 1}, 0, kFalse, kFalse);
    ASSERT_TRUE(m_options->HasTable());
    EXPECT_TRUE(m_options->CanGetMarginAdjustment() && m_options->CanGetVertical() && m_options->CanGetMarginFlag());
    ASSERT_EQ(m_options->GetStoryList().Length(), 1);
    EXPECT_EQ(m_options->GetStoryList()[0], m_story);
    InterfacePtr<IStoryOptions> story(m_options->QueryStoryOptions());
    ASSERT_TRUE(story);

    Utils<ICmdUtils> cmds;
    struct Case {
        const char* what;
        std::function<int32_t()> set;
        std::function<bool()> changed;
    };
    const std::vector<Case> cases{
        {"margin adjustment on", [&] { return m_options->SetMarginAdjustment(1); },
         [&] { return m_options->GetMarginAdjustment() == std::vector<bool16>{kTrue}; }},
        {"its size", [&] { return m_options->SetMarginSize(6.5); },
         [&] { return m_options->GetMarginSize() == std::vector<double>{6.5}; }},
        {"vertical", [&] { return m_options->SetVertical(1); },
         [&] { return m_options->GetVertical() == std::vector<bool16>{kTrue}; }},
        {"the flag", [&] { return m_options->SetMarginFlag(1); },
         [&] { return m_options->GetMarginFlag() == std::vector<bool16>{kTrue}; }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.changed()) << c.what;
        ASSERT_EQ(c.set(), 0) << c.what;
        EXPECT_TRUE(c.changed()) << c.what;
        ASSERT_EQ(cmds->Undo(), 0) << c.what;
        EXPECT_FALSE(c.changed()) << c.what << " undone";
        ASSERT_EQ(cmds->Redo(), 0) << c.what;
        EXPECT_TRUE(c.changed()) << c.what << " redone";
    }
    EXPECT_TRUE(gFlagTextRuns.empty()) << "the direction changed while the story had no flag";
}

// The flag's value comes from the flag utility only when the flag is set;
// a change of direction goes over the whole text of a story with the flag
// when the utility says so, inside the direction's one step.
TEST_F(TableStoryOptionsTest, AStoryWithTheFlagHasItsTextGoneOverWhenItsDirectionChanges)
{
    const UIDRef table = Table(3, 2);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    m_selection->Select(grid, {1, 0, 2, 2}, 0, kFalse, kFalse);
    Utils<ICmdUtils> cmds;
    gFlagAnswer = 7;
    ASSERT_EQ(m_options->SetMarginFlag(0), 0);
    EXPECT_EQ(gFlagQuestions, 0) << "no value for a flag turned off";
    EXPECT_EQ(gFlagValueGiven, 0) << "left unset";
    ASSERT_EQ(m_options->SetMarginFlag(1), 0);
    EXPECT_EQ(gFlagQuestions, 1);
    EXPECT_EQ(gFlagValueGiven, 7);

    struct Case {
        const char* what;
        int32_t answer;
        bool goesOver;
    };
    for (const Case& c : {Case{"the utility says no", 0, false}, Case{"the utility says yes", 3, true}}) {
        gFlagAnswer = c.answer;
        gFlagTextRuns.clear();
        ASSERT_EQ(m_options->SetVertical(1), 0) << c.what;
        EXPECT_EQ(m_options->GetVertical(), std::vector<bool16>{kTrue}) << c.what;
        ASSERT_EQ(gFlagTextRuns.size(), c.goesOver ? 1u : 0u) << c.what;
        if (c.goesOver) {
            EXPECT_EQ(gFlagTextRuns[0].first, m_story);
            EXPECT_EQ(gFlagTextRuns[0].second, (RangeData{0, m_model->TotalLength(), 0}));
        }
        ASSERT_EQ(cmds->Undo(), 0) << c.what;
        EXPECT_EQ(m_options->GetVertical(), std::vector<bool16>{kFalse}) << c.what << ": one step";
        EXPECT_EQ(m_options->GetMarginFlag(), std::vector<bool16>{kTrue}) << c.what << ": the flag's own step stays";
    }
}

} // namespace
} // namespace gridmere
