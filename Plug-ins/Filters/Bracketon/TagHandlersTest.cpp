// The handler table and the codecs: every row's names, class and interface,
// what empty, bad and out-of-range texts store and answer, and the family
// edge cases.
#include "Plug-ins/Filters/Bracketon/TagHandlerRows.h"
#include "Plug-ins/Filters/Bracketon/TagValueCodecs.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace bracketon {
namespace {

// An in-memory document for the codecs. UIDs it hands out come from one counter that starts at
// 100, above the preset ones (10 to 12, 30, 40 to 43), so a created object can be told from a
// preset one. Each test builds its own instance, and the numbering starts again with it.
class FakeResources : public TTDocumentResources {
public:
    UID FindSwatch(const std::string& name) override { return Find(swatches, name); }
    UID DefaultSwatch(ClassID cls) override { return cls == ClassID(0x1b12) ? UID(11) : UID(10); }
    // Accepts any arguments without a check. The expected UIDs of created colours therefore depend
    // only on how many objects were created before.
    UID CreateColor(const std::string&, int32_t, int32_t, const std::vector<double>&) override { return UID(next++); }
    std::vector<std::pair<UID, double>> TintsOf(UID) override { return {}; }
    UID CreateTint(UID, double) override { return UID(next++); }
    UID PrepareStopColor(UID c) override { return c; }
    UID CreateGradient(const std::string&, int32_t, const std::vector<UID>&, const std::vector<double>&,
                       const std::vector<double>&) override
    {
        return UID(next++);
    }
    void DeleteColors(const std::vector<UID>&) override {}
    // Only UID 12 is written by name; any other swatch gets the same definition text.
    std::string ColorText(UID swatch) override { return swatch == UID(12) ? "Red" : "COLOR:RGB:Process:1,2,3"; }
    UID FontFamily(const std::string& name) override
    {
        // emplace leaves an existing entry alone, so asking twice for a family gives the same UID,
        // and the counter moves on only when the name is new.
        auto [it, added] = fonts.emplace(name, UID(next));
        if (added)
            ++next;
        return it->second;
    }
    std::string FontFamilyName(UID f) override { return Name(fonts, f); }
    UID DocumentLanguage(const std::string& name) override { return Find(documentLanguages, name); }
    bool AddApplicationLanguage(const std::string& name) override
    {
        // French is the one language the application can supply. Adding it changes the map, so the
        // lookup that the codec repeats afterwards succeeds, while Klingon stays unknown in both
        // places.
        if (name != "French")
            return false;
        documentLanguages[name] = UID(next++);
        return true;
    }
    std::string LanguageName(UID l) override { return Name(documentLanguages, l); }
    UID KinsokuTable(const std::string& name) override { return Find(kinsoku, name); }
    // Shares the map of the kinsoku tables, which is why cTsumeTable finds Mine as 43.
    UID MojikumiTable(const std::string& name) override { return Find(kinsoku, name); }
    std::string TableName(UID t) override { return Name(kinsoku, t); }
    // The same two providers answer for whatever service is asked: index 0 has class 0x5000 and is
    // the default, index 1 has class 0x5001.
    int32_t ProviderCount(uint32_t) override { return 2; }
    std::string ProviderName(uint32_t, int32_t i) override { return i ? "Single-line Composer" : "Paragraph Composer"; }
    ClassID ProviderClass(uint32_t, int32_t i) override { return ClassID(0x5000 + i); }
    ClassID DefaultProvider(uint32_t) override { return ClassID(0x5000); }

    static UID Find(const std::map<std::string, UID>& m, const std::string& name)
    {
        auto it = m.find(name);
        // A missing name gives kInvalidUID, the value the codec tests for swatches and languages.
        return it == m.end() ? kInvalidUID : it->second;
    }
    // The reverse of Find, by linear search. An unknown UID gives an empty name, which the codec
    // writes as [No language] for a language.
    static std::string Name(const std::map<std::string, UID>& m, UID uid)
    {
        for (auto& [name, u] : m)
            if (u == uid)
                return name;
        return {};
    }

    uint32_t next = 100;
    std::map<std::string, UID> swatches{{"Black", UID(10)}, {"None", UID(11)}, {"Red", UID(12)}};
    std::map<std::string, UID> fonts;
    std::map<std::string, UID> documentLanguages{{"English: USA", UID(30)}};
    // Keyed by the same constants to which the codec maps Soft, Hard and None; Mine is a table
    // without a short word.
    std::map<std::string, UID> kinsoku{{kKinsokuSoftName, UID(40)}, {kKinsokuHardName, UID(41)},
                                       {kKinsokuNoneName, UID(42)}, {"Mine", UID(43)}};
};

const TTHandlerRow& Row(const char* longTag)
{
    // Compares through string_view so that the characters are compared and not the pointers. A
    // missing tag is recorded as a failure, and the first row is returned because the reference
    // must refer to something.
    for (const TTHandlerRow& r : HandlerRows())
        if (std::string_view(r.longTag) == longTag)
            return r;
    ADD_FAILURE() << "no handler " << longTag;
    return HandlerRows()[0];
}

// Gives a default of the type that the family stores. Values are compared as variants, where a
// double and an integer are unequal even if the numbers agree, so a default of the wrong type
// would break the comparisons. The default branch also serves families whose stored value is a UID
// or a class.
TTValue DefaultFor(TTFamily f)
{
    switch (f) {
    case TTFamily::Real:
    case TTFamily::Tracking:
    case TTFamily::Kerning: return 4.5;
    case TTFamily::FontStyle: return std::string("Regular");
    case TTFamily::WideString: return std::u16string(u"r");
    case TTFamily::Point: return TTPoint{1, 2};
    case TTFamily::TabRuler: return TabStopTable();
    default: return int64_t(1);
    }
}

// Pins the size and make-up of the table, so that a lost, doubled or misfiled row shows up. The
// totals check each other: 227 own and 52 borrowed implementations make 279, as do 275 attached
// classes and the 4 unattached rows.
TEST(TagHandlers, TheTableOf279)
{
    std::map<TTFamily, int> perFamily;
    std::set<uint32_t> implementations;
    std::set<uint32_t> classes;
    std::vector<std::string> unattached;
    int own = 0, borrowed = 0;
    for (const TTHandlerRow& r : HandlerRows()) {
        SCOPED_TRACE(r.longTag);
        ++perFamily[r.family];
        // insert reports false in second when the value was there already, which catches a
        // duplicate at the row that repeats it.
        EXPECT_TRUE(implementations.insert(r.implementation).second) << "one implementation per handler";
        if (r.attachedClass) {
            EXPECT_TRUE(classes.insert(r.attachedClass).second) << "one handler per class";
        } else {
            unattached.push_back(r.longTag);
        }
        // A row outside both ranges is counted in neither, and the two totals below then no longer
        // add up to 279.
        if (r.implementation >= 0x930b && r.implementation <= 0x93ff)
            ++own;
        else if (r.implementation >= 0x8a1e && r.implementation <= 0x8a64)
            ++borrowed;
        EXPECT_NE(AnsweredValueInterface(r), kInvalidInterfaceID);
        // A row that is attached must answer the class it is attached to. An unattached one may
        // still answer a class, as cBoutenOffset does with 0x424f.
        EXPECT_TRUE(r.attachedClass == 0 || r.attachedClass == r.answersClass);
    }
    EXPECT_EQ(HandlerRows().size(), 279u);
    EXPECT_EQ(own, 227);
    EXPECT_EQ(borrowed, 52);
    EXPECT_EQ(classes.size(), 275u);
    // Filled in table order, so the order of these four rows is checked too.
    EXPECT_EQ(unattached, (std::vector<std::string>{"cBoutenOffset", "rOffset", "rSpacing", "cBoutenFont"}));
    int keywords = 0;
    // These are the families with a keyword list in the codecs. Together with the six counts below
    // they cover 38 + 211 = 249 rows; the other 30 belong to families not counted here.
    for (auto f : {TTFamily::AltGlyphForm, TTFamily::Case, TTFamily::FigureStyle, TTFamily::CharAlign,
                   TTFamily::LeadingModel, TTFamily::BreakBefore, TTFamily::PageNumType, TTFamily::Position,
                   TTFamily::RubySpacing, TTFamily::RubyAlign, TTFamily::RubyOverhang, TTFamily::Underline,
                   TTFamily::Alignment, TTFamily::KinsokuHang, TTFamily::GridAlign, TTFamily::KinsokuType,
                   TTFamily::RuleMode, TTFamily::CellType, TTFamily::StrokeType})
        keywords += perFamily[f];
    EXPECT_EQ(keywords, 38);
    EXPECT_EQ(perFamily[TTFamily::Real], 70);
    EXPECT_EQ(perFamily[TTFamily::TableReal], 35);
    EXPECT_EQ(perFamily[TTFamily::Int16], 25);
    EXPECT_EQ(perFamily[TTFamily::TableInt32], 18);
    EXPECT_EQ(perFamily[TTFamily::Boolean], 44);
    EXPECT_EQ(perFamily[TTFamily::TableColor], 19);
    EXPECT_EQ(std::string(Row("cSize").shortTag), "cs");
    EXPECT_EQ(Row("cWariLines").answersClass, 0x427eu);
    EXPECT_EQ(Row("cBoutenOffset").answersClass, 0x424fu);
    // This row is of family Alignment, yet its class makes it answer another interface. The next
    // three lines show the same kind of exception for KinsokuHang and TableColor, and that the
    // family's own ID stays different from the answered one.
    EXPECT_EQ(AnsweredValueInterface(Row("pWarichuAlignment")), ZelIID(0x4215));
    EXPECT_EQ(AnsweredValueInterface(Row("pCJKHang")), ZelIID(0x1b02));
    EXPECT_EQ(AnsweredValueInterface(Row("tCellFillColor")), ZelIID(0x1b01));
    EXPECT_EQ(FamilyValueInterface(TTFamily::TableColor), ZelIID(0xb61c));
}

// Every handler: an empty text answers 3; families that read a default store
// it. A bad text stores the default (or the family's own value) with 1 or 2.
TEST(TagHandlers, EmptyAndBadTextsInEveryRow)
{
    FakeResources resources;
    for (const TTHandlerRow& r : HandlerRows()) {
        SCOPED_TRACE(r.longTag);
        TTValue def = DefaultFor(r.family);
        TTRead empty = ReadValue(r, "", def, &resources);
        // Providers take their default from the resources and not from def, so they leave the loop
        // here; unknown provider names are covered by FamilyEdgeCases.
        if (r.family == TTFamily::ServiceProvider) {
            EXPECT_EQ(empty.status, kTTValueEmpty);
            EXPECT_EQ(empty.value, TTValue(int64_t(0x5000))) << "the registry's default provider";
            continue;
        }
        EXPECT_EQ(empty.status, kTTValueEmpty);
        // ReadValue replaces the default of this class by 0, so it is exempt from the comparisons
        // with def, here and in the keyword branch.
        const bool warichu = r.answersClass == 0x4281;
        // KinsokuHang is left out because it stores 0 for an empty text whatever default it is
        // given.
        if (FamilyReadsDefault(r.family) && r.family != TTFamily::KinsokuHang && !warichu) {
            EXPECT_EQ(empty.value, def);
        }

        // The text is no number, no keyword and no known name, and it holds neither a comma nor a
        // semicolon, so it is unusable in a different way for each family.
        TTRead bad = ReadValue(r, "x!", def, &resources);
        switch (r.family) {
        case TTFamily::Real:
        case TTFamily::Tracking:
        case TTFamily::Kerning:
        case TTFamily::Int16:
        case TTFamily::GlyphNumber:
        case TTFamily::Boolean:
        case TTFamily::Hyphenation:
        case TTFamily::Point:
            EXPECT_EQ(bad.status, kTTValueNotConverted);
            EXPECT_EQ(bad.value, def);
            break;
        // Only the status is checked, since these families store a value of their own and not def.
        case TTFamily::TableReal: EXPECT_EQ(bad.status, kTTValueNotConverted); break;
        case TTFamily::TableInt32:
        case TTFamily::SpecialGlyph: EXPECT_EQ(bad.status, kTTValueNotConverted); break;
        case TTFamily::FontStyle:
        case TTFamily::WideString:
        case TTFamily::FontFamily:
        case TTFamily::KinsokuTable:
        case TTFamily::MojikumiTable:
        case TTFamily::KinsokuHang:
        case TTFamily::TabRuler: EXPECT_EQ(bad.status, kTTValueOK); break; // a ruler without ";" is empty
        // Differs from TableColor below: here the parsed entry goes on to creation, which makes
        // nothing, while a table colour already stops at an entry that is a mere name reference.
        case TTFamily::Color:
            EXPECT_EQ(bad.status, kTTValueEmpty) << "a name that makes no swatch";
            EXPECT_EQ(bad.value, def);
            break;
        case TTFamily::TableColor:
            EXPECT_EQ(bad.status, kTTValueOK) << "neither a swatch name nor a definition";
            EXPECT_EQ(bad.value, TTValue(int64_t(0)));
            break;
        case TTFamily::Language: EXPECT_EQ(bad.status, kTTValueEmpty) << "known nowhere"; break;
        default: // the keyword families
            EXPECT_EQ(bad.status, kTTValueOutOfRange);
            // Stroke, alternate glyph form and cell type store fixed values and are skipped by
            // this test.
            if (FamilyReadsDefault(r.family) && !warichu) {
                EXPECT_EQ(bad.value, def);
            }
            break;
        }
        if (r.hasRange && (r.family == TTFamily::Real || r.family == TTFamily::Int16)) {
            // The cast drops a fraction before 1 is added, which still lands above the limit: 10.5
            // gives 11.
            TTRead above = ReadValue(r, std::to_string(int64_t(r.hi) + 1), def, &resources);
            EXPECT_EQ(above.status, kTTValueOutOfRange);
            EXPECT_EQ(above.value, def);
        }
    }
}

// The expected value has to be of the stored type, hence the int64_t casts and the reals written
// with a decimal point in the table.
struct EdgeCase {
    const char* tag;
    const char* text;
    TTValueStatus status;
    TTValue value;
};

// Each row runs one text through the reader with a default chosen by family. The resources are
// shared by all rows, so their order matters: the created colour is expected as UID 100, which
// holds only while no earlier row creates anything.
TEST(TagHandlers, FamilyEdgeCases)
{
    FakeResources resources;
    const TTValue kDef = 4.5;
    // Some rows worked out: 1296.000000005 exceeds the limit by 5e-9, less than the tolerance of
    // 1e-8, and is stored unrounded. 65541 is 65536 + 5, so its low 16 bits give 5. Hyphenation 7
    // is not 0 and becomes 3. Underline 01 fails because keywords are compared as text and not as
    // numbers.
    const EdgeCase cases[] = {
        {"cSize", "0.05", kTTValueOutOfRange, kDef},
        {"cSize", "1296.000000005", kTTValueOK, 1296.000000005},
        {"cSize", "1296.1", kTTValueOutOfRange, kDef},
        {"cLeading", "-1", kTTValueOK, -1.0},
        {"cLeading", "-2", kTTValueOutOfRange, kDef},
        {"cTracking", "50", kTTValueOK, 0.05},
        {"cTracking", "20000", kTTValueOutOfRange, kDef},
        {"cKerning", "4.5", kTTValueOK, kDef}, // the default, unscaled
        {"cKerning", "20", kTTValueOK, 0.02},
        {"cKerning", "20000", kTTValueOutOfRange, kDef},
        {"pKeepWithNext", "6", kTTValueOutOfRange, int64_t(1)},
        {"pKeepWithNext", "65541", kTTValueOK, int64_t(5)},
        {"cNoBreak", "2", kTTValueOutOfRange, int64_t(1)},
        {"cNoBreak", "1", kTTValueOK, int64_t(1)},
        {"pHyphenation", "7", kTTValueOK, int64_t(3)},
        {"pHyphenation", "0", kTTValueOK, int64_t(0)},
        {"tCellAttrTopInset", "x", kTTValueNotConverted, 0.0},
        {"cCase", "small caps", kTTValueOutOfRange, int64_t(1)},
        {"tRowStrokeType", "LastType", kTTValueOK, int64_t(7)},
        {"cPosition", "Denominator", kTTValueOK, int64_t(6)},
        {"pRuleAboveMode", "Text", kTTValueOK, int64_t(2)},
        {"pCJKHang", "KinsokuForceHang", kTTValueOK, int64_t(2)},
        {"pCJKHang", "Force", kTTValueOK, int64_t(0)},
        {"tCellType", "Graphic", kTTValueOutOfRange, int64_t(0)},
        {"tCellType", "Text", kTTValueOK, int64_t(0xb665)},
        {"cUnderline", "01", kTTValueOutOfRange, int64_t(1)},
        {"pWarichuAlignment", "", kTTValueEmpty, int64_t(0)},
        {"cColor", "Red", kTTValueOK, int64_t(12)},
        {"cColor", "COLOR:RGB:Process:1,2,3", kTTValueOK, int64_t(100)},
        {"cColor", "COLOR:RGB:Process:1,2", kTTValueEmpty, int64_t(1)}, // a definition that makes no swatch
        {"tCellFillColor", "", kTTValueEmpty, int64_t(0)},
        {"tCellFillColor", "Nowhere", kTTValueOK, int64_t(0)},
        {"cGradientCenter", "10,20", kTTValueOK, TTPoint{10, 20}},
        {"cGradientCenter", "10", kTTValueNotConverted, TTPoint{1, 2}},
        {"pTextComposer", "Nobody", kTTValueOutOfRange, int64_t(0x5000)},
        {"pTextComposer", "Single-line Composer", kTTValueOK, int64_t(0x5001)},
        {"pKinsokuTable", "Hard", kTTValueOK, int64_t(41)},
        {"cTsumeTable", "Mine", kTTValueOK, int64_t(43)},
        {"cLanguage", "Klingon", kTTValueEmpty, int64_t(1)},
        {"cLanguage", "[No language]", kTTValueOK, int64_t(1)},
        {"cLanguage", "English: USA", kTTValueOK, int64_t(30)},
        {"cTypeface", "Bold", kTTValueOK, std::string("Bold")},
        {"cRubyString", "\xe3\x81\x82", kTTValueOK, std::u16string(u"\u3042")},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.text);
        const TTHandlerRow& r = Row(c.tag);
        // Integer 1 also serves families that store strings, as their rows here all succeed and
        // never return the default.
        TTValue def = r.family == TTFamily::Point ? TTValue(TTPoint{1, 2}) : r.family == TTFamily::Real ||
                                                                                    r.family == TTFamily::Tracking ||
                                                                                    r.family == TTFamily::Kerning
                                                                                ? kDef
                                                                                : TTValue(int64_t(1));
        TTRead got = ReadValue(r, c.text, def, &resources);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.value, c.value);
    }
    // A language the document lacks comes from the application.
    TTRead french = ReadValue(Row("cLanguage"), "French", int64_t(1), &resources);
    EXPECT_EQ(french.status, kTTValueOK);
    // Looks the name up from the stored UID, so the check does not depend on how many objects the
    // rows above created.
    EXPECT_EQ(resources.LanguageName(UID(uint32_t(std::get<int64_t>(french.value)))), "French");
}

// Covers the writing direction, mostly with values that cannot be written as they stand. Tracking
// 0.0505 gives 50.5 thousandths and loses the half; stroke 9 has no keyword and becomes None;
// provider class 0x7777 is unknown and gets the default provider's name.
TEST(TagHandlers, Writing)
{
    FakeResources resources;
    struct W {
        const char* tag;
        TTValue value;
        const char* text;
    } cases[] = {
        {"cSize", 12.0, "12"},
        {"cSize", 0.05, "0.05"},
        {"cTracking", 0.0505, "50"},
        {"cKerning", 0.02, "20"},
        {"cKerning", 30.0, "4.5"}, // out of range: the default, unscaled
        {"pKeepWithNext", int64_t(-1), "-1"},
        {"cNoBreak", int64_t(1), "1"},
        {"pHyphenation", int64_t(3), "1"},
        {"tRowStrokeType", int64_t(7), "ThinThickThin"},
        {"tRowStrokeType", int64_t(9), "None"},
        {"pRuleAboveMode", int64_t(0), "Column"},
        {"pCJKHang", int64_t(5), ""},
        {"tCellType", int64_t(0), "Text"},
        {"cColor", int64_t(0), "None"},
        {"cColor", int64_t(12), "Red"},
        {"cGradientCenter", TTPoint{10, 20.5}, "10,20.5"},
        {"pKinsokuTable", int64_t(40), "Soft"},
        {"pKinsokuTable", int64_t(43), "Mine"},
        {"pKinsokuTable", int64_t(0), "0"},
        {"pTextComposer", int64_t(0x5001), "Single-line Composer"},
        {"pTextComposer", int64_t(0x7777), "Paragraph Composer"},
        {"pTextComposer", int64_t(0), ""},
        {"cLanguage", int64_t(99), "[No language]"},
    };
    for (const W& c : cases) {
        SCOPED_TRACE(c.tag);
        // The last argument is the default that the out-of-range kerning row falls back to.
        EXPECT_EQ(WriteValue(Row(c.tag), c.value, &resources, 4.5), c.text);
    }
}

// Follows rulers through reading and writing. The resources may be null here because the ruler
// codec does not use them.
TEST(TagHandlers, TabRulers)
{
    const TTHandlerRow& r = Row("pTabRuler");
    TabStopTable def;
    TabStop d;
    // A position that none of the texts contains, so a result that is the default cannot be
    // mistaken for one that was read.
    d.position = 99;
    def.Insert(d);
    TTRead two = ReadValue(r, "36,Left,.,0,;72,Right,.,0,;", def, nullptr);
    ASSERT_EQ(two.status, kTTValueOK);
    const auto& t = std::get<TabStopTable>(two.value);
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(t[0].position, 36);
    EXPECT_EQ(t[1].position, 72);
    // 2 is the index of Right in the codec's keyword list.
    EXPECT_EQ(t[1].alignment, 2);
    EXPECT_EQ(WriteValue(r, two.value, nullptr), "36,Left,.,0,;72,Right,.,0,;");

    // The last piece decides: Middle is no keyword, so the good stop at 36 is given up and the
    // default is stored.
    TTRead lastBad = ReadValue(r, "36,Left,.,0,;72,Middle,.,0,;", def, nullptr);
    EXPECT_EQ(lastBad.status, kTTValueOutOfRange);
    EXPECT_EQ(lastBad.value, TTValue(def));
    // The same mistake in the first piece costs only that stop, and the one at 72 remains with
    // status OK.
    TTRead firstBad = ReadValue(r, "36,Middle,.,0,;72,Right,.,0,;", def, nullptr);
    EXPECT_EQ(firstBad.status, kTTValueOK);
    EXPECT_EQ(std::get<TabStopTable>(firstBad.value).Count(), 1);
    TTRead none = ReadValue(r, "36,Left", def, nullptr);
    EXPECT_EQ(none.status, kTTValueOK);
    EXPECT_EQ(std::get<TabStopTable>(none.value).Count(), 0) << "without a ';' the table is empty";
    TTRead noChar = ReadValue(r, "36,Right;", def, nullptr);
    ASSERT_EQ(std::get<TabStopTable>(noChar.value).Count(), 1);
    EXPECT_EQ(std::get<TabStopTable>(noChar.value)[0].alignment, 0) << "no character: the alignment is not set";
    // Uses all five fields: aligned on a colon, field 3, and a leader that loses the blanks around
    // its dot.
    TTRead leader = ReadValue(r, "10,Char,:,3, . ;", def, nullptr);
    const TabStop& s = std::get<TabStopTable>(leader.value)[0];
    EXPECT_EQ(s.alignChar, u':');
    EXPECT_EQ(TabStop::gDefaultAlignChar, u':');
    EXPECT_EQ(s.field, 3);
    EXPECT_EQ(s.leader, u".");
    // Reading changed this static member, so it is put back for code that runs later in the same
    // process.
    TabStop::gDefaultAlignChar = u'.';
}

} // namespace
} // namespace bracketon
