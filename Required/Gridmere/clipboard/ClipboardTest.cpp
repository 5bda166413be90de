// The table clipboard: the table flavour's handler and its scrap table,
// copying an area into it, cutting (copy, clear, delete) as one step, and
// pasting the scrap over cells of a table in another document, undone and
// redone to the same stored bytes.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/IToolChangeSuite.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/IDataExchange.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/celltext/CellTextLocator.h"
#include "Required/Gridmere/clipboard/ITableClipboard.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gridmere {
namespace {

using Image = decltype(std::declval<host::DataBase&>().StoredImage());

// A text selection as the text helper sees it: its target's focus, the one
// the test names.
constexpr ClassID kTextSelectionStandInBoss{0xfe71};
constexpr ImplementationID kTextSelectionStandInImpl{0xfe71};
ITextFocus* gSelectedFocus = nullptr;

class CTextSelectionStandIn final : public CZelImplementation<ITextTarget> {
public:
    explicit CTextSelectionStandIn(IZelUnknown* boss) : CZelImplementation(boss) {}
    ITextFocus* QueryTextFocus() override
    {
        if (gSelectedFocus)
            gSelectedFocus->AddRef();
        return gSelectedFocus;
    }
};

std::string RegisterTextSelectionStandIn(host::HostRegistrar& r)
{
    r.Implementation<CTextSelectionStandIn>(kTextSelectionStandInImpl);
    return r.Class(kTextSelectionStandInBoss, kInvalidClass,
                   {{ITextTarget::kDefaultIID.Get(), kTextSelectionStandInImpl.Get()}});
}

// A tool of the types the test names, and the path link of a ghost spline
// as every text frame answers it here: the path item the test names, none
// (kInvalidUID: a frame on no path) unless it does.
constexpr ClassID kToolStandInBoss{0xfe72};
constexpr ImplementationID kToolStandInImpl{0xfe72};
constexpr ImplementationID kPathSplineStandInImpl{0xfe73};
int32_t gToolTypes = 0;
UID gPathItem = kInvalidUID;

class CToolStandIn final : public CZelImplementation<ITool> {
public:
    explicit CToolStandIn(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetToolTypes() override { return gToolTypes; }
    bool16 IsInUse() override { return kTrue; }
};

class CPathSplineStandIn final : public CZelImplementation<IArcscribeSplineData> {
public:
    explicit CPathSplineStandIn(IZelUnknown* boss) : CZelImplementation(boss) {}
    UID GetPathItemUID() override { return gPathItem; }
    void SetItemUID(UID) override {}
    UID GetItemUID() override { return kInvalidUID; }
    void ReadWrite(IZelStream*, ImplementationID) override {}
};

std::string RegisterToolStandIns(host::HostRegistrar& r)
{
    r.Implementation<CToolStandIn>(kToolStandInImpl);
    r.Implementation<CPathSplineStandIn>(kPathSplineStandInImpl);
    r.AddIn(kTextFrameBoss, {{IArcscribeSplineData::kDefaultIID.Get(), kPathSplineStandInImpl.Get()}});
    return r.Class(kToolStandInBoss, kInvalidClass, {{ITool::kDefaultIID.Get(), kToolStandInImpl.Get()}});
}

class TableClipboardTest : public testing::StoryFixture {
protected:
    TableClipboardTest() : StoryFixture({RegisterTextSelectionStandIn, RegisterToolStandIns}) {}
    void TearDown() override
    {
        gSelectedFocus = nullptr;
        gToolTypes = 0;
        gPathItem = kInvalidUID;
    }

    void SetUp() override
    {
        StoryFixture::SetUp();
        m_clip = InterfacePtr<IClipboardController>(m_host.Host().HostObject(), IClipboardController::kDefaultIID);
        ASSERT_TRUE(m_clip);
        m_clip->SetClipboardUsable(kTrue);
    }

    // A table of text cells at the story's index 10, cell (r, c) holding
    // `tag` followed by its row and column digits.
    UIDRef Table(IDataBase* db, UID story, int32_t rows, int32_t columns, char16_t tag)
    {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kNewTableCmdBoss));
        InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
            ->Set(db, story, 10, rows, columns, 20.0, 40.0, kTextCellStoryThreadBoss);
        EXPECT_EQ(m_cmds->ProcessCommand(cmd), 0);
        const UIDRef table = cmd->GetItemList()->GetRef(0);
        InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c)
                EXPECT_EQ(commands->SetCellText({r, c}, WideString(Tag(tag, r, c))), 0);
        return table;
    }
    static std::u16string Tag(char16_t tag, int32_t r, int32_t c)
    {
        return {tag, char16_t(u'0' + r), char16_t(u'0' + c)};
    }
    // The cell's text without its closing return.
    static std::u16string Text(const UIDRef& table, const GridAddress& at)
    {
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        CellTextLocator cells(grid);
        if (!cells.IsValid())
            return u"<no text>";
        const RangeData range = cells.GetTextRange(at);
        if (range.Length() <= 0)
            return {};
        std::unique_ptr<CopiedText> copy = cells.Story()->Copy(range.start, range.Length());
        std::u16string text = copy ? copy->GetText().Get() : std::u16string();
        while (!text.empty() && text.back() == u'\r')
            text.pop_back();
        return text;
    }
    static std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

    // A table selection of the area.
    InterfacePtr<IScrapSuite> Select(const UIDRef& table, const GridArea& area)
    {
        m_selection = InterfacePtr<ITableSelection>(CreateObjectTyped<ITableSelection>(kTableSelectionBoss));
        InterfacePtr<ITableTarget> target(m_selection, ITableTarget::kDefaultIID);
        EXPECT_TRUE(target);
        target->SetTableRef(table);
        target->SetArea(area);
        return InterfacePtr<IScrapSuite>(m_selection, IScrapSuite::kDefaultIID);
    }
    UIDRef Scrap()
    {
        InterfacePtr<IDataExchangeHandler> handler(m_clip->QueryHandler(kZelTableFlavor));
        return ScrapTableOf(handler);
    }
    static GridSpan SpanOf(const UIDRef& table)
    {
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        return grid ? grid->GetTotalSpan() : GridSpan{-1, -1};
    }
    static Image Stored(IDataBase* db)
    {
        auto* host = static_cast<host::DataBase*>(db);
        host->WriteBackAll();
        return host->StoredImage();
    }
    // The objects whose stored bytes differ, for a failure's message.
    static std::string Differences(const Image& a, const Image& b)
    {
        std::string text;
        for (const auto& [uid, entry] : a) {
            auto other = b.find(uid);
            if (other == b.end() || other->second != entry)
                text += " " + std::to_string(uid) + ":" + std::to_string(entry.first.Get()) + "/" +
                        std::to_string(entry.second.size()) + "/" +
                        std::to_string(other == b.end() ? -1 : int64_t(other->second.second.size()));
        }
        for (const auto& [uid, entry] : b)
            if (!a.count(uid))
                text += " only after: " + std::to_string(uid);
        return text;
    }
    std::string UndoName()
    {
        ZelString name;
        m_cmds->GetUndoName(&name);
        return name.GetPlatformString();
    }

    Utils<ICmdUtils> m_cmds;
    InterfacePtr<IClipboardController> m_clip;
    InterfacePtr<ITableSelection> m_selection;
};

// The handler of the table flavour is found by the controller, starts with
// no content, makes an empty table for a new scrap and takes only its own
// flavour when no import service brings others in.
TEST_F(TableClipboardTest, TheTableHandlerMakesAnEmptyScrapTable)
{
    InterfacePtr<IDataExchangeHandler> handler(m_clip->QueryHandler(kZelTableFlavor));
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->GetDefaultFormat(), kZelTableFlavor);
    EXPECT_TRUE(handler->IsEmpty());
    EXPECT_FALSE(ScrapTableOf(handler).GetDataBase());
    EXPECT_TRUE(handler->HandlesFormat(kZelTableFlavor));
    EXPECT_FALSE(handler->HandlesFormat(kTEXTExternalFlavor));
    EXPECT_EQ(handler->Export(kZelTableFlavor, nullptr), 1);
    EXPECT_EQ(handler->ImportFrom(nullptr), 1);

    handler->CreateScrapContent();
    EXPECT_FALSE(handler->IsEmpty());
    const UIDRef scrap = ScrapTableOf(handler);
    ASSERT_TRUE(scrap.GetDataBase());
    EXPECT_EQ(scrap.GetDataBase(), m_clip->GetScrapDataBase());
    EXPECT_EQ(SpanOf(scrap), (GridSpan{0, 0}));
    // The same handler object serves every question for the flavour.
    InterfacePtr<IDataExchangeHandler> again(m_clip->QueryHandler(kZelTableFlavor));
    EXPECT_EQ(ScrapTableOf(again), scrap);
}

// A copy of 2 x 3 cells gives a scrap table of 2 rows and 3 columns whose
// top-left is the area's top-left; the copy changes nothing in the
// document and is no undo step; the next copy replaces it.
TEST_F(TableClipboardTest, CopyingAnAreaGivesAScrapTableOfExactlyItsCells)
{
    const UIDRef table = Table(m_db, m_story, 4, 4, u'a');
    InterfacePtr<IScrapSuite> suite = Select(table, {1, 1, 3, 4});
    ASSERT_TRUE(suite);
    const Image before = Stored(m_db);
    const int32_t steps = m_cmds->GetUndoCount();
    const int32_t copies = m_clip->CountCopies();

    ASSERT_TRUE(suite->CanCopy(m_clip));
    ASSERT_EQ(suite->Copy(m_clip), 0);
    EXPECT_EQ(m_clip->CountCopies(), copies + 1);
    const UIDRef scrap = Scrap();
    ASSERT_TRUE(scrap.GetDataBase());
    EXPECT_EQ(SpanOf(scrap), (GridSpan{2, 3}));
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 3; ++c)
            EXPECT_EQ(Narrow(Text(scrap, {r, c})), Narrow(Tag(u'a', r + 1, c + 1))) << r << "," << c;
    EXPECT_TRUE(Stored(m_db) == before);
    EXPECT_EQ(m_cmds->GetUndoCount(), steps);

    suite = Select(table, {3, 0, 4, 1});
    ASSERT_EQ(suite->Copy(m_clip), 0);
    EXPECT_EQ(SpanOf(Scrap()), (GridSpan{1, 1}));
    EXPECT_EQ(Narrow(Text(Scrap(), {0, 0})), "a30");
}

// Copy and cut refuse an area that a merged cell enters from above or from
// the left, and everything while the clipboard cannot be used.
TEST_F(TableClipboardTest, AnAreaAMergedCellEntersIsRefused)
{
    const UIDRef table = Table(m_db, m_story, 4, 4, u'a');
    InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
    ASSERT_EQ(commands->MergeCells({0, 0, 2, 2}), 0);
    struct Case {
        const char* name;
        GridArea area;
        bool allowed;
    };
    const Case cases[] = {
        {"entered from above and the left", {1, 1, 3, 3}, false},
        {"entered from above", {1, 0, 3, 2}, false},
        {"entered from the left", {0, 1, 2, 3}, false},
        {"holding the whole merged cell", {0, 0, 2, 3}, true},
        {"beside it", {2, 0, 4, 2}, true},
        {"empty", {1, 3, 1, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<IScrapSuite> suite = Select(table, c.area);
        EXPECT_EQ(suite->CanCopy(m_clip) != kFalse, c.allowed);
        EXPECT_EQ(suite->CanCut(m_clip) != kFalse, c.allowed);
        EXPECT_FALSE(suite->CanDuplicate());
    }

    InterfacePtr<IScrapSuite> suite = Select(table, {2, 0, 4, 2});
    ASSERT_EQ(suite->Copy(m_clip), 0);
    const int32_t copies = m_clip->CountCopies();
    m_clip->SetClipboardUsable(kFalse);
    suite = Select(table, {0, 0, 4, 4});
    EXPECT_FALSE(suite->CanCopy(m_clip));
    EXPECT_EQ(suite->Copy(m_clip), 1);
    EXPECT_EQ(m_clip->CountCopies(), copies);
    EXPECT_EQ(SpanOf(Scrap()), (GridSpan{2, 2})) << "the scrap keeps the last copy";
    m_clip->SetClipboardUsable(kTrue);
}

// The host's Cut: the copy, then the clear, then the deletion of what the
// area spans wholly; one step named "Cut" that one undo puts back.
TEST_F(TableClipboardTest, CutDeletesOrClearsAndIsUndoneInOneStep)
{
    const UIDRef table = Table(m_db, m_story, 4, 4, u'a');
    struct Case {
        const char* name;
        GridArea area;
        bool tableGone;
        GridSpan after;
        bool cleared; // the area's cells left empty
    };
    const Case cases[] = {
        {"the whole table", {0, 0, 4, 4}, true, {}, false},
        {"whole rows", {1, 0, 3, 4}, false, {2, 4}, false},
        {"whole columns", {0, 2, 4, 3}, false, {4, 3}, false},
        {"a part", {1, 1, 3, 3}, false, {4, 4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image before = Stored(m_db);
        const int32_t steps = m_cmds->GetUndoCount();
        InterfacePtr<IScrapSuite> suite = Select(table, c.area);
        ASSERT_TRUE(suite->CanCut(m_clip));
        ASSERT_EQ(m_clip->CutSelection(suite), 0);
        EXPECT_EQ(m_cmds->GetUndoCount(), steps + 1);
        EXPECT_EQ(UndoName(), "Cut");
        EXPECT_EQ(SpanOf(Scrap()), (GridSpan{c.area.bottomRow - c.area.topRow, c.area.rightCol - c.area.leftCol}));
        EXPECT_EQ(Narrow(Text(Scrap(), {0, 0})), Narrow(Tag(u'a', c.area.topRow, c.area.leftCol)));
        if (c.tableGone) {
            EXPECT_FALSE(m_db->IsValidUID(table.GetUID()));
        } else {
            EXPECT_EQ(SpanOf(table), c.after);
            if (c.cleared) {
                EXPECT_EQ(Narrow(Text(table, {1, 1})), "");
                EXPECT_EQ(Narrow(Text(table, {2, 2})), "");
                EXPECT_EQ(Narrow(Text(table, {0, 0})), "a00");
                EXPECT_EQ(Narrow(Text(table, {3, 3})), "a33");
            }
        }
        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_TRUE(Stored(m_db) == before);
        EXPECT_EQ(Narrow(Text(table, {1, 1})), "a11");
    }
    // A cut that cannot copy changes nothing and leaves no step.
    const Image before = Stored(m_db);
    const int32_t steps = m_cmds->GetUndoCount();
    m_clip->SetClipboardUsable(kFalse);
    EXPECT_EQ(m_clip->CutSelection(Select(table, {0, 0, 4, 4})), 1);
    m_clip->SetClipboardUsable(kTrue);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_EQ(m_cmds->GetUndoCount(), steps);
    EXPECT_TRUE(Stored(m_db) == before);
    EXPECT_TRUE(m_db->IsValidUID(table.GetUID()));
}

// A paste of cells leaves the target table's own attributes and defaults:
// the scrap's table attributes are not carried over, so the document gains
// no object per tile (each tile once left a copy of the scrap's defaults
// behind).
TEST_F(TableClipboardTest, PastingCellsAddsNoObjectPerTile)
{
    const UIDRef source = Table(m_db, m_story, 2, 2, u's');
    IDataBase* other = m_host.NewDocument();
    const UID otherStory = host::NewStory(other);
    InterfacePtr<ITextModel>(other, otherStory, ITextModel::kDefaultIID)->Insert(0, WideString(u"0123456789abc"));
    const UIDRef target = Table(other, otherStory, 4, 4, u't');
    const UID defaults = InterfacePtr<ITableAttributes>(target, ITableAttributes::kDefaultIID)->GetDefaultsUID();
    struct Case {
        const char* name;
        GridArea selected;
    };
    const Case cases[] = {{"once", {0, 0, 1, 1}}, {"two tiles", {0, 0, 1, 2}}, {"sixteen tiles", {0, 0, 4, 4}}};
    ASSERT_EQ(Select(source, {0, 0, 1, 1})->Copy(m_clip), 0);
    std::vector<int32_t> added;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t before = other->CountUIDs();
        ASSERT_EQ(Select(target, c.selected)->Paste(m_clip), 0);
        added.push_back(other->CountUIDs() - before);
        EXPECT_EQ(InterfacePtr<ITableAttributes>(target, ITableAttributes::kDefaultIID)->GetDefaultsUID(), defaults);
        EXPECT_EQ(Narrow(Text(target, {c.selected.bottomRow - 1, c.selected.rightCol - 1})), Narrow(Tag(u's', 0, 0)));
        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_EQ(other->CountUIDs(), before);
    }
    EXPECT_EQ(added[1], added[0]);
    EXPECT_EQ(added[2], added[0]);
}

// "Paste Cells" into a table of another document: the scrap laid over the
// selected cells, tiled when the selection is an exact multiple of it.
TEST_F(TableClipboardTest, PastingCellsTilesOrPastesOnceAndIsUndoneAndRedone)
{
    const UIDRef source = Table(m_db, m_story, 4, 4, u's');
    IDataBase* other = m_host.NewDocument();
    const UID otherStory = host::NewStory(other);
    InterfacePtr<ITextModel>(other, otherStory, ITextModel::kDefaultIID)->Insert(0, WideString(u"0123456789abc"));
    const UIDRef target = Table(other, otherStory, 4, 4, u't');

    struct Case {
        const char* name;
        GridArea copied;   // in the source
        GridArea selected; // in the target
        GridArea merged;   // merged in the target first, unless empty
        bool canPaste;
        std::vector<GridAddress> origins; // where the scrap's top-left lands
    };
    const Case cases[] = {
        {"1x1 over 3x2", {0, 0, 1, 1}, {0, 0, 3, 2}, {}, true, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
        {"2x2 over 3x3", {0, 0, 2, 2}, {0, 0, 3, 3}, {}, true, {{0, 0}}},
        {"2x1 over 4x1", {1, 2, 3, 3}, {0, 1, 4, 2}, {}, true, {{0, 1}, {2, 1}}},
        {"exactly its size", {1, 1, 3, 3}, {2, 2, 4, 4}, {}, true, {{2, 2}}},
        {"3x3 with room at one cell", {0, 0, 3, 3}, {1, 1, 2, 2}, {}, true, {{1, 1}}},
        {"3x3 past the edge", {0, 0, 3, 3}, {2, 2, 3, 3}, {}, false, {}},
        {"cutting through a merged cell", {0, 0, 2, 2}, {1, 1, 2, 2}, {2, 1, 4, 2}, false, {}},
        // The fit test refuses, but the paste itself skips the origins a
        // merged cell covers and pastes the others.
        {"an origin in a merge", {3, 3, 4, 4}, {0, 0, 2, 2}, {0, 0, 1, 2}, false, {{1, 0}, {1, 1}}},
    };
    InterfacePtr<IScrapSuiteHelper> helper(CreateObjectTyped<IScrapSuiteHelper>(kTableCellsPasteHelperBoss));
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetHelperKind(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Select(source, c.copied)->Copy(m_clip), 0);
        const GridSpan span = SpanOf(Scrap());
        const int32_t steps = m_cmds->GetUndoCount();
        if (!c.merged.IsEmpty()) {
            ASSERT_EQ(InterfacePtr<ITableCommands>(target, ITableCommands::kDefaultIID)->MergeCells(c.merged), 0);
        }
        const Image before = Stored(other);
        InterfacePtr<IScrapSuite> suite = Select(target, c.selected);
        EXPECT_EQ(suite->CanPaste(m_clip) != kFalse, c.canPaste);
        DataExchangeResponse response;
        helper->CanPaste(&response, m_selection, m_clip, nullptr);
        const DataExchangeResponse valid{1, kZelTableFlavor, 0, 0};
        EXPECT_EQ(response == valid, c.canPaste);
        EXPECT_EQ(response == kInvalidDataExchangeResponse, !c.canPaste);
        if (c.canPaste)
            ASSERT_EQ(suite->Paste(m_clip), 0);
        else if (!c.origins.empty())
            ASSERT_EQ(helper->Paste(m_selection, m_clip, nullptr), 0);
        else
            EXPECT_EQ(suite->Paste(m_clip), 1);

        const Image after = Stored(other);
        if (c.origins.empty()) {
            EXPECT_TRUE(after == before) << "nothing pasted";
        } else {
            EXPECT_EQ(UndoName(), "Paste Cells");
            for (const GridAddress& at : c.origins)
                for (int32_t r = 0; r < span.rows; ++r)
                    for (int32_t col = 0; col < span.cols; ++col)
                        EXPECT_EQ(Narrow(Text(target, {at.row + r, at.col + col})),
                                  Narrow(Tag(u's', c.copied.topRow + r, c.copied.leftCol + col)))
                            << "tile at " << at.row << "," << at.col;
            // Reading the pasted cells changes nothing: the records the paste
            // left joinable were joined inside its step.
            EXPECT_TRUE(Stored(other) == after) << Differences(Stored(other), after);
            ASSERT_EQ(m_cmds->Undo(), 0);
            EXPECT_TRUE(Stored(other) == before);
            ASSERT_EQ(m_cmds->Redo(), 0);
            EXPECT_TRUE(Stored(other) == after) << Differences(Stored(other), after);
            ASSERT_EQ(m_cmds->Undo(), 0);
        }
        while (m_cmds->GetUndoCount() > steps)
            ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_EQ(SpanOf(target), (GridSpan{4, 4}));
    }
}

// A scrap of no rows (emptied, as for a new copy) is never pasted.
TEST_F(TableClipboardTest, AnEmptyScrapTableIsNotPasted)
{
    const UIDRef table = Table(m_db, m_story, 3, 3, u'a');
    ASSERT_EQ(Select(table, {0, 0, 1, 1})->Copy(m_clip), 0);
    InterfacePtr<IDataExchangeHandler> handler(m_clip->QueryHandler(kZelTableFlavor));
    m_clip->EmptyScrap(handler);
    EXPECT_EQ(SpanOf(Scrap()), (GridSpan{0, 0}));
    InterfacePtr<IScrapSuite> suite = Select(table, {0, 0, 3, 3});
    EXPECT_FALSE(suite->CanPaste(m_clip));
    EXPECT_EQ(suite->Paste(m_clip), 1);
    m_clip->SetClipboardUsable(kFalse);
    InterfacePtr<IScrapSuiteHelper> helper(CreateObjectTyped<IScrapSuiteHelper>(kTableCellsPasteHelperBoss));
    EXPECT_EQ(helper->Paste(m_selection, m_clip, nullptr), 1);
    m_clip->SetClipboardUsable(kTrue);
}

} // namespace
} // namespace gridmere

namespace gridmere {
namespace {

// Pasting into text: the selected text gives way to a new table of the
// scrap's size holding its cells, the caret in cell (0, 0); one step
// "Paste" that one undo puts back to the same stored bytes.
TEST_F(TableClipboardTest, PastingIntoTextReplacesTheSelectedTextByATable)
{
    const UIDRef source = Table(m_db, m_story, 3, 3, u's');
    ASSERT_EQ(Select(source, {1, 0, 3, 3})->Copy(m_clip), 0);

    IDataBase* other = m_host.NewDocument();
    const UID story = host::NewStory(other);
    InterfacePtr<ITextModel> model(other, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"0123456789abc"));
    InterfacePtr<ITextFocusManager> foci(model, ITextFocusManager::kDefaultIID);
    InterfacePtr<ITextFocus> focus(foci->NewFocus({2, 5, 0}));
    InterfacePtr<ITextTarget> selection(CreateObjectTyped<ITextTarget>(kTextSelectionStandInBoss));
    InterfacePtr<IScrapSuiteHelper> helper(CreateObjectTyped<IScrapSuiteHelper>(kTextTablePasteHelperBoss));
    ASSERT_TRUE(selection && helper);
    EXPECT_EQ(helper->GetHelperKind(), 2);

    DataExchangeResponse response;
    helper->CanPaste(&response, selection, m_clip, nullptr);
    EXPECT_TRUE(response == kInvalidDataExchangeResponse) << "no focus, no paste";
    gSelectedFocus = focus.get();
    helper->CanPaste(&response, selection, m_clip, nullptr);
    EXPECT_TRUE((response == DataExchangeResponse{1, kZelTableFlavor, 0, 0}));

    const Image before = Stored(other);
    const int32_t steps = m_cmds->GetUndoCount();
    ASSERT_EQ(helper->Paste(selection, m_clip, nullptr), 0);
    EXPECT_EQ(m_cmds->GetUndoCount(), steps + 1);
    EXPECT_EQ(UndoName(), "Paste");
    const Image after = Stored(other);

    InterfacePtr<ITableTextRanges> tables(model, ITableTextRanges::kDefaultIID);
    ASSERT_TRUE(tables);
    ASSERT_EQ(tables->GetTableCount(), 1);
    InterfacePtr<IGridmere> grid(tables->QueryTable(0));
    const UIDRef table(other, ::GetUID(grid));
    EXPECT_EQ(SpanOf(table), (GridSpan{2, 3}));
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 3; ++c)
            EXPECT_EQ(Narrow(Text(table, {r, c})), Narrow(Tag(u's', r + 1, c))) << r << "," << c;
    const std::u16string text = model->Copy(0, 2)->GetText().Get();
    EXPECT_EQ(Narrow(text), "01") << "the text before the selection stays";
    RangeData first;
    ASSERT_TRUE(model->GetThreadRange(table.GetUID(), grid->GetGridID({0, 0}), &first));
    InterfacePtr<ITextFocus> caret(foci->QueryNthFocus(0));
    EXPECT_TRUE((caret->GetRange() == RangeData{first.start, first.start, 0}));

    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_TRUE(Stored(other) == before) << Differences(Stored(other), before);
    ASSERT_EQ(m_cmds->Redo(), 0);
    EXPECT_TRUE(Stored(other) == after) << Differences(Stored(other), after);

    // An unusable clipboard, or a scrap emptied for a copy, pastes nothing.
    m_clip->SetClipboardUsable(kFalse);
    EXPECT_EQ(helper->Paste(selection, m_clip, nullptr), 1);
    m_clip->SetClipboardUsable(kTrue);
    InterfacePtr<IDataExchangeHandler> handler(m_clip->QueryHandler(kZelTableFlavor));
    handler->Clear();
    const Image emptied = Stored(other);
    EXPECT_NE(helper->PasteFromScrap(selection, m_clip, nullptr), 0);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_TRUE(Stored(other) == emptied);
}

} // namespace
} // namespace gridmere

namespace gridmere {
namespace {

// Pasting onto the layout: a document with one spread shown in a view; the
// scrap a 2 x 3 area of a table in the fixture's document.
class LayoutPasteTest : public TableClipboardTest {
protected:
    void SetUp() override
    {
        TableClipboardTest::SetUp();
        const UIDRef source = Table(m_db, m_story, 3, 3, u's');
        ASSERT_EQ(Select(source, {1, 0, 3, 3})->Copy(m_clip), 0);
        m_helper = InterfacePtr<IScrapSuiteHelper>(CreateObjectTyped<IScrapSuiteHelper>(kLayoutTablePasteHelperBoss));
        ASSERT_TRUE(m_helper);
        m_script = vistrel::TheDialogScript(m_host.Host());
        m_script->Clear();
    }
    void TearDown() override
    {
        if (m_window)
            host::CloseLayoutWindow(m_window);
        m_view = InterfacePtr<IZelUnknown>();
        m_window = InterfacePtr<IZelUnknown>();
        TableClipboardTest::TearDown();
    }
    // A new document with the spread, shown in a view of width x height
    // pixels at zoom 1 (the spread's top-left at the view's).
    void Show(const ZelRect& spread, int32_t width, int32_t height)
    {
        m_doc = m_host.NewDocument();
        m_doc->BeginTransaction("Layout");
        m_spread = host::NewSpread(m_doc, spread, 1);
        m_doc->EndTransaction();
        m_window = InterfacePtr<IZelUnknown>(host::OpenLayoutWindow(m_doc, m_spread, 1.0, width, height));
        InterfacePtr<IWindow> window(m_window, IWindow::kDefaultIID);
        ASSERT_TRUE(window);
        m_view = InterfacePtr<IZelUnknown>(window->QueryView());
        ASSERT_TRUE(InterfacePtr<ILayoutControlData>(m_view, ILayoutControlData::kDefaultIID));
    }
    int32_t Flag(ClassID cls, UID layer, bool16 value)
    {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(cls));
        InterfacePtr<IBoolData>(cmd, IBoolData::kDefaultIID)->Set(value);
        cmd->SetItemList(UIDList(m_doc, {layer}));
        return m_cmds->ProcessCommand(cmd);
    }
    // The page items now on the spread.
    UIDList Items() { return InterfacePtr<IHierarchy>(m_doc, m_spread, IHierarchy::kDefaultIID)->GetDescendantItems(); }
    // The table in the text of the frame.
    UIDRef TableOfFrame(UID frame)
    {
        InterfacePtr<IGraphicFrameData> holder(m_doc, frame, IGraphicFrameData::kDefaultIID);
        InterfacePtr<ITextFrame> text(m_doc, holder ? holder->GetContentUID() : kInvalidUID, ITextFrame::kDefaultIID);
        InterfacePtr<ITextModel> model(m_doc, text ? text->GetStoryUID() : kInvalidUID, ITextModel::kDefaultIID);
        InterfacePtr<ITableTextRanges> tables(model, ITableTextRanges::kDefaultIID);
        if (!tables || tables->GetTableCount() != 1)
            return {};
        InterfacePtr<IGridmere> grid(tables->QueryTable(0));
        return UIDRef(m_doc, ::GetUID(grid));
    }

    InterfacePtr<IScrapSuiteHelper> m_helper;
    vistrel::DialogScript* m_script = nullptr;
    IDataBase* m_doc = nullptr;
    UID m_spread;
    InterfacePtr<IZelUnknown> m_window, m_view;
};

// The active layer as it stands and as the user answers "PasteAlert": a
// frame holding the scrap's table in one step "Paste" that one undo puts
// back to the same stored bytes, or nothing at all.
TEST_F(LayoutPasteTest, ALockedOrHiddenLayerAsksAndNoLayerPastesNothing)
{
    struct Case {
        const char* what;
        bool locked, hidden, noLayer;
        int32_t answer; // 0: no alert
        bool pasted;
    };
    const Case cases[] = {
        {"an open layer", false, false, false, 0, true},
        {"a locked layer, OK", true, false, false, 1, true},
        {"a locked layer, Cancel", true, false, false, 2, false},
        {"a hidden layer, OK", false, true, false, 1, true},
        {"a locked hidden layer, OK", true, true, false, 1, true},
        {"a hidden layer, Cancel", false, true, false, 2, false},
        {"no active layer", false, false, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show({0, 0, 600, 800}, 1000, 1000);
        const UID layer = m_doc->GetRootUID();
        if (c.locked) {
            ASSERT_EQ(Flag(kLockLayerCmdBoss, layer, kTrue), 0);
        }
        if (c.hidden) {
            ASSERT_EQ(Flag(kShowLayerCmdBoss, layer, kFalse), 0);
        }
        if (c.noLayer)
            InterfacePtr<ILayoutControlData>(m_view, ILayoutControlData::kDefaultIID)->SetActiveLayer(kInvalidUID);
        m_script->Clear();
        if (c.answer)
            m_script->ExpectAlert(c.answer);
        DataExchangeResponse response;
        m_helper->CanPaste(&response, nullptr, m_clip, m_view);
        EXPECT_TRUE((response == DataExchangeResponse{1, kZelTableFlavor, 0, 0})) << "the target is not looked at";

        const Image before = Stored(m_doc);
        const int32_t steps = m_cmds->GetUndoCount();
        const int32_t result = m_helper->Paste(nullptr, m_clip, m_view);
        EXPECT_EQ(m_script->Unexpected(), 0);
        EXPECT_EQ(m_script->Pending(), 0u);
        if (c.answer) {
            ASSERT_EQ(m_script->Questions().size(), 1u);
            EXPECT_EQ(m_script->Questions()[0].text, "PasteAlert");
            EXPECT_EQ(m_script->Questions()[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
        } else {
            EXPECT_TRUE(m_script->Questions().empty());
        }
        if (!c.pasted) {
            EXPECT_EQ(result, 1);
            ErrorUtils::ZelSetGlobalErrorCode(0);
            EXPECT_EQ(m_cmds->GetUndoCount(), steps);
            EXPECT_TRUE(Stored(m_doc) == before) << Differences(Stored(m_doc), before);
            host::CloseLayoutWindow(m_window);
            m_window = InterfacePtr<IZelUnknown>();
            continue;
        }
        ASSERT_EQ(result, 0);
        EXPECT_EQ(m_cmds->GetUndoCount(), steps + 1) << "one step";
        EXPECT_EQ(UndoName(), "Paste");
        InterfacePtr<IDocumentLayer> data(m_doc, layer, IDocumentLayer::kDefaultIID);
        EXPECT_FALSE(data->IsLocked());
        EXPECT_TRUE(data->IsVisible());
        const UIDList items = Items();
        ASSERT_EQ(items.Length(), 1);
        EXPECT_EQ(InterfacePtr<IGeometry>(m_doc, items[0], IGeometry::kDefaultIID)->GetBounds(),
                  (ZelRect{225, 325, 375, 475}))
            << "150 points square, on the spread's centre";
        const UIDRef table = TableOfFrame(items[0]);
        ASSERT_TRUE(table.GetDataBase());
        EXPECT_EQ(SpanOf(table), (GridSpan{2, 3}));
        for (int32_t r = 0; r < 2; ++r)
            for (int32_t col = 0; col < 3; ++col)
                EXPECT_EQ(Narrow(Text(table, {r, col})), Narrow(Tag(u's', r + 1, col))) << r << "," << col;
        const Image after = Stored(m_doc);
        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_TRUE(Stored(m_doc) == before) << Differences(Stored(m_doc), before);
        ASSERT_EQ(m_cmds->Redo(), 0);
        EXPECT_TRUE(Stored(m_doc) == after) << Differences(Stored(m_doc), after);
        host::CloseLayoutWindow(m_window);
        m_window = InterfacePtr<IZelUnknown>();
    }
}

// Where the frame goes: on the spread's centre when the spread is all in
// view, else on the view's centre, moved to stay on the spread's height;
// on the active layer's part of the spread.
TEST_F(LayoutPasteTest, TheFrameIsPlacedInViewAndOnTheSpreadOfTheActiveLayer)
{
    struct Case {
        const char* what;
        ZelRect spread;
        int32_t width, height;
        bool secondLayer;
        ZelRect frame;
    };
    const Case cases[] = {
        {"the spread in view", {0, 0, 600, 800}, 1000, 1000, false, {225, 325, 375, 475}},
        {"the view's centre, moved down to the spread's top", {0, 0, 600, 800}, 200, 100, false, {25, 0, 175, 150}},
        {"the view's centre, moved up to the spread's bottom", {0, 0, 600, 100}, 200, 400, false, {25, -50, 175, 100}},
        {"the view's centre, on the spread", {0, 0, 600, 800}, 300, 500, false, {75, 175, 225, 325}},
        {"on a second layer", {0, 0, 600, 800}, 1000, 1000, true, {225, 325, 375, 475}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show(c.spread, c.width, c.height);
        UID parent = m_spread;
        if (c.secondLayer) {
            InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kNewLayerCmdBoss));
            InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(m_doc, m_doc->GetRootUID()));
            ASSERT_EQ(m_cmds->ProcessCommand(cmd), 0);
            const UID layer = (*cmd->GetItemList())[0];
            InterfacePtr<ILayoutControlData>(m_view, ILayoutControlData::kDefaultIID)->SetActiveLayer(layer);
            parent = InterfacePtr<ILayerList>(m_doc, m_doc->GetRootUID(), ILayerList::kDefaultIID)->GetSpreadLayer(m_spread, layer);
        }
        ASSERT_EQ(m_helper->Paste(nullptr, m_clip, m_view), 0);
        const UIDList items = Items();
        ASSERT_EQ(items.Length(), 1);
        EXPECT_EQ(InterfacePtr<IGeometry>(m_doc, items[0], IGeometry::kDefaultIID)->GetBounds(), c.frame);
        EXPECT_EQ(InterfacePtr<IHierarchy>(m_doc, items[0], IHierarchy::kDefaultIID)->GetParentUID(), parent);
        EXPECT_TRUE(TableOfFrame(items[0]).GetDataBase());
        host::CloseLayoutWindow(m_window);
        m_window = InterfacePtr<IZelUnknown>();
    }
}

// An unusable clipboard, or a scrap emptied for a copy, pastes nothing.
TEST_F(LayoutPasteTest, NoTableOnTheClipboardPastesNothing)
{
    Show({0, 0, 600, 800}, 1000, 1000);
    const Image before = Stored(m_doc);
    m_clip->SetClipboardUsable(kFalse);
    DataExchangeResponse response;
    m_helper->CanPaste(&response, nullptr, m_clip, m_view);
    EXPECT_TRUE(response == kInvalidDataExchangeResponse);
    EXPECT_EQ(m_helper->Paste(nullptr, m_clip, m_view), 1);
    m_clip->SetClipboardUsable(kTrue);
    InterfacePtr<IDataExchangeHandler> handler(m_clip->QueryHandler(kZelTableFlavor));
    handler->Clear();
    EXPECT_EQ(m_helper->PasteFromScrap(nullptr, m_clip, m_view), 1);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_TRUE(Stored(m_doc) == before);
    EXPECT_TRUE(m_script->Questions().empty());
}

} // namespace
} // namespace gridmere

namespace gridmere {
namespace {

// A tool that cannot work on cells takes the selected cells' frames as the
// page items it acts on: the frame on the view's spread and active layer
// that shows them, or the path item of a path's text; a tool that works on
// cells, or one that keeps nothing, leaves the cells selected.
TEST_F(LayoutPasteTest, AnotherToolSelectsTheFramesOfTheSelectedCells)
{
    Show({0, 0, 600, 800}, 1000, 1000);
    ASSERT_EQ(m_helper->Paste(nullptr, m_clip, m_view), 0);
    const UIDList pasted = Items();
    ASSERT_EQ(pasted.Length(), 1);
    const UID frame = pasted[0];
    const UIDRef table = TableOfFrame(frame);
    ASSERT_TRUE(table.GetDataBase());
    InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
    InterfacePtr<IFrameList>(InterfacePtr<ITextModel>(link->QueryStoryTextModel()), IFrameList::kDefaultIID)->Recompose();

    // A second item on the spread, to stand for a path whose text the
    // frame holds.
    InterfacePtr<ICommand> create(m_cmds->CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData>(create, INewPageItemCmdData::kDefaultIID)
        ->Set(m_doc, kSplineItemBoss, 0, m_spread, {{10, 10}, {50, 50}});
    ASSERT_EQ(m_cmds->ProcessCommand(create), 0);
    const UID path = (*create->GetItemList())[0];

    InterfacePtr<ISession> session(m_host.Host().HostObject(), ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session->QueryApplication());
    InterfacePtr<ISelectionManager> manager(app, ISelectionManager::kDefaultIID);
    InterfacePtr<ITool> pointer(static_cast<ITool*>(CreateObject(kPointerToolBoss, ITool::kDefaultIID)));
    InterfacePtr<ITool> other(static_cast<ITool*>(CreateObject(kToolStandInBoss, ITool::kDefaultIID)));
    ASSERT_TRUE(manager && pointer && other);

    struct Case {
        const char* what;
        ITool* tool;
        int32_t types;
        bool onPath, otherLayer;
        bool handedOver;
        std::vector<UID> selected;
    };
    const Case cases[] = {
        {"the pointer tool", pointer, 0, false, false, true, {frame}},
        {"a tool of no type", other, 0, false, false, true, {frame}},
        {"a tool that manipulates paths", other, 0x200, false, false, true, {frame}},
        {"a path's text: its path item", pointer, 0, true, false, true, {path}},
        {"a tool that works on cells (0x20)", other, 0x20, false, false, false, {}},
        {"a tool that works on cells (0x4)", other, 0x4, false, false, false, {}},
        {"a tool that works on cells (0x100)", other, 0x100, false, false, false, {}},
        {"a tool that keeps nothing", other, 0x400 | 0x200, false, false, false, {}},
        {"the frame on another layer than the view's", pointer, 0, false, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gToolTypes = c.types;
        gPathItem = c.onPath ? path : kInvalidUID;
        InterfacePtr<ILayoutControlData> layout(m_view, ILayoutControlData::kDefaultIID);
        if (c.otherLayer) {
            InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kNewLayerCmdBoss));
            InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(m_doc, m_doc->GetRootUID()));
            ASSERT_EQ(m_cmds->ProcessCommand(cmd), 0);
            layout->SetActiveLayer((*cmd->GetItemList())[0]);
        }
        manager->SelectItems(UIDList(m_doc, {path}));
        Utils<ISelectionUtils> utils;
        InterfacePtr<ITableSelection> selection(static_cast<ITableSelection*>(utils->QueryTableSelectionHelper()));
        selection->Select(InterfacePtr<IGridmere>(table, IGridmere::kDefaultIID), {0, 0, 2, 3}, 0, kFalse, kTrue);
        InterfacePtr<IToolChangeSuite> suite(selection, IToolChangeSuite::kDefaultIID);
        ASSERT_TRUE(suite);
        const UIDList before = manager->GetSelectedItems();
        suite->ToolChanged(c.tool);
        const UIDList after = manager->GetSelectedItems();
        if (!c.handedOver) {
            EXPECT_TRUE(after == before) << "the selection stays";
            continue;
        }
        std::vector<UID> got;
        for (int32_t i = 0; i < after.Length(); ++i)
            got.push_back(after[i]);
        EXPECT_EQ(got, c.selected);
        if (c.otherLayer)
            layout->SetActiveLayer(m_doc->GetRootUID());
    }

    // The tool manager tells the selection when another tool comes into
    // use, and not when the tool in use is chosen again.
    gToolTypes = 0;
    gPathItem = kInvalidUID;
    InterfacePtr<IToolManager> tools(CTool::ApplicationManager());
    ASSERT_TRUE(tools);
    ToolRecord record;
    record.toolClass = kToolStandInBoss;
    record.groupFirst = kToolStandInBoss;
    ASSERT_TRUE(tools->AddTool(record));
    Utils<ISelectionUtils> utils;
    InterfacePtr<ITableSelection> selection(static_cast<ITableSelection*>(utils->QueryTableSelectionHelper()));
    selection->Select(InterfacePtr<IGridmere>(table, IGridmere::kDefaultIID), {0, 0, 1, 1}, 0, kFalse, kTrue);
    manager->DeselectAll();
    ASSERT_TRUE(tools->SetActiveTool(tools->GetActiveTool()));
    EXPECT_EQ(manager->GetSelectedItems().Length(), 0) << "the same tool again";
    ASSERT_TRUE(tools->SetActiveTool(kToolStandInBoss));
    EXPECT_TRUE(manager->GetSelectedItems() == UIDList(m_doc, {frame}));
    ASSERT_TRUE(tools->SetActiveTool(kPointerToolBoss));
}

} // namespace
} // namespace gridmere
