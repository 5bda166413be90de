// First-match semantics of the conversion ID maps, what they own, and the
// reset between files.
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"

#include "Platform/Orvelle/ElementClasses.h"

#include <gtest/gtest.h>

#include <functional>

namespace quennet {
namespace {

// Checks the conversion ID maps through their free functions alone: each test adds entries, looks
// them up and compares the answers with the order of adding. The maps outlive a test, so the
// fixture empties them before and after it; without that, entries of an earlier test would come
// first and answer in place of the test's own. Ownership is covered by replacing and resetting
// entries that hold heap objects, where a second delete would show under ASan.
class ConversionIDMapsTest : public testing::Test {
protected:
    void SetUp() override { ResetConversionMaps(); }
    void TearDown() override { ResetConversionMaps(); }
};

TEST_F(ConversionIDMapsTest, ElementUIDsKeepDuplicatesAndAnswerTheFirst)
{
    // The entries are (10, 1), (11, 1), (10, 2): element 1 has two UIDs and UID 10 has two
    // elements, so a duplicate is met in both directions.
    AddElementUID(UID(10), 1);
    AddElementUID(UID(11), 1);
    AddElementUID(UID(10), 2);
    // Makes the entries (20, 1), (11, 1), (10, 2): element 1 now answers 20, and UID 10, gone from
    // the first entry, answers element 2.
    ReplaceElementUID(UID(10), UID(20)); // the first entry with 10 only
    ReplaceElementUID(UID(99), UID(21)); // unknown: nothing
    const struct {
        ElementID element;
        uint32_t uid;
    } byElement[] = {{1, 20}, {2, 10}};
    for (const auto& c : byElement) {
        SCOPED_TRACE(c.element);
        UID uid;
        ASSERT_TRUE(GetUIDForElement(c.element, uid));
        EXPECT_EQ(uid, UID(c.uid));
    }
    const struct {
        uint32_t uid;
        bool found;
        ElementID element;
    } byUID[] = {{20, true, 1}, {10, true, 2}, {11, true, 1}, {21, false, 0}, {99, false, 0}};
    for (const auto& c : byUID) {
        SCOPED_TRACE(c.uid);
        // Starting from 0 lets the expected 0 of a miss hold whether the look-up leaves the value
        // alone or clears it.
        ElementID element = 0;
        EXPECT_EQ(GetElementForUID(UID(c.uid), element), c.found);
        EXPECT_EQ(element, c.element);
    }
    // Back to 10: it is again the first entry's, ahead of element 2's.
    ReplaceElementUID(UID(20), UID(10));
    ElementID element = 0;
    ASSERT_TRUE(GetElementForUID(UID(10), element));
    EXPECT_EQ(element, 1u);
}

TEST_F(ConversionIDMapsTest, FirstRegistrationsAndQueues)
{
    AddFrameUID(5, UID(50));
    AddFrameUID(5, UID(51));
    UID uid;
    ASSERT_TRUE(GetFrameUID(5, uid));
    EXPECT_EQ(uid, UID(50));
    // The variable still holds 50 from the look-up before, so the check after this one shows that
    // a miss writes kInvalidUID.
    EXPECT_FALSE(GetFrameUID(6, uid));
    EXPECT_EQ(uid, kInvalidUID);

    // Key 3 is unknown here, while at the last pop it is known but its queue is empty; both must
    // give -1.
    EXPECT_EQ(PopInlinePosition(3), -1);
    PushInlinePosition(3, 40);
    PushInlinePosition(3, 7);
    EXPECT_EQ(PopInlinePosition(3), 40);
    EXPECT_EQ(PopInlinePosition(3), 7);
    EXPECT_EQ(PopInlinePosition(3), -1);

    // Both styles stay listed for element 12: by ID the first one, 70, answers, and the second is
    // still reached by its index.
    AddStyleUID(UID(70), 12);
    AddStyleUID(UID(71), 12);
    ASSERT_TRUE(GetStyleUID(12, uid));
    EXPECT_EQ(uid, UID(70));
    ASSERT_TRUE(GetNthStyleUID(1, uid));
    EXPECT_EQ(uid, UID(71));
    // With two entries, 2 is the first index past the end.
    EXPECT_FALSE(GetNthStyleUID(2, uid));
    EXPECT_FALSE(GetNthStyleUID(-1, uid));

    IndexTopicRecord topic{2, {{"Apples", "apples"}, {"Red", "red"}}};
    AddIndexTopic(8, topic);
    // Emptied after the adding, so a map that merely pointed at the caller's record would read
    // back no entries.
    topic.entries.clear();
    IndexTopicRecord read;
    ASSERT_TRUE(GetIndexTopic(8, read));
    EXPECT_EQ(read.count, 2);
    ASSERT_EQ(read.entries.size(), 2u); // stored as a copy
    EXPECT_EQ(read.entries[1].text, ZelString("Red"));
}

TEST_F(ConversionIDMapsTest, OwnedElementsAreFreedOnceWhenReplaced)
{
    auto fill = std::make_unique<orvelle::ORVFill>();
    fill->SetId(4);
    AddElementByID(4, std::move(fill));
    orvelle::Element* element = nullptr;
    ASSERT_TRUE(GetElementByID(4, element));
    EXPECT_EQ(element->GetElementType(), orvelle::EL::kORVFill);

    // The old element goes (ASan watches); the new one answers.
    EXPECT_EQ(SetElementByID(4, std::make_unique<orvelle::ORVStroke>()), 0);
    // The pointer fetched before the replacement is dead by now, so it must be fetched again
    // before it is used.
    ASSERT_TRUE(GetElementByID(4, element));
    EXPECT_EQ(element->GetElementType(), orvelle::EL::kORVStroke);
    // An unknown ID gets no entry, so the look-up that follows fails and turns the pointer, until
    // now the stroke's, to null.
    EXPECT_EQ(SetElementByID(9, std::make_unique<orvelle::ORVStroke>()), -1);
    EXPECT_FALSE(GetElementByID(9, element));
    EXPECT_EQ(element, nullptr);
}

TEST_F(ConversionIDMapsTest, GroupMembersLeaveTheFirstListHoldingThem)
{
    AddGroupMember(nullptr, 1, UID(100));
    AddGroupMember(nullptr, 1, UID(101));
    AddGroupMember(nullptr, 2, UID(100));
    EXPECT_EQ(GetGroupMembers(3), nullptr);
    RemoveGroupMember(UID(100));
    EXPECT_EQ(GetGroupMembers(1)->UIDs(), (std::vector<UID>{UID(101)}));
    EXPECT_EQ(GetGroupMembers(2)->UIDs(), (std::vector<UID>{UID(100)}));
    RemoveGroupMember(UID(100));
    // The emptied list stays in the map: key 2 still answers a list, where the unknown key 3
    // answered null.
    EXPECT_TRUE(GetGroupMembers(2)->IsEmpty());
    RemoveGroupMember(UID(100)); // held nowhere now: nothing
    EXPECT_EQ(GetGroupMembers(1)->Length(), 1);
}

TEST_F(ConversionIDMapsTest, ResetLeavesNoEntryForTheNextFile)
{
    AddElementUID(UID(10), 1);
    AddHJStyleAttributes(1, std::make_unique<AttributeBossList>());
    AddElementByID(1, std::make_unique<orvelle::ORVFill>());
    AddStyleUID(UID(12), 1);
    AddCharStyleText(UID(12), "Emphasis");
    AddParaStyleAttrs(UID(12), std::make_unique<ParaAttrs>());
    AddIndexTopic(1, {});
    PushInlinePosition(1, 3);
    AddFrameUID(1, UID(13));
    AddGroupMember(nullptr, 1, UID(14));
    ResetConversionMaps();

    UID uid;
    ElementID element = 0;
    // Ten additions are met by twelve look-ups, because element UIDs are read both ways and styles
    // both by ID and by index.
    const struct {
        const char* map;
        std::function<bool()> lookUp;
    } lookUps[] = {
        {"element uid", [&] { return GetUIDForElement(1, uid); }},
        {"uid element", [&] { return GetElementForUID(UID(10), element); }},
        {"h&j", [] { AttributeBossList* l; return GetHJStyleAttributes(1, l); }},
        {"elements", [] { orvelle::Element* e; return GetElementByID(1, e); }},
        {"style", [&] { return GetStyleUID(1, uid); }},
        {"nth style", [&] { return GetNthStyleUID(0, uid); }},
        {"char text", [] { const ZelString* s; return GetCharStyleText(UID(12), s); }},
        {"para attrs", [] { ParaAttrs* r; return GetParaStyleAttrs(UID(12), r); }},
        {"topic", [] { IndexTopicRecord r; return GetIndexTopic(1, r); }},
        {"inline", [] { return PopInlinePosition(1) != -1; }},
        {"frame", [&] { return GetFrameUID(1, uid); }},
        {"group", [] { return GetGroupMembers(1) != nullptr; }},
    };
    for (const auto& c : lookUps) {
        SCOPED_TRACE(c.map);
        EXPECT_FALSE(c.lookUp());
    }
}

} // namespace
} // namespace quennet
