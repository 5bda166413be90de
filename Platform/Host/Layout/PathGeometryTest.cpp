// The host's path geometry on a started host: segments of open and closed
// paths and their kinds, copies, outline calls written into a geometry, and
// the memory reading that plug-ins size their work by.
#include "Platform/Host/Layout/PathGeometry.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

namespace {

constexpr ClassID kTestPathBoss{0xfe60};

class PathGeometryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_host = new host::PlugInHost;
        ASSERT_EQ(host::RegisterHostParts(*s_host), "");
        ASSERT_EQ(s_host->RegisterHostPart([](host::HostRegistrar& r) {
            return r.Class(kTestPathBoss, kInvalidClass, {{IPathGeometry::kDefaultIID.Get(), kPathGeometryImpl.Get()}});
        }),
                  "");
        ASSERT_EQ(s_host->StartUp(), "");
    }
    static void TearDownTestSuite()
    {
        s_host->ShutDown();
        delete s_host;
    }
    static IPathGeometry* NewGeometry() { return CreateObjectTyped<IPathGeometry>(kTestPathBoss); }
    static inline host::PlugInHost* s_host = nullptr;
};

ZelPathPoint Plain(double x, double y)
{
    return ZelPathPoint(ZelPoint{x, y});
}

TEST_F(PathGeometryTest, SegmentsOfOpenAndClosedPathsWithTheirKinds)
{
    InterfacePtr<IPathGeometry> g(NewGeometry());
    ASSERT_TRUE(g);
    // A closed triangle whose middle point has a direction line on both sides.
    const ZelPathPoint bent(ZelPoint{10, 0}, ZelPoint{8, -2}, ZelPoint{12, 2}, kSmoothPoint);
    EXPECT_EQ(g->AppendPath({Plain(0, 0), bent, Plain(10, 10)}, kFalse), 0);
    EXPECT_EQ(g->AppendPath({Plain(0, 0), Plain(5, 5)}, kTrue), 1);
    EXPECT_EQ(g->AppendPath({Plain(1, 1)}, kFalse), 2);
    EXPECT_EQ(g->GetNumPaths(), 3);
    EXPECT_EQ(g->GetNumSegments(0), 3) << "closed: back to the first point";
    EXPECT_EQ(g->GetNumSegments(1), 1);
    EXPECT_EQ(g->GetNumSegments(2), 0) << "one point makes no segment";
    EXPECT_EQ(g->GetNumSegments(7), 0);

    std::vector<ZelPathPoint> pts;
    EXPECT_EQ(g->GetSegment(0, 0, pts), kCurvedSegment) << "the end's left direction line bends it";
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(double(pts[1].GetLeftDirPoint().x), 8);
    EXPECT_EQ(g->GetSegment(0, 1, pts), kCurvedSegment);
    EXPECT_EQ(g->GetSegment(0, 2, pts), kStraightSegment);
    EXPECT_EQ(double(pts[1].GetAnchorPoint().x), 0) << "the closing segment ends at the first point";
    EXPECT_EQ(g->GetSegment(2, 0, pts), kNoSegment);
    EXPECT_TRUE(pts.empty());
    EXPECT_EQ(g->GetSegment(0, 3, pts), kNoSegment);

    // A plain point ignores what its direction points hold.
    const ZelPathPoint plainWithDirections(ZelPoint{3, 3}, ZelPoint{0, 9}, ZelPoint{9, 0}, kLinePoint);
    g->ClearPaths();
    g->AppendPath({Plain(0, 0), plainWithDirections}, kTrue);
    EXPECT_EQ(g->GetSegment(0, 0, pts), kStraightSegment);
    EXPECT_TRUE(g->IsPathOpen(0));
    EXPECT_FALSE(g->IsPathOpen(1));
}

TEST_F(PathGeometryTest, CopiesAreIndependent)
{
    InterfacePtr<IPathGeometry> a(NewGeometry()), b(NewGeometry());
    a->AppendPath({Plain(0, 0), Plain(1, 0), Plain(1, 1)}, kFalse);
    a->AppendPath({Plain(5, 5), Plain(6, 6)}, kTrue);
    b->AppendPath({Plain(9, 9), Plain(8, 8)}, kTrue);
    EXPECT_TRUE(b->CopyPathGeometry(a));
    EXPECT_FALSE(b->CopyPathGeometry(nullptr));
    a->ClearPaths();
    ASSERT_EQ(b->GetNumPaths(), 2);
    EXPECT_FALSE(b->IsPathOpen(0));
    EXPECT_TRUE(b->IsPathOpen(1));
    std::vector<ZelPathPoint> pts;
    ASSERT_TRUE(b->GetPathPoints(0, pts));
    EXPECT_EQ(pts.size(), 3u);
    EXPECT_FALSE(b->GetPathPoints(4, pts));
}

TEST_F(PathGeometryTest, OutlineCallsBecomePaths)
{
    InterfacePtr<IPathGeometry> g(NewGeometry());
    g->AppendPath({Plain(99, 99), Plain(98, 98)}, kTrue);
    {
        PathOutlineInfo out(g);
        out.BeginPath();
        EXPECT_EQ(g->GetNumPaths(), 0) << "a new outline replaces the geometry";
        out.moveto(0, 0);
        out.lineto(10, 0);
        out.curveto(13, 2, 12, 8, 10, 10);
        out.lineto(0, 0);
        out.closepath(); // the repeated start merges into the first point
        out.lineto(0, -5); // goes on from the closed path's start
        out.moveto(20, 20);
        out.lineto(30, 20);
        out.EndPath();
    }
    ASSERT_EQ(g->GetNumPaths(), 3);
    EXPECT_FALSE(g->IsPathOpen(0));
    EXPECT_EQ(g->GetNumSegments(0), 3);
    std::vector<ZelPathPoint> pts;
    EXPECT_EQ(g->GetSegment(0, 0, pts), kStraightSegment);
    EXPECT_EQ(g->GetSegment(0, 1, pts), kCurvedSegment);
    EXPECT_EQ(double(pts[0].GetRightDirPoint().x), 13);
    EXPECT_EQ(double(pts[1].GetLeftDirPoint().y), 8);
    EXPECT_EQ(g->GetSegment(0, 2, pts), kStraightSegment);
    EXPECT_TRUE(g->IsPathOpen(1));
    ASSERT_TRUE(g->GetPathPoints(1, pts));
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(double(pts[0].GetAnchorPoint().y), 0);
    EXPECT_EQ(double(pts[1].GetAnchorPoint().y), -5);
    EXPECT_TRUE(g->IsPathOpen(2));
}

// A path page item keeps its paths with the document: saved, closed and
// opened again, and it counts among the page items of its spread.
TEST_F(PathGeometryTest, PathItemsKeepTheirPathsInTheDocument)
{
    win32::TempFolder folder;
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IHierarchy> spread(db, host::NewSpread(db, ZelRect{0, 0, 612, 792}, 1), IHierarchy::kDefaultIID);
    ASSERT_TRUE(spread);
    const UID item = db->NewUID(kSplineItemBoss);
    spread->AddChild(item);
    const ZelPathPoint bent(ZelPoint{50, 0}, ZelPoint{40, -10}, ZelPoint{60, 10}, kSmoothPoint);
    {
        InterfacePtr<IPathGeometry> paths(db, item, IPathGeometry::kDefaultIID);
        ASSERT_TRUE(paths);
        paths->AppendPath({Plain(0, 0), bent, Plain(100, 0)}, kTrue);
        paths->AppendPath({Plain(5, 5), Plain(6, 6), Plain(5, 6)}, kFalse);
    }
    const UIDList items = spread->GetDescendantItems();
    EXPECT_GE(items.Location(item), 0);

    const SysFile file(folder.Path() + "/paths.doc");
    ASSERT_EQ(handler->SaveAs(document, &file, 0, 0), 0);
    ASSERT_EQ(handler->Close(document, 0, kFalse, kTrue), 0);
    UIDRef again;
    ASSERT_EQ(handler->Open(file, &again), 0);
    InterfacePtr<IPathGeometry> paths(again.GetDataBase(), item, IPathGeometry::kDefaultIID);
    ASSERT_TRUE(paths);
    ASSERT_EQ(paths->GetNumPaths(), 2);
    EXPECT_TRUE(paths->IsPathOpen(0));
    EXPECT_FALSE(paths->IsPathOpen(1));
    std::vector<ZelPathPoint> pts;
    ASSERT_TRUE(paths->GetPathPoints(0, pts));
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_TRUE(pts[1] == bent);
    EXPECT_EQ(paths->GetSegment(0, 0, pts), kCurvedSegment);
    EXPECT_EQ(handler->Close(again, 0, kFalse, kTrue), 0);
}

uint64_t TenMegabytes()
{
    return 10u << 20;
}

TEST_F(PathGeometryTest, MemoryReadingFollowsTheRuntime)
{
    Utils<ISystemInfo> info;
    ASSERT_TRUE(info);
    win32::SetAvailPhysicalMemSource(&TenMegabytes);
    EXPECT_EQ(info->GetAvailPhysicalMem(), 10u << 20);
    win32::SetAvailPhysicalMemSource(nullptr);
    EXPECT_GT(info->GetAvailPhysicalMem(), 1u << 20);
}

} // namespace
