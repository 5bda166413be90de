/*
 * Gives callers plain functions and scope guards over the host's error and command services. The
 * functions look their interface up through Utils on each call and, when it is absent, do nothing
 * or answer a fixed fallback: 0, an empty string, null or kFailure. The guards act in their
 * constructors and destructors, so the change they make lasts as long as the C++ scope.
 */
#include "Platform/Public/ICmdUtils.h"

#include "Platform/Public/Utils.h"

#include <utility>

namespace ErrorUtils {
void ZelSetGlobalErrorCode(int32_t code, const ZelString* text)
{
    Utils<IErrorUtils> errors;
    if (errors)
        errors->ZelSetGlobalErrorCode(code, text);
}
int32_t ZelGetGlobalErrorCode()
{
    Utils<IErrorUtils> errors;
    return errors ? errors->ZelGetGlobalErrorCode() : 0;
}
ZelString ZelGetErrorString(int32_t code)
{
    Utils<IErrorUtils> errors;
    return errors ? errors->GetErrorString(code) : ZelString();
}
ZelString ZelGetGlobalErrorString()
{
    Utils<IErrorUtils> errors;
    return errors ? errors->GetGlobalErrorString() : ZelString();
}
ZelString ZelLoadErrorStringFromRsrc(int32_t code, int32_t resourceName, int32_t flags)
{
    Utils<IErrorUtils> errors;
    return errors ? errors->LoadErrorStringFromRsrc(code, resourceName, flags) : ZelString();
}
} // namespace ErrorUtils

GlobalErrorStatePreserver::GlobalErrorStatePreserver() : m_code(ErrorUtils::ZelGetGlobalErrorCode()) {}
// Only the code is saved and put back; error text is not kept here.
GlobalErrorStatePreserver::~GlobalErrorStatePreserver() { ErrorUtils::ZelSetGlobalErrorCode(m_code); }

namespace CmdUtils {
ICommand* CreateCommand(ClassID cls)
{
    Utils<ICmdUtils> cmds;
    return cmds ? cmds->CreateCommand(cls) : nullptr;
}
int32_t ProcessCommand(ICommand* cmd)
{
    Utils<ICmdUtils> cmds;
    return cmds ? cmds->ProcessCommand(cmd) : IErrorUtils::kFailure;
}
int32_t ScheduleCommand(ICommand* cmd)
{
    Utils<ICmdUtils> cmds;
    return cmds ? cmds->ScheduleCommand(cmd) : IErrorUtils::kFailure;
}

SequenceContext::SequenceContext(const ZelString& name)
{
    Utils<ICmdUtils> cmds;
    m_sequence = cmds ? cmds->BeginCommandSequence() : nullptr;
    if (m_sequence)
        m_sequence->SetName(name);
}
// Leaving the scope ends the sequence, also when an exception unwinds it. A caller that wants it
// aborted must call Abort() first, which leaves this End() nothing to close.
SequenceContext::~SequenceContext() { (void)End(); }
int32_t SequenceContext::End()
{
    // Clearing the member first means a sequence is closed once: a second End(), or the destructor
    // after one, finds null and answers kFailure.
    ICommandSequence* seq = std::exchange(m_sequence, nullptr);
    if (!seq)
        return IErrorUtils::kFailure;
    Utils<ICmdUtils> cmds;
    return cmds ? cmds->EndCommandSequence(seq) : IErrorUtils::kFailure;
}
void SequenceContext::Abort()
{
    ICommandSequence* seq = std::exchange(m_sequence, nullptr);
    Utils<ICmdUtils> cmds;
    if (seq && cmds)
        cmds->AbortCommandSequence(seq);
}
} // namespace CmdUtils

NonRecordingScope::NonRecordingScope(IDataBase* db) : m_db(db)
{
    Utils<ICmdUtils> cmds;
    // The destructor hands m_before back, so nested scopes on one database must close in reverse
    // order.
    if (cmds && m_db)
        m_before = cmds->SetRecordingState(m_db, 0);
}

NonRecordingScope::~NonRecordingScope()
{
    Utils<ICmdUtils> cmds;
    if (cmds && m_db)
        (void)cmds->SetRecordingState(m_db, m_before);
}
