// The commands that link path items to their type-on-path items and change
// the options and ranges of type on paths, with the module loaded into a
// host: what each changes, and that undo gives back the stored bytes.
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextHitTest.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/WideString.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Arcscribe/commands/CommandIDs.h"
#include "Required/Arcscribe/commands/ICommandData.h"
#include "Required/Arcscribe/data/IArcscribeData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace arcscribe {
namespace {

ZelPathPoint Plain(double x, double y) { return ZelPathPoint(ZelPoint{x, y}); }
using Bytes = std::vector<uint8_t>;

class ArcscribeCommandsTest : public ::testing::Test {
protected:
    ArcscribeCommandsTest()
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ARCSCRIBE_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        const host::LoadResult offsets = m_host.LoadPlugIn(SKIRTLINE_MODULE);
        EXPECT_TRUE(offsets.ok) << offsets.error;
        EXPECT_EQ(m_host.StartUp(), "");
        m_handler = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        EXPECT_EQ(m_handler->New(&m_document), 0);
        m_db = m_document.GetDataBase();
        m_spread = host::NewSpread(m_db, ZelRect{0, 0, 612, 792}, 1);
    }
    ~ArcscribeCommandsTest() override
    {
        if (m_document.GetDataBase())
            m_handler->Close(m_document, 0, kFalse, kTrue);
        m_handler = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    // A page item of class cls on the spread holding one open path, made
    // inside a command step of its own.
    UID NewItem(ClassID cls, std::vector<ZelPathPoint> points)
    {
        const UID item = m_db->NewUID(cls);
        InterfacePtr<IHierarchy>(m_db, m_spread, IHierarchy::kDefaultIID)->AddChild(item);
        InterfacePtr<IPathGeometry>(m_db, item, IPathGeometry::kDefaultIID)->AppendPath(points, kTrue);
        return item;
    }
    // A path along x with text from 10 to 130 linked to a new item.
    UID PathWithText(int16_t effect, int16_t flip = 0)
    {
        const UID path = NewItem(kSplineItemBoss, {Plain(0, 0), Plain(100, 0), Plain(100, 50)});
        const UID item = NewItem(kArcscribeItemBoss, {Plain(0, 0), Plain(1, 0)});
        InterfacePtr<IArcscribeData> data = Data(path);
        data->SetItemUID(item);
        ArcscribeRange range;
        range.geometry.SetFromPath(InterfacePtr<IPathGeometry>(m_db, path, IPathGeometry::kDefaultIID));
        range.SetStart(10);
        range.SetEnd(130);
        data->SetRange(range);
        data->SetOptions(ArcscribeOptions(effect, kAlignBaseline, kToPathTop, 0, flip), kFalse);
        return path;
    }
    InterfacePtr<IArcscribeData> Data(UID item) { return InterfacePtr<IArcscribeData>(m_db, item, IArcscribeData::kDefaultIID); }
    // What the path's type-on-path data stores.
    Bytes Stored(UID path)
    {
        Bytes bytes;
        host::MemoryStream out(&bytes);
        Data(path)->ReadWrite(&out, kArcscribeDataImpl);
        return bytes;
    }
    InterfacePtr<ICommand> Make(ClassID cls, std::vector<UID> items)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        EXPECT_TRUE(cmd);
        if (cmd)
            cmd->SetItemList(UIDList(m_db, std::move(items)));
        return cmd;
    }
    static int32_t Undo() { return Utils<ICmdUtils>()->Undo(); }
    static int32_t Redo() { return Utils<ICmdUtils>()->Redo(); }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_handler;
    UIDRef m_document;
    IDataBase* m_db = nullptr;
    UID m_spread = kInvalidUID;
};

TEST_F(ArcscribeCommandsTest, ConnectLinksInOrderAndUndoGivesTheStoredBytesBack)
{
    const UID paths[3] = {NewItem(kSplineItemBoss, {Plain(0, 0), Plain(50, 0)}), NewItem(kSplineItemBoss, {Plain(0, 9), Plain(50, 9)}),
                          NewItem(kSplineItemBoss, {Plain(0, 19), Plain(50, 19)})};
    const UID items[2] = {NewItem(kArcscribeItemBoss, {Plain(0, 0), Plain(1, 0)}), NewItem(kArcscribeItemBoss, {Plain(0, 0), Plain(1, 0)})};
    Bytes before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = Stored(paths[i]);

    InterfacePtr<ICommand> connect = Make(kZYPConnectCmdBoss, {paths[0], paths[1], paths[2]});
    InterfacePtr<IUIDListData>(connect, IUIDListData::kDefaultIID)->Set(UIDList(m_db, {items[0], items[1]}));
    ASSERT_EQ(CmdUtils::ProcessCommand(connect), 0);
    EXPECT_EQ(Data(paths[0])->GetItemUID(), items[0]);
    EXPECT_EQ(Data(paths[1])->GetItemUID(), items[1]);
    EXPECT_EQ(Data(paths[2])->GetItemUID(), kInvalidUID) << "past the end of the linked list";
    EXPECT_EQ(InterfacePtr<IArcscribeItemLink>(m_db, items[1], IArcscribeItemLink::kDefaultIID)->GetPathItemUID(), paths[1]);
    ZelString name;
    Utils<ICmdUtils>()->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Connect main item and ghost spline");

    ASSERT_EQ(Undo(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Stored(paths[i]), before[i]) << "path " << i;
    ASSERT_EQ(Redo(), 0);
    EXPECT_EQ(Data(paths[1])->GetItemUID(), items[1]);

    // An empty linked list: nothing to do, and no step of its own.
    InterfacePtr<ICommand> none = Make(kZYPConnectCmdBoss, {paths[2]});
    ASSERT_EQ(CmdUtils::ProcessCommand(none), 0);
    EXPECT_EQ(none->GetUndoability(), ICommand::kAutoUndo);
}

TEST_F(ArcscribeCommandsTest, DisconnectUndoneRestoresEveryLink)
{
    const UID a = PathWithText(2), b = PathWithText(3);
    const UID itemA = Data(a)->GetItemUID(), itemB = Data(b)->GetItemUID();
    const Bytes beforeA = Stored(a), beforeB = Stored(b);

    InterfacePtr<ICommand> disconnect = Make(kZYPDisconnectCmdBoss, {a, b});
    InterfacePtr<IUIDListData>(disconnect, IUIDListData::kDefaultIID)->Set(UIDList(m_db, {itemA, itemB}));
    ASSERT_EQ(CmdUtils::ProcessCommand(disconnect), 0);
    EXPECT_EQ(Data(a)->GetItemUID(), kInvalidUID);
    EXPECT_EQ(Data(b)->GetItemUID(), kInvalidUID);
    EXPECT_EQ(InterfacePtr<IArcscribeItemLink>(m_db, itemA, IArcscribeItemLink::kDefaultIID)->GetPathItemUID(), kInvalidUID);

    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(Stored(a), beforeA);
    EXPECT_EQ(Stored(b), beforeB);
    EXPECT_EQ(InterfacePtr<IArcscribeItemLink>(m_db, itemB, IArcscribeItemLink::kDefaultIID)->GetPathItemUID(), b);
}

TEST_F(ArcscribeCommandsTest, ApplyingFlipReversesTheRangeAndUndoGivesTheBytesBack)
{
    const UID path = PathWithText(2);
    const Bytes before = Stored(path);
    InterfacePtr<ICommand> apply = Make(kZYPApplyAttributesCmdBoss, {path, m_spread});
    EXPECT_EQ(apply->GetItemList()->Length(), 1) << "only paths with type-on-path data stay";
    InterfacePtr<IZYPOptionsCmdData>(apply, IZYPOptionsCmdData::kDefaultIID)->Set(kAlignBaseline, kToPathTop, 2, 0, 1);
    ASSERT_EQ(CmdUtils::ProcessCommand(apply), 0);

    InterfacePtr<IArcscribeData> data = Data(path);
    EXPECT_EQ(data->GetOptionsPtr()->GetFlip(), 1);
    EXPECT_EQ(data->GetRangePtr()->geometry.GetFlip(), kTrue);
    EXPECT_DOUBLE_EQ(data->GetRangePtr()->GetStart(), 130) << "the same stretch, read the other way";
    EXPECT_DOUBLE_EQ(data->GetRangePtr()->GetEnd(), 10);
    EXPECT_NE(Stored(path), before);

    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(Stored(path), before);
    ASSERT_EQ(Redo(), 0);
    EXPECT_DOUBLE_EQ(Data(path)->GetRangePtr()->GetStart(), 130);

    // With nothing in its list the command is no step of its own.
    InterfacePtr<ICommand> none = Make(kZYPApplyAttributesCmdBoss, {m_spread});
    ASSERT_EQ(CmdUtils::ProcessCommand(none), 0);
    EXPECT_EQ(none->GetUndoability(), ICommand::kAutoUndo);
}

TEST_F(ArcscribeCommandsTest, PickUpReadsOnePathOrTheDefaults)
{
    const UID withText = PathWithText(5);
    const UID bare = NewItem(kSplineItemBoss, {Plain(0, 0), Plain(50, 0)});
    struct Case {
        const char* what;
        std::vector<UID> items;
        int32_t effect; // what the data holds after
        bool step;
    } const cases[] = {
        {"a path with text", {withText}, 5, true},
        {"a path without text: the application's defaults", {bare}, 1, true},
        {"two paths: nothing", {withText, bare}, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InterfacePtr<ICommand> pick = Make(kZYPPickUpAttributesCmdBoss, c.items);
        InterfacePtr<IZYPOptionsCmdData> data(pick, IZYPOptionsCmdData::kDefaultIID);
        data->SetEffect(4);
        ASSERT_EQ(CmdUtils::ProcessCommand(pick), 0);
        EXPECT_EQ(data->GetEffect(), c.effect);
        EXPECT_EQ(pick->GetUndoability() == ICommand::kRegularUndo, c.step);
    }
}

TEST_F(ArcscribeCommandsTest, ChangeSizeAndPositionMergesOnlyWhatIsNotMixed)
{
    const UID a = PathWithText(2), b = PathWithText(4);
    const Bytes beforeA = Stored(a), beforeB = Stored(b);

    InterfacePtr<ICommand> change = Make(kZYPChangeSizeAndPositionCmdBoss, {a, b});
    InterfacePtr<IZYPRangeCmdData> data(change, IZYPRangeCmdData::kDefaultIID);
    ArcscribeOptions effect3 = ArcscribeOptions::Mixed();
    effect3.SetEffect(3);
    data->SetOptions(effect3);
    data->SetMerge(1);
    ASSERT_EQ(CmdUtils::ProcessCommand(change), 0);
    for (UID path : {a, b}) {
        const ArcscribeOptions& o = *Data(path)->GetOptionsPtr();
        EXPECT_EQ(o.GetEffect(), 3);
        EXPECT_EQ(o.GetToPath(), kToPathTop) << "mixed fields keep the path's own";
    }
    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(Stored(a), beforeA);
    EXPECT_EQ(Stored(b), beforeB);
    EXPECT_EQ(Data(b)->GetOptionsPtr()->GetEffect(), 4);

    // A plain range change: the range is the data's, mixed options keep
    // the path's.
    InterfacePtr<ICommand> move = Make(kZYPChangeSizeAndPositionCmdBoss, {a});
    InterfacePtr<IZYPRangeCmdData> moved(move, IZYPRangeCmdData::kDefaultIID);
    ArcscribeRange range = *Data(a)->GetRangePtr();
    range.SetStart(40);
    range.SetEnd(90);
    moved->SetRange(range);
    ASSERT_EQ(CmdUtils::ProcessCommand(move), 0);
    EXPECT_DOUBLE_EQ(Data(a)->GetRangePtr()->GetStart(), 40);
    EXPECT_EQ(Data(a)->GetOptionsPtr()->GetEffect(), 2);
    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(Stored(a), beforeA);
}

// A path whose shape changed: the range is laid on the new shape, by the
// saved range or by carrying its ends across, and undo gives the bytes back.
TEST_F(ArcscribeCommandsTest, UpdateDrawingPathsLaysTheRangeOnTheNewShape)
{
    struct Case {
        const char* what;
        std::vector<ZelPathPoint> shape; // the new path 0
        bool open;
        bool16 fromPath;
        double start, end;
        bool16 flip;
    } const cases[] = {
        {"shorter open path, from the saved range: cut to its length", {Plain(0, 0), Plain(100, 0), Plain(100, 20)}, true, kFalse,
         10, 120, kFalse},
        {"longer open path, from the saved range: kept", {Plain(0, 0), Plain(100, 0), Plain(100, 90)}, true, kFalse, 10, 130,
         kFalse},
        // (10, 0) and (100, 30) are nearest to (10, 5) and (100, 30) of the new shape.
        {"moved open path, from the path: each end to its nearest point", {Plain(0, 5), Plain(100, 5), Plain(100, 55)}, true, kTrue,
         10, 125, kFalse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UID path = PathWithText(2);
        InterfacePtr<IPathGeometry> shape(m_db, path, IPathGeometry::kDefaultIID);
        shape->ClearPaths();
        shape->AppendPath(c.shape, c.open ? kTrue : kFalse);
        const Bytes moved = Stored(path);

        InterfacePtr<ICommand> update = Make(kZYPUpdateDrawingPathsCmdBoss, {path});
        InterfacePtr<IBoolData>(update, IBoolData::kDefaultIID)->Set(c.fromPath);
        ASSERT_EQ(CmdUtils::ProcessCommand(update), 0);
        const ArcscribeRange& range = *Data(path)->GetRangePtr();
        EXPECT_NEAR(range.GetStart(), c.start, 1e-6);
        EXPECT_NEAR(range.GetEnd(), c.end, 1e-6);
        EXPECT_EQ(range.geometry.GetFlip(), c.flip);
        EXPECT_EQ(range.geometry.GetPoints().size(), c.shape.size());
        EXPECT_EQ(Data(path)->GetOptionsPtr()->GetEffect(), 2);
        ASSERT_EQ(Undo(), 0);
        EXPECT_EQ(Stored(path), moved);
    }
}

TEST_F(ArcscribeCommandsTest, UpdateDrawingPathsSpreadsTextOverAClosedPathThatOpened)
{
    // A closed square with text on part of it, opened at its first point.
    const UID path = NewItem(kSplineItemBoss, {Plain(0, 0), Plain(100, 0), Plain(100, 100), Plain(0, 100)});
    InterfacePtr<IPathGeometry> shape(m_db, path, IPathGeometry::kDefaultIID);
    shape->ClearPaths();
    shape->AppendPath({Plain(0, 0), Plain(100, 0), Plain(100, 100), Plain(0, 100)}, kFalse);
    InterfacePtr<IArcscribeData> data = Data(path);
    data->SetItemUID(NewItem(kArcscribeItemBoss, {Plain(0, 0), Plain(1, 0)}));
    ArcscribeRange range;
    range.geometry.SetFromPath(shape);
    range.SetStart(50);
    range.SetEnd(150);
    data->SetRange(range);
    const bool forward = range.geometry.IsForward();
    shape->ClearPaths();
    shape->AppendPath({Plain(0, 0), Plain(100, 0), Plain(100, 100), Plain(0, 100)}, kTrue);

    InterfacePtr<ICommand> update = Make(kZYPUpdateDrawingPathsCmdBoss, {path});
    InterfacePtr<IBoolData>(update, IBoolData::kDefaultIID)->Set(kFalse);
    ASSERT_EQ(CmdUtils::ProcessCommand(update), 0);
    const ArcscribeRange& now = *data->GetRangePtr();
    EXPECT_TRUE(now.geometry.IsOpen());
    EXPECT_NEAR(now.geometry.GetTextLength(), 300, 1e-9) << "the whole open path";
    EXPECT_EQ(now.geometry.IsForward(), forward) << "the text keeps its way round";

    // Nothing with type-on-path data in the list: no step of its own.
    InterfacePtr<ICommand> none = Make(kZYPUpdateDrawingPathsCmdBoss, {m_spread});
    ASSERT_EQ(CmdUtils::ProcessCommand(none), 0);
    EXPECT_EQ(none->GetUndoability(), ICommand::kAutoUndo);
}

// Add Text On Path on a plain path, with the points given.
InterfacePtr<ICommand> AddText(IDataBase* db, std::vector<UID> paths, std::vector<ZelPoint> points, int16_t spacing = 0)
{
    InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kZYPAddTextOnPathCmdBoss));
    EXPECT_TRUE(add);
    add->SetItemList(UIDList(db, std::move(paths)));
    InterfacePtr<IBoolData>(add, IBoolData::kDefaultIID)->Set(kFalse);
    InterfacePtr<IPointListData>(add, IPointListData::kDefaultIID)->Set(points);
    InterfacePtr<IZYPOptionsCmdData>(add, IZYPOptionsCmdData::kDefaultIID)->Set(0, 0, kEffectSkew, spacing, 0);
    return add;
}

TEST_F(ArcscribeCommandsTest, AddTextOnPathLinksATextItemAndUndoRedoGiveTheStoredBytesBack)
{
    const UID path = NewItem(kSplineItemBoss, {Plain(0, 0), Plain(100, 0)});
    const Bytes before = Stored(path);
    InterfacePtr<ICommand> add = AddText(m_db, {path}, {{20, 3}, {70, -3}}, 1000);
    ASSERT_EQ(CmdUtils::ProcessCommand(add), 0);
    InterfacePtr<IArcscribeData> data = Data(path);
    const UID item = data->GetItemUID();
    ASSERT_NE(item, kInvalidUID);
    EXPECT_EQ(m_db->GetClass(item), kArcscribeItemBoss);
    InterfacePtr<IGraphicFrameData> content(m_db, item, IGraphicFrameData::kDefaultIID);
    ASSERT_TRUE(content);
    EXPECT_TRUE(InterfacePtr<ITextFrame>(m_db, content->GetContentUID(), ITextFrame::kDefaultIID)) << "a text frame as its content";
    EXPECT_TRUE(InterfacePtr<IAdornmentList>(m_db, path, IAdornmentList::kDefaultIID)->HasAdornment(kArcscribeAdornmentBoss));
    EXPECT_NEAR(data->GetRangePtr()->GetStart(), 20, 1e-9);
    EXPECT_NEAR(data->GetRangePtr()->GetEnd(), 70, 1e-9);
    EXPECT_EQ(data->GetOptionsPtr()->GetEffect(), kEffectSkew);
    EXPECT_EQ(data->GetOptionsPtr()->GetAlign(), kAlignBaseline) << "a mixed align takes the default";
    EXPECT_EQ(data->GetOptionsPtr()->GetToPath(), kToPathCenter);
    EXPECT_EQ(data->GetOptionsPtr()->GetSpacing(), 800) << "spacing held to 800";
    const Bytes after = Stored(path);

    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(Stored(path), before);
    EXPECT_FALSE(m_db->IsValidUID(item));
    EXPECT_FALSE(InterfacePtr<IAdornmentList>(m_db, path, IAdornmentList::kDefaultIID)->HasAdornment(kArcscribeAdornmentBoss));
    ASSERT_EQ(Redo(), 0);
    EXPECT_EQ(Stored(path), after);
    EXPECT_TRUE(m_db->IsValidUID(item));

    // Text already there: nothing more, and no step of its own.
    InterfacePtr<ICommand> again = AddText(m_db, {path}, {});
    ASSERT_EQ(CmdUtils::ProcessCommand(again), 0);
    EXPECT_EQ(again->GetUndoability(), ICommand::kAutoUndo);
    EXPECT_EQ(Data(path)->GetItemUID(), item);
}

TEST_F(ArcscribeCommandsTest, AddTextOnPathTakesTwoPointsPerPathAndSeparatesCoincidentEnds)
{
    struct Case {
        const char* name;
        std::vector<ZelPoint> points;
        bool added;
        double start, end;
    } cases[] = {
        {"three points for two paths", {{5, 0}, {5, 0}, {9, 0}}, false, 0, 0},
        {"one point each, in the middle, stays", {{5, 0}, {5, 0}, {50, 9}, {50, 9}}, true, 5, 5},
        {"both at the start: the end goes to the far end", {{0, 0}, {0, 0}, {0, 9}, {0, 9}}, true, 0, 100},
        {"no points: the whole path", {}, true, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UID a = NewItem(kSplineItemBoss, {Plain(0, 0), Plain(100, 0)});
        const UID b = NewItem(kSplineItemBoss, {Plain(0, 9), Plain(100, 9)});
        InterfacePtr<ICommand> add = AddText(m_db, {a, b}, c.points);
        ASSERT_EQ(CmdUtils::ProcessCommand(add), 0);
        EXPECT_EQ(Data(a)->GetItemUID() != kInvalidUID, c.added);
        EXPECT_EQ(Data(b)->GetItemUID() != kInvalidUID, c.added);
        if (!c.added) {
            EXPECT_EQ(add->GetUndoability(), ICommand::kAutoUndo);
            continue;
        }
        EXPECT_NEAR(Data(a)->GetRangePtr()->GetStart(), c.start, 1e-9);
        EXPECT_NEAR(Data(a)->GetRangePtr()->GetEnd(), c.end, 1e-9);
    }
}

TEST_F(ArcscribeCommandsTest, RemovingTextAndTheLayersRemovalTakeTheItemAwayAndUndoPutsItBack)
{
    const UID path = NewItem(kSplineItemBoss, {Plain(0, 0), Plain(100, 0)});
    const UID other = NewItem(kSplineItemBoss, {Plain(0, 9), Plain(100, 9)});
    ASSERT_EQ(CmdUtils::ProcessCommand(AddText(m_db, {path, other}, {})), 0);
    const UID item = Data(path)->GetItemUID();
    ASSERT_NE(item, kInvalidUID);
    const Bytes withText = Stored(path);

    InterfacePtr<ICommand> remove = Make(kZYPRemoveTextFromPathCmdBoss, {path});
    ASSERT_EQ(CmdUtils::ProcessCommand(remove), 0);
    EXPECT_EQ(Data(path)->GetItemUID(), kInvalidUID);
    EXPECT_FALSE(m_db->IsValidUID(item));
    EXPECT_FALSE(InterfacePtr<IAdornmentList>(m_db, path, IAdornmentList::kDefaultIID)->HasAdornment(kArcscribeAdornmentBoss));
    EXPECT_NE(Data(other)->GetItemUID(), kInvalidUID) << "only the listed path";
    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(Stored(path), withText);
    EXPECT_TRUE(m_db->IsValidUID(item));

    // The document's own layer holds both paths: its removal takes both.
    InterfacePtr<ILayerList> layers(m_db, m_db->GetRootUID(), ILayerList::kDefaultIID);
    ASSERT_TRUE(layers);
    InterfacePtr<ICommand> beforeLayer = Make(kZYPRemoveBeforeLayerCmdBoss, {layers->GetNthLayer(0)});
    ASSERT_EQ(CmdUtils::ProcessCommand(beforeLayer), 0);
    EXPECT_EQ(Data(path)->GetItemUID(), kInvalidUID);
    EXPECT_EQ(Data(other)->GetItemUID(), kInvalidUID);
    EXPECT_FALSE(m_db->IsValidUID(item));

    // Nothing left with text: no step of its own.
    InterfacePtr<ICommand> empty = Make(kZYPRemoveBeforeLayerCmdBoss, {layers->GetNthLayer(0)});
    ASSERT_EQ(CmdUtils::ProcessCommand(empty), 0);
    EXPECT_EQ(empty->GetUndoability(), ICommand::kAutoUndo);
    ASSERT_EQ(Undo(), 0);
    EXPECT_NE(Data(path)->GetItemUID(), kInvalidUID);

    InterfacePtr<ICommand> beforeSpread = Make(kZYPRemoveBeforeSpreadCmdBoss, {m_spread});
    ASSERT_EQ(CmdUtils::ProcessCommand(beforeSpread), 0);
    EXPECT_EQ(Data(path)->GetItemUID(), kInvalidUID);
    EXPECT_EQ(Data(other)->GetItemUID(), kInvalidUID);
}

// The effects and aligns the tests of text laid on the L-shaped path go
// through: each turns the corner its own way.
struct LaidOnPath {
    const char* what;
    int16_t effect, align;
};
constexpr LaidOnPath kLaidOnTheLPath[] = {
    {"rainbow turns each glyph with the path", kEffectRainbow, kAlignBaseline},
    {"stair step keeps them upright, centred on the path", kEffectStairStep, kAlignBaseline},
    {"ascender hangs the turned glyphs below the path", kEffectRainbow, kAlignAscender},
};

// The document's observer: host commands that change a path's points or
// delete it take its text along, inside their own step.
class ArcscribePathEditTest : public ArcscribeCommandsTest {
protected:
    int32_t SetPoints(UID path, std::vector<ZelPathPoint> points)
    {
        InterfacePtr<ICommand> cmd = Make(kSetPathPointsCmdBoss, {path});
        InterfacePtr<IPathPointsCmdData>(cmd, IPathPointsCmdData::kDefaultIID)->Set(0, points, kTrue);
        return CmdUtils::ProcessCommand(cmd);
    }
    // A path with text as "Set Arcscribe" makes it: its own item, adornment
    // and link.
    UID PathWithSetText(UID under = kInvalidUID)
    {
        const UID path = NewItem(kSplineItemBoss, {Plain(0, 0), Plain(100, 0), Plain(100, 50)});
        if (under != kInvalidUID) {
            InterfacePtr<IHierarchy>(m_db, m_spread, IHierarchy::kDefaultIID)->RemoveChild(path);
            InterfacePtr<IHierarchy>(m_db, under, IHierarchy::kDefaultIID)->AddChild(path);
        }
        InterfacePtr<ICommand> set = Make(kZYPSetArcscribeCmdBoss, {path});
        ArcscribeRange range;
        range.geometry.SetFromPath(InterfacePtr<IPathGeometry>(m_db, path, IPathGeometry::kDefaultIID));
        range.SetStart(10);
        range.SetEnd(130);
        InterfacePtr<IZYPPathTypeCmdData> data(set, IZYPPathTypeCmdData::kDefaultIID);
        data->SetReference(m_db, path);
        data->SetRange(range);
        data->SetOptions(ArcscribeOptions());
        EXPECT_EQ(CmdUtils::ProcessCommand(set), 0);
        EXPECT_NE(Data(path)->GetItemUID(), kInvalidUID);
        return path;
    }
    UID GhostSplineOf(UID path)
    {
        InterfacePtr<IArcscribeItemLink> link(m_db, Data(path)->GetItemUID(), IArcscribeItemLink::kDefaultIID);
        return link ? link->GetGhostSplineUID() : kInvalidUID;
    }
    // The ghost spline's story, the text typed into it.
    UID TypeInto(UID spline, const char* typed)
    {
        const UID story = InterfacePtr<ITextFrame>(m_db, spline, ITextFrame::kDefaultIID)->GetStoryUID();
        InterfacePtr<ITextModel> text(m_db, story, ITextModel::kDefaultIID);
        InterfacePtr<ICommand> insert(text->CreateInsertCmd(0, WideString(typed)));
        EXPECT_EQ(CmdUtils::ProcessCommand(insert), 0);
        return story;
    }
};

TEST_F(ArcscribePathEditTest, APathCutBelowTwoPointsLosesItsTextAndOneUndoPutsBothBack)
{
    const UID path = PathWithSetText();
    const UID item = Data(path)->GetItemUID();
    const Bytes before = Stored(path);
    ASSERT_EQ(SetPoints(path, {Plain(0, 0)}), 0);
    EXPECT_EQ(Data(path)->GetItemUID(), kInvalidUID);
    EXPECT_FALSE(m_db->IsValidUID(item)) << "the type-on-path item goes with the text";
    ZelString name;
    Utils<ICmdUtils>()->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Set Path Points") << "the removal joins the edit's step";

    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(Stored(path), before);
    EXPECT_TRUE(m_db->IsValidUID(item));
    ASSERT_EQ(Redo(), 0);
    EXPECT_EQ(Data(path)->GetItemUID(), kInvalidUID);
}

TEST_F(ArcscribePathEditTest, MovedPointsLayTheTextOnTheNewShape)
{
    static const struct {
        const char* what;
        std::vector<ZelPathPoint> points;
        double length; // of the range's geometry afterwards
        double end;
    } cases[] = {
        {"two points left", {Plain(0, 0), Plain(60, 0)}, 60, 60},        // the saved range cut to the new length
        {"a point moved further", {Plain(0, 0), Plain(100, 0), Plain(100, 150)}, 250, 130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UID path = PathWithText(kEffectRainbow);
        ASSERT_EQ(SetPoints(path, c.points), 0);
        EXPECT_NE(Data(path)->GetItemUID(), kInvalidUID);
        const ArcscribeRange* range = Data(path)->GetRangePtr();
        EXPECT_NEAR(range->geometry.GetTotalLength(), c.length, 1e-6);
        EXPECT_NEAR(range->GetStart(), 10, 1e-6);
        EXPECT_NEAR(range->GetEnd(), c.end, 1e-6);
    }
}

TEST_F(ArcscribePathEditTest, DeletingAPathTakesItsTypeOnPathItemAlongAndUndoPutsBothBack)
{
    const UID path = PathWithSetText();
    const UID item = Data(path)->GetItemUID();
    ASSERT_EQ(CmdUtils::ProcessCommand(Make(kDeletePageItemsCmdBoss, {path})), 0);
    EXPECT_FALSE(m_db->IsValidUID(path));
    EXPECT_FALSE(m_db->IsValidUID(item));
    ASSERT_EQ(Undo(), 0);
    EXPECT_TRUE(m_db->IsValidUID(path));
    EXPECT_TRUE(m_db->IsValidUID(item));
    EXPECT_EQ(Data(path)->GetItemUID(), item);
}

// The ghost spline is as wide as the text on its path (at least 1 point),
// whatever the bounds of the path: made with its text, and again whenever
// the range or the path changes, inside the step that changed it.
TEST_F(ArcscribePathEditTest, TheGhostSplineIsAsWideAsTheTextOnItsPath)
{
    const UID path = PathWithSetText(); // text from 10 to 130 on a path of bounds 100 x 50
    const UID item = Data(path)->GetItemUID();
    auto spline = [&] {
        InterfacePtr<IArcscribeItemLink> link(m_db, item, IArcscribeItemLink::kDefaultIID);
        return InterfacePtr<ITextFrame>(m_db, link ? link->GetGhostSplineUID() : kInvalidUID, ITextFrame::kDefaultIID);
    };
    auto width = [&] {
        const ZelRect r = spline()->GetBounds();
        return double(r.right) - double(r.left);
    };
    ASSERT_TRUE(spline());
    const ZelRect made = spline()->GetBounds();
    EXPECT_NEAR(width(), 120, 1e-6) << "the text's length, not the path's bounds";

    // Text a frame of the path's bounds would break: the ghost spline holds
    // its one line whole.
    const UID story = spline()->GetStoryUID();
    InterfacePtr<ITextModel> text(m_db, story, ITextModel::kDefaultIID);
    ASSERT_TRUE(text);
    InterfacePtr<ICommand> insert(text->CreateInsertCmd(0, WideString("Arcscribe on")));
    ASSERT_EQ(CmdUtils::ProcessCommand(insert), 0);
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    frames->Recompose();
    EXPECT_EQ(frames->GetFirstOversetIndex(), -1) << "one line holds the text";

    static const struct {
        const char* what;
        double start, end, width;
    } cases[] = {
        {"a shorter range", 10, 40, 30},
        {"half a point of text", 20, 20.5, 1},
        {"the whole path", 0, 150, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InterfacePtr<ICommand> move = Make(kZYPChangeSizeAndPositionCmdBoss, {path});
        ArcscribeRange range = *Data(path)->GetRangePtr();
        range.SetStart(c.start);
        range.SetEnd(c.end);
        InterfacePtr<IZYPRangeCmdData>(move, IZYPRangeCmdData::kDefaultIID)->SetRange(range);
        ASSERT_EQ(CmdUtils::ProcessCommand(move), 0);
        EXPECT_NEAR(width(), c.width, 1e-6);
        EXPECT_NEAR(double(spline()->GetBounds().left), double(made.left), 1e-9) << "it keeps its place";
    }
    // A moved point lays the text anew; the ghost spline follows, and the
    // edit's undo gives its width back.
    ASSERT_EQ(SetPoints(path, {Plain(0, 0), Plain(100, 0)}), 0);
    EXPECT_NEAR(width(), 100, 1e-6) << "the whole path, cut to its new length";
    ASSERT_EQ(Undo(), 0);
    EXPECT_NEAR(width(), 150, 1e-6);
}

// Each line composed into the ghost spline is laid onto its path: the line
// keeps, per glyph, the effect's matrix and the glyph's placed baseline
// point (relative to the line's left and baseline). On the L-shaped path
// (right 100, then down 50; text from 10 to 130) a glyph is placed by its
// centre m = x + w/2 (held to the text's 120), on the tangent there: along
// x before the corner, down after it. An options change lays the line anew.
TEST_F(ArcscribePathEditTest, TheGhostSplinesLinesLieGlyphByGlyphOnThePath)
{
    const UID path = PathWithSetText();
    InterfacePtr<IArcscribeItemLink> link(m_db, Data(path)->GetItemUID(), IArcscribeItemLink::kDefaultIID);
    const UID splineUID = link->GetGhostSplineUID();
    InterfacePtr<ITextFrame> spline(m_db, splineUID, ITextFrame::kDefaultIID);
    ASSERT_TRUE(spline);
    InterfacePtr<IArcscribeGlyphDrawer> drawer(m_db, splineUID, IArcscribeGlyphDrawer::kDefaultIID);
    ASSERT_TRUE(drawer);
    EXPECT_TRUE(drawer->IsOnPath());
    const UID story = spline->GetStoryUID();
    InterfacePtr<ITextModel> text(m_db, story, ITextModel::kDefaultIID);
    InterfacePtr<ICommand> insert(text->CreateInsertCmd(0, WideString("Arcscribe on a path")));
    ASSERT_EQ(CmdUtils::ProcessCommand(insert), 0);
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);

    for (const auto& c : kLaidOnTheLPath) {
        SCOPED_TRACE(c.what);
        Data(path)->SetOptions(ArcscribeOptions(c.effect, c.align, kToPathTop, 0, 0), kTrue);
        frames->Recompose();
        InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
        ASSERT_EQ(wax->GetLineCount(), 1);
        InterfacePtr<IWaxLine> line(wax->QueryNthLine(0));
        InterfacePtr<IWaxLineMetrics> metrics(line->QueryMetrics());
        const double shift = c.align == kAlignAscender ? double(metrics->GetAscent()) : 0.0;
        const double left = line->GetLeft(), baseline = line->GetBaseline();
        int32_t before = 0, after = 0;
        for (int32_t r = 0; r < line->GetRunCount(); ++r) {
            InterfacePtr<IWaxRun> run(line->QueryRun(r));
            for (int32_t g = 0; g < run->GetGlyphCount(); ++g) {
                SCOPED_TRACE(g);
                const double x = run->GetGlyphX(g), w = run->GetGlyphWidth(g);
                const double m = std::min(x + w / 2, 120.0);
                if (std::fabs(m - 90) < 1e-6)
                    continue; // on the corner
                const bool down = m > 90;
                (down ? after : before) += 1;
                const ZelPoint q = down ? ZelPoint{100, m - 90} : ZelPoint{10 + m, 0};
                ZelMatrix want;
                ZelPoint origin;
                if (c.effect == kEffectStairStep) {
                    origin = ZelPoint{double(q.x) - (m - x), double(q.y)};
                } else {
                    if (down)
                        want = ZelMatrix{0, 1, -1, 0, 0, 0};
                    // Back along the tangent from the centre to the glyph's
                    // origin, then across by the align shift.
                    origin = down ? ZelPoint{100 - shift, double(q.y) - (m - x)}
                                  : ZelPoint{double(q.x) - (m - x), shift};
                }
                ZelMatrix kept;
                ASSERT_TRUE(run->GetGlyphMatrix(g, &kept));
                EXPECT_NEAR(kept.a, want.a, 1e-9);
                EXPECT_NEAR(kept.b, want.b, 1e-9);
                EXPECT_NEAR(kept.c, want.c, 1e-9);
                EXPECT_NEAR(kept.d, want.d, 1e-9);
                EXPECT_NEAR(kept.tx + left, double(origin.x), 1e-6);
                EXPECT_NEAR(kept.ty + baseline, double(origin.y), 1e-6);
            }
        }
        EXPECT_GT(before, 0);
        EXPECT_GT(after, 0) << "the text turns the corner";
    }

    // A combining mark moves with its base letter as one cluster: with the
    // range started so that the corner falls between the letter's centre
    // and the mark's own place, the mark still takes the letter's matrix
    // and keeps its distance from the letter along the letter's tangent.
    InterfacePtr<ICommand> mark(text->CreateInsertCmd(0, WideString(u"q\u0301")));
    ASSERT_EQ(CmdUtils::ProcessCommand(mark), 0);
    Data(path)->SetOptions(ArcscribeOptions(kEffectRainbow, kAlignBaseline, kToPathTop, 0, 0), kTrue);
    const auto firstRun = [&] {
        frames->Recompose();
        InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
        InterfacePtr<IWaxLine> line(wax->QueryNthLine(0));
        return InterfacePtr<IWaxRun>(line->QueryRun(0));
    };
    InterfacePtr<IWaxRun> straight = firstRun();
    ASSERT_EQ(straight->GetGlyphTextIndex(1), 1) << "the mark is a glyph of its own";
    const double xq = straight->GetGlyphX(0), wq = straight->GetGlyphWidth(0), xm = straight->GetGlyphX(1);
    ASSERT_LT(xq + wq / 2, xm);
    ArcscribeRange range = *Data(path)->GetRangePtr();
    const double start = 100 - (xq + wq / 2 + xm) / 2; // the corner between them
    range.SetStart(start);
    range.SetEnd(150);
    Data(path)->SetRange(range);
    InterfacePtr<IWaxRun> run = firstRun();
    ZelMatrix letter, onLetter;
    ASSERT_TRUE(run->GetGlyphMatrix(0, &letter));
    ASSERT_TRUE(run->GetGlyphMatrix(1, &onLetter));
    EXPECT_NEAR(letter.a, 1, 1e-9) << "the letter lies along x";
    EXPECT_EQ((ZelMatrix{onLetter.a, onLetter.b, onLetter.c, onLetter.d, 0, 0}),
              (ZelMatrix{letter.a, letter.b, letter.c, letter.d, 0, 0}))
        << "the mark lies with it, not down the path";
    EXPECT_NEAR(onLetter.tx, letter.tx + (xm - xq), 1e-9);
    EXPECT_NEAR(onLetter.ty, letter.ty, 1e-9);
    InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
    InterfacePtr<IWaxLine> line(wax->QueryNthLine(0));
    EXPECT_NEAR(letter.tx + double(line->GetLeft()), start + xq, 1e-6)
        << "the new range's start carries the text";
}

// Points of the ghost spline's line and points near its text, on the
// L-shaped path (right 100, then down 50; text from 10 to 130; its bounds'
// centre (50, 25)): a line point (x, y) stands at the path's point x past
// the start, y across it (down the page before the corner, to the left of
// the path after it). MapLinePoint places it through the effect and answers
// in the line's coordinates; GetPointOnPath applies no effect. The text band
// of a 12-point line on its baseline spans -9.6 to 2.4 across the path.
TEST_F(ArcscribePathEditTest, TheGhostSplineMapsLinePointsOntoThePathAndHitTestsItsText)
{
    const UID path = PathWithSetText();
    const UID splineUID = GhostSplineOf(path);
    InterfacePtr<IArcscribeGlyphDrawer> drawer(m_db, splineUID, IArcscribeGlyphDrawer::kDefaultIID);
    ASSERT_TRUE(drawer);
    const UID story = TypeInto(splineUID, "Arcscribe");
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    frames->Recompose();
    InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
    InterfacePtr<IWaxLine> line(wax->QueryNthLine(0));
    ASSERT_TRUE(line);
    const double left = line->GetLeft(), baseline = line->GetBaseline();
    const double ascent = InterfacePtr<IWaxLineMetrics>(line->QueryMetrics())->GetAscent();

    static const struct {
        const char* what;
        int16_t effect, align;
        ZelPoint at;         // on the line
        ZelPoint drawn;      // MapLinePoint, in the path's coordinates
        ZelPoint onPath;     // GetPointOnPath
        double ascents;      // times the line's ascent added to both y
    } cases[] = {
        {"rainbow before the corner", kEffectRainbow, kAlignBaseline, {20, -3}, {30, -3}, {30, -3}, 0},
        {"rainbow turns y with the path", kEffectRainbow, kAlignBaseline, {100, -3}, {103, 10}, {103, 10}, 0},
        {"stair step keeps y upright", kEffectStairStep, kAlignBaseline, {100, -3}, {100, 7}, {103, 10}, 0},
        {"gravity leans away from the centre", kEffectGravity, kAlignBaseline, {20, -3}, {27.6, -3}, {30, -3}, 0},
        {"ascender hangs the line below the path", kEffectRainbow, kAlignAscender, {20, -3}, {30, -3}, {30, -3}, 1},
    };
    // The path's bounds, which the path commands keep and this fixture's
    // path was made without.
    InterfacePtr<IGeometry>(m_db, path, IGeometry::kDefaultIID)->SetBounds(ZelRect{0, 0, 100, 50});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Data(path)->SetOptions(ArcscribeOptions(c.effect, c.align, kToPathTop, 0, 0), kTrue);
        ZelPoint drawn, onPath;
        ASSERT_TRUE(drawer->MapLinePoint(line.get(), c.at, &drawn));
        EXPECT_NEAR(double(drawn.x) + left, double(c.drawn.x), 1e-6);
        EXPECT_NEAR(double(drawn.y) + baseline, double(c.drawn.y) + c.ascents * ascent, 1e-6);
        ASSERT_TRUE(drawer->GetPointOnPath(line.get(), c.at, &onPath));
        EXPECT_NEAR(double(onPath.x), double(c.onPath.x), 1e-6);
        EXPECT_NEAR(double(onPath.y), double(c.onPath.y) + c.ascents * ascent, 1e-6);
    }
    Data(path)->SetOptions(ArcscribeOptions(kEffectRainbow, kAlignBaseline, kToPathTop, 0, 0), kTrue);
    ZelPoint held;
    ASSERT_TRUE(drawer->MapLinePoint(nullptr, ZelPoint{150, 0}, &held));
    EXPECT_NEAR(double(held.x), 100, 1e-6) << "a point past the text goes on along the tangent at the end bracket";
    EXPECT_NEAR(double(held.y), 60, 1e-6);

    constexpr int32_t kRight = std::numeric_limits<int32_t>::max();
    static const struct {
        const char* what;
        ZelPoint p;
        bool hits;
        int32_t side; // when it misses
    } hits[] = {
        {"10 below the band", {50, 12.4}, true, 0},
        {"11 below it", {50, 13.4}, false, kRight},
        {"10 above it", {50, -19.6}, true, 0},
        {"11 above it", {50, -20.6}, false, -1},
        {"after the corner, 11 to the path's left", {120.6, 20}, false, -1},
        {"before the start bracket", {5, 0}, false, kRight},
    };
    for (const auto& h : hits) {
        SCOPED_TRACE(h.what);
        ZelReal position = -1;
        int32_t side = 7;
        EXPECT_EQ(bool(drawer->HitTest(h.p, &position, &side)), h.hits);
        if (h.hits) {
            EXPECT_NEAR(double(position), 40, 1e-6) << "the offset along the text under the point";
        } else {
            EXPECT_EQ(side, h.side);
        }
    }

    // A ghost spline that holds no path's text answers nothing.
    InterfacePtr<IArcscribeGlyphDrawer> loose(m_db, m_db->NewUID(kArcscribeGhostSplineBoss),
                                              IArcscribeGlyphDrawer::kDefaultIID);
    ASSERT_TRUE(loose);
    ZelPoint untouched{1, 2};
    ZelReal position = 0;
    int32_t side = 0;
    EXPECT_FALSE(loose->IsOnPath());
    EXPECT_FALSE(loose->MapLinePoint(nullptr, ZelPoint{20, 0}, &untouched));
    EXPECT_FALSE(loose->GetPointOnPath(nullptr, ZelPoint{20, 0}, &untouched));
    EXPECT_FALSE(loose->HitTest(ZelPoint{30, 0}, &position, &side));
    EXPECT_TRUE(ZelPointsNearlyEqual(untouched, ZelPoint{1, 2})) << "what it would answer is left alone";
}

// The host's text hit test over text on the L-shaped path (text from 10 to
// 130; a 12-point line's band spans -9.6 to 2.4 across it): the caret at each index stands at the path's point the index's
// place on the line lies at (10 + x before the corner, 10 down per 10 past
// 90 after it), across the path as the effect stands a glyph there
// (Rainbow turns it with the path, StairStep keeps it upright, Ascender
// align hangs it below the path), and a click on the path at that place
// gives the index back; a click off the text band misses.
TEST_F(ArcscribePathEditTest, CaretsAndClicksOnTextOnAPathStandWhereItsGlyphsAre)
{
    const UID path = PathWithSetText();
    const UID spline = GhostSplineOf(path);
    const UID story = TypeInto(spline, "Arcscribe on a path");
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    Utils<ITextHitTest> hits;
    ASSERT_TRUE(hits);
    for (const auto& c : kLaidOnTheLPath) {
        SCOPED_TRACE(c.what);
        Data(path)->SetOptions(ArcscribeOptions(c.effect, c.align, kToPathTop, 0, 0), kTrue);
        frames->Recompose();
        InterfacePtr<IWaxLine> line(InterfacePtr<IWaxStrand>(m_db, story, IWaxStrand::kDefaultIID)->QueryNthLine(0));
        InterfacePtr<IWaxRun> run(line->QueryRun(0));
        const int32_t glyphs = run->GetGlyphCount();
        ASSERT_EQ(line->GetRunCount(), 1);
        ASSERT_GT(glyphs, 14) << "the line runs round the corner";
        InterfacePtr<IWaxLineMetrics> metrics(line->QueryMetrics());
        const double ascent = metrics->GetAscent(), descent = metrics->GetDescent();
        const double shift = c.align == kAlignAscender ? ascent : 0.0;
        int32_t after = 0;
        for (int32_t i = 0; i <= glyphs; ++i) {
            SCOPED_TRACE(i);
            const double x = i < glyphs ? double(run->GetGlyphX(i))
                                        : double(run->GetGlyphX(glyphs - 1)) + double(run->GetGlyphWidth(glyphs - 1));
            if (std::fabs(x - 90) < 1e-6)
                continue; // on the corner
            const bool down = x > 90;
            after += down ? 1 : 0;
            const ZelPoint base = down ? ZelPoint{100, x - 90} : ZelPoint{10 + x, 0};
            // A line's y (down the glyph) on the page.
            const auto across = [&](double y) {
                if (c.effect == kEffectStairStep || !down)
                    return ZelPoint{double(base.x), double(base.y) + y};
                return ZelPoint{double(base.x) - y, double(base.y)};
            };
            ZelPoint top, bottom;
            ASSERT_TRUE(hits->GetCaretLine(m_db, story, i, &top, &bottom));
            const ZelPoint high = across(shift - ascent), low = across(shift + descent);
            EXPECT_NEAR(double(top.x), double(high.x), 1e-6);
            EXPECT_NEAR(double(top.y), double(high.y), 1e-6);
            EXPECT_NEAR(double(bottom.x), double(low.x), 1e-6);
            EXPECT_NEAR(double(bottom.y), double(low.y), 1e-6);

            const ZelPoint click = down ? ZelPoint{100, x - 90 + 0.1} : ZelPoint{10 + x + 0.1, 0};
            int32_t hit = -1;
            EXPECT_TRUE(hits->HitTestFrame(m_db, spline, click, &hit));
            EXPECT_EQ(hit, i);
        }
        EXPECT_GT(after, 0) << "the text turns the corner";
    }
    Data(path)->SetOptions(ArcscribeOptions(kEffectRainbow, kAlignBaseline, kToPathTop, 0, 0), kTrue);
    frames->Recompose();
    int32_t untouched = -7;
    EXPECT_FALSE(hits->HitTestFrame(m_db, spline, ZelPoint{50, 13.4}, &untouched)) << "11 below the band";
    EXPECT_FALSE(hits->HitTestFrame(m_db, spline, ZelPoint{200, 200}, &untouched)) << "far from the path";
    EXPECT_EQ(untouched, -7);
}

// Glyph widths a converter kept on the ghost spline lay the glyphs in
// place of the composed ones while there is one for every glyph of the
// line: with 10 points each, glyph i's origin lies at 10 i along the text
// (from 10 on the path's first stretch, Rainbow on the baseline). Widths
// for fewer glyphs, or none, leave the composed places.
TEST_F(ArcscribePathEditTest, AConvertersGlyphWidthsLayTheGhostSplinesGlyphs)
{
    const UID path = PathWithSetText();
    const UID splineUID = GhostSplineOf(path);
    InterfacePtr<IArcscribeGlyphWidthCache> cache(m_db, splineUID, IArcscribeGlyphWidthCache::kDefaultIID);
    ASSERT_TRUE(cache);
    const UID story = TypeInto(splineUID, "Arcscribe");
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);

    static const struct {
        const char* what;
        int32_t count;
        bool cached;
    } cases[] = {{"a width for every glyph", 9, true}, {"too few", 3, false}, {"none", 0, false}};
    const std::vector<int32_t> widths(9, 10 << 16);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cache->SetWidths(1, 2, c.count, widths.data());
        // Laid anew: the options change and change back.
        Data(path)->SetOptions(ArcscribeOptions(kEffectStairStep, kAlignBaseline, kToPathTop, 0, 0), kTrue);
        Data(path)->SetOptions(ArcscribeOptions(kEffectRainbow, kAlignBaseline, kToPathTop, 0, 0), kTrue);
        frames->Recompose();
        InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
        InterfacePtr<IWaxLine> line(wax->QueryNthLine(0));
        ASSERT_TRUE(line);
        InterfacePtr<IWaxRun> run(line->QueryRun(0));
        ASSERT_EQ(run->GetGlyphCount(), 9);
        for (int32_t g = 0; g < 9; ++g) {
            SCOPED_TRACE(g);
            ZelMatrix m;
            ASSERT_TRUE(run->GetGlyphMatrix(g, &m));
            const double along = c.cached ? 10.0 * g : double(run->GetGlyphX(g));
            EXPECT_NEAR(m.tx + double(line->GetLeft()), 10 + along, 1e-6);
            EXPECT_NEAR(m.a, 1, 1e-9) << "along the first stretch";
        }
    }
    ZelReal a = 0, b = 0;
    int32_t count = -1;
    const int32_t* kept = widths.data();
    cache->GetWidths(&a, &b, &count, &kept);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(double(a) + double(b), 3.0);
}

// The host's delete of a layer or of a spread: the text goes from the paths
// on it, and one undo gives back paths and text.
TEST_F(ArcscribePathEditTest, DeletingALayerOrASpreadTakesTheTextAlongAndOneUndoGivesItBack)
{
    InterfacePtr<ICommand> newLayer(CmdUtils::CreateCommand(kNewLayerCmdBoss));
    InterfacePtr<IUIDData>(newLayer, IUIDData::kDefaultIID)->Set(m_document);
    ASSERT_EQ(CmdUtils::ProcessCommand(newLayer), 0);
    const UID layer = (*newLayer->GetItemList())[0];
    InterfacePtr<ILayerList> layers(m_document, ILayerList::kDefaultIID);
    const UID second = host::NewSpread(m_db, ZelRect{0, 800, 612, 1592}, 1);
    static const struct {
        const char* what;
        ClassID cls;
        const char* step;
    } cases[] = {
        {"a layer", kDeleteLayerCmdBoss, "Delete Layer"},
        {"a spread", kDeleteSpreadCmdBoss, "Delete Spread"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool isLayer = c.cls == kDeleteLayerCmdBoss;
        const UID under = isLayer ? layers->GetSpreadLayer(m_spread, layer) : second;
        const UID path = PathWithSetText(under);
        const UID item = Data(path)->GetItemUID();
        const UID keeps = PathWithSetText(); // on the first layer of the first spread
        const Bytes before = Stored(path);
        ASSERT_EQ(CmdUtils::ProcessCommand(Make(c.cls, {isLayer ? layer : second})), 0);
        EXPECT_FALSE(m_db->IsValidUID(path));
        EXPECT_FALSE(m_db->IsValidUID(item));
        EXPECT_NE(Data(keeps)->GetItemUID(), kInvalidUID) << "text elsewhere stays";
        ZelString name;
        Utils<ICmdUtils>()->GetUndoName(&name);
        EXPECT_EQ(name.GetPlatformString(), c.step) << "one step";
        ASSERT_EQ(Undo(), 0);
        ASSERT_TRUE(m_db->IsValidUID(path));
        EXPECT_TRUE(m_db->IsValidUID(item));
        EXPECT_EQ(Stored(path), before);
    }
}

// The name-less command is refused over type on a path, with the alert;
// over anything else it does (nothing).
TEST_F(ArcscribePathEditTest, TheNamelessCommandIsRefusedOverTypeOnAPath)
{
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    ASSERT_TRUE(script);
    const UID withText = PathWithSetText();
    const UID plain = NewItem(kSplineItemBoss, {Plain(0, 0), Plain(50, 0)});
    static const struct {
        const char* what;
        bool text; // the list holds the path with text
        int32_t result;
    } cases[] = {
        {"a path with text", true, 1},
        {"a plain path", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        script->Clear();
        const int32_t result = CmdUtils::ProcessCommand(Make(kZYPNamelessCmdBoss, {plain, c.text ? withText : plain}));
        ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kSuccess);
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(script->Alerts().size(), c.text ? 1u : 0u);
        if (c.text) {
            EXPECT_NE(script->Alerts()[0].find("You cannot perform this action when a Arcscribe object is selected."),
                      std::string::npos)
                << script->Alerts()[0];
        }
    }
    EXPECT_NE(Data(withText)->GetItemUID(), kInvalidUID);
}

TEST_F(ArcscribePathEditTest, AnOpenedOrRevertedDocumentsObserverIsAttached)
{
    const UID path = PathWithSetText();
    const UID item = Data(path)->GetItemUID();
    const std::string file = m_folder.Path() + "/paths.vdoc";
    ASSERT_TRUE(m_db->SaveAs(SysFile(file)));
    m_handler->Close(m_document, 0, kFalse, kTrue);
    ASSERT_EQ(m_handler->Open(SysFile(file), &m_document), 0);
    m_db = m_document.GetDataBase();
    // The ghost spline keeps its item with the document.
    {
        InterfacePtr<IArcscribeItemLink> link(m_db, item, IArcscribeItemLink::kDefaultIID);
        InterfacePtr<IArcscribeSplineData> spline(m_db, link->GetGhostSplineUID(), IArcscribeSplineData::kDefaultIID);
        ASSERT_TRUE(spline);
        EXPECT_EQ(spline->GetItemUID(), item);
        EXPECT_EQ(spline->GetPathItemUID(), path);
    }
    // The path is read only by the edit; the observer finds its text then.
    ASSERT_EQ(SetPoints(path, {Plain(5, 5)}), 0);
    EXPECT_EQ(Data(path)->GetItemUID(), kInvalidUID);

    // Reverted to the file, the document is watched again.
    ASSERT_EQ(m_handler->Revert(&m_document, 0), 0);
    m_db = m_document.GetDataBase();
    ASSERT_NE(Data(path)->GetItemUID(), kInvalidUID);
    ASSERT_EQ(SetPoints(path, {Plain(5, 5)}), 0);
    EXPECT_EQ(Data(path)->GetItemUID(), kInvalidUID);
}

} // namespace
} // namespace arcscribe
