// The plug-in object and the registration walks, in-process against a
// recording host.
#include "PluginFrame/PlugIn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// One registration as the model saw it. `what` tells which method was called; for "type" and "iid"
// the two ids are folded into `id` by XOR, so 3 with type 5 is recorded as 6.
struct Call {
    std::string what;
    uint32_t plugin;
    uint32_t id;
    // True only for an "impl" call that brought a read-writer; the other kinds record false.
    bool hasReadWrite;
    // Member-wise equality lets a test compare a whole vector of calls, order included, in one
    // expectation.
    bool operator==(const Call&) const = default;
};

// Stands in for the host's object model and writes down what it is told. It registers nothing for
// real and never deletes itself, because it lives as a member of RecordingHost.
class RecordingModel final : public IObjectModel {
public:
    IZelUnknown* QueryInterface(ZelIID) override { return nullptr; }
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    void RegisterBossCreator(PluginID plugin, ClassID cls, BossCreator create) override
    {
        calls.push_back({"boss", plugin.Get(), cls.Get(), false});
    }
    void RegisterImplementation(PluginID plugin, ImplementationID impl, ImplementationCreator,
                                ImplementationDestroyer, ImplementationReadWriter readWrite) override
    {
        calls.push_back({"impl", plugin.Get(), impl.Get(), readWrite != nullptr});
    }
    IClassInfo* QueryClassInfo(ClassID) override { return nullptr; }
    IClassIterator* NewClassIterator(ZelIID) override { return nullptr; }
    void DeclareImplementationType(PluginID plugin, ImplementationID impl, ZelIID type) override
    {
        calls.push_back({"type", plugin.Get(), impl.Get() ^ type.Get(), false});
    }
    void DeclareInterfaceType(PluginID plugin, ZelIID iid, ZelIID type) override
    {
        calls.push_back({"iid", plugin.Get(), iid.Get() ^ type.Get(), false});
    }
    std::vector<Call> calls;
    // Starts at 0, not 1, so a balanced set of AddRef and Release calls brings it back to 0.
    int refs = 0;
};

// A host that can offer or withhold the object model, and counts how often it is asked.
class RecordingHost final : public IZelUnknown {
public:
    explicit RecordingHost(bool offersModel) : m_offersModel(offersModel) {}
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        // Counted before the check, so refused queries show up as well.
        ++queries;
        if (iid != IID_IOBJECTMODEL || !m_offersModel)
            return nullptr;
        // The reference is taken on the caller's behalf, who owes a Release for it; `refs` reveals
        // one that is not given back.
        model.AddRef();
        return &model;
    }
    // Counting has no effect on the host, whose lifetime is the scope of the test that declares
    // it.
    void AddRef() override {}
    void Release() override {}
    RecordingModel model;
    int queries = 0;

private:
    bool m_offersModel;
};

// Only the addresses of these functions matter to the recording model, which never calls them: it
// notes whether the read-writer is null and ignores the others.
IZelUnknown* CreateNothing(IZelUnknown*) { return nullptr; }
void DestroyNothing(IZelUnknown*) {}
void ReadWriteNothing(IZelUnknown*, IZelStream*, ImplementationID) {}
IZelUnknown* CreateNoBoss() { return nullptr; }

// Records made in a test are pushed on the module's lists; the fixture puts
// the lists back afterwards.
class PlugInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list heads are saved before they are cleared, so that each test sees only the
        // records it makes itself.
        m_implementations = gImplementationRecords;
        m_bossCreators = gBossCreatorRecords;
        m_file = gPlugInResourceFile;
        gImplementationRecords = nullptr;
        gBossCreatorRecords = nullptr;
    }
    void TearDown() override
    {
        // The test's records were locals and are gone by now. Putting the old heads back drops the
        // pointers to them.
        gImplementationRecords = m_implementations;
        gBossCreatorRecords = m_bossCreators;
        gPlugInResourceFile = m_file;
        // Unload clears gPlugInHost, which may still point at a host that was local to the test.
        GetPlugIn()->Unload();
    }

private:
    ImplementationRecord* m_implementations = nullptr;
    BossCreatorRecord* m_bossCreators = nullptr;
    // Held by value, because a test overwrites the global itself.
    WBaseResourceAccess::ResourceStampwise m_file;
};

TEST_F(PlugInTest, WithoutRecordsRegisterAsksNothingOfTheHost)
{
    RecordingHost host(true);
    GetPlugIn()->Register(0x7001, &host);
    EXPECT_EQ(host.queries, 0);
    EXPECT_TRUE(host.model.calls.empty());
    // The host is stored even when there is nothing to register.
    EXPECT_EQ(gPlugInHost, &host);
}

TEST_F(PlugInTest, RegistersBossCreatorsFirstAndEachListNewestFirst)
{
    // Declaration order is the point of this test: records of both kinds are interleaved, and the
    // newest of each list has to come out first.
    ImplementationRecord a(0x7010, &CreateNothing, &DestroyNothing, nullptr, 0x7f00);
    BossCreatorRecord x(0x7020, &CreateNoBoss);
    ImplementationRecord b(0x7011, &CreateNothing, &DestroyNothing, &ReadWriteNothing, 0x7f00);
    // A record with a null creator stays on the list but yields no call, so 0x7021 is absent from
    // the expected calls.
    BossCreatorRecord skipped(0x7021, nullptr);
    BossCreatorRecord y(0x7022, &CreateNoBoss);
    ImplementationRecord c(0x7012, &CreateNothing, &DestroyNothing, nullptr, 0x7f00);
    EXPECT_EQ(a.GetID(), ImplementationID(0x7010));
    EXPECT_EQ(y.GetID(), ClassID(0x7022));

    RecordingHost host(true);
    GetPlugIn()->Register(0x7001, &host);
    // Boss creators made as x, y arrive as y, x; implementations a, b, c arrive as c, b, a. Each
    // implementation is followed at once by its interface type, for c 0x7012 ^ 0x7f00 = 0x0f12.
    // Only b carries a read-writer.
    const std::vector<Call> expected = {
        {"boss", 0x7001, 0x7022, false},
        {"boss", 0x7001, 0x7020, false},
        {"impl", 0x7001, 0x7012, false},
        {"type", 0x7001, 0x7012 ^ 0x7f00, false},
        {"impl", 0x7001, 0x7011, true},
        {"type", 0x7001, 0x7011 ^ 0x7f00, false},
        {"impl", 0x7001, 0x7010, false},
        {"type", 0x7001, 0x7010 ^ 0x7f00, false},
    };
    EXPECT_EQ(host.model.calls, expected);
    EXPECT_EQ(host.model.refs, 0); // every reference taken was given back
}

TEST_F(PlugInTest, HostWithoutObjectModelGetsNoRegistrations)
{
    ImplementationRecord a(0x7010, &CreateNothing, &DestroyNothing, nullptr, 0x7f00);
    BossCreatorRecord x(0x7020, &CreateNoBoss);
    RecordingHost host(false);
    GetPlugIn()->Register(0x7001, &host);
    // One record stands on each list, and each list costs one query: being refused for the first
    // does not keep the second from asking.
    EXPECT_EQ(host.queries, 2);
    EXPECT_TRUE(host.model.calls.empty());
}

TEST_F(PlugInTest, LoadAndUnloadSwitchTheGateway)
{
    IPlugIn* plugin = GetPlugIn();
    // Repeated calls hand out the same object, so state set through one pointer is seen through
    // the other.
    EXPECT_EQ(plugin, GetPlugIn());
    RecordingHost first(true), second(true);
    EXPECT_TRUE(plugin->Load(&first));
    EXPECT_EQ(gPlugInHost, &first);
    EXPECT_TRUE(plugin->Unload());
    EXPECT_EQ(gPlugInHost, nullptr);
    EXPECT_TRUE(plugin->Load(&second));
    EXPECT_EQ(gPlugInHost, &second);
    EXPECT_EQ(first.queries + second.queries, 0); // Load asks nothing of the host

    EXPECT_FALSE(plugin->HostQueryDefaultFalse());
    EXPECT_TRUE(plugin->HostQueryDefaultTrue());
    // Passing a different host here must not replace the one that Load stored.
    plugin->HostNotify(&first);
    EXPECT_EQ(gPlugInHost, &second);
}

TEST_F(PlugInTest, ProcessAttachStoresTheModulePathAndNothingElseDoes)
{
    // Static initialisation already attached this program.
    const std::string self = win32::GetModuleFileName(nullptr);
    EXPECT_EQ(GetPlugIn()->GetPlugInFile().GetPlatformString(), self);

    ZelString other("/elsewhere/Other.so");
    SetPlugInResourceFile(&other);
    // The address of a global of this program leads to the handle of the module that contains it.
    win32::HMODULE module = win32::GetModuleHandleFromAddress(&gPlugInResourceFile);
    // The path was just set to another file, so any reason that wrote it would show.
    for (uint32_t reason : {DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH}) {
        SCOPED_TRACE(reason);
        EXPECT_EQ(DllMain(module, reason, nullptr), 1);
        EXPECT_EQ(GetPlugIn()->GetPlugInFile().GetPlatformString(), "/elsewhere/Other.so");
    }
    EXPECT_EQ(DllMain(module, DLL_PROCESS_ATTACH, nullptr), 1);
    EXPECT_EQ(GetPlugIn()->GetPlugInFile().GetPlatformString(), self);

    // A null string marks the file as not set, and its path then reads as empty.
    SetPlugInResourceFile(nullptr);
    EXPECT_TRUE(gPlugInResourceFile.fNotSet);
    EXPECT_EQ(GetPlugIn()->GetPlugInFile().GetPlatformString(), "");

    // A handle the loader does not know leaves the path unknown.
    SetPlugInResourceFile(&other);
    // The address of a local variable serves as a handle that belongs to no module. The path was
    // set again just before, so fNotSet can only come from this attach.
    int notAModule = 0;
    EXPECT_EQ(DllMain(static_cast<win32::HMODULE>(&notAModule), DLL_PROCESS_ATTACH, nullptr), 1);
    EXPECT_TRUE(gPlugInResourceFile.fNotSet);
}

TEST_F(PlugInTest, ResourceAccessSelectsTheModuleWhileItLives)
{
    // Nothing may be selected at the start, or the null check after the scope would prove nothing.
    EXPECT_EQ(WBaseResourceAccess::CurrentResourceFile(), nullptr);
    {
        PlugInResourceAccess outer;
        EXPECT_EQ(WBaseResourceAccess::CurrentResourceFile()->GetPath(), win32::GetModuleFileName(nullptr));
        WBaseResourceAccess::ResourceStampwise other{ZelString("/other.so"), kFalse};
        {
            WBaseResourceAccess inner(other);
            EXPECT_EQ(WBaseResourceAccess::CurrentResourceFile()->GetPath(), "/other.so");
        }
        // The pointers are compared, not the paths: when the inner access ends, the very object
        // that the outer one selected is current again.
        EXPECT_EQ(WBaseResourceAccess::CurrentResourceFile(), outer.GetResourceFile());
    }
    EXPECT_EQ(WBaseResourceAccess::CurrentResourceFile(), nullptr);
}

} // namespace

namespace {

// Host and plug-ins are built apart: the operations must sit in the slots
// the interfaces give (Itanium C++ ABI: the table pointer leads the object).
template <class R, class... A>
R CallSlot(void* object, size_t slot, A... args)
{
    // The first word of the object is its table pointer. The object itself goes in as the hidden
    // first argument. Callers spell out the argument types, because a deduced RecordingHost* or
    // null pointer type would not match the slot's signature.
    void** table = *static_cast<void***>(object);
    return reinterpret_cast<R (*)(void*, A...)>(table[slot])(object, args...);
}

TEST_F(PlugInTest, OperationsSitInTheirSlots)
{
    // Without a record, Register would leave the model uncalled and slot 6 would have less to
    // show.
    ImplementationRecord a(0x7010, &CreateNothing, &DestroyNothing, nullptr, 0x7f00);
    RecordingHost host(true);
    void* plugin = GetPlugIn();
    EXPECT_EQ((CallSlot<bool16, IZelUnknown*>(plugin, 0, &host)), kTrue); // Load
    EXPECT_EQ(gPlugInHost, &host);
    EXPECT_EQ(CallSlot<bool16>(plugin, 1), kTrue); // Unload
    EXPECT_EQ(gPlugInHost, nullptr);
    EXPECT_EQ(CallSlot<bool16>(plugin, 2), kFalse); // HostQueryDefaultFalse
    EXPECT_EQ(CallSlot<bool16>(plugin, 3), kTrue);  // HostQueryDefaultTrue
    CallSlot<void, void*>(plugin, 4, nullptr);       // HostNotify
    CallSlot<void, PluginID, IZelUnknown*>(plugin, 6, PluginID(0x7001), &host); // Register
    EXPECT_EQ(gPlugInHost, &host);
    // An assertion that stops the test, since the checks further down index the calls from
    // position 2.
    ASSERT_EQ(host.model.calls.size(), 2u); // the implementation and its interface type

    // IObjectModel: slot 3 takes boss creators, slot 4 implementations.
    CallSlot<void, PluginID, ClassID, BossCreator>(&host.model, 3, PluginID(1), ClassID(2), &CreateNoBoss);
    CallSlot<void, PluginID, ImplementationID, ImplementationCreator, ImplementationDestroyer,
             ImplementationReadWriter>(&host.model, 4, PluginID(1), ImplementationID(3), &CreateNothing,
                                       &DestroyNothing, nullptr);
    // Slot 5 answers class information, 6 a class iterator; 7 and 8 take interface types.
    CallSlot<void, PluginID, ImplementationID, ZelIID>(&host.model, 7, PluginID(1), ImplementationID(3), ZelIID(5));
    CallSlot<void, PluginID, ZelIID, ZelIID>(&host.model, 8, PluginID(1), ZelIID(8), ZelIID(5));
    // Two calls from Register and four made directly through the slots; the indexing below relies
    // on this size.
    ASSERT_EQ(host.model.calls.size(), 6u);
    EXPECT_EQ(host.model.calls[2], (Call{"boss", 1, 2, false}));
    EXPECT_EQ(host.model.calls[3], (Call{"impl", 1, 3, false}));
    EXPECT_EQ(host.model.calls[4], (Call{"type", 1, 3 ^ 5, false}));
    EXPECT_EQ(host.model.calls[5], (Call{"iid", 1, 8 ^ 5, false}));
    // IZelUnknown: slot 0 QueryInterface, 1 AddRef, 2 Release.
    EXPECT_EQ((CallSlot<IZelUnknown*, ZelIID>(&host, 0, IID_IOBJECTMODEL)), &host.model);
    CallSlot<void>(&host.model, 1);
    // One reference comes from QueryInterface and one from slot 1; those taken during Register
    // were already returned.
    EXPECT_EQ(host.model.refs, 2);
    CallSlot<void>(&host.model, 2);
    CallSlot<void>(&host.model, 2);
    EXPECT_EQ(host.model.refs, 0);
}

} // namespace
