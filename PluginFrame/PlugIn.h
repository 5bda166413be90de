// The plug-in object every plug-in module compiles in, the globals the frame
// keeps per module and the module entry.
//
// Life of a module: static initialisation builds the registration lists and
// the plug-in object, and the process-attach step stores the module's path;
// the host calls GetPlugIn, Register(id, host) and Load(host); gPlugInHost is
// then the plug-in's gateway to host services until Unload.
#pragma once

#include "Platform/Public/IPlugIn.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Win32/Modules.h"
#include "PluginFrame/ImplementationRecord.h"

// The host object last handed to Load or Register; null before and after
// Unload. The frame takes no reference on it.
extern IZelUnknown* gPlugInHost;
extern WBaseResourceAccess::ResourceStampwise gPlugInResourceFile;

class PlugIn : public IPlugIn {
public:
    bool16 Load(IZelUnknown* host) override;
    bool16 Unload() override;
    bool16 HostQueryDefaultFalse() override;
    bool16 HostQueryDefaultTrue() override;
    void HostNotify(void* data) override;
    ZelString GetPlugInFile() override;
    void Register(PluginID id, IZelUnknown* host) override;
};

// The module's one plug-in object. The frame's default is a PlugIn; a
// plug-in with start-up or shut-down work of its own declares its subclass
// once with ZEL_PLUGIN_OBJECT(Class), whose Load and Unload call PlugIn's.
IPlugIn* ZelPlugInObject();
#define ZEL_PLUGIN_OBJECT(Class)            \
    IPlugIn* ZelPlugInObject()              \
    {                                       \
        static Class instance;              \
        return &instance;                   \
    }

extern "C" IPlugIn* GetPlugIn();

// The two walks of Register; each makes its calls in list order (the reverse
// of construction) and makes none when its list is empty.
void RegisterBossCreators(PluginID id);
void RegisterImplementations(PluginID id);

// Stores the module path for PlugInResourceAccess; null marks it not set.
void SetPlugInResourceFile(const ZelString* path);

constexpr uint32_t DLL_PROCESS_DETACH = 0;
constexpr uint32_t DLL_PROCESS_ATTACH = 1;
constexpr uint32_t DLL_THREAD_ATTACH = 2;
constexpr uint32_t DLL_THREAD_DETACH = 3;

// Process attach stores the module's path; every reason answers TRUE.
int32_t DllMain(win32::HMODULE module, uint32_t reason, void* reserved);

// Makes this plug-in's module the current resource file while it lives, so
// that the host reads resources and translates strings from it.
class PlugInResourceAccess : public WBaseResourceAccess {
public:
    PlugInResourceAccess() : WBaseResourceAccess(gPlugInResourceFile) {}
    ~PlugInResourceAccess() override = default;
};
