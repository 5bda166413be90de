// The engine driver over the driver stack: who frees each element of a
// chunk, levels counted before or after a chunk, and which driver each
// element reaches.
#include "Plug-ins/Filters/Quennet/OrvelleDriver.h"

#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/MapperFactory.h"
#include "Plug-ins/Filters/Quennet/testing/RecordingMapper.h"
#include "Plug-ins/Filters/Quennet/testing/CountedElement.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace quennet {
namespace {

using orvelle::Element;

using test::CountedElement;

std::unique_ptr<Element> Counted(int32_t code, uint32_t id, std::map<uint32_t, int>& deletes)
{
    return std::make_unique<CountedElement>(code, id, deletes[id]);
}

// What a mapper saw when it was made: its element, whether it frees it, the
// driver's kind, its parent's kind and the nesting depth.
struct Seen {
    int32_t id;
    bool frees;
    int32_t kind;
    int32_t parentKind;
    int32_t depth;
};

MapperMaker Watching(std::vector<Seen>& seen)
{
    return [&seen](Element* element, int32_t owner, DriverSet& driver) -> std::unique_ptr<ElementMapper> {
        auto& set = dynamic_cast<BasicDriverSet&>(driver);
        seen.push_back({element ? static_cast<int32_t>(element->GetId()) : -1, !driver.ElementsStayOwned(),
                        set.GetKind(), set.GetParent() ? set.GetParent()->GetKind() : -1,
                        set.GetEngine().GetNestingCounter().Depth()});
        return std::make_unique<UnsupportedMapper>(element, owner, driver);
    };
}

class OrvelleDriverTest : public ::testing::Test {
protected:
    void SetUp() override { orvelle::ElementUtil::SetChunkStatus(0); }
    void TearDown() override { orvelle::ElementUtil::SetChunkStatus(0); }
};

// Code 3 (no driver of its own: an unsupported driver) with two children
// of code 7, one with a grandchild: each freed once, by whoever owns it,
// and findable by ID while the conversion runs.
TEST_F(OrvelleDriverTest, ChunkChildrenStayWithTheirChunkAndEachElementIsFreedOnce)
{
    std::map<uint32_t, int> deletes;
    std::vector<Seen> seen;
    {
        ScopedMapperRow chunkRow(3, Watching(seen));
        ScopedMapperRow childRow(7, Watching(seen));
        OrvelleDriver driver;
        int deleteRoot = 0;
        CountedElement root(2, 1, deleteRoot);
        driver.DriveRoot(&root);
        for (uint32_t base : {10u, 20u}) {
            std::unique_ptr<Element> chunk = Counted(3, base, deletes);
            chunk->AddChild(Counted(7, base + 1, deletes));
            std::unique_ptr<Element> child = Counted(7, base + 2, deletes);
            child->AddChild(Counted(7, base + 3, deletes));
            chunk->AddChild(std::move(child));
            orvelle::ElementUtil::SetChunkStatus(1);
            driver.DriveOwnedChunk(std::move(chunk));
        }
        for (ElementID id : {10, 11, 12, 13, 20, 23}) {
            Element* found = nullptr;
            EXPECT_TRUE(GetElementByID(id, found)) << id;
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->GetId(), static_cast<uint32_t>(id));
        }
        driver.FinishDriving();
        for (const auto& [id, count] : deletes)
            EXPECT_EQ(count, 0) << id;
        EXPECT_EQ(deleteRoot, 0);
    }
    for (const auto& [id, count] : deletes)
        EXPECT_EQ(count, 1) << "element " << id;
    // Only the chunks' own mappers free their elements.
    std::vector<int32_t> freeing;
    for (const Seen& s : seen)
        if (s.frees)
            freeing.push_back(s.id);
    EXPECT_EQ(freeing, (std::vector<int32_t>{10, 20}));
    EXPECT_EQ(seen.size(), 8u);
}

// A chunk no mapper takes, and a font list with fonts (needed after its
// chunk), stay with the driver until it goes.
TEST_F(OrvelleDriverTest, ChunksNoMapperTakesAndFontListsAreHeldUntilTheDriverGoes)
{
    std::map<uint32_t, int> deletes;
    std::vector<Seen> seen;
    {
        ScopedMapperRow none(3, [](Element*, int32_t, DriverSet&) { return std::unique_ptr<ElementMapper>(); });
        ScopedMapperRow fonts(31, Watching(seen));
        ScopedMapperRow font(30, Watching(seen));
        OrvelleDriver driver;
        driver.DriveRoot(nullptr);
        driver.DriveOwnedChunk(Counted(3, 5, deletes));
        std::unique_ptr<Element> list = Counted(31, 6, deletes);
        list->AddChild(Counted(30, 7, deletes));
        driver.DriveOwnedChunk(std::move(list));
        EXPECT_EQ(driver.HeldElementCount(), 2);
        driver.FinishDriving();
        EXPECT_EQ(deletes[5] + deletes[6] + deletes[7], 0);
    }
    for (const auto& [id, count] : deletes)
        EXPECT_EQ(count, 1) << "element " << id;
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen)
        EXPECT_FALSE(s.frees) << s.id;
}

// Chunks at depths 0, 1, 2, 2 and then 0 (no root): opening counts the two levels left
// before the last chunk is driven, placing after it.
TEST_F(OrvelleDriverTest, LevelsLeftAreCountedBeforeAChunkWhenOpeningAndAfterWhenPlacing)
{
    struct Case {
        int32_t method;
        std::vector<int32_t> depths; // nesting depth as each chunk's mapper is made
        int32_t after;
    };
    const Case kCases[] = {
        {0, {0, 1, 2, 2, 0}, 0},
        {1, {0, 1, 2, 2, 2}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.method);
        std::vector<Seen> seen;
        ScopedMapperRow row(3, Watching(seen));
        OrvelleDriver driver;
        driver.SetImportMethod(c.method);
        driver.DriveRoot(nullptr);
        uint32_t id = 1;
        for (int32_t depth : {0, 1, 2, 2, 0}) {
            orvelle::ElementUtil::SetChunkStatus(depth);
            driver.DriveOwnedChunk(std::make_unique<Element>(3));
            (void)id++;
        }
        std::vector<int32_t> depths;
        for (const Seen& s : seen)
            depths.push_back(s.depth);
        EXPECT_EQ(depths, c.depths);
        EXPECT_EQ(driver.GetNestingCounter().Depth(), c.after);
    }
}

// Elements handed as children of one tree: the driver each reaches.
TEST_F(OrvelleDriverTest, ElementsReachTheDriverTheirPlaceInTheTreeCalls)
{
    std::vector<Seen> seen;
    std::vector<std::unique_ptr<ScopedMapperRow>> rows;
    for (int32_t code : {2, 3, 6, 10, 12, 65, 97, 105, 106, 112})
        rows.push_back(std::make_unique<ScopedMapperRow>(code, Watching(seen)));
    struct Node {
        int32_t code;
        uint32_t id;
        std::vector<Node> children;
    };
    std::function<std::unique_ptr<Element>(const Node&)> build = [&](const Node& n) {
        auto e = std::make_unique<Element>(n.code);
        e->SetId(n.id);
        for (const Node& c : n.children)
            e->AddChild(build(c));
        return e;
    };
    // root(2) > parent story(106) > child story(105) > [drawing(6), run(10)];
    // style(12) > [run(10) dropped, inline object(65)];
    // table(112) > parent story(106) > child story(105);
    // unsupported(3) > run(10): the run takes every unsupported driver off
    // the stack, the root's too, while they run;
    // spread list(97): closes every driver, the root's too.
    const Node tree{2, 1,
                    {{106, 2, {{105, 3, {{6, 4, {}}, {10, 5, {}}}}}},
                     {12, 6, {{10, 7, {}}, {65, 8, {}}}},
                     {112, 9, {{106, 10, {{105, 11, {}}}}}},
                     {3, 12, {{10, 13, {}}}},
                     {97, 14, {}},
                     {3, 15, {}}}};
    const std::unique_ptr<Element> root = build(tree);
    {
        OrvelleDriver driver;
        driver.DriveRoot(root.get());
        driver.FinishDriving();
    }
    struct Want {
        int32_t id, kind, parentKind;
    };
    const Want kWant[] = {
        {1, kUnsupportDriver, -1},
        {2, kParentStoryDriver, kUnsupportDriver},
        {3, kStoryDriver, kParentStoryDriver},
        {4, kRegularSpreadDriver, -1},         // its own spread driver (a story gives no parent)
        {5, kStoryDriver, kParentStoryDriver}, // the story takes its run
        {6, kStyleDriver, kUnsupportDriver},
        {8, kUnsupportDriver, kStyleDriver}, // the inline object's own; run 7 was dropped
        {9, kTableDriver, kUnsupportDriver},
        {10, kTableParentStoryDriver, kTableDriver},
        {11, kTableStoryDriver, kTableParentStoryDriver},
        {12, kUnsupportDriver, kUnsupportDriver}, // run 13 was dropped: the stack ran empty
        {14, kUnsupportDriver, -1},
        {15, kUnsupportDriver, -1}, // the sibling closed 14: nothing is left open
    };
    ASSERT_EQ(seen.size(), std::size(kWant));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(kWant[i].id);
        EXPECT_EQ(seen[i].id, kWant[i].id);
        EXPECT_EQ(seen[i].kind, kWant[i].kind);
        EXPECT_EQ(seen[i].parentKind, kWant[i].parentKind);
        EXPECT_FALSE(seen[i].frees); // the root's elements stay the caller's
    }
}

} // namespace
} // namespace quennet
