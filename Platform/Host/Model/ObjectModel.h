// The host's object model: the implementations and boss creators that
// plug-ins register, the classes their resources define, and the boss
// objects built from them.
//
// A boss holds one reference count for all its implementations; its
// interfaces are found by IID, and when the count returns to 0 it destroys
// its implementations (in reverse order of creation) through the destroy
// functions registered with them. Host's thread only.
#pragma once

#include "Platform/Public/IObjectModel.h"
#include "Platform/Public/PlugInResources.h"

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace host {

class Boss;

// One registration call as the model received it, for diagnostics.
struct Registration {
    enum Kind { kBossCreator, kImplementation } kind;
    PluginID plugin;
    uint32_t id; // ClassID or ImplementationID
};

class ObjectModel final : public IObjectModel {
public:
    static constexpr unsigned kMaxClassDepth = 64;
    static constexpr unsigned kMaxAliasChain = 16;

    ObjectModel();
    ~ObjectModel();
    ObjectModel(const ObjectModel&) = delete;
    ObjectModel& operator=(const ObjectModel&) = delete;

    // The model lives as long as the host; counting is for the callers' books.
    IZelUnknown* QueryInterface(ZelIID iid) override;
    void AddRef() override {}
    void Release() override {}

    // A repeated ID keeps the first registration and is recorded as an error.
    void RegisterBossCreator(PluginID plugin, ClassID cls, BossCreator create) override;
    void RegisterImplementation(PluginID plugin, ImplementationID impl, ImplementationCreator create,
                                ImplementationDestroyer destroy, ImplementationReadWriter readWrite) override;

    // Class data of a plug-in's resources. Empty text on success; a class
    // defined twice is refused.
    [[nodiscard]] std::string DefineClass(PluginID plugin, const zelres::ClassDescription& cls);
    // A host class that many plug-ins add to (the application, the
    // utilities): an interface whose implementation nobody registered is
    // left out instead of failing the whole boss.
    [[nodiscard]] std::string DefineHostClass(ClassID cls);
    void AddIn(PluginID plugin, const zelres::ClassDescription& addIn);
    [[nodiscard]] std::string AddAlias(PluginID plugin, ImplementationID alias, ImplementationID provider);
    void AddSuiteExtension(PluginID plugin, ClassID cls, const zelres::IDPair& pair);
    // Drops everything the plug-in registered or defined.
    void ForgetPlugIn(PluginID plugin);

    // A new boss of the class under the interface, with one reference; null
    // (and LastError) when the class is unknown, lacks the interface, names
    // an implementation nobody registered, or an allocation fails.
    IZelUnknown* CreateObject(ClassID cls, ZelIID iid);

    void Dirty(IZelUnknown* implementation, ImplementationID impl, bool16 undoRelevant);
    // Whether the implementation of the boss behind `object` is marked changed.
    bool IsDirty(IZelUnknown* object, ImplementationID impl) const;

    bool IsRegistered(ImplementationID impl) const { return m_implementations.count(impl) != 0; }
    const std::vector<Registration>& RegistrationLog() const { return m_log; }
    std::vector<zelres::IDPair> SuiteExtensions(ClassID cls) const;
    size_t LiveBosses() const { return m_liveBosses; }
    size_t LiveObjectsOf(PluginID plugin) const;
    const std::string& LastError() const { return m_lastError; }
    // The registrations of the plug-in that were refused (a repeated ID, a
    // missing function), as texts.
    std::vector<std::string> Refused(PluginID plugin) const;

private:
    friend class Boss;

    struct Implementation {
        PluginID plugin;
        ImplementationCreator create;
        ImplementationDestroyer destroy;
        ImplementationReadWriter readWrite;
    };
    struct ClassDef {
        PluginID plugin;
        ClassID parent;
        std::vector<zelres::IDPair> pairs;
        bool skipsMissing = false;
    };
    struct AddInDef {
        PluginID plugin;
        ClassID cls;
        std::vector<zelres::IDPair> pairs;
    };
    struct Alias {
        PluginID plugin;
        ImplementationID provider;
    };
    struct Extension {
        PluginID plugin;
        ClassID cls;
        zelres::IDPair pair;
    };

    using InterfaceMap = std::map<uint32_t, ImplementationID>; // IID -> registered implementation

    const InterfaceMap* Resolved(ClassID cls);
    bool Resolve(ClassID cls, InterfaceMap& byIID, unsigned depth);
    ImplementationID ResolveAlias(ImplementationID impl) const;
    void Fail(std::string text);
    void Refuse(PluginID plugin, std::string text);

    std::unordered_map<ImplementationID, Implementation> m_implementations;
    std::unordered_map<ClassID, std::pair<PluginID, BossCreator>> m_bossCreators;
    std::unordered_map<ClassID, ClassDef> m_classes;
    std::unordered_map<ClassID, std::vector<AddInDef>> m_addIns;
    std::unordered_map<ImplementationID, Alias> m_aliases;
    std::vector<Extension> m_extensions;
    std::vector<Registration> m_log;
    Boss* m_firstBoss = nullptr; // the live bosses, linked through the bosses
    size_t m_liveBosses = 0;
    std::unordered_map<const IZelUnknown*, Boss*> m_ownerOf; // implementation object -> its boss
    std::unordered_map<ClassID, InterfaceMap> m_resolved; // cleared on every change of the above
    std::vector<std::pair<PluginID, std::string>> m_refused;
    std::string m_lastError;
};

} // namespace host
