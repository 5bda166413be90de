// Ruby, kenten and warichu runs, the character-level kenten mark, and the
// table settings.
#include "Plug-ins/Filters/Quennet/attributes/TableAttributes.h"
#include "Plug-ins/Filters/Quennet/attributes/testing/AttributeFixture.h"

#include "Required/Gridmere/attributes/ITableAttr.h"

namespace quennet {
namespace {

using namespace orvelle;
using testing::AttributeFixture;
using testing::OfClass;
using testing::Pairs;
using testing::Put;
using testing::Read;
using testing::V;

class CJKRunsTest : public AttributeFixture {};

// The value of the first pair with this class, or -999 when there is none. The tests use -999 to
// say that an attribute must be absent, so it must not be a value that any of them expects to be
// made.
double ValueOf(const Pairs& pairs, uint32_t cls)
{
    for (const auto& p : pairs)
        if (p.first == cls)
            return p.second;
    return -999;
}

TEST_F(CJKRunsTest, RubyAlignmentsAndTheRunsOwnValues)
{
    // 3 and 5 share host value 4, 4 becomes 3, and 7, which the conversion does not know, falls to
    // 2.
    const struct {
        int32_t engine;
        double host;
    } alignments[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 3}, {5, 4}, {7, 2}};
    for (const auto& a : alignments) {
        SCOPED_TRACE(a.engine);
        ORVRubiRun run;
        Put(run, "GetAlignment", V<ValueAlignmentEnum>(a.engine));
        auto list = ConvertRubyRun(&run);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ValueOf(Read(list.get()), 0x4231), a.host);
    }

    // The formatting child converts every value it sets, on a fresh record:
    // the running record and touched list are left alone.
    m_current.Char().pointSize = 6;
    ORVRubiRun run;
    auto format = std::make_unique<ORVCharacterAttributes>();
    // The same 6 points as the running record. Compared with that record the size would make
    // nothing, so the 6 expected under 0x422f shows that a fresh one was used.
    Put(*format, "GetFontSize", V<ValueLength>(6.0));
    // Above the upper bound of 10, so 10 is expected under 0x4236.
    Put(*format, "GetHorizontalScale", V<ValueOVReal>(20.0));
    run.AddChild(std::move(format));
    // Four bytes go in and two UTF-16 units are expected below, so the text must be decoded and
    // not widened byte by byte.
    Put(run, "GetRubiText", V<ValueString>(OVString("\x82\xa9\x82\xc8", 1)));
    Put(run, "GetRelativeSize", V<ValueOVReal>(0.5));
    Put(run, "GetOffset", V<ValueLength>(1.5));
    Put(run, "GetAutoSpacing", V<ValueBool16>(int16_t(1)));
    auto list = ConvertRubyRun(&run);
    ASSERT_NE(list, nullptr);
    // The whole list is compared, so an extra attribute fails as well as a missing one. The child
    // sets no colour, yet the black swatch, -1 and the none swatch are still expected from the
    // colour steps.
    EXPECT_EQ(Read(list.get()), (Pairs{{0x422d, 1},
                                       {0x422e, -12345}, // the text, read below
                                       {0x422f, 6},
                                       {0x4230, 0.5},
                                       {0x4232, 0},
                                       {0x4235, 1},
                                       {0x4236, 10},
                                       {0x4239, 1.5},
                                       {0x423c, 1},
                                       {0x4240, double(m_black.Get())},
                                       {0x4241, -1},
                                       {0x4243, double(m_none.Get())}}));
    auto text = OfClass<ITextAttrWideString>(list.get(), 0x422e);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Get().Get(), u"かな");
    // The formatting touched no class, and the state points at the running record again, so the
    // swap was undone when the child was finished.
    EXPECT_TRUE(Touched().empty());
    EXPECT_EQ(GetAttributeConversionState().currentCharacter, &m_current.Char());

    // The second spacing flag false: no adjustment, no overhang.
    ORVRubiRun tight;
    // Alone, this flag would give adjustment 1 and overhang 1. The second flag is converted later
    // and must win, so both are read back as 0.
    Put(tight, "GetAutoSpacing", V<ValueBool16>(int16_t(1)));
    Put(tight, "GetAllowUnrelatedCharacters", V<ValueBool16>(int16_t(0)));
    list = ConvertRubyRun(&tight);
    const Pairs pairs = Read(list.get());
    EXPECT_EQ(ValueOf(pairs, 0x4235), 0);
    EXPECT_EQ(ValueOf(pairs, 0x423c), 0);
}

TEST_F(CJKRunsTest, KentenMarksByCharacter)
{
    // The comma and the full stop have kinds of their own and make no character attribute. Any
    // other mark here is kind 11 with its unit stored as a signed 16-bit number: 0x25cf stays
    // 9679, while 0xff0a reads back as -246.
    const struct {
        const char* name;
        char16_t mark;
        double kind;
        double character; // -999: none made
    } cases[] = {{"',' is kind 1", u',', 1, -999}, {"'.' is kind 5", u'.', 5, -999},
                 // A custom mark is its UTF-16 unit, as the CJK plug-in
                 // reads it; one above the signed range keeps its bits.
                 {"another mark is custom", u'●', 11, double(int16_t(0x25cf))},
                 {"a mark above 0x7fff", u'\uff0a', 11, double(int16_t(0xff0a))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        ORVCharacterAttributes characters;
        Put(characters, "GetKenten", V<ValueChar>(uint16_t(c.mark)));
        auto list = ConvertCharacterAttributes(&characters, 0);
        Pairs pairs = Read(list.get());
        EXPECT_EQ(ValueOf(pairs, 0x4247), c.kind);
        EXPECT_EQ(ValueOf(pairs, 0x4252), c.character);
        // A mark that is present is not reported as touched; only the missing mark further down
        // touches the two classes.
        EXPECT_TRUE(Touched().empty());

        // The same mark given through a kenten run must end in the same kind and character as on
        // plain character attributes, with the position and offset added by the run.
        ORVKentenRun run;
        Put(run, "GetKentenCharacter", V<ValueChar>(uint16_t(c.mark)));
        Put(run, "GetKentenOffset", V<ValueLength>(2.0));
        list = ConvertKentenRun(&run);
        pairs = Read(list.get());
        EXPECT_EQ(ValueOf(pairs, 0x4247), c.kind);
        EXPECT_EQ(ValueOf(pairs, 0x4252), c.character);
        EXPECT_EQ(ValueOf(pairs, 0x4251), 0);
        EXPECT_EQ(ValueOf(pairs, 0x424f), 2);
    }
    // No mark: the kenten classes are touched so an earlier override goes.
    Begin();
    // No slot is set, so nothing is made, but both kenten classes must be in the touched list, in
    // this order.
    ORVCharacterAttributes plain;
    auto list = ConvertCharacterAttributes(&plain, 0);
    EXPECT_EQ(Read(list.get()), Pairs{});
    EXPECT_EQ(Touched(), (std::vector<uint32_t>{0x4247, 0x4252}));

    ORVWarichuAttributes warichu;
    list = ConvertWarichuAttributes(&warichu);
    EXPECT_EQ(Read(list.get()), (Pairs{{0x427d, 1}}));
}

// Tries the table value interfaces one after another and takes the first that the object answers.
// The pairs keep the list's own order and are not sorted here, so the expected pairs must be
// written in that order.
Pairs ReadTable(const AttributeBossList& list)
{
    Pairs out;
    for (int32_t i = 0; i < list.CountBosses(); ++i) {
        const uint32_t cls = list.GetClassN(i).Get();
        // Stays in the result when no interface matches, so an attribute of an unforeseen type
        // shows up as a mismatch and is not dropped.
        double value = -12345;
        auto as = [&](auto* typed) { return typed; };
        (void)as;
        if (InterfacePtr<gridmere::ITableAttrReal> r(static_cast<gridmere::ITableAttrReal*>(
                list.QueryBossN(i, gridmere::ITableAttrReal::kDefaultIID)));
            r)
            value = double(r->GetValue());
        else if (InterfacePtr<gridmere::ITableAttrInt32> n(static_cast<gridmere::ITableAttrInt32*>(
                     list.QueryBossN(i, gridmere::ITableAttrInt32::kDefaultIID)));
                 n)
            value = n->GetValue();
        else if (InterfacePtr<gridmere::ITableAttrBoolean> b(static_cast<gridmere::ITableAttrBoolean*>(
                     list.QueryBossN(i, gridmere::ITableAttrBoolean::kDefaultIID)));
                 b)
            value = b->GetValue();
        else if (InterfacePtr<gridmere::ITableAttrUID> u(static_cast<gridmere::ITableAttrUID*>(
                     list.QueryBossN(i, gridmere::ITableAttrUID::kDefaultIID)));
                 u)
            value = u->GetValue().Get();
        else if (InterfacePtr<gridmere::ITableAttrStrokeType> t(static_cast<gridmere::ITableAttrStrokeType*>(
                     list.QueryBossN(i, gridmere::ITableAttrStrokeType::kDefaultIID)));
                 t)
            value = t->GetValue();
        out.emplace_back(cls, value);
    }
    return out;
}

TEST_F(CJKRunsTest, TableCellSettingsAndDiagonals)
{
    // Only the left and bottom insets are given, and only two inset attributes may come out: the
    // missing sides must not be filled with 0. Alignment 3 passes unchanged, 4 is turned into 1,
    // and 7 adds nothing to the insets.
    const struct {
        const char* name;
        int32_t alignment; // -1: not given
        Pairs expected;
    } cases[] = {
        {"insets only as given", -1, {{0xb62b, 4}, {0xb62e, 2}}},
        {"vertical alignment 3", 3, {{0xb62b, 4}, {0xb62e, 2}, {0xb677, 3}}},
        {"4 is 1", 4, {{0xb62b, 4}, {0xb62e, 2}, {0xb677, 1}}},
        // The table plug-in knows 0-3: 7 sets nothing.
        {"7 sets nothing", 7, {{0xb62b, 4}, {0xb62e, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ORVFrameOptions options;
        Put(options, "GetLeftInset", V<ValueLength>(4.0));
        Put(options, "GetBottomInset", V<ValueLength>(2.0));
        if (c.alignment >= 0)
            Put(options, "GetVerticalAlignment", V<ValueVerticalAlignmentEnum>(c.alignment));
        AttributeBossList list;
        ASSERT_TRUE(ConvertCellTextSettings(&options, &list));
        EXPECT_EQ(ReadTable(list), c.expected);
    }
    // Null options are answered with false, not with an exception.
    AttributeBossList none;
    EXPECT_FALSE(ConvertCellTextSettings(nullptr, &none));

    // Stroke type 0: the diagonal and the switch, both false.
    AttributeBossList off;
    // With the last member 0 the width, colour and 100 must not appear in the list at all; only
    // the two false switches do.
    ASSERT_TRUE(ConvertCellDiagonalLines({1.0, m_black, 100, 0}, &off, 1));
    EXPECT_EQ(ReadTable(off), (Pairs{{0xb6d3, 0}, {0xb6d5, 0}}));
    AttributeBossList on;
    // With type 3 the values 1.5, 3, the swatch and 50 come through unchanged, and 0xb6d5, false
    // in the list above, is not made.
    ASSERT_TRUE(ConvertCellDiagonalLines({1.5, m_black, 50, 3}, &on, 0));
    EXPECT_EQ(ReadTable(on), (Pairs{{0xb6d3, 1},
                                    {0xb6d6, 1},
                                    {0xb6d7, 1},
                                    {0xb6d8, 1.5},
                                    {0xb6d9, 3},
                                    {0xb6da, double(m_black.Get())},
                                    {0xb6db, 50}}));
}

} // namespace
} // namespace quennet
