// What the module sets up for its TIFF library while it is loaded: tiles in
// the system's movable memory, and the library's resources (the Modified
// Huffman tables, type 301) from this module, found through the host's
// module-handle interface.
#include "Platform/Public/IResourceModule.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Win32/Resources.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Tagwell/tiff/ResourceSlots.h"
#include "Required/Tagwell/tiff/Win32MovableMemory.h"

namespace {

using namespace tagwell::tiff;

class ModuleResources final : public ResourceSource {
public:
    ResourceBytes Find(uint16_t type, uint16_t name) override
    {
        if (!gPlugInHost)
            return {};
        PlugInResourceAccess resources;
        InterfacePtr<IResourceModule> modules(gPlugInHost, IResourceModule::kDefaultIID);
        auto* module = static_cast<win32::HMODULE>(modules ? modules->GetResourceModule() : nullptr);
        if (!module)
            return {};
        win32::HRSRC found = win32::FindResourceA(module, win32::ResourceId{uint32_t(name)}, win32::ResourceId{uint32_t(type)});
        win32::HGLOBAL loaded = found ? win32::LoadResource(module, found) : nullptr;
        const void* data = loaded ? win32::LockResource(loaded) : nullptr;
        if (!data)
            return {};
        return {static_cast<const uint8_t*>(data), win32::SizeofResource(module, found)};
    }
};

// Installed for the module's life; the library's defaults come back when it
// unloads.
struct ModuleServices {
    ModuleServices()
    {
        SetGlobalMemory(&memory);
        SetResourceSource(&resources);
    }
    ~ModuleServices()
    {
        SetResourceSource(nullptr);
        SetGlobalMemory(nullptr);
    }
    Win32MovableMemory memory;
    ModuleResources resources;
};

const ModuleServices gModuleServices;

} // namespace
