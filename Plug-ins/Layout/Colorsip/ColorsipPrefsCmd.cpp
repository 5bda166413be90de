// "Set Colorsip Preferences": replaces one attribute group of the pick-up
// tool with a class list, an enabled flag and a style flag, with undo.
#include "Plug-ins/Layout/Colorsip/ColorsipIDs.h"
#include "Plug-ins/Layout/Colorsip/ColorsipTool.h"
#include "Plug-ins/Layout/Colorsip/IColorsip.h"

#include "Platform/Public/ICommand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHostCommands.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <memory>
#include <vector>

namespace colorsip {

namespace {

class CColorsipPrefsData final : public CZelImplementation<IColorsipPrefsData> {
public:
    explicit CColorsipPrefsData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetGroup(ZelIID group, bool16 enabled) override
    {
        m_group = group;
        m_enabled = enabled ? kTrue : kFalse;
    }
    void SetStyleFlag(bool16 style) override { m_style = style ? kTrue : kFalse; }
    void AddClass(ClassID cls) override { m_classes.push_back(cls); }
    ZelIID GetGroup() override { return m_group; }
    bool16 GetEnabled() override { return m_enabled; }
    bool16 GetStyleFlag() override { return m_style; }
    ClassID GetClassAt(int32_t index) override
    {
        return index < 0 || index >= CountClasses() ? kInvalidClass : m_classes[size_t(index)];
    }
    int32_t CountClasses() override { return int32_t(m_classes.size()); }

private:
    std::vector<ClassID> m_classes;
    bool16 m_enabled = kFalse;
    ZelIID m_group = kInvalidInterfaceID;
    bool16 m_style = kFalse;
};

// What a group holds, to put back on undo and again on redo.
struct GroupState {
    std::vector<ClassID> classes;
    bool16 enabled = kTrue;
    bool16 style = kTrue;

    static GroupState Of(IColorsipGroupPrefs* g)
    {
        GroupState s;
        for (int32_t i = 0, n = g->CountClasses(); i < n; ++i)
            s.classes.push_back(g->GetClassAt(i));
        s.enabled = g->IsEnabled();
        s.style = g->GetStyleFlag();
        return s;
    }
    void Into(IColorsipGroupPrefs* g) const
    {
        g->ClearClasses();
        for (const ClassID& c : classes)
            g->AddClass(c, kColorsipAppend);
        g->SetEnabled(enabled);
        g->SetStyleFlag(style);
    }
};

// The session is told, the group's interface ID as the protocol, so an
// open options view can show the change (also after undo and redo).
void TellSession(ZelIID group, void* changer)
{
    Utils<IFrontDocUtils> utils;
    InterfacePtr<ISubject> subject(utils ? static_cast<ISubject*>(utils->QuerySessionWorkspace(ISubject::kDefaultIID))
                                         : nullptr);
    if (subject)
        subject->Change(kSetColorsipPrefsCmdBoss, group, changer);
}

// The tool's groups live on the tool object, which no database holds, so
// the host's snapshots do not cover them: the change is a host step that
// keeps the group's state before and after and puts each back itself.
class GroupStep final : public UndoableStep {
public:
    GroupStep(ZelIID group, GroupState after, ICommand* command)
        : m_group(group), m_after(std::move(after)), m_command(command)
    {
    }
    void Do() override
    {
        InterfacePtr<IColorsipGroupPrefs> group(QueryToolGroup(m_group));
        if (!group)
            return;
        m_before = GroupState::Of(group.get());
        m_after.Into(group.get());
        m_changed = true;
    }
    void Undo() override { PutBack(m_before); }
    void Redo() override { PutBack(m_after); }
    IDataBase* GetDataBase() override { return nullptr; }

private:
    void PutBack(const GroupState& state)
    {
        if (!m_changed)
            return;
        if (InterfacePtr<IColorsipGroupPrefs> group(QueryToolGroup(m_group)); group)
            state.Into(group.get());
        TellSession(m_group, m_command);
    }

    ZelIID m_group;
    GroupState m_before, m_after;
    ICommand* m_command; // the command that owns the step outlives it
    bool m_changed = false;
};

class CSetColorsipPrefsCmd final : public Command {
public:
    explicit CSetColorsipPrefsCmd(IZelUnknown* boss) : Command(boss)
    {
        SetTarget(kSessionTarget);
        SetUndoability(kRegularUndo);
    }

protected:
    void Do() override
    {
        InterfacePtr<IColorsipPrefsData> data(this, IID_ICOLORSIPPREFSDATA);
        if (!data)
            return;
        m_group = data->GetGroup();
        GroupState after;
        for (int32_t i = 0, n = data->CountClasses(); i < n; ++i)
            after.classes.push_back(data->GetClassAt(i));
        after.enabled = data->GetEnabled();
        after.style = data->GetStyleFlag();
        InterfacePtr<ICommand> step(CmdUtils::CreateCommand(kUndoableStepCmdBoss));
        InterfacePtr<IUndoableStepData> stepData(step, IUndoableStepData::kDefaultIID);
        if (!step || !stepData)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        stepData->SetStep(std::make_unique<GroupStep>(m_group, std::move(after), this));
        CmdUtils::ProcessCommand(step);
    }
    void DoNotify() override { TellSession(m_group, this); }
    ZelString* CreateName() override
    {
        PlugInResourceAccess access;
        auto* name = new ZelString("Set Colorsip Preferences");
        name->Translate();
        return name;
    }

private:
    ZelIID m_group = kInvalidInterfaceID;
};

} // namespace

} // namespace colorsip

ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipPrefsData, kColorsipPrefsDataImpl)
ZEL_REGISTER_IMPLEMENTATION(colorsip::CSetColorsipPrefsCmd, kSetColorsipPrefsCmdImpl)
