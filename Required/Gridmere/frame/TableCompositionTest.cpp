// A table composed through the parcels of a story: frames placed one after
// another as the story's composer meets them, rows broken where keeps,
// merged cells and start options allow, continuation frames made and
// removed, and a table that cannot fit ending instead of looping. The
// parcels are a stand-in for the story's parcel model: columns of fixed
// rectangles, two in a first text frame and one in a second.
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/celltext/ITextCellLayoutData.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/frame/ITableRowDamage.h"
#include "Required/Gridmere/grid/ITableCellContent.h"
#include "Required/Gridmere/grid/ITableGeometry.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gridmere {
namespace {

// Parcels one below the other per column; a place is (parcel, y). A block
// that does not fit from the place goes to the top of the next parcel; one
// taller than any parcel takes the place's parcel, cut at its bottom. A
// start option moves the place to the next column or frame first.
class StandInParcels final : public IParcelModel {
public:
    struct Parcel {
        ZelRect bounds;
        int32_t frame;
    };
    explicit StandInParcels(std::vector<Parcel> parcels, ITextModel* story) : m_parcels(std::move(parcels)), m_story(story) {}

    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        if (iid == IParcelModel::kDefaultIID) {
            return static_cast<IParcelModel*>(this);
        }
        return nullptr;
    }
    void AddRef() override {}
    void Release() override {}

    bool16 FindRoom(int32_t* position, ZelReal* y, ZelReal height, ParcelRoom* out) override
    {
        ++asks;
        if (m_option != kStartAnywhere) {
            const int32_t option = m_option;
            m_option = kStartAnywhere;
            int32_t next = *position + 1;
            if (option != kStartNextColumn)
                while (next < Count() && m_parcels[size_t(next)].frame == m_parcels[size_t(*position)].frame)
                    ++next;
            if (next < Count()) {
                *position = next;
                *y = m_parcels[size_t(next)].bounds.top;
                return kFalse;
            }
        }
        for (int32_t p = *position; p < Count(); ++p) {
            const ZelRect& b = m_parcels[size_t(p)].bounds;
            const double top = p == *position ? std::max(double(*y), double(b.top)) : double(b.top);
            // As the story's model: a block taller than the parcel stands
            // only at the parcel's top, never lower down in it.
            const bool tallest = double(height) > b.Height() + 1e-8 && top <= double(b.top) + 1e-8;
            if (top + double(height) <= double(b.bottom) + 1e-8 || (tallest && p == *position)) {
                *out = {};
                out->parcelIndex = p;
                out->top = top;
                out->bottom = std::min(top + double(height), double(b.bottom));
                out->intervals = {{b.left, top, b.right, out->bottom}};
                out->flag = kTrue;
                out->parcelBounds = b;
                // The place moves with the room: a later parcel's from its top.
                *position = p;
                *y = top;
                return kTrue;
            }
        }
        *out = {};
        out->parcelIndex = -1;
        return kTrue;
    }
    IFrameList* QueryDamageTarget() override { return nullptr; }
    ITextModel* QueryStory() override
    {
        if (m_story)
            m_story->AddRef();
        return m_story;
    }
    int32_t GetParcelCount() override { return Count(); }
    ZelRect GetParcelBounds(int32_t i) override { return i >= 0 && i < Count() ? m_parcels[size_t(i)].bounds : ZelRect{}; }
    bool16 IsParcelUsable(int32_t) override { return kTrue; }
    // The first character composed in the parcel, as the story's composer
    // left it.
    int32_t GetParcelTextStart(int32_t index) override
    {
        const auto it = firstText.find(index);
        return it == firstText.end() ? -1 : it->second;
    }
    int32_t GetParcelTextSpan(int32_t) override { return 0; }
    int32_t NextParcel(int32_t index, int32_t* position, ZelReal* y) override
    {
        if (index + 1 >= Count())
            return -1;
        *position = index + 1;
        *y = m_parcels[size_t(index + 1)].bounds.top;
        return index + 1;
    }
    int32_t FindParcelOfTextIndex(int32_t textIndex) override
    {
        return textIndex == composing.first ? composing.second : -1;
    }
    void SetStartOption(int32_t option) override { m_option = option; }
    int32_t GetFirstUncomposed(int32_t*) override { return -1; }
    double GetDepthLimit(int32_t) override { return 0; }
    void ComposeParcel(int32_t) override {}
    void ParcelInserted(int32_t) override {}
    void ParcelRemoved(int32_t) override {}
    void ParcelResized(int32_t, const ZelRect&, const ZelRect&, int32_t*, int32_t*) override {}
    void ParcelMoved(int32_t, int32_t*, int32_t*) override {}
    void DepthShrunk(int32_t, int32_t*, int32_t*) override {}
    void DepthGrown(int32_t, int32_t*, int32_t*) override {}
    bool16 AllowsStartOptions() override { return kTrue; }
    void GetInkBounds(int32_t, ZelRect*, std::vector<int32_t>*) override {}
    void DrawParcel(int32_t, IGraphicsPort*) override {}
    ZelRect GetComposedBounds(int32_t) override { return {}; }
    void VisitParcel(void*, IZelUnknown*, int32_t, int32_t) override {}

    int asks = 0;
    std::pair<int32_t, int32_t> composing{-1, -1}; // (text index, parcel) the composer stands at
    std::map<int32_t, int32_t> firstText;          // parcel -> its first character

private:
    int32_t Count() const { return int32_t(m_parcels.size()); }
    std::vector<Parcel> m_parcels;
    ITextModel* m_story;
    int32_t m_option = kStartAnywhere;
};

// One table frame as composed: its first row, rows shown and parcel.
struct Placed {
    int32_t top, rows, parcel;
    bool operator==(const Placed&) const = default;
};

std::string Text(const std::vector<Placed>& placed)
{
    std::string out;
    for (const Placed& p : placed)
        out += std::to_string(p.top) + "+" + std::to_string(p.rows) + "@" + std::to_string(p.parcel) + " ";
    return out;
}

void SetRowReal(const UIDRef& table, int32_t row, ClassID cls, double value)
{
    AttributeBossList list;
    ApplyNewTableAttr<ITableAttrReal>(list, cls, ZelReal(value));
    InterfacePtr<ITableAttributes>(table, ITableAttributes::kDefaultIID)->ApplyRowAttributes({row, 1}, &list, nullptr);
}

void SetRowInt(const UIDRef& table, int32_t row, ClassID cls, int32_t value)
{
    AttributeBossList list;
    ApplyNewTableAttr<ITableAttrInt32>(list, cls, value);
    InterfacePtr<ITableAttributes>(table, ITableAttributes::kDefaultIID)->ApplyRowAttributes({row, 1}, &list, nullptr);
}

class TableCompositionTest : public testing::StoryFixture {
protected:
    // A table of rows 20 high and 2 columns anchored at index 10, as New
    // Table makes it.
    UIDRef Table(int32_t rows)
    {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kNewTableCmdBoss));
        InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
            ->Set(m_db, m_story, 10, rows, 2, 20.0, 100.0, kTextCellStoryThreadBoss);
        EXPECT_EQ(m_cmds->ProcessCommand(cmd), 0);
        const UIDRef table = cmd->GetItemList()->GetRef(0);
        // Fixed rows: their height is theirs, not their text's.
        AttributeBossList fixed;
        ApplyNewTableAttr<ITableAttrInt32>(fixed, kRowAutoGrowAttrBoss, 0);
        InterfacePtr<ITableAttributes>(table, ITableAttributes::kDefaultIID)->ApplyRowAttributes({0, rows}, &fixed, nullptr);
        return table;
    }
    // Two columns of 302 (15 rows of 20 and the strokes) in the first text
    // frame, one taller column in the second.
    static std::vector<StandInParcels::Parcel> TwoFrames(double last = 1000)
    {
        return {{{0, 0, 250, 302}, 0}, {{260, 0, 510, 302}, 0}, {{0, 400, 250, 400 + last}, 1}};
    }
    // The story's composer: each frame composed where the one before ended.
    std::vector<Placed> Compose(const UIDRef& table, StandInParcels& parcels, int32_t* overset = nullptr)
    {
        std::vector<Placed> out;
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        InterfacePtr<ITableFrameList> frames(table, ITableFrameList::kDefaultIID);
        InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
        const int32_t anchor = link->GetTextIndex();
        int32_t position = 0;
        ZelReal y = 0;
        for (int32_t row = 0, guard = 0; row < grid->GetRowCount() && guard < 100; ++guard) {
            InterfacePtr<IInlineFrame> frame(m_db, frames->GetFrameForRow(row), IInlineFrame::kDefaultIID);
            if (!frame) {
                ADD_FAILURE() << "no frame at row " << row;
                break;
            }
            int32_t parcel = -1, rows = 0, next = -1, lastRow = -1;
            ZelRect bounds{};
            bool16 placed = kFalse, composed = kFalse, oldRows = kFalse;
            parcels.composing = {anchor + row, position};
            frame->Compose(anchor + row, anchor + row, &parcels, position, y, kFalse, &parcel, &bounds, &rows, &placed,
                           &composed, &next, &lastRow, &oldRows);
            EXPECT_EQ(lastRow, anchor + grid->GetRowCount() - 1);
            if (parcel == -1) {
                if (overset)
                    *overset = rows;
                break;
            }
            InterfacePtr<ITableLayout> layout(frame, ITableLayout::kDefaultIID);
            const GridArea area = layout->GetGridArea();
            out.push_back({area.topRow, area.bottomRow - area.topRow, parcel});
            parcels.firstText.emplace(parcel, anchor + row);
            if (area.bottomRow == area.topRow)
                break;
            position = parcel;
            y = bounds.bottom;
            row = area.bottomRow;
        }
        return out;
    }
    size_t Frames() { return m_db->UIDsOfClass(kTableFrameBoss).size(); }

    Utils<ICmdUtils> m_cmds;
};

TEST_F(TableCompositionTest, FortyRowsRunThroughTwoColumnsAndASecondFrame)
{
    const struct {
        const char* what;
        std::function<void(const UIDRef&)> setUp;
        std::vector<Placed> expected;
    } cases[] = {
        {"plain rows", nullptr, {{0, 15, 0}, {15, 15, 1}, {30, 10, 2}}},
        {"row 14 kept with the next", [](const UIDRef& table) {
             SetRowInt(table, 14, kRowKeepsAttrBoss, 1);
         }, {{0, 14, 0}, {14, 15, 1}, {29, 11, 2}}},
        {"a chain of keeps 12-14", [](const UIDRef& table) {
             for (int32_t r : {12, 13, 14})
                 SetRowInt(table, r, kRowKeepsAttrBoss, 1);
         }, {{0, 12, 0}, {12, 15, 1}, {27, 13, 2}}},
        {"a merged block 13-16 moves whole", [](const UIDRef& table) {
             InterfacePtr<IGridmere>(table, IGridmere::kDefaultIID)->MergeCells({13, 0, 17, 1}, UndoerRequest::kNotRequired);
         }, {{0, 13, 0}, {13, 15, 1}, {28, 12, 2}}},
        {"row 5 starts the next column", [](const UIDRef& table) {
             SetRowInt(table, 5, kRowKeepsAttrBoss, 2);
         }, {{0, 5, 0}, {5, 15, 1}, {20, 20, 2}}},
        {"row 3 starts the next frame", [](const UIDRef& table) {
             SetRowInt(table, 3, kRowKeepsAttrBoss, 4);
         }, {{0, 3, 0}, {3, 37, 2}}},
        {"a start option inside a merged cell is not taken", [](const UIDRef& table) {
             InterfacePtr<IGridmere>(table, IGridmere::kDefaultIID)->MergeCells({2, 0, 4, 1}, UndoerRequest::kNotRequired);
             SetRowInt(table, 3, kRowKeepsAttrBoss, 2);
         }, {{0, 15, 0}, {15, 15, 1}, {30, 10, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef table = Table(40);
        if (c.setUp)
            c.setUp(table);
        StandInParcels parcels(TwoFrames(), m_model);
        const std::vector<Placed> placed = Compose(table, parcels);
        EXPECT_EQ(Text(placed), Text(c.expected));
        InterfacePtr<ITableRowDamage> damage(table, ITableRowDamage::kDefaultIID);
        EXPECT_FALSE(damage->HasDamage()) << "every row laid out";
        InterfacePtr<ITableFrameList> frames(table, ITableFrameList::kDefaultIID);
        for (const Placed& p : c.expected)
            EXPECT_NE(frames->GetFrameForRow(p.top), kInvalidUID);
        // Delete the table's frames for the next case.
        InterfacePtr<ITableStoryLink>(table, ITableStoryLink::kDefaultIID)->Detach();
    }
}

// Rows measured through their cells' text engine: the host's engine sets
// each cell's text (lines of the default face at 12 points) in the cell's
// parcel, and a row that grows follows the deepest of its cells.
TEST_F(TableCompositionTest, RowsFollowTheirCellsTextThroughTheTwoColumnsAndTheSecondFrame)
{
    const auto grows = [](const UIDRef& table, int32_t row, double minimum) {
        SetRowInt(table, row, kRowAutoGrowAttrBoss, 1);
        SetRowReal(table, row, kRowMinRowSizeAttrBoss, minimum);
    };
    const auto text = [](const UIDRef& table, const GridAddress& at, const char16_t* chars) {
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        InterfacePtr<ITableCellText> cells(InterfacePtr<IZelUnknown>(grid->QueryTextCellStore()),
                                           ITableCellText::kDefaultIID);
        ASSERT_TRUE(cells);
        ASSERT_EQ(cells->SetCellText(at, WideString(chars), 1), 0);
    };
    const struct {
        const char* what;
        std::function<void(const UIDRef&)> setUp;
        std::vector<Placed> expected;
        int32_t row;        // the row whose height is checked
        double low, high;   // its height after composing, inclusive
        GridAddress overset; // a cell whose text must be overset ({-1, -1}: none)
    } cases[] = {
        // An empty cell still holds its closing return: one line (about 14)
        // and the insets (4 each) are less than the minimum of 25.
        {"empty auto-growing rows of 40 shrink to their minimum", [&](const UIDRef& table) {
             InterfacePtr<ITableAttributes>(table, ITableAttributes::kDefaultIID)->SetRowHeight({0, 2}, 40.0, nullptr);
             grows(table, 0, 25);
             grows(table, 1, 25);
         }, {{0, 14, 0}, {14, 15, 1}, {29, 11, 2}}, 0, 25, 25, {-1, -1}},
        {"a row grown by three lines no longer fits and moves on", [&](const UIDRef& table) {
             grows(table, 14, 10);
             text(table, {14, 1}, u"one\rtwo\rthree");
         }, {{0, 14, 0}, {14, 13, 1}, {27, 13, 2}}, 14, 40, 60, {-1, -1}},
        {"one line and the insets grow a row of 20 past the last column's bottom", [&](const UIDRef& table) {
             grows(table, 14, 20);
             text(table, {14, 0}, u"one");
         }, {{0, 14, 0}, {14, 14, 1}, {28, 12, 2}}, 14, 21, 23, {-1, -1}},
        {"a fixed row's text oversets and the row keeps its height", [&](const UIDRef& table) {
             text(table, {3, 0}, u"one\rtwo\rthree\rfour");
         }, {{0, 15, 0}, {15, 15, 1}, {30, 10, 2}}, 3, 20, 20, {3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef table = Table(40);
        c.setUp(table);
        StandInParcels parcels(TwoFrames(), m_model);
        EXPECT_EQ(Text(Compose(table, parcels)), Text(c.expected));
        InterfacePtr<ITableGeometry> geometry(table, ITableGeometry::kDefaultIID);
        const double h = double(geometry->GetRowsHeight(c.row, 1));
        EXPECT_GE(h, c.low - 1e-6);
        EXPECT_LE(h, c.high + 1e-6);
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        for (int32_t r = 0; r < 40; ++r)
            for (int32_t col = 0; col < 2; ++col) {
                InterfacePtr<ITableCellContent> content(grid->QueryCellContent({r, col}));
                InterfacePtr<ITextCellLayoutData> data(content, ITextCellLayoutData::kDefaultIID);
                ASSERT_TRUE(data) << r << "," << col;
                const bool expected = r == c.overset.row && col == c.overset.col;
                EXPECT_EQ(bool(data->GetOverset()), expected) << "cell " << r << "," << col;
            }
        InterfacePtr<ITableStoryLink>(table, ITableStoryLink::kDefaultIID)->Detach();
    }
}

TEST_F(TableCompositionTest, ContinuationFramesAreMadeAndRemovedAsRowsChange)
{
    const UIDRef table = Table(40);
    StandInParcels parcels(TwoFrames(), m_model);
    ASSERT_EQ(Text(Compose(table, parcels)), Text({{0, 15, 0}, {15, 15, 1}, {30, 10, 2}}));
    EXPECT_EQ(Frames(), 3u);
    // Rows half as high: the first column takes 30 rows, the frame that
    // started at row 15 goes, the one at 30 moves up to the second column.
    InterfacePtr<ITableAttributes>(table, ITableAttributes::kDefaultIID)->SetRowHeight({0, 40}, 10.0, nullptr);
    InterfacePtr<ITableRowDamage> damage(table, ITableRowDamage::kDefaultIID);
    EXPECT_TRUE(damage->HasDamage()) << "a row height change damages the rows";
    EXPECT_EQ(Text(Compose(table, parcels)), Text({{0, 30, 0}, {30, 10, 1}}));
    EXPECT_EQ(Frames(), 2u);
    // Taller rows again: the second column's frame grows a continuation.
    InterfacePtr<ITableAttributes>(table, ITableAttributes::kDefaultIID)->SetRowHeight({0, 40}, 20.0, nullptr);
    EXPECT_EQ(Text(Compose(table, parcels)), Text({{0, 15, 0}, {15, 15, 1}, {30, 10, 2}}));
    EXPECT_EQ(Frames(), 3u);
}

TEST_F(TableCompositionTest, AFrameAtRowThreeOfTenInTheLastParcelLeavesTheRestNew)
{
    const UIDRef table = Table(10);
    // Three rows in the first parcel, four in the last.
    StandInParcels parcels({{{0, 0, 250, 62}, 0}, {{0, 100, 250, 182}, 1}}, m_model);
    InterfacePtr<ITableFrameList> frames(table, ITableFrameList::kDefaultIID);
    InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
    const int32_t anchor = link->GetTextIndex();
    int32_t parcel = -1, rows = 0, next = -1, lastRow = -1;
    ZelRect bounds{};
    bool16 placed = kFalse, composed = kFalse, oldRows = kFalse;
    InterfacePtr<IInlineFrame> first(m_db, frames->GetFrameForRow(0), IInlineFrame::kDefaultIID);
    first->Compose(anchor, anchor, &parcels, 0, 0.0, kFalse, &parcel, &bounds, &rows, &placed, &composed, &next,
                   &lastRow, &oldRows);
    ASSERT_EQ(rows, 3);
    InterfacePtr<IInlineFrame> second(m_db, frames->GetFrameForRow(3), IInlineFrame::kDefaultIID);
    ASSERT_TRUE(second);
    second->Compose(anchor + 3, anchor + 3, &parcels, parcel, bounds.bottom, kFalse, &parcel, &bounds, &rows, &placed,
                    &composed, &next, &lastRow, &oldRows);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(parcel, 1);
    EXPECT_EQ(lastRow, anchor + 3 + 6);
    EXPECT_TRUE(composed);
    InterfacePtr<ITableRowDamage> damage(table, ITableRowDamage::kDefaultIID);
    for (int32_t r = 0; r < 10; ++r)
        EXPECT_EQ(bool(damage->IsRowNew(r)), r >= 7) << "row " << r;
    EXPECT_EQ(next, anchor + 7) << "the next damaged row's character";
    InterfacePtr<IInlineFrame> third(m_db, frames->GetFrameForRow(7), IInlineFrame::kDefaultIID);
    EXPECT_TRUE(third) << "the continuation frame for the rows left over";
}

TEST_F(TableCompositionTest, ABlockTallerThanEveryParcelEndsInsteadOfMovingOnForever)
{
    const UIDRef table = Table(40);
    // Rows 0-19 one merged block of 400: no parcel holds it.
    InterfacePtr<IGridmere>(table, IGridmere::kDefaultIID)->MergeCells({0, 0, 20, 1}, UndoerRequest::kNotRequired);
    StandInParcels parcels(TwoFrames(302), m_model);
    int32_t overset = 0;
    const std::vector<Placed> placed = Compose(table, parcels, &overset);
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(placed.front().parcel, 2) << "moved on to the last parcel and ended there";
    EXPECT_EQ(placed.front().rows, 15) << "with the rows that fit there";
    EXPECT_LT(parcels.asks, 400) << "bounded";
}

} // namespace
} // namespace gridmere

namespace gridmere {
namespace {

// The same table in a real story: two text frames, the first of two
// columns, composed by the story's own composer.
TEST_F(TableCompositionTest, TheStorysComposerPlacesTheTableFramesThroughItsColumnsAndFrames)
{
    const UID first = host::NewTextFrame(m_db, m_story, {0, 0, 510, 330}, 2, 10.0);
    const UID second = host::NewTextFrame(m_db, m_story, {0, 400, 250, 1400}, 1, 0.0);
    ASSERT_NE(first, kInvalidUID);
    ASSERT_NE(second, kInvalidUID);
    const UIDRef table = Table(40);
    InterfacePtr<IFrameList> story(m_db, m_story, IFrameList::kDefaultIID);
    ASSERT_TRUE(story);
    story->Recompose();
    InterfacePtr<ITableFrameList> frames(table, ITableFrameList::kDefaultIID);
    std::vector<Placed> placed;
    for (int32_t row = 0, guard = 0; row < 40 && guard < 10; ++guard) {
        InterfacePtr<ITableLayout> layout(m_db, frames->GetFrameForRow(row), ITableLayout::kDefaultIID);
        ASSERT_TRUE(layout) << "row " << row;
        const GridArea area = layout->GetGridArea();
        placed.push_back({area.topRow, area.bottomRow - area.topRow, layout->FindParcelIndex()});
        if (area.bottomRow <= area.topRow)
            break;
        row = area.bottomRow;
    }
    ASSERT_GE(placed.size(), 3u) << Text(placed);
    EXPECT_EQ(placed[0].parcel, 0) << Text(placed);
    EXPECT_EQ(placed[1].parcel, 1) << Text(placed);
    EXPECT_EQ(placed[2].parcel, 2) << Text(placed);
    int32_t shown = 0;
    for (const Placed& p : placed)
        shown += p.rows;
    EXPECT_EQ(shown, 40) << Text(placed);
    InterfacePtr<ITableRowDamage> damage(table, ITableRowDamage::kDefaultIID);
    EXPECT_FALSE(damage->HasDamage());
    EXPECT_EQ(story->GetFirstOversetIndex(), -1);
}

// A cell's text looks different when a style it is set in changes, or an
// attribute is applied to it, or text is typed into it: its row is laid out
// again and grows with it (on the edit, its undo and its redo), and the
// rows of other cells keep their heights.
TEST_F(TableCompositionTest, ARowGrowsWhenTheLooksOfItsCellsTextChange)
{
    ASSERT_NE(host::NewTextFrame(m_db, m_story, {0, 0, 510, 900}, 1, 0.0), kInvalidUID);
    const UIDRef table = Table(4);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    for (int32_t row = 0; row < 4; ++row) {
        SetRowInt(table, row, kRowAutoGrowAttrBoss, 1);
        SetRowReal(table, row, kRowMinRowSizeAttrBoss, 10);
    }
    InterfacePtr<ITableCellText> cells(InterfacePtr<IZelUnknown>(grid->QueryTextCellStore()), ITableCellText::kDefaultIID);
    ASSERT_EQ(cells->SetCellText({1, 0}, WideString(u"one"), 1), 0);
    ASSERT_EQ(cells->SetCellText({2, 1}, WideString(u"two"), 1), 0);
    auto range = [&](const GridAddress& at) {
        InterfacePtr<ITextStoryThread> thread(InterfacePtr<ITableCellContent>(grid->QueryCellContent(at)),
                                              ITextStoryThread::kDefaultIID);
        int32_t span = 0;
        const int32_t start = thread->GetTextStart(&span);
        return std::pair{start, span};
    };
    auto sized = [](double points) {
        AttributeBossList list;
        InterfacePtr<IZelUnknown> a(
            static_cast<IZelUnknown*>(CreateObject(kTextAttrPointSizeBoss, ITextAttrRealNumber::kDefaultIID)));
        InterfacePtr<ITextAttrRealNumber>(a, ITextAttrRealNumber::kDefaultIID)->Set(points);
        list.ApplyAttribute(a);
        return list;
    };
    const UID workspace = GetWorkspaceUID(m_db);
    auto newStyle = [&](const char* name) {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kCreateParaStyleCmdBoss));
        InterfacePtr<IStyleInfo>(cmd, IStyleInfo::kDefaultIID)->SetName(name);
        InterfacePtr<ITextAttributes>(cmd, ITextAttributes::kDefaultIID)->SetList(sized(12));
        cmd->SetItemList(UIDList(m_db, {workspace}));
        EXPECT_EQ(m_cmds->ProcessCommand(cmd), 0);
        return InterfacePtr<IStyleNameTable>(m_db, workspace, IStyleNameTable::kDefaultIID)->FindEntryByName(name);
    };
    const UID body = newStyle("Cell Body"), other = newStyle("Cell Other");
    InterfacePtr<IAttributeStrand> paragraphs(
        static_cast<IAttributeStrand*>(m_model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
    ASSERT_TRUE(paragraphs->ApplyStyle(range({1, 0}).first, range({1, 0}).second, body));
    ASSERT_TRUE(paragraphs->ApplyStyle(range({2, 1}).first, range({2, 1}).second, other));

    InterfacePtr<IFrameList> story(m_db, m_story, IFrameList::kDefaultIID);
    InterfacePtr<ITableGeometry> geometry(table, ITableGeometry::kDefaultIID);
    InterfacePtr<ITableRowDamage> damage(table, ITableRowDamage::kDefaultIID);
    auto heights = [&] {
        story->Recompose();
        EXPECT_FALSE(damage->HasDamage()) << "every damaged row laid out";
        std::vector<double> out;
        for (int32_t row = 0; row < 4; ++row)
            out.push_back(double(geometry->GetRowsHeight(row, 1)));
        return out;
    };
    const std::vector<double> before = heights();
    auto grewRowOne = [&](const std::vector<double>& after) {
        EXPECT_GT(after[1], before[1] + 10) << "row 1 follows its larger text";
        EXPECT_EQ(after[0], before[0]);
        EXPECT_EQ(after[2], before[2]) << "the other style's cell keeps its row";
        EXPECT_EQ(after[3], before[3]);
    };

    InterfacePtr<ICommand> edit(m_cmds->CreateCommand(kEditTextStyleCmdBoss));
    InterfacePtr<ITextAttributes>(edit, ITextAttributes::kDefaultIID)->SetList(sized(30));
    edit->SetItemList(UIDList(m_db, {body}));
    ASSERT_EQ(m_cmds->ProcessCommand(edit), 0);
    grewRowOne(heights());
    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_EQ(heights(), before) << "undone";
    ASSERT_EQ(m_cmds->Redo(), 0);
    grewRowOne(heights());
    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_EQ(heights(), before);

    // An attribute applied straight to the cell's text does the same.
    InterfacePtr<IAttributeStrand> characters(
        static_cast<IAttributeStrand*>(m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    std::unique_ptr<UndoInfo> applied = characters->ApplyOverrides(range({1, 0}).first, 3, sized(30));
    ASSERT_TRUE(applied);
    grewRowOne(heights());
    applied->Undo();
    EXPECT_EQ(heights(), before);

    // Text typed into a cell, and taken out again, moves its row too.
    ASSERT_EQ(cells->SetCellText({2, 1}, WideString(u"two\rlines"), 0), 0);
    const std::vector<double> typed = heights();
    EXPECT_GT(typed[2], before[2] + 10) << "a second line";
    EXPECT_EQ(typed[1], before[1]);
    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_EQ(heights(), before) << "undone";
    ASSERT_EQ(m_cmds->Redo(), 0);
    EXPECT_EQ(heights(), typed) << "redone";
}

} // namespace
} // namespace gridmere

