// Hyphenation, justification and tab conversion.
#include "Plug-ins/Filters/Quennet/attributes/testing/AttributeFixture.h"

#include "Platform/Public/ICJKTables.h"

#include <functional>

namespace quennet {
namespace {

using namespace orvelle;
using testing::AttributeFixture;
using testing::OfClass;
using testing::Pairs;
using testing::Put;
using testing::Read;
using testing::V;

// Adds a lookup of kinsoku tables to the shared fixture, whose current and style records the
// conversions compare with and write to.
class HyphenationAttributesTest : public AttributeFixture {
protected:
    UID Kinsoku(const char* name)
    {
        InterfacePtr<IKinsokuTableList> tables(DB(), Workspace(), IKinsokuTableList::kDefaultIID);
        if (!tables)
            return kInvalidUID;
        // The call is made for its effect. A lookup before it could miss the built-in names, and
        // the converter itself does not make this call.
        tables->GetDefault(); // the built-in tables, made on first use
        return tables->LookupByName(ZelString(name));
    }
};

std::unique_ptr<Value> Bool(int16_t on)
{
    return V<ValueBool16>(on);
}

// Each case fills a fresh element and lists the class and value pairs expected. Every case runs
// twice on the same element, first for the attributes and then to show that the current record has
// taken the values over.
TEST_F(HyphenationAttributesTest, ModesLimitsAndCounts)
{
    const struct {
        const char* name;
        std::function<void(Element&)> fill;
        Pairs expected;
    } cases[] = {
        {"on, type 0: mode 1",
         [](Element& e) {
             Put(e, "GetOn", Bool(1));
             Put(e, "GetHyphenationType", V<ValueHyphenationTypeEnum>(0));
         },
         {{0x1b1f, 1}}},
        {"on, another type: mode 3",
         [](Element& e) {
             Put(e, "GetOn", Bool(1));
             Put(e, "GetHyphenationType", V<ValueHyphenationTypeEnum>(2));
         },
         {{0x1b1f, 3}}},
        {"off: 0 even with a type",
         [](Element& e) {
             Put(e, "GetOn", Bool(0));
             // Type 2 would give mode 3 if hyphenation were on, so a result of 0 shows that off is
             // decided first.
             Put(e, "GetHyphenationType", V<ValueHyphenationTypeEnum>(2));
         },
         {{0x1b1f, 0}}},
        {"unlimited hyphens: ladder 0 whatever the limit",
         [](Element& e) {
             Put(e, "GetConsecutiveHyphensUnlimited", Bool(1));
             // The 4 must not appear in the result: unlimited makes the converter skip reading the
             // limit.
             Put(e, "GetConsecutiveHyphensLimit", V<ValueInteger32>(4));
         },
         {{0x1b14, 0}}},
        {"a limit", [](Element& e) { Put(e, "GetConsecutiveHyphensLimit", V<ValueInteger32>(4)); }, {{0x1b14, 4}}},
        {"capitals, zone and the three counts",
         [](Element& e) {
             Put(e, "GetBreakCapitalizedWords", Bool(1));
             // A length rather than a plain real; 18.0 is expected back as 18.
             Put(e, "GetZone", V<ValueLength>(18.0));
             Put(e, "GetMinimumBefore", V<ValueInteger32>(3));
             Put(e, "GetMinimumAfter", V<ValueInteger32>(2));
             Put(e, "GetSmallestWord", V<ValueInteger32>(6));
         },
         {{0x1b20, 3}, {0x1b21, 2}, {0x1b22, 1}, {0x1b23, 6}, {0x1b25, 18}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The outcome must be the same with no style paragraph, where the converter's style
        // sub-record is null.
        for (bool withStyle : {true, false}) {
            // Starts each round from new records. Without it the values taken over in the previous
            // round would make the first conversion come out empty.
            Begin(withStyle);
            ORVHyphenationAttributes element;
            c.fill(element);
            auto list = ConvertHyphenationAttributes(&element, 0);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(Read(list.get()), c.expected);
            // A second paragraph of the same values changes nothing.
            list = ConvertHyphenationAttributes(&element, 0);
            // The list itself is still made; only its content is empty.
            EXPECT_EQ(Read(list.get()), Pairs{});
        }
    }
    // Equal to the style's: touched only.
    Begin();
    // The value now equals the style's, so no attribute is needed, but its class must still be
    // reported as touched.
    m_style.Hyph().minimumBefore = 3;
    ORVHyphenationAttributes element;
    Put(element, "GetMinimumBefore", V<ValueInteger32>(3));
    auto list = ConvertHyphenationAttributes(&element, 0);
    EXPECT_EQ(Read(list.get()), Pairs{});
    EXPECT_EQ(Touched(), std::vector<uint32_t>{0x1b20});
}

TEST_F(HyphenationAttributesTest, KinsokuByBuiltInNameThenTheCustomTable)
{
    // These lookups also create the built-in tables, so they have to come before the conversions,
    // which find tables by name only.
    const UID hard = Kinsoku("強い禁則");
    const UID soft = Kinsoku("弱い禁則");
    ASSERT_NE(hard, kInvalidUID);
    ASSERT_NE(soft, kInvalidUID);
    const struct {
        const char* name;
        int32_t set;
        // For set 2 the converter looks up a third name; as the list has no such table, the
        // expected UID is the invalid one and no attribute is present.
        UID expected;
    } cases[] = {{"0 is hard", 0, hard}, {"1 is soft", 1, soft}, {"2 is none, a table the list lacks", 2, kInvalidUID}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ORVHyphenationAttributes element;
        Put(element, "GetKinsokushori", V<ValueKinsokuShoriEnum>(c.set));
        auto list = ConvertHyphenationAttributes(&element, 0);
        ASSERT_NE(list, nullptr);
        auto table = OfClass<ITextAttrUID>(list.get(), 0x4224);
        // A missing attribute counts as kInvalidUID, so one check covers both the found tables and
        // the case that adds nothing.
        EXPECT_EQ(table ? table->Get() : kInvalidUID, c.expected);
    }
    // A custom table named: the later attribute, so it wins in the list.
    ORVHyphenationAttributes custom;
    // Both properties are set, to different tables: hard by number and soft by name. Getting soft
    // back shows that the custom table is applied last.
    Put(custom, "GetKinsokushori", V<ValueKinsokuShoriEnum>(0));
    Put(custom, "GetCustomKinsokuShori", V<ValueString>(OVString("弱い禁則")));
    auto list = ConvertHyphenationAttributes(&custom, 0);
    EXPECT_EQ(OfClass<ITextAttrUID>(list.get(), 0x4224)->Get(), soft);
}

// Gives all nine values a different number, so a row that pairs a getter with the wrong class or
// field shows up as a wrong value.
TEST_F(HyphenationAttributesTest, JustificationNineReals)
{
    ORVJustificationAttributes element;
    const char* getters[] = {"GetDesiredGlyphSpace", "GetDesiredLetterSpace", "GetDesiredWordSpace",
                             "GetMaximumGlyphSpace", "GetMaximumLetterSpace", "GetMaximumWordSpace",
                             "GetMinimumGlyphSpace", "GetMinimumLetterSpace", "GetMinimumWordSpace"};
    double value = 0;
    // The value grows by 0.25 per getter in the order above, from 0.25 for the first to 2.25 for
    // the ninth. These are exact in binary, so the equality checks are sound.
    for (const char* getter : getters)
        Put(element, getter, V<ValueOVReal>(value += 0.25));
    auto list = ConvertJustificationAttributes(&element, 0);
    // Listed by class, not by getter: desired word space is the third getter, so 0x1b2d expects
    // 0.75, and desired glyph space is the first, so 0x1b33 expects 0.25.
    EXPECT_EQ(Read(list.get()), (Pairs{{0x1b2d, 0.75},
                                       {0x1b2e, 1.5},
                                       {0x1b2f, 2.25},
                                       {0x1b30, 0.5},
                                       {0x1b31, 1.25},
                                       {0x1b32, 2.0},
                                       {0x1b33, 0.25},
                                       {0x1b34, 1.0},
                                       {0x1b35, 1.75}}));
    // The ninth value must also have reached the current paragraph's record, not just the list.
    EXPECT_EQ(m_current.Just().minimumWord, 2.25);
}

// A null argument leaves that property off the tab altogether, which is how the tests make tabs
// without a position or an alignment.
std::unique_ptr<ORVTab> Tab(std::unique_ptr<Value> position, std::unique_ptr<Value> alignment,
                            std::unique_ptr<Value> alignOn = nullptr, std::unique_ptr<Value> leader = nullptr)
{
    auto tab = std::make_unique<ORVTab>();
    if (position)
        Put(*tab, "GetPosition", std::move(position));
    if (alignment)
        Put(*tab, "GetTabAlignment", std::move(alignment));
    if (alignOn)
        Put(*tab, "GetAlignOn", std::move(alignOn));
    if (leader)
        Put(*tab, "GetLeader", std::move(leader));
    return tab;
}

TEST_F(HyphenationAttributesTest, TabListsAreOneRulerOfStops)
{
    // Read before the conversion, to show at the end that the stops got their characters without a
    // change to the host-wide default.
    const char16_t hostDefault = TabStop::gDefaultAlignChar;
    ORVTabList tabs;
    tabs.AddChild(Tab(V<ValueLength>(36.0), V<ValueTabAlignmentEnum>(1)));
    // Alignment 5 turns into 3 with a comma, and the leader keeps its trailing space.
    tabs.AddChild(Tab(V<ValueLength>(72.0), V<ValueTabAlignmentEnum>(5), nullptr, V<ValueString>(OVString(". "))));
    tabs.AddChild(Tab(V<ValueLength>(90.0), nullptr)); // no alignment: dropped
    tabs.AddChild(Tab(nullptr, V<ValueTabAlignmentEnum>(2))); // no position: dropped
    // The last accepted tab had 5, stored as 3, so this one gets 3. The comma is not carried over,
    // and the two dropped tabs in between have no say, not even the one with alignment 2.
    tabs.AddChild(Tab(V<ValueLength>(108.0), V<ValueTabAlignmentEnum>(9))); // keeps the previous alignment
    // Alignment 3 keeps the character it is given, here passed as a string; the next tab passes a
    // character value, and its alignment 4 overrides it with a full stop.
    tabs.AddChild(Tab(V<ValueLength>(144.0), V<ValueTabAlignmentEnum>(3), V<ValueString>(OVString("#"))));
    tabs.AddChild(Tab(V<ValueLength>(150.0), V<ValueTabAlignmentEnum>(4), V<ValueChar>(uint16_t(u'#'))));
    auto list = ConvertTabList(&tabs, 0);
    ASSERT_NE(list, nullptr);
    auto ruler = OfClass<ITextAttrTabs>(list.get(), 0x1b29);
    ASSERT_TRUE(ruler);
    const TabStopTable& table = ruler->Get();
    const struct {
        double position;
        int32_t alignment;
        char16_t alignChar;
        std::u16string leader;
    } expected[] = {{36, 1, u'.', u""}, {72, 3, u',', u". "}, {108, 3, u'.', u""}, {144, 3, u'#', u""}, {150, 3, u'.', u""}};
    // Seven tabs go in and two are dropped. The count is asserted first because the loop uses it
    // to index the expected rows.
    ASSERT_EQ(table.Count(), 5);
    for (int32_t i = 0; i < table.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].position, expected[i].position);
        EXPECT_EQ(table[i].alignment, expected[i].alignment);
        EXPECT_EQ(table[i].alignChar, expected[i].alignChar);
        EXPECT_EQ(table[i].leader, expected[i].leader);
    }
    // The application's later tabs are not the conversion's business.
    EXPECT_EQ(TabStop::gDefaultAlignChar, hostDefault);
    // Tabs are not compared with the style, so no class is marked as touched.
    EXPECT_TRUE(Touched().empty());

    // An empty list: a ruler with no stops.
    ORVTabList empty;
    list = ConvertTabList(&empty, 0);
    ASSERT_NE(list, nullptr);
    // For a ruler, the pair's second number is 0 when it has no stops. The attribute itself must
    // be there, unlike an absent hyphenation value, which adds nothing.
    EXPECT_EQ(Read(list.get()), (Pairs{{0x1b29, 0}}));
}

} // namespace
} // namespace quennet
