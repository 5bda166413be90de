#include "Platform/Public/ICmdUtils.h"

#include "Platform/Public/Utils.h"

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
} // namespace ErrorUtils

GlobalErrorStatePreserver::GlobalErrorStatePreserver() : m_code(ErrorUtils::ZelGetGlobalErrorCode()) {}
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
} // namespace CmdUtils
