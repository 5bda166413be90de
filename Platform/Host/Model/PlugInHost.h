// The plug-in host: loads plug-in modules, reads their resources, registers
// them with the object model and serves the SDK runtime (object creation,
// utilities, string translation) while it lives. One host per process.
//
// Loading a plug-in: its resources are read and checked first (a damaged
// resource refuses the module before any of its code runs); then the module
// is loaded (its static initialisers build the registration lists and store
// its path), GetPlugIn is resolved, its classes are defined, and the
// plug-in object is called: Register(id, host), then the interface types are
// checked, then Load(host).
//
// Two phases: every plug-in is loaded (phase 1), then StartUp builds the
// session, application and utility bosses once (phase 2); ShutDown releases
// them before any plug-in goes. Loading after StartUp is refused. The host's
// own implementations register under plug-in ID 0 (RegisterHostPart).
#pragma once

#include "Platform/Host/Model/ObjectModel.h"
#include "Platform/Host/Model/StringCatalog.h"
#include "Platform/Public/HostRuntime.h"
#include "Platform/Public/IPlugIn.h"
#include "Platform/Public/ImplementationGlue.h"
#include "Platform/Win32/Modules.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

constexpr PluginID kHostPlugIn{0};
constexpr ClassID kUtilsBoss{0x1c9};
constexpr ClassID kSessionBoss{0x101};
constexpr ClassID kApplicationBoss{0x102};

class PlugInHost;

// The host's own implementations and classes, registered under plug-in 0
// through the same IObjectModel calls (and type checks) as a plug-in's.
class HostRegistrar {
public:
    using StartedHook = std::function<void(PlugInHost&)>;
    explicit HostRegistrar(ObjectModel& model, std::vector<StartedHook>* startedHooks = nullptr)
        : m_model(model), m_startedHooks(startedHooks)
    {
    }

    template <class T>
    void Implementation(ImplementationID id)
    {
        using Glue = ImplementationGlue<T>;
        m_model.RegisterImplementation(kHostPlugIn, id, &Glue::Create, &Glue::Destroy, Glue::ReadWriter());
        m_model.DeclareImplementationType(kHostPlugIn, id, Glue::Type());
    }
    void InterfaceType(ZelIID iid, ZelIID type) { m_model.DeclareInterfaceType(kHostPlugIn, iid, type); }
    // Empty text on success.
    std::string Class(ClassID cls, ClassID parent, std::vector<zelres::IDPair> pairs);
    // Adds interfaces to a class (the host's own add-ins).
    void AddIn(ClassID cls, std::vector<zelres::IDPair> pairs);
    // Runs once the host has started (phase 2 done), in registration order:
    // the part's start-up signals.
    void WhenStarted(StartedHook hook)
    {
        if (m_startedHooks)
            m_startedHooks->push_back(std::move(hook));
    }
    ObjectModel& Model() { return m_model; }

private:
    ObjectModel& m_model;
    std::vector<StartedHook>* m_startedHooks;
};

struct PlugInResource {
    uint32_t type = 0;
    uint32_t name = 0;
    zelres::Content content;
};

struct LoadedPlugIn {
    PluginID id;
    uint32_t formatMajor = 0; // the version of its persistent data (PluginVersion)
    uint32_t formatMinor = 0;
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

// The host implementations that plug-ins' service classes are made of and
// whose roles this host does not have (ServiceClasses.cpp).
void RegisterServiceClassParts(HostRegistrar& registrar);

// Reads and checks every resource of a module file without loading it.
// Empty text on success.
[[nodiscard]] std::string ReadPlugInResources(const std::string& path, std::vector<PlugInResource>& out);

class PlugInHost final : private IHostRuntime {
public:
    PlugInHost();
    ~PlugInHost();
    PlugInHost(const PlugInHost&) = delete;
    PlugInHost& operator=(const PlugInHost&) = delete;

    // Runs a host part's registration (phase 1 only); empty text on success.
    std::string RegisterHostPart(const std::function<std::string(HostRegistrar&)>& part);
    // path must be absolute. Refused once started.
    LoadResult LoadPlugIn(const std::string& path);
    // Phase 2: checks the whole registry and builds the session, application
    // and utility bosses. Empty text on success; a second call does nothing.
    std::string StartUp();
    // Releases the host bosses (their objects' Unload-time users included);
    // the destructor calls it too.
    void ShutDown();
    bool Started() const { return m_started; }
    // 1 starting (the start-up services run), 2 running, 3 shutting down.
    int32_t SessionState() const { return m_sessionState; }
    // Unload, forget its registrations and release the module. A module
    // whose objects are still alive keeps its registrations and stays mapped
    // for the life of the process.
    bool UnloadPlugIn(PluginID id);

    // The object handed to plug-ins as their gateway (gPlugInHost): answers
    // IObjectModel and IGRUser always, and the session boss's interfaces once
    // started.
    IZelUnknown* HostObject();
    // The application boss (class 0x102) once started, else null; no
    // reference is added.
    IZelUnknown* ApplicationObject();
    // The broker bootstrap handed to plug-ins (GRUser::GetInitCookie); set by
    // the program that runs the broker.
    void SetBrokerCookie(void* cookie) { m_brokerCookie = cookie; }
    ObjectModel& Model() { return m_model; }
    const LoadedPlugIn* Find(PluginID id) const;
    // The loaded plug-in of that module file, or null.
    const LoadedPlugIn* FindByPath(const std::string& path) const;

    // The plug-in's resource of the type that its locale index of that name
    // gives for the current feature set and language; null when there is
    // none.
    const PlugInResource* FindLocalized(PluginID plugin, uint32_t type, uint32_t indexName) const;

    void SetLanguage(uint16_t language) { m_language = language; }
    void SetFeatureSet(uint16_t featureSet) { m_featureSet = featureSet; }
    uint16_t Language() const { return m_language; }
    // kAnyFeatureSet until a host sets one.
    uint16_t FeatureSet() const { return m_featureSet; }

private:
    class Gateway;

    IZelUnknown* CreateObject(ClassID cls, ZelIID iid) override;
    IZelUnknown* QueryUtils(ZelIID iid) override;
    std::optional<std::string> Translate(const std::string& key) override;

    std::string DefineClasses(const LoadedPlugIn& p);
    void ReleaseModule(LoadedPlugIn& p);

    ObjectModel m_model;
    std::unique_ptr<Gateway> m_gateway;
    std::vector<std::unique_ptr<LoadedPlugIn>> m_plugins;
    std::vector<win32::HMODULE> m_keptModules;
    std::vector<HostRegistrar::StartedHook> m_startedHooks;
    bool m_started = false;
    int32_t m_sessionState = 0;
    void* m_brokerCookie = nullptr;
    uint16_t m_language = 1;
    uint16_t m_featureSet = zelres::kAnyFeatureSet;
};

} // namespace host
