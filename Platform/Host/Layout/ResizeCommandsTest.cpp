// "Resize Items" on a started host: text frames and page items take the
// bounds given, one per item, all or none; undo and redo give the stored
// bounds back and forth; bounds as they were make no step.
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextFrameColumns.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace {

// Runs the resize command on a graphic frame and a text frame that the constructor builds in a
// transaction, then checks the bounds they end up with. The tests go through Resize, which fills
// the command's bounds data and item list, processes it and gives back both the result code and
// the command. Items and rectangles are paired by position, so the order of the two lists matters.
// Tests that provoke a refusal put the global error code back to success before the next command
// runs.
class ResizeItemsTest : public host::fixtures::HostDocumentTest {
protected:
    ResizeItemsTest()
    {
        m_db->BeginTransaction("Layout");
        const UID spread = host::NewSpread(m_db, ZelRect{0, 0, 612, 792}, 1);
        m_box = m_db->NewUID(kGraphicFrameBoss);
        InterfacePtr<IHierarchy>(m_db, spread, IHierarchy::kDefaultIID)->AddChild(m_box);
        InterfacePtr<IGeometry>(m_db, m_box, IGeometry::kDefaultIID)->SetBounds(ZelRect{0, 0, 50, 50});
        // One column and no gutter: the frame is only half a point each way, yet its column still
        // has a width, so it is a valid start.
        m_frame = host::NewTextFrame(m_db, host::NewStory(m_db), ZelRect{100, 100, 100.5, 100.5}, 1, 0.0);
        m_db->EndTransaction();
    }
    ZelRect FrameBounds() { return InterfacePtr<ITextFrame>(m_db, m_frame, ITextFrame::kDefaultIID)->GetBounds(); }
    ZelRect BoxBounds() { return InterfacePtr<IGeometry>(m_db, m_box, IGeometry::kDefaultIID)->GetBounds(); }
    // The result leaves through the pointer so that the command itself can be returned; a test can
    // then ask its undoability after it has run.
    InterfacePtr<ICommand> Resize(std::vector<UID> items, std::vector<ZelRect> bounds, int32_t* result)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kResizeItemsCmdBoss));
        EXPECT_TRUE(cmd);
        InterfacePtr<IBoundsData>(cmd, IBoundsData::kDefaultIID)->Set(bounds);
        // The two counts are not compared here, so a test can send a mismatch and see the command
        // refuse it.
        cmd->SetItemList(UIDList(m_db, std::move(items)));
        *result = CmdUtils::ProcessCommand(cmd);
        return cmd;
    }

    UID m_box = kInvalidUID;
    UID m_frame = kInvalidUID;
};

TEST_F(ResizeItemsTest, ItemsTakeTheirBoundsAndUndoGivesTheOldOnesBack)
{
    const ZelRect frame{100, 100, 220, 100.5}, box{10, 10, 40, 30};
    int32_t result = -1;
    Resize({m_frame, m_box}, {frame, box}, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(FrameBounds(), frame);
    EXPECT_EQ(BoxBounds(), box);
    // With one column and no insets the column fills the frame, so the two rectangles must be
    // equal.
    EXPECT_EQ(InterfacePtr<ITextFrame>(m_db, m_frame, ITextFrame::kDefaultIID)->GetColumnBounds(0), frame)
        << "its column follows";
    ZelString name;
    Utils<ICmdUtils>()->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Resize Items");

    // One undo takes back both items, since they were resized by a single command.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(FrameBounds(), (ZelRect{100, 100, 100.5, 100.5}));
    EXPECT_EQ(BoxBounds(), (ZelRect{0, 0, 50, 50}));
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    EXPECT_EQ(FrameBounds(), frame);
    EXPECT_EQ(BoxBounds(), box);

    // The same bounds again: nothing to do, no step.
    InterfacePtr<ICommand> same = Resize({m_frame}, {frame}, &result);
    EXPECT_EQ(result, 0);
    // Equal bounds are a success, not a failure: the command returns before setting anything and
    // marks itself kAutoUndo.
    EXPECT_EQ(same->GetUndoability(), ICommand::kAutoUndo);
}

// The box comes first with valid bounds that differ from its own, so a command that set items
// while still checking would leave it 30 wide instead of 50. A frame from 100 to 100 passes the
// command's test of right >= left and is refused by the column fit; 90 < 100 and the NaN already
// fail the first test.
TEST_F(ResizeItemsTest, BoundsAnItemCannotTakeChangeNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    static const struct {
        const char* what;
        std::vector<ZelRect> bounds;
    } cases[] = {
        {"one rectangle for two items", {ZelRect{0, 0, 10, 10}}},
        {"a text frame without width", {ZelRect{0, 0, 30, 30}, ZelRect{100, 100, 100, 120}}},
        {"a reversed rectangle", {ZelRect{0, 0, 30, 30}, ZelRect{100, 100, 90, 120}}},
        {"not a number", {ZelRect{0, 0, 30, 30}, ZelRect{100, 100, nan, 120}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t result = 0;
        Resize({m_box, m_frame}, c.bounds, &result);
        EXPECT_EQ(result, 1);
        // The failure is cleared so that the next case's 1 is its own.
        ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kSuccess);
        EXPECT_EQ(BoxBounds(), (ZelRect{0, 0, 50, 50})) << "the item before the refused one is kept";
        EXPECT_EQ(FrameBounds(), (ZelRect{100, 100, 100.5, 100.5}));
    }
}

// A text frame's insets bound what it may be resized to; undo and redo of
// a resize tell its story, which lays its text out in the frame again.
TEST_F(ResizeItemsTest, ATextFramesInsetsBoundItsSizeAndUndoLaysItsTextOutAgain)
{
    m_db->BeginTransaction("Text");
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel>(m_db, story, ITextModel::kDefaultIID)->Insert(0, WideString(u"one two three four"));
    const UID frame = host::NewTextFrame(m_db, story, ZelRect{0, 0, 300, 200}, 2, 12.0);
    // Insets of 10 at the left and 30 at the right take 40 from the width; at 300 wide each column
    // gets (300 - 40 - 12) / 2 = 124, so the first runs from 10 to 134.
    ASSERT_TRUE(InterfacePtr<ITextInset>(m_db, frame, ITextInset::kDefaultIID)->SetInsets(10, 0, 30, 0));
    m_db->EndTransaction();
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    InterfacePtr<IParcelList> parcels(m_db, story, IParcelList::kDefaultIID);
    frames->Recompose();

    int32_t result = 0;
    // 52 is exactly the gutter plus the insets, so this is the edge case: columns of width zero
    // are refused too.
    Resize({frame}, {ZelRect{0, 0, 52, 200}}, &result);
    EXPECT_EQ(result, 1) << "12 of gutter and 40 of insets leave two columns no width";
    ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kSuccess);
    EXPECT_EQ(InterfacePtr<ITextFrame>(m_db, frame, ITextFrame::kDefaultIID)->GetBounds(), (ZelRect{0, 0, 300, 200}));

    Resize({frame}, {ZelRect{0, 0, 200, 100}}, &result);
    ASSERT_EQ(result, 0);
    // Composing here settles the damage of the resize, so the damage looked for after the undo
    // comes from the undo.
    frames->Recompose();
    EXPECT_EQ(parcels->GetParcelBounds(0), (ZelRect{10, 0, 84, 100})) << "(200 - 40 - 12) / 2";
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_GE(frames->GetFirstDamagedIndex(), 0) << "the story is told";
    frames->Recompose();
    EXPECT_EQ(parcels->GetParcelBounds(0), (ZelRect{10, 0, 134, 200}));
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    frames->Recompose();
    EXPECT_EQ(parcels->GetParcelBounds(0), (ZelRect{10, 0, 84, 100}));
}

} // namespace
