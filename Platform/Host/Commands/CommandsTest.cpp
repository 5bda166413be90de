// Commands with undo, sequences and scheduling; subjects; the service
// registry and signals, on a started host with the layer's part registered.
#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Commands/CommandsPart.h"

#include "Platform/Host/Database/TestItems.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace hosttest;

constexpr ClassID kSetValueCmdBoss{0xfe60};
constexpr ClassID kObserverBoss{0xfe61};
constexpr ClassID kProviderBoss{0xfe62};
constexpr ServiceID kTestService{0xfe63};

// Sets the value of each item of its item list to its IIntData; a negative
// value fails (after the change is made, which must be put back); 1000
// throws; 7 also processes a nested command setting the next UID to 70.
class CSetValueCmd : public Command {
public:
    explicit CSetValueCmd(IZelUnknown* boss) : Command(boss) {}
    static inline int undone = 0;

protected:
    void Do() override
    {
        InterfacePtr<IIntData> data(this, IIntData::kDefaultIID);
        const int32_t v = data->Get();
        if (v == 1000)
            throw std::runtime_error("thrown from Do");
        const UIDList& items = *GetItemList();
        for (int32_t i = 0; i < items.Length(); ++i)
            InterfacePtr<IItem>(items.GetRef(i), IItem::kDefaultIID)->SetValue(v);
        if (v == 7) {
            InterfacePtr<ICommand> inner(CmdUtils::CreateCommand(kSetValueCmdBoss));
            InterfacePtr<IIntData>(inner, IIntData::kDefaultIID)->Set(70);
            inner->SetItemList(UIDList(items.GetDataBase(), {UID(items[0].Get() + 1)}));
            CmdUtils::ProcessCommand(inner);
        }
        if (v < 0)
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
    }
    void Undo() override { ++undone; }
    ZelString* CreateName() override { return new ZelString("Set Value"); }
};

class CountingObserver : public CObserver {
public:
    explicit CountingObserver(IZelUnknown* boss) : CObserver(boss, IObserver::kDefaultIID) {}
    static inline std::vector<std::string> log;
    static inline ISubject* detachFrom = nullptr;
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void*) override
    {
        log.push_back(std::to_string(change.Get()) + "/" + std::to_string(protocol.Get()));
        if (detachFrom)
            detachFrom->DetachObserver(this, protocol, IObserver::kDefaultIID);
        if (change == ClassID(99))
            throw std::runtime_error("observer failed");
    }
};

class CTestProvider : public CServiceProvider {
public:
    explicit CTestProvider(IZelUnknown* boss) : CServiceProvider(boss, kTestService) {}
};

class CTestResponder : public CResponder {
public:
    explicit CTestResponder(IZelUnknown* boss) : CResponder(boss) {}
    static inline std::vector<uint32_t> heard;
    void Respond(ISignalMgr* mgr) override { heard.push_back(mgr->GetSignal().Get()); }
};

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_host.RegisterHostPart(host::RegisterCommandsPart), "");
        RegisterItems(m_host.Model());
        ASSERT_EQ(m_host.RegisterHostPart([](host::HostRegistrar& r) {
            r.Implementation<CSetValueCmd>(0xfe60);
            r.Implementation<CountingObserver>(0xfe61);
            r.Implementation<CTestProvider>(0xfe62);
            r.Implementation<CTestResponder>(0xfe64);
            std::string e = r.Class(kSetValueCmdBoss, kInvalidClass, {{0x1001, 0xfe60}, {0x1002, 0x1007}});
            e += r.Class(kObserverBoss, kInvalidClass, {{0xfe30, 0xfe61}, {0x119, 0x12d}});
            e += r.Class(kProviderBoss, kInvalidClass, {{0x124, 0xfe62}, {0x169, 0xfe64}});
            return e;
        }),
                  "");
        ASSERT_EQ(m_host.StartUp(), "");
        m_db = std::make_unique<host::DataBase>(m_host.Model(), ClassID(0xfe72));
        for (int i = 0; i < 10; ++i)
            (void)m_db->NewUID(kItemBoss);
        m_db->WriteBackAll();
        Processor().Track(m_db.get());
        CSetValueCmd::undone = 0;
    }
    void TearDown() override
    {
        Processor().Untrack(m_db.get());
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
    host::CommandProcessor& Processor() { return *host::TheCommandProcessor(); }
    int32_t Value(UID uid) { return InterfacePtr<IItem>(m_db.get(), uid, IItem::kDefaultIID)->Value(); }
    int32_t Set(std::vector<UID> uids, int32_t v)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetValueCmdBoss));
        InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Set(v);
        cmd->SetItemList(UIDList(m_db.get(), std::move(uids)));
        return CmdUtils::ProcessCommand(cmd);
    }

    host::PlugInHost m_host;
    std::unique_ptr<host::DataBase> m_db;
};

TEST_F(CommandsTest, UndoAndRedoGiveBackTheRecordsInNamedSteps)
{
    std::vector<uint8_t> after, now;
    ASSERT_EQ(Set({UID(3)}, 5), 0);
    ASSERT_EQ(Set({UID(3), UID(4)}, 6), 0);
    ASSERT_TRUE(m_db->StoredSection(UID(3), kItemImpl, after));
    Utils<ICmdUtils> cmds;
    EXPECT_EQ(cmds->GetUndoCount(), 2);
    ZelString name;
    cmds->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Set Value");

    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Value(UID(3)), 5);
    EXPECT_EQ(Value(UID(4)), 0);
    EXPECT_EQ(CSetValueCmd::undone, 1) << "the command's own Undo runs too";
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Value(UID(3)), 0);
    EXPECT_EQ(cmds->Undo(), 1) << "nothing left";
    ASSERT_EQ(cmds->Redo(), 0);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Value(UID(4)), 6);
    ASSERT_TRUE(m_db->StoredSection(UID(3), kItemImpl, now));
    EXPECT_EQ(now, after);

    // A new step after an undo clears the redo side.
    ASSERT_EQ(cmds->Undo(), 0);
    ASSERT_EQ(Set({UID(5)}, 9), 0);
    EXPECT_FALSE(cmds->CanRedo());
}

TEST_F(CommandsTest, ADatabaseThatGoesWhileTrackedTakesItsStepsWithIt)
{
    ASSERT_EQ(Set({UID(3)}, 5), 0);
    Utils<ICmdUtils> cmds;
    ASSERT_EQ(cmds->GetUndoCount(), 1);
    m_db.reset(); // never untracked by its owner
    EXPECT_EQ(cmds->GetUndoCount(), 0);
    EXPECT_EQ(cmds->Undo(), 1) << "nothing of it is left to undo";
    m_db = std::make_unique<host::DataBase>(m_host.Model(), ClassID(0xfe72));
}

TEST_F(CommandsTest, AFailedCommandPutsItsChangesBackAndTheCodeStays)
{
    struct Case {
        int32_t value;
        const char* text;
    } cases[] = {{-1, "Error 1"}, {1000, "command: thrown from Do"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(Set({UID(2)}, c.value), IErrorUtils::kFailure);
        EXPECT_EQ(Value(UID(2)), 0);
        Utils<IErrorUtils> errors;
        EXPECT_EQ(errors->GetGlobalErrorString().GetPlatformString(), c.text);
        EXPECT_EQ(Set({UID(2)}, 4), IErrorUtils::kFailure) << "a set code refuses the next command";
        EXPECT_EQ(Value(UID(2)), 0);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), 0);
    }
}

TEST_F(CommandsTest, NestedCommandsAndSequencesFormOneStep)
{
    ASSERT_EQ(Set({UID(2)}, 7), 0); // sets UID 3 to 70 through a nested command
    EXPECT_EQ(Value(UID(3)), 70);
    Utils<ICmdUtils> cmds;
    EXPECT_EQ(cmds->GetUndoCount(), 1);
    cmds->Undo();
    EXPECT_EQ(Value(UID(2)), 0);
    EXPECT_EQ(Value(UID(3)), 0);

    ICommandSequence* seq = cmds->BeginCommandSequence();
    ASSERT_TRUE(seq);
    seq->SetName(ZelString("Two at once"));
    Set({UID(5)}, 1);
    Set({UID(6)}, 2);
    EXPECT_EQ(cmds->CanUndo(), kFalse) << "not while a sequence is open";
    ASSERT_EQ(cmds->EndCommandSequence(seq), 0);
    ZelString name;
    cmds->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Two at once");
    cmds->Undo();
    EXPECT_EQ(Value(UID(5)) + Value(UID(6)), 0);

    seq = cmds->BeginCommandSequence();
    Set({UID(5)}, 1);
    cmds->AbortCommandSequence(seq);
    EXPECT_EQ(Value(UID(5)), 0);
    EXPECT_EQ(cmds->GetUndoCount(), 0);
}

TEST_F(CommandsTest, ScheduledCommandsRunAfterTheCurrentOneAndBracketsAreSteps)
{
    InterfacePtr<ICommand> later(CmdUtils::CreateCommand(kSetValueCmdBoss));
    InterfacePtr<IIntData>(later, IIntData::kDefaultIID)->Set(3);
    later->SetItemList(UIDList(m_db.get(), {UID(8)}));
    ASSERT_EQ(CmdUtils::ScheduleCommand(later), 0);
    EXPECT_EQ(Value(UID(8)), 0);
    ASSERT_EQ(Set({UID(9)}, 1), 0);
    EXPECT_EQ(Value(UID(8)), 3) << "ran at the end of the command";
    EXPECT_EQ(later->GetCommandState(), ICommand::kDone);

    m_db->BeginTransaction("Bracket");
    InterfacePtr<IItem>(m_db.get(), UID(4), IItem::kDefaultIID)->SetValue(44);
    m_db->EndTransaction();
    ZelString name;
    Utils<ICmdUtils>()->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Bracket");
    Utils<ICmdUtils>()->Undo();
    EXPECT_EQ(Value(UID(4)), 0);
}

TEST_F(CommandsTest, SubjectsTellObserversByProtocolAndSurviveTheirFailures)
{
    InterfacePtr<ISubject> subject(CreateObjectTyped<ISubject>(kObserverBoss));
    InterfacePtr<IObserver> a(CreateObjectTyped<IObserver>(kObserverBoss));
    InterfacePtr<IObserver> b(CreateObjectTyped<IObserver>(kObserverBoss));
    CountingObserver::log.clear();
    subject->AttachObserver(a, 0x110, IObserver::kDefaultIID);
    subject->AttachObserver(a, 0x110, IObserver::kDefaultIID); // once only
    subject->AttachObserver(b, 0xe02, IObserver::kDefaultIID);
    EXPECT_EQ(subject->CountObservers(0x110), 1);
    subject->Change(1, 0x110);
    subject->Change(2, 0xe02);
    subject->Change(99, 0x110); // the observer throws: swallowed
    subject->Mute(kTrue);
    subject->Change(3, 0x110);
    subject->Mute(kFalse);
    EXPECT_EQ(CountingObserver::log, (std::vector<std::string>{"1/272", "2/3586", "99/272"}));

    // Detaching during a broadcast: the detached one is not called again.
    subject->AttachObserver(b, 0x110, IObserver::kDefaultIID);
    CountingObserver::log.clear();
    CountingObserver::detachFrom = subject;
    subject->Change(4, 0x110);
    subject->Change(5, 0x110);
    CountingObserver::detachFrom = nullptr;
    EXPECT_EQ(CountingObserver::log, (std::vector<std::string>{"4/272", "4/272"}));
    EXPECT_EQ(subject->CountObservers(0x110), 0);
}

TEST_F(CommandsTest, TheRegistryFindsProvidersAndSignalsReachTheirResponders)
{
    InterfacePtr<IK2ServiceRegistry> registry(m_host.HostObject(), IK2ServiceRegistry::kDefaultIID);
    ASSERT_TRUE(registry);
    EXPECT_EQ(registry->GetServiceProviderCount(kTestService), 1);
    EXPECT_EQ(registry->GetNthServiceProviderClass(kTestService, 0), kProviderBoss);
    EXPECT_TRUE(InterfacePtr<IK2ServiceProvider>(registry->QueryServiceProviderByClassID(kTestService, kProviderBoss)));
    EXPECT_FALSE(InterfacePtr<IK2ServiceProvider>(registry->QueryServiceProviderByClassID(kTestService, 0x9d04)));
    EXPECT_EQ(registry->GetServiceProviderCount(0x813c), 0);

    InterfacePtr<ISignalMgr> mgr(CreateObjectTyped<ISignalMgr>(host::kSignalMgrBoss));
    ASSERT_TRUE(mgr);
    CTestResponder::heard.clear();
    EXPECT_EQ(host::SignalResponders(registry, kTestService, mgr), 1);
    EXPECT_EQ(CTestResponder::heard, std::vector<uint32_t>{kTestService.Get()});
}

TEST_F(CommandsTest, DeletedObjectsComeBackWithTheirDataOnUndo)
{
    ASSERT_EQ(Set({UID(3), UID(4)}, 8), 0);
    InterfacePtr<ICommand> del(CmdUtils::CreateCommand(host::kDeleteUIDsCmdBoss));
    ASSERT_TRUE(del);
    del->SetItemList(UIDList(m_db.get(), {UID(3), UID(4)}));
    ASSERT_EQ(CmdUtils::ProcessCommand(del), 0);
    EXPECT_FALSE(m_db->IsValidUID(UID(3)));
    EXPECT_FALSE(m_db->IsValidUID(UID(4)));
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    ASSERT_TRUE(m_db->IsValidUID(UID(4)));
    EXPECT_EQ(Value(UID(3)), 8);
    EXPECT_EQ(Value(UID(4)), 8);

    InterfacePtr<ICommand> nothing(CmdUtils::CreateCommand(host::kDeleteUIDsCmdBoss));
    EXPECT_EQ(CmdUtils::ProcessCommand(nothing), IErrorUtils::kFailure) << "no item list, no database";
}

} // namespace
