/*
 * Turns registered classes into flat layouts and builds their objects on demand. Registration
 * calls fill maps keyed by ID; Layout merges a class's parents, pairs and add-ins into one slot
 * per implementation and caches the result. A Boss refers to its layout and creates the object of
 * a slot at the first query for it. A changed registration retires cached layouts instead of
 * destroying them, because bosses and class infos still refer to them. Most failures leave a text
 * in the last error and answer null or false.
 */
#include "Platform/Host/Model/ObjectModel.h"

#include "Platform/Host/Model/Guarded.h"

#include <algorithm>
#include <cstdio>

namespace host {

namespace {
std::string Hex(uint32_t v)
{
    // The longest result, 0x and eight digits, takes 11 characters with its end mark.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", v);
    return buf;
}
} // namespace

int ClassLayout::SlotOf(ZelIID iid) const
{
    // Needs byIID sorted by IID. The search stops at the first entry not below the wanted one,
    // hence the test for equality: with 0x101 and 0x201 listed, 0x150 lands on 0x201 and answers
    // -1.
    auto it = std::lower_bound(byIID.begin(), byIID.end(), iid.Get(),
                               [](const auto& entry, uint32_t wanted) { return entry.first < wanted; });
    return it == byIID.end() || it->first != iid.Get() ? -1 : it->second;
}

int ClassLayout::SlotOf(ImplementationID impl) const
{
    // Slots stand in the order Layout first met them, not by ID, so this is a plain scan. The
    // index is what m_objects, m_dirty and m_unstored go by.
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].id == impl)
            return int(i);
    return -1;
}

// ---- Boss -----------------------------------------------------------------

Boss::Boss(ObjectModel& model, const ClassLayout& layout, BossHome* home, UID uid)
    : m_model(model), m_layout(layout), m_home(home), m_uid(uid), m_next(model.m_firstBoss)
{
    // A new boss becomes the head of the model's list, which LiveObjectsOf walks; Destroy takes it
    // out again.
    if (m_next)
        m_next->m_prev = this;
    m_model.m_firstBoss = this;
    ++m_model.m_liveBosses;
}

IZelUnknown* Boss::QueryInterface(ZelIID iid)
{
    // Answered before the layout is asked, so these two need no slot and a class cannot replace
    // them. Both give the same pointer for one boss.
    if (iid == IID_IBOSSIDENTITY || iid == IID_IZELUNKNOWN) {
        AddRef();
        return static_cast<IBossIdentity*>(this);
    }
    const int slot = m_layout.SlotOf(iid);
    if (slot < 0)
        return nullptr;
    IZelUnknown* object = Build(size_t(slot));
    // The count belongs to the boss, whichever interface was asked for, and rises only after a
    // successful build; a null answer leaves nothing to release.
    if (object)
        AddRef();
    return object;
}

void Boss::Release()
{
    if (--m_count != 0)
        return;
    // A boss with a home is handed to it, and the home decides what becomes of it; one without a
    // home ends here. Either way it may be gone afterwards, so no member is touched after this.
    if (m_home)
        m_home->Unreferenced(*this);
    else
        Destroy();
}

// Holds are counted apart from references, and the home hears of it only when both are zero. With
// two holds and no references, the first call changes the count to 1 and returns, the second tells
// the home. A call without a hold does nothing, so the count cannot wrap.
void Boss::Unhold()
{
    if (m_holds == 0 || --m_holds != 0 || m_count != 0 || !m_home)
        return;
    m_home->Unreferenced(*this);
}

IDataBase* Boss::GetDataBase() { return m_home ? m_home->HomeDataBase() : nullptr; }

IZelUnknown* Boss::Build(size_t slot)
{
    // The table is made at the first build, so a boss never asked for an interface has none. The
    // trailing parentheses set its entries to null, which marks a slot as not built.
    if (!m_objects) {
        m_objects.reset(new (std::nothrow) IZelUnknown*[m_layout.slots.size()]());
        if (!m_objects) {
            m_model.Fail("class " + Hex(m_layout.cls.Get()) + ": out of memory");
            return nullptr;
        }
    }
    // One object per slot and boss: repeated queries, and different IIDs that share the slot, get
    // the same pointer.
    if (IZelUnknown* built = m_objects[slot])
        return built;
    const ImplementationSlot& s = m_layout.slots[slot];
    std::string reason;
    // The creator is plug-in code and may throw or answer null; reason is filled only in the first
    // case. The slot stays null, so a later query tries again.
    IZelUnknown* object = Guarded<IZelUnknown*>(&reason, "constructor", nullptr, [&] { return s.create(this); });
    if (!object) {
        m_model.Fail("class " + Hex(m_layout.cls.Get()) + ": implementation " + Hex(s.id.Get()) +
                     " could not be created" + (reason.empty() ? "" : " (" + reason + ")"));
        return nullptr;
    }
    // Entered before its data are read: TransferSlot works only on a built slot, and a query for
    // the same interface during the read finds this object instead of building another.
    m_objects[slot] = object;
    if (m_home && s.readWrite && !m_home->ReadStored(*this, slot)) {
        // An object whose data could not be read is not handed out. The slot is emptied before the
        // destroyer runs, so that no query can reach the dying object.
        m_objects[slot] = nullptr;
        GuardedVoid(nullptr, "implementation destroyer", [&] { s.destroy(object); });
        m_model.Fail("class " + Hex(m_layout.cls.Get()) + ": implementation " + Hex(s.id.Get()) +
                     " could not be read");
        return nullptr;
    }
    return object;
}

// Never builds: an empty slot or an implementation without readWrite answers false. True means
// that readWrite returned without an exception.
bool Boss::TransferSlot(size_t slot, IZelStream* stream)
{
    const ImplementationSlot& s = m_layout.slots[slot];
    IZelUnknown* object = Built(slot);
    if (!object || !s.readWrite)
        return false;
    return GuardedVoid(m_model.ErrorSink(), "ReadWrite", [&] { s.readWrite(object, stream, s.id); });
}

// Marks a slot as changed. A given impl decides the slot and object is then ignored; without one,
// the slot is found by the object's pointer. Slots not built are passed over, as there is no
// object whose data could have changed.
void Boss::Dirty(IZelUnknown* object, ImplementationID impl, bool16 undoRelevant)
{
    int slot = impl == kInvalidImpl ? -1 : m_layout.SlotOf(impl);
    // The table may still be missing, hence the test in the loop. A null object can match an empty
    // slot here, and the Built test below turns it away.
    if (impl == kInvalidImpl)
        for (size_t i = 0; m_objects && i < m_layout.slots.size(); ++i)
            if (m_objects[i] == object)
                slot = int(i);
    if (slot < 0 || !Built(size_t(slot)))
        return;
    // A slot is listed once, in the order of first change, but the home is told of every change.
    if (std::find(m_dirty.begin(), m_dirty.end(), uint16_t(slot)) == m_dirty.end())
        m_dirty.push_back(uint16_t(slot));
    std::erase(m_unstored, uint16_t(slot)); // changed again: its data are written
    if (m_home)
        m_home->Dirtied(*this, size_t(slot), undoRelevant);
}

bool16 Boss::HasStoredData(ImplementationID impl)
{
    // The slot is checked before it is used as an index, and a boss without a home has nothing
    // stored.
    const int slot = m_layout.SlotOf(impl);
    return slot >= 0 && m_layout.slots[size_t(slot)].readWrite && m_home && m_home->HasStored(*this, size_t(slot))
               ? kTrue
               : kFalse;
}

// Marks a change whose data need not be written. The slot is then in both m_dirty and m_unstored
// until an ordinary Dirty call takes it out of the second.
void Boss::DirtyUnstored(IZelUnknown* object, ImplementationID impl)
{
    // Must come first, since Dirty removes the slot from m_unstored and would undo the mark set
    // below. Dirty may also have ignored the call, which is why IsDirty is asked before marking.
    Dirty(object, impl, kTrue);
    const ImplementationID id = impl == kInvalidImpl ? ImplementationOf(object) : impl;
    const int slot = m_layout.SlotOf(id);
    if (slot >= 0 && IsDirty(id) && !IsUnstored(size_t(slot)))
        m_unstored.push_back(uint16_t(slot));
}

bool Boss::IsUnstored(size_t slot) const
{
    return std::find(m_unstored.begin(), m_unstored.end(), uint16_t(slot)) != m_unstored.end();
}

bool16 Boss::IsDirty(ImplementationID impl)
{
    const int slot = m_layout.SlotOf(impl);
    return slot >= 0 && std::find(m_dirty.begin(), m_dirty.end(), uint16_t(slot)) != m_dirty.end();
}

// Unlike TransferSlot, this builds the object when needed, which for a boss with a home may first
// read its stored data. The cheaper tests stand before Build, so a refused call creates nothing.
bool16 Boss::TransferImplementation(ImplementationID impl, IZelStream* stream)
{
    const int slot = m_layout.SlotOf(impl);
    if (slot < 0 || !m_layout.slots[size_t(slot)].readWrite || !stream || !Build(size_t(slot)))
        return kFalse;
    return TransferSlot(size_t(slot), stream) ? kTrue : kFalse;
}

// Compares with the objects built so far; a pointer that is not one of them answers kInvalidImpl.
ImplementationID Boss::ImplementationOf(IZelUnknown* object)
{
    for (size_t i = 0; m_objects && i < m_layout.slots.size(); ++i)
        if (m_objects[i] == object)
            return m_layout.slots[i].id;
    return kInvalidImpl;
}

void Boss::Unbuild(size_t slot)
{
    if (IZelUnknown* object = Built(slot)) {
        // Emptied before the destroyer is called, so a query made meanwhile cannot return the
        // object being destroyed. The dirty marks of the slot are not changed.
        m_objects[slot] = nullptr;
        const ImplementationSlot& s = m_layout.slots[slot];
        GuardedVoid(m_model.ErrorSink(), "implementation destroyer", [&] { s.destroy(object); });
    }
}

void Boss::Destroy()
{
    // Objects go in reverse slot order while the boss is still whole and in the list. The test
    // comes before the decrement, so three slots run 2, 1, 0 and an empty layout runs none.
    for (size_t i = m_layout.slots.size(); m_objects && i-- > 0;)
        Unbuild(i);
    (m_prev ? m_prev->m_next : m_model.m_firstBoss) = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    --m_model.m_liveBosses;
    delete this;
}

// ---- class information ----------------------------------------------------

class ObjectModel::ClassInfo final : public IClassInfo {
public:
    // A view of one layout, made by QueryClassInfo and owned by the model.
    explicit ClassInfo(const ClassLayout& layout) : m_layout(layout) {}
    IZelUnknown* QueryInterface(ZelIID iid) override { return iid == IID_ICLASSINFO ? this : nullptr; }
    // Counting is not needed: the model keeps the info, even after Changed has retired it, so
    // callers have nothing to give back.
    void AddRef() override {}
    void Release() override {}
    ClassID GetClass() override { return m_layout.cls; }
    ClassID GetParent() override { return m_layout.parent; }
    PluginID GetPlugIn() override { return m_layout.plugin; }
    int32_t CountInterfaces() override { return int32_t(m_layout.byIID.size()); }
    ZelIID GetNthInterface(int32_t n) override
    {
        // Interfaces come in ascending IID order. The sign is tested before the cast, which would
        // turn -1 into a huge index.
        return n >= 0 && size_t(n) < m_layout.byIID.size() ? ZelIID(m_layout.byIID[size_t(n)].first)
                                                             : kInvalidInterfaceID;
    }
    ImplementationID GetImplementation(ZelIID iid) override
    {
        const int slot = m_layout.SlotOf(iid);
        // Gives the implementation that aliases led to, not the alias the class named.
        return slot < 0 ? kInvalidImpl : m_layout.slots[size_t(slot)].id;
    }
    bool16 IsPersistent(ImplementationID impl) override
    {
        // Persistent means registered with a readWrite function. An alias is not found here,
        // because slots carry resolved IDs.
        const int slot = m_layout.SlotOf(impl);
        return slot >= 0 && m_layout.slots[size_t(slot)].readWrite ? kTrue : kFalse;
    }

private:
    // Stays valid after a change of registration, because Changed keeps old layouts; the info then
    // goes on describing the old state.
    const ClassLayout& m_layout;
};

// ---- the model ------------------------------------------------------------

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

// There is one text, and each failure replaces the one before.
void ObjectModel::Fail(std::string text)
{
    m_lastError = std::move(text);
}

void ObjectModel::Refuse(PluginID plugin, std::string text)
{
    // Copied here before the text is moved into Fail. This list outlasts later errors and is
    // cleared for a plug-in only by ForgetPlugIn.
    m_refused.emplace_back(plugin, text);
    Fail(std::move(text));
}

// Drops every cached layout, not just one class's, since a parent, alias or implementation can be
// shared by many classes. Existing bosses keep the layout they were built with; the next Layout
// call resolves anew.
void ObjectModel::Changed()
{
    ++m_layoutGeneration;
    for (auto& [cls, layout] : m_layouts)
        m_retired.push_back(std::move(layout));
    m_layouts.clear();
    for (auto& [cls, info] : m_infos)
        m_retiredInfos.push_back(std::move(info));
    m_infos.clear();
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
    // Logged before any check, so refused registrations are in the log too.
    m_log.push_back({Registration::kBossCreator, plugin, cls.Get()});
    if (!create)
        return; // nothing to call
    // The first creator stays. Changed is not needed, as creators are looked up before layouts and
    // are no part of them.
    if (!m_bossCreators.emplace(cls, std::make_pair(plugin, create)).second)
        Refuse(plugin, "boss creator for class " + Hex(cls.Get()) + " registered twice");
}

void ObjectModel::RegisterImplementation(PluginID plugin, ImplementationID impl, ImplementationCreator create,
                                         ImplementationDestroyer destroy, ImplementationReadWriter readWrite)
{
    m_log.push_back({Registration::kImplementation, plugin, impl.Get()});
    // Three null functions only reserve the ID. An ID is in m_namedOnly or m_implementations,
    // never both: each branch looks in the other map before it inserts.
    if (!create && !destroy && !readWrite) {
        // Named only: classes that name it are made without that interface.
        if (m_implementations.count(impl) || !m_namedOnly.emplace(impl, plugin).second)
            return Refuse(plugin, "implementation " + Hex(impl.Get()) + " registered twice");
        Changed();
        return;
    }
    // Both are needed, since Boss destroys through the same registration that created. A missing
    // readWrite is allowed and makes the implementation not persistent.
    if (!create || !destroy)
        return Refuse(plugin, "implementation " + Hex(impl.Get()) + " registered without create or destroy");
    if (m_namedOnly.count(impl) || !m_implementations.emplace(impl, Implementation{plugin, create, destroy, readWrite}).second)
        return Refuse(plugin, "implementation " + Hex(impl.Get()) + " registered twice");
    Changed();
}

void ObjectModel::DeclareImplementationType(PluginID plugin, ImplementationID impl, ZelIID typeIID)
{
    // So the implementation must be registered first, and with functions; one that is only named
    // is not found here. A repeated declaration replaces the earlier type.
    auto it = m_implementations.find(impl);
    if (it == m_implementations.end() || it->second.plugin != plugin)
        return; // only the registering plug-in says what its class is
    m_implementationTypes[impl] = {plugin, typeIID};
}

void ObjectModel::DeclareInterfaceType(PluginID plugin, ZelIID iid, ZelIID typeIID)
{
    // The first declaration stays and belongs to its plug-in. If 0x10 is declared of type 0x20, a
    // second plug-in may say 0x20 again without effect, but 0x30 is refused.
    auto [it, added] = m_interfaceTypes.emplace(iid, TypeDecl{plugin, typeIID});
    if (!added && it->second.type != typeIID)
        Refuse(plugin, "interface " + Hex(iid.Get()) + " declared of type " + Hex(typeIID.Get()) +
                           " and of type " + Hex(it->second.type.Get()));
}

// An interface without a declaration is its own type.
ZelIID ObjectModel::TypeOfIID(ZelIID iid) const
{
    auto it = m_interfaceTypes.find(iid);
    return it == m_interfaceTypes.end() ? iid : it->second.type;
}

// Checks the pairs as written, not the merged layouts, so a pair that an add-in overrides is
// checked too.
std::vector<std::string> ObjectModel::TypeMismatches()
{
    std::vector<std::string> result;
    auto check = [&](ClassID cls, const std::vector<zelres::IDPair>& pairs) {
        for (const auto& [iid, named] : pairs) {
            const ImplementationID impl = ResolveAlias(ImplementationID(named));
            auto type = m_implementationTypes.find(impl);
            if (type == m_implementationTypes.end())
                continue; // not registered yet, or registered without a type
            // An implementation of type 0x20 fits IID 0x10 only if 0x10 was declared of type 0x20;
            // undeclared, 0x10 wants type 0x10 and the pair is reported.
            const ZelIID wanted = TypeOfIID(ZelIID(iid));
            if (wanted != type->second.type)
                result.push_back("class " + Hex(cls.Get()) + " interface " + Hex(iid) + ": implementation " +
                                 Hex(named) + " is of interface type " + Hex(type->second.type.Get()) +
                                 ", not " + Hex(wanted.Get()));
        }
    };
    for (const auto& [cls, def] : m_classes)
        check(cls, def.pairs);
    for (const auto& [cls, addIns] : m_addIns)
        for (const auto& addIn : addIns)
            check(cls, addIn.pairs);
    std::sort(result.begin(), result.end());
    return result;
}

// An empty answer means success. On a duplicate the first definition stays, and the text goes to
// the caller, not to the last error.
std::string ObjectModel::DefineClass(PluginID plugin, const zelres::ClassDescription& cls)
{
    if (!m_classes.emplace(ClassID(cls.classID), ClassDef{plugin, ClassID(cls.parent), cls.pairs}).second)
        return "class " + Hex(cls.classID) + " is defined twice";
    Changed();
    return {};
}

std::string ObjectModel::DefineHostClass(ClassID cls)
{
    // No parent and no pairs: such a class gets its interfaces from add-ins alone. The flag lets
    // Layout leave out interfaces whose implementation is not registered.
    if (!m_classes.emplace(cls, ClassDef{kInvalidPlugin, kInvalidClass, {}, true}).second)
        return "class " + Hex(cls.Get()) + " is defined twice";
    Changed();
    return {};
}

void ObjectModel::AddIn(PluginID plugin, const zelres::ClassDescription& addIn)
{
    // The class need not be defined yet, as add-ins are looked up only when it is resolved. Their
    // order counts: a later one wins for the same IID.
    m_addIns[ClassID(addIn.classID)].push_back({plugin, ClassID(addIn.classID), addIn.pairs});
    Changed();
}

std::string ObjectModel::AddAlias(PluginID plugin, ImplementationID alias, ImplementationID provider)
{
    if (!m_aliases.emplace(alias, Alias{plugin, provider}).second)
        return "implementation alias " + Hex(alias.Get()) + " is defined twice";
    Changed();
    return {};
}

void ObjectModel::AddSuiteExtension(PluginID plugin, ClassID cls, const zelres::IDPair& pair)
{
    // Extensions are no part of a layout, so cached layouts stay valid.
    m_extensions.push_back({plugin, cls, pair});
}

// Makes an implementation on a boss outside its slots. Neither boss nor model records the object,
// so the caller must end it through DestroyAttached with the same ID. The type must match exactly,
// because the caller uses the pointer as that interface.
IZelUnknown* ObjectModel::CreateAttached(ImplementationID impl, IZelUnknown* boss, ZelIID typeIID)
{
    auto it = m_implementations.find(ResolveAlias(impl));
    auto type = m_implementationTypes.find(ResolveAlias(impl));
    if (it == m_implementations.end() || type == m_implementationTypes.end() || type->second.type != typeIID || !boss) {
        Fail("implementation " + Hex(impl.Get()) + " is not registered as interface type " + Hex(typeIID.Get()));
        return nullptr;
    }
    // Copied out, so the call does not lean on the map entry while plug-in code runs.
    auto create = it->second.create;
    return Guarded<IZelUnknown*>(&m_lastError, "implementation creator", nullptr, [&] { return create(boss); });
}

void ObjectModel::DestroyAttached(ImplementationID impl, IZelUnknown* object)
{
    auto it = m_implementations.find(ResolveAlias(impl));
    // Once the plug-in has been forgotten its destroyer is no longer found, and the call does
    // nothing; attached objects must therefore go before ForgetPlugIn.
    if (it != m_implementations.end() && object) {
        auto destroy = it->second.destroy;
        GuardedVoid(&m_lastError, "implementation destroyer", [&] { destroy(object); });
    }
}

std::vector<zelres::IDPair> ObjectModel::SuiteExtensions(ClassID cls) const
{
    std::vector<zelres::IDPair> result;
    for (const auto& e : m_extensions)
        if (e.cls == cls)
            result.push_back(e.pair);
    return result;
}

// Takes back everything the plug-in registered except its log entries. Slots of living bosses
// still hold its function pointers; LiveObjectsOf counts the objects that depend on them.
void ObjectModel::ForgetPlugIn(PluginID plugin)
{
    std::erase_if(m_implementations, [&](const auto& e) { return e.second.plugin == plugin; });
    std::erase_if(m_namedOnly, [&](const auto& e) { return e.second == plugin; });
    std::erase_if(m_implementationTypes, [&](const auto& e) { return e.second.plugin == plugin; });
    std::erase_if(m_interfaceTypes, [&](const auto& e) { return e.second.plugin == plugin; });
    std::erase_if(m_bossCreators, [&](const auto& e) { return e.second.first == plugin; });
    std::erase_if(m_classes, [&](const auto& e) { return e.second.plugin == plugin; });
    for (auto& [cls, addIns] : m_addIns)
        std::erase_if(addIns, [&](const auto& e) { return e.plugin == plugin; });
    std::erase_if(m_aliases, [&](const auto& e) { return e.second.plugin == plugin; });
    std::erase_if(m_extensions, [&](const auto& e) { return e.plugin == plugin; });
    std::erase_if(m_refused, [&](const auto& e) { return e.first == plugin; });
    // Once, after all maps are cleaned, so that no new layout is made from a half-removed plug-in.
    Changed();
}

// Collects the IDs a plug-in defines and also those it merely refers to, such as an alias's
// provider or the implementations in its add-ins. The sets drop repeats.
ObjectModel::NamedIDs ObjectModel::IDsOf(PluginID plugin) const
{
    NamedIDs ids;
    auto pairs = [&](const std::vector<zelres::IDPair>& list) {
        for (const auto& p : list) {
            ids.interfaces.insert(p.first);
            ids.implementations.insert(p.second);
        }
    };
    for (const auto& [cls, def] : m_classes)
        if (def.plugin == plugin) {
            ids.classes.insert(cls.Get());
            pairs(def.pairs);
        }
    for (const auto& [cls, creator] : m_bossCreators)
        if (creator.first == plugin)
            ids.classes.insert(cls.Get());
    for (const auto& [cls, addIns] : m_addIns)
        for (const auto& a : addIns)
            if (a.plugin == plugin)
                pairs(a.pairs);
    for (const auto& [iid, decl] : m_interfaceTypes)
        if (decl.plugin == plugin) {
            ids.interfaces.insert(iid.Get());
            ids.interfaces.insert(decl.type.Get());
        }
    for (const auto& [impl, decl] : m_implementationTypes)
        if (decl.plugin == plugin)
            ids.interfaces.insert(decl.type.Get());
    for (const auto& [impl, def] : m_implementations)
        if (def.plugin == plugin)
            ids.implementations.insert(impl.Get());
    for (const auto& [impl, owner] : m_namedOnly)
        if (owner == plugin)
            ids.implementations.insert(impl.Get());
    for (const auto& [alias, def] : m_aliases)
        if (def.plugin == plugin) {
            ids.implementations.insert(alias.Get());
            ids.implementations.insert(def.provider.Get());
        }
    for (const auto& e : m_extensions)
        if (e.plugin == plugin) { // a suite's implementation and its extension
            ids.implementations.insert(e.pair.first);
            ids.implementations.insert(e.pair.second);
        }
    return ids;
}

// Counts by who supplied the implementation, not by who defined the class: a boss with three built
// objects, two of them from this plug-in, adds 2. Objects from CreateAttached are not counted.
size_t ObjectModel::LiveObjectsOf(PluginID plugin) const
{
    size_t n = 0;
    for (const Boss* boss = m_firstBoss; boss; boss = boss->m_next)
        for (size_t i = 0; i < boss->m_layout.slots.size(); ++i)
            if (boss->Built(i) && boss->m_layout.slots[i].plugin == plugin)
                ++n;
    return n;
}

ImplementationID ObjectModel::ResolveAlias(ImplementationID impl) const
{
    // The bound ends circular aliases with kInvalidImpl. The last name also needs a lookup to
    // prove it is no alias: with a bound of 2, A to B resolves, but A to B to C does not.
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
    // Also stops a class that is its own ancestor, which would otherwise recurse without end.
    if (depth >= kMaxClassDepth) {
        Fail("class " + Hex(cls.Get()) + ": parent chain too long or circular");
        return false;
    }
    const ClassDef& def = it->second;
    // The parent goes first, its add-ins included, so that later assignments override it. For IID
    // 0x10, 0x30 from the parent, 0x31 from the class and 0x32 from an add-in leave 0x32.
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

// Answers null with the reason in the last error. Only complete layouts are cached, so a class
// that failed is tried again at the next call.
const ClassLayout* ObjectModel::Layout(ClassID cls)
{
    auto cached = m_layouts.find(cls);
    if (cached != m_layouts.end())
        return cached->second.get();
    InterfaceMap byIID;
    if (!Resolve(cls, byIID, 0))
        return nullptr;
    const ClassDef& def = m_classes.at(cls);
    auto layout = std::make_unique<ClassLayout>();
    layout->cls = cls;
    layout->parent = def.parent;
    layout->plugin = def.plugin;
    for (const auto& [iid, named] : byIID) {
        const ImplementationID id = ResolveAlias(named);
        auto impl = m_implementations.find(id);
        if (impl == m_implementations.end() && m_namedOnly.count(id))
            continue; // the interface answers nil
        if (impl == m_implementations.end()) {
            Fail("class " + Hex(cls.Get()) + " interface " + Hex(iid) + ": implementation " + Hex(named.Get()) +
                 " is not registered");
            // An ordinary class fails as a whole when an implementation is missing. A host class
            // goes on without the interface, though the text stays in the last error.
            if (!def.skipsMissing)
                return nullptr;
            continue;
        }
        // IIDs that name the same implementation share a slot and so one object: 0x10 and 0x11
        // both on 0x30 give entries (0x10, 0) and (0x11, 0).
        int slot = layout->SlotOf(id);
        if (slot < 0) {
            if (layout->slots.size() >= kMaxSlots) {
                Fail("class " + Hex(cls.Get()) + ": too many implementations");
                return nullptr;
            }
            // The functions are copied into the slot, so a boss can still destroy its objects
            // after the registration has been removed.
            layout->slots.push_back(
                {id, impl->second.plugin, impl->second.create, impl->second.destroy, impl->second.readWrite});
            slot = int(layout->slots.size() - 1);
        }
        layout->byIID.emplace_back(iid, uint16_t(slot)); // byIID is ordered, so this stays sorted
    }
    return m_layouts.emplace(cls, std::move(layout)).first->second.get();
}

IClassInfo* ObjectModel::QueryClassInfo(ClassID cls)
{
    auto cached = m_infos.find(cls);
    if (cached != m_infos.end())
        return cached->second.get();
    const ClassLayout* layout = Layout(cls);
    if (!layout)
        return nullptr;
    return m_infos.emplace(cls, std::make_unique<ClassInfo>(*layout)).first->second.get();
}

Boss* ObjectModel::CreateBoss(ClassID cls, BossHome* home, UID uid)
{
    // Such a class is made by plug-in code and need not be a Boss, so it can only be had through
    // CreateObject.
    if (m_bossCreators.count(cls)) {
        Fail("class " + Hex(cls.Get()) + " is built by its plug-in's boss creator, not by the host");
        return nullptr;
    }
    const ClassLayout* layout = Layout(cls);
    if (!layout)
        return nullptr;
    Boss* boss = new (std::nothrow) Boss(*this, *layout, home, uid);
    if (!boss)
        Fail("class " + Hex(cls.Get()) + ": out of memory");
    return boss;
}

IZelUnknown* ObjectModel::CreateObject(ClassID cls, ZelIID iid)
{
    auto creator = m_bossCreators.find(cls);
    if (creator != m_bossCreators.end()) {
        IZelUnknown* boss =
            Guarded<IZelUnknown*>(&m_lastError, "boss creator", nullptr, [&] { return creator->second.second(); });
        if (!boss) {
            Fail("boss creator of class " + Hex(cls.Get()) + " answered null");
            return nullptr;
        }
        // The query adds a reference and Release drops the creator's, leaving the caller with one;
        // if the query fails, the boss's only holder has let go.
        IZelUnknown* result = boss->QueryInterface(iid);
        boss->Release();
        if (!result)
            Fail("class " + Hex(cls.Get()) + " has no interface " + Hex(iid.Get()));
        return result;
    }

    const ClassLayout* layout = Layout(cls);
    if (!layout)
        return nullptr;
    // Tested before a boss is made, so that a missing interface gets its own text. The two
    // identity IIDs have no slot and are let through.
    if (layout->SlotOf(iid) < 0 && iid != IID_IZELUNKNOWN && iid != IID_IBOSSIDENTITY) {
        Fail("class " + Hex(cls.Get()) + " has no interface " + Hex(iid.Get()));
        return nullptr;
    }
    Boss* boss = new (std::nothrow) Boss(*this, *layout, nullptr, kInvalidUID);
    if (!boss) {
        Fail("class " + Hex(cls.Get()) + ": out of memory");
        return nullptr;
    }
    IZelUnknown* result = boss->QueryInterface(iid);
    boss->Release(); // the answer holds the one reference; a failed build destroys the boss here
    return result;
}

std::vector<ClassID> ObjectModel::ClassesWith(ZelIID iid)
{
    std::vector<ClassID> result;
    std::vector<ClassID> all;
    for (const auto& [cls, def] : m_classes)
        all.push_back(cls);
    const std::string kept = m_lastError; // classes that do not resolve are passed over quietly
    for (ClassID cls : all) {
        const ClassLayout* layout = Layout(cls);
        // An interface whose implementation is only named has no entry in the layout, so its class
        // is not listed.
        if (layout && layout->SlotOf(iid) >= 0)
            result.push_back(cls);
    }
    m_lastError = kept;
    std::sort(result.begin(), result.end());
    return result;
}

namespace {
// Walks its own copy of the list, so later registrations do not disturb it. It starts with one
// reference, the caller's, and the private destructor leaves Release as the way to end it.
class ClassIterator final : public IClassIterator {
public:
    explicit ClassIterator(std::vector<ClassID> classes) : m_classes(std::move(classes)) {}
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        if (iid != IClassIterator::kDefaultIID)
            return nullptr;
        AddRef();
        return this;
    }
    void AddRef() override { ++m_count; }
    void Release() override
    {
        if (--m_count == 0)
            delete this;
    }
    // Past the end it keeps answering kInvalidClass; there is no way back to the start.
    ClassID Next() override { return m_next < m_classes.size() ? m_classes[m_next++] : kInvalidClass; }

private:
    ~ClassIterator() = default;
    std::vector<ClassID> m_classes;
    size_t m_next = 0;
    uint32_t m_count = 1;
};
} // namespace

IClassIterator* ObjectModel::NewClassIterator(ZelIID iid)
{
    return new (std::nothrow) ClassIterator(ClassesWith(iid));
}

bool ObjectModel::IsDirty(IZelUnknown* object, ImplementationID impl) const
{
    // Reaches the boss from any of its interfaces. An object without a boss identity counts as not
    // dirty, and the reference taken here is given back before returning.
    auto* identity = static_cast<IBossIdentity*>(QueryInterfaceOrNil(object, IID_IBOSSIDENTITY));
    if (!identity)
        return false;
    const bool dirty = identity->IsDirty(impl);
    identity->Release();
    return dirty;
}

} // namespace host
