// Paragraph attribute conversion: break, keep, alignment, rules, drop caps,
// the hyphenation-style reference, a sheet's paragraphs and the extras.
#include "Plug-ins/Filters/Quennet/attributes/testing/AttributeFixture.h"

#include <functional>

namespace quennet {
namespace {

using namespace orvelle;
using testing::AttributeFixture;
using testing::Pairs;
using testing::Put;
using testing::Read;
using testing::V;

// Fills engine elements through Put under their getter names, converts them, and compares the
// class-and-value pairs Read takes from the list, and mostly the classes recorded as touched, with
// literal expectations. The outcome depends on more than the element, so tests also set or check
// m_current, m_style and the shared conversion state. Begin separates independent runs, and a
// case's own settings go in after it. Where a test needs state left by an earlier conversion, it
// leaves Begin out. Mode 0 is the ordinary conversion, mode 1 the style one.
class ParagraphAttributesTest : public AttributeFixture {};

// Makes a new value on each call, because a unique_ptr cannot serve two Put calls.
std::unique_ptr<Value> On()
{
    return V<ValueBool16>(int16_t(1));
}

// One row of the table below. The element is filled by a function so that each row gets a fresh
// one and no value carries over to the next.
struct ParaCase {
    const char* name;
    std::function<void(Element&)> fill;
    Pairs expected;
    // Compared as a vector, so order and repeats count. It is separate from expected because the
    // two can differ: the automatic leading row makes 0x1b1a and touches nothing, while keep
    // option 3 touches 0x1b40 and makes no value for it.
    std::vector<uint32_t> touched;
    int32_t reader = 0;
};

TEST_F(ParagraphAttributesTest, EachStepConvertsItsEdgeCases)
{
    const ParaCase cases[] = {
        {"indents and spacing",
         [](Element& e) {
             // The first indent is put first and touched first (0x1b18), although its pair is
             // listed after those of the left and right indents.
             Put(e, "GetFirstIndent", V<ValueLength>(-12.0));
             Put(e, "GetLeftIndent", V<ValueLength>(18.0));
             Put(e, "GetRightIndent", V<ValueLength>(6.0));
             Put(e, "GetSpaceBefore", V<ValueLength>(3.0));
             Put(e, "GetSpaceAfter", V<ValueLength>(4.0));
         },
         {{0x1b16, 18}, {0x1b17, 6}, {0x1b18, -12}, {0x1b26, 3}, {0x1b27, 4}},
         {0x1b18, 0x1b16, 0x1b17, 0x1b26, 0x1b27}},
        // A sheet's paragraph keeps only its left indent and alignment.
        {"Excel: only left indent and alignment",
         [](Element& e) {
             // Given only to be dropped: the first indent, the space before and the automatic
             // leading must all be missing from this row's result.
             Put(e, "GetFirstIndent", V<ValueLength>(-12.0));
             Put(e, "GetLeftIndent", V<ValueLength>(18.0));
             Put(e, "GetSpaceBefore", V<ValueLength>(3.0));
             // One alignment value fills two classes, 0x1b04 and 0x1b05. Here both get 2;
             // alignment 3 further down splits into 0 and 3.
             Put(e, "GetAlignment", V<ValueAlignmentEnum>(2));
             Put(e, "GetAutoLeading", V<ValueOVReal>(1.2));
         },
         {{0x1b04, 2}, {0x1b05, 2}, {0x1b16, 18}}, {0x1b16, 0x1b05, 0x1b04}, kExcelReaderID},
        {"automatic leading percentage is always made", [](Element& e) { Put(e, "GetAutoLeading", V<ValueOVReal>(1.2)); },
         {{0x1b1a, 1.2}}, {}},
        {"column and page break: page wins",
         [](Element& e) {
             // Both flags on must give one 0x1b37 entry with the value 2, not one entry for each
             // flag.
             Put(e, "GetColumnBreakBefore", On());
             Put(e, "GetPageBreakBefore", On());
         },
         {{0x1b37, 2}}, {0x1b37}},
        {"frame break", [](Element& e) { Put(e, "GetFrameBreakBefore", On()); }, {{0x1b37, 3}}, {0x1b37}},
        {"keep option 1: both keeps on",
         [](Element& e) { Put(e, "GetKeepLinesTogetherOption", V<ValueKeepLinesTogetherOptionEnum>(1)); },
         {{0x1b38, 1}, {0x1b40, 1}}, {0x1b40}},
        {"keep option 2: keep lines only",
         [](Element& e) { Put(e, "GetKeepLinesTogetherOption", V<ValueKeepLinesTogetherOptionEnum>(2)); },
         {{0x1b38, 0}, {0x1b40, 1}}, {0x1b40}},
        {"keep option 3: no keep, the counts still converted",
         [](Element& e) {
             // Option 3 must not stop the three line counts: end 3 goes to 0x1b3b, start 2 to
             // 0x1b3a and keep-with-next 1 to 0x1b39.
             Put(e, "GetKeepLinesTogetherOption", V<ValueKeepLinesTogetherOptionEnum>(3));
             Put(e, "GetKeepLinesTogetherEndNumberOfLines", V<ValueInteger32>(3));
             Put(e, "GetKeepLinesTogetherStartNumberOfLines", V<ValueInteger32>(2));
             // This count is a 16-bit value while the two above are 32-bit, so the row covers both
             // integer kinds.
             Put(e, "GetKeepWithNextNumberOfLines", V<ValueInteger16>(int16_t(1)));
         },
         {{0x1b39, 1}, {0x1b3a, 2}, {0x1b3b, 3}}, {0x1b40, 0x1b3b, 0x1b3a, 0x1b39}},
        {"alignment 3: justified, last line left", [](Element& e) { Put(e, "GetAlignment", V<ValueAlignmentEnum>(3)); },
         {{0x1b04, 0}, {0x1b05, 3}}, {0x1b05, 0x1b04}},
        {"alignment 4: the last line justified too", [](Element& e) { Put(e, "GetAlignment", V<ValueAlignmentEnum>(4)); },
         {{0x1b04, 3}, {0x1b05, 3}}, {0x1b05, 0x1b04}},
        {"alignment 9: left, a valid alignment", [](Element& e) { Put(e, "GetAlignment", V<ValueAlignmentEnum>(9)); },
         {{0x1b04, 0}, {0x1b05, 0}}, {0x1b05, 0x1b04}},
        {"drop cap", [](Element& e) {
             // The two values go to separate classes: 1 character to 0x1b0d and 3 lines to 0x1b0e.
             Put(e, "GetDropCapNumberOfCharacters", V<ValueInteger32>(1));
             Put(e, "GetDropCapNumberOfLines", V<ValueInteger32>(3));
         },
         {{0x1b0d, 1}, {0x1b0e, 3}}, {0x1b0d, 0x1b0e}},
        {"baseline grid and hanging punctuation",
         [](Element& e) {
             Put(e, "GetLockToBaselineGrid", On());
             Put(e, "GetHangingPunctuation", On());
         },
         {{0x4226, 1}, {0x4266, 1}}, {0x4266, 0x4226}},
    };
    for (const ParaCase& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        // Set after Begin, so that nothing Begin does to the state can replace the row's reader.
        GetAttributeConversionState().readerID = c.reader;
        ORVParagraphAttributes element;
        c.fill(element);
        auto list = ConvertParagraphAttributes(&element, 0);
        // Read needs a list to look at. A failed ASSERT leaves the whole test, so the rows after
        // it do not run.
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Read(list.get()), c.expected);
        EXPECT_EQ(Touched(), c.touched);
    }
}

TEST_F(ParagraphAttributesTest, RulesTakeTheirLineAndOffsets)
{
    // Registers the m_none swatch under element ID 40. The rule's stroke names its colour by that
    // ID, and the expected 0x1b4c holds the swatch's UID.
    AddElementUID(m_none, 40);
    ORVParagraphAttributes element;
    Put(element, "GetSpaceBefore", V<ValueLength>(6.0));
    // Needed only for the offset sum of the rule above. This conversion makes no leading attribute
    // of its own, so 14 does not show up in the expected list; ConvertParagraphExtras is what
    // makes 0x1b1b.
    Put(element, "GetLeading", V<ValueLength>(14.0));
    Put(element, "GetSpaceAfter", V<ValueLength>(2.0));
    Put(element, "GetRuleAbove", On());
    Put(element, "GetRuleBelow", On());
    // Above: a percentage of space before plus leading; a line of its own.
    auto above = std::make_unique<ORVParagraphRule>();
    Put(*above, "GetIndentLeft", V<ValueLength>(1.0));
    Put(*above, "GetStrokeWidth", V<ValueStrokeWidthEnum>(2));
    Put(*above, "GetOffsetType", V<ValueOffsetTypeEnum>(0));
    Put(*above, "GetOffsetPercent", V<ValueOVReal>(0.5));
    auto line = std::make_unique<ORVStroke>();
    Put(*line, "GetColorRef", V<ValueOVID>(40u));
    // A fraction in the element and a percentage in the attribute: 0.25 becomes 25 in 0x1b4e.
    Put(*line, "GetTint", V<ValueOVReal>(0.25));
    Put(*line, "GetWeight", V<ValueLength>(2.0));
    Put(*line, "GetOverprint", On());
    // The stroke is a child of its rule. It must be filled before the move, since the local
    // pointer is empty afterwards.
    above->AddChild(std::move(line));
    // Below: no offset type, the automatic baseline offset; a line without
    // a colour is black.
    auto below = std::make_unique<ORVParagraphRule>();
    Put(*below, "GetStrokeWidth", V<ValueStrokeWidthEnum>(0));
    Put(*below, "GetBottomBelowBaselineAuto", On());
    // With the automatic flag on, this explicit offset must be ignored: 9 appears nowhere in the
    // expected list.
    Put(*below, "GetBottomBelowBaseline", V<ValueLength>(9.0));
    below->AddChild(std::make_unique<ORVStroke>());
    // Both rules are of one type and neither is given a side, so the order of adding them matters:
    // above first, then below.
    element.AddChild(std::move(above));
    element.AddChild(std::move(below));

    auto list = ConvertParagraphAttributes(&element, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Read(list.get()), (Pairs{{0x1b26, 6},
                                       {0x1b27, 2},
                                       {0x1b4c, double(m_none.Get())},
                                       {0x1b4d, 2},
                                       {0x1b4e, 25},
                                       {0x1b4f, 10}, // (6 + 14) * 0.5
                                       {0x1b50, 1},
                                       {0x1b52, 2},
                                       {0x1b53, double(m_black.Get())},
                                       {0x1b55, 100},
                                       {0x1b56, 0},
                                       {0x1b59, 1},
                                       {0x1b5a, 1},
                                       {0x1b5c, 1},
                                       {0x1b5d, 1}}));
}

TEST_F(ParagraphAttributesTest, HyphenationStyleReferenceAppliesTheStylesList)
{
    // The style's attributes are stored under ID 90, and the paragraph refers to them by that ID
    // alone. One integer and one real attribute show that both kinds are carried over.
    auto hj = std::make_unique<AttributeBossList>();
    AddIntegerAttribute(hj.get(), 4, ClassID(0x1b23));
    AddRealAttribute(hj.get(), 24, ClassID(0x1b25));
    AddHJStyleAttributes(90, std::move(hj));
    ORVParagraphAttributes element;
    Put(element, "GetHyphenationAndJustificationStyle", V<ValueOVID>(90u));

    const struct {
        const char* name;
        // The style IDs recorded for the current paragraph and for the applied style; -1 matches
        // no style used here. Only a current 90 silences the touched record as well, while an
        // applied 90 still touches both classes.
        int32_t current, style;
        Pairs expected;
        std::vector<uint32_t> touched;
    } cases[] = {
        {"another style: applied and touched", -1, -1, {{0x1b23, 4}, {0x1b25, 24}}, {0x1b23, 0x1b25}},
        {"the current style: nothing", 90, -1, {}, {}},
        {"the applied style's: touched only", -1, 90, {}, {0x1b23, 0x1b25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        m_current.hjStyle = c.current;
        m_style.hjStyle = c.style;
        auto list = ConvertParagraphAttributes(&element, 0);
        EXPECT_EQ(Read(list.get()), c.expected);
        EXPECT_EQ(Touched(), c.touched);
    }
    // Style mode: recorded in the style and applied.
    Begin();
    auto list = ConvertParagraphAttributes(&element, 1);
    EXPECT_EQ(Read(list.get()), (Pairs{{0x1b23, 4}, {0x1b25, 24}}));
    EXPECT_EQ(m_style.hjStyle, 90);
}

TEST_F(ParagraphAttributesTest, CharacterDropCapsBesideAParagraphDropCap)
{
    ORVParagraphAttributes paragraph;
    Put(paragraph, "GetDropCapNumberOfCharacters", V<ValueInteger32>(2));
    Put(paragraph, "GetDropCapNumberOfLines", V<ValueInteger32>(3));
    // Must run first: it sets dropCapSeen and records 2 characters in m_current, and the next two
    // conversions depend on both.
    ASSERT_NE(ConvertParagraphAttributes(&paragraph, 0), nullptr);
    ASSERT_EQ(GetAttributeConversionState().dropCapSeen, 1);

    // Characters without a drop cap leave the paragraph's alone.
    ORVCharacterAttributes plain;
    // Only the touched record is emptied. Begin would also forget the paragraph's drop cap, which
    // the following checks need.
    m_touched.clear();
    auto list = ConvertCharacterDropCap(&plain, 0);
    EXPECT_EQ(Read(list.get()), Pairs{});
    EXPECT_TRUE(Touched().empty());
    EXPECT_EQ(m_current.dropCapCharacters, 2);

    // Characters with one always make theirs, even equal to the current.
    ORVCharacterAttributes capped;
    // Equal to the recorded 2, so 0x1b0d is made but not touched. The lines go from 3 to 4, so
    // 0x1b0e is both made and touched.
    Put(capped, "GetDropCapNumberOfCharacters", V<ValueInteger32>(2));
    Put(capped, "GetDropCapNumberOfLines", V<ValueInteger32>(4));
    list = ConvertCharacterDropCap(&capped, 0);
    EXPECT_EQ(Read(list.get()), (Pairs{{0x1b0d, 2}, {0x1b0e, 4}}));
    EXPECT_EQ(Touched(), std::vector<uint32_t>{0x1b0e});

    // Without a paragraph drop cap, absent values record 0 and make nothing.
    Begin();
    // Starts from 2 so that the drop to 0 can be seen below; from 0 the check would pass even if
    // nothing were recorded.
    m_current.dropCapCharacters = 2;
    list = ConvertCharacterDropCap(&plain, 0);
    EXPECT_EQ(Read(list.get()), Pairs{});
    EXPECT_EQ(m_current.dropCapCharacters, 0);
    EXPECT_EQ(Touched(), (std::vector<uint32_t>{0x1b0d, 0x1b0e}));
}

TEST_F(ParagraphAttributesTest, ExtrasCompareWithTheStyleOnly)
{
    ORVParagraphAttributes element;
    Put(element, "GetLeading", V<ValueLength>(14.0));
    // The engine's alignment 1 is converted to 0, which is why a style alignment of 0 counts as
    // equal in the first case.
    Put(element, "GetCharacterAlignment", V<ValueCharacterAlignmentEnum>(1));
    const struct {
        const char* name;
        double styleLeading;
        int32_t styleAlignment;
        Pairs expected;
    } cases[] = {
        {"equal to the style: nothing", 14, 0, {}},
        // The current record is not asked: equal to it still makes.
        {"other than the style: made", 12, 3, {{0x1b1b, 14}, {0x1b3e, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        // The current record equals the converted values in both cases, so a comparison with it
        // would make nothing in the second case and fail the test.
        m_current.leading = 14;
        m_current.characterAlignment = 0;
        m_style.leading = c.styleLeading;
        m_style.characterAlignment = c.styleAlignment;
        auto list = ConvertParagraphExtras(&element, 0);
        EXPECT_EQ(Read(list.get()), c.expected);
        // Unlike the main paragraph conversion, the extras touch no class, even when they make
        // attributes.
        EXPECT_TRUE(Touched().empty());
        // The state must still point at the current record after the call, as later conversions go
        // through that pointer.
        EXPECT_EQ(GetAttributeConversionState().currentParagraph, &m_current);
    }
    // Automatic leading in style mode: -1, recorded in the style.
    Begin();
    ORVParagraphAttributes automatic;
    // No leading value is given: the flag alone must produce -1.
    Put(automatic, "GetUseAutoLeading", On());
    auto list = ConvertParagraphExtras(&automatic, 1);
    EXPECT_EQ(Read(list.get()), (Pairs{{0x1b1b, -1}}));
    EXPECT_EQ(m_style.leading, -1);
}

} // namespace
} // namespace quennet
