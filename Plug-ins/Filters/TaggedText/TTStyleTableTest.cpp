/*
 * Tests the resolution of style tables against a document kept in maps. Fill turns short literals
 * into definitions, Resolve runs the table and gathers report codes, flag and done state, and
 * FakeStyles logs what was created, read and linked. Its new UIDs count up from 50, so they stay
 * clear of the ones the tests plant (1, 20 and 21) and show the order of creation.
 */
#include "Plug-ins/Filters/TaggedText/TTStyleTable.h"

#include <gtest/gtest.h>

#include <map>

namespace taggedtext {
namespace {

constexpr UID kRoot{1};

// Plays the document. The paragraph argument is ignored, so both kinds of style share one name
// map, and a character table too finds the root as "[No paragraph style]".
class FakeStyles : public TTStyleHost {
public:
    explicit FakeStyles(int16_t policy) : policy(policy) { names["[No paragraph style]"] = kRoot; }
    UID FindStyle(bool, const std::string& name) override
    {
        auto it = names.find(name);
        return it == names.end() ? kInvalidUID : it->second;
    }
    UID CreateHostStyle(bool, TTStyleDefinition& d, const std::string& name) override
    {
        UID uid(next++);
        names[name] = uid;
        // The suffix records the based-on style at the moment of creation, which shows that it was
        // settled first.
        created.push_back(name + (d.basedOn == kRoot ? " on root" : ""));
        return uid;
    }
    void ReadHostStyle(bool, TTStyleDefinition& d, UID style) override { read.push_back(d.name + "@" + std::to_string(style.Get())); }
    void SetNextStyle(UID style, UID nextStyle) override { nexts[style] = nextStyle; }
    int16_t ConflictPolicy() override { return policy; }

    int16_t policy;
    uint32_t next = 50;
    std::map<std::string, UID> names;
    std::vector<std::string> created, read;
    std::map<UID, UID> nexts;
};

struct Def {
    const char* name;
    const char* basedOn;
    const char* next;
};

struct Outcome {
    std::vector<std::string> reports; // "code p1 p2" as the message shows them
    int32_t flag;
    bool done;
};

// Expects the answer 1, so it suits tables that no report stops. o.flag has no value before the
// call; ResolveStyleTable writes 0 to it first, even when the table is done.
Outcome Resolve(TTStyleTable& table, FakeStyles& host)
{
    TTErrorList errors;
    Outcome o;
    EXPECT_EQ(table.ResolveStyleTable(o.flag, host, errors), 1);
    // Keeps the codes alone; TheBasedOnCascade reads message texts and so holds an error list of
    // its own.
    for (const TTErrorEntry& e : errors.Entries())
        o.reports.push_back(std::to_string(e.code));
    o.done = table.Done();
    return o;
}

void Fill(TTStyleTable& table, std::initializer_list<Def> defs)
{
    for (const Def& d : defs) {
        auto def = std::make_unique<TTStyleDefinition>();
        def->name = d.name;
        def->basedOnName = d.basedOn;
        def->nextStyleName = d.next;
        table.Add(std::move(def));
    }
}

TEST(TTStyleTable, TheBasedOnCascade)
{
    FakeStyles host(0);
    TTStyleTable table(true, kRoot);
    // Sub leads to Body, and Body to a style that is not there: Body gives 37, takes the root and
    // ends with flag 1, so Sub finds it incomplete, gives 41 and takes the root as well. Other has
    // no reference, hence no suffix in the created list.
    Fill(table, {{"Sub", "Body", ""}, {"Body", "Missing", ""}, {"Other", "", ""}});
    TTErrorList errors;
    int32_t flag = 0;
    EXPECT_EQ(table.ResolveStyleTable(flag, host, errors), 1);
    ASSERT_EQ(errors.Entries().size(), 2u);
    EXPECT_EQ(errors.Entries()[0].code, 37) << "Body's own report first, as Sub resolves it";
    EXPECT_NE(errors.Entries()[0].message->find("\"Body\" definition, the BasedOn style \"Missing\""), std::string::npos);
    EXPECT_EQ(errors.Entries()[1].code, 41);
    EXPECT_NE(errors.Entries()[1].message->find("\"Sub\" definition, the BasedOn style \"Body\" is incomplete"),
              std::string::npos);
    EXPECT_EQ(flag, 1);
    EXPECT_FALSE(table.Done());
    EXPECT_EQ(host.created, (std::vector<std::string>{"Body on root", "Sub on root", "Other"}))
        << "a problem in one definition keeps none of the others from being resolved";
    EXPECT_EQ(table.Definitions()[0]->basedOnName, "[No paragraph style]");

    // The next style tag resolves it again: no new reports, and done.
    Outcome again = Resolve(table, host);
    // All three definitions are resolved by now, so each answers flag 0 at once.
    EXPECT_TRUE(again.reports.empty());
    EXPECT_EQ(again.flag, 0);
    EXPECT_TRUE(again.done);
}

TEST(TTStyleTable, NextStylesAndTheRoot)
{
    FakeStyles host(0);
    TTStyleTable table(false, kRoot);
    // Gone has no definition, so Strong reports 40 and takes the root. The third name is the one
    // the fake maps to kRoot, so it is matched by UID and no style is created for it.
    Fill(table, {{"Em", "", "Em"}, {"Strong", "", "Gone"}, {"[No paragraph style]", "", ""}});
    Outcome o = Resolve(table, host);
    EXPECT_EQ(o.reports, (std::vector<std::string>{"40"}));
    const auto& defs = table.Definitions();
    EXPECT_EQ(host.nexts[defs[0]->style], defs[0]->style) << "Em is its own next style, set in the second pass";
    EXPECT_EQ(defs[1]->nextStyle, kRoot);
    EXPECT_EQ(defs[2]->style, kRoot) << "a file style named like the root style is the root style";
    EXPECT_EQ(defs[2]->basedOn, kInvalidUID);
}

TEST(TTStyleTable, BothConflictPolicies)
{
    {
        FakeStyles host(1);
        host.names["Body"] = UID(20);
        // Takes the first candidate, so the search has to go on to 2.
        host.names["Body-1"] = UID(21);
        TTStyleTable table(true, kRoot);
        Fill(table, {{"Body", "", ""}});
        Resolve(table, host);
        EXPECT_EQ(table.Definitions()[0]->alternativeName, "Body-2");
        EXPECT_EQ(host.created, (std::vector<std::string>{"Body-2"}));
    }
    {
        FakeStyles host(1);
        host.names["Body"] = UID(20);
        TTStyleTable table(true, kRoot);
        Fill(table, {{"Body", "", ""}});
        Resolve(table, host);
        EXPECT_EQ(host.created, (std::vector<std::string>{"Body-1"}));
    }
    {
        FakeStyles host(0);
        host.names["Body"] = UID(20);
        TTStyleTable table(true, kRoot);
        Fill(table, {{"Body", "", ""}});
        Resolve(table, host);
        EXPECT_TRUE(host.created.empty());
        EXPECT_EQ(host.read, (std::vector<std::string>{"Body@20"})) << "the document's definition wins";
        EXPECT_EQ(table.Definitions()[0]->style, UID(20));
    }
}

TEST(TTStyleTable, ALongChainIsFollowedToItsEnd)
{
    // Each style is based on the next; the last on none. Resolution keeps
    // its references on the heap, so the chain's length is no limit.
    constexpr int kLength = 5000;
    // Resolving S0 carries the whole chain: S4999 is created first as UID 50 and S0 last as 5049.
    // The table's loop then finds the other definitions resolved.
    FakeStyles host(0);
    TTStyleTable table(true, kRoot);
    for (int i = 0; i < kLength; ++i) {
        auto def = std::make_unique<TTStyleDefinition>();
        def->name = "S" + std::to_string(i);
        if (i + 1 < kLength)
            def->basedOnName = "S" + std::to_string(i + 1);
        table.Add(std::move(def));
    }
    TTErrorList errors;
    int32_t flag = 0;
    EXPECT_EQ(table.ResolveStyleTable(flag, host, errors), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(errors.Empty());
    const auto& defs = table.Definitions();
    for (int i = 0; i + 1 < kLength; ++i) {
        ASSERT_TRUE(defs[size_t(i)]->resolved);
        ASSERT_EQ(defs[size_t(i)]->basedOn, defs[size_t(i) + 1]->style) << "S" << i;
    }
    // The far end was created first: a style exists before any based on it.
    EXPECT_EQ(host.created.front(), "S" + std::to_string(kLength - 1));
}

TEST(TTStyleTable, ACycleAtTheEndOfALongChainReachesItsHead)
{
    FakeStyles host(0);
    TTStyleTable table(true, kRoot);
    // S0 on S1 ... on S3000, which is based on S2999 again.
    for (int i = 0; i <= 3000; ++i) {
        auto def = std::make_unique<TTStyleDefinition>();
        def->name = "S" + std::to_string(i);
        def->basedOnName = "S" + std::to_string(i < 3000 ? i + 1 : 2999);
        table.Add(std::move(def));
    }
    // S3000 meets S2999 still being visited, which gives flag 2. Each style up the chain passes it
    // on and takes the root, so S0 loses its based-on style although it is not part of the loop
    // itself.
    Outcome o = Resolve(table, host);
    EXPECT_TRUE(o.reports.empty());
    EXPECT_EQ(o.flag, 2);
    EXPECT_EQ(table.Definitions()[0]->basedOn, kRoot);
}

TEST(TTStyleTable, CyclesAndEmptyTables)
{
    FakeStyles host(0);
    TTStyleTable table(true, kRoot);
    // A follows B, and B meets A unfinished: B takes the root with flag 2, then A does the same.
    // B's own turn finds it resolved and leaves the table's flag at 2.
    Fill(table, {{"A", "B", ""}, {"B", "A", ""}});
    Outcome o = Resolve(table, host);
    EXPECT_TRUE(o.reports.empty()) << "a cycle is no missing reference";
    EXPECT_EQ(o.flag, 2) << "read as a circularity by the story builder";
    for (const auto& d : table.Definitions()) {
        EXPECT_TRUE(d->resolved);
        EXPECT_EQ(d->basedOn, kRoot);
    }

    TTStyleTable empty(true, kRoot);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(Resolve(empty, host).done);
}

} // namespace
} // namespace taggedtext
