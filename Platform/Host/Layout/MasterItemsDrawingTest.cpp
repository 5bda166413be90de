// A page based on a master page shows the master's items that reach into
// that master page, moved onto the page, clipped to it and beneath the
// spread's own items; "Show Master Items" and deleting the master take them
// away, and their undo brings them back. Read from the drawn pixels.
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IDocumentPageSize.h"
#include "Platform/Public/IMasterSpreads.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 400, kHeight = 100;

class MasterItemsDrawingTest : public host::fixtures::HostDocumentTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db);
        m_red = Swatch("Red", {1, 0, 0});
        m_green = Swatch("Green", {0, 1, 0});
        m_blue = Swatch("Blue", {0, 0, 1});
        m_master = Made(kNewMasterSpreadCmdBoss, {}, [this](ICommand* cmd) {
            InterfacePtr<INewMasterSpreadCmdData>(cmd, INewMasterSpreadCmdData::kDefaultIID)
                ->Set(m_doc, 2, -1, {0, 0, 200, 100});
        });
        ASSERT_NE(m_master, kInvalidUID);
        m_db->BeginTransaction("Layout");
        m_spread = host::NewSpread(m_db, {0, 0, 400, 100}, 2);
        m_redItem = Frame(m_master, {220, 20, 280, 80}, m_red);     // on master page 1
        m_greenItem = Frame(m_master, {20, 20, 60, 60}, m_green);   // on master page 0
        Frame(m_master, {380, 40, 420, 60}, m_red);   // over master page 1's right edge
        Frame(m_spread, {40, 40, 60, 60}, m_blue);    // the page's own
        m_db->EndTransaction();
        InterfacePtr<IHierarchy> pages(m_db, m_spread, IHierarchy::kDefaultIID);
        ASSERT_EQ(Apply(pages->GetChildUID(0), 1), 0);
        ASSERT_EQ(Apply(pages->GetChildUID(1), 0), 0);
    }
    void TearDown() override { ErrorUtils::ZelSetGlobalErrorCode(0); }

    UID Swatch(const char* name, std::vector<double> rgb)
    {
        return Utils<ISwatchListUtils>()->CreateColorSwatch(m_db, ZelString(name), kProcessColor, kColorSpaceKindRGB, rgb);
    }
    UID Frame(UID parent, const ZelRect& bounds, UID fill)
    {
        const UID frame = host::NewFrame(m_db, parent, bounds);
        AttributeBossList list;
        InterfacePtr<ISwatchReference> attr(
            static_cast<ISwatchReference*>(CreateObject(kFillColorAttrBoss, ISwatchReference::kDefaultIID)));
        attr->SetReferenceUID(fill);
        list.ApplyAttribute(attr);
        InterfacePtr<IGraphicAttributeList>(m_db, frame, IGraphicAttributeList::kDefaultIID)->ApplyAttributes(list);
        return frame;
    }
    template <class Fill>
    UID Made(ClassID cls, const std::vector<UID>& items, Fill&& fill)
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(cls));
        cmd->SetItemList(UIDList(m_db, items));
        fill(cmd.get());
        if (Utils<ICmdUtils>()->ProcessCommand(cmd) != 0)
            return kInvalidUID;
        return cmd->GetItemList()->Length() ? (*cmd->GetItemList())[0] : UID(1);
    }
    int32_t Apply(UID page, int32_t index)
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kApplyMasterCmdBoss));
        InterfacePtr<IApplyMasterCmdData>(cmd, IApplyMasterCmdData::kDefaultIID)->Set(UIDRef(m_db, m_master), index);
        cmd->SetItemList(UIDList(m_db, {page}));
        return Utils<ICmdUtils>()->ProcessCommand(cmd);
    }
    // The spread of that database drawn at 72 pixels an inch, RGB.
    std::vector<uint8_t> Pixels(IDataBase* db)
    {
        std::vector<uint8_t> pixels(size_t(kWidth * kHeight * 3), 255);
        InterfacePtr<IOffscreen> offscreen(CreateObjectTyped<IOffscreen>(kOffscreenBoss));
        EXPECT_TRUE(offscreen->Create(pixels.data(), kWidth, kHeight, kWidth * 3, 3));
        InterfacePtr<IPageItemDrawer>(db, m_spread, IPageItemDrawer::kDefaultIID)->DrawItem(offscreen->GetGraphicsData(), 0);
        offscreen->Finish();
        return pixels;
    }
    // The same spread of the document as saved now and opened again: drawn
    // by a document that has drawn nothing before.
    std::vector<uint8_t> FreshPixels()
    {
        EXPECT_TRUE(m_db->SaveACopy(SysFile(Path("fresh.doc"))));
        UIDRef fresh;
        if (m_files->Open(SysFile(Path("fresh.doc")), &fresh) != 0) {
            ADD_FAILURE() << "the saved copy does not open";
            return {};
        }
        std::vector<uint8_t> pixels = Pixels(fresh.GetDataBase());
        EXPECT_EQ(m_files->Close(fresh, 0, kFalse, kTrue), 0);
        return pixels;
    }
    // The spread drawn at 72 pixels an inch: each point's colour as one
    // letter (w white, r red, g green, b blue, k black, ? other).
    std::string Colours(const std::vector<ZelPoint>& points)
    {
        const std::vector<uint8_t> pixels = Pixels(m_db);
        std::string out;
        for (const ZelPoint& p : points) {
            const uint8_t* px = &pixels[size_t((int32_t(p.y) * kWidth + int32_t(p.x)) * 3)];
            const auto high = [](uint8_t v) { return v > 200; };
            const auto low = [](uint8_t v) { return v < 55; };
            char c = '?';
            if (high(px[0]) && high(px[1]) && high(px[2]))
                c = 'w';
            else if (high(px[0]) && low(px[1]) && low(px[2]))
                c = 'r';
            else if (low(px[0]) && high(px[1]) && low(px[2]))
                c = 'g';
            else if (low(px[0]) && low(px[1]) && high(px[2]))
                c = 'b';
            else if (low(px[0]) && low(px[1]) && low(px[2]))
                c = 'k';
            out += c;
        }
        return out;
    }

    UID m_red, m_green, m_blue, m_master, m_spread, m_redItem, m_greenItem;
};

// Page 0 is based on master page 1, page 1 on master page 0.
const std::vector<ZelPoint> kProbes = {
    {30, 30},  // page 0: the red master item under nothing
    {50, 50},  // page 0: the page's own blue item over the red one
    {190, 50}, // page 0: the edge-crossing item's part on master page 1
    {210, 50}, // page 1: the same item's rest, clipped away
    {240, 40}, // page 1: the green item of master page 0
    {300, 50}, // page 1: nothing
};

TEST_F(MasterItemsDrawingTest, PagesShowTheirMastersItemsBeneathTheirOwnUntilHiddenOrDeleted)
{
    EXPECT_EQ(Colours(kProbes), "rbrwgw");
    const std::string shown = Saved("shown.doc");

    struct Step {
        const char* what;
        ClassID cls;
        std::vector<UID> items;
        bool flag;
        const char* colours;
    };
    const Step steps[] = {
        {"hidden on the spread", kShowMasterItemsCmdBoss, {m_spread}, false, "wbwwww"},
        {"the master deleted", kDeleteMasterSpreadCmdBoss, {m_master}, false, "wbwwww"},
    };
    Utils<ICmdUtils> cmds;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_NE(Made(s.cls, s.items,
                       [&](ICommand* cmd) {
                           if (InterfacePtr<IBoolData> flag{cmd, IBoolData::kDefaultIID})
                               flag->Set(s.flag ? kTrue : kFalse);
                       }),
                  kInvalidUID);
        EXPECT_EQ(Colours(kProbes), s.colours);
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_EQ(Colours(kProbes), "rbrwgw");
        EXPECT_TRUE(Saved("undone.doc") == shown) << "undone to the same bytes";
    }
    ASSERT_NE(Made(kShowMasterItemsCmdBoss, {m_spread}, [](ICommand* cmd) {
                  InterfacePtr<IBoolData>(cmd, IBoolData::kDefaultIID)->Set(kTrue);
              }),
              kInvalidUID);
    EXPECT_TRUE(Saved("shown-again.doc") == shown) << "shown already: nothing stored";
}

// Master items moved, added and deleted, and the master pages resized,
// each undone and redone: every draw shows what the same document drawn
// afresh shows.
TEST_F(MasterItemsDrawingTest, DrawsAfterEditsOfTheMasterAndTheirUndoAndRedoMatchAFreshDocument)
{
    struct Step {
        const char* what;
        ClassID cls;
        std::vector<UID> items;
        std::function<void(ICommand*)> fill;
    };
    const auto bounds = [](std::vector<ZelRect> r) {
        return [r](ICommand* cmd) { InterfacePtr<IBoundsData>(cmd, IBoundsData::kDefaultIID)->Set(r); };
    };
    const Step steps[] = {
        {"green moved onto master page 1", kResizeItemsCmdBoss, {m_greenItem}, bounds({{300, 20, 340, 60}})},
        {"green moved back, red over both pages", kResizeItemsCmdBoss, {m_greenItem, m_redItem},
         bounds({{20, 20, 60, 60}, {150, 20, 250, 80}})},
        {"a frame added on master page 0", kCreatePageItemCmdBoss, {},
         [this](ICommand* cmd) {
             InterfacePtr<ICreatePageItemCmdData>(cmd, ICreatePageItemCmdData::kDefaultIID)
                 ->Set(kGraphicFrameBoss, UIDRef(m_db, m_master), {100, 10, 150, 40});
         }},
        {"red deleted", kDeletePageItemsCmdBoss, {m_redItem}, [](ICommand*) {}},
        {"the pages made narrower", kPageSizeCmdBoss, {},
         [this](ICommand* cmd) {
             InterfacePtr<IPageSizeCmdData>(cmd, IPageSizeCmdData::kDefaultIID)->Set(m_doc, {0, 0, 150, 100});
         }},
    };
    Utils<ICmdUtils> cmds;
    std::vector<uint8_t> before = Pixels(m_db); // the index built
    ASSERT_TRUE(before == FreshPixels());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(s.cls));
        ASSERT_TRUE(cmd);
        cmd->SetItemList(UIDList(m_db, s.items));
        s.fill(cmd.get());
        ASSERT_EQ(cmds->ProcessCommand(cmd), 0);
        const std::vector<uint8_t> after = Pixels(m_db);
        EXPECT_FALSE(after == before) << "the step shows";
        EXPECT_TRUE(after == FreshPixels()) << "done";
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_TRUE(Pixels(m_db) == before) << "undone";
        EXPECT_TRUE(before == FreshPixels()) << "undone, afresh";
        ASSERT_EQ(cmds->Redo(), 0);
        EXPECT_TRUE(Pixels(m_db) == after) << "redone";
        EXPECT_TRUE(after == FreshPixels()) << "redone, afresh";
        before = after;
    }
}

} // namespace
