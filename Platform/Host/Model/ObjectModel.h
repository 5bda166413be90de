// The host's object model: the implementations, boss creators and interface
// types that plug-ins register, the classes their resources define, and the
// boss objects built from them.
//
// A boss holds one reference count for all its implementations and builds
// each implementation on the first query of one of its IIDs; a persistent
// boss (one with a home: its database) has the implementation read from the
// stored bytes right after it is made. The resolved interface list of a
// class is computed once and shared by its bosses; a layout that a change of
// registrations replaces is retired, not freed, because live bosses may
// still use it. Nothing maps implementation objects to bosses: an
// implementation reaches its identity through its own boss (IBossIdentity).
// Host's thread only.
#pragma once

#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/IObjectModel.h"
#include "Platform/Public/PlugInResources.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace host {

class Boss;

// One registration call as the model received it, for diagnostics.
struct Registration {
    enum Kind { kBossCreator, kImplementation } kind;
    PluginID plugin;
    uint32_t id; // ClassID or ImplementationID
};

// The owner of persistent bosses (a database): told what happens to them.
class BossHome {
public:
    virtual IDataBase* HomeDataBase() = 0;
    // Reads the stored section of the implementation into the new object;
    // false when stored data exist and cannot be read.
    virtual bool ReadStored(Boss& boss, size_t slot) = 0;
    // The first Dirty of a slot since its last write-back (and every later
    // one, with flag, which the home may ignore).
    virtual void Dirtied(Boss& boss, size_t slot, bool16 undoRelevant) = 0;
    // Whether the slot's implementation has a section in the stored record.
    virtual bool HasStored(Boss& boss, size_t slot) = 0;
    // The boss's count reached 0; the home destroys it or keeps it.
    virtual void Unreferenced(Boss& boss) = 0;

protected:
    ~BossHome() = default;
};

// One implementation slot of a class: what is needed to make, read, write
// and destroy it (copied, so a later change of registrations leaves a live
// boss's layout intact).
struct ImplementationSlot {
    ImplementationID id;
    PluginID plugin;
    ImplementationCreator create;
    ImplementationDestroyer destroy;
    ImplementationReadWriter readWrite; // null: not persistent
};

// A class's resolved interfaces: IID -> slot, in ascending IID order.
struct ClassLayout {
    ClassID cls;
    ClassID parent;
    PluginID plugin;
    std::vector<std::pair<uint32_t, uint16_t>> byIID;
    std::vector<ImplementationSlot> slots;

    // The slot of an IID; -1 when the class lacks it.
    int SlotOf(ZelIID iid) const;
    int SlotOf(ImplementationID impl) const;
};

class ObjectModel final : public IObjectModel {
public:
    static constexpr unsigned kMaxClassDepth = 64;
    static constexpr unsigned kMaxAliasChain = 16;
    static constexpr size_t kMaxSlots = 0xffff;

    ObjectModel();
    ~ObjectModel();
    ObjectModel(const ObjectModel&) = delete;
    ObjectModel& operator=(const ObjectModel&) = delete;

    // The model lives as long as the host; counting is for the callers' books.
    IZelUnknown* QueryInterface(ZelIID iid) override;
    void AddRef() override {}
    void Release() override {}

    // A repeated ID keeps the first registration and is recorded as refused.
    void RegisterBossCreator(PluginID plugin, ClassID cls, BossCreator create) override;
    void RegisterImplementation(PluginID plugin, ImplementationID impl, ImplementationCreator create,
                                ImplementationDestroyer destroy, ImplementationReadWriter readWrite) override;
    IClassInfo* QueryClassInfo(ClassID cls) override;
    IClassIterator* NewClassIterator(ZelIID iid) override;
    void DeclareImplementationType(PluginID plugin, ImplementationID impl, ZelIID typeIID) override;
    void DeclareInterfaceType(PluginID plugin, ZelIID iid, ZelIID typeIID) override;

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

    // Every class pair whose implementation's declared type differs from
    // the type of the IID, as texts naming class, IID and implementation.
    std::vector<std::string> TypeMismatches();

    // A new boss of the class under the interface, with one reference; null
    // (and LastError) when the class is unknown, lacks the interface, names
    // an implementation nobody registered, or an allocation fails.
    IZelUnknown* CreateObject(ClassID cls, ZelIID iid);
    // A boss of the class with one reference and no implementation built
    // yet, owned by home under uid; null (and LastError) when the class
    // cannot be resolved or a bossed class (one with a boss creator) is asked.
    Boss* CreateBoss(ClassID cls, BossHome* home, UID uid);
    // The resolved layout of a class, or null (and LastError).
    const ClassLayout* Layout(ClassID cls);
    // Counts the changes of registrations that may change layouts: a boss
    // made before the count moved may lack an interface its class has now.
    uint64_t LayoutGeneration() const { return m_layoutGeneration; }

    // The classes whose resolved interfaces include iid, ascending.
    std::vector<ClassID> ClassesWith(ZelIID iid);
    // Whether the implementation of the boss behind `object` is marked changed.
    bool IsDirty(IZelUnknown* object, ImplementationID impl) const;

    bool IsRegistered(ImplementationID impl) const { return m_implementations.count(impl) != 0; }
    // The plug-in that registered the implementation; 0 for the host's own or none.
    PluginID PlugInOf(ImplementationID impl) const
    {
        auto it = m_implementations.find(impl);
        return it == m_implementations.end() ? kInvalidPlugin : it->second.plugin;
    }
    const std::vector<Registration>& RegistrationLog() const { return m_log; }
    std::vector<zelres::IDPair> SuiteExtensions(ClassID cls) const;
    // An implementation object bound to a boss of another class (a suite's
    // extension on its selection): its QueryInterface reaches that boss, the
    // boss does not reach it. Null unless the implementation is registered
    // and declared of the interface type typeIID. The caller destroys it
    // with DestroyAttached before the boss goes.
    IZelUnknown* CreateAttached(ImplementationID impl, IZelUnknown* boss, ZelIID typeIID);
    void DestroyAttached(ImplementationID impl, IZelUnknown* object);
    size_t LiveBosses() const { return m_liveBosses; }
    // Implementation objects of the plug-in that are built and alive.
    size_t LiveObjectsOf(PluginID plugin) const;
    const std::string& LastError() const { return m_lastError; }
    std::string* ErrorSink() { return &m_lastError; }
    // The registrations of the plug-in that were refused (a repeated ID, a
    // missing function), as texts.
    std::vector<std::string> Refused(PluginID plugin) const;

    // Every ID a plug-in (0: the host) registered or named, by kind: the
    // classes it defined or builds, the IIDs of its class and add-in pairs
    // and interface-type declarations, the implementations it registered,
    // aliased or named in its pairs. The ID-block check walks the host's.
    struct NamedIDs {
        std::set<uint32_t> classes;
        std::set<uint32_t> interfaces;
        std::set<uint32_t> implementations;
    };
    NamedIDs IDsOf(PluginID plugin) const;

private:
    friend class Boss;
    class ClassInfo;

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
    struct TypeDecl {
        PluginID plugin;
        ZelIID type;
    };

    using InterfaceMap = std::map<uint32_t, ImplementationID>; // IID -> implementation as named

    bool Resolve(ClassID cls, InterfaceMap& byIID, unsigned depth);
    ImplementationID ResolveAlias(ImplementationID impl) const;
    ZelIID TypeOfIID(ZelIID iid) const;
    void Changed();
    void Fail(std::string text);
    void Refuse(PluginID plugin, std::string text);

    std::unordered_map<ImplementationID, Implementation> m_implementations;
    std::unordered_map<ImplementationID, PluginID> m_namedOnly; // registered with no creator: never built
    std::unordered_map<ImplementationID, TypeDecl> m_implementationTypes;
    std::unordered_map<ZelIID, TypeDecl> m_interfaceTypes;
    std::unordered_map<ClassID, std::pair<PluginID, BossCreator>> m_bossCreators;
    std::unordered_map<ClassID, ClassDef> m_classes;
    std::unordered_map<ClassID, std::vector<AddInDef>> m_addIns;
    std::unordered_map<ImplementationID, Alias> m_aliases;
    std::vector<Extension> m_extensions;
    std::vector<Registration> m_log;
    Boss* m_firstBoss = nullptr; // the live bosses, linked through the bosses
    size_t m_liveBosses = 0;
    uint64_t m_layoutGeneration = 0;
    std::unordered_map<ClassID, std::unique_ptr<ClassLayout>> m_layouts; // cleared on every change
    std::vector<std::unique_ptr<ClassLayout>> m_retired;                 // replaced layouts bosses may hold
    std::unordered_map<ClassID, std::unique_ptr<ClassInfo>> m_infos;
    std::vector<std::unique_ptr<ClassInfo>> m_retiredInfos;
    std::vector<std::pair<PluginID, std::string>> m_refused;
    std::string m_lastError;
};

// A boss the host built. Public to the host's layers (the database reads
// and writes its slots); plug-ins see only its interfaces.
class Boss final : public IBossIdentity {
public:
    Boss(ObjectModel& model, const ClassLayout& layout, BossHome* home, UID uid);
    Boss(const Boss&) = delete;
    Boss& operator=(const Boss&) = delete;

    IZelUnknown* QueryInterface(ZelIID iid) override;
    void AddRef() override { ++m_count; }
    void Release() override;

    ClassID GetClass() override { return m_layout.cls; }
    IDataBase* GetDataBase() override;
    UID GetUID() override { return m_uid; }
    void Dirty(IZelUnknown* object, ImplementationID impl, bool16 undoRelevant) override;
    bool16 IsDirty(ImplementationID impl) override;
    ImplementationID ImplementationOf(IZelUnknown* object) override;
    bool16 TransferImplementation(ImplementationID impl, IZelStream* stream) override;
    bool16 HasStoredData(ImplementationID impl) override;
    void DirtyUnstored(IZelUnknown* object, ImplementationID impl) override;

    const ClassLayout& Layout() const { return m_layout; }
    ObjectModel& Model() const { return m_model; }
    uint32_t Count() const { return m_count; }
    // The built object of a slot, or null while it is not built.
    IZelUnknown* Built(size_t slot) const { return m_objects ? m_objects[slot] : nullptr; }
    // Builds the slot's implementation (reading it through the home); null
    // (and the model's LastError) when it cannot be made or read.
    IZelUnknown* Build(size_t slot);
    // The slots marked changed since their last write-back.
    const std::vector<uint16_t>& DirtySlots() const { return m_dirty; }
    void ClearDirty()
    {
        m_dirty.clear();
        m_unstored.clear();
    }
    // A dirty slot marked by DirtyUnstored: its section leaves the record.
    bool IsUnstored(size_t slot) const;
    // Runs the slot's ReadWrite on a built object; false when it threw (the
    // model's LastError says why) or the slot is not persistent.
    bool TransferSlot(size_t slot, IZelStream* stream);
    // Destroys the built implementations (in reverse slot order) and the boss.
    void Destroy();
    // Drops one slot's object so the next query builds (and reads) it anew.
    void Unbuild(size_t slot);
    // A boss of a home that something must find again as it is (a subject
    // with observers attached) is held: its home keeps it while nothing
    // references it, until the last hold goes.
    void Hold() { ++m_holds; }
    void Unhold();
    bool IsHeld() const { return m_holds != 0; }
    // Cuts the boss from its home (its object was deleted, or the home
    // closes while the boss is held): it lives on as a plain boss.
    void Orphan()
    {
        m_home = nullptr;
        m_uid = kInvalidUID;
        m_dirty.clear();
        m_unstored.clear();
    }

private:
    ~Boss() = default;

    ObjectModel& m_model;
    const ClassLayout& m_layout;
    BossHome* m_home;
    UID m_uid;
    uint32_t m_count = 1;
    uint32_t m_holds = 0;
    std::unique_ptr<IZelUnknown*[]> m_objects; // one per slot, made on the first build
    std::vector<uint16_t> m_dirty;
    std::vector<uint16_t> m_unstored; // of m_dirty
    Boss* m_prev = nullptr;
    Boss* m_next = nullptr;

    friend class ObjectModel;
};

} // namespace host
