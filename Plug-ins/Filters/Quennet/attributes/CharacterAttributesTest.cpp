// Character attribute conversion: each step's edge cases as (class, value)
// lists and touched classes, the relative rule against the records, fonts.
#include "Plug-ins/Filters/Quennet/attributes/testing/AttributeFixture.h"

#include "Platform/Public/IFonts.h"

#include <functional>

namespace quennet {
namespace {

using namespace orvelle;
using testing::AttributeFixture;
using testing::Pairs;
using testing::Put;
using testing::Read;
using testing::V;

// Adds a view of the touched classes to the shared fixture. The tests fill an element through its
// getter names, convert it against the fixture's current and style records, and then check three
// things: the attributes in the list, the classes touched, and the records afterwards.
class CharacterAttributesTest : public AttributeFixture {
protected:
    // A run without a kenten mark always touches the kenten classes (their
    // own test shows it); the other steps' classes.
    std::vector<uint32_t> TouchedBesidesKenten() const
    {
        // Keeps the order of the touches and their repeats, because the cases check both: a class
        // touched by two steps must appear twice.
        std::vector<uint32_t> out;
        for (uint32_t cls : Touched())
            if (cls != 0x4247 && cls != 0x4252)
                out.push_back(cls);
        return out;
    }
};

// One row of the table below. The expected pairs stand in ascending class order, whatever order
// the steps ran in, while touched stands in the order of the steps. Strike and underline show the
// difference: 0x1b2a comes first in the list, but 0x1b3d is touched first.
struct CharCase {
    const char* name;
    std::function<void(Element&)> fill;
    // May be left empty, so the loop tests it before the call. The kerning row needs it: with a
    // current kerning of 3, a 0 would count as a change if the step compared it.
    std::function<void(ParaAttrs&)> before; // the current record, when the case needs one
    Pairs expected;
    std::vector<uint32_t> touched;
};

// Rows about one attribute also prove that the other steps stay silent, as the whole list and the
// touched classes are compared. The colour step runs in these rows too and must find its defaults
// already in the current record.
TEST_F(CharacterAttributesTest, EachStepConvertsItsEdgeCases)
{
    const CharCase cases[] = {
        {"kerning 0 is not converted, whatever the current kerning",
         [](Element& e) { Put(e, "GetKerning", V<ValueOVReal>(0.0)); },
         [](ParaAttrs& p) { p.Char().kerning = 3; }, {}, {}},
        {"kerning 5", [](Element& e) { Put(e, "GetKerning", V<ValueInteger16>(int16_t(5))); }, {}, {{0x1b13, 5}}, {0x1b13}},
        {"baseline shift 6000 is 5000", [](Element& e) { Put(e, "GetBaselineShift", V<ValueLength>(6000.0)); }, {},
         {{0x1b10, 5000}}, {0x1b10}},
        // -1 is a value, never the unset record's marker.
        {"a first baseline shift of -1", [](Element& e) { Put(e, "GetBaselineShift", V<ValueLength>(-1.0)); }, {},
         {{0x1b10, -1}}, {0x1b10}},
        {"point size 0.05 is 0.1", [](Element& e) { Put(e, "GetFontSize", V<ValueLength>(0.05)); }, {}, {{0x1b03, 0.1}}, {0x1b03}},
        {"point size 2000 is 1296", [](Element& e) { Put(e, "GetFontSize", V<ValueLength>(2000.0)); }, {},
         {{0x1b03, 1296}}, {0x1b03}},
        {"horizontal scale 20 is 10, vertical 20 stays",
         [](Element& e) {
             // Both scales get the same 20, so the row shows that their upper limits are separate:
             // the horizontal one stops at 10.
             Put(e, "GetHorizontalScale", V<ValueOVReal>(20.0));
             Put(e, "GetVerticalScale", V<ValueOVReal>(20.0));
         },
         {}, {{0x1b06, 10}, {0x1b15, 20}}, {0x1b06, 0x1b15}},
        {"tint 1.0 is full colour in both steps", [](Element& e) { Put(e, "GetTint", V<ValueOVReal>(1.0)); }, {},
         {{0x1b42, -1}}, {0x1b42}},
        {"tint 0.5 is 50 in both steps", [](Element& e) { Put(e, "GetTint", V<ValueOVReal>(0.5)); }, {},
         {{0x1b42, 50}}, {0x1b42, 0x1b42}},
        // Held in the colour step too: 120 % is no tint, full colour.
        {"tint 1.2 is full colour", [](Element& e) { Put(e, "GetTint", V<ValueOVReal>(1.2)); }, {}, {{0x1b42, -1}}, {0x1b42}},
        {"tint -0.5 is 0", [](Element& e) { Put(e, "GetTint", V<ValueOVReal>(-0.5)); }, {}, {{0x1b42, 0}}, {0x1b42, 0x1b42}},
        {"case 2 (small caps) is host case 1, position 3 superscript",
         [](Element& e) {
             // Values 2 and 3 of the two enumerations both end as host 1, each in its own class.
             Put(e, "GetCharacterCase", V<ValueCharacterCaseEnum>(2));
             Put(e, "GetCharacterPosition", V<ValueCharacterPositionEnum>(3));
         },
         {}, {{0x1b11, 1}, {0x1b3c, 1}}, {0x1b11, 0x1b3c}},
        {"case 1 all caps, position 1 subscript",
         [](Element& e) {
             // The counterpart of the row above: the value 1 becomes host 2 in both mappings.
             Put(e, "GetCharacterCase", V<ValueCharacterCaseEnum>(1));
             Put(e, "GetCharacterPosition", V<ValueCharacterPositionEnum>(1));
         },
         {}, {{0x1b11, 2}, {0x1b3c, 2}}, {0x1b11, 0x1b3c}},
        {"automatic leading is -1",
         [](Element& e) {
             // The leading of 30 is there to be ignored. If it won over the automatic flag, the
             // row would give 30.
             Put(e, "GetUseAutoLeading", V<ValueBool16>(int16_t(1)));
             Put(e, "GetLeading", V<ValueLength>(30.0));
         },
         {}, {{0x1b1b, -1}}, {0x1b1b}},
        {"leading 14", [](Element& e) { Put(e, "GetLeading", V<ValueLength>(14.0)); }, {}, {{0x1b1b, 14}}, {0x1b1b}},
        {"outline off records the change, makes no stroke weight",
         [](Element& e) { Put(e, "GetOutline", V<ValueBool16>(int16_t(0))); },
         [](ParaAttrs& p) { p.Char().outline = 1; }, {}, {0x1b0a}},
        {"ligatures, no break, old-style figures",
         [](Element& e) {
             // Two go through the boolean step and the figures through an enumeration attribute,
             // yet all three read back as 1.
             Put(e, "GetLigatures", V<ValueBool16>(int16_t(1)));
             Put(e, "GetBreakLineEnd", V<ValueBool16>(int16_t(1)));
             Put(e, "GetOldStyleFigures", V<ValueBool16>(int16_t(1)));
         },
         {}, {{0x1b08, 1}, {0x1b24, 1}, {0x1b2c, 1}}, {0x1b08, 0x1b24, 0x1b2c}},
        {"a strike type and an underline type turn them on",
         [](Element& e) {
             // Types above 1 are used on purpose, so that a type passed on unfolded would show as
             // 2 or 3 in place of 1.
             Put(e, "GetStrikeThru", V<ValueStrikeThruTypeEnum>(2));
             Put(e, "GetUnderline", V<ValueUnderlineTypeEnum>(3));
         },
         {}, {{0x1b2a, 1}, {0x1b3d, 1}}, {0x1b3d, 0x1b2a}},
        {"tsume 0.5 converts, 1.5 does not",
         [](Element& e) { Put(e, "GetTsume", V<ValueOVReal>(0.5)); }, {}, {{0x421d, 0.5}}, {0x421d}},
        {"tsume 1.5", [](Element& e) { Put(e, "GetTsume", V<ValueOVReal>(1.5)); }, {}, {}, {}},
        // Always made, even equal to the current value.
        {"character alignment of the hang kind, 0 is centre",
         [](Element& e) { Put(e, "GetCharacterAlignment", V<ValueCharacterAlignmentEnum>(0)); },
         [](ParaAttrs& p) { p.Char().characterAlignment = 1; }, {{0x1b3e, 1}}, {}},
        {"character alignment of the alignment kind, 12 is face top",
         [](Element& e) { Put(e, "GetCharacterAlignment", V<ValueAlignmentEnum>(12)); }, {}, {{0x1b3e, 5}}, {}},
        {"character alignment of the alignment kind, 5 is centre",
         [](Element& e) { Put(e, "GetCharacterAlignment", V<ValueAlignmentEnum>(5)); }, {}, {{0x1b3e, 1}}, {}},
    };
    for (const CharCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each row fresh records and an empty touched list. It must come before the row's
        // own changes to the current record, or they would be lost.
        Begin();
        if (c.before)
            c.before(m_current);
        ORVCharacterAttributes element;
        c.fill(element);
        auto list = ConvertCharacterAttributes(&element, 0);
        // A conversion that makes nothing still answers a list, an empty one. Null is kept for
        // failures and foreign elements.
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Read(list.get()), c.expected);
        EXPECT_EQ(TouchedBesidesKenten(), c.touched);
    }
}

// Covers the swapped roles of fill and stroke under outline, and then a second equal run against
// the records the first one left.
TEST_F(CharacterAttributesTest, OutlineOnStrokesInTheTextColourOnPaper)
{
    ORVCharacterAttributes element;
    Put(element, "GetOutline", V<ValueBool16>(int16_t(1)));
    Put(element, "GetTint", V<ValueOVReal>(0.5));
    auto list = ConvertCharacterAttributes(&element, 0);
    ASSERT_NE(list, nullptr);
    // Stroke weight, fill Paper (None in a document without it), stroke
    // Black at the tint (made every time), and the tint step's fill tint.
    ASSERT_EQ(m_paper, kInvalidUID);
    // The text tint of 0.5 appears twice, as the stroke tint from the colour step and as the fill
    // tint from the tint step.
    EXPECT_EQ(Read(list.get()), (Pairs{{0x1b01, double(m_none.Get())},
                                       {0x1b0a, 0.25},
                                       {0x1b12, double(m_black.Get())},
                                       {0x1b41, 50},
                                       {0x1b42, 50}}));
    // The stroke tint 0x1b41 is in the list but not here, because it is applied without a
    // comparison. The weight stands first, as the outline is handled before the colours.
    EXPECT_EQ(TouchedBesidesKenten(), (std::vector<uint32_t>{0x1b0a, 0x1b01, 0x1b12, 0x1b42}));
    EXPECT_EQ(m_current.Char().outline, 1);

    // The same run again: only the stroke tint, which is never compared.
    m_touched.clear();
    list = ConvertCharacterAttributes(&element, 0);
    EXPECT_EQ(Read(list.get()), (Pairs{{0x1b41, 50}}));
    EXPECT_TRUE(TouchedBesidesKenten().empty());
}

// The second conversion builds on the first: there is no new Begin, so its expected list holds
// just what differs from the run before.
TEST_F(CharacterAttributesTest, AConvertedColourReferenceIsTheFillAndAMissingOneBlack)
{
    // Fresh records: the first run sets its colours.
    m_current.Char() = CharAttrs();
    // Reference 77 now leads to the None swatch. The fill gets it through the reference, the
    // stroke gets it because the run isn't outlined, which is why both show the same UID.
    AddElementUID(m_none, 77);
    ORVCharacterAttributes element;
    Put(element, "GetColorRef", V<ValueOVID>(77u));
    auto list = ConvertCharacterAttributes(&element, 0);
    EXPECT_EQ(Read(list.get()), (Pairs{{0x1b01, double(m_none.Get())}, {0x1b12, double(m_none.Get())}, {0x1b42, -1}}));

    // An unknown reference falls back to the document's black.
    ORVCharacterAttributes unknown;
    // Nothing was registered for 78. The fill goes from None to Black, while the stroke None and
    // the tint -1 are equal to the records and make nothing.
    Put(unknown, "GetColorRef", V<ValueOVID>(78u));
    list = ConvertCharacterAttributes(&unknown, 0);
    EXPECT_EQ(Read(list.get()), (Pairs{{0x1b01, double(m_black.Get())}}));
}

// The relative rule on one real attribute (the point size): against the
// current record, the style record, and in style mode.
TEST_F(CharacterAttributesTest, RelativeRuleAgainstCurrentAndStyle)
{
    // The element asks for 12 in all the rows, and the rows vary the records around it. The row
    // without a style still puts 12 in the style record: if the rule looked at it, no attribute
    // would be made.
    const struct {
        const char* name;
        double current, style;
        bool hasStyle;
        int16_t styleMode;
        Pairs expected;
        std::vector<uint32_t> touched;
        double currentAfter, styleAfter;
    } cases[] = {
        {"equal to the current: nothing", 12, 9, true, 0, {}, {}, 12, 9},
        {"within 1e-8 of the current: nothing", 12 + 5e-9, 9, true, 0, {}, {}, 12 + 5e-9, 9},
        {"equal to the style: touched, recorded, not made", 10, 12, true, 0, {}, {0x1b03}, 12, 12},
        {"another value: touched, recorded, made", 10, 9, true, 0, {{0x1b03, 12}}, {0x1b03}, 12, 9},
        {"no style: compared with the current only", 10, 12, false, 0, {{0x1b03, 12}}, {0x1b03}, 12, 12},
        {"style mode: made even when equal, recorded in the style", 12, 12, true, 1, {{0x1b03, 12}}, {}, 12, 12},
        {"style mode into a new style", 12, kUnsetReal, true, 1, {{0x1b03, 12}}, {}, 12, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Begin decides whether the conversion has a style to compare with. The sizes are set
        // after it, as it resets the records.
        Begin(c.hasStyle);
        m_current.Char().pointSize = c.current;
        m_style.Char().pointSize = c.style;
        ORVCharacterAttributes element;
        Put(element, "GetFontSize", V<ValueLength>(12.0));
        auto list = ConvertCharacterAttributes(&element, c.styleMode);
        // Style mode makes the colours too: only the point size is asked.
        Pairs sizes;
        for (const auto& pair : Read(list.get()))
            if (pair.first == 0x1b03)
                sizes.push_back(pair);
        EXPECT_EQ(sizes, c.expected);
        std::vector<uint32_t> touched;
        // The run touches other classes as well, the kenten ones among them outside style mode, so
        // the list is cut down to the point size first.
        for (uint32_t cls : Touched())
            if (cls == 0x1b03)
                touched.push_back(cls);
        EXPECT_EQ(touched, c.touched);
        // The current record ends at 12 in the rows that touch it. In the second row it keeps 12 +
        // 5e-9, which the narrow limit of 1e-12 can tell from 12: an equal value must not be
        // written back.
        EXPECT_NEAR(m_current.Char().pointSize, c.currentAfter, 1e-12);
        EXPECT_NEAR(m_style.Char().pointSize, c.styleAfter, 1e-12);
    }
}

// Null has two sources here: an element that is null or of the wrong type for the entry point, and
// an exception during the steps. The converters for paragraphs, hyphenation, justification, tabs
// and drop caps are held to the same type check.
TEST_F(CharacterAttributesTest, NullOrForeignElementsAnswerNull)
{
    EXPECT_EQ(ConvertCharacterAttributes(nullptr, 0), nullptr);
    ORVParagraphAttributes paragraph;
    EXPECT_EQ(ConvertCharacterAttributes(&paragraph, 0), nullptr);
    EXPECT_EQ(ConvertCharacterDropCap(&paragraph, 0), nullptr);
    ORVCharacterAttributes character;
    EXPECT_EQ(ConvertParagraphAttributes(&character, 0), nullptr);
    EXPECT_EQ(ConvertHyphenationAttributes(&character, 0), nullptr);
    EXPECT_EQ(ConvertJustificationAttributes(&character, 0), nullptr);
    EXPECT_EQ(ConvertTabList(&character, 0), nullptr);

    // A document without its black: the whole run fails and nothing is
    // applied (the list built so far is dropped).
    SetTargetDocument(UIDRef(DB(), UID(0x7fffffff)));
    ORVCharacterAttributes sized;
    // The size step runs before the colour step, so a point size of 10 has been made by the time
    // the black swatch is not found. A null result shows that this part of the list is not handed
    // out.
    Put(sized, "GetFontSize", V<ValueLength>(10.0));
    EXPECT_EQ(ConvertCharacterAttributes(&sized, 0), nullptr);
}

// Uses one installed family and one that does not exist, and follows both through the family
// attribute, the style attribute and the warnings.
TEST_F(CharacterAttributesTest, FontsByNameAndStyleBitsAMissingOneLoggedOnce)
{
    auto font = std::make_unique<ORVFont>();
    Put(*font, "GetName", V<ValueString>(OVString("DejaVu Sans")));
    // The id is what GetFont refers to. 5 leads to the installed family and 6 to the missing one.
    AddElementByID(5, std::move(font));
    auto missing = std::make_unique<ORVFont>();
    Put(*missing, "GetName", V<ValueString>(OVString("Nowhere Sans")));
    AddElementByID(6, std::move(missing));

    InterfacePtr<IFontFamilyList> families(DB(), Workspace(), IFontFamilyList::kDefaultIID);
    ASSERT_TRUE(families);
    InterfacePtr<IFontMgr> fonts(m_application.get(), IFontMgr::kDefaultIID);
    // The test depends on this font being installed where it runs. Without this check a missing
    // font would show up later as a wrong warning count.
    ASSERT_TRUE(fonts && fonts->FamilyExists("DejaVu Sans", -1));

    ORVCharacterAttributes bold;
    Put(bold, "GetFont", V<ValueOVID>(5u));
    Put(bold, "GetBold", V<ValueBool16>(int16_t(1)));
    auto list = ConvertCharacterAttributes(&bold, 0);
    ASSERT_NE(list, nullptr);
    const UID dejaVu = families->GetFontFamilyUID("DejaVu Sans", 0);
    ASSERT_NE(dejaVu, kInvalidUID);
    auto family = testing::OfClass<ITextAttrUID>(list.get(), 0x1b2b);
    ASSERT_TRUE(family);
    EXPECT_EQ(family->Get(), dejaVu);
    auto style = testing::OfClass<ITextAttrFont>(list.get(), 0x1b02);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->GetStyleName().GetPlatformString(), "Bold");
    // No warning means that a bold face was found in the family, since a missing face is logged
    // while the style would still read "Bold".
    EXPECT_EQ(GetWarningLogger()->CountWarnings(), 0);

    // The missing family: kept by name in the document's list, and listed
    // once among the missing fonts however many runs use it.
    for (int run = 0; run < 3; ++run) {
        // Each round starts with fresh records, so the family is a change again and its attribute
        // is made again. Otherwise the second round would find it equal, and the lookup of the
        // attribute would fail.
        Begin();
        ORVCharacterAttributes element;
        Put(element, "GetFont", V<ValueOVID>(6u));
        list = ConvertCharacterAttributes(&element, 0);
        ASSERT_NE(list, nullptr);
        auto kept = testing::OfClass<ITextAttrUID>(list.get(), 0x1b2b);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->Get(), families->GetFontFamilyUID("Nowhere Sans", 0));
    }
    // Missing fonts are gathered during the runs and reach the warning list with this call, so the
    // count must be read after it.
    GetWarningLogger()->FlushMissingFonts();
    // Three runs used the font, but the list holds two entries, with the name at index 1. A name
    // logged for each run would make the list longer.
    ASSERT_EQ(GetWarningLogger()->CountWarnings(), 2);
    ZelString name;
    ASSERT_TRUE(GetWarningLogger()->GetNthString(1, name));
    EXPECT_EQ(name.GetPlatformString(), "Nowhere Sans");

    // No font reference: no font attributes.
    Begin();
    ORVCharacterAttributes plain;
    // Bold alone must not lead to a font: the step ends at the missing reference, before it reads
    // the style bits.
    Put(plain, "GetBold", V<ValueBool16>(int16_t(1)));
    list = ConvertCharacterAttributes(&plain, 0);
    EXPECT_FALSE(list->ContainsClass(ClassID(0x1b2b)));
}

// Track and shadow have no attribute on the host side and must each leave one warning, while the
// range kerning beside them converts as usual. The exact list shows that neither of the two made
// an attribute.
TEST_F(CharacterAttributesTest, TrackingAndShadowWarn)
{
    ORVCharacterAttributes element;
    Put(element, "GetTrack", V<ValueTrackEnum>(1));
    Put(element, "GetShadow", V<ValueBool16>(int16_t(1)));
    Put(element, "GetRangeKerning", V<ValueOVReal>(25.0));
    auto list = ConvertCharacterAttributes(&element, 0);
    EXPECT_EQ(Read(list.get()), (Pairs{{0x1b0b, 25}}));
    EXPECT_EQ(GetWarningLogger()->CountWarnings(), 2);
}

} // namespace
} // namespace quennet
