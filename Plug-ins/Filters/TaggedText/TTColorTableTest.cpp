/*
 * Checks the parsing of colour definitions and their resolution into swatches against an in-memory
 * document. FakeSwatches stands for the document and logs what is created, so a test can tell a
 * swatch that was found from one that was made. Resolve runs the whole path, from definition texts
 * through a TTColorTable to error codes, uids and flag, with a new table for each call. Other
 * tests call CreateColorFromEntry directly to reach states that the parser does not produce, and
 * the last two check a very long chain of tints and a cycle.
 */
#include "Plug-ins/Filters/TaggedText/TTColorTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace taggedtext {
namespace {

// A document's swatches: "Black", "None", "Red" and a 50 % tint of Red.
class FakeSwatches : public TTColorHost {
public:
    // The swatches present from the start have uids 10 to 13 and new ones count from 100, so a uid
    // alone shows whether a colour was found or made.
    FakeSwatches()
    {
        names = {{"Black", UID(10)}, {"None", UID(11)}, {"Red", UID(12)}};
        tints[UID(12)] = {{UID(13), 50.0}};
    }
    UID FindSwatch(const std::string& name) override
    {
        auto it = names.find(name);
        return it == names.end() ? kInvalidUID : it->second;
    }
    UID DefaultSwatch(ClassID cls) override { return cls == ClassID(0x1b12) ? UID(11) : UID(10); }
    UID CreateColor(const std::string& name, int32_t space, int32_t ink, const std::vector<double>& c) override
    {
        UID uid = Next();
        made.push_back("colour " + name + " " + std::to_string(space) + "/" + std::to_string(ink) + " n=" +
                       std::to_string(c.size()));
        // Only named colours can be found again by FindSwatch; an inline stop's colour has no name
        // and is known by its uid alone.
        if (!name.empty())
            names[name] = uid;
        return uid;
    }
    // A base without tints gets an empty list through the map's operator, so an unknown uid needs
    // no case of its own.
    std::vector<std::pair<UID, double>> TintsOf(UID base) override { return tints[base]; }
    UID CreateTint(UID base, double tint) override
    {
        UID uid = Next();
        tints[base].push_back({uid, tint});
        made.push_back("tint of " + std::to_string(base.Get()) + " " + std::to_string(int(tint)));
        return uid;
    }
    UID PrepareStopColor(UID c) override { return c; }
    UID CreateGradient(const std::string& name, int32_t type, const std::vector<UID>& stops,
                       const std::vector<double>&, const std::vector<double>&) override
    {
        made.push_back("gradient " + name + " " + std::to_string(type) + " stops=" + std::to_string(stops.size()));
        return Next();
    }
    void DeleteColors(const std::vector<UID>& colors) override { deleted += colors.size(); }

    UID Next() { return UID(next++); }
    uint32_t next = 100;
    std::map<std::string, UID> names;
    std::map<UID, std::vector<std::pair<UID, double>>> tints;
    std::vector<std::string> made;
    size_t deleted = 0;
};

// Each row gives a definition, the code expected and the kind of entry. Several rows expect both a
// code and an entry: 55, 59, 65, 66, 68 and 69 report a problem and still keep what could be read.
TEST(TTColorTable, ParsingAndItsMessages)
{
    struct Case {
        const char* name;
        const char* text;
        int32_t message;
        int kind; // -1: no entry
    } cases[] = {
        {"Blue", "COLOR:CMYK:Process:1,0,0,0", 0, kTTColorColor},
        {"", "Red", 0, kTTColorReference},
        {"Blue", "", 80, -1},
        {"Blue", "Red", 80, -1},
        {"Blue", "PAINT:x", 67, -1},
        {"Blue", "COLOR:HSB:Process:1,2,3", 56, -1},
        {"Blue", "COLOR:RGB", 61, -1},
        {"Blue", "COLOR:RGB:Process", 61, -1},
        {"Blue", "COLOR:RGB:Ink:1,2,3", 59, kTTColorColor},
        {"Blue", "COLOR:RGB:Process:1,x,3", 55, kTTColorColor},
        {"Pink", "TINT:Red", 62, -1},
        {"Pink", "TINT: ;20", 64, -1},
        {"Pink", "TINT:Red;", 65, kTTColorTint},
        {"Pink", "TINT:Red;lots", 66, kTTColorTint},
        {"G", "GRAD:Linear", 63, -1},
        {"G", "GRAD:Spiral:0;Red;50|100;Black;50", 68, kTTColorGradient},
        {"G", "GRAD::0;Red;50|100;Black;50", 69, kTTColorGradient},
        {"G", "GRAD:Linear:", 79, -1},
        {"G", "GRAD:Linear:0;;50|100;Black;50", 71, -1},
        {"G", "GRAD:Linear:0;Red", 72, -1},
        {"G", "GRAD:Linear:0;Red;x", 73, -1},
        {"G", "GRAD:Linear:0;Red;", 74, -1},
        {"G", "GRAD:Linear:x;Red;50", 75, -1},
        {"G", "GRAD:Linear:;Red;50", 76, -1},
        {"G", "GRAD:Linear:Red", 77, -1},
        {"G", "GRAD:Radial:0;Red;50|100;TINT:Red;30;50", 0, kTTColorGradient},
        {"G", "GRAD:Linear:0;Red;50|bad", 77, kTTColorGradient}, // the stops before the problem stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at -1 so that a row expecting 0 passes only if the parser writes the message
        // itself.
        int32_t message = -1;
        auto entry = ParseColorDefinition(c.name, c.text, message);
        EXPECT_EQ(message, c.message);
        ASSERT_EQ(entry != nullptr, c.kind >= 0);
        if (entry) {
            EXPECT_EQ(entry->kind, c.kind);
        }
    }
    int32_t message = 0;
    EXPECT_EQ(ParseColorDefinition("X", "COLOR:HSB:Process:1,2,3", message, true), nullptr);
    EXPECT_EQ(message, 99) << "the handlers' reading";

    // The second stop has three semicolons: the tint keeps the one before 30, and the last 50 is
    // the midpoint.
    auto g = ParseColorDefinition("G", "GRAD:Radial:0;Red;50|100;TINT:Red;30;50", message);
    ASSERT_EQ(g->gradient.StopCount(), 2);
    EXPECT_EQ(g->gradient.fillType, kTTGradientRadial);
    EXPECT_EQ(g->gradient.stops[1]->kind, kTTColorTint);
    EXPECT_EQ(g->gradient.stops[1]->tint.tint, 30);
    EXPECT_EQ(g->gradient.midpoints[1], 50);
}

struct Resolved {
    std::vector<int32_t> codes;
    std::vector<std::string> made;
    std::vector<UID> uids;
    int32_t flag;
};

// Definitions that do not parse are left out of the table, so the indexes of uids count only the
// parsed ones. The parser's messages are dropped; codes holds what resolution reported. The answer
// given is the expected return value, where 1 means that the pass went through.
Resolved Resolve(std::vector<std::pair<std::string, std::string>> definitions, FakeSwatches& host, int answer = 1)
{
    TTColorTable table;
    for (auto& [name, text] : definitions) {
        int32_t message = 0;
        if (auto e = ParseColorDefinition(name, text, message))
            table.Add(std::move(e));
    }
    TTErrorList errors;
    Resolved r;
    // This call also gives r.flag its first value.
    EXPECT_EQ(table.ResolveColorTable(r.flag, host, errors), answer);
    for (const TTErrorEntry& e : errors.Entries())
        r.codes.push_back(e.code);
    r.made = host.made;
    for (const auto& e : table.Entries())
        r.uids.push_back(e->uid);
    return r;
}

TEST(TTColorTable, ResolutionIntoSwatches)
{
    {
        // Cyan has the four components that CMYK needs. Short has three, so creation answers 82,
        // the entry takes uid 10 and the flag becomes 1, yet the pass goes on to its end.
        FakeSwatches host;
        Resolved r = Resolve({{"Cyan", "COLOR:CMYK:Process:1,0,0,0"}, {"Short", "COLOR:CMYK:Process:0,0,1"}}, host);
        EXPECT_EQ(r.codes, (std::vector<int32_t>{82}));
        EXPECT_EQ(r.made, (std::vector<std::string>{"colour Cyan 6/0 n=4"}));
        EXPECT_EQ(r.uids[1], UID(10)) << "falls back to Black";
        EXPECT_EQ(r.flag, 1);
    }
    {
        // Red resolves to swatch 12 without being made, and the three tints take their base from
        // that entry. Only 30 has no match, so it is the one creation and gets uid 100.
        FakeSwatches host;
        Resolved r = Resolve({{"Red", "COLOR:RGB:Process:1,2,3"}, {"Same", "TINT:Red;100"}, {"Half", "TINT:Red;50"},
                              {"Third", "TINT:Red;30"}},
                             host);
        EXPECT_TRUE(r.codes.empty());
        EXPECT_EQ(r.uids, (std::vector<UID>{UID(12), UID(12), UID(13), UID(100)}))
            << "a swatch of the name is taken; 100 is the base; an existing tint is found";
        EXPECT_EQ(r.made, (std::vector<std::string>{"tint of 12 30"}));
        EXPECT_EQ(r.flag, 0);
    }
    {
        // The inline tint has to exist before the gradient that uses it, hence the order of the
        // log. The gradient with one stop is reported as 98 and becomes Black without stopping the
        // pass.
        FakeSwatches host;
        Resolved r = Resolve({{"G", "GRAD:Radial:0;Red;50|100;TINT:Red;30;50"}, {"One", "GRAD:Linear:0;Red;50"}}, host);
        EXPECT_EQ(r.codes, (std::vector<int32_t>{98}));
        EXPECT_EQ(r.made, (std::vector<std::string>{"tint of 12 30", "gradient G 2 stops=2"}));
        EXPECT_EQ(r.uids[1], UID(10));
    }
    {
        FakeSwatches host;
        // The unnamed spot colour is refused; the tint's base is named
        // nowhere, and 97, which no list keeps, answers that resolution stops.
        Resolved r = Resolve({{"", "COLOR:RGB:Spot:255,0,0"}, {"Missing", "TINT:Nowhere;20"}}, host, -1);
        EXPECT_EQ(r.codes, (std::vector<int32_t>{85}));
        // The second entry has its fallback uid although the pass stopped at it, because the
        // default is stored before the answer is returned.
        EXPECT_EQ(r.uids, (std::vector<UID>{UID(10), UID(10)}));
    }
    {
        // Base is made first and gets uid 100, which the log then shows as the base of the tint.
        FakeSwatches host;
        Resolved r = Resolve({{"Base", "COLOR:RGB:Process:1,2,3"}, {"Lighter", "TINT:Base;40"}}, host);
        EXPECT_TRUE(r.codes.empty()) << "a base defined earlier in the table";
        EXPECT_EQ(r.made, (std::vector<std::string>{"colour Base 5/0 n=3", "tint of 100 40"}));
    }
    {
        // The first stop's colour is made as uid 100. Nowhere is neither in the table nor in the
        // document, so the gradient fails with 71, and the uid noted for its inline stop is handed
        // to DeleteColors.
        FakeSwatches host;
        Resolved r = Resolve({{"G", "GRAD:Linear:0;COLOR:RGB:Process:1,2,3;50|100;Nowhere;50"}}, host);
        EXPECT_EQ(r.codes, (std::vector<int32_t>{71}));
        EXPECT_EQ(host.deleted, 1u) << "the inline stop made for the failed gradient goes again";
    }
}

// The component count is checked for each space; the parser accepts these short lists without a
// message, so the codes come from creation.
TEST(TTColorTable, ResolutionMessagesOfEachKindOfEntry)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<int32_t> codes;
    } cases[] = {
        {"Short", "COLOR:RGB:Process:1,2", {81}},
        {"Lab", "COLOR:LAB:Process:50,1", {83}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FakeSwatches host;
        Resolved r = Resolve({{c.name, c.text}}, host);
        EXPECT_EQ(r.codes, c.codes);
    }

    // A space and a fill type that no definition names (entries made in
    // code): the colour is refused, the gradient made linear.
    int32_t message = 0;
    auto entry = ParseColorDefinition("Odd", "COLOR:RGB:Process:1,2,3", message);
    ASSERT_TRUE(entry);
    // The parser yields only the three known spaces, so the value is changed by hand to reach the
    // default branch of the component check.
    entry->color.space = 99;
    FakeSwatches host;
    message = 0;
    EXPECT_EQ(CreateColorFromEntry(*entry, message, host), kInvalidUID);
    EXPECT_EQ(message, 84);
    auto gradient = ParseColorDefinition("G", "GRAD:Linear:0;Red;50|100;Black;50", message);
    ASSERT_TRUE(gradient);
    gradient->gradient.fillType = 7;
    message = 0;
    // Code 91 comes together with a valid uid, so a caller must not take a nonzero message for
    // failure.
    EXPECT_NE(CreateColorFromEntry(*gradient, message, host), kInvalidUID);
    EXPECT_EQ(message, 91);
    EXPECT_EQ(host.made.back(), "gradient G " + std::to_string(kTTGradientLinear) + " stops=2");

    // A gradient whose stops all fail after a fill-type problem keeps none.
    message = 0;
    // The type sets 68, then the only stop lacks a semicolon (77). The earlier 68 is kept at
    // first, but with no stop left 78 replaces it.
    EXPECT_EQ(ParseColorDefinition("G", "GRAD:Spiral:Red", message), nullptr);
    EXPECT_EQ(message, 78);
}

// These entries go to CreateColorFromEntry without a table, so no uid has been filled in and
// creation has to make the stops itself.
TEST(TTColorTable, StopsThatCannotBeMadeAndReferences)
{
    FakeSwatches host;
    int32_t message = 0;
    auto g = ParseColorDefinition("", "GRAD:Linear:0;Red;50|100;COLOR:RGB:Process:1,2;50", message);
    ASSERT_NE(g, nullptr);
    // Red is found as uid 12, but the RGB stop has two components. Its own code 81 is dropped, and
    // the gradient answers 92.
    EXPECT_EQ(CreateColorFromEntry(*g, message, host), kInvalidUID);
    EXPECT_EQ(message, 92);
    auto r = ParseColorDefinition("", "Nowhere", message);
    EXPECT_EQ(CreateColorFromEntry(*r, message, host), kInvalidUID);
    EXPECT_EQ(message, 58);
    // A default entry is a reference with an empty name, which the parser does not produce: empty
    // text is refused with 80 before any entry exists.
    TTColorEntry unnamed;
    EXPECT_EQ(CreateColorFromEntry(unnamed, message, host), kInvalidUID);
    EXPECT_EQ(message, 93);
    auto tint = ParseColorDefinition("T", "TINT:Red;50", message);
    // The parser refuses an empty base itself, so the name is cleared afterwards to reach the same
    // check, and the same code 64, in creation.
    tint->tint.baseName.clear();
    EXPECT_EQ(CreateColorFromEntry(*tint, message, host), kInvalidUID);
    EXPECT_EQ(message, 64);
}

// C0 is resolved first and leads through 5000 bases to the one real colour at the end, so the
// first tint can be made only after the whole chain has been followed. Resolution must not need
// native recursion for each link.
TEST(TTColorTable, ALongChainOfTintsIsFollowedToItsEnd)
{
    constexpr int kLength = 5000;
    FakeSwatches host;
    TTColorTable table;
    int32_t message = 0;
    for (int i = 0; i < kLength; ++i)
        table.Add(ParseColorDefinition("C" + std::to_string(i), "TINT:C" + std::to_string(i + 1) + ";50", message));
    // Ends the chain with a colour; without it the last tint would look for a swatch that the
    // document does not have.
    table.Add(ParseColorDefinition("C" + std::to_string(kLength), "COLOR:RGB:Process:1,2,3", message));
    TTErrorList errors;
    int32_t flag = 0;
    EXPECT_EQ(table.ResolveColorTable(flag, host, errors), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(table.Done());
    const auto& entries = table.Entries();
    // Each tint must hold the uid of the entry after it, which shows that the results went back up
    // the chain link by link.
    for (int i = 0; i < kLength; ++i)
        ASSERT_EQ(entries[size_t(i)]->tint.baseUID, entries[size_t(i) + 1]->uid) << "C" << i;
}

// A waits for B, and B meets A while A is still being resolved. B takes Black and flag 3, and A
// does the same when it gets that flag.
TEST(TTColorTable, ACycleEndsAtTheEntryMetAgain)
{
    FakeSwatches host;
    TTColorTable table;
    int32_t message = 0;
    table.Add(ParseColorDefinition("A", "TINT:B;50", message));
    table.Add(ParseColorDefinition("B", "TINT:A;50", message));
    TTErrorList errors;
    int32_t flag = 0;
    EXPECT_EQ(table.ResolveColorTable(flag, host, errors), 1);
    EXPECT_EQ(flag, 3) << "read as a circularity by the story builder";
    // A flag of any kind keeps the table unfinished, so a later call goes through the entries
    // again.
    EXPECT_FALSE(table.Done());
    // The cycle is told by the flag alone; no error code is reported for it.
    EXPECT_TRUE(errors.Empty());
    for (const auto& e : table.Entries())
        EXPECT_EQ(e->uid, UID(10)) << "each falls back to Black";
}

} // namespace
} // namespace taggedtext
