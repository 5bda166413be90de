#include "Platform/Host/Model/ObjectModel.h"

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
} // namespace

class Boss final : public IZelUnknown {
public:
    struct Part {
        ImplementationID id;
        PluginID plugin;
        IZelUnknown* object;
        ImplementationDestroyer destroy;
    };

    // Bosses are linked into the model's list of live bosses.
    Boss(ObjectModel& model, ClassID cls) : m_model(model), m_class(cls), m_next(model.m_firstBoss)
    {
        if (m_next)
            m_next->m_prev = this;
        m_model.m_firstBoss = this;
        ++m_model.m_liveBosses;
    }

    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        // m_byIID is sorted by IID (it is built from an ordered map).
        auto it = std::lower_bound(m_byIID.begin(), m_byIID.end(), iid.Get(),
                                   [](const auto& entry, uint32_t wanted) { return entry.first < wanted; });
        if (it == m_byIID.end() || it->first != iid.Get())
            return nullptr;
        AddRef();
        return m_parts[it->second].object;
    }
    void AddRef() override { ++m_count; }
    void Release() override
    {
        if (--m_count == 0)
            Destroy();
    }

    // Builds every implementation, one object per implementation ID however
    // many IIDs it serves; false (with nothing left behind once destroyed)
    // when one cannot be made.
    bool Build(const std::map<uint32_t, ImplementationID>& byIID)
    {
        m_parts.reserve(byIID.size());
        m_byIID.reserve(byIID.size());
        for (const auto& [iid, implID] : byIID) {
            const ImplementationID id = implID; // clang before 16 cannot capture a structured binding
            auto made = std::find_if(m_parts.begin(), m_parts.end(), [&](const Part& p) { return p.id == id; });
            if (made != m_parts.end()) {
                m_byIID.emplace_back(iid, made - m_parts.begin());
                continue;
            }
            const auto& impl = m_model.m_implementations.at(implID);
            IZelUnknown* object = impl.create(this);
            if (!object) {
                m_model.Fail("class " + Hex(m_class.Get()) + ": implementation " + Hex(implID.Get()) +
                             " could not be created");
                return false;
            }
            m_parts.push_back({implID, impl.plugin, object, impl.destroy});
            m_model.m_ownerOf[object] = this;
            m_byIID.emplace_back(iid, m_parts.size() - 1);
        }
        return true;
    }

    void Destroy()
    {
        for (auto it = m_parts.rbegin(); it != m_parts.rend(); ++it) {
            m_model.m_ownerOf.erase(it->object);
            it->destroy(it->object);
        }
        (m_prev ? m_prev->m_next : m_model.m_firstBoss) = m_next;
        if (m_next)
            m_next->m_prev = m_prev;
        --m_model.m_liveBosses;
        delete this;
    }

    ImplementationID IDOf(const IZelUnknown* object) const
    {
        for (const auto& p : m_parts)
            if (p.object == object)
                return p.id;
        return kInvalidImpl;
    }

    ObjectModel& m_model;
    ClassID m_class;
    long m_count = 1;
    std::vector<Part> m_parts;
    std::vector<std::pair<uint32_t, size_t>> m_byIID; // IID -> index in m_parts
    std::unordered_set<ImplementationID> m_dirty;
    Boss* m_prev = nullptr;
    Boss* m_next;
};

ObjectModel::ObjectModel() = default;

ObjectModel::~ObjectModel()
{
    // Bosses still alive here were leaked by their holders; their
    // implementations may belong to modules already gone, so they are left.
}

IZelUnknown* ObjectModel::QueryInterface(ZelIID iid)
{
    return iid == IID_IOBJECTMODEL ? this : nullptr;
}

void ObjectModel::Fail(std::string text)
{
    m_lastError = std::move(text);
}

void ObjectModel::Refuse(PluginID plugin, std::string text)
{
    m_refused.emplace_back(plugin, text);
    Fail(std::move(text));
}

std::vector<std::string> ObjectModel::Refused(PluginID plugin) const
{
    std::vector<std::string> result;
    for (const auto& [p, text] : m_refused)
        if (p == plugin)
            result.push_back(text);
    return result;
}

void ObjectModel::RegisterBossCreator(PluginID plugin, ClassID cls, BossCreator create)
{
    m_log.push_back({Registration::kBossCreator, plugin, cls.Get()});
    if (!create)
        return; // nothing to call
    if (!m_bossCreators.emplace(cls, std::make_pair(plugin, create)).second)
        Refuse(plugin, "boss creator for class " + Hex(cls.Get()) + " registered twice");
}

void ObjectModel::RegisterImplementation(PluginID plugin, ImplementationID impl, ImplementationCreator create,
                                         ImplementationDestroyer destroy, ImplementationReadWriter readWrite)
{
    m_log.push_back({Registration::kImplementation, plugin, impl.Get()});
    if (!create || !destroy)
        return Refuse(plugin, "implementation " + Hex(impl.Get()) + " registered without create or destroy");
    if (!m_implementations.emplace(impl, Implementation{plugin, create, destroy, readWrite}).second)
        return Refuse(plugin, "implementation " + Hex(impl.Get()) + " registered twice");
    m_resolved.clear();
}

std::string ObjectModel::DefineClass(PluginID plugin, const zelres::ClassDescription& cls)
{
    if (!m_classes.emplace(ClassID(cls.classID), ClassDef{plugin, ClassID(cls.parent), cls.pairs}).second)
        return "class " + Hex(cls.classID) + " is defined twice";
    m_resolved.clear();
    return {};
}

std::string ObjectModel::DefineHostClass(ClassID cls)
{
    if (!m_classes.emplace(cls, ClassDef{kInvalidPlugin, kInvalidClass, {}, true}).second)
        return "class " + Hex(cls.Get()) + " is defined twice";
    m_resolved.clear();
    return {};
}

void ObjectModel::AddIn(PluginID plugin, const zelres::ClassDescription& addIn)
{
    m_addIns[ClassID(addIn.classID)].push_back({plugin, ClassID(addIn.classID), addIn.pairs});
    m_resolved.clear();
}

std::string ObjectModel::AddAlias(PluginID plugin, ImplementationID alias, ImplementationID provider)
{
    if (!m_aliases.emplace(alias, Alias{plugin, provider}).second)
        return "implementation alias " + Hex(alias.Get()) + " is defined twice";
    m_resolved.clear();
    return {};
}

void ObjectModel::AddSuiteExtension(PluginID plugin, ClassID cls, const zelres::IDPair& pair)
{
    m_extensions.push_back({plugin, cls, pair});
}

std::vector<zelres::IDPair> ObjectModel::SuiteExtensions(ClassID cls) const
{
    std::vector<zelres::IDPair> result;
    for (const auto& e : m_extensions)
        if (e.cls == cls)
            result.push_back(e.pair);
    return result;
}

void ObjectModel::ForgetPlugIn(PluginID plugin)
{
    std::erase_if(m_implementations, [&](const auto& e) { return e.second.plugin == plugin; });
    std::erase_if(m_bossCreators, [&](const auto& e) { return e.second.first == plugin; });
    std::erase_if(m_classes, [&](const auto& e) { return e.second.plugin == plugin; });
    for (auto& [cls, addIns] : m_addIns)
        std::erase_if(addIns, [&](const auto& e) { return e.plugin == plugin; });
    std::erase_if(m_aliases, [&](const auto& e) { return e.second.plugin == plugin; });
    std::erase_if(m_extensions, [&](const auto& e) { return e.plugin == plugin; });
    std::erase_if(m_refused, [&](const auto& e) { return e.first == plugin; });
    m_resolved.clear();
}

size_t ObjectModel::LiveObjectsOf(PluginID plugin) const
{
    size_t n = 0;
    for (const Boss* boss = m_firstBoss; boss; boss = boss->m_next)
        n += std::count_if(boss->m_parts.begin(), boss->m_parts.end(),
                           [&](const Boss::Part& p) { return p.plugin == plugin; });
    return n;
}

ImplementationID ObjectModel::ResolveAlias(ImplementationID impl) const
{
    for (unsigned i = 0; i < kMaxAliasChain; ++i) {
        auto it = m_aliases.find(impl);
        if (it == m_aliases.end())
            return impl;
        impl = it->second.provider;
    }
    return kInvalidImpl;
}

// The class's interfaces: its parent's first, then its own pairs, then the
// add-ins, each replacing an earlier pair of the same IID.
bool ObjectModel::Resolve(ClassID cls, InterfaceMap& byIID, unsigned depth)
{
    auto it = m_classes.find(cls);
    if (it == m_classes.end()) {
        Fail("class " + Hex(cls.Get()) + " is not defined");
        return false;
    }
    if (depth >= kMaxClassDepth) {
        Fail("class " + Hex(cls.Get()) + ": parent chain too long or circular");
        return false;
    }
    const ClassDef& def = it->second;
    if (def.parent != kInvalidClass && !Resolve(def.parent, byIID, depth + 1))
        return false;
    auto apply = [&](const std::vector<zelres::IDPair>& pairs) {
        for (const auto& p : pairs)
            byIID[p.first] = ImplementationID(p.second);
    };
    apply(def.pairs);
    auto addIns = m_addIns.find(cls);
    if (addIns != m_addIns.end())
        for (const auto& addIn : addIns->second)
            apply(addIn.pairs);
    return true;
}

// The class's interfaces with every alias resolved to a registered
// implementation; null (and LastError) when the class cannot be built.
const ObjectModel::InterfaceMap* ObjectModel::Resolved(ClassID cls)
{
    auto cached = m_resolved.find(cls);
    if (cached != m_resolved.end())
        return &cached->second;
    InterfaceMap byIID;
    if (!Resolve(cls, byIID, 0))
        return nullptr;
    const bool skipsMissing = m_classes.at(cls).skipsMissing;
    for (auto it = byIID.begin(); it != byIID.end();) {
        const ImplementationID named = it->second;
        it->second = ResolveAlias(named);
        if (m_implementations.count(it->second)) {
            ++it;
            continue;
        }
        Fail("class " + Hex(cls.Get()) + " interface " + Hex(it->first) + ": implementation " +
             Hex(named.Get()) + " is not registered");
        if (!skipsMissing)
            return nullptr;
        it = byIID.erase(it);
    }
    return &m_resolved.emplace(cls, std::move(byIID)).first->second;
}

IZelUnknown* ObjectModel::CreateObject(ClassID cls, ZelIID iid)
{
    auto creator = m_bossCreators.find(cls);
    if (creator != m_bossCreators.end()) {
        IZelUnknown* boss = creator->second.second();
        if (!boss) {
            Fail("boss creator of class " + Hex(cls.Get()) + " answered null");
            return nullptr;
        }
        IZelUnknown* result = boss->QueryInterface(iid);
        boss->Release();
        if (!result)
            Fail("class " + Hex(cls.Get()) + " has no interface " + Hex(iid.Get()));
        return result;
    }

    const InterfaceMap* byIID = Resolved(cls);
    if (!byIID)
        return nullptr;
    if (!byIID->count(iid.Get())) {
        Fail("class " + Hex(cls.Get()) + " has no interface " + Hex(iid.Get()));
        return nullptr;
    }

    auto* boss = new Boss(*this, cls);
    if (!boss->Build(*byIID)) {
        boss->Destroy();
        return nullptr;
    }
    IZelUnknown* result = boss->QueryInterface(iid);
    boss->Release(); // the answer holds the one reference
    return result;
}

void ObjectModel::Dirty(IZelUnknown* implementation, ImplementationID impl, bool16)
{
    auto it = m_ownerOf.find(implementation);
    if (it == m_ownerOf.end())
        return;
    Boss* boss = it->second;
    boss->m_dirty.insert(impl == kInvalidImpl ? boss->IDOf(implementation) : impl);
}

bool ObjectModel::IsDirty(IZelUnknown* object, ImplementationID impl) const
{
    auto it = m_ownerOf.find(object);
    if (it != m_ownerOf.end())
        return it->second->m_dirty.count(impl) != 0;
    for (const Boss* boss = m_firstBoss; boss; boss = boss->m_next)
        if (boss == object)
            return boss->m_dirty.count(impl) != 0;
    return false;
}

} // namespace host
