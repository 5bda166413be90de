// The plug-in host: loads plug-in modules, reads their resources, registers
// them with the object model and serves the SDK runtime (object creation,
// utilities, string translation) while it lives. One host per process.
//
// Loading a plug-in: its resources are read and checked first (a damaged
// resource refuses the module before any of its code runs); then the module
// is loaded (its static initialisers build the registration lists and store
// its path), GetPlugIn is resolved, its classes are defined, and the
// plug-in object is called: Register(id, host), then Load(host).
#pragma once

#include "Platform/Host/Model/ObjectModel.h"
#include "Platform/Host/Model/StringCatalog.h"
#include "Platform/Public/HostRuntime.h"
#include "Platform/Public/IPlugIn.h"
#include "Platform/Win32/Modules.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

constexpr ClassID kUtilsBoss{0x1c9};
constexpr ClassID kApplicationBoss{0x101};

struct PlugInResource {
    uint32_t type = 0;
    uint32_t name = 0;
    zelres::Content content;
};

struct LoadedPlugIn {
    PluginID id;
    std::string path;
    win32::HMODULE module = nullptr;
    IPlugIn* plugin = nullptr;
    std::vector<PlugInResource> resources;
    StringCatalog strings;
};

struct LoadResult {
    bool ok = false;
    std::string error;
    PluginID id;
};

// Reads and checks every resource of a module file without loading it.
// Empty text on success.
[[nodiscard]] std::string ReadPlugInResources(const std::string& path, std::vector<PlugInResource>& out);

class PlugInHost final : private IHostRuntime {
public:
    PlugInHost();
    ~PlugInHost();
    PlugInHost(const PlugInHost&) = delete;
    PlugInHost& operator=(const PlugInHost&) = delete;

    // path must be absolute.
    LoadResult LoadPlugIn(const std::string& path);
    // Unload, forget its registrations and release the module. A module
    // whose objects are still alive keeps its registrations and stays mapped
    // for the life of the process.
    bool UnloadPlugIn(PluginID id);

    // The object handed to plug-ins as their gateway (gPlugInHost).
    IZelUnknown* HostObject();
    ObjectModel& Model() { return m_model; }
    const LoadedPlugIn* Find(PluginID id) const;

    // The plug-in's resource of the type that its locale index of that name
    // gives for the current feature set and language; null when there is
    // none.
    const PlugInResource* FindLocalized(PluginID plugin, uint32_t type, uint32_t indexName) const;

    void SetLanguage(uint16_t language) { m_language = language; }
    void SetFeatureSet(uint16_t featureSet) { m_featureSet = featureSet; }

private:
    class Gateway;

    IZelUnknown* CreateObject(ClassID cls, ZelIID iid) override;
    IZelUnknown* QueryUtils(ZelIID iid) override;
    void Dirty(IZelUnknown* implementation, ImplementationID impl, bool16 undoRelevant) override;
    IZelUnknown* Instantiate(IDataBase* db, UID uid, ZelIID iid) override;
    std::optional<std::string> Translate(const std::string& key) override;

    std::string DefineClasses(const LoadedPlugIn& p);
    void ReleaseModule(LoadedPlugIn& p);

    ObjectModel m_model;
    std::unique_ptr<Gateway> m_gateway;
    std::vector<std::unique_ptr<LoadedPlugIn>> m_plugins;
    std::vector<win32::HMODULE> m_keptModules;
    uint16_t m_language = 1;
    uint16_t m_featureSet = zelres::kAnyFeatureSet;
};

} // namespace host
