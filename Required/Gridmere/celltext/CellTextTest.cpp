// The cells' text in the story: each case is a table edit made through the
// table's commands on a table of 3 rows by 2 columns anchored at index 10
// of its story; the story after it is dumped (the characters, then each
// cell's thread by GridID), and the edit undone and redone comes back to
// the same dump and the same stored bytes.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IHostCommands.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/VOS.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/celltext/CellTextBlocks.h"
#include "Required/Gridmere/celltext/CellTextIDs.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/celltext/ITextCellContent.h"
#include "Required/Gridmere/celltext/ITextCellLayoutData.h"
#include "Platform/Public/IStoryOptions.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextParcels.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/frame/ITableStoryText.h"
#include "Required/Gridmere/grid/ICellContentStore.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/grid/ITableThreadOrder.h"
#include "Required/Gridmere/grid/ITableStoryThread.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

constexpr ClassID kAnchorItemBoss{0xfe70};
constexpr ImplementationID kAnchorItemImpl{0xfe70};

// The owned item that anchors the table in its story (the table frame's
// place while no frame is built here).
class CAnchorItem final : public COwnedItem {
public:
    explicit CAnchorItem(IZelUnknown* boss) : COwnedItem(boss) {}
};

constexpr ClassID kScalingItemBoss{0xfe71};
constexpr ImplementationID kScalingItemImpl{0xfe71};

// An item that shows a table, anchored in text: it records each scaling it
// is asked for, scales the table it shows once per operation and answers
// the error it is given.
struct Scaling {
    UID item;
    double x, y;
};
struct ScalingItems {
    std::map<UID, UID> shows; // item -> the table it shows (itself when absent)
    std::map<UID, int32_t> errors;
    std::vector<Scaling> done;
};
ScalingItems gScaling;

class CScalingItem final : public CZelImplementation<ITableScaler> {
public:
    explicit CScalingItem(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t ScaleTable(const ZelReal& x, const ZelReal& y, UIDSet* processed) override
    {
        const UID self = ::GetUID(this);
        const UID shown = gScaling.shows.count(self) ? gScaling.shows[self] : self;
        if (processed && processed->Contains(shown))
            return 0;
        gScaling.done.push_back({self, double(x), double(y)});
        if (processed)
            processed->Add(shown);
        return gScaling.errors.count(self) ? gScaling.errors[self] : 0;
    }
};

std::string RegisterAnchorItem(host::HostRegistrar& r)
{
    r.Implementation<CAnchorItem>(kAnchorItemImpl);
    r.Implementation<CScalingItem>(kScalingItemImpl);
    return r.Class(kAnchorItemBoss, kInvalidClass, {{IOwnedItem::kDefaultIID.Get(), kAnchorItemImpl.Get()}}) +
           r.Class(kScalingItemBoss, kAnchorItemBoss, {{ITableScaler::kDefaultIID.Get(), kScalingItemImpl.Get()}});
}

class CellTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
    }

    // New Table 3 x 2 at index 10 of "0123456789\r": the table's stores as
    // New Table adds them, its anchor and row characters (0x16, 0x17 0x17),
    // the anchor item, then the contents and text of the whole table.
    UIDRef NewTableInStory(int32_t rows = 3, int32_t columns = 2)
    {
        m_story = UIDRef(m_db, host::NewStory(m_db));
        InterfacePtr<ITextModel> story(m_story, ITextModel::kDefaultIID);
        story->Insert(0, WideString(u"0123456789"));
        std::u16string marks(1, char16_t(0x16));
        marks.append(size_t(rows - 1), char16_t(0x17));
        story->Insert(10, WideString(marks));
        const UIDRef table = m_host.NewTable(m_db, rows, columns);
        InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
        const UID store = m_db->NewUID(kTextCellStoryThreadBoss);
        InterfacePtr<ITableStoryThread>(m_db, store, ITableStoryThread::kDefaultIID)->SetTable(table.GetUID());
        EXPECT_EQ(commands->AddCellContentStore(kTextCellStoryThreadBoss, UIDRef(m_db, store)), 0);
        AttributeBossList type;
        ApplyNewTableAttr<ITableAttrCellType>(type, kCellDefaultCellTypeAttrBoss, kTextCellStoryThreadBoss);
        EXPECT_EQ(commands->ApplyTableAttributes(&type), 0);
        const UID item = m_db->NewUID(kAnchorItemBoss);
        InterfacePtr<IOwnedItemStrand> items(
            static_cast<IOwnedItemStrand*>(story->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
        EXPECT_TRUE(items->AnchorItem(10, item));
        InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
        link->Attach(m_story.GetUID());
        link->SetOwnedItem(item);
        CellText(table)->CellsAdded({0, 0, rows, columns}, ITableCellText::kContentsAndText,
                                    ITableCellText::kNoNeighbour, UndoerRequest::kNotRequired);
        return table;
    }
    static InterfacePtr<ITableCellText> CellText(const UIDRef& table)
    {
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        return InterfacePtr<ITableCellText>(InterfacePtr<IZelUnknown>(grid->QueryTextCellStore()),
                                            ITableCellText::kDefaultIID);
    }
public:
    InterfacePtr<ITextModel> Story() { return InterfacePtr<ITextModel>(m_story, ITextModel::kDefaultIID); }

protected:
    // The characters (0x16 as <A>, 0x17 as <R>, returns as |), then each
    // anchor's GridID and thread (start+length) in row-major order, "-" for
    // a cell without content.
    std::string Dump(const UIDRef& table)
    {
        InterfacePtr<ITextModel> story = Story();
        WideString all;
        story->GetText(0, story->TotalLength(), &all);
        std::string out;
        for (char16_t ch : all.Get())
            out += ch == 0x16 ? "<A>" : ch == 0x17 ? "<R>" : ch == kParagraphEnd ? "|" : std::string(1, char(ch));
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        InterfacePtr<ICellContentStore> contents(table, ICellContentStore::kDefaultIID);
        for (auto it = grid->BeginAllCells(), end = grid->EndAllCells(); it != end; ++it) {
            RangeData r;
            const GridID id = grid->GetGridID(*it);
            InterfacePtr<ITableCellContent> content(contents->QueryCellContent(*it));
            out += " " + std::to_string(id) + (content ? "" : "-") + ":";
            out += story->GetThreadRange(table.GetUID(), id, &r)
                       ? std::to_string(r.start) + "+" + std::to_string(r.Length())
                       : "none";
        }
        return out;
    }
    // Every stored record but the GridID pools' and the allocator's, whose
    // free lists may come back in another order, and the cell list's pages,
    // whose records a redone row insertion may hold split where the edit
    // left them joined (the same rows and cells; the dump reads them).
    std::map<UID, std::pair<ClassID, std::vector<uint8_t>>> Stored()
    {
        auto* db = static_cast<host::DataBase*>(m_db);
        db->WriteBackAll();
        auto image = db->StoredImage();
        std::erase_if(image, [](const auto& e) {
            return e.second.first == kGridAddressPoolBoss || e.second.first == kGridIDAllocatorBoss ||
                   e.second.first == kVOSPageBoss;
        });
        return {image.begin(), image.end()};
    }
    template <class Image>
    static std::string Differing(const Image& a, const Image& b)
    {
        std::string out;
        for (const auto& [uid, rec] : a)
            if (!b.count(uid) || b.at(uid) != rec)
            {
                out += " " + std::to_string(uid.Get()) + ":" + std::to_string(rec.first.Get());
                if (b.count(uid)) {
                    const auto& x = rec.second;
                    const auto& y = b.at(uid).second;
                    size_t i = 0;
                    while (i < x.size() && i < y.size() && x[i] == y[i])
                        ++i;
                    out += "(sizes " + std::to_string(x.size()) + "/" + std::to_string(y.size()) + " at " +
                           std::to_string(i) + ")";
                    for (size_t k = i; k < std::min(x.size(), i + 24); ++k)
                        out += " " + std::to_string(x[k]);
                    out += " /";
                    for (size_t k = i; k < std::min(y.size(), i + 24); ++k)
                        out += " " + std::to_string(y[k]);
                }
            }
        for (const auto& [uid, rec] : b)
            if (!a.count(uid))
                out += " +" + std::to_string(uid.Get()) + ":" + std::to_string(rec.first.Get());
        return out;
    }
    // The story's paragraph style at the last character of a cell's text.
    UID StyleAtEnd(const UIDRef& table, const GridAddress& at)
    {
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        RangeData r;
        InterfacePtr<ITextModel> story = Story();
        if (!story->GetThreadRange(table.GetUID(), grid->GetGridID(at), &r))
            return kInvalidUID;
        InterfacePtr<IAttributeStrand> runs(static_cast<IAttributeStrand*>(
            story->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
        return runs->GetStyleUID(r.end - 1, nullptr, nullptr);
    }

    GridmereTestHost m_host{{RegisterAnchorItem}};
    IDataBase* m_db = nullptr;
    UIDRef m_story;
};

TEST_F(CellTextTest, EachEditLeavesTheCellsThreadsInRowOrderAndUndoesAndRedoesToTheSameStoryAndBytes)
{
    struct Case {
        const char* name;
        std::function<void(CellTextTest&, const UIDRef&)> before; // outside the history
        std::function<int32_t(ITableCommands&)> edit;
        const char* dump;
    };
    const UID style(0x4242);
    const Case cases[] = {
        {"new table 3 x 2 at index 10", nullptr, nullptr,
         "0123456789<A><R><R>||||||| 0:14+1 1:15+1 2:16+1 3:17+1 4:18+1 5:19+1"},
        {"a row added at the top", nullptr, [](ITableCommands& c) { return c.InsertRows({0, 1}, 0, 0.0); },
         "0123456789<A><R><R><R>||||||||| 6:15+1 7:16+1 0:17+1 1:18+1 2:19+1 3:20+1 4:21+1 5:22+1"},
        {"a row added in the middle", nullptr, [](ITableCommands& c) { return c.InsertRows({1, 1}, 0, 0.0); },
         "0123456789<A><R><R><R>||||||||| 0:15+1 1:16+1 6:17+1 7:18+1 2:19+1 3:20+1 4:21+1 5:22+1"},
        {"a row added at the bottom", nullptr, [](ITableCommands& c) { return c.InsertRows({2, 1}, 1, 0.0); },
         "0123456789<A><R><R><R>||||||||| 0:15+1 1:16+1 2:17+1 3:18+1 4:19+1 5:20+1 6:21+1 7:22+1"},
        {"a column beside a merged cell takes its attributes",
         [&](CellTextTest& t, const UIDRef& table) {
             InterfacePtr<ITableCommands> c(table, ITableCommands::kDefaultIID);
             ASSERT_EQ(c->MergeCells({0, 1, 2, 2}), 0);
             InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
             RangeData r;
             t.Story()->GetThreadRange(table.GetUID(), grid->GetGridID({0, 1}), &r);
             InterfacePtr<IAttributeStrand> runs(static_cast<IAttributeStrand*>(
                 t.Story()->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
             ASSERT_TRUE(runs->ApplyStyle(r.start, r.Length(), style));
         },
         [](ITableCommands& c) { return c.InsertColumns({1, 1}, 1, 0.0); },
         // (0, 2) and (1, 2) are one cell as (0, 1) and (1, 1) are.
         "0123456789<A><R><R>|||||||| 0:14+1 1:15+1 6:16+1 2:17+1 4:18+1 5:19+1 8:20+1"},
        {"three cells merged of which only the last had text",
         [](CellTextTest& t, const UIDRef& table) {
             ASSERT_EQ(CellText(table)->SetCellText({2, 0}, WideString(u"last"), 1), 0);
         },
         [](ITableCommands& c) { return c.MergeCells({0, 0, 3, 1}); },
         // The anchor holds the text without a leading empty paragraph.
         "0123456789<A><R><R>|last|||| 0:14+5 1:19+1 3:20+1 5:21+1"},
        {"rows removed", [](CellTextTest& t, const UIDRef& table) {
             ASSERT_EQ(CellText(table)->SetCellText({1, 1}, WideString(u"gone"), 1), 0);
         },
         [](ITableCommands& c) { return c.DeleteRows({1, 2}); }, "0123456789<A>||| 0:12+1 1:13+1"},
        // The contents go, the text stays in the story (the row characters
        // go with the rows).
        {"rows removed with the text flag off", [](CellTextTest& t, const UIDRef& table) {
             ASSERT_EQ(CellText(table)->SetCellText({1, 1}, WideString(u"kept"), 1), 0);
             InterfacePtr<ITableStoryText>(table, ITableStoryText::kDefaultIID)->SetTextPresent(kFalse);
         },
         [](ITableCommands& c) { return c.DeleteRows({1, 2}); }, "0123456789<A>||||kept||| 0:12+1 1:13+1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef table = NewTableInStory();
        if (c.before)
            c.before(*this, table);
        if (!c.edit) {
            EXPECT_EQ(Dump(table), c.dump);
            continue;
        }
        const std::string before = Dump(table);
        const auto storedBefore = Stored();
        InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
        ASSERT_EQ(c.edit(*commands), 0);
        const std::string after = Dump(table);
        EXPECT_EQ(after, c.dump);
        const auto storedAfter = Stored();
        Utils<ICmdUtils> cmds;
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_EQ(Dump(table), before);
        const auto undone = Stored();
        EXPECT_TRUE(undone == storedBefore) << Differing(storedBefore, undone);
        ASSERT_EQ(cmds->Redo(), 0);
        EXPECT_EQ(Dump(table), after);
        const auto redone = Stored();
        EXPECT_TRUE(redone == storedAfter) << Differing(storedAfter, redone);
        if (std::string(c.name).find("column") != std::string::npos) {
            EXPECT_EQ(StyleAtEnd(table, {0, 2}), style) << "the new cell beside the merged one";
        }
    }
}

} // namespace
} // namespace gridmere

namespace gridmere {
namespace {

// The same edits made on the model directly, their records undone and
// redone by hand: the cells' text records (cut blocks given back through
// the story's undelete, merges moved back) bring the story back.
TEST_F(CellTextTest, TheCellTextRecordsOfDirectEditsPutTheStoryBackWithItsAttributes)
{
    const UID style(0x4343);
    struct Case {
        const char* name;
        std::function<void(CellTextTest&, const UIDRef&)> before;
        std::function<void(IGridmere&, UndoerRequest&)> edit;
    };
    const Case cases[] = {
        {"a row added at the top", nullptr,
         [](IGridmere& g, UndoerRequest& u) { g.InsertRows({0, 1}, kFalse, 0.0, 0, u); }},
        {"three cells merged of which only the last had text",
         [](CellTextTest&, const UIDRef& table) {
             ASSERT_EQ(CellText(table)->SetCellText({2, 0}, WideString(u"last"), 1), 0);
         },
         [](IGridmere& g, UndoerRequest& u) { g.MergeCells({0, 0, 3, 1}, u); }},
        {"rows removed with their paragraph styles",
         [&](CellTextTest& t, const UIDRef& table) {
             ASSERT_EQ(CellText(table)->SetCellText({1, 1}, WideString(u"gone\rtoo"), 1), 0);
             InterfacePtr<IAttributeStrand> runs(static_cast<IAttributeStrand*>(
                 t.Story()->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
             ASSERT_TRUE(runs->ApplyStyle(17, 5, style)); // the first paragraph of (1, 1)
         },
         [](IGridmere& g, UndoerRequest& u) { g.DeleteRows({1, 2}, u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef table = NewTableInStory();
        if (c.before)
            c.before(*this, table);
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        const std::string before = Dump(table);
        SingleUndoerRequest request;
        c.edit(*grid, request);
        std::unique_ptr<Undoer> record = request.OrphanUndoer();
        const std::string after = Dump(table);
        EXPECT_NE(after, before);
        record->Undo();
        EXPECT_EQ(Dump(table), before);
        record->Redo();
        EXPECT_EQ(Dump(table), after);
        record->Undo();
        EXPECT_EQ(Dump(table), before) << "undone again: no second set of cells";
        if (std::string(c.name).find("styles") != std::string::npos) {
            EXPECT_EQ(StyleAtEnd(table, {1, 1}), kInvalidUID) << "the style was on the first paragraph only";
            InterfacePtr<IAttributeStrand> runs(static_cast<IAttributeStrand*>(
                Story()->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
            EXPECT_EQ(runs->GetStyleUID(17, nullptr, nullptr), style) << "back with the text";
        }
    }
}

// Text set, found in runs, cleared; a cell without text is no text.
TEST_F(CellTextTest, CellTextIsSetFoundInRunsAndCleared)
{
    const UIDRef table = NewTableInStory();
    InterfacePtr<ITableCellText> text = CellText(table);
    EXPECT_FALSE(text->AreaHasText({0, 0, 3, 2}));
    ASSERT_EQ(text->SetCellText({0, 1}, WideString(u"ab"), 0), 0) << "through the story's insert command";
    ASSERT_EQ(text->SetCellText({0, 1}, WideString(u"xyz"), 0), 0) << "through its replace command";
    ASSERT_EQ(text->SetCellText({2, 0}, WideString(u"q"), 1), 0);
    EXPECT_EQ(Dump(table), "0123456789<A><R><R>||xyz|||q|| 0:14+1 1:15+4 2:19+1 3:20+1 4:21+2 5:23+1");
    EXPECT_TRUE(text->AreaHasText({0, 1, 1, 2}));
    EXPECT_FALSE(text->AreaHasText({1, 0, 2, 2}));

    struct Run {
        GridArea area;
        std::vector<std::pair<int32_t, int32_t>> runs; // start, length
    } runs[] = {
        {{0, 0, 3, 2}, {{14, 10}}},            // whole rows: one run
        {{0, 1, 3, 2}, {{15, 4}, {20, 1}, {23, 1}}}, // a column: a run a row
        {{1, 0, 1, 2}, {}},                    // empty
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(testing::AreaText(r.area));
        GridArea area = r.area;
        std::vector<std::pair<int32_t, int32_t>> got;
        int32_t start = 0;
        for (int32_t n; (n = text->NextTextRun(area, start)) > 0;)
            got.emplace_back(start, n);
        EXPECT_EQ(got, r.runs);
    }

    SingleUndoerRequest request;
    text->ClearText({0, 0, 3, 2}, request);
    EXPECT_EQ(Dump(table), "0123456789<A><R><R>||||||| 0:14+1 1:15+1 2:16+1 3:17+1 4:18+1 5:19+1");
    std::unique_ptr<Undoer> cleared = request.OrphanUndoer();
    cleared->Undo();
    EXPECT_EQ(Dump(table), "0123456789<A><R><R>||xyz|||q|| 0:14+1 1:15+4 2:19+1 3:20+1 4:21+2 5:23+1");
    SingleUndoerRequest none;
    text->ClearText({1, 0, 2, 2}, none);
    EXPECT_EQ(Dump(table), "0123456789<A><R><R>||xyz|||q|| 0:14+1 1:15+4 2:19+1 3:20+1 4:21+2 5:23+1")
        << "clearing empty cells changes nothing";
}

} // namespace
} // namespace gridmere

namespace gridmere {
namespace {

// A text cell's content places its parcel: attribute changes reach the
// layout data, allowed rotations admit the angle and set the depth; the
// faces the text engine reads answer from the same data.
TEST_F(CellTextTest, ATextCellsContentPlacesItsParcelAndAnswersTheTextEngine)
{
    const UIDRef table = NewTableInStory();
    InterfacePtr<ICellContentStore> contents(table, ICellContentStore::kDefaultIID);
    InterfacePtr<ITextCellContent> content(
        static_cast<ITextCellContent*>(contents->QueryCellContent({1, 1})));
    ASSERT_TRUE(content);
    EXPECT_EQ(content->GetContentType(), kTextCellStoryThreadBoss);
    InterfacePtr<ITextCellLayoutData> data(content, ITextCellLayoutData::kDefaultIID);
    ASSERT_TRUE(data);
    content->InsertParcel(0);
    EXPECT_EQ(content->GetParcelCount(), 1);
    const ZelRect cell{0, 0, 50, 20}, bounds{2, 2, 48, 18};

    content->UpdateParcel(0, kInvalidUID, ZelMatrix::Translation(10, 40), cell, bounds, {0, 0, 0, 0}, 0);
    EXPECT_EQ(data->GetBounds(0), bounds);
    EXPECT_EQ(*data->GetParcelMatrix(0), ZelMatrix::Translation(10, 40));
    EXPECT_EQ(data->GetContentMatrix(0), ZelMatrix::Translation(-2, -2)) << "vertical composition on: not turned";
    EXPECT_EQ(data->GetEndPoint(0).x, 48.0) << "the cell's corner in composition coordinates";

    // Horizontal text with no depth: admitted, twice the parcel's height.
    content->SetAllowedRotations(0, ITextCellContent::kHorizontalRotations);
    EXPECT_TRUE(data->GetAngleAdmitted(0));
    EXPECT_EQ(data->GetCompositionDepth(0), 32.0);
    content->SetAllowedRotations(0, 0);
    EXPECT_FALSE(data->GetAngleAdmitted(0));
    EXPECT_EQ(data->GetCompositionDepth(0), 32.0) << "the depth stays";
    content->SetAllowedRotations(0, ITextCellContent::kHorizontalRotations);
    content->UpdateParcel(0, kInvalidUID, ZelMatrix::Translation(10, 40), cell, bounds, {0, 0, 0, 0},
                          ITextCellContent::kVerticalRotations);
    EXPECT_FALSE(data->GetAngleAdmitted(0)) << "mask 5 alone tests no angle";
    EXPECT_EQ(data->GetCompositionDepth(0), 32.0);

    // The cell's rotation attribute turns the content matrix.
    InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
    AttributeBossList rotation;
    ApplyNewTableAttr<ITableAttrReal>(rotation, kCellRotationAttrBoss, ZelReal(90.0));
    ASSERT_EQ(commands->ApplyCellAttributes({1, 1, 2, 2}, &rotation), 0);
    content->UpdateParcel(0, kInvalidUID, ZelMatrix::Translation(10, 40), cell, bounds, {0, 0, 0, 0}, 0);
    EXPECT_EQ(data->GetRotation(), 90.0);
    const ZelRect turned = data->GetContentMatrix(0).TransformRect(bounds);
    EXPECT_NEAR(turned.Width(), 16.0, 1e-9) << "the text runs along the cell's height";
    EXPECT_NEAR(double(turned.left), 0.0, 1e-9);
    EXPECT_NEAR(double(turned.top), 0.0, 1e-9);

    // The faces: the cell's thread, its parcel list, parcels made per question.
    InterfacePtr<ITextStoryThread> thread(content, ITextStoryThread::kDefaultIID);
    ASSERT_TRUE(thread);
    int32_t span = 0;
    EXPECT_EQ(thread->GetTextStart(&span), 17);
    EXPECT_EQ(span, 1);
    EXPECT_EQ(thread->GetDictUID(), table.GetUID());
    InterfacePtr<IParcelList> parcels(thread->QueryParcelList());
    ASSERT_TRUE(parcels);
    EXPECT_EQ(parcels->GetParcelCount(), 1);
    EXPECT_EQ(parcels->GetStoryRef().GetUID(), m_story.GetUID());
    InterfacePtr<IParcel> a(parcels->QueryParcel(0)), b(parcels->QueryParcel(0));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get()) << "a new object each time";
    EXPECT_EQ(a->GetBounds(), b->GetBounds());
    EXPECT_EQ(a->GetParcelMatrix(), ZelMatrix::Translation(10, 40));
    EXPECT_FALSE(parcels->QueryParcel(1));
    data->SetNeedsComposing(0, kTrue);
    EXPECT_EQ(parcels->FirstParcelNeedingComposing(), 0);

    content->RemoveParcel(0);
    EXPECT_EQ(content->GetParcelCount(), 0);
    InterfacePtr<ITableCellText>(CellText(table))->ResetLayout();
}

} // namespace
} // namespace gridmere

namespace gridmere {
namespace {

// A cursor in the text of cells that go away ends where the text stays.
TEST_F(CellTextTest, AFocusInRemovedCellsMovesToTheCellThatStays)
{
    struct Case {
        const char* name;
        GridAddress cursorIn;
        std::function<void(IGridmere&)> edit;
        int32_t expected;
    } cases[] = {
        // (1, 1) "x|" at 17; rows 1 and 2 removed with their row characters:
        // to (0, 1), the row before, two characters nearer.
        {"rows removed", {1, 1}, [](IGridmere& g) { g.DeleteRows({1, 2}, UndoerRequest::kNotRequired); }, 13},
        // (2, 0)'s text merged into (0, 0), the cursor left in (2, 0)'s
        // return: to the start of the merged-away area's first cell (1, 0),
        // whose return then goes too: the cursor rests where (1, 1) begins.
        {"cells merged", {2, 0}, [](IGridmere& g) { g.MergeCells({0, 0, 3, 1}, UndoerRequest::kNotRequired); }, 17},
        {"the whole table's text", {2, 1},
         [](IGridmere& g) {
             InterfacePtr<ITableCellText> text(InterfacePtr<IZelUnknown>(g.QueryTextCellStore()),
                                               ITableCellText::kDefaultIID);
             text->CellsRemoved(g.GetTotalArea(), ITableCellText::kContentsAndText, UndoerRequest::kNotRequired);
         },
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef table = NewTableInStory();
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        ASSERT_EQ(CellText(table)->SetCellText(c.cursorIn, WideString(u"x"), 1), 0);
        RangeData r;
        Story()->GetThreadRange(table.GetUID(), grid->GetGridID(c.cursorIn), &r);
        InterfacePtr<ITextFocusManager> foci(Story(), ITextFocusManager::kDefaultIID);
        InterfacePtr<ITextFocus> cursor(foci->NewFocus({r.start + 1, r.start + 1, 0}));
        c.edit(*grid);
        EXPECT_EQ(cursor->GetRange(), (RangeData{c.expected, c.expected, 0}));
        foci->RemoveFocus(cursor);
    }
}

} // namespace
} // namespace gridmere

namespace gridmere {
namespace {

// A cut block of cells without content holds nothing; pasting it gives the
// cells contents and no text. A block with text puts each row back at its
// first cell's place, the threads as they were.
TEST_F(CellTextTest, ACutBlockPutsBackWhatItTookAndNothingMore)
{
    const UIDRef table = NewTableInStory();
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    InterfacePtr<ITableCellText> text = CellText(table);
    ASSERT_EQ(text->SetCellText({1, 0}, WideString(u"ab"), 1), 0);
    const std::string before = Dump(table);

    text->CellsRemoved({1, 0, 2, 2}, ITableCellText::kContents, UndoerRequest::kNotRequired);
    CellTextCutBlock empty(grid, {1, 0, 2, 2});
    EXPECT_FALSE(empty.HasText()) << "no content, nothing taken";
    EXPECT_EQ(Dump(table), "0123456789<A><R><R>|||ab|||| 0:14+1 1:15+1 2-:16+3 3-:19+1 4:20+1 5:21+1");
    empty.Paste(grid, {1, 0});
    EXPECT_EQ(Dump(table), before) << "contents back, the text where it was";

    CellTextCutBlock cut(grid, {1, 0, 2, 2});
    EXPECT_TRUE(cut.RowHasText(0));
    EXPECT_EQ(cut.Lengths(), (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(Dump(table), "0123456789<A><R><R>||||| 0:14+1 1:15+1 2:none 3:none 4:16+1 5:17+1");
    text->CellsRemoved({1, 0, 2, 2}, ITableCellText::kContents, UndoerRequest::kNotRequired);
    cut.Paste(grid, {1, 0});
    EXPECT_EQ(Dump(table), before);
}

} // namespace
} // namespace gridmere

namespace gridmere {
namespace {

// Cells copied as a block and pasted elsewhere keep their text: the pasted
// cells get threads of the copied characters, in their rows' order.
TEST_F(CellTextTest, CopiedCellsPastedElsewhereBringTheirText)
{
    const UIDRef table = NewTableInStory();
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    InterfacePtr<ITableCellText> text = CellText(table);
    ASSERT_EQ(text->SetCellText({0, 0}, WideString(u"a"), 1), 0);
    ASSERT_EQ(text->SetCellText({0, 1}, WideString(u"bc"), 1), 0);
    // (0, 1) in a paragraph style, its "c" in a character style.
    RangeData bc;
    ASSERT_TRUE(Story()->GetThreadRange(table.GetUID(), grid->GetGridID({0, 1}), &bc));
    const UID paragraph(0x4343), character(0x4444);
    auto strand = [&](ClassID kind) {
        return InterfacePtr<IAttributeStrand>(
            static_cast<IAttributeStrand*>(Story()->QueryStrand(kind, IAttributeStrand::kDefaultIID)));
    };
    ASSERT_TRUE(strand(kParagraphStrandBoss)->ApplyStyle(bc.start, bc.Length(), paragraph));
    ASSERT_TRUE(strand(kCharacterStrandBoss)->ApplyStyle(bc.start + 1, 1, character));
    // The table tells the text engine that text was pasted into it only
    // once a block's text goes in: copying leaves the flag set.
    InterfacePtr<ITableThreadOrder> order(table, ITableThreadOrder::kDefaultIID);
    ASSERT_TRUE(order);
    std::unique_ptr<CellBlock> block = grid->CopyCellBlock({0, 0, 1, 2});
    ASSERT_TRUE(block);
    EXPECT_TRUE(order->GetFlag()) << "copied, not pasted";
    SingleUndoerRequest undo;
    grid->PasteCellBlock({2, 0}, 63, std::move(block), undo);
    EXPECT_FALSE(order->GetFlag()) << "pasted";
    EXPECT_EQ(Dump(table), "0123456789<A><R><R>|a|bc|||a|bc| 0:14+2 1:16+3 2:19+1 3:20+1 4:21+2 5:23+3");
    EXPECT_EQ(text->AreaHasText({2, 0, 3, 2}), kTrue);
    // The pasted cells keep their text's styles.
    RangeData pasted;
    ASSERT_TRUE(Story()->GetThreadRange(table.GetUID(), grid->GetGridID({2, 1}), &pasted));
    EXPECT_EQ(StyleAtEnd(table, {2, 1}), paragraph);
    EXPECT_EQ(strand(kCharacterStrandBoss)->GetStyleUID(pasted.start, nullptr, nullptr), kInvalidUID);
    EXPECT_EQ(strand(kCharacterStrandBoss)->GetStyleUID(pasted.start + 1, nullptr, nullptr), character);
    EXPECT_NE(StyleAtEnd(table, {2, 0}), paragraph);
}

} // namespace
} // namespace gridmere

namespace gridmere {
namespace {

// A text cell's content lives in its row's record of the cell list: what
// changes in it marks that record changed, so the change is written back,
// read again with the record, and taken back by an undo; a content held
// after its cell went marks nothing.
TEST_F(CellTextTest, AContentsLayoutChangeReachesItsRecord)
{
    struct Case {
        const char* name;
        int32_t parcels;     // inserted into the content of (1, 1)
        bool deleteRowFirst; // the content's row deleted while it is held
    };
    const Case cases[] = {
        {"one parcel, read back with its record", 1, false},
        {"three parcels", 3, false},
        {"held after its row went", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef table = NewTableInStory();
        auto* db = static_cast<host::DataBase*>(m_db);
        auto image = [db] {
            db->WriteBackAll();
            return db->StoredImage();
        };
        const auto before = image();
        {
            InterfacePtr<ICellContentStore> contents(table, ICellContentStore::kDefaultIID);
            InterfacePtr<ITextCellContent> content(static_cast<ITextCellContent*>(contents->QueryCellContent({1, 1})));
            ASSERT_TRUE(content);
            if (c.deleteRowFirst) {
                InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
                ASSERT_EQ(commands->DeleteRows({1, 1}), 0);
            }
            const auto held = image();
            for (int32_t i = 0; i < c.parcels; ++i)
                content->InsertParcel(i);
            EXPECT_EQ(content->GetParcelCount(), c.parcels);
            if (c.deleteRowFirst) {
                EXPECT_TRUE(image() == held) << "a content out of its record marks nothing";
                continue;
            }
            EXPECT_TRUE(image() != before) << "the record holding the content is written back";
        }
        // The same change as a step of the history: undone to the bytes
        // before it, redone to the bytes after.
        {
            const auto stepBefore = image();
            struct ParcelStep final : UndoableStep {
                ParcelStep(IDataBase* db, const UIDRef& t) : db(db), table(t) {}
                void Do() override
                {
                    InterfacePtr<ICellContentStore> contents(table, ICellContentStore::kDefaultIID);
                    InterfacePtr<ITextCellContent> content(
                        static_cast<ITextCellContent*>(contents->QueryCellContent({1, 1})));
                    content->InsertParcel(0);
                }
                void Undo() override {}
                void Redo() override {}
                IDataBase* GetDataBase() override { return db; }
                IDataBase* db;
                UIDRef table;
            };
            Utils<ICmdUtils> cmds;
            InterfacePtr<ICommand> cmd(cmds->CreateCommand(kUndoableStepCmdBoss));
            InterfacePtr<IUndoableStepData>(cmd, IUndoableStepData::kDefaultIID)
                ->SetStep(std::make_unique<ParcelStep>(m_db, table));
            ASSERT_EQ(cmds->ProcessCommand(cmd), 0);
            const auto stepAfter = image();
            EXPECT_TRUE(stepAfter != stepBefore);
            ASSERT_EQ(cmds->Undo(), 0);
            EXPECT_TRUE(image() == stepBefore) << "the record as it was";
            ASSERT_EQ(cmds->Redo(), 0);
            EXPECT_TRUE(image() == stepAfter);
            ASSERT_EQ(cmds->Undo(), 0);
        }
        // Every boss let go, the cell list is read again from its pages.
        db->SetKeptBosses(0);
        db->SetKeptBosses(host::DataBase::kKeptBosses);
        InterfacePtr<ICellContentStore> contents(table, ICellContentStore::kDefaultIID);
        InterfacePtr<ITextCellContent> again(static_cast<ITextCellContent*>(contents->QueryCellContent({1, 1})));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->GetParcelCount(), c.parcels);
    }
}

} // namespace
} // namespace gridmere

namespace gridmere {
namespace {

// Scaling the cells' text scales their space between paragraphs and their
// real value by the vertical factor, cell by cell; zero spaces, values not
// above zero and a factor of 1 change nothing.
TEST_F(CellTextTest, ScalingTheCellsTextScalesTheirSpacesByTheVerticalFactor)
{
    struct Case {
        const char* name;
        double x, y;
        double space00, real00; // cell (0, 0) after, from 6 and 4
        double space11;         // cell (1, 1) after, from 0
    };
    const Case cases[] = {
        {"twice as high", 1.0, 2.0, 12.0, 8.0, 0.0},
        {"half as high and wider", 3.0, 0.5, 3.0, 2.0, 0.0},
        {"only wider", 2.0, 1.0, 6.0, 4.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef table = NewTableInStory();
        InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
        AttributeBossList set;
        ApplyNewTableAttr<ITableAttrReal>(set, kTextCellMaxVJInterParaSpaceAttrBoss, ZelReal(6.0));
        ApplyNewTableAttr<ITableAttrReal>(set, kCellRealAttrBoss, ZelReal(4.0));
        ASSERT_EQ(commands->ApplyCellAttributes({0, 0, 1, 1}, &set), 0);
        AttributeBossList zero;
        ApplyNewTableAttr<ITableAttrReal>(zero, kTextCellMaxVJInterParaSpaceAttrBoss, ZelReal(0.0));
        ASSERT_EQ(commands->ApplyCellAttributes({1, 1, 2, 2}, &zero), 0);
        Utils<ICmdUtils> cmds;
        const int32_t steps = cmds->GetUndoCount();
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        ASSERT_EQ(grid->ScaleCellContents(grid->GetTotalArea(), c.x, c.y, 0), 0);
        InterfacePtr<ITableCellStore> cells(table, ITableCellStore::kDefaultIID);
        auto value = [&](const GridAddress& at, ClassID cls) {
            InterfacePtr<ITableAttrReal> attr(
                static_cast<ITableAttrReal*>(cells->QueryCellAttribute(at, cls, ITableAttrReal::kDefaultIID, nullptr)));
            return attr ? double(attr->GetValue()) : -1.0;
        };
        EXPECT_EQ(value({0, 0}, kTextCellMaxVJInterParaSpaceAttrBoss), c.space00);
        EXPECT_EQ(value({0, 0}, kCellRealAttrBoss), c.real00);
        EXPECT_EQ(value({1, 1}, kTextCellMaxVJInterParaSpaceAttrBoss), c.space11);
        EXPECT_EQ(cmds->GetUndoCount(), steps + (c.y != 1.0 ? 1 : 0)) << "one cell changed, one step";
        if (c.y != 1.0) {
            ASSERT_EQ(cmds->Undo(), 0);
            EXPECT_EQ(value({0, 0}, kTextCellMaxVJInterParaSpaceAttrBoss), 6.0);
            EXPECT_EQ(value({0, 0}, kCellRealAttrBoss), 4.0);
        }
    }
}

// The factor across the characters of a cell's text is the x factor, or the
// y factor where the text runs at 90, -90 or 270 degrees: the cell's
// rotation plus 0 with vertical composition, else a quarter turn, forward
// in a vertical story and back in a horizontal one. Scaled by 3 across and
// 2 up, a cell of 12 points becomes 24 points at 1.5 wide; turned, 36
// points at 2/3.
TEST_F(CellTextTest, ScalingTheCellsTextPutsTheFactorAcrossByTheStoryDirectionAndRotation)
{
    constexpr ClassID kSize{0x1b03}, kXScale{0x1b06};
    struct Case {
        const char* name;
        bool verticalStory, verticalComposition;
        double rotation;
        bool turned;
    };
    const Case cases[] = {
        {"horizontal story, at -90", false, false, 0, true},
        {"vertical story, at 90", true, false, 0, true},
        {"vertical composition, at 0", false, true, 0, false},
        {"vertical composition rotated 90", true, true, 90, true},
        {"vertical composition rotated 270", false, true, 270, true},
        {"vertical story rotated 90, at 180", true, false, 90, false},
        {"horizontal story rotated 90, at 0", false, false, 90, false},
        {"horizontal story rotated 180, at 90", false, false, 180, true},
        {"vertical story rotated 180, at 270", true, false, 180, true},
        {"vertical story rotated -180, at -90", true, false, -180, true},
        {"horizontal story rotated -180, at -270", false, false, -180, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef table = NewTableInStory();
        ASSERT_EQ(CellText(table)->SetCellText({0, 0}, WideString(u"ab"), 1), 0);
        InterfacePtr<IStoryOptions>(m_story, IStoryOptions::kDefaultIID)->SetVertical(c.verticalStory ? kTrue : kFalse);
        InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
        AttributeBossList set;
        ApplyNewTableAttr<ITableAttrReal>(set, kCellRotationAttrBoss, ZelReal(c.rotation));
        ApplyNewTableAttr<ITableAttrInt32>(set, kTextCellVerticalCompositionAttrBoss, c.verticalComposition ? 1 : 0);
        ASSERT_EQ(commands->ApplyCellAttributes({0, 0, 1, 1}, &set), 0);
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        ASSERT_EQ(grid->ScaleCellContents(grid->GetTotalArea(), 3.0, 2.0, 0), 0);

        GridArea cell{0, 0, 1, 1};
        int32_t start = -1;
        ASSERT_EQ(CellText(table)->NextTextRun(cell, start), 3);
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(Story()->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        const AttributeBossList* overrides = chars->GetOverrides(start);
        ASSERT_TRUE(overrides);
        const auto real = [&](ClassID cls) {
            InterfacePtr<ITextAttrRealNumber> v(
                static_cast<ITextAttrRealNumber*>(overrides->QueryByClassID(cls, ITextAttrRealNumber::kDefaultIID)));
            return v ? v->Get() : -1.0;
        };
        EXPECT_DOUBLE_EQ(real(kSize), c.turned ? 36.0 : 24.0);
        EXPECT_DOUBLE_EQ(real(kXScale), c.turned ? 2.0 / 3.0 : 1.5);
    }
}

// Items anchored in the cells' text that show a table scale it by the
// factors of the text around them, each table once, the first error
// stopping the walk; items in the story's own text and an item showing the
// table being scaled are left alone.
TEST_F(CellTextTest, ItemsAnchoredInTheCellsTextScaleTheTablesTheyShowWithTheText)
{
    const UIDRef table = NewTableInStory();
    InterfacePtr<ITableCellText> text = CellText(table);
    ASSERT_EQ(text->SetCellText({0, 0}, WideString(u"ab"), 1), 0);
    ASSERT_EQ(text->SetCellText({1, 1}, WideString(u"cd"), 1), 0);
    InterfacePtr<ITextModel> story = Story();
    InterfacePtr<IOwnedItemStrand> items(
        static_cast<IOwnedItemStrand*>(story->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    auto start = [&](const GridAddress& at) {
        RangeData r;
        EXPECT_TRUE(story->GetThreadRange(table.GetUID(), grid->GetGridID(at), &r));
        return r.start;
    };
    auto item = [&](int32_t index) {
        const UID uid = m_db->NewUID(kScalingItemBoss);
        EXPECT_TRUE(items->AnchorItem(index, uid)) << index;
        return uid;
    };
    const UID first = item(start({0, 0})), sameTable = item(start({0, 0}) + 1), other = item(start({1, 1}));
    const UID outside = item(2), self = item(start({1, 1}) + 1);
    gScaling = {};
    gScaling.shows[sameTable] = first;
    gScaling.shows[self] = table.GetUID();

    // A horizontal story's cell text, not rotated and not composed
    // vertically, runs at -90: the factors change places.
    AttributeBossList set;
    ApplyNewTableAttr<ITableAttrReal>(set, kCellRotationAttrBoss, ZelReal(0.0));
    ApplyNewTableAttr<ITableAttrInt32>(set, kTextCellVerticalCompositionAttrBoss, 0);
    ASSERT_EQ(InterfacePtr<ITableCommands>(table, ITableCommands::kDefaultIID)->ApplyCellAttributes({0, 0, 3, 2}, &set), 0);
    ASSERT_EQ(grid->ScaleCellContents(grid->GetTotalArea(), 3.0, 2.0, 0), 0);
    ASSERT_EQ(gScaling.done.size(), 2u);
    EXPECT_EQ(gScaling.done[0].item, first);
    EXPECT_EQ(gScaling.done[1].item, other);
    for (const Scaling& done : gScaling.done) {
        EXPECT_EQ(done.x, 2.0);
        EXPECT_EQ(done.y, 3.0);
    }
    (void)outside;

    gScaling.done.clear();
    gScaling.errors[first] = 7;
    EXPECT_EQ(grid->ScaleCellContents(grid->GetTotalArea(), 3.0, 2.0, 0), 7);
    ASSERT_EQ(gScaling.done.size(), 1u) << "the error stops the walk";
    gScaling = {};
}

} // namespace
} // namespace gridmere
