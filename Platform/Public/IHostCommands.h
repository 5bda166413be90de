// Host commands plug-ins build their own commands from: a new object
// (0x1019, data INewUIDCmdData 0x165), deleting objects (0x1021, its item
// list), and running an undoable step (0x1023, data IUndoableStepData
// 0x102c). Each is processed like any command (ICmdUtils) and is one undo
// step, or part of the running command's or sequence's step.
#pragma once

#include "Platform/Public/IDataBase.h"

#include <memory>

constexpr ClassID kNewUIDCmdBoss{0x1019};
constexpr ClassID kDeleteCmdBoss{0x1021};
constexpr ClassID kUndoableStepCmdBoss{0x1023};

// INewUIDCmdData (0x165) on the new-object command: the class of the object
// and the database to make it in (null: the command's target database).
// After the command its item list names the new object.
class INewUIDCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x165};
    virtual void Set(IDataBase* db, ClassID cls) = 0;  // 3
    virtual IDataBase* GetDataBase() = 0;               // 4
    virtual ClassID GetClass() = 0;                     // 5

protected:
    ~INewUIDCmdData() = default;
};

// A change the caller makes itself, handed to the step command: Do when the
// command runs, Undo and Redo when its step is undone and redone (after the
// host has put the databases back: a step keeps what lies outside them, or
// what the host's snapshots do not know of).
class UndoableStep {
public:
    virtual ~UndoableStep() = default;
    virtual void Do() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual IDataBase* GetDataBase() = 0;
};

// IUndoableStepData (0x102c) on the step command; it owns the step.
class IUndoableStepData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x102c};
    virtual void SetStep(std::unique_ptr<UndoableStep> step) = 0; // 3
    virtual UndoableStep* GetStep() = 0;                         // 4: no ownership

protected:
    ~IUndoableStepData() = default;
};
