// The interface helpers: null tolerance, reference counts, forwarding to the
// boss, and the value operations on points.
#include "Platform/Public/HostRuntime.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelGeometry.h"
#include "Platform/Public/ZelString.h"
#include "PluginFrame/HelperInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The IID 0x7101 is 28929 in decimal, the form in which it appears in the expected logs below.
class IThing : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7101};
    virtual int Value() = 0;
};

// An object with its own count that logs every call.
class Counted final : public IThing {
public:
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        // Logged before the IID is examined, so failed queries show up too. A successful one
        // leaves "query" and then "addref", because the reference is taken through AddRef.
        log.push_back("query " + std::to_string(iid.Get()));
        if (iid != kDefaultIID)
            return nullptr;
        AddRef();
        return this;
    }
    void AddRef() override
    {
        log.push_back("addref");
        ++count;
    }
    void Release() override
    {
        log.push_back("release");
        // The object is only marked dead, never deleted. It can therefore live on the stack, and a
        // test can still look at it after the last release.
        if (--count == 0)
            dead = true;
    }
    int Value() override { return 5; }
    // Starts with the creator's own reference, so a balanced test ends at 1 and not at 0.
    long count = 1;
    bool dead = false;
    std::vector<std::string> log;
};

TEST(InterfaceHelpers, QueriesTolerateNullAndMissingInterfaces)
{
    EXPECT_EQ(QueryInterfaceOrNil(nullptr, IThing::kDefaultIID), nullptr);
    Counted thing;
    // A refused query must not leave a reference behind, hence the count of 1 on the next line.
    EXPECT_EQ(QueryInterfaceOrNil(&thing, 0x7199), nullptr);
    EXPECT_EQ(thing.count, 1);
    {
        // Constructing with an IID queries the object and so takes a second reference; the end of
        // the block gives it back.
        InterfacePtr<IThing> p(&thing, IThing::kDefaultIID);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Value(), 5);
        EXPECT_EQ(thing.count, 2);
    }
    EXPECT_EQ(thing.count, 1);

    // No database, or no UID: null without a call.
    EXPECT_FALSE(InterfacePtr<IThing>(UIDRef(nullptr, 5)));
    EXPECT_EQ(InstantiateOrNil(nullptr, 5, IThing::kDefaultIID), nullptr);
    EXPECT_FALSE(InterfacePtr<IThing>(static_cast<IDataBase*>(nullptr), UID(5), IThing::kDefaultIID));
}

TEST(InterfaceHelpers, AssignmentAddsBeforeItReleases)
{
    Counted a, b;
    InterfacePtr<IThing> p(static_cast<IThing*>(&a)); // adopts a's one reference
    InterfacePtr<IThing>& same = p; // a self-assignment the compiler does not see as one
    p = same;
    EXPECT_FALSE(a.dead);
    EXPECT_EQ(a.count, 1);
    // The order matters because p holds the only reference: releasing first would take the count
    // from 1 to 0 and mark the object dead before it was added again.
    EXPECT_EQ(a.log, (std::vector<std::string>{"addref", "release"}));

    InterfacePtr<IThing> q(&b, IThing::kDefaultIID);
    // a loses its last reference here. b reaches 3: its initial one, one from q's query and one
    // from this assignment.
    p = q;
    EXPECT_TRUE(a.dead);
    EXPECT_EQ(b.count, 3);
    // forget passes q's reference to raw without releasing it, so the count stays at 3 until
    // ReleaseInterfacePtr gives it back.
    IThing* raw = q.forget();
    EXPECT_EQ(raw, &b);
    IThing* none = nullptr;
    // A pointer to a null pointer must be accepted without a call.
    ReleaseInterfacePtr(&none);
    ReleaseInterfacePtr(&raw);
    EXPECT_EQ(raw, &b); // the pointer is not cleared
    EXPECT_EQ(b.count, 2); // p still holds one
}

// Implements only Value; its queries and counts come from CZelImplementation, which is what the
// next test exercises.
class CThing : public CZelImplementation<IThing> {
public:
    explicit CThing(IZelUnknown* boss) : CZelImplementation(boss) {}
    int Value() override { return 9; }
};

TEST(InterfaceHelpers, ImplementationsForwardToTheirBoss)
{
    Counted boss;
    CThing impl(&boss);
    IZelUnknown* answer = impl.QueryInterface(IThing::kDefaultIID);
    // The boss answers with itself and not with impl, which shows that the query was forwarded.
    EXPECT_EQ(answer, &boss);
    impl.AddRef();
    impl.Release();
    // Two releases balance the reference from the query and the one from AddRef, so the boss
    // returns to a count of 1.
    impl.Release();
    EXPECT_EQ(boss.log, (std::vector<std::string>{"query 28929", "addref", "addref", "release", "release"}));
    EXPECT_EQ(boss.count, 1);

    // Without a boss a query answers null, and the counting calls must do nothing rather than
    // crash.
    CThing orphan(nullptr);
    EXPECT_EQ(orphan.QueryInterface(IThing::kDefaultIID), nullptr);
    orphan.AddRef();
    orphan.Release();
}

// Both object creation and utility lookups lead to the one member thing, so its count reveals a
// reference that was not released. The calls list shows which entry point was used.
class FakeRuntime final : public IHostRuntime {
public:
    IZelUnknown* CreateObject(ClassID cls, ZelIID iid) override
    {
        calls.push_back("create " + std::to_string(cls.Get()));
        return QueryInterfaceOrNil(&thing, iid);
    }
    IZelUnknown* QueryUtils(ZelIID iid) override
    {
        calls.push_back("utils " + std::to_string(iid.Get()));
        return QueryInterfaceOrNil(&thing, iid);
    }
    std::optional<std::string> Translate(const std::string& key) override
    {
        // The translation puts the markers in the other order, so the test can tell replacement by
        // number from replacement by position.
        if (key == "Greeting ^1 of ^2")
            return "^2: Hallo ^1";
        return std::nullopt;
    }
    Counted thing;
    std::vector<std::string> calls;
};

// A boss that answers its identity, and the database it names: Dirty and
// instantiation reach them through the object, not through the runtime.
class IdentifiedBoss final : public IBossIdentity {
public:
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        // Refuses every other IID, so the dirty calls and UID queries in the test can only succeed
        // by way of the identity interface.
        if (iid != IID_IBOSSIDENTITY)
            return nullptr;
        ++count;
        return this;
    }
    void AddRef() override { ++count; }
    void Release() override { --count; }
    ClassID GetClass() override { return 0x7103; }
    IDataBase* GetDataBase() override { return db; }
    UID GetUID() override { return 44; }
    void Dirty(IZelUnknown* object, ImplementationID impl, bool16 flag) override
    {
        calls.push_back("dirty " + std::to_string(impl.Get()) + " " + std::to_string(flag) +
                        (object ? " object" : ""));
    }
    bool16 IsDirty(ImplementationID) override { return kFalse; }
    ImplementationID ImplementationOf(IZelUnknown*) override { return kInvalidImpl; }
    bool16 TransferImplementation(ImplementationID, IZelStream*) override { return kFalse; }
    IDataBase* db = nullptr;
    long count = 1;
    std::vector<std::string> calls;
};

class DirtyThing : public CZelImplementation<IThing> {
public:
    using CZelImplementation::CZelImplementation;
    int Value() override
    {
        // The short form reaches the boss as implementation 0 with the flag set, logged as "dirty
        // 0 1 object". The call after it gives "dirty 28933 0 object", 28933 being 0x7105.
        ZelUnknownDirty();
        MarkDirty(0x7105, kFalse);
        return 0;
    }
};

TEST(InterfaceHelpers, CreationAndUtilitiesGoThroughTheInstalledRuntime)
{
    EXPECT_EQ(CreateObjectTyped<IThing>(0x7102), nullptr); // no host: null
    FakeRuntime runtime;
    SetHostRuntime(&runtime);
    {
        // The inner block releases both pointers before the runtime is taken away, and the final
        // count of 1 confirms it.
        InterfacePtr<IThing> created(CreateObjectTyped<IThing>(0x7102));
        EXPECT_TRUE(created);
        Utils<IThing> utils;
        EXPECT_EQ(utils->Value(), 5);
    }
    SetHostRuntime(nullptr);
    EXPECT_EQ(runtime.calls, (std::vector<std::string>{"create 28930", "utils 28929"}));
    EXPECT_EQ(runtime.thing.count, 1);
}

TEST(InterfaceHelpers, IdentityAndDirtyGoThroughTheImplementationsOwnBoss)
{
    IdentifiedBoss boss;
    auto* db = reinterpret_cast<IDataBase*>(&boss); // opaque here; any non-null value will do
    boss.db = db;
    DirtyThing dirty(&boss);
    dirty.Value();
    EXPECT_EQ(boss.calls, (std::vector<std::string>{"dirty 0 1 object", "dirty 28933 0 object"}));
    EXPECT_EQ(GetUIDRef(&dirty), UIDRef(db, 44));
    EXPECT_EQ(GetUID(&dirty), UID(44));
    EXPECT_EQ(boss.count, 1) << "every identity query was released";

    // A boss without an identity: nothing happens, nothing is answered.
    Counted plain;
    DirtyThing orphan(&plain);
    orphan.Value();
    EXPECT_EQ(GetUIDRef(&orphan), UIDRef());
    EXPECT_EQ(GetDataBase(nullptr), nullptr);
}

TEST(InterfaceHelpers, TranslationAndParameters)
{
    FakeRuntime runtime;
    SetHostRuntime(&runtime);
    ZelString s("Greeting ^1 of ^2");
    s.Translate();
    SetHostRuntime(nullptr);
    // The translated text is "^2: Hallo ^1". "Bo" replaces ^2 and the literal text "^2" replaces
    // ^1; a second pass over the result would wrongly turn that into "Bo" as well.
    ZelString first("^2"), second("Bo");
    ReplaceStringParameters(&s, &first, &second);
    EXPECT_EQ(s.GetPlatformString(), "Bo: Hallo ^2"); // a parameter's own text is not replaced again

    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {{"^1^1", "xx"}, {"^3 and ^", "^3 and ^"}, {"^0^a^", "^0^a^"}, {"", ""}};
    // With one parameter given, only ^1 is replaced. A marker without a parameter, ^0, a caret
    // before a letter and a caret at the end all stay as they are.
    ZelString x("x");
    for (const auto& c : cases) {
        ZelString t(c.format);
        ReplaceStringParameters(&t, &x);
        EXPECT_EQ(t.GetPlatformString(), c.expected) << c.format;
    }
    // Nine markers, each its own parameter; ^10 is ^1 followed by 0.
    ZelString p[9] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    ZelString nine("^9^8^7^6^5^4^3^2^1 ^10");
    ReplaceStringParameters(&nine, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8]);
    EXPECT_EQ(nine.GetPlatformString(), "ihgfedcba a0");
    ZelString unknown("No entry");
    unknown.Translate(); // no host: unchanged
    EXPECT_EQ(unknown.GetPlatformString(), "No entry");
}

TEST(InterfaceHelpers, PointsCompareWithAnAbsoluteTolerance)
{
    // A difference of 9e-9 is still equal and 1e-8 no longer is. In the third case both axes
    // differ by 9e-9, a distance of about 1.27e-8, yet the points are equal: each axis is compared
    // on its own. NaN equals nothing.
    struct Case {
        ZelPoint p, q;
        bool nearlyEqual;
    } cases[] = {
        {{0, 0}, {0, 0.00000001}, false},
        {{0, 0}, {0, 0.000000009}, true},
        {{0, 0}, {-0.000000009, 0.000000009}, true},
        {{1e12, 0}, {1e12 + 0.001, 0}, false}, // not relative to the size
        {{0, 0}, {NAN, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(double(c.q.x));
        EXPECT_EQ(ZelPointsNearlyEqual(c.p, c.q), c.nearlyEqual);
        // The != operator has to use the same tolerance, so it is the exact opposite of
        // ZelPointsNearlyEqual in each case.
        EXPECT_EQ(c.p != c.q, !c.nearlyEqual);
    }
    // Both values are exact in binary, so the difference can be compared without a tolerance.
    EXPECT_EQ(double(ZelReal(3.5) - ZelReal(1.25)), 2.25);
}

} // namespace
