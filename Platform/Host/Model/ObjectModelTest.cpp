// The object model on its own: class resolution, aliases, boss creators and
// the lifetime of bosses, with implementations made by the test.
#include "Platform/Host/Model/ObjectModel.h"

#include <gtest/gtest.h>

namespace {

using host::ObjectModel;

// Every made object counts itself; each forwards to the boss it was made for.
int gLive = 0;
int gMade = 0;

class Part final : public IZelUnknown {
public:
    explicit Part(IZelUnknown* boss) : m_boss(boss)
    {
        ++gLive;
        ++gMade;
    }
    ~Part() { --gLive; }
    IZelUnknown* QueryInterface(ZelIID iid) override { return m_boss->QueryInterface(iid); }
    void AddRef() override { m_boss->AddRef(); }
    void Release() override { m_boss->Release(); }

private:
    IZelUnknown* m_boss;
};

IZelUnknown* CreatePart(IZelUnknown* boss) { return new Part(boss); }
void DestroyPart(IZelUnknown* p) { delete static_cast<Part*>(p); }

class ObjectModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLive = gMade = 0;
        for (uint32_t impl : {0x501u, 0x502u, 0x503u})
            m_model.RegisterImplementation(kPlugIn, impl, &CreatePart, &DestroyPart, nullptr);
    }
    void Define(uint32_t cls, uint32_t parent, std::vector<zelres::IDPair> pairs)
    {
        ASSERT_EQ(m_model.DefineClass(kPlugIn, {cls, parent, std::move(pairs)}), "");
    }

    static constexpr PluginID kPlugIn{0x500};
    ObjectModel m_model;
};

TEST_F(ObjectModelTest, ChildPairsAndAddInsReplaceInheritedOnes)
{
    Define(0x510, 0, {{0x601, 0x501}, {0x602, 0x502}});
    Define(0x511, 0x510, {{0x602, 0x503}});
    m_model.AddIn(kPlugIn, {0x511, 0, {{0x603, 0x501}}});

    IZelUnknown* a = m_model.CreateObject(0x511, 0x601);
    ASSERT_NE(a, nullptr) << m_model.LastError();
    EXPECT_EQ(gMade, 1); // built on first query: 0x501 serves 0x601 (and 0x603)
    IZelUnknown* c = a->QueryInterface(0x603);
    EXPECT_EQ(c, a);
    EXPECT_EQ(gMade, 1);
    IZelUnknown* b = a->QueryInterface(0x602); // 0x503 now
    EXPECT_EQ(gMade, 2);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    for (IZelUnknown* p : {a, b, c})
        p->Release();
    EXPECT_EQ(gLive, 0);
    EXPECT_EQ(m_model.LiveBosses(), 0u);
}

TEST_F(ObjectModelTest, BrokenClassesFailWithTheirReason)
{
    Define(0x520, 0x521, {{0x601, 0x501}});
    Define(0x521, 0x520, {}); // parents in a circle
    ASSERT_EQ(m_model.AddAlias(kPlugIn, 0x5a0, 0x5a1), "");
    ASSERT_EQ(m_model.AddAlias(kPlugIn, 0x5a1, 0x5a0), ""); // aliases in a circle
    Define(0x522, 0, {{0x601, 0x5a0}});
    Define(0x523, 0x5ff, {}); // a parent nobody defines
    struct Case {
        uint32_t cls, iid;
        const char* says;
    } cases[] = {
        {0x520, 0x601, "parent chain too long or circular"},
        {0x522, 0x601, "implementation 0x5a0 is not registered"},
        {0x523, 0x601, "class 0x5ff is not defined"},
        {0x524, 0x601, "class 0x524 is not defined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        EXPECT_EQ(m_model.CreateObject(c.cls, c.iid), nullptr);
        EXPECT_NE(m_model.LastError().find(c.says), std::string::npos) << m_model.LastError();
    }
    EXPECT_NE(m_model.DefineClass(kPlugIn, {0x520, 0, {}}), "");
    EXPECT_NE(m_model.AddAlias(kPlugIn, 0x5a0, 0x501), "");
    EXPECT_EQ(gMade, 0);
}

TEST_F(ObjectModelTest, AliasesChainToARegisteredImplementation)
{
    ASSERT_EQ(m_model.AddAlias(kPlugIn, 0x5b0, 0x5b1), "");
    ASSERT_EQ(m_model.AddAlias(kPlugIn, 0x5b1, 0x502), "");
    Define(0x530, 0, {{0x601, 0x5b0}, {0x602, 0x502}});
    IZelUnknown* p = m_model.CreateObject(0x530, 0x601);
    ASSERT_NE(p, nullptr) << m_model.LastError();
    EXPECT_EQ(p->QueryInterface(0x602), p); // the alias and its provider are one object
    EXPECT_EQ(gMade, 1);
    p->Release();
    p->Release();
    EXPECT_EQ(gLive, 0);
}

IZelUnknown* gLastSelfMade = nullptr;
long gSelfMadeCount = 0;

class SelfMade final : public IZelUnknown {
public:
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        if (iid != 0x601)
            return nullptr;
        AddRef();
        return this;
    }
    void AddRef() override { ++gSelfMadeCount; }
    void Release() override
    {
        if (--gSelfMadeCount == 0)
            delete this;
    }
};

IZelUnknown* CreateSelfMade()
{
    gSelfMadeCount = 1;
    return gLastSelfMade = new SelfMade;
}

TEST_F(ObjectModelTest, BossCreatorsWinAndTheirBossIsReleasedWhenUnasked)
{
    Define(0x540, 0, {{0x601, 0x501}});
    m_model.RegisterBossCreator(kPlugIn, 0x540, &CreateSelfMade);
    IZelUnknown* p = m_model.CreateObject(0x540, 0x601);
    EXPECT_EQ(p, gLastSelfMade);
    EXPECT_EQ(gSelfMadeCount, 1);
    p->Release();
    EXPECT_EQ(m_model.CreateObject(0x540, 0x602), nullptr);
    EXPECT_EQ(gSelfMadeCount, 0); // the creator's boss was not kept
    EXPECT_EQ(gMade, 0);
}

TEST_F(ObjectModelTest, AnImplementationNamedOnlyLeavesItsClassMadeWithoutThatInterface)
{
    m_model.RegisterImplementation(kPlugIn, 0x5c0, nullptr, nullptr, nullptr);
    EXPECT_TRUE(m_model.Refused(kPlugIn).empty());
    Define(0x560, 0, {{0x601, 0x501}, {0x604, 0x5c0}});
    IZelUnknown* p = m_model.CreateObject(0x560, 0x601);
    ASSERT_NE(p, nullptr) << m_model.LastError();
    EXPECT_EQ(p->QueryInterface(0x604), nullptr);
    EXPECT_EQ(m_model.CreateObject(0x560, 0x604), nullptr);
    EXPECT_EQ(gMade, 1);
    p->Release();
    EXPECT_EQ(gLive, 0);

    // Named only and registered are one name: either twice is refused, and
    // half a registration stays refused.
    struct Case {
        uint32_t impl;
        ImplementationCreator create;
        ImplementationDestroyer destroy;
        const char* says;
    } cases[] = {
        {0x5c0, &CreatePart, &DestroyPart, "implementation 0x5c0 registered twice"},
        {0x5c0, nullptr, nullptr, "implementation 0x5c0 registered twice"},
        {0x501, nullptr, nullptr, "implementation 0x501 registered twice"},
        {0x5c1, &CreatePart, nullptr, "implementation 0x5c1 registered without create or destroy"},
        {0x5c2, nullptr, &DestroyPart, "implementation 0x5c2 registered without create or destroy"},
    };
    size_t refused = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        m_model.RegisterImplementation(kPlugIn, c.impl, c.create, c.destroy, nullptr);
        ASSERT_EQ(m_model.Refused(kPlugIn).size(), ++refused);
        EXPECT_EQ(m_model.Refused(kPlugIn).back(), c.says);
    }
    Define(0x561, 0, {{0x601, 0x5c1}});
    EXPECT_EQ(m_model.CreateObject(0x561, 0x601), nullptr);
    EXPECT_NE(m_model.LastError().find("implementation 0x5c1 is not registered"), std::string::npos);
}

TEST_F(ObjectModelTest, ForgettingAPlugInRemovesWhatItBrought)
{
    Define(0x550, 0, {{0x601, 0x501}});
    m_model.RegisterImplementation(kPlugIn, 0x501, &CreatePart, &DestroyPart, nullptr); // twice
    EXPECT_EQ(m_model.Refused(kPlugIn).size(), 1u);
    m_model.ForgetPlugIn(kPlugIn);
    EXPECT_FALSE(m_model.IsRegistered(0x501));
    EXPECT_TRUE(m_model.Refused(kPlugIn).empty());
    EXPECT_EQ(m_model.CreateObject(0x550, 0x601), nullptr);
    EXPECT_EQ(m_model.DefineClass(kPlugIn, {0x550, 0, {}}), ""); // the class ID is free again
}

TEST_F(ObjectModelTest, ClassesAreFoundByInterfaceAndEveryBossAnswersItself)
{
    Define(0x512, 0, {{0x602, 0x502}});
    Define(0x510, 0, {{0x601, 0x501}});
    Define(0x511, 0x510, {{0x602, 0x503}});
    m_model.AddIn(kPlugIn, {0x512, 0, {{0x603, 0x501}}});
    auto classes = [&](uint32_t iid) {
        std::vector<uint32_t> found;
        IClassIterator* it = m_model.NewClassIterator(iid);
        if (!it)
            return found;
        for (ClassID c = it->Next(); c != kInvalidClass; c = it->Next())
            found.push_back(c.Get());
        it->Release();
        return found;
    };
    EXPECT_EQ(classes(0x601), (std::vector<uint32_t>{0x510, 0x511})) << "the child inherits its parent's";
    EXPECT_EQ(classes(0x602), (std::vector<uint32_t>{0x511, 0x512}));
    EXPECT_EQ(classes(0x603), (std::vector<uint32_t>{0x512})) << "an add-in counts";
    EXPECT_TRUE(classes(0x604).empty());

    IZelUnknown* boss = m_model.CreateObject(0x511, IID_IZELUNKNOWN);
    ASSERT_NE(boss, nullptr) << "no class names the interface, yet every boss has it";
    EXPECT_EQ(gMade, 0) << "asking for the boss builds nothing";
    IZelUnknown* part = boss->QueryInterface(0x602);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->QueryInterface(IID_IZELUNKNOWN), boss);
    boss->Release();
    part->Release();
    boss->Release();
    EXPECT_EQ(gLive, 0);
}

} // namespace
