// The workspaces' CJK input preferences and the input-window command.
#include "Required/Orientyl/input/IAsianInputPrefs.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"

#include <cmath>

namespace orientyl {

namespace {

// Keeps the five CJK input settings of a workspace as a persistent record, and switches the
// session's input window through an undoable command. The setters compare before they store, so a
// set to the held value does not mark the record dirty. The command finds the session workspace
// afresh at each step through the front-document utilities and holds no pointer to it between
// steps. Do saves the old flag for Undo, and DoNotify then tells the workspace's subject, but only
// if Do found a record.
class CAsianInputPrefs final : public CZelImplementation<IAsianInputPrefs> {
public:
    explicit CAsianInputPrefs(IZelUnknown* boss) : CZelImplementation(boss) {}

    bool16 GetUseInputWindow() override { return m_useInputWindow; }
    void SetUseInputWindow(bool16 use) override { SetFlag(m_useInputWindow, use); }
    void GetLimits(double& first, double& second) override
    {
        first = m_firstLimit;
        second = m_secondLimit;
    }
    void SetLimits(double first, double second) override
    {
        // The pair is stored together once either limit is off by 1e-8 or more. Differences are
        // measured from the stored values: with 48.0 held, 48.0 + 1e-9 is dropped and 48.0 stays,
        // while 48.0 + 1e-7 is stored.
        if (std::fabs(first - m_firstLimit) < 1e-8 && std::fabs(second - m_secondLimit) < 1e-8)
            return;
        m_firstLimit = first;
        m_secondLimit = second;
        MarkDirty();
    }
    bool16 GetOptionA() override { return m_optionA; }
    void SetOptionA(bool16 value) override { SetFlag(m_optionA, value); }
    bool16 GetOptionB() override { return m_optionB; }
    void SetOptionB(bool16 value) override { SetFlag(m_optionB, value); }

    // double firstLimit, double secondLimit, bool16 useInputWindow, optionA, optionB.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // The same calls read and write, so their order is the stored layout; moving or inserting
        // one would misread records already saved. Reading fills the fields directly and so does
        // not mark the record dirty.
        s->XferReal(m_firstLimit);
        s->XferReal(m_secondLimit);
        s->XferBool16(m_useInputWindow);
        s->XferBool16(m_optionA);
        s->XferBool16(m_optionB);
    }

private:
    void SetFlag(bool16& field, bool16 value)
    {
        // Compared as truth values: any non-zero bool16 is the same setting.
        if ((field != kFalse) == (value != kFalse))
            return;
        // Stored in one form, so the saved record does not depend on which non-zero value the
        // caller passed: 5 over kFalse is kept as kTrue.
        field = value != kFalse ? kTrue : kFalse;
        MarkDirty();
    }

    double m_firstLimit = 6.0;
    double m_secondLimit = 48.0;
    bool16 m_useInputWindow = kFalse;
    bool16 m_optionA = kTrue;
    bool16 m_optionB = kTrue;
};

// Switches the session workspace's input window; the boolean data holds the
// new value.
class CUseInputWindowCmd final : public Command {
public:
    explicit CUseInputWindowCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IAsianInputPrefs> prefs = SessionPrefs();
        if (!prefs)
            return;
        // Must be read before the set below, or Undo would put back the new value.
        m_previous = prefs->GetUseInputWindow();
        prefs->SetUseInputWindow(NewValue());
        m_done = true;
    }
    // The step's snapshot has put the record back already; setting the value
    // again keeps a live record in step when it was not restored.
    void Undo() override
    {
        if (InterfacePtr<IAsianInputPrefs> prefs = SessionPrefs())
            prefs->SetUseInputWindow(m_previous);
    }
    void Redo() override
    {
        if (InterfacePtr<IAsianInputPrefs> prefs = SessionPrefs())
            prefs->SetUseInputWindow(NewValue());
    }
    void DoNotify() override
    {
        // Without a session record Do changed nothing, so observers are told nothing.
        if (!m_done)
            return;
        InterfacePtr<ISubject> subject(static_cast<ISubject*>(SessionWorkspace(ISubject::kDefaultIID)));
        if (subject)
            subject->Change(kUseInputWindowCmdBoss, IAsianInputPrefs::kDefaultIID, this);
    }
    // The change lands in the session workspace's database, so the step
    // records it there.
    void SetUpTarget() override
    {
        if (IDataBase* db = WorkspaceDataBase())
            SetTargetDataBase(db);
    }
    ZelString* CreateName() override { return new ZelString("Use Input Window"); }

private:
    bool16 NewValue()
    {
        InterfacePtr<IBoolData> data(this, IBoolData::kDefaultIID);
        // A command whose boss carries no boolean data switches the window on.
        return data ? data->Get() : kTrue;
    }
    static IZelUnknown* SessionWorkspace(ZelIID iid)
    {
        // The utilities reference is given back before returning; the workspace reference passes
        // to the caller, who must hold it in an InterfacePtr. Callers cast the result statically,
        // so the cast type must be the interface that iid names.
        IZelUnknown* utils = UtilsBoss::QueryUtils(IFrontDocUtils::kDefaultIID);
        IZelUnknown* workspace = utils ? static_cast<IFrontDocUtils*>(utils)->QuerySessionWorkspace(iid) : nullptr;
        UtilsBoss::ReleaseUtils(utils);
        return workspace;
    }
    static InterfacePtr<IAsianInputPrefs> SessionPrefs()
    {
        return InterfacePtr<IAsianInputPrefs>(static_cast<IAsianInputPrefs*>(SessionWorkspace(IAsianInputPrefs::kDefaultIID)));
    }
    static IDataBase* WorkspaceDataBase()
    {
        InterfacePtr<IAsianInputPrefs> prefs = SessionPrefs();
        return prefs ? ::GetDataBase(prefs.get()) : nullptr;
    }

    bool16 m_previous = kFalse;
    bool m_done = false;
};

} // namespace

} // namespace orientyl

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CAsianInputPrefs, kAsianInputPrefsImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CUseInputWindowCmd, kUseInputWindowCmdImpl)
