#include "Platform/Host/Model/PlugInHost.h"

#include "Platform/Host/Model/Guarded.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/IGRUser.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/IStartup.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/Resources.h"

#include <algorithm>
#include <cstdio>

namespace host {

namespace {

std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", v);
    return buf;
}

const zelres::PluginVersion* FindVersion(const std::vector<PlugInResource>& resources)
{
    for (const auto& r : resources)
        if (r.type == zelres::kPluginVersion && r.name == 1)
            return &std::get<zelres::PluginVersion>(r.content);
    return nullptr;
}

} // namespace

namespace {
class CHostLink : public CZelImplementation<IHostLink> {
public:
    explicit CHostLink(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetHost(PlugInHost* host) override { m_host = host; }
    PlugInHost* GetHost() override { return m_host; }

private:
    PlugInHost* m_host = nullptr;
};
} // namespace

namespace {
constexpr ImplementationID kLocaleUtilsImpl{0xfe08};

// The host's feature set and language; a host that set no feature set runs
// as a Roman edition.
class CLocaleUtils : public CZelImplementation<ILocaleUtils> {
public:
    explicit CLocaleUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelLocaleId GetLocale() override
    {
        ZelLocaleId id;
        if (PlugInHost* host = HostOf(this)) {
            id.featureSet = host->FeatureSet() == zelres::kAnyFeatureSet ? kRomanFeatureSet : host->FeatureSet();
            id.language = host->Language();
        }
        return id;
    }
};

constexpr ImplementationID kStartupServiceProviderImpl{0x1a9};

// The provider half of a plug-in's start-up and shut-down service class.
class CStartupServiceProvider : public CServiceProvider {
public:
    explicit CStartupServiceProvider(IZelUnknown* boss) : CServiceProvider(boss, kStartupShutdownService) {}
};
} // namespace

namespace {
constexpr ImplementationID kHostNotifiersImpl{0xffc7};

// Notifiers plug-ins register, and the session's state as they read it.
class CHostNotifiers : public CZelImplementation<IHostNotifiers> {
public:
    explicit CHostNotifiers(IZelUnknown* boss) : CZelImplementation(boss) {}
    void AddShutdownNotifier(HostShutdownNotifier n, void* data) override
    {
        if (n && std::find(m_shutdown.begin(), m_shutdown.end(), std::pair{n, data}) == m_shutdown.end())
            m_shutdown.emplace_back(n, data);
    }
    void RemoveShutdownNotifier(HostShutdownNotifier n, void* data) override
    {
        std::erase(m_shutdown, std::pair{n, data});
    }
    void AddMemoryNotifier(HostMemoryNotifier n, void* data) override
    {
        if (n && std::find(m_memory.begin(), m_memory.end(), std::pair{n, data}) == m_memory.end())
            m_memory.emplace_back(n, data);
    }
    void RemoveMemoryNotifier(HostMemoryNotifier n, void* data) override { std::erase(m_memory, std::pair{n, data}); }
    void NotifyLowMemory(int32_t level) override
    {
        auto copy = m_memory; // a notifier may remove itself
        for (auto [n, data] : copy)
            n(data, level);
    }
    int32_t GetSessionState() override
    {
        PlugInHost* host = HostOf(this);
        return host ? host->SessionState() : 3;
    }
    // The shut-down notifiers, each once, newest first.
    void ShutDown()
    {
        while (!m_shutdown.empty()) {
            auto [n, data] = m_shutdown.back();
            m_shutdown.pop_back();
            n(data);
        }
        m_memory.clear();
    }

private:
    std::vector<std::pair<HostShutdownNotifier, void*>> m_shutdown;
    std::vector<std::pair<HostMemoryNotifier, void*>> m_memory;
};
} // namespace

PlugInHost* HostOf(IZelUnknown* sessionObject)
{
    InterfacePtr<IHostLink> link(sessionObject, IHostLink::kDefaultIID);
    return link ? link->GetHost() : nullptr;
}

std::string HostRegistrar::Class(ClassID cls, ClassID parent, std::vector<zelres::IDPair> pairs)
{
    return m_model.DefineClass(kHostPlugIn, {cls.Get(), parent.Get(), std::move(pairs)});
}

void HostRegistrar::AddIn(ClassID cls, std::vector<zelres::IDPair> pairs)
{
    m_model.AddIn(kHostPlugIn, {cls.Get(), 0, std::move(pairs)});
}

// The host object: the object model and the broker cookie always; the
// session boss's interfaces once the host has started.
class PlugInHost::Gateway final : public IGRUser {
public:
    explicit Gateway(PlugInHost& host) : m_host(host) {}

    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        if (iid == IID_IOBJECTMODEL)
            return &m_host.m_model;
        if (iid == IGRUser::kDefaultIID)
            return static_cast<IGRUser*>(this);
        return QueryInterfaceOrNil(m_session, iid);
    }
    // The host object lives as long as the host.
    void AddRef() override {}
    void Release() override {}
    WrenloBootstrap GetInitCookie() override { return reinterpret_cast<WrenloBootstrap>(m_host.m_brokerCookie); }

    IZelUnknown* QueryUtils(ZelIID iid) { return QueryInterfaceOrNil(m_utils, iid); }
    // Builds each host boss once; empty text on success.
    std::string Build()
    {
        ObjectModel& model = m_host.m_model;
        for (auto [cls, slot] : {std::pair{kUtilsBoss, &m_utils}, std::pair{kApplicationBoss, &m_application},
                                 std::pair{kSessionBoss, &m_session}}) {
            Boss* boss = model.CreateBoss(cls, nullptr, kInvalidUID);
            if (!boss)
                return "host class " + Hex(cls.Get()) + ": " + model.LastError();
            *slot = boss;
        }
        for (IZelUnknown* boss : {m_utils, m_application, m_session}) {
            InterfacePtr<IHostLink> link(boss, IHostLink::kDefaultIID);
            if (!link)
                return "a host boss has no host link: " + model.LastError();
            link->SetHost(&m_host);
        }
        m_host.m_sessionState = 1;
        RunStartupServices(true);
        m_host.m_sessionState = 2;
        return {};
    }
    void Reset()
    {
        if (m_session) {
            m_host.m_sessionState = 3;
            RunStartupServices(false);
            if (auto* notifiers = static_cast<CHostNotifiers*>(QueryUtils(IHostNotifiers::kDefaultIID))) {
                notifiers->ShutDown();
                notifiers->Release();
            }
        }
        for (IZelUnknown* boss : {m_session, m_application, m_utils})
            if (InterfacePtr<IHostLink> link{boss, IHostLink::kDefaultIID})
                link->SetHost(nullptr);
        for (IZelUnknown** slot : {&m_session, &m_application, &m_utils}) {
            if (*slot)
                (*slot)->Release();
            *slot = nullptr;
        }
    }
    IZelUnknown* Application() const { return m_application; }

private:
    // The start-up services in provider class order; shut-down in reverse.
    void RunStartupServices(bool starting)
    {
        InterfacePtr<IK2ServiceRegistry> registry(m_session, IK2ServiceRegistry::kDefaultIID);
        const int32_t n = registry ? registry->GetServiceProviderCount(kStartupShutdownService) : 0;
        for (int32_t k = 0; k < n; ++k) {
            const int32_t i = starting ? k : n - 1 - k;
            InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kStartupShutdownService, i));
            InterfacePtr<IStartupShutdown> service(provider, IStartupShutdown::kDefaultIID);
            if (service)
                GuardedVoid(m_host.m_model.ErrorSink(), starting ? "Startup" : "Shutdown",
                            [&] { starting ? service->Startup() : service->Shutdown(); });
        }
    }

    PlugInHost& m_host;
    IZelUnknown* m_utils = nullptr;
    IZelUnknown* m_application = nullptr;
    IZelUnknown* m_session = nullptr;
};

std::string ReadPlugInResources(const std::string& path, std::vector<PlugInResource>& out)
{
    out.clear();
    std::vector<win32::ResourceEntry> entries;
    std::string error = win32::ReadModuleResources(path, entries);
    if (!error.empty())
        return error;
    for (const auto& e : entries) {
        zelres::Decoded d = zelres::Decode(e.type, e.data);
        if (!d.ok) {
            const char* kind = zelres::KindName(e.type);
            out.clear();
            return path + ": resource " + std::to_string(e.type) + "/" + std::to_string(e.name) +
                   (kind ? std::string(" (") + kind + ")" : std::string()) + ": " + d.error;
        }
        out.push_back({e.type, e.name, std::move(d.content)});
    }
    return {};
}

PlugInHost::PlugInHost() : m_gateway(std::make_unique<Gateway>(*this))
{
    for (ClassID cls : {kUtilsBoss, kApplicationBoss, kSessionBoss})
        (void)m_model.DefineHostClass(cls);
    (void)RegisterHostPart([](HostRegistrar& r) {
        r.Implementation<CHostLink>(kHostLinkImpl);
        r.Implementation<CLocaleUtils>(kLocaleUtilsImpl);
        r.Implementation<CHostNotifiers>(kHostNotifiersImpl);
        r.AddIn(kUtilsBoss, {{IHostNotifiers::kDefaultIID.Get(), kHostNotifiersImpl.Get()}});
        r.Implementation<CStartupServiceProvider>(kStartupServiceProviderImpl);
        for (ClassID cls : {kSessionBoss, kApplicationBoss, kUtilsBoss})
            r.AddIn(cls, {{IHostLink::kDefaultIID.Get(), kHostLinkImpl.Get()}});
        r.AddIn(kUtilsBoss, {{ILocaleUtils::kDefaultIID.Get(), kLocaleUtilsImpl.Get()}});
        RegisterServiceClassParts(r);
        return std::string();
    });
    SetHostRuntime(this);
}

PlugInHost::~PlugInHost()
{
    ShutDown();
    while (!m_plugins.empty())
        UnloadPlugIn(m_plugins.back()->id);
    // Modules in m_keptModules stay mapped: objects of theirs are still alive.
    if (GetHostRuntime() == this)
        SetHostRuntime(nullptr);
}

IZelUnknown* PlugInHost::HostObject() { return m_gateway.get(); }

IZelUnknown* PlugInHost::ApplicationObject() { return m_gateway->Application(); }

const LoadedPlugIn* PlugInHost::Find(PluginID id) const
{
    for (const auto& p : m_plugins)
        if (p->id == id)
            return p.get();
    return nullptr;
}

const LoadedPlugIn* PlugInHost::FindByPath(const std::string& path) const
{
    for (const auto& p : m_plugins)
        if (p->path == path)
            return p.get();
    return nullptr;
}

std::string PlugInHost::DefineClasses(const LoadedPlugIn& p)
{
    for (const auto& r : p.resources) {
        std::string error;
        switch (r.type) {
        case zelres::kClassDescriptionTable:
            error = m_model.DefineClass(p.id, std::get<zelres::ClassDescription>(r.content));
            break;
        case zelres::kAddInTable:
            m_model.AddIn(p.id, std::get<zelres::ClassDescription>(r.content));
            break;
        case zelres::kClassAndAddInTable:
            for (const auto& rec : std::get<zelres::ClassAndAddInTable>(r.content).records) {
                zelres::ClassDescription cls{rec.classID, rec.parent, rec.pairs};
                if (rec.kind == zelres::ClassAndAddInRecord::kClassDefinition)
                    error = m_model.DefineClass(p.id, cls);
                else if (rec.kind == zelres::ClassAndAddInRecord::kAddIn)
                    m_model.AddIn(p.id, cls);
                else
                    error = "class record of kind " + std::to_string(rec.kind) + " for class " + Hex(rec.classID);
                if (!error.empty())
                    break;
            }
            break;
        case zelres::kImplementationAliasTable:
            for (const auto& a : std::get<zelres::ImplementationAliasTable>(r.content).aliases)
                if (error.empty())
                    error = m_model.AddAlias(p.id, ImplementationID(a.first), ImplementationID(a.second));
            break;
        case zelres::kSuiteExtensionTable: {
            const auto& t = std::get<zelres::SuiteExtensionTable>(r.content);
            for (const auto& pair : t.pairs)
                m_model.AddSuiteExtension(p.id, ClassID(t.classID), pair);
            break;
        }
        default:
            break;
        }
        if (!error.empty())
            return p.path + ": " + error;
    }
    return {};
}

std::string PlugInHost::RegisterHostPart(const std::function<std::string(HostRegistrar&)>& part)
{
    if (m_started)
        return "the host has started: host parts register before";
    HostRegistrar registrar(m_model, &m_startedHooks);
    std::string error = part(registrar);
    if (error.empty()) {
        auto refused = m_model.Refused(kHostPlugIn);
        if (!refused.empty())
            error = refused.front();
    }
    if (error.empty()) {
        auto mismatches = m_model.TypeMismatches();
        if (!mismatches.empty())
            error = mismatches.front();
    }
    return error;
}

std::string PlugInHost::StartUp()
{
    if (m_started)
        return {};
    auto mismatches = m_model.TypeMismatches();
    if (!mismatches.empty())
        return mismatches.front();
    std::string error = m_gateway->Build();
    if (!error.empty()) {
        m_gateway->Reset();
        return error;
    }
    m_started = true;
    for (const auto& hook : m_startedHooks)
        GuardedVoid(nullptr, "start-up", [&] { hook(*this); });
    return {};
}

void PlugInHost::ShutDown()
{
    m_gateway->Reset();
    m_started = false;
}

LoadResult PlugInHost::LoadPlugIn(const std::string& path)
{
    LoadResult result;
    auto p = std::make_unique<LoadedPlugIn>();
    p->path = path;
    if (m_started) {
        result.error = path + ": the host has started; plug-ins load before StartUp";
        return result;
    }
    if (path.empty() || path[0] != '/') {
        result.error = "plug-in path must be absolute: " + path;
        return result;
    }
    result.error = ReadPlugInResources(path, p->resources);
    if (!result.error.empty())
        return result;
    const zelres::PluginVersion* version = FindVersion(p->resources);
    if (!version) {
        result.error = path + ": no PluginVersion resource (type 119, name 1)";
        return result;
    }
    p->id = PluginID(version->pluginID);
    p->formatMajor = version->formatMajor;
    p->formatMinor = version->formatMinor;
    if (p->id == kHostPlugIn || Find(p->id)) {
        result.error = path + ": plug-in ID " + Hex(p->id.Get()) + " is invalid or already loaded";
        return result;
    }
    for (const auto& r : p->resources) {
        if (r.type == zelres::kStringTable)
            p->strings.AddTable(r.name, std::get<zelres::StringTable>(r.content));
        else if (r.type == zelres::kLocaleIndex)
            p->strings.AddIndex(std::get<zelres::LocaleIndex>(r.content));
    }

    p->module = win32::LoadLibraryA(path.c_str());
    if (!p->module) {
        result.error = path + ": " + win32::GetModuleLoadError();
        return result;
    }
    auto entry = reinterpret_cast<GetPlugInProc>(win32::GetProcAddress(p->module, kGetPlugInName));
    p->plugin = entry ? Guarded<IPlugIn*>(&result.error, "GetPlugIn", nullptr, entry) : nullptr;
    if (!p->plugin) {
        result.error = path + (entry ? ": GetPlugIn answered null" : ": no GetPlugIn entry point");
        win32::FreeLibrary(p->module);
        return result;
    }

    result.error = DefineClasses(*p);
    IPlugIn* plugin = p->plugin;
    IZelUnknown* hostObject = HostObject();
    const PluginID id = p->id;
    if (result.error.empty()) {
        std::string thrown;
        if (!GuardedVoid(&thrown, "Register", [&] { plugin->Register(id, hostObject); }))
            result.error = path + ": " + thrown;
    }
    if (result.error.empty()) {
        const auto refused = m_model.Refused(p->id);
        if (!refused.empty())
            result.error = path + ": registration refused: " + refused.front();
    }
    if (result.error.empty()) {
        // Every mismatch that earlier loads left open involves this plug-in.
        const auto mismatches = m_model.TypeMismatches();
        if (!mismatches.empty())
            result.error = path + ": " + mismatches.front();
    }
    if (result.error.empty()) {
        std::string thrown;
        if (!Guarded(&thrown, "Load", kFalse, [&] { return plugin->Load(hostObject); }))
            result.error = path + (thrown.empty() ? ": the plug-in refused to load" : ": " + thrown);
    }
    if (!result.error.empty()) {
        GuardedVoid(nullptr, "Unload", [&] { plugin->Unload(); });
        m_model.ForgetPlugIn(p->id);
        ReleaseModule(*p);
        return result;
    }
    result.ok = true;
    result.id = p->id;
    m_plugins.push_back(std::move(p));
    return result;
}

void PlugInHost::ReleaseModule(LoadedPlugIn& p)
{
    if (m_model.LiveObjectsOf(p.id) == 0)
        win32::FreeLibrary(p.module);
    else
        m_keptModules.push_back(p.module);
    p.module = nullptr;
}

bool PlugInHost::UnloadPlugIn(PluginID id)
{
    for (auto it = m_plugins.begin(); it != m_plugins.end(); ++it) {
        if ((*it)->id != id)
            continue;
        LoadedPlugIn& p = **it;
        IPlugIn* plugin = p.plugin;
        GuardedVoid(m_model.ErrorSink(), "Unload", [&] { plugin->Unload(); });
        const bool live = m_model.LiveObjectsOf(id) != 0;
        // Objects still alive keep their destroy functions: the registrations
        // go only with the last of them.
        if (!live)
            m_model.ForgetPlugIn(id);
        ReleaseModule(p);
        m_plugins.erase(it);
        return true;
    }
    return false;
}

const PlugInResource* PlugInHost::FindLocalized(PluginID plugin, uint32_t type, uint32_t indexName) const
{
    const LoadedPlugIn* p = Find(plugin);
    if (!p)
        return nullptr;
    auto find = [&](uint32_t t, uint32_t name) -> const PlugInResource* {
        for (const auto& r : p->resources)
            if (r.type == t && r.name == name)
                return &r;
        return nullptr;
    };
    const PlugInResource* index = find(zelres::kLocaleIndex, indexName);
    if (!index || std::get<zelres::LocaleIndex>(index->content).type != type)
        return nullptr;
    auto name = ResolveLocaleIndex(std::get<zelres::LocaleIndex>(index->content).entries, m_featureSet, m_language,
                                   [&](uint32_t n) { return find(type, n) != nullptr; });
    return name ? find(type, *name) : nullptr;
}

IZelUnknown* PlugInHost::CreateObject(ClassID cls, ZelIID iid) { return m_model.CreateObject(cls, iid); }

IZelUnknown* PlugInHost::QueryUtils(ZelIID iid) { return m_gateway->QueryUtils(iid); }

std::optional<std::string> PlugInHost::Translate(const std::string& key)
{
    // The plug-in whose resources are selected comes first.
    const SysFile* current = WBaseResourceAccess::CurrentResourceFile();
    if (current)
        for (const auto& p : m_plugins)
            if (p->path == current->GetPath())
                if (auto t = p->strings.Translate(key, m_featureSet, m_language))
                    return t;
    for (const auto& p : m_plugins)
        if (auto t = p->strings.Translate(key, m_featureSet, m_language))
            return t;
    return std::nullopt;
}

} // namespace host
