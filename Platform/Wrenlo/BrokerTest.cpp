#include "Platform/Wrenlo/Wrenlo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

void ProcA() {}
void ProcB() {}

struct Reported {
    std::string component;
    int32_t id;
    std::string message;
};
std::vector<Reported> gReported;
void Log(const char* component, int32_t id, const char* message)
{
    gReported.push_back({component, id, message});
}

template <class F>
F Core(WrenloBootstrap boot, const char* name)
{
    return reinterpret_cast<F>(boot("Wrenlo", name, name));
}

class Broker : public ::testing::Test {
protected:
    void SetUp() override
    {
        gReported.clear();
        m_boot = WrenloBrokerStart(0, 0, 0, 0, 0, 0, &Log, 1);
        ASSERT_NE(m_boot, nullptr);
        m_register = Core<WrenloRegisterProcAddressFn>(m_boot, "WrenloRegisterProcAddress");
        m_unregister = Core<WrenloUnregisterInterfaceFn>(m_boot, "WrenloUnregisterInterface");
        m_count = Core<WrenloGetUnregisterCountFn>(m_boot, "WrenloGetUnregisterCount");
        ASSERT_TRUE(m_register && m_unregister && m_count);
    }
    void TearDown() override { WrenloBrokerStop(); }

    template <class F>
    F Std(const char* iface, const char* method, const char* proc)
    {
        auto f = reinterpret_cast<F>(m_boot(iface, method, proc));
        EXPECT_NE(f, nullptr) << iface << "/" << method;
        return f;
    }

    WrenloBootstrap m_boot = nullptr;
    WrenloRegisterProcAddressFn m_register = nullptr;
    WrenloUnregisterInterfaceFn m_unregister = nullptr;
    WrenloGetUnregisterCountFn m_count = nullptr;
};

TEST_F(Broker, RegistersAndLooksUpByAllThreeNames)
{
    ASSERT_EQ(m_register("Probe", "Run", "ProbeRunProc", &ProcA), 1);
    EXPECT_EQ(m_boot("Probe", "Run", "ProbeRunProc"), &ProcA);
    EXPECT_EQ(m_boot("Probe", "Run", "OtherProc"), nullptr);
    EXPECT_EQ(m_boot("Probe", "Walk", "ProbeRunProc"), nullptr);
    EXPECT_EQ(m_boot("probe", "Run", "ProbeRunProc"), nullptr);
    EXPECT_EQ(m_boot(nullptr, "Run", "ProbeRunProc"), nullptr);
    // The same triple and procedure again is harmless.
    EXPECT_EQ(m_register("Probe", "Run", "ProbeRunProc", &ProcA), 1);
    m_unregister("Probe");
}

TEST_F(Broker, RefusesBadRegistrations)
{
    ASSERT_EQ(m_register("Probe", "Run", "ProbeRunProc", &ProcA), 1);
    struct Case {
        const char* iface;
        const char* method;
        const char* proc;
        WrenloProc fn;
    } cases[] = {
        {"Probe", "Run", "ProbeRunProc", &ProcB},   // same triple, other procedure
        {"Other", "Run", "ProbeRunProc", &ProcA},   // procedure names are unique
        {"Probe", "Walk", "ProbeRunProc", &ProcB},
        {"Probe", "Walk", "ProbeWalkProc", nullptr},
        {"", "Walk", "ProbeWalkProc", &ProcB},
        {"Probe", nullptr, "ProbeWalkProc", &ProcB},
        {"Probe", "Walk", "", &ProcB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.iface) + "/" + (c.method ? c.method : "(null)") + "/" + c.proc);
        EXPECT_EQ(m_register(c.iface, c.method, c.proc, c.fn), 0);
    }
    EXPECT_EQ(m_boot("Probe", "Run", "ProbeRunProc"), &ProcA);
    m_unregister("Probe");
}

TEST_F(Broker, UnregisterCountMovesOnlyWhenSomethingGoes)
{
    uint32_t before = m_count();
    m_unregister("NeverRegistered");
    EXPECT_EQ(m_count(), before);

    ASSERT_EQ(m_register("Probe", "Run", "ProbeRunProc", &ProcA), 1);
    ASSERT_EQ(m_register("Probe", "Walk", "ProbeWalkProc", &ProcB), 1);
    m_unregister("Probe");
    EXPECT_EQ(m_count(), before + 1);
    EXPECT_EQ(m_boot("Probe", "Run", "ProbeRunProc"), nullptr);
    EXPECT_EQ(m_boot("Probe", "Walk", "ProbeWalkProc"), nullptr);
    // The procedure name is free again.
    EXPECT_EQ(m_register("Other", "Run", "ProbeRunProc", &ProcA), 1);
    m_unregister("Other");
}

TEST_F(Broker, LastStopForgetsRegistrationsButKeepsCountGrowing)
{
    ASSERT_EQ(m_register("Probe", "Run", "ProbeRunProc", &ProcA), 1);
    uint32_t before = m_count();
    WrenloBrokerStop();
    EXPECT_EQ(m_boot("Wrenlo", "WrenloGetUnregisterCount", "WrenloGetUnregisterCount"), nullptr);
    ASSERT_EQ(WrenloBrokerStart(0, 0, 0, 0, 0, 0, &Log, 2), m_boot);
    EXPECT_EQ(m_boot("Probe", "Run", "ProbeRunProc"), nullptr);
    EXPECT_GT(m_count(), before);

    // Nested starts: the broker runs until the last stop.
    ASSERT_NE(WrenloBrokerStart(0, 0, 0, 0, 0, 0, &Log, 3), nullptr);
    WrenloBrokerStop();
    EXPECT_NE(m_boot("Wrenlo", "WrenloGetUnregisterCount", "WrenloGetUnregisterCount"), nullptr);
}

TEST_F(Broker, ErrorsCarryTheirTextsAndReachTheLog)
{
    auto newError = Std<WrenloNewErrorFn>("WrenloErrorInterface", "NewError", "WrenloNewErrorProc");
    auto coreError = Std<WrenloGetCoreErrorFn>("WrenloErrorInterface", "GetCoreError", "WrenloGetCoreErrorProc");
    auto release = Std<WrenloErrorReleaseFn>("WrenloErrorInterface", "Release", "WrenloErrorReleaseProc");
    auto message = Std<WrenloErrorGetMessageFn>("WrenloErrorInterface", "GetErrorMessage", "WrenloErrorGetMessageProc");
    auto component = Std<WrenloErrorGetComponentFn>("WrenloErrorInterface", "GetComponent", "WrenloErrorGetComponentProc");
    auto id = Std<WrenloErrorGetIDFn>("WrenloErrorInterface", "GetID", "WrenloErrorGetIDProc");
    auto text = Std<WrenloGetCStringFn>("WrenloStringInterface", "GetCString", "WrenloGetCStringProc");
    auto report = Core<WrenloReportErrorFn>(m_boot, "WrenloReportError");

    WrenloError e = newError("Missing Interface", "Wrenlo", 7, 0, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(text(message(e)), "Missing Interface");
    EXPECT_STREQ(text(component(e)), "Wrenlo");
    EXPECT_EQ(id(e), 7);
    report(e);
    release(e);

    struct Core {
        int32_t code;
        const char* text;
    } cores[] = {{0, "unknown Wrenlo error"}, {1, "bad allocation"}};
    for (const Core& c : cores) {
        WrenloError ce = coreError(c.code);
        EXPECT_STREQ(text(message(ce)), c.text);
        EXPECT_STREQ(text(component(ce)), "JVR");
        EXPECT_EQ(id(ce), c.code);
        release(ce);
    }
    ASSERT_EQ(gReported.size(), 1u);
    EXPECT_EQ(gReported[0].component, "Wrenlo");
    EXPECT_EQ(gReported[0].id, 7);
    EXPECT_EQ(gReported[0].message, "Missing Interface");
}

TEST_F(Broker, AtomsAreInternedAndMemoryKnowsItsBlocks)
{
    auto atom = Std<WrenloNewStringAtomFn>("WrenloStringInterface", "NewStringAtom", "WrenloNewStringAtomProc");
    auto drop = Std<WrenloDeleteStringAtomFn>("WrenloStringInterface", "DeleteStringAtom", "WrenloDeleteStringAtomProc");
    WrenloAtom a = atom("KestrumInterface");
    WrenloAtom b = atom("KestrumInterface");
    EXPECT_EQ(a, b);
    WrenloAtom other = atom("Other");
    EXPECT_NE(a, other);
    drop(other);
    drop(a);
    drop(b);

    auto alloc = Std<WrenloMemAllocFn>("WrenloMemoryInterface", "Alloc", "WrenloMemAllocProc");
    auto realloc = Std<WrenloMemReallocFn>("WrenloMemoryInterface", "Realloc", "WrenloMemReallocProc");
    auto size = Std<WrenloMemGetBlockSizeFn>("WrenloMemoryInterface", "GetBlockSize", "WrenloMemGetBlockSizeProc");
    auto release = Std<WrenloMemFreeFn>("WrenloMemoryInterface", "Free", "WrenloMemFreeProc");
    void* p = alloc(24);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(size(p), 24u);
    static_cast<char*>(p)[23] = 'x';
    p = realloc(p, 4096);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(size(p), 4096u);
    EXPECT_EQ(static_cast<char*>(p)[23], 'x');
    EXPECT_EQ(alloc(SIZE_MAX), nullptr);
    release(p);
    release(nullptr);
}

TEST_F(Broker, SharedBuffersLiveUntilTheirLastRelease)
{
    auto make = Std<WrenloSharedBuffNewBufferFn>("WrenloSharedBuffInterface", "NewBuffer", "WrenloSharedBuffNewBufferProc");
    auto addRef = Std<WrenloSharedBuffAddRefFn>("WrenloSharedBuffInterface", "AddRef", "WrenloSharedBuffAddRefProc");
    auto release = Std<WrenloSharedBuffReleaseFn>("WrenloSharedBuffInterface", "Release", "WrenloSharedBuffReleaseProc");
    auto bytes = Std<WrenloSharedBuffGetBufferFn>("WrenloSharedBuffInterface", "GetBuffer", "WrenloSharedBuffGetBufferProc");
    auto size = Std<WrenloSharedBuffGetSizeFn>("WrenloSharedBuffInterface", "GetSize", "WrenloSharedBuffGetSizeProc");

    WrenloSharedBuffer b = make(1000);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(size(b), 1000u);
    auto* p = static_cast<unsigned char*>(bytes(b));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
    std::memset(p, 0xA5, 1000);
    EXPECT_EQ(addRef(b), b);
    release(b);
    EXPECT_EQ(p[999], 0xA5) << "one reference is left";
    release(b); // the last one frees it (ASan tells otherwise)

    WrenloSharedBuffer empty = make(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(size(empty), 0u);
    release(empty);
    EXPECT_EQ(make(SIZE_MAX), nullptr);
    EXPECT_EQ(bytes(nullptr), nullptr);
    EXPECT_EQ(size(nullptr), 0u);
    release(nullptr);
}

TEST_F(Broker, InstancesFindTheirMethodsBySignature)
{
    auto newContainer = Std<WrenloNewContainerFn>("WrenloContainerInterface", "NewContainer", "WrenloNewContainerV2Proc");
    auto registerInstance = Std<WrenloRegisterInstanceFn>("WrenloContainerInterface", "RegisterInstance", "WrenloRegisterInstanceV2Proc");
    auto getInstance = Std<WrenloGetInstanceFn>("WrenloContainerInterface", "GetInstance", "WrenloGetInstanceProc");
    auto getMethod = Std<WrenloGetMethodFn>("WrenloContainerInterface", "GetMethod", "WrenloGetMethodV3Proc");
    auto offset = Std<WrenloGetOffsetToPrimaryInstFn>("WrenloContainerInterface", "GetOffsetToPrimaryInstance", "WrenloGetOffsetToPrimaryInstProc");
    auto releaseContainer = Std<WrenloReleaseContainerFn>("WrenloContainerInterface", "Release", "WrenloReleaseContainerProc");
    auto atom = Std<WrenloNewStringAtomFn>("WrenloStringInterface", "NewStringAtom", "WrenloNewStringAtomProc");
    auto drop = Std<WrenloDeleteStringAtomFn>("WrenloStringInterface", "DeleteStringAtom", "WrenloDeleteStringAtomProc");

    ASSERT_EQ(m_register("ProbeStream", "Read", "ProbeStreamReadProc", &ProcA), 1);
    WrenloContainer c = newContainer();
    WrenloInstance instance{nullptr, "ProbeStream", nullptr};
    WrenloAtom key = atom("stream");
    ASSERT_EQ(registerInstance(c, key, &instance), 1);
    EXPECT_EQ(getInstance(c, key), &instance);

    // The signature sits where the offset says.
    const char* signature;
    std::memcpy(&signature, reinterpret_cast<const char*>(&instance) + offset(), sizeof signature);
    EXPECT_STREQ(signature, "ProbeStream");

    WrenloAtom read = atom("Read");
    WrenloAtom readProc = atom("ProbeStreamReadProc");
    EXPECT_EQ(getMethod(&instance, read, readProc, 1), &ProcA);
    m_unregister("ProbeStream");
    EXPECT_EQ(getMethod(&instance, read, readProc, 1), nullptr);
    drop(read);
    drop(readProc);
    drop(key);
    releaseContainer(c);
}

TEST_F(Broker, RegistryIsSafeAcrossThreads)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            std::string iface = "Threaded" + std::to_string(t);
            for (int i = 0; i < kPerThread; ++i) {
                std::string proc = iface + "Proc" + std::to_string(i);
                EXPECT_EQ(m_register(iface.c_str(), "M", proc.c_str(), &ProcA), 1);
                EXPECT_EQ(m_boot(iface.c_str(), "M", proc.c_str()), &ProcA);
            }
            m_unregister(iface.c_str());
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(m_boot("Threaded0", "M", "Threaded0Proc0"), nullptr);
}

} // namespace
