// Commands with undo, sequences and scheduling; subjects; the service
// registry and signals, on a started host with the layer's part registered.
#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Commands/CommandsPart.h"

#include "Platform/Host/Database/TestItems.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHostCommands.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace hosttest;

// These numbers are test-local IDs that SetUp registers. A class ID and an implementation ID may
// share a number, as 0xfe60 does here, because the registration call tells the two kinds apart. A
// class is a list of {interface ID, implementation ID} pairs, so {0x1002, 0x1007} gives a command
// the host's kIntDataImpl.
constexpr ClassID kSetValueCmdBoss{0xfe60};
constexpr ClassID kObserverBoss{0xfe61};
constexpr ClassID kProviderBoss{0xfe62};
constexpr ServiceID kTestService{0xfe63};
constexpr ClassID kFailingCmdBoss{0xfe65};
constexpr ClassID kDocRootBoss{0xfe66}; // a document's root: an item and a subject
constexpr ClassID kModelObserverBoss{0xfe67};

// Sets the value of each item of its item list to its IIntData; a negative
// value fails (after the change is made, which must be put back); 1000
// throws; 7 also processes a nested command setting the next UID to 70.
class CSetValueCmd : public Command {
public:
    explicit CSetValueCmd(IZelUnknown* boss) : Command(boss) {}
    // Static, because the commands are created through the model and the tests hold no pointer to
    // the implementation. It outlives a test, so SetUp sets it back to 0.
    static inline int undone = 0;

protected:
    void Do() override
    {
        InterfacePtr<IIntData> data(this, IIntData::kDefaultIID);
        const int32_t v = data->Get();
        // Thrown before the loop, so with 1000 no item has been touched yet. The negative case
        // below fails after the writes, and the two together cover both sides of the put-back.
        if (v == 1000)
            throw std::runtime_error("thrown from Do");
        const UIDList& items = *GetItemList();
        for (int32_t i = 0; i < items.Length(); ++i)
            InterfacePtr<IItem>(items.GetRef(i), IItem::kDefaultIID)->SetValue(v);
        if (v == 7) {
            // With items {2} and value 7 the nested command gets the list {3} and the value 70. As
            // 70 is not 7, the recursion ends there. It is processed while the outer Do is still
            // running, which is what makes it nested.
            InterfacePtr<ICommand> inner(CmdUtils::CreateCommand(kSetValueCmdBoss));
            InterfacePtr<IIntData>(inner, IIntData::kDefaultIID)->Set(70);
            inner->SetItemList(UIDList(items.GetDataBase(), {UID(items[0].Get() + 1)}));
            CmdUtils::ProcessCommand(inner);
        }
        if (v < 0)
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
    }
    // Counts the call and restores nothing. The old values return from the step's stored images,
    // so a test can check the data and the call of Undo separately.
    void Undo() override { ++undone; }
    ZelString* CreateName() override { return new ZelString("Set Value"); }
};

// Sets the first item of its item list to 5; throws from the call its
// IIntData names.
class CFailingCmd : public Command {
public:
    explicit CFailingCmd(IZelUnknown* boss) : Command(boss) {}
    // The values are compared with the command's IIntData. 0 matches none of them, so a command
    // created with 0 runs through without throwing.
    enum Where { kInDoNotify = 1, kInUndo = 2, kInRedo = 3 };

protected:
    // Writes before any of the throwing calls can run, so a failure in DoNotify comes with a
    // change to put back: UID 2 goes from 0 to 5 and must read 0 again.
    void Do() override { InterfacePtr<IItem>(GetItemList()->GetRef(0), IItem::kDefaultIID)->SetValue(5); }
    void DoNotify() override { ThrowIf(kInDoNotify, "DoNotify"); }
    void Undo() override { ThrowIf(kInUndo, "Undo"); }
    void Redo() override { ThrowIf(kInRedo, "Redo"); }

private:
    void ThrowIf(int32_t where, const char* call)
    {
        if (InterfacePtr<IIntData>(this, IIntData::kDefaultIID)->Get() == where)
            throw std::runtime_error(std::string("thrown from ") + call);
    }
};

// Hears the model-change protocol: logs "<change class>:<command state>";
// throws on hearing a command in the state throwOn.
class ModelObserver : public CObserver {
public:
    explicit ModelObserver(IZelUnknown* boss) : CObserver(boss, IObserver::kDefaultIID) {}
    static inline std::vector<std::string> log;
    // -1 stands for no throw. The state is logged before it is compared, so the call that throws
    // still leaves its entry in the log.
    static inline int32_t throwOn = -1;
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        // changedBy is an untyped pointer that may be read as a command under this protocol alone,
        // so the protocol and null checks must stay ahead of the cast.
        if (protocol != IID_IMODELCHANGEPROTOCOL || !changedBy)
            return;
        const ICommand::CommandState state = static_cast<ICommand*>(changedBy)->GetCommandState();
        log.push_back(std::to_string(change.Get()) + ":" + std::to_string(state));
        if (state == throwOn)
            throw std::runtime_error("observer failed");
    }
};

// Announces the set-value command on its database's root under a protocol
// of its own, as the host's layers announce theirs.
constexpr ZelIID kSetValueProtocol{0xfe6a};
// Sits on the same boss as CSetValueCmd, registered under ICommandAnnouncer's ID. The command does
// not call it: it is called from outside with the command in its current state, so one Announce
// serves do, undo, redo and put-back.
class CSetValueAnnouncer : public CZelImplementation<host::ICommandAnnouncer> {
public:
    explicit CSetValueAnnouncer(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Announce(ICommand* cmd) override
    {
        // The database is taken from the item list, so the command needs its list set before it is
        // processed. A root without a subject is passed over silently.
        IDataBase* db = cmd->GetItemList()->GetDataBase();
        if (InterfacePtr<ISubject> root{db, db->GetRootUID(), ISubject::kDefaultIID})
            root->Change(kSetValueCmdBoss, kSetValueProtocol, cmd);
    }
};

// Hears the set-value protocol: logs "<first item>:<command state>:<its
// value now>", so a line tells whether the data were back when it came.
class AnnouncedObserver : public CObserver {
public:
    explicit AnnouncedObserver(IZelUnknown* boss) : CObserver(boss, IObserver::kDefaultIID) {}
    static inline std::vector<std::string> log;
    void Update(ClassID, ISubject*, ZelIID protocol, void* changedBy) override
    {
        if (protocol != kSetValueProtocol || !changedBy)
            return;
        auto* cmd = static_cast<ICommand*>(changedBy);
        const UIDRef item = cmd->GetItemList()->GetRef(0);
        InterfacePtr<IItem> data(item, IItem::kDefaultIID);
        // The value is read at the moment of the call, not remembered, which lets the log prove
        // the order of data and notification. "3:3:0" means that item 3 already held 0 when its
        // undo was heard. An item that cannot be reached is logged as -1.
        log.push_back(std::to_string(item.GetUID().Get()) + ":" + std::to_string(cmd->GetCommandState()) + ":" +
                      std::to_string(data ? data->Value() : -1));
    }
};

// Logs "<change>/<protocol>" in decimal, so change 1 under 0x110 reads "1/272". It can also detach
// itself in the middle of a broadcast, or throw on change 99, and it logs first in both cases.
class CountingObserver : public CObserver {
public:
    explicit CountingObserver(IZelUnknown* boss) : CObserver(boss, IObserver::kDefaultIID) {}
    static inline std::vector<std::string> log;
    // A borrowed pointer shared by all instances. The test that sets it must clear it again before
    // the subject goes.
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

// Placed on kProviderBoss beside CTestResponder: the registry finds the boss through the
// provider's service, and the signal then reaches the responder on that same boss.
class CTestProvider : public CServiceProvider {
public:
    explicit CTestProvider(IZelUnknown* boss) : CServiceProvider(boss, kTestService) {}
};

class CTestResponder : public CResponder {
public:
    explicit CTestResponder(IZelUnknown* boss) : CResponder(boss) {}
    static inline std::vector<uint32_t> heard;
    static inline bool fails = false;
    void Respond(ISignalMgr* mgr) override
    {
        // Records the signal the manager carries at the time of the call, which shows that it was
        // set before the responders ran. The entry is made before the throw, so a failing
        // responder is still seen to have been called.
        heard.push_back(mgr->GetSignal().Get());
        if (fails)
            throw std::runtime_error("responder failed");
    }
};

// A provider that cannot say its services.
class CFailingProvider : public CServiceProvider {
public:
    explicit CFailingProvider(IZelUnknown* boss) : CServiceProvider(boss, kTestService) {}
    // Names kTestService in its constructor but throws when asked for its services, so it must not
    // appear in the provider count for that service.
    void GetServiceIDs(std::vector<ServiceID>&) override { throw std::runtime_error("no services"); }
};

class CommandsTest : public ::testing::Test {
protected:
    // The order matters: the commands part, the items and the test classes are registered first,
    // then the host is started, and the database is made from the started model. The service
    // registry is built during StartUp, so a provider class has to be known before it.
    void SetUp() override
    {
        ASSERT_EQ(m_host.RegisterHostPart(host::RegisterCommandsPart), "");
        RegisterItems(m_host.Model());
        ASSERT_EQ(m_host.RegisterHostPart([](host::HostRegistrar& r) {
            r.Implementation<CSetValueCmd>(0xfe60);
            r.Implementation<CountingObserver>(0xfe61);
            r.Implementation<CTestProvider>(0xfe62);
            r.Implementation<CTestResponder>(0xfe64);
            r.Implementation<CFailingCmd>(0xfe65);
            r.Implementation<ModelObserver>(0xfe67);
            r.Implementation<CFailingProvider>(0xfe68);
            r.Implementation<CSetValueAnnouncer>(0xfe69);
            r.Implementation<AnnouncedObserver>(0xfe6a);
            std::string e = r.Class(kSetValueCmdBoss, kInvalidClass,
                                    {{0x1001, 0xfe60}, {0x1002, 0x1007}, {host::ICommandAnnouncer::kDefaultIID.Get(), 0xfe69}});
            e += r.Class(0xfe6a, kInvalidClass, {{0xfe30, 0xfe6a}});
            e += r.Class(kFailingCmdBoss, kInvalidClass, {{0x1001, 0xfe65}, {0x1002, 0x1007}});
            e += r.Class(kDocRootBoss, kInvalidClass, {{0xfe70, 0xfe70}, {0x119, 0x12d}});
            e += r.Class(kModelObserverBoss, kInvalidClass, {{0xfe30, 0xfe67}});
            e += r.Class(0xfe68, kInvalidClass, {{0x124, 0xfe68}});
            e += r.Class(kObserverBoss, kInvalidClass, {{0xfe30, 0xfe61}, {0x119, 0x12d}});
            e += r.Class(kProviderBoss, kInvalidClass, {{0x124, 0xfe62}, {0x169, 0xfe64}});
            return e;
        }),
                  "");
        ASSERT_EQ(m_host.StartUp(), "");
        // Copied at once, because LastError keeps changing as tests cause failures. The expected
        // text comes from CFailingProvider, whose exception does not stop StartUp from succeeding.
        m_startError = m_host.Model().LastError();
        m_db = std::make_unique<host::DataBase>(m_host.Model(), kDocRootBoss);
        // The root is a kDocRootBoss, which carries the subject the observers attach to. The tests
        // name items by fixed UIDs from 2 to 9 and expect them to start at 0, so the number and
        // order of objects made here matter.
        for (int i = 0; i < 10; ++i)
            (void)m_db->NewUID(kItemBoss);
        m_db->WriteBackAll();
        // Tracking ties the database to the processor's undo history. It starts once the items
        // exist, and the tests count on an empty history at this point: the first command must
        // give an undo count of 1.
        Processor().Track(m_db.get());
        CSetValueCmd::undone = 0;
        ModelObserver::log.clear();
        ModelObserver::throwOn = -1;
    }
    void TearDown() override
    {
        // The observer is detached while the database and its root are still there. m_observer is
        // empty in tests that never called Observe.
        if (m_observer)
            RootSubject()->DetachObserver(m_observer, IID_IMODELCHANGEPROTOCOL, IObserver::kDefaultIID);
        Processor().Untrack(m_db.get());
        // A code left set makes ProcessCommand refuse the next command, so a test that ends on an
        // expected failure must not leave it behind.
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
    InterfacePtr<ISubject> RootSubject() { return {m_db.get(), m_db->GetRootUID(), ISubject::kDefaultIID}; }
    // A ModelObserver on the database's root, by the model-change protocol.
    void Observe()
    {
        // Kept in a member rather than a local, so the observer stays alive for the whole test and
        // TearDown can detach the very same object.
        m_observer = InterfacePtr<IObserver>(CreateObjectTyped<IObserver>(kModelObserverBoss));
        RootSubject()->AttachObserver(m_observer, IID_IMODELCHANGEPROTOCOL, IObserver::kDefaultIID);
    }
    // Returns the command ready but not yet processed, so that the caller can check its state
    // afterwards. where is one of CFailingCmd's values, or 0 for a command that does not throw.
    InterfacePtr<ICommand> Failing(int32_t where)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kFailingCmdBoss));
        InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Set(where);
        cmd->SetItemList(UIDList(m_db.get(), {UID(2)}));
        return cmd;
    }
    std::string ErrorText() { return Utils<IErrorUtils>()->GetGlobalErrorString().GetPlatformString(); }
    host::CommandProcessor& Processor() { return *host::TheCommandProcessor(); }
    // Asks the database afresh on each call, so it sees the data after an undo, redo or put-back.
    // The UID must name a live item, since the pointer is used unchecked.
    int32_t Value(UID uid) { return InterfacePtr<IItem>(m_db.get(), uid, IItem::kDefaultIID)->Value(); }
    // Runs a whole set-value command and gives ProcessCommand's answer: 0 for success, kFailure
    // (1) otherwise. It does not clear the global error code, so after an expected failure the
    // test must do that before the next Set can work.
    int32_t Set(std::vector<UID> uids, int32_t v)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetValueCmdBoss));
        InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Set(v);
        cmd->SetItemList(UIDList(m_db.get(), std::move(uids)));
        return CmdUtils::ProcessCommand(cmd);
    }

    // Members are destroyed in reverse order, so the observer and the database go before the host
    // whose model they were made from. Keep m_host first.
    host::PlugInHost m_host;
    std::unique_ptr<host::DataBase> m_db;
    InterfacePtr<IObserver> m_observer;
    std::string m_startError;
};

TEST_F(CommandsTest, UndoAndRedoGiveBackTheRecordsInNamedSteps)
{
    std::vector<uint8_t> after, now;
    ASSERT_EQ(Set({UID(3)}, 5), 0);
    ASSERT_EQ(Set({UID(3), UID(4)}, 6), 0);
    // Keeps the stored bytes of UID 3 after the second step. They are compared again after undo
    // and redo, which is stricter than comparing values: the redone record must be identical byte
    // for byte.
    ASSERT_TRUE(m_db->StoredSection(UID(3), kItemImpl, after));
    Utils<ICmdUtils> cmds;
    EXPECT_EQ(cmds->GetUndoCount(), 2);
    ZelString name;
    cmds->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Set Value");

    // The first step set item 3 to 5, the second set items 3 and 4 to 6. Undoing the second must
    // therefore give 5 and 0, not 0 and 0: an undo goes back one step, not to the start.
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Value(UID(3)), 5);
    EXPECT_EQ(Value(UID(4)), 0);
    EXPECT_EQ(CSetValueCmd::undone, 1) << "the command's own Undo runs too";
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Value(UID(3)), 0);
    // An undo on an empty history answers 1 but leaves no global error code behind, as the Set
    // further down succeeds without clearing one.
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
    // Destroying the database while the processor still tracks it must drop its steps, as their
    // images belong to a database that no longer exists.
    m_db.reset(); // never untracked by its owner
    EXPECT_EQ(cmds->GetUndoCount(), 0);
    EXPECT_EQ(cmds->Undo(), 1) << "nothing of it is left to undo";
    // TearDown passes m_db to Untrack, so a new database takes the place of the destroyed one.
    // This one was never tracked.
    m_db = std::make_unique<host::DataBase>(m_host.Model(), ClassID(0xfe72));
}

TEST_F(CommandsTest, AFailedCommandPutsItsChangesBackAndTheCodeStays)
{
    struct Case {
        int32_t value;
        // The expected global error string. -1 sets a bare code, which reads "Error 1". The
        // exception's own text is kept behind the prefix "command: ".
        const char* text;
    } cases[] = {{-1, "Error 1"}, {1000, "command: thrown from Do"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(Set({UID(2)}, c.value), IErrorUtils::kFailure);
        EXPECT_EQ(Value(UID(2)), 0);
        Utils<IErrorUtils> errors;
        EXPECT_EQ(errors->GetGlobalErrorString().GetPlatformString(), c.text);
        // The refused command would have written 4, so the value 0 checked next shows that its Do
        // never took effect.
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
    // One undo takes back both the outer write to item 2 and the nested write to item 3, because
    // the nested command recorded into the outer one's step.
    cmds->Undo();
    EXPECT_EQ(Value(UID(2)), 0);
    EXPECT_EQ(Value(UID(3)), 0);

    ICommandSequence* seq = cmds->BeginCommandSequence();
    ASSERT_TRUE(seq);
    // The sequence's name replaces those of its commands: the step is called "Two at once", not
    // "Set Value".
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
    // The earlier steps were all undone and an aborted sequence leaves none, so the undo side is
    // empty.
    EXPECT_EQ(cmds->GetUndoCount(), 0);
}

TEST_F(CommandsTest, ScheduledCommandsRunAfterTheCurrentOneAndBracketsAreSteps)
{
    InterfacePtr<ICommand> later(CmdUtils::CreateCommand(kSetValueCmdBoss));
    InterfacePtr<IIntData>(later, IIntData::kDefaultIID)->Set(3);
    later->SetItemList(UIDList(m_db.get(), {UID(8)}));
    // Scheduling answers 0 without running anything, as the value still being 0 shows. The command
    // waits until the next processed command has finished, here the Set on item 9.
    ASSERT_EQ(CmdUtils::ScheduleCommand(later), 0);
    EXPECT_EQ(Value(UID(8)), 0);
    ASSERT_EQ(Set({UID(9)}, 1), 0);
    EXPECT_EQ(Value(UID(8)), 3) << "ran at the end of the command";
    EXPECT_EQ(later->GetCommandState(), ICommand::kDone);

    // A change made straight on an item, without a command, becomes undoable through the bracket,
    // and the bracket's text becomes the step's name.
    m_db->BeginTransaction("Bracket");
    InterfacePtr<IItem>(m_db.get(), UID(4), IItem::kDefaultIID)->SetValue(44);
    m_db->EndTransaction();
    ZelString name;
    Utils<ICmdUtils>()->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Bracket");
    Utils<ICmdUtils>()->Undo();
    EXPECT_EQ(Value(UID(4)), 0);
}

// A command run while a change bracket is open joins the bracket's step: what
// the bracket changed before and after it and what the command changed are
// undone and redone together; a command failing inside puts back only its own.
TEST_F(CommandsTest, ACommandInsideABracketJoinsTheBracketsStep)
{
    Utils<ICmdUtils> cmds;
    CSetValueCmd::undone = 0;
    m_db->BeginTransaction("Bracket");
    InterfacePtr<IItem>(m_db.get(), UID(4), IItem::kDefaultIID)->SetValue(44);
    ASSERT_EQ(Set({UID(5)}, 55), 0);
    // The failing command writes -1 to item 7 and is put back alone: items 4 and 5, changed
    // earlier in the same bracket, must keep 44 and 55. Its code is cleared next, or the following
    // Set would be refused.
    EXPECT_NE(Set({UID(7)}, -1), 0);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    ICommandSequence* seq = cmds->BeginCommandSequence();
    ASSERT_EQ(Set({UID(8)}, 88), 0);
    ASSERT_EQ(cmds->EndCommandSequence(seq), 0);
    InterfacePtr<IItem>(m_db.get(), UID(6), IItem::kDefaultIID)->SetValue(66);
    m_db->EndTransaction();

    const std::vector<UID> items{UID(4), UID(5), UID(6), UID(7), UID(8)};
    auto values = [&] {
        std::vector<int32_t> v;
        for (UID uid : items)
            v.push_back(Value(uid));
        return v;
    };
    // In the order of UIDs 4 to 8. The 0 belongs to item 7, whose command failed.
    const std::vector<int32_t> done{44, 55, 66, 0, 88};
    EXPECT_EQ(values(), done);
    EXPECT_EQ(cmds->GetUndoCount(), 1);
    ZelString name;
    cmds->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Bracket");
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(values(), std::vector<int32_t>(items.size(), 0));
    // Two, for the commands on items 5 and 8. The failed one on item 7 is not part of the step,
    // and the direct writes to 4 and 6 have no Undo of their own.
    EXPECT_EQ(CSetValueCmd::undone, 2) << "the commands' own Undo runs with the bracket's";
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(values(), done);

    // A bracket holding only a command is still one step.
    m_db->BeginTransaction("Only a command");
    ASSERT_EQ(Set({UID(9)}, 9), 0);
    m_db->EndTransaction();
    cmds->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Only a command");
    // The redone "Bracket" step and the new one. The bracket around a single command adds no
    // second step for that command.
    EXPECT_EQ(cmds->GetUndoCount(), 2);
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Value(UID(9)), 0);
}

TEST_F(CommandsTest, SubjectsTellObserversByProtocolAndSurviveTheirFailures)
{
    InterfacePtr<ISubject> subject(CreateObjectTyped<ISubject>(kObserverBoss));
    InterfacePtr<IObserver> a(CreateObjectTyped<IObserver>(kObserverBoss));
    InterfacePtr<IObserver> b(CreateObjectTyped<IObserver>(kObserverBoss));
    CountingObserver::log.clear();
    subject->AttachObserver(a, 0x110, IObserver::kDefaultIID);
    subject->AttachObserver(a, 0x110, IObserver::kDefaultIID); // once only
    // Observers are kept per protocol, so b hears 0xe02 (3586) and not 0x110 (272). That gives one
    // entry for change 1, one for change 2, and none for change 3, which is sent while muted.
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
    // From here on each observer detaches itself when called. Change 4 must still reach both a and
    // b, so removing a during the broadcast must not make the subject skip b. Change 5 then finds
    // nobody.
    CountingObserver::detachFrom = subject;
    subject->Change(4, 0x110);
    subject->Change(5, 0x110);
    // Cleared before the subject goes out of scope, since the static pointer would otherwise reach
    // into later tests.
    CountingObserver::detachFrom = nullptr;
    EXPECT_EQ(CountingObserver::log, (std::vector<std::string>{"4/272", "4/272"}));
    EXPECT_EQ(subject->CountObservers(0x110), 0);
}

TEST_F(CommandsTest, TheRegistryFindsProvidersAndSignalsReachTheirResponders)
{
    EXPECT_EQ(m_startError, "GetServiceIDs: no services") << "the registry was built at start-up";
    InterfacePtr<IK2ServiceRegistry> registry(m_host.HostObject(), IK2ServiceRegistry::kDefaultIID);
    ASSERT_TRUE(registry);
    EXPECT_EQ(registry->GetServiceProviderCount(kTestService), 1) << "the failing provider is passed over";
    EXPECT_EQ(registry->GetNthServiceProviderClass(kTestService, 0), kProviderBoss);
    // A provider is found when the class offers the service. A class that does not gives null, and
    // a service nobody offers gives a count of 0.
    EXPECT_TRUE(InterfacePtr<IK2ServiceProvider>(registry->QueryServiceProviderByClassID(kTestService, kProviderBoss)));
    EXPECT_FALSE(InterfacePtr<IK2ServiceProvider>(registry->QueryServiceProviderByClassID(kTestService, 0x9d04)));
    EXPECT_EQ(registry->GetServiceProviderCount(0x813c), 0);

    InterfacePtr<ISignalMgr> mgr(CreateObjectTyped<ISignalMgr>(host::kSignalMgrBoss));
    ASSERT_TRUE(mgr);
    CTestResponder::heard.clear();
    // The count is the number of responders called, not of those that succeeded: it stays 1 below
    // when the same responder throws. That failure shows in the model's LastError instead.
    EXPECT_EQ(host::SignalResponders(registry, kTestService, mgr), 1);
    EXPECT_EQ(CTestResponder::heard, std::vector<uint32_t>{kTestService.Get()});

    CTestResponder::fails = true;
    EXPECT_EQ(host::SignalResponders(registry, kTestService, mgr), 1);
    CTestResponder::fails = false;
    EXPECT_EQ(m_host.Model().LastError(), "responder: responder failed");
}

TEST_F(CommandsTest, DeletedObjectsComeBackWithTheirDataOnUndo)
{
    ASSERT_EQ(Set({UID(3), UID(4)}, 8), 0);
    InterfacePtr<ICommand> del(CmdUtils::CreateCommand(host::kDeleteUIDsCmdBoss));
    ASSERT_TRUE(del);
    // Two objects at once, so the undo must bring back both, along with the value 8 each had
    // before the deletion and not merely an empty object under the same UID.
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

namespace {

// Every call into plug-in code that throws is reported (the global error
// code with the reason, the model's LastError), and the call that ran it
// answers failure. Until a command is done the failure fails it; a failed
// undo or redo has still put the step's stored images back and moved it.
TEST_F(CommandsTest, FailuresInsideGuardedCallsAreReportedAndAnsweredAsFailures)
{
    struct Case {
        const char* name;
        // Each row makes one call fail. A failure before the command is done gives process 1 and
        // no step, so undo and redo are -1. A failure in Undo or Redo comes after a successful
        // process, and only that later call answers 1.
        int32_t where;         // CFailingCmd's throw, or 0
        int32_t observerThrow; // ModelObserver::throwOn, or -1
        int32_t process;       // ProcessCommand's answer
        int32_t undo, redo;    // answers (-1: not tried)
        // 0 where the change was put back or undone. It is 5 in the Redo row, because the redone
        // data stay even though the command's Redo threw.
        int32_t value;         // UID 2 after all that
        const char* text;
    } cases[] = {
        {"DoNotify", CFailingCmd::kInDoNotify, -1, 1, -1, -1, 0, "DoNotify: thrown from DoNotify"},
        {"Undo", CFailingCmd::kInUndo, -1, 0, 1, -1, 0, "Undo: thrown from Undo"},
        {"Redo", CFailingCmd::kInRedo, -1, 0, 0, 1, 5, "Redo: thrown from Redo"},
        {"observer of the do", 0, ICommand::kDone, 1, -1, -1, 0, "observer: observer failed"},
        {"observer of the undo", 0, ICommand::kUndone, 0, 1, -1, 0, "observer: observer failed"},
    };
    Observe();
    Utils<ICmdUtils> cmds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelObserver::throwOn = c.observerThrow;
        InterfacePtr<ICommand> cmd = Failing(c.where);
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), c.process);
        if (c.process != 0) {
            // An exception from DoNotify, or from an observer hearing the command done, comes
            // after Do has written its value, yet it still ends in kDoFailed with the data put
            // back.
            EXPECT_EQ(cmd->GetCommandState(), ICommand::kDoFailed);
            EXPECT_EQ(cmds->GetUndoCount(), 0) << "a failed command leaves no step";
        }
        if (c.undo >= 0) {
            EXPECT_EQ(cmds->Undo(), c.undo);
            EXPECT_EQ(Value(UID(2)), 0) << "the step's images are back even when its Undo failed";
            EXPECT_TRUE(cmds->CanRedo()) << "the history follows the data: the step is the one to redo";
        }
        if (c.redo >= 0) {
            EXPECT_EQ(cmds->Redo(), c.redo);
            EXPECT_TRUE(cmds->CanUndo());
        }
        EXPECT_EQ(Value(UID(2)), c.value);
        EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), IErrorUtils::kFailure);
        // The same text must arrive in two places, the global error string and the model's
        // LastError. Its prefix names the call that failed.
        EXPECT_EQ(ErrorText(), c.text);
        EXPECT_EQ(m_host.Model().LastError(), c.text);

        // Clean up for the next case: the data and the history back to empty.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        // Reset before the undo loop, or an observer set to throw on kUndone would make the
        // cleaning undo fail too.
        ModelObserver::throwOn = -1;
        // In the Undo row the loop does nothing: the failed undo already moved the step to the
        // redo side, so CFailingCmd's throwing Undo is not run a second time. In the Redo row the
        // step is back on the undo side, and its Undo does not throw.
        while (cmds->CanUndo())
            ASSERT_EQ(cmds->Undo(), 0);
        ASSERT_EQ(Value(UID(2)), 0);
        // The new step clears whatever waits on the redo side, and undoing it leaves the undo side
        // empty, so the next row starts from a count of 0.
        ASSERT_EQ(Set({UID(5)}, 1), 0); // drops the redo side
        ASSERT_EQ(cmds->Undo(), 0);
    }
}

TEST_F(CommandsTest, UndoWithACodeAlreadySetStillAnswersSuccess)
{
    ASSERT_EQ(Set({UID(3)}, 5), 0);
    // ProcessCommand refuses to run with a code already set. Undo goes ahead, and answers for what
    // happens during its own run.
    ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
    EXPECT_EQ(Utils<ICmdUtils>()->Undo(), 0) << "an earlier failure is not this undo's";
    EXPECT_EQ(Value(UID(3)), 0);
}

// The rule: the processor tells the model-change observers of a command's
// database of its do, undo and redo, and of a told step put back; the
// command broadcasts nothing itself (CSetValueCmd has no DoNotify).
TEST_F(CommandsTest, ModelChangeObserversHearDoUndoAndRedoOfEveryCommand)
{
    Observe();
    // An entry is the class number and the state, so the set-value command (0xfe60, decimal 65120)
    // gives "65120:<state>". heard builds the expected log from states alone.
    const std::string set = std::to_string(kSetValueCmdBoss.Get());
    auto heard = [&](std::initializer_list<int> states) {
        std::vector<std::string> v;
        for (int s : states)
            v.push_back(set + ":" + std::to_string(s));
        return v;
    };
    Utils<ICmdUtils> cmds;
    ASSERT_EQ(Set({UID(3)}, 5), 0);
    ASSERT_EQ(cmds->Undo(), 0);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(ModelObserver::log, heard({ICommand::kDone, ICommand::kUndone, ICommand::kRedone}));

    // A nested command is heard too, inner first as it finishes first; the
    // undo tells them in reverse. A command that fails in Do is never heard.
    ModelObserver::log.clear();
    // Value 7 runs a nested command of the same class, so the outer and inner entries read alike:
    // two for done, then two for undone. The Set with -1 that follows adds none.
    ASSERT_EQ(Set({UID(2)}, 7), 0);
    ASSERT_EQ(cmds->Undo(), 0);
    ASSERT_EQ(Set({UID(2)}, -1), IErrorUtils::kFailure);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_EQ(ModelObserver::log,
              heard({ICommand::kDone, ICommand::kDone, ICommand::kUndone, ICommand::kUndone}));

    // A sequence aborted after a command was done: heard done, then aborted.
    ModelObserver::log.clear();
    ICommandSequence* seq = cmds->BeginCommandSequence();
    ASSERT_EQ(Set({UID(4)}, 1), 0);
    // The command was already heard done, so observers that followed it must also hear that it was
    // taken back. They hear kAborted here rather than kUndone.
    cmds->AbortCommandSequence(seq);
    EXPECT_EQ(ModelObserver::log, heard({ICommand::kDone, ICommand::kAborted}));
    EXPECT_EQ(Value(UID(4)), 0);
}

// A command's own protocol hears it as its model-change observers do:
// before and after Do, after each undo and redo (the data already back, the
// step's commands in reverse for undo), and when its step is put back.
TEST_F(CommandsTest, AnnouncedCommandsAreHeardOnTheirProtocolThroughUndoRedoAndPutBack)
{
    InterfacePtr<IObserver> observer(CreateObjectTyped<IObserver>(ClassID(0xfe6a)));
    RootSubject()->AttachObserver(observer, kSetValueProtocol, IObserver::kDefaultIID);
    AnnouncedObserver::log.clear();
    Utils<ICmdUtils> cmds;
    ASSERT_EQ(Set({UID(3)}, 5), 0);
    ASSERT_EQ(cmds->Undo(), 0);
    ASSERT_EQ(cmds->Redo(), 0);
    // Read as item, state, value: state 0 comes before Do with the old value, 2 after Do, 3 after
    // undo and 4 after redo. The values 0, 5, 0, 5 show that the data had moved before each later
    // call.
    EXPECT_EQ(AnnouncedObserver::log, (std::vector<std::string>{"3:0:0", "3:2:5", "3:3:0", "3:4:5"}));

    AnnouncedObserver::log.clear();
    ICommandSequence* seq = cmds->BeginCommandSequence();
    ASSERT_EQ(Set({UID(3)}, 1), 0);
    ASSERT_EQ(Set({UID(4)}, 2), 0);
    ASSERT_EQ(cmds->EndCommandSequence(seq), 0);
    ASSERT_EQ(cmds->Undo(), 0);
    ASSERT_EQ(cmds->Redo(), 0);
    // Item 3 starts at 5, left by the redo above. The undo tells item 4 first and then item 3,
    // which returns to 5 and not to 0. The redo tells them in the original order again.
    EXPECT_EQ(AnnouncedObserver::log, (std::vector<std::string>{"3:0:5", "3:2:1", "4:0:0", "4:2:2", "4:3:0", "3:3:5",
                                                                 "3:4:1", "4:4:2"}));

    // Aborted after it was done, or failed in Do after its change: a command
    // heard done hears it put back; one never done is heard only before.
    AnnouncedObserver::log.clear();
    seq = cmds->BeginCommandSequence();
    ASSERT_EQ(Set({UID(5)}, 9), 0);
    cmds->AbortCommandSequence(seq);
    ASSERT_EQ(Set({UID(6)}, -1), IErrorUtils::kFailure);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    // Item 5 is heard before Do, done with 9, then in state 6 with 0, as the abort had already put
    // it back. Item 6 failed in Do, so nobody was told it was done and there is nothing to take
    // back.
    EXPECT_EQ(AnnouncedObserver::log, (std::vector<std::string>{"5:0:0", "5:2:9", "5:6:0", "6:0:0"}));
    // This observer is a local and not m_observer, so TearDown does not detach it.
    RootSubject()->DetachObserver(observer, kSetValueProtocol, IObserver::kDefaultIID);
}

// The history keeps at most its bound of steps and bytes, dropping the
// oldest; what is dropped cannot be undone, what is newer still can.
TEST_F(CommandsTest, TheHistoryStaysWithinItsBoundDroppingTheOldestSteps)
{
    Utils<ICmdUtils> cmds;
    int32_t steps = 0;
    int64_t bytes = 0;
    cmds->GetUndoHistoryLimit(&steps, &bytes);
    EXPECT_EQ(steps, 100);
    // 256 shifted by 20 is 268435456 bytes. The 64-bit type lets the bound go beyond what int32_t
    // can hold.
    EXPECT_EQ(bytes, int64_t(256) << 20);
    // Both bounds must be at least 1, and one bad value refuses the pair: {5, 0} must not set the
    // steps to 5. A refusal leaves no global error code either, as the next Set runs without
    // clearing one.
    for (auto [s, b] : {std::pair<int32_t, int64_t>{0, 1000}, {5, 0}, {-1, -1}}) {
        EXPECT_EQ(cmds->SetUndoHistoryLimit(s, b), IErrorUtils::kFailure);
        cmds->GetUndoHistoryLimit(&steps, &bytes);
        EXPECT_EQ(steps, 100) << "a refused limit changes nothing";
    }

    ASSERT_EQ(Set({UID(2)}, 1), 0); // the first step stores the item: it has no before-image
    const size_t first = Processor().HistoryBytes();
    ASSERT_EQ(Set({UID(2)}, 2), 0);
    // The growth caused by the second step, which holds both a before-image and an after-image of
    // the item. The first step lacks the former and is smaller, so it cannot serve as the unit for
    // the sums below.
    const size_t step = Processor().HistoryBytes() - first; // every later step costs the same
    ASSERT_GT(step, first);
    struct Case {
        const char* name;
        int32_t maxSteps;
        int64_t maxBytes;
        int32_t kept;
    } cases[] = {
        {"by steps", 3, int64_t(1) << 30, 3},
        {"by bytes", 100, int64_t(4 * step + step / 2), 4},
        {"the newest is always kept", 100, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(cmds->SetUndoHistoryLimit(c.maxSteps, c.maxBytes), 0);
        for (int32_t v = 1; v <= 10; ++v) {
            ASSERT_EQ(Set({UID(2)}, v), 0);
            EXPECT_LE(cmds->GetUndoCount(), c.maxSteps);
            // The byte bound is checked from two steps up, because the newest step stays even when
            // it alone is larger than the bound, as with the bound of 1 byte.
            if (cmds->GetUndoCount() > 1) {
                EXPECT_LE(Processor().HistoryBytes(), size_t(c.maxBytes));
            }
        }
        EXPECT_EQ(cmds->GetUndoCount(), c.kept);
        EXPECT_EQ(Processor().HistoryBytes(), size_t(c.kept) * step);
        for (int32_t k = 0; k < c.kept; ++k)
            ASSERT_EQ(cmds->Undo(), 0);
        // Ten steps wrote 1 to 10. With 3 kept, undoing them goes back through 9 and 8 to 7, which
        // is 10 - 3. The steps that wrote 1 to 7 are gone, so the value can go no lower.
        EXPECT_EQ(Value(UID(2)), 10 - c.kept) << "the newer steps were undone";
        EXPECT_EQ(cmds->Undo(), IErrorUtils::kFailure) << "the dropped ones cannot be";
        EXPECT_EQ(Value(UID(2)), 10 - c.kept);
        // Redoing the kept steps brings the item back to 10, so the next case starts with the same
        // value.
        while (cmds->CanRedo())
            ASSERT_EQ(cmds->Redo(), 0);
        EXPECT_EQ(Value(UID(2)), 10);
    }

    // A lower bound drops old steps at once.
    ASSERT_EQ(cmds->SetUndoHistoryLimit(100, int64_t(1) << 30), 0);
    for (int32_t v = 1; v <= 6; ++v)
        ASSERT_EQ(Set({UID(2)}, v), 0);
    // One step left from the last case, whose bound kept a single one, and the six just made.
    ASSERT_EQ(cmds->GetUndoCount(), 7);
    ASSERT_EQ(cmds->SetUndoHistoryLimit(2, int64_t(1) << 30), 0);
    EXPECT_EQ(cmds->GetUndoCount(), 2);
    EXPECT_EQ(Processor().HistoryBytes(), 2 * step);
    // And so does one lowered while steps wait on the redo side.
    ASSERT_EQ(cmds->Undo(), 0);
    ASSERT_EQ(cmds->Undo(), 0);
    // Both steps are on the redo side now and both Redo calls still succeed, so lowering the bound
    // does not take them away there. Once the second is back on the undo side the older one is
    // dropped, which leaves one step and the value 6.
    ASSERT_EQ(cmds->SetUndoHistoryLimit(1, int64_t(1) << 30), 0);
    ASSERT_EQ(cmds->Redo(), 0);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(cmds->GetUndoCount(), 1);
    EXPECT_EQ(Processor().HistoryBytes(), step);
    EXPECT_EQ(Value(UID(2)), 6);
}

// ---- the new-object, delete and step commands, local sequences ------------

// A step that logs its calls.
class LoggingStep final : public UndoableStep {
public:
    // Both pointers are borrowed. The history keeps the step after its command has run, so the log
    // and the database must live for as long as the step may still be called.
    LoggingStep(std::string* log, IDataBase* db) : m_log(log), m_db(db) {}
    void Do() override { *m_log += "do "; }
    void Undo() override { *m_log += "undo "; }
    void Redo() override { *m_log += "redo "; }
    IDataBase* GetDataBase() override { return m_db; }

private:
    std::string* m_log;
    IDataBase* m_db;
};

TEST_F(CommandsTest, TheNewObjectDeleteAndStepCommandsAreUndoneAndRedone)
{
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> make(cmds->CreateCommand(kNewUIDCmdBoss));
    ASSERT_TRUE(make);
    // Takes the database and the class of the object to make. The command needs no item list from
    // the caller: it fills the list with the new UID, which is read back below.
    InterfacePtr<INewUIDCmdData>(make, INewUIDCmdData::kDefaultIID)->Set(m_db.get(), kItemBoss);
    ASSERT_EQ(cmds->ProcessCommand(make), 0);
    ASSERT_EQ(make->GetItemList()->Length(), 1);
    const UID made = (*make->GetItemList())[0];
    EXPECT_EQ(m_db->GetClass(made), kItemBoss);
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_FALSE(m_db->IsValidUID(made));
    // The redo must give the same UID, because later steps refer to objects by UID and would
    // otherwise miss theirs.
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(m_db->GetClass(made), kItemBoss) << "the same UID again";

    InterfacePtr<ICommand> del(cmds->CreateCommand(kDeleteCmdBoss));
    del->SetItemList(UIDList(m_db.get(), {made}));
    ASSERT_EQ(cmds->ProcessCommand(del), 0);
    EXPECT_FALSE(m_db->IsValidUID(made));
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_TRUE(m_db->IsValidUID(made));

    std::string log;
    InterfacePtr<ICommand> step(cmds->CreateCommand(kUndoableStepCmdBoss));
    // The step is handed over as a unique_ptr, so the command data owns it from here on and the
    // test keeps just the log to look at.
    InterfacePtr<IUndoableStepData>(step, IUndoableStepData::kDefaultIID)
        ->SetStep(std::make_unique<LoggingStep>(&log, m_db.get()));
    ASSERT_EQ(cmds->ProcessCommand(step), 0);
    // A step that changed no database still is one: its own undo is all it has.
    ASSERT_EQ(cmds->Undo(), 0);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(log, "do undo redo ");
}

TEST_F(CommandsTest, TheHostCommandsRefuseWhatTheyCannotDo)
{
    Utils<ICmdUtils> cmds;
    const int32_t before = m_db->CountUIDs();
    struct Case {
        const char* what;
        ClassID cls;
        bool withData;
    };
    // The answer alone would not show an object made and then abandoned, so the count of UIDs is
    // compared as well. The error code is cleared after each case, so the second is refused for
    // its own class and not for the first one's code.
    for (const Case& c : {Case{"a class the model does not know", ClassID(0xfe9e), true},
                          Case{"no class", kInvalidClass, true}}) {
        SCOPED_TRACE(c.what);
        InterfacePtr<ICommand> make(cmds->CreateCommand(kNewUIDCmdBoss));
        InterfacePtr<INewUIDCmdData>(make, INewUIDCmdData::kDefaultIID)->Set(m_db.get(), c.cls);
        EXPECT_EQ(cmds->ProcessCommand(make), 1);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        EXPECT_EQ(m_db->CountUIDs(), before) << "no object left behind";
    }
    InterfacePtr<ICommand> step(cmds->CreateCommand(kUndoableStepCmdBoss));
    // Given directly, as there is no step whose GetDataBase could name the database.
    step->SetTargetDataBase(m_db.get());
    EXPECT_EQ(cmds->ProcessCommand(step), 1) << "no step to run";
    ErrorUtils::ZelSetGlobalErrorCode(0);
}

TEST_F(CommandsTest, ALocalSequenceIsPartOfTheRunningStep)
{
    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    ICommandSequence* outer = cmds->BeginCommandSequence();
    ICommandSequence* inner = cmds->BeginCommandSequence();
    InterfacePtr<ICommand> make(cmds->CreateCommand(kNewUIDCmdBoss));
    InterfacePtr<INewUIDCmdData>(make, INewUIDCmdData::kDefaultIID)->Set(m_db.get(), kItemBoss);
    ASSERT_EQ(cmds->ProcessCommand(make), 0);
    const UID made = (*make->GetItemList())[0];
    // Ends the inner sequence but returns it as an object that can be undone and redone by itself
    // while the outer one is still open. Its changes stay part of the outer step.
    InterfacePtr<ICommandSequence> local(cmds->EndAndCreateLocalCmdSequence(inner));
    ASSERT_TRUE(local);
    // Undone and redone again locally, so the new object exists when the outer sequence ends. The
    // final undo of the whole step must then remove it.
    EXPECT_EQ(local->UndoLocal(), 0);
    EXPECT_EQ(local->RedoLocal(), 0);
    EXPECT_EQ(Set({UID(2)}, 41), 0);
    ASSERT_EQ(cmds->EndCommandSequence(outer), 0);
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1) << "one step for the sequence and its local one";
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_FALSE(m_db->IsValidUID(made)) << "the local sequence's change went with the step";

    EXPECT_FALSE(cmds->EndAndCreateLocalCmdSequence(nullptr));
    // An empty sequence leaves no step: after this one and the next, the count is steps + 1 and
    // not steps + 2.
    ICommandSequence* plain = cmds->BeginCommandSequence();
    ASSERT_EQ(cmds->EndCommandSequence(plain), 0);
    ICommandSequence* top = cmds->BeginCommandSequence();
    EXPECT_EQ(Set({UID(2)}, 42), 0);
    InterfacePtr<ICommandSequence> alone(cmds->EndAndCreateLocalCmdSequence(top));
    ASSERT_TRUE(alone) << "outside any command it ends as a step of its own";
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    EXPECT_EQ(Value(UID(2)), 42);
}

TEST_F(CommandsTest, ASequenceContextIsOneNamedStepUntilItsScopeEnds)
{
    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    {
        // The sequence is opened by the constructor and ended by the destructor, so the inner
        // braces are part of the test: the step appears when they close.
        CmdUtils::SequenceContext context(ZelString("Both"));
        ASSERT_TRUE(context.IsOpen());
        EXPECT_EQ(Set({UID(5)}, 1), 0);
        EXPECT_EQ(Set({UID(6)}, 2), 0);
        EXPECT_EQ(cmds->GetUndoCount(), steps) << "open until the scope ends";
    }
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    ZelString name;
    cmds->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Both");
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Value(UID(5)) + Value(UID(6)), 0) << "both undone at once";

    {
        CmdUtils::SequenceContext context(ZelString("Early"));
        EXPECT_EQ(Set({UID(5)}, 3), 0);
        // Ends the sequence before its scope does. The destructor then has nothing left to end, as
        // the count below shows: one step for "Early" and one for the Set after it.
        EXPECT_EQ(context.End(), 0);
        EXPECT_FALSE(context.IsOpen());
        EXPECT_EQ(Set({UID(6)}, 4), 0) << "after End a command is a step of its own";
    }
    EXPECT_EQ(cmds->GetUndoCount(), steps + 2);
    cmds->GetUndoName(&name);
    EXPECT_NE(name.GetPlatformString(), "Early");
    // Takes back both steps, so item 5 is 0 again and the count is back at steps, which the checks
    // after Abort rely on.
    cmds->Undo();
    cmds->Undo();

    {
        CmdUtils::SequenceContext context(ZelString("Dropped"));
        EXPECT_EQ(Set({UID(5)}, 7), 0);
        // Puts the changes back and closes the sequence, so the end of the scope adds no step.
        context.Abort();
    }
    EXPECT_EQ(Value(UID(5)), 0) << "aborted: put back";
    EXPECT_EQ(cmds->GetUndoCount(), steps);
}

} // namespace
