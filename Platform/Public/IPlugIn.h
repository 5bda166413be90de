// The plug-in object as the host calls it. GetPlugIn, the one export of a
// plug-in module, answers it. Slot order is part of the ABI.
#pragma once

#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelString.h"

class IPlugIn {
public:
    virtual bool16 Load(IZelUnknown* host) = 0;
    virtual bool16 Unload() = 0;
    virtual bool16 HostQueryDefaultFalse() = 0;
    virtual bool16 HostQueryDefaultTrue() = 0;
    virtual void HostNotify(void* data) = 0;
    // The full path of the plug-in's module file as stored at load time.
    virtual ZelString GetPlugInFile() = 0;
    virtual void Register(PluginID id, IZelUnknown* host) = 0;
    virtual ~IPlugIn() = default;
};

// The signature of the exported entry point (extern "C", name "GetPlugIn").
using GetPlugInProc = IPlugIn* (*)();
constexpr const char kGetPlugInName[] = "GetPlugIn";
