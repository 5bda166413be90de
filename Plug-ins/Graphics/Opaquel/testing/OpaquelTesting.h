// What Opaquel's tests and benchmark share: a host with the transparency
// plug-in and Opaquel in place of the transparency tests' dialog stand-in
// (both are plug-in 0x10901), optionally with the stand-ins of the host's
// generic style editor and Pages panel; the undo history's length and the
// name of its last step.
#pragma once

#include "Required/Transparency/testing/TransparencyHost.h"

#include <string>

namespace opaquel_testing {

inline xptest::HostOptions WithOpaquel(bool hostPanels = false)
{
    xptest::HostOptions options;
    options.modules = {OPAQUEL_MODULE};
    if (hostPanels)
        options.modules.push_back(HOST_PANELS_MODULE);
    return options;
}

inline int32_t Undos() { return xptest::XPHost::Cmds()->GetUndoCount(); }

inline std::string UndoName()
{
    ZelString name;
    xptest::XPHost::Cmds()->GetUndoName(&name);
    return name.GetPlatformString();
}

} // namespace opaquel_testing
