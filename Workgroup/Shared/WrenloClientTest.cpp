#include "Workgroup/Shared/WrenloClient.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Reported {
    std::string component;
    std::string message;
};
std::vector<Reported> gReported;
void Log(const char* component, int32_t, const char* message) { gReported.push_back({component, message}); }

// Forwards to the real broker and records what the glue asks for.
WrenloBootstrap gBroker = nullptr;
std::vector<std::string> gAsked;
WrenloProc Recording(const char* iface, const char* method, const char* proc)
{
    gAsked.push_back(std::string(iface) + "/" + method);
    return gBroker(iface, method, proc);
}

size_t AskedFor(const std::string& iface)
{
    size_t n = 0;
    for (const std::string& a : gAsked)
        n += a.rfind(iface + "/", 0) == 0;
    return n;
}

void P0() {}
void P1() {}
void P2() {}

class Glue : public ::testing::Test {
protected:
    void SetUp() override
    {
        gReported.clear();
        gAsked.clear();
        gBroker = WrenloBrokerStart(0, 0, 0, 0, 0, 0, &Log, 1);
        ASSERT_NE(gBroker, nullptr);
        ASSERT_TRUE(WrenloClientInitialize(&Recording));
    }
    void TearDown() override
    {
        WrenloClientTerminate();
        WrenloBrokerStop();
    }
    static WrenloRegisterProcAddressFn Register()
    {
        return reinterpret_cast<WrenloRegisterProcAddressFn>(
            gBroker("Wrenlo", "WrenloRegisterProcAddress", "WrenloRegisterProcAddress"));
    }
};

TEST_F(Glue, SecondInitializeAsksNothingAndNullIsRefused)
{
    gAsked.clear();
    EXPECT_TRUE(WrenloClientInitialize(&Recording));
    EXPECT_TRUE(WrenloClientInitialize(gBroker));
    EXPECT_TRUE(gAsked.empty());

    WrenloClientTerminate();
    EXPECT_FALSE(WrenloClientIsBound());
    EXPECT_FALSE(WrenloClientInitialize(nullptr));
    EXPECT_TRUE(WrenloClientInitialize(&Recording));
}

WrenloProc NoMemory(const char* iface, const char* method, const char* proc)
{
    return std::string(iface) == "WrenloMemoryInterface" ? nullptr : gBroker(iface, method, proc);
}
WrenloProc NoCore(const char* iface, const char* method, const char* proc)
{
    return std::string(method) == "WrenloGetUnregisterCount" ? nullptr : gBroker(iface, method, proc);
}

TEST_F(Glue, BindingFailsWithoutCoreOrStandardInterfaces)
{
    WrenloClientTerminate();
    for (WrenloBootstrap broken : {&NoMemory, &NoCore}) {
        EXPECT_FALSE(WrenloClientInitialize(broken));
        EXPECT_FALSE(WrenloClientIsBound());
        EXPECT_EQ(WrenloMemAlloc(8), nullptr);
    }
}

TEST_F(Glue, LookupWalksFromLastToFirstAndRaisesMissingInterface)
{
    ASSERT_EQ(Register()("Probe", "One", "ProbeOneProc", &P1), 1);
    ASSERT_EQ(Register()("Probe", "Two", "ProbeTwoProc", &P2), 1);
    const WrenloMethodPair pairs[] = {{"Zero", "ProbeZeroProc"}, {"One", "ProbeOneProc"}, {"Two", "ProbeTwoProc"}};
    WrenloProc table[3] = {&P0, &P0, &P0};
    gAsked.clear();
    try {
        WrenloLookupMethods(pairs, 3, "Probe", table);
        FAIL() << "a missing procedure must raise once the glue is initialised";
    } catch (const CWrenloError& e) {
        EXPECT_STREQ(e.what(), "Missing Interface");
        EXPECT_EQ(e.Component(), "Wrenlo");
    }
    EXPECT_EQ(gAsked, (std::vector<std::string>{"Probe/Two", "Probe/One", "Probe/Zero"}));
    EXPECT_EQ(table[0], nullptr);
    EXPECT_EQ(table[1], &P1);
    EXPECT_EQ(table[2], &P2);

    ASSERT_EQ(Register()("Probe", "Zero", "ProbeZeroProc", &P0), 1);
    EXPECT_TRUE(WrenloLookupMethods(pairs, 3, "Probe", table));
    EXPECT_EQ(table[0], &P0);
    WrenloUnregisterInterface("Probe");
}

TEST_F(Glue, RegistrationStopsAtTheFirstRefusal)
{
    const WrenloMethodTriple triples[] = {
        {"One", "ProbeOneProc", &P1},
        {"Two", "ProbeTwoProc", nullptr},
        {"Three", "ProbeThreeProc", &P2},
    };
    uint32_t before = WrenloGetUnregisterCount();
    EXPECT_FALSE(WrenloRegisterMethods(triples, 3, "Probe"));
    EXPECT_EQ(gBroker("Probe", "One", "ProbeOneProc"), &P1);
    EXPECT_EQ(gBroker("Probe", "Three", "ProbeThreeProc"), nullptr);
    EXPECT_TRUE(WrenloRegisterMethods(triples, 1, "Probe"));

    WrenloUnregisterInterface("Probe");
    EXPECT_EQ(WrenloGetUnregisterCount(), before + 1);
    EXPECT_EQ(gBroker("Probe", "One", "ProbeOneProc"), nullptr);
}

TEST_F(Glue, GettersLookUpAgainOnlyWhenTheCountMovesOrTheLastTryFailed)
{
    const char* cache = "WrenloCacheInterface";
    const char* names[][2] = {
        {"NewCacheID", "WrenloCacheNewCacheIDProc"}, {"AddRef", "WrenloCacheAddRefProc"},
        {"Release", "WrenloCacheReleaseProc"}, {"AttachSB", "WrenloCacheAttachSBProc"},
        {"AttachObj", "WrenloCacheAttachObjProc"}, {"MarkNoPurgeSB", "WrenloCacheMarkNoPurgeSBProc"},
        {"MarkNoPurgeObj", "WrenloCacheMarkNoPurgeObjProc"}, {"MarkPurge", "WrenloCacheMarkPurgeProc"},
    };
    auto registerCache = [&] {
        for (auto& n : names)
            ASSERT_EQ(Register()(cache, n[0], n[1], &P0), 1);
    };

    gAsked.clear();
    EXPECT_EQ(WrenloGetCacheInterface(), nullptr);
    EXPECT_EQ(AskedFor(cache), 1u); // stops at the first missing one
    registerCache();
    EXPECT_NE(WrenloGetCacheInterface(), nullptr) << "a failed lookup is retried at once";
    size_t asked = AskedFor(cache);
    EXPECT_NE(WrenloGetCacheInterface(), nullptr);
    EXPECT_EQ(AskedFor(cache), asked) << "an unchanged count asks nothing";

    ASSERT_EQ(Register()("Probe", "One", "ProbeOneProc", &P1), 1);
    WrenloUnregisterInterface("Probe");
    EXPECT_NE(WrenloGetCacheInterface(), nullptr);
    EXPECT_EQ(AskedFor(cache), asked + 8);

    WrenloUnregisterInterface(cache);
    EXPECT_EQ(WrenloGetCacheInterface(), nullptr);
}

TEST_F(Glue, ExceptionsAndBrokerErrorsTranslateBothWays)
{
    const WrenloErrorInterface* errors = WrenloGetErrorInterface();
    const WrenloStringInterface* strings = WrenloGetStringInterface();
    ASSERT_TRUE(errors && strings);
    auto component = [&](WrenloError e) { return std::string(strings->GetCString()(errors->GetComponent()(e))); };
    auto message = [&](WrenloError e) { return std::string(strings->GetCString()(errors->GetErrorMessage()(e))); };

    WrenloError plain = WrenloErrorFromException(std::runtime_error("disk full"));
    EXPECT_EQ(component(plain), "JVR");
    EXPECT_EQ(message(plain), "disk full");
    EXPECT_EQ(errors->GetID()(plain), 0);

    WrenloError memory = WrenloErrorFromException(std::bad_alloc());
    EXPECT_EQ(component(memory), "JVR");
    EXPECT_EQ(errors->GetID()(memory), 1);
    EXPECT_THROW(WrenloThrowError(memory), std::bad_alloc);

    CWrenloError own("Missing Interface", "Wrenlo", 1, 0, 0);
    WrenloError same = WrenloErrorFromException(own);
    EXPECT_EQ(same, own.Handle());
    try {
        WrenloThrowError(same); // ID 1 of another component stays a broker error
        FAIL();
    } catch (const CWrenloError& e) {
        EXPECT_STREQ(e.what(), "Missing Interface");
        EXPECT_EQ(e.Handle(), same);
    }
    for (WrenloError e : {plain, memory, same})
        errors->Release()(e);

    EXPECT_STREQ(CWrenloError(nullptr).what(), "Invalid CWrenloError");
    EXPECT_STREQ(CWrenloError(0).what(), "unknown Wrenlo error");
}

TEST_F(Glue, ReportsReachTheBrokerOnlyWhileBound)
{
    WrenloReportError("the text");
    ASSERT_EQ(gReported.size(), 1u);
    EXPECT_EQ(gReported[0].component, "JVR");
    EXPECT_EQ(gReported[0].message, "the text");

    void* block = WrenloMemAlloc(32);
    EXPECT_NE(block, nullptr);
    WrenloMemFree(block);
    try {
        WrenloThrowBadAlloc();
        FAIL();
    } catch (const std::bad_alloc& e) {
        EXPECT_STREQ(e.what(), "bad allocation");
    }

    WrenloClientTerminate();
    WrenloReportError("lost");
    EXPECT_EQ(gReported.size(), 1u);
    EXPECT_EQ(WrenloMemAlloc(32), nullptr);
    EXPECT_EQ(WrenloGetUnregisterCount(), 0u);
    EXPECT_FALSE(WrenloRegisterMethods(nullptr, 0, "Probe"));
}

TEST_F(Glue, GetInstanceRaisesTheBrokersError)
{
    const WrenloContainerInterface* containers = WrenloGetContainerInterface();
    const WrenloStringInterface* strings = WrenloGetStringInterface();
    WrenloContainer c = containers->NewContainer()();
    WrenloAtom key = strings->NewStringAtom()("stream");
    WrenloInstance instance{nullptr, "ProbeStream", nullptr};

    try {
        WrenloGetInstance(c, key);
        FAIL();
    } catch (const CWrenloError& e) {
        EXPECT_STREQ(e.what(), "Missing Instance");
    }
    ASSERT_EQ(containers->RegisterInstance()(c, key, &instance), 1);
    EXPECT_EQ(WrenloGetInstance(c, key), &instance);
    strings->DeleteStringAtom()(key);
    containers->Release()(c);
}

struct Lazy : LazyTerminate {
    explicit Lazy(bool ok) : answer(ok) {}
    bool Initialize() override
    {
        ++initialised;
        return answer;
    }
    void Terminate() override { ++terminated; }
    void Forget() override { ++forgotten; }
    bool answer;
    int initialised = 0, terminated = 0, forgotten = 0;
};

TEST_F(Glue, LazyObjectsFollowTheBinding)
{
    WrenloClientTerminate();
    {
        Lazy first(true), second(true);
        ASSERT_TRUE(WrenloClientInitialize(gBroker));
        EXPECT_EQ(first.initialised, 1);
        WrenloClientTerminate();
        EXPECT_EQ(first.terminated, 1);
        EXPECT_EQ(second.terminated, 1);
        WrenloClientTerminate(); // unbound: nobody is told again
        EXPECT_EQ(first.terminated, 1);

        Lazy refusing(false);
        EXPECT_FALSE(WrenloClientInitialize(gBroker));
        EXPECT_FALSE(WrenloClientIsBound());
        EXPECT_EQ(first.terminated, 2);
        EXPECT_EQ(second.terminated, 2);
        EXPECT_EQ(refusing.terminated, 0);
    }
    ASSERT_TRUE(WrenloClientInitialize(gBroker));
}

TEST(GlueStart, StartBindsAndStopUnbinds)
{
    WrenloBootstrap boot = WrenloStart(0, 0, nullptr);
    ASSERT_NE(boot, nullptr);
    EXPECT_TRUE(WrenloClientIsBound());
    {
        CWrenloError kept("kept past the stop", "JVR", 0, 0, 0);
        WrenloStop();
        EXPECT_FALSE(WrenloClientIsBound());
        EXPECT_EQ(boot("Wrenlo", "WrenloReportError", "WrenloReportError"), nullptr);
        EXPECT_STREQ(kept.what(), "kept past the stop");
        ASSERT_EQ(WrenloStart(0, 0, nullptr), boot); // so the error can still be released
    }
    WrenloStop();
}

} // namespace
