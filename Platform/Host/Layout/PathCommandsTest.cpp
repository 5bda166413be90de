// "Set Path Points" on a started host: one path of the listed items takes
// new points, the others keep theirs, undo and redo give the stored paths
// back and forth, the items' subjects hear it (inside the step while it
// does, then after undo and redo), and a command with nothing to do makes no
// step.
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/testing/UnownedObserver.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

ZelPathPoint Plain(double x, double y) { return ZelPathPoint(ZelPoint{x, y}); }

// Records what an item's subject hears under IPathGeometry's IID (an
// object of the test's own: the subject holds no reference on it).
class PathListener final : public testing_observer::UnownedObserver {
public:
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        if (protocol == IPathGeometry::kDefaultIID && change == kSetPathPointsCmdBoss)
            states.push_back(static_cast<ICommand*>(changedBy)->GetCommandState());
    }
    std::vector<int32_t> states;
};

class PathCommandsTest : public host::fixtures::HostDocumentTest {
protected:
    PathCommandsTest()
    {
        m_db->BeginTransaction("Layout");
        const UID spread = host::NewSpread(m_db, ZelRect{0, 0, 612, 792}, 1);
        m_item = m_db->NewUID(kSplineItemBoss);
        InterfacePtr<IHierarchy>(m_db, spread, IHierarchy::kDefaultIID)->AddChild(m_item);
        InterfacePtr<IPathGeometry> g = Geometry();
        g->AppendPath({Plain(0, 0), Plain(10, 0), Plain(10, 10)}, kTrue);
        g->AppendPath({Plain(50, 50), Plain(60, 50), Plain(60, 60)}, kFalse);
        m_db->EndTransaction();
    }
    InterfacePtr<IPathGeometry> Geometry() { return InterfacePtr<IPathGeometry>(m_db, m_item, IPathGeometry::kDefaultIID); }
    std::vector<ZelPathPoint> Points(int32_t path)
    {
        std::vector<ZelPathPoint> points;
        Geometry()->GetPathPoints(path, points);
        return points;
    }
    InterfacePtr<ICommand> Run(int32_t path, std::vector<ZelPathPoint> points, bool16 open, int32_t* result)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetPathPointsCmdBoss));
        EXPECT_TRUE(cmd);
        InterfacePtr<IPathPointsCmdData>(cmd, IPathPointsCmdData::kDefaultIID)->Set(path, points, open);
        cmd->SetItemList(UIDList(m_db, {m_item}));
        *result = CmdUtils::ProcessCommand(cmd);
        return cmd;
    }

    UID m_item = kInvalidUID;
};

TEST_F(PathCommandsTest, OnePathTakesNewPointsAndUndoRedoGiveTheStoredPathsBack)
{
    PathListener listener;
    InterfacePtr<ISubject> subject(m_db, m_item, ISubject::kDefaultIID);
    subject->AttachObserver(&listener, IPathGeometry::kDefaultIID, ZelIID(0));
    const auto before0 = Points(0), before1 = Points(1);

    int32_t result = 1;
    InterfacePtr<ICommand> cmd = Run(1, {Plain(1, 2)}, kTrue, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(Points(0), before0) << "the other path is kept";
    EXPECT_EQ(Points(1), (std::vector<ZelPathPoint>{Plain(1, 2)}));
    EXPECT_EQ(Geometry()->IsPathOpen(1), kTrue);
    EXPECT_EQ(Geometry()->IsPathOpen(0), kTrue);
    EXPECT_EQ(Geometry()->GetNumPaths(), 2);
    ZelString name;
    Utils<ICmdUtils>()->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Set Path Points");

    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Points(1), before1);
    EXPECT_EQ(Geometry()->IsPathOpen(1), kFalse);
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    EXPECT_EQ(Points(1), (std::vector<ZelPathPoint>{Plain(1, 2)}));
    // Told while doing, then once for the undo and once for the redo (from
    // their calls, before the processor moves the state on).
    ASSERT_EQ(listener.states.size(), 3u);
    EXPECT_EQ(listener.states[0], ICommand::kDoing);
    subject->DetachObserver(&listener, IPathGeometry::kDefaultIID, ZelIID(0));
}

TEST_F(PathCommandsTest, NothingToChangeMakesNoStep)
{
    static const struct {
        const char* what;
        int32_t path;
        std::vector<ZelPathPoint> points;
    } cases[] = {
        {"no such path", 2, {Plain(0, 0)}},
        {"a negative path other than the whole item", -2, {Plain(0, 0)}},
        {"no points", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = Points(0);
        int32_t result = 1;
        InterfacePtr<ICommand> cmd = Run(c.path, c.points, kTrue, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(cmd->GetUndoability(), ICommand::kAutoUndo);
        EXPECT_EQ(Points(0), before);
    }
}

// Path -1: the points become the item's only path, its bounds their box
// (direction points too); undo gives both paths and the bounds back.
TEST_F(PathCommandsTest, TheWholeItemPathReplacesEveryPathAndTheBounds)
{
    InterfacePtr<IGeometry> bounds(m_db, m_item, IGeometry::kDefaultIID);
    const ZelRect before = bounds->GetBounds();
    const ZelPathPoint curve(ZelPoint{20, 20}, ZelPoint{15, 30}, ZelPoint{25, 5}, kSmoothPoint);
    int32_t result = 1;
    InterfacePtr<ICommand> cmd = Run(kWholeItemPath, {Plain(10, 10), curve}, kFalse, &result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(Geometry()->GetNumPaths(), 1);
    EXPECT_EQ(Points(0), (std::vector<ZelPathPoint>{Plain(10, 10), curve}));
    EXPECT_EQ(Geometry()->IsPathOpen(0), kFalse);
    const ZelRect box = bounds->GetBounds();
    EXPECT_EQ(std::vector<double>({box.left, box.top, box.right, box.bottom}), (std::vector<double>{10, 5, 25, 30}));

    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Geometry()->GetNumPaths(), 2);
    const ZelRect back = bounds->GetBounds();
    EXPECT_EQ(std::vector<double>({back.left, back.top, back.right, back.bottom}),
              std::vector<double>({before.left, before.top, before.right, before.bottom}));
}

} // namespace
