// The table of the host's ID blocks (Model/IDBlocks.h) against what the
// host registers: blocks that overlap, and every host-private class, IID
// and implementation that the sub-layers' parts register under plug-in 0
// lying in a block of the sub-layer that registered it first.
#include "Platform/Host/Model/IDBlocks.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Structure/testing/StoryServicePart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using host::IDBlock;
using host::ObjectModel;
using host::SubLayer;

std::string Hex(uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "%#x", id);
    return text;
}

TEST(IDBlocks, BlocksLieInThePrivateRangesAndDoNotOverlap)
{
    std::vector<IDBlock> blocks(std::begin(host::kIDBlocks), std::end(host::kIDBlocks));
    std::sort(blocks.begin(), blocks.end(), [](const IDBlock& a, const IDBlock& b) { return a.first < b.first; });
    for (size_t i = 0; i < blocks.size(); ++i) {
        const IDBlock& b = blocks[i];
        SCOPED_TRACE(Hex(b.first) + "-" + Hex(b.last) + " " + b.what);
        EXPECT_LE(b.first, b.last);
        EXPECT_TRUE(host::IsHostPrivateID(b.first) && host::IsHostPrivateID(b.last) &&
                    (b.first >= 0x7f000) == (b.last >= 0x7f000))
            << "a block lies inside one private range";
        if (i + 1 < blocks.size()) {
            EXPECT_LT(b.last, blocks[i + 1].first) << "overlaps " << blocks[i + 1].what;
        }
    }
    // The lookup answers the block of an ID and nothing between blocks.
    for (const IDBlock& b : blocks) {
        EXPECT_EQ(host::FindIDBlock(b.first), host::FindIDBlock(b.last));
        ASSERT_NE(host::FindIDBlock(b.first), nullptr);
        EXPECT_EQ(host::FindIDBlock(b.first)->first, b.first);
    }
    EXPECT_EQ(host::FindIDBlock(0x101), nullptr) << "a public SDK number is in no block";
}

// What one registration step added to the host's IDs, private ones only.
struct Added {
    std::string kind;
    uint32_t id;
};

std::vector<Added> PrivateIDsAdded(const ObjectModel::NamedIDs& before, const ObjectModel::NamedIDs& after)
{
    std::vector<Added> added;
    auto collect = [&](const char* kind, const std::set<uint32_t>& b, const std::set<uint32_t>& a) {
        for (uint32_t id : a)
            if (!b.count(id) && host::IsHostPrivateID(id))
                added.push_back({kind, id});
    };
    collect("class", before.classes, after.classes);
    collect("interface", before.interfaces, after.interfaces);
    collect("implementation", before.implementations, after.implementations);
    return added;
}

// Every private ID a part brings in lies in a block of its sub-layer. An ID
// a higher part reuses (an add-in of a lower layer's interface) was brought
// in by the lower one, so it counts there; an interface a lower layer
// declares may first be implemented by a higher one.
TEST(IDBlocks, EveryHostIDLiesInTheBlockOfTheSubLayerThatRegistersIt)
{
    host::PlugInHost h; // the model's own registrations, made by the host object
    ObjectModel::NamedIDs seen;
    std::vector<std::string> misplaced;
    size_t checked = 0;
    auto check = [&](SubLayer layer) {
        ObjectModel::NamedIDs now = h.Model().IDsOf(host::kHostPlugIn);
        for (const Added& a : PrivateIDsAdded(seen, now)) {
            ++checked;
            const IDBlock* block = host::FindIDBlock(a.id);
            const bool placed = block && (block->layer == layer || (a.kind == "interface" && block->layer < layer));
            if (!placed)
                misplaced.push_back(std::string(host::SubLayerName(layer)) + " " + a.kind + " " + Hex(a.id) + " in " +
                                    (block ? std::string(block->what) + " (" + host::SubLayerName(block->layer) + ")" : "no block"));
        }
        seen = std::move(now);
    };
    check(SubLayer::kModel);
    for (const host::HostPart& part : host::HostPartList()) {
        ASSERT_EQ(h.RegisterHostPart(part.registration), "");
        check(part.layer);
    }
    // The story-service stand-in registers as the host too, where tests let it.
    ASSERT_EQ(h.RegisterHostPart(host::RegisterStoryServicePart), "");
    check(SubLayer::kStructure);
    EXPECT_NE(checked, 0u) << "the walk saw the host's registrations";
    std::string list;
    for (const std::string& m : misplaced)
        list += m + "\n";
    EXPECT_TRUE(misplaced.empty()) << list;
    EXPECT_EQ(h.StartUp(), "");
}

} // namespace
