// The composer strand's classes as the plug-in's resources declare them,
// made from the strand library, for tests that run the strand in their own
// binary: the strand then tells that binary's composer context.
#pragma once

#include "Required/Linwright/LinwrightIDs.h"
#include "Required/Linwright/strand/ComposerStrand.h"

#include "Platform/Host/Program/HostParts.h"

#include <string>

namespace linwright::test {

inline std::string RegisterStrandClasses(host::HostRegistrar& r)
{
    r.Implementation<ComposerStrand>(kComposerStrandImpl);
    r.Implementation<ComposerNewStoryResponder>(kComposerNewStoryResponderImpl);
    r.Implementation<LinwrightNewStoryRespService>(kLinwrightNewStoryRespServiceImpl);
    r.Implementation<ComposerAttributeResponder>(kComposerAttributeResponderImpl);
    std::string e = r.Class(kComposerStrandBoss, kInvalidClass,
                            {{IStrand::kDefaultIID.Get(), kComposerStrandImpl.Get()}, {0x130, 0x14f}});
    e += r.Class(kComposerNewStoryResponderBoss, kInvalidClass,
                 {{0x124, kLinwrightNewStoryRespServiceImpl.Get()}, {0x169, kComposerNewStoryResponderImpl.Get()}});
    e += r.Class(kComposerAttributeResponderBoss, kInvalidClass,
                 {{0x124, 0xca36}, {0x169, kComposerAttributeResponderImpl.Get()}});
    return e;
}

} // namespace linwright::test
