// The commands plug-ins build on (SDK IHostCommands.h): a new object of a
// class, deleting the objects of the item list (the delete command 0x13f's
// implementation under the class plug-ins name), and a caller's undoable
// step. Their changes to the databases are undone and redone by the step's
// snapshot like any command's; the step command adds its step's own Undo
// and Redo after it.
#include "Platform/Host/Commands/CommandsPart.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IHostCommands.h"
#include "Platform/Public/InterfacePtr.h"

namespace host {

namespace {

// Holds the request for CNewUIDCmd on the same object. Until Set is called the database is null
// and the class is kInvalidClass, and the command's Do refuses that class. The database pointer is
// borrowed: nothing here releases it.
class CNewUIDCmdData final : public CZelImplementation<INewUIDCmdData> {
public:
    explicit CNewUIDCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(IDataBase* db, ClassID cls) override
    {
        m_db = db;
        m_class = cls;
    }
    IDataBase* GetDataBase() override { return m_db; }
    ClassID GetClass() override { return m_class; }

private:
    IDataBase* m_db = nullptr;
    ClassID m_class = kInvalidClass;
};

class CNewUIDCmd final : public Command {
public:
    explicit CNewUIDCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void SetUpTarget() override
    {
        // The base choice of target runs first, so it stands when the data names no database;
        // otherwise the data's database replaces it. Do reads only the target, not the data's
        // database, so this step decides where the object is made.
        Command::SetUpTarget();
        InterfacePtr<INewUIDCmdData> data(this, INewUIDCmdData::kDefaultIID);
        if (data && data->GetDataBase())
            SetTargetDataBase(data->GetDataBase());
    }
    void Do() override
    {
        InterfacePtr<INewUIDCmdData> data(this, INewUIDCmdData::kDefaultIID);
        IDataBase* db = GetTargetDataBase();
        if (!data || !db || data->GetClass() == kInvalidClass)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        // A UID alone does not prove that the object can be made, so the test below also asks for
        // its IID_IZELUNKNOWN interface. If UID 7 came back but that query gave null, 7 would be
        // deleted and the command would fail with no item list set.
        const UID uid = db->NewUID(data->GetClass());
        // A class the model cannot make leaves no object behind.
        if (uid == kInvalidUID || !InterfacePtr<IZelUnknown>(db, uid, IID_IZELUNKNOWN)) {
            if (uid != kInvalidUID)
                db->DeleteUID(uid);
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        }
        // The item list is how the caller learns the new UID; it is set only on success and holds
        // just that one object.
        SetItemList(UIDList(db, {uid}));
    }
    ZelString* CreateName() override { return new ZelString("New"); }
};

class CUndoableStepData final : public CZelImplementation<IUndoableStepData> {
public:
    explicit CUndoableStepData(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Takes ownership, so the caller's pointer is empty afterwards and a second call destroys the
    // step held before. GetStep only lends the pointer.
    void SetStep(std::unique_ptr<UndoableStep> step) override { m_step = std::move(step); }
    UndoableStep* GetStep() override { return m_step.get(); }

private:
    std::unique_ptr<UndoableStep> m_step;
};

class CUndoableStepCmd final : public Command {
public:
    explicit CUndoableStepCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void SetUpTarget() override
    {
        Command::SetUpTarget();
        // A step may name no database; the target chosen by the base class then stays.
        if (UndoableStep* step = Step())
            if (step->GetDataBase())
                SetTargetDataBase(step->GetDataBase());
    }
    void Do() override
    {
        UndoableStep* step = Step();
        // A missing step is an error here, while Undo and Redo simply do nothing without one.
        if (!step)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        step->Do();
    }
    void Undo() override
    {
        if (UndoableStep* step = Step())
            step->Undo();
    }
    void Redo() override
    {
        if (UndoableStep* step = Step())
            step->Redo();
    }
    ZelString* CreateName() override { return new ZelString("Step"); }

private:
    // Looks the step up afresh on each call and returns null if there is no data interface or no
    // step was set. The data implementation keeps ownership, so callers use the result at once and
    // never delete it.
    UndoableStep* Step()
    {
        InterfacePtr<IUndoableStepData> data(this, IUndoableStepData::kDefaultIID);
        return data ? data->GetStep() : nullptr;
    }
};

} // namespace

std::string RegisterHostCommands(HostRegistrar& r)
{
    r.Implementation<CNewUIDCmdData>(kNewUIDCmdDataImpl);
    r.Implementation<CNewUIDCmd>(kNewUIDCmdImpl);
    r.Implementation<CUndoableStepData>(kUndoableStepDataImpl);
    r.Implementation<CUndoableStepCmd>(kUndoableStepCmdImpl);
    const uint32_t command = ICommand::kDefaultIID.Get();
    std::string e = r.Class(kNewUIDCmdBoss, kInvalidClass,
                            {{command, kNewUIDCmdImpl.Get()}, {INewUIDCmdData::kDefaultIID.Get(), kNewUIDCmdDataImpl.Get()}});
    // Reuses the implementation that RegisterDeleteUIDsCmd registers, so both delete classes
    // behave alike. It needs no data interface because the command works from its item list alone.
    e += r.Class(kDeleteCmdBoss, kInvalidClass, {{command, kDeleteUIDsCmdImpl.Get()}});
    e += r.Class(kUndoableStepCmdBoss, kInvalidClass,
                 {{command, kUndoableStepCmdImpl.Get()},
                  {IUndoableStepData::kDefaultIID.Get(), kUndoableStepDataImpl.Get()}});
    return e;
}

} // namespace host
