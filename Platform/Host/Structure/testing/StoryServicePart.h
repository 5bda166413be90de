// The stand-in for the companion editorial application's services (the
// story service 0xa311 on the session, the save flag 0xa301 on documents).
// They lie outside the system: a host registers this part only when it
// plays that application's role (tests do), so that callers meet both the
// service and its absence.
//
// The design-update file of the stand-in is a text of lines: "DesignUpdate
// 1", then "frame <UID> <left> <top> <right> <bottom>" per graphic frame.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/IStoryService.h"

namespace host {

// Host-private (0xfed1, beside the service): what a test sets and reads.
class IStoryServiceControl : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfed1};
    virtual void SetServiceFlag(bool16 flag) = 0;
    virtual int32_t CountLockedFrames() = 0;

protected:
    ~IStoryServiceControl() = default;
};

// Empty text on success.
std::string RegisterStoryServicePart(HostRegistrar& registrar);

} // namespace host
