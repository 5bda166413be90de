// Commands: every change of persistent data is a command processed by the
// host's command processor (ICmdUtils), which makes its changes one undo step.
//
// A command is a boss whose ICommand (IID 0x1001) is a Command subclass; its
// data sit on other interfaces of the same boss (data interfaces 0x1002-0x1007,
// command data of its own). Do carries the command out and sets the global
// error code on failure; Undo and Redo are for what the host's snapshots do
// not cover (changes outside any database) and do nothing by default: the
// processor puts the command's stored changes back before calling them.
//
// Observers hear commands through the model-change protocol (0x110), from
// the processor: after each command's Do, and after each undo and redo of
// its step, the subject of the root object of the command's database (its
// target database, else its item list's) is told, the command's class as
// the change and the command as the changer (GetCommandState: kDone,
// kUndone, kRedone; kDoFailed or kAborted when a step that was told done is
// put back). A command need not broadcast anything for that. An exception
// in Do, DoNotify, Undo, Redo or an observer is reported (the global error
// code, with the text) and, until the command is done, fails it.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/ZelString.h"

class ICommand : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1001};

    enum CommandState : int32_t {
        kNotDone = 0, // made, not processed yet
        kDoing = 1,   // inside Do
        kDone = 2,
        kUndone = 3,
        kRedone = 4,
        kDoFailed = 5, // it (or the step it ran in) failed; its changes were put back
        kAborted = 6,  // its sequence was aborted
    };
    // Where the command works (SetTarget): the session workspace, the front
    // document, or the database of its item list.
    enum Target : int32_t { kSessionTarget = 0, kFrontDocTarget = 1, kItemListTarget = 2 };
    // kRegularUndo: its own named step; kAutoUndo: its changes join the step
    // before it (or are not undoable when there is none).
    enum Undoability : int32_t { kRegularUndo = 0, kAutoUndo = 1 };

    virtual void Execute() = 0;                                   // 3: the processor's entry (state, Do, DoNotify)
    virtual void UndoCommand() = 0;                               // 4
    virtual void RedoCommand() = 0;                               // 5
    virtual void GetName(ZelString* name) = 0;                    // 6: CreateName's text once asked
    virtual void SetName(const ZelString& name) = 0;              // 7
    // 8: what an observer of the host's model-change protocol (0x110) calls
    // on the command that reported the change: the command's late work
    // (DoNotify), run once.
    virtual void ProcessNotification() = 0;
    virtual CommandState GetCommandState() = 0;                   // 9
    virtual void SetCommandState(CommandState state) = 0;         // 10: the processor's
    virtual void SetTarget(Target target) = 0;                    // 11
    virtual Target GetTarget() = 0;                               // 12
    virtual void SetUndoability(Undoability undoability) = 0;     // 13
    virtual Undoability GetUndoability() = 0;                     // 14
    virtual void SetItemList(const UIDList& list) = 0;            // 15
    virtual const UIDList* GetItemList() = 0;                     // 16
    virtual void SetCreatorID(ClassID creator) = 0;               // 17
    virtual ClassID GetCreatorID() = 0;                           // 18
    // 19: the database the command works on (SetUpTarget's answer), or null.
    virtual IDataBase* GetTargetDataBase() = 0;
    virtual void SetTargetDataBase(IDataBase* db) = 0;            // 20

protected:
    ~ICommand() = default;
};

// The base of every command implementation.
class Command : public CZelImplementation<ICommand> {
public:
    explicit Command(IZelUnknown* boss) : CZelImplementation(boss) {}

    void Execute() override;
    void UndoCommand() override { Undo(); }
    void RedoCommand() override { Redo(); }
    void GetName(ZelString* name) override;
    void SetName(const ZelString& name) override { m_name = name; }
    void ProcessNotification() override;
    CommandState GetCommandState() override { return m_state; }
    void SetCommandState(CommandState state) override { m_state = state; }
    void SetTarget(Target target) override { m_target = target; }
    Target GetTarget() override { return m_target; }
    void SetUndoability(Undoability undoability) override { m_undoability = undoability; }
    Undoability GetUndoability() override { return m_undoability; }
    void SetItemList(const UIDList& list) override { m_items = list; }
    const UIDList* GetItemList() override { return &m_items; }
    void SetCreatorID(ClassID creator) override { m_creator = creator; }
    ClassID GetCreatorID() override { return m_creator; }
    IDataBase* GetTargetDataBase() override { return m_targetDB; }
    void SetTargetDataBase(IDataBase* db) override { m_targetDB = db; }

protected:
    // Carries the command out; failure: set the global error code.
    virtual void Do() = 0;
    virtual void Undo() {}
    virtual void Redo() {}
    // The command's late work and its announcements on protocols of its own:
    // runs once, after Do and the model-change notice (or during it, when an
    // observer calls ProcessNotification), never after an undo or redo. A
    // command whose own protocol's observers must hear its undo and redo
    // tells them from Undo and Redo; the model-change protocol needs nothing.
    virtual void DoNotify() {}
    // The step's name when none was set.
    virtual ZelString* CreateName() { return nullptr; }
    // Chooses the target database before Do; the default takes the item
    // list's database for kItemListTarget and leaves the processor's choice
    // for the others.
    virtual void SetUpTarget();
    // Marks that the command's changes are made (for commands that finish in
    // notification); DoNotify then runs no more.
    void DirectChangesAreDone() { m_notified = true; }

private:
    ZelString m_name;
    bool m_named = false;
    bool m_notified = false;
    CommandState m_state = kNotDone;
    Target m_target = kItemListTarget;
    Undoability m_undoability = kRegularUndo;
    UIDList m_items;
    ClassID m_creator;
    IDataBase* m_targetDB = nullptr;
};
