#include "Platform/Host/Database/DataBase.h"

#include "Platform/Host/Database/FileReplacement.h"
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Model/Guarded.h"

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unordered_set>

namespace host {

namespace {

// Sections of a record: [u32 implementation][u32 length][bytes], in the
// order they were first written.
struct SectionView {
    size_t offset = 0; // of the bytes
    size_t length = 0;
    bool found = false;
};

uint32_t GetU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void SetU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Whether a record's block is a well-formed list of sections.
bool WellFormed(const std::vector<uint8_t>& data)
{
    size_t at = 0;
    while (at < data.size()) {
        if (data.size() - at < 8)
            return false;
        const uint32_t length = GetU32(&data[at + 4]);
        if (length > data.size() - at - 8)
            return false;
        at += 8 + length;
    }
    return true;
}

SectionView FindSection(const std::vector<uint8_t>& data, ImplementationID impl)
{
    size_t at = 0;
    while (at + 8 <= data.size()) {
        const uint32_t id = GetU32(&data[at]);
        const uint32_t length = GetU32(&data[at + 4]);
        if (id == impl.Get())
            return {at + 8, length, true};
        at += 8 + length;
    }
    return {};
}

// Replaces the section in its place (or adds it, or with bytes null removes it).
void SetSection(std::vector<uint8_t>& data, ImplementationID impl, const std::vector<uint8_t>* bytes)
{
    SectionView s = FindSection(data, impl);
    if (s.found) {
        const size_t start = s.offset - 8;
        if (bytes && bytes->size() == s.length) {
            std::copy(bytes->begin(), bytes->end(), data.begin() + long(s.offset));
            return;
        }
        if (!bytes) {
            data.erase(data.begin() + long(start), data.begin() + long(s.offset + s.length));
            return;
        }
        // In its place, so a record whose sections come back to what they
        // were (an undo) is the same bytes as before.
        data.erase(data.begin() + long(s.offset), data.begin() + long(s.offset + s.length));
        SetU32(&data[start + 4], uint32_t(bytes->size()));
        data.insert(data.begin() + long(s.offset), bytes->begin(), bytes->end());
        return;
    }
    if (!bytes)
        return;
    PutU32(data, impl.Get());
    PutU32(data, uint32_t(bytes->size()));
    data.insert(data.end(), bytes->begin(), bytes->end());
}

uint64_t Key(UID uid, ImplementationID impl) { return uint64_t(uid.Get()) << 32 | impl.Get(); }

// Empties a step's index. clear() costs the buckets the largest step ever
// grew, so after a step of a million changes every later step would pay for
// them: a large table is let go instead.
template <typename Map>
void Forget(Map& map)
{
    if (map.bucket_count() > 1024)
        Map().swap(map);
    else
        map.clear();
}

// The process's table of open databases by 32-bit value (host thread only).
struct ValueTable {
    std::unordered_map<int32_t, DataBase*> byValue;
    int32_t next = 0x10000;
};
ValueTable& Values()
{
    static ValueTable table;
    return table;
}

} // namespace

size_t ChangeSet::Bytes() const
{
    size_t n = 0;
    for (const auto& c : changes)
        n += c.before.size() + c.after.size();
    return n;
}

namespace {
std::array<char, 8>& NextSignatureSlot()
{
    static std::array<char, 8> next = {'D', 'O', 'C', 'U', 'M', 'E', 'N', 'T'};
    return next;
}
} // namespace

void DataBase::SetNextSignature(const char bytes[8]) { std::memcpy(NextSignatureSlot().data(), bytes, 8); }
std::array<char, 8> DataBase::NextSignature() { return NextSignatureSlot(); }

DataBase::DataBase(ObjectModel& model, const SchemaSource* schemas)
    : m_model(model), m_schemas(schemas), m_keptGeneration(model.LayoutGeneration()),
      m_signature(NextSignatureSlot())
{
    m_records.push_back(Record()); // UID 0 is never valid
    ValueTable& t = Values();
    do
        m_value32 = t.next++ & 0x7fffffff;
    while (m_value32 == 0 || t.byValue.count(m_value32));
    t.byValue[m_value32] = this;
}

DataBase::DataBase(ObjectModel& model, ClassID rootClass, const SchemaSource* schemas) : DataBase(model, schemas)
{
    m_root = NewUID(rootClass);
    m_modified = false;
}

DataBase::~DataBase()
{
    if (m_sink)
        m_sink->DataBaseGone(*this);
    // From here a boss released by another's destruction goes at once.
    m_keptLimit = 0;
    TrimKept();
    for (size_t i = 0; i < m_records.size(); ++i) {
        Record& r = m_records[i];
        if (!r.boss)
            continue;
        Boss* boss = r.boss;
        r.boss = nullptr;
        if (boss->Count() == 0)
            boss->Destroy();
        else
            boss->Orphan(); // still held: it dies with its last reference
    }
    Values().byValue.erase(m_value32);
}

DataBase* DataBase::FromValue32(int32_t value)
{
    auto it = Values().byValue.find(value);
    return it == Values().byValue.end() ? nullptr : it->second;
}

DataBase::Record* DataBase::Find(UID uid)
{
    const uint32_t i = uid.Get();
    if (i == 0 || i >= m_records.size() || m_records[i].cls == kInvalidClass)
        return nullptr;
    return &m_records[i];
}

bool16 DataBase::IsValidUID(UID uid) { return Find(uid) ? kTrue : kFalse; }

ClassID DataBase::GetClass(UID uid)
{
    Record* r = Find(uid);
    return r ? r->cls : kInvalidClass;
}

IZelUnknown* DataBase::GetRootBoss()
{
    Record* r = Find(m_root);
    return r ? r->boss : nullptr;
}

IZelUnknown* DataBase::Instantiate(UID uid, ZelIID iid)
{
    if (m_keptGeneration != m_model.LayoutGeneration())
        DropKept(); // made with layouts that changed since: made again when asked
    Record* r = Find(uid);
    if (!r)
        return nullptr;
    if (!r->boss) {
        r->boss = m_model.CreateBoss(r->cls, this, uid);
        if (!r->boss)
            return nullptr;
    } else {
        if (r->kept)
            Unkeep(uid.Get()); // in use again
        r->boss->AddRef();
    }
    Boss* boss = r->boss;
    IZelUnknown* result = boss->QueryInterface(iid);
    boss->Release(); // a boss nobody holds and nothing changed joins the released ones
    return result;
}

UID DataBase::NewUID(ClassID cls)
{
    if (!m_model.Layout(cls)) {
        m_lastError = m_model.LastError();
        return kInvalidUID;
    }
    if (m_records.size() > kMaxRecords) {
        m_lastError = "database full";
        return kInvalidUID;
    }
    m_records.push_back(Record(cls));
    const UID uid(uint32_t(m_records.size() - 1));
    ++m_live;
    m_modified = true;
    if (m_recording)
        m_changes.changes.emplace_back(StoredChange::kCreated, uid, cls);
    return uid;
}

void DataBase::DropBoss(uint32_t i)
{
    Record& r = m_records[i];
    if (r.kept)
        Unkeep(i);
    if (!r.boss)
        return;
    Boss* boss = r.boss;
    r.boss = nullptr;
    if (boss->Count() == 0)
        boss->Destroy();
    else
        boss->Orphan();
}

bool16 DataBase::DeleteUID(UID uid)
{
    Record* r = Find(uid);
    if (!r || uid == m_root)
        return kFalse;
    if (r->dirty)
        WriteBack(uid);
    r = Find(uid);
    if (m_recording) {
        StoredChange c(StoredChange::kDeleted, uid, r->cls);
        c.before = r->data;
        m_changes.changes.push_back(std::move(c));
    }
    DropBoss(uid.Get());
    r->cls = kInvalidClass;
    r->data.clear();
    r->data.shrink_to_fit();
    r->dirty = false;
    --m_live;
    m_modified = true;
    return kTrue;
}

bool16 DataBase::RecreateUID(UID uid, ClassID cls)
{
    const uint32_t i = uid.Get();
    if (i == 0 || i >= m_records.size() || m_records[i].cls != kInvalidClass || !m_model.Layout(cls))
        return kFalse;
    m_records[i] = Record(cls);
    ++m_live;
    m_modified = true;
    if (m_recording)
        m_changes.changes.emplace_back(StoredChange::kCreated, uid, cls);
    return kTrue;
}

std::vector<UID> DataBase::UIDsOfClass(ClassID cls)
{
    std::vector<UID> result;
    for (size_t i = 1; i < m_records.size(); ++i)
        if (m_records[i].cls == cls)
            result.push_back(UID(uint32_t(i)));
    return result;
}

VersionID DataBase::ReadVersion(ImplementationID impl) const
{
    auto it = m_fileVersions.find(impl);
    if (it != m_fileVersions.end())
        return it->second;
    return m_schemas ? m_schemas->CurrentVersion(impl) : VersionID{};
}

VersionID DataBase::WriteVersion(ImplementationID impl) const
{
    return m_schemas ? m_schemas->CurrentVersion(impl) : ReadVersion(impl);
}

const std::vector<ImplementationID>& DataBase::NestedOf(UID uid, ImplementationID impl) const
{
    static const std::vector<ImplementationID> none;
    if (m_nestedBySection.empty())
        return none;
    auto it = m_nestedBySection.find(Key(uid, impl));
    return it == m_nestedBySection.end() ? none : it->second;
}

void DataBase::SetNested(UID uid, ImplementationID impl, const std::vector<ImplementationID>& nested)
{
    if (nested.empty()) {
        if (!m_nestedBySection.empty())
            m_nestedBySection.erase(Key(uid, impl));
        return;
    }
    std::vector<ImplementationID> kinds = nested;
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    m_nestedBySection[Key(uid, impl)] = std::move(kinds);
}

VersionID DataBase::SectionVersion(UID uid, ImplementationID impl) const
{
    if (!m_sectionVersions.empty()) {
        auto it = m_sectionVersions.find(Key(uid, impl));
        if (it != m_sectionVersions.end())
            return it->second;
    }
    return ReadVersion(impl);
}

void DataBase::SetSectionVersion(UID uid, ImplementationID impl, VersionID version)
{
    auto [base, first] = m_fileVersions.emplace(impl, version);
    if (first || base->second == version)
        m_sectionVersions.erase(Key(uid, impl));
    else
        m_sectionVersions[Key(uid, impl)] = version;
}

// The constructor state of a built implementation read into it in place
// (holders keep their pointers): a fresh object of the implementation
// written, and its bytes read back. What undo gives a section that was never
// stored.
bool DataBase::ReadConstructed(Boss& boss, size_t slot)
{
    const ImplementationSlot& s = boss.Layout().slots[slot];
    if (!boss.Built(slot) || !s.readWrite)
        return false;
    IZelUnknown* fresh = Guarded<IZelUnknown*>(m_model.ErrorSink(), "constructor", nullptr, [&] { return s.create(&boss); });
    if (!fresh)
        return false;
    auto current = [this](ImplementationID id) { return WriteVersion(id); };
    std::vector<uint8_t> bytes;
    MemoryStream out(&bytes);
    out.SetDataBase(this);
    out.SetVersionLookup(current);
    const bool written = GuardedVoid(m_model.ErrorSink(), "ReadWrite", [&] { s.readWrite(fresh, &out, s.id); });
    GuardedVoid(m_model.ErrorSink(), "implementation destroyer", [&] { s.destroy(fresh); });
    if (!written)
        return false;
    MemoryStream in{std::span<const uint8_t>(bytes)};
    in.SetDataBase(this);
    in.SetVersionLookup(current);
    return boss.TransferSlot(slot, &in);
}

bool DataBase::ReadStored(Boss& boss, size_t slot)
{
    Record* r = Find(boss.GetUID());
    if (!r)
        return true;
    const ImplementationID impl = boss.Layout().slots[slot].id;
    const SectionView s = FindSection(r->data, impl);
    if (!s.found)
        return true; // never written: the object starts as constructed
    MemoryStream stream(std::span<const uint8_t>(r->data.data() + s.offset, s.length));
    stream.SetDataBase(this);
    const UID uid = boss.GetUID();
    stream.SetVersionLookup([this, uid, impl](ImplementationID id) {
        return id == impl ? SectionVersion(uid, impl) : ReadVersion(id);
    });
    return boss.TransferSlot(slot, &stream) && stream.GetStreamState() == kStreamStateGood;
}

bool DataBase::HasStored(Boss& boss, size_t slot)
{
    Record* r = Find(boss.GetUID());
    return r && FindSection(r->data, boss.Layout().slots[slot].id).found;
}

void DataBase::Dirtied(Boss& boss, size_t slot, bool16 undoRelevant)
{
    const UID uid = boss.GetUID();
    Record* r = Find(uid);
    if (!r)
        return;
    if (!r->dirty) {
        r->dirty = true;
        m_dirtyList.push_back(uid);
    }
    m_modified = true;
    if (!m_recording || !undoRelevant)
        return;
    const ImplementationID impl = boss.Layout().slots[slot].id;
    auto [it, added] = m_recorded.emplace(Key(uid, impl), m_changes.changes.size());
    if (!added)
        return;
    StoredChange c(StoredChange::kSection, uid, r->cls, impl);
    c.beforeVersion = SectionVersion(uid, impl);
    c.nestedBefore = NestedOf(uid, impl);
    const SectionView s = FindSection(r->data, impl);
    if (s.found) {
        c.hadBefore = true;
        c.before.assign(r->data.begin() + long(s.offset), r->data.begin() + long(s.offset + s.length));
    }
    m_changes.changes.push_back(std::move(c));
}

void DataBase::Unreferenced(Boss& boss)
{
    Record* r = Find(boss.GetUID());
    if (r && (r->dirty || boss.IsHeld()))
        return; // kept until its changes are written back, or while held
    if (r && r->boss == &boss) {
        Keep(boss.GetUID());
        return;
    }
    boss.Destroy();
}

// The released bosses: a list through the records, oldest first after
// record 0, which heads it (UID 0 is never an object). A boss on it is clean
// and was unreferenced when it joined; one referenced again leaves it
// (Instantiate), and trimming passes over any that are in use anyway.
void DataBase::Keep(UID uid)
{
    const uint32_t i = uid.Get();
    if (m_keptLimit == 0 && !m_trimming) {
        Record& r = m_records[i];
        if (r.kept)
            Unkeep(i);
        Boss* boss = r.boss;
        r.boss = nullptr;
        boss->Destroy();
        return;
    }
    if (m_records[i].kept)
        Unkeep(i); // to the newest end
    Record& head = m_records[0];
    Record& r = m_records[i];
    r.kept = true;
    r.keptNewer = 0;
    r.keptOlder = head.keptOlder;
    m_records[head.keptOlder].keptNewer = i;
    head.keptOlder = i;
    ++m_keptCount;
    TrimKept();
}

void DataBase::Unkeep(uint32_t i)
{
    Record& r = m_records[i];
    if (!r.kept)
        return;
    m_records[r.keptOlder].keptNewer = r.keptNewer;
    m_records[r.keptNewer].keptOlder = r.keptOlder;
    r.kept = false;
    r.keptOlder = r.keptNewer = 0;
    --m_keptCount;
}

void DataBase::TrimKept()
{
    // Destroying a boss releases what its implementations held, which joins
    // the list again: one loop here, never a recursion.
    if (m_trimming)
        return;
    m_trimming = true;
    while (m_keptCount > m_keptLimit) {
        const uint32_t oldest = m_records[0].keptNewer;
        Unkeep(oldest);
        Record& r = m_records[oldest];
        Boss* boss = r.boss;
        if (!boss || boss->Count() != 0 || boss->IsHeld() || r.dirty)
            continue;
        r.boss = nullptr;
        boss->Destroy();
    }
    m_trimming = false;
}

void DataBase::DropKept()
{
    m_keptGeneration = m_model.LayoutGeneration();
    const size_t limit = m_keptLimit;
    m_keptLimit = 0;
    TrimKept();
    m_keptLimit = limit;
}

void DataBase::SetKeptBosses(size_t limit)
{
    m_keptLimit = limit;
    TrimKept();
}

void DataBase::WriteBack(UID uid)
{
    Record* r = Find(uid);
    if (!r || !r->dirty)
        return;
    r->dirty = false;
    Boss* boss = r->boss;
    if (!boss)
        return;
    for (uint16_t slot : boss->DirtySlots()) {
        std::vector<uint8_t> bytes;
        MemoryStream stream(&bytes);
        stream.SetDataBase(this);
        if (m_schemas)
            stream.SetVersionLookup([this](ImplementationID id) { return m_schemas->CurrentVersion(id); });
        std::vector<ImplementationID> nested;
        stream.SetNestedImplementationSink(&nested);
        const ImplementationID impl = boss->Layout().slots[slot].id;
        const VersionID version = WriteVersion(impl);
        if (!boss->Layout().slots[slot].readWrite)
            continue; // not persistent: nothing to store
        if (boss->IsUnstored(slot)) {
            // Back to the state no section gives: the section leaves the record.
            SetSection(r->data, impl, nullptr);
            SetNested(uid, impl, {});
            if (m_recording) {
                auto it = m_recorded.find(Key(uid, impl));
                if (it != m_recorded.end()) {
                    StoredChange& c = m_changes.changes[it->second];
                    c.hasAfter = false;
                    c.after.clear();
                    c.nestedAfter.clear();
                }
            }
            continue;
        }
        if (!boss->TransferSlot(slot, &stream)) {
            m_lastError = "implementation " + std::to_string(impl.Get()) + ": " + m_model.LastError();
            continue; // the stored bytes stay as they were
        }
        SetNested(uid, impl, nested);
        ++m_counts.sectionsWritten;
        m_counts.bytesWritten += bytes.size();
        SetSection(r->data, impl, &bytes);
        SetSectionVersion(uid, impl, version); // written again: in the writer's version now
        if (m_recording) {
            auto it = m_recorded.find(Key(uid, impl));
            if (it != m_recorded.end()) {
                StoredChange& c = m_changes.changes[it->second];
                c.afterVersion = version;
                c.hasAfter = true;
                c.after = std::move(bytes);
                c.nestedAfter = NestedOf(uid, impl);
            }
        }
    }
    boss->ClearDirty();
    if (boss->Count() == 0 && !boss->IsHeld())
        Keep(uid);
}

void DataBase::WriteBackAll()
{
    std::vector<UID> dirty;
    dirty.swap(m_dirtyList);
    for (UID uid : dirty)
        WriteBack(uid);
}

void DataBase::BeginChanges(std::string name)
{
    WriteBackAll(); // changes made outside any step are not part of this one
    m_recording = true;
    m_changes = ChangeSet{std::move(name), {}};
    Forget(m_recorded);
}

ChangeSet DataBase::EndChanges()
{
    WriteBackAll();
    m_recording = false;
    Forget(m_recorded);
    ChangeSet result = std::move(m_changes);
    m_changes = ChangeSet{};
    // A section dirtied but written back unchanged costs nothing to keep.
    std::erase_if(result.changes, [](const StoredChange& c) {
        return c.kind == StoredChange::kSection && c.hadBefore == c.hasAfter && c.before == c.after;
    });
    return result;
}

namespace {

// A section of a watched implementation got other bytes than its object
// last wrote (undo, redo, a copy): noted for the index kept over them.
// Every taker watching the implementation gets the note.
template <class Watches>
void NoteApplied(Watches& applied, UID uid, ImplementationID impl)
{
    for (auto& watch : applied)
        if (DataBase::AppliedNotes& notes = watch.notes; watch.impl == impl && !notes.overflowed) {
            notes.uids.push_back(uid);
            if (notes.uids.size() > DataBase::kMaxAppliedNotes) {
                notes.uids = {};
                notes.overflowed = true;
            }
        }
}

} // namespace

void DataBase::Apply(const ChangeSet& set, bool undo)
{
    const bool wasRecording = m_recording;
    m_recording = false;
    auto note = [&](UID uid, ImplementationID impl) { NoteApplied(m_applied, uid, impl); };
    auto applyOne = [&](const StoredChange& c) {
        const uint32_t i = c.uid.Get();
        if (i == 0)
            return;
        if (i >= m_records.size()) {
            if (c.kind == StoredChange::kSection)
                return;
            m_records.resize(size_t(i) + 1); // a creation redone after its undo shortened the table
        }
        Record& r = m_records[i];
        switch (c.kind) {
        case StoredChange::kSection: {
            SetNested(c.uid, c.impl, undo ? c.nestedBefore : c.nestedAfter);
            if (r.cls == kInvalidClass)
                return;
            const bool present = undo ? c.hadBefore : c.hasAfter;
            const std::vector<uint8_t>& bytes = undo ? c.before : c.after;
            SetSection(r.data, c.impl, present ? &bytes : nullptr);
            SetSectionVersion(c.uid, c.impl, undo ? c.beforeVersion : c.afterVersion);
            note(c.uid, c.impl);
            if (r.boss) {
                // A live boss (referenced, or released and kept read) takes
                // the image at once, read in place: holders of the
                // implementation keep valid pointers. A slot not built yet
                // reads the record when first asked.
                const int slot = r.boss->Layout().SlotOf(c.impl);
                if (slot >= 0 && r.boss->Built(size_t(slot))) {
                    if (!present) {
                        ReadConstructed(*r.boss, size_t(slot));
                    } else {
                        const SectionView s = FindSection(r.data, c.impl);
                        MemoryStream stream(std::span<const uint8_t>(r.data.data() + s.offset, s.length));
                        stream.SetDataBase(this);
                        const UID uid = c.uid;
                        const ImplementationID impl = c.impl;
                        stream.SetVersionLookup([this, uid, impl](ImplementationID id) {
                            return id == impl ? SectionVersion(uid, impl) : ReadVersion(id);
                        });
                        ++m_counts.sectionsReread;
                        m_counts.bytesReread += s.length;
                        r.boss->TransferSlot(size_t(slot), &stream);
                    }
                }
            }
            break;
        }
        case StoredChange::kCreated:
        case StoredChange::kDeleted: {
            const bool exists = (c.kind == StoredChange::kCreated) != undo;
            if (exists && r.cls == kInvalidClass) {
                r = Record(c.cls);
                if (c.kind == StoredChange::kDeleted)
                    r.data = c.before;
                ++m_live;
                // An object back from its deletion brings its sections.
                // Each watched implementation noted once: the note reaches
                // every taker of it.
                std::vector<ImplementationID> noted;
                for (const AppliedWatch& watch : m_applied)
                    if (std::find(noted.begin(), noted.end(), watch.impl) == noted.end() &&
                        FindSection(r.data, watch.impl).found) {
                        noted.push_back(watch.impl);
                        note(c.uid, watch.impl);
                    }
            } else if (!exists && r.cls != kInvalidClass) {
                DropBoss(c.uid.Get());
                r.cls = kInvalidClass;
                r.data.clear();
                r.dirty = false;
                --m_live;
            }
            break;
        }
        }
    };
    if (undo) {
        for (auto it = set.changes.rbegin(); it != set.changes.rend(); ++it)
            applyOne(*it);
        // UIDs made by the step and now gone again leave the end of the table,
        // so the database is what it was before the step, file bytes included.
        for (auto it = set.changes.rbegin(); it != set.changes.rend(); ++it)
            if (it->kind == StoredChange::kCreated && it->uid.Get() + 1 == m_records.size() &&
                m_records.back().cls == kInvalidClass)
                m_records.pop_back();
    } else {
        for (const auto& c : set.changes)
            applyOne(c);
    }
    m_modified = true;
    m_recording = wasRecording;
}

void DataBase::WatchApplied(ImplementationID impl, const void* taker)
{
    for (const auto& watched : m_applied)
        if (watched.impl == impl && watched.taker == taker)
            return;
    m_applied.push_back({impl, taker, AppliedNotes{}});
}

DataBase::AppliedNotes DataBase::TakeApplied(ImplementationID impl, const void* taker)
{
    for (auto& watched : m_applied)
        if (watched.impl == impl && watched.taker == taker)
            return std::exchange(watched.notes, AppliedNotes{});
    return {};
}

void DataBase::BeginTransaction(const char* name)
{
    if (m_transactionDepth++ == 0 && !m_recording) {
        BeginChanges(name ? name : "");
        m_transactionOwnsChanges = true;
    }
}

void DataBase::EndTransaction()
{
    if (m_transactionDepth == 0 || --m_transactionDepth != 0 || !m_transactionOwnsChanges)
        return;
    m_transactionOwnsChanges = false;
    ChangeSet set = EndChanges();
    if (m_sink) // even when empty: commands run inside the bracket may have changed it
        m_sink->ChangesEnded(*this, std::move(set));
}

std::vector<UID> DataBase::CopyObjects(DataBase& from, const std::vector<UID>& uids, UIDFixUpTable* copied,
                                       const ReferenceResolver* resolve)
{
    auto copyable = [&](UID uid) { return from.Find(uid) && m_model.Layout(from.GetClass(uid)); };
    for (UID uid : uids)
        if (!(copied && copied->count(uid)) && !copyable(uid))
            return {};
    from.WriteBackAll(); // what the source's live objects hold now
    UIDFixUpTable local;
    UIDFixUpTable& fixUp = copied ? *copied : local;
    std::vector<UID> unfilled; // source objects whose copy is made but still empty
    auto newCopy = [&](UID uid) {
        const UID copy = NewUID(from.GetClass(uid));
        fixUp[uid] = copy;
        unfilled.push_back(uid);
        return copy;
    };
    std::vector<UID> copies;
    copies.reserve(uids.size());
    for (UID uid : uids) {
        auto known = fixUp.find(uid);
        copies.push_back(known != fixUp.end() ? known->second : newCopy(uid));
    }
    MemoryStream::ReferenceMapper follow;
    if (copied) // a reference to an object not copied yet copies it
        follow = [&](UID uid) {
            if (resolve && *resolve) {
                // The resolver may copy into this database itself (through
                // this table, in a bracket): what it made is known after.
                if (const std::optional<UID> answer = (*resolve)(from, uid)) {
                    auto known = fixUp.find(uid);
                    if (known != fixUp.end())
                        return known->second;
                    fixUp[uid] = *answer;
                    return *answer;
                }
            }
            return copyable(uid) ? newCopy(uid) : kInvalidUID;
        };
    // Weak references are not followed; one whose object this copy made only
    // after it was written gets that copy now, so the result does not depend
    // on the order the copies were filled in.
    std::vector<WeakReference> weak;
    while (!unfilled.empty()) {
        const UID uid = unfilled.back();
        unfilled.pop_back();
        FillCopy(from, uid, fixUp.at(uid), fixUp, follow, copied ? &weak : nullptr);
    }
    for (const WeakReference& w : weak) {
        auto known = fixUp.find(w.source);
        Record* target = Find(w.copy);
        if (known == fixUp.end() || !target)
            continue;
        const SectionView s = FindSection(target->data, w.impl);
        if (!s.found || w.offset + 4 > s.length)
            continue;
        const uint32_t v = known->second.Get();
        const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::copy(bytes, bytes + 4, target->data.begin() + long(s.offset + w.offset));
        if (w.change >= 0)
            std::copy(bytes, bytes + 4, m_changes.changes[size_t(w.change)].after.begin() + long(w.offset));
    }
    m_modified = true;
    return copies;
}

void DataBase::FillCopy(DataBase& from, UID uid, UID copy, const UIDFixUpTable& fixUp,
                        const MemoryStream::ReferenceMapper& follow, std::vector<WeakReference>* weak)
{
    // Records may move while copies are made (from may be this database):
    // each is looked up again after a stream ran.
    const ClassLayout* layout = m_model.Layout(from.GetClass(uid));
    Boss* boss = from.Find(uid)->boss;
    if (!boss) {
        boss = from.Find(uid)->boss = m_model.CreateBoss(from.GetClass(uid), &from, uid);
    } else {
        if (from.Find(uid)->kept)
            from.Unkeep(uid.Get());
        boss->AddRef();
    }
    if (!boss)
        return;
    for (size_t slot = 0; slot < layout->slots.size(); ++slot) {
        const ImplementationSlot& s = layout->slots[slot];
        if (!s.readWrite || !FindSection(from.Find(uid)->data, s.id).found || !boss->Build(slot))
            continue;
        std::vector<uint8_t> bytes;
        MemoryStream stream(&bytes);
        stream.SetDataBase(this);
        stream.SetUIDFixUp(&fixUp);
        stream.SetReferenceMapper(follow);
        MemoryStream::WeakReferences unmapped;
        stream.SetWeakReferenceSink(&unmapped);
        stream.SetWeakKeepsUncopied(&from == this);
        std::vector<ImplementationID> nested;
        stream.SetNestedImplementationSink(&nested);
        if (!boss->TransferSlot(slot, &stream))
            continue;
        const long change = m_recording ? long(m_changes.changes.size()) : -1;
        if (weak)
            for (const auto& [offset, source] : unmapped)
                weak->push_back({copy, s.id, offset, source, change});
        Record* target = Find(copy);
        SetSection(target->data, s.id, &bytes);
        NoteApplied(m_applied, copy, s.id);
        const VersionID version = WriteVersion(s.id);
        SetSectionVersion(copy, s.id, version);
        SetNested(copy, s.id, nested);
        if (m_recording) { // after its creation, so a redo makes the object and then fills it
            StoredChange c(StoredChange::kSection, copy, target->cls, s.id);
            c.beforeVersion = c.afterVersion = version;
            c.hasAfter = true;
            c.after = std::move(bytes);
            c.nestedAfter = NestedOf(copy, s.id);
            m_changes.changes.push_back(std::move(c));
        }
    }
    boss->Release(); // the source's boss goes again when nothing else holds it
}

bool DataBase::StoredSection(UID uid, ImplementationID impl, std::vector<uint8_t>& out) const
{
    const uint32_t i = uid.Get();
    if (i == 0 || i >= m_records.size() || m_records[i].cls == kInvalidClass)
        return false;
    const SectionView s = FindSection(m_records[i].data, impl);
    if (!s.found)
        return false;
    out.assign(m_records[i].data.begin() + long(s.offset), m_records[i].data.begin() + long(s.offset + s.length));
    return true;
}

void DataBase::ForEachStoredSection(
    const std::function<void(UID, ClassID, ImplementationID, const VersionID&)>& visit) const
{
    for (size_t i = 1; i < m_records.size(); ++i) {
        const Record& r = m_records[i];
        if (r.cls == kInvalidClass)
            continue;
        // The record's sections listed first: a visit may convert them.
        std::vector<ImplementationID> impls;
        for (size_t at = 0; at + 8 <= r.data.size(); at += 8 + GetU32(&r.data[at + 4]))
            impls.push_back(ImplementationID(GetU32(&r.data[at])));
        for (ImplementationID impl : impls) {
            if (m_records[i].cls == kInvalidClass)
                break; // dropped by the visit
            visit(UID(uint32_t(i)), m_records[i].cls, impl, SectionVersion(UID(uint32_t(i)), impl));
        }
    }
}

std::vector<std::pair<UID, ClassID>> DataBase::StoredRecords() const
{
    std::vector<std::pair<UID, ClassID>> out;
    for (size_t i = 1; i < m_records.size(); ++i)
        if (m_records[i].cls != kInvalidClass)
            out.emplace_back(UID(uint32_t(i)), m_records[i].cls);
    return out;
}

bool DataBase::ConvertStoredSection(UID uid, ImplementationID impl, const std::vector<uint8_t>* bytes,
                                    const VersionID& version)
{
    Record* r = Find(uid);
    if (!r || r->boss || (!bytes && !FindSection(r->data, impl).found))
        return false;
    SetSection(r->data, impl, bytes);
    if (bytes)
        SetSectionVersion(uid, impl, version);
    else if (!m_sectionVersions.empty())
        m_sectionVersions.erase(Key(uid, impl));
    return true;
}

bool DataBase::ConvertStoredClass(UID uid, ClassID cls)
{
    Record* r = Find(uid);
    if (!r || r->boss || (cls == kInvalidClass && uid == m_root))
        return false;
    if (cls != kInvalidClass) {
        r->cls = cls;
        return true;
    }
    if (!m_sectionVersions.empty())
        for (size_t at = 0; at + 8 <= r->data.size(); at += 8 + GetU32(&r->data[at + 4]))
            m_sectionVersions.erase(Key(uid, ImplementationID(GetU32(&r->data[at]))));
    *r = Record();
    --m_live;
    return true;
}

std::map<uint32_t, std::pair<ClassID, std::vector<uint8_t>>> DataBase::StoredImage() const
{
    std::map<uint32_t, std::pair<ClassID, std::vector<uint8_t>>> out;
    for (size_t i = 1; i < m_records.size(); ++i)
        if (m_records[i].cls != kInvalidClass)
            out.emplace(uint32_t(i), std::make_pair(m_records[i].cls, m_records[i].data));
    return out;
}

size_t DataBase::LiveBosses() const
{
    size_t n = 0;
    for (size_t i = 0; i < m_records.size(); ++i)
        n += m_records[i].boss ? 1 : 0;
    return n;
}

// ---- the document file ----------------------------------------------------
//
// Header (128 bytes, integers little-endian): 0 "VELTRANE", 8 format version,
// 12 record count, 16 root UID, 20 schema count, 24 byte length of the
// records, 28 (format 2) count of listed section versions; "DOCUMENT" at 92.
// Then the records, UID 1 first: class (0 for a deleted UID), block length,
// block. Then the schema table: implementation ID, plug-in ID, major, minor
// (16 bits each); the first entry of an implementation is the version of its
// sections. Format 2 may list an implementation again in other versions,
// and ends with the sections in those: UID, implementation ID, index of the
// schema entry. A section keeps the version it was read in until it is
// written again, so a file saved untouched labels its bytes as they are.

std::vector<uint8_t> DataBase::Serialize()
{
    std::vector<uint8_t> out(kHeaderSize, 0);
    std::memcpy(out.data(), "VELTRANE", 8);
    std::memcpy(out.data() + kSignatureOffset, m_signature.data(), 8);
    // Each implementation's sections by version; the most common one is the
    // implementation's first entry, the others are listed by section.
    struct Tally {
        VersionID version;
        size_t sections = 0;
    };
    std::unordered_map<ImplementationID, std::vector<Tally>> tallies;
    struct Listed {
        uint32_t uid;
        ImplementationID impl;
        VersionID version;
    };
    std::vector<Listed> sections; // only while some section is in a version other than its implementation's
    const bool mixed = !m_sectionVersions.empty();
    for (size_t i = 1; i < m_records.size(); ++i) {
        const Record& r = m_records[i];
        PutU32(out, r.cls.Get());
        PutU32(out, uint32_t(r.data.size()));
        out.insert(out.end(), r.data.begin(), r.data.end());
        for (size_t at = 0; at + 8 <= r.data.size(); at += 8 + GetU32(&r.data[at + 4])) {
            const ImplementationID impl(GetU32(&r.data[at]));
            const VersionID version = mixed ? SectionVersion(UID(uint32_t(i)), impl) : ReadVersion(impl);
            std::vector<Tally>& t = tallies[impl];
            auto it = std::find_if(t.begin(), t.end(), [&](const Tally& e) { return e.version == version; });
            if (it == t.end())
                t.push_back({version, 1});
            else
                ++it->sections;
            if (mixed)
                sections.push_back({uint32_t(i), impl, version});
        }
    }
    // Data held only inside other sections: listed too, so that the file says
    // which plug-ins' data it holds and in what format.
    for (const auto& [section, nested] : m_nestedBySection)
        for (ImplementationID impl : nested)
            if (tallies.find(impl) == tallies.end())
                tallies[impl].push_back({WriteVersion(impl), 0});
    for (const auto& [impl, version] : m_fileNested)
        if (tallies.find(impl) == tallies.end())
            tallies[impl].push_back({version, 0});
    const size_t recordBytes = out.size() - kHeaderSize;
    // Entries: each implementation's most common version first (ascending
    // implementation), then its others.
    std::vector<std::pair<ImplementationID, VersionID>> entries;
    std::vector<ImplementationID> impls;
    for (auto& [impl, t] : tallies) {
        impls.push_back(impl);
        std::stable_sort(t.begin(), t.end(), [](const Tally& a, const Tally& b) { return a.sections > b.sections; });
    }
    std::sort(impls.begin(), impls.end());
    for (ImplementationID impl : impls)
        entries.emplace_back(impl, tallies[impl].front().version);
    std::unordered_map<ImplementationID, std::vector<std::pair<VersionID, uint32_t>>> others; // -> entry index
    for (ImplementationID impl : impls)
        for (size_t k = 1; k < tallies[impl].size(); ++k) {
            others[impl].emplace_back(tallies[impl][k].version, uint32_t(entries.size()));
            entries.emplace_back(impl, tallies[impl][k].version);
        }
    for (const auto& [impl, v] : entries) {
        PutU32(out, impl.Get());
        PutU32(out, v.plugin.Get());
        PutU32(out, uint32_t(uint16_t(v.major)) | uint32_t(uint16_t(v.minor)) << 16);
    }
    uint32_t listed = 0;
    if (!others.empty())
        for (const Listed& l : sections) {
            auto it = others.find(l.impl);
            if (it == others.end())
                continue;
            for (const auto& [version, index] : it->second)
                if (version == l.version) {
                    PutU32(out, l.uid);
                    PutU32(out, l.impl.Get());
                    PutU32(out, index);
                    ++listed;
                }
        }
    // Files whose implementations are each in one version stay format 1,
    // readable by every build that reads documents.
    SetU32(out.data() + 8, listed ? kMixedVersionsFormat : kFormatVersion);
    SetU32(out.data() + 12, uint32_t(m_records.size() - 1));
    SetU32(out.data() + 16, m_root.Get());
    SetU32(out.data() + 20, uint32_t(entries.size()));
    SetU32(out.data() + 24, uint32_t(recordBytes));
    SetU32(out.data() + 28, listed);
    return out;
}

std::string DataBase::Parse(const std::vector<uint8_t>& file)
{
    if (file.size() < kHeaderSize || std::memcmp(file.data() + kSignatureOffset, m_signature.data(), 8) != 0)
        return "not a document file";
    const uint32_t format = GetU32(file.data() + 8);
    if (format != kFormatVersion && format != kMixedVersionsFormat)
        return "document format " + std::to_string(format) + " is not known";
    const uint32_t count = GetU32(file.data() + 12);
    const uint32_t root = GetU32(file.data() + 16);
    const uint32_t schemas = GetU32(file.data() + 20);
    const uint32_t recordBytes = GetU32(file.data() + 24);
    const uint32_t listed = format == kMixedVersionsFormat ? GetU32(file.data() + 28) : 0;
    // Every count checked against the bytes there are before anything is made.
    if (recordBytes > file.size() - kHeaderSize || uint64_t(count) * 8 > recordBytes ||
        (uint64_t(schemas) + listed) * 12 != file.size() - kHeaderSize - recordBytes)
        return "document file is cut or damaged (header)";
    size_t at = kHeaderSize;
    const size_t end = kHeaderSize + recordBytes;
    for (uint32_t i = 0; i < count; ++i) {
        if (end - at < 8)
            return "document file is cut or damaged (record " + std::to_string(i + 1) + ")";
        Record r(ClassID(GetU32(&file[at])));
        const uint32_t length = GetU32(&file[at + 4]);
        at += 8;
        if (length > end - at)
            return "document file is cut or damaged (record " + std::to_string(i + 1) + ")";
        r.data.assign(file.begin() + long(at), file.begin() + long(at + length));
        at += length;
        if (!WellFormed(r.data))
            return "document file is cut or damaged (sections of record " + std::to_string(i + 1) + ")";
        if (r.cls != kInvalidClass)
            ++m_live;
        m_records.push_back(std::move(r));
    }
    if (at != end)
        return "document file is cut or damaged (records)";
    std::vector<std::pair<ImplementationID, VersionID>> entries;
    entries.reserve(schemas);
    for (uint32_t i = 0; i < schemas; ++i, at += 12) {
        const uint32_t packed = GetU32(&file[at + 8]);
        const ImplementationID impl(GetU32(&file[at]));
        const VersionID version{PluginID(GetU32(&file[at + 4])), int16_t(packed & 0xffff), int16_t(packed >> 16)};
        entries.emplace_back(impl, version);
        m_fileVersions.emplace(impl, version); // the first entry of an implementation
    }
    // Listed implementations without a section of their own are held inside
    // others' sections.
    std::unordered_set<ImplementationID> sectioned;
    for (size_t i = 1; i < m_records.size(); ++i) {
        const std::vector<uint8_t>& data = m_records[i].data;
        for (size_t s = 0; s + 8 <= data.size(); s += 8 + GetU32(&data[s + 4]))
            sectioned.insert(ImplementationID(GetU32(&data[s])));
    }
    for (const auto& [impl, version] : entries)
        if (!sectioned.count(impl))
            m_fileNested.emplace(impl, version);
    m_storedFormats = entries;
    for (uint32_t i = 0; i < listed; ++i, at += 12) {
        const uint32_t uid = GetU32(&file[at]);
        const ImplementationID impl(GetU32(&file[at + 4]));
        const uint32_t index = GetU32(&file[at + 8]);
        if (uid == 0 || uid > count || index >= schemas || entries[index].first != impl)
            return "document file is cut or damaged (section versions)";
        SetSectionVersion(UID(uid), impl, entries[index].second);
    }
    m_root = UID(root);
    if (!Find(m_root))
        return "document file has no root object";
    return {};
}

std::unique_ptr<DataBase> DataBase::Open(ObjectModel& model, const SysFile& file, const SchemaSource* schemas,
                                         std::string* error)
{
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(file.GetPath().c_str(), "rb");
    if (!f) {
        if (error)
            *error = file.GetPath() + ": " + std::strerror(errno);
        return nullptr;
    }
    // Only a regular file is a document (a folder opens, but has no size).
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        if (error)
            *error = file.GetPath() + ": not a file";
        return nullptr;
    }
    // Read whole: its size first, then one read (a file growing meanwhile is cut there).
    if (st.st_size > 0) {
        bytes.resize(size_t(st.st_size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    }
    const bool failed = std::ferror(f);
    std::fclose(f);
    if (failed) {
        if (error)
            *error = file.GetPath() + ": read error";
        return nullptr;
    }
    std::string parsed;
    auto db = FromBytes(model, bytes, schemas, &parsed);
    if (!db) {
        if (error)
            *error = file.GetPath() + ": " + parsed;
        return nullptr;
    }
    db->m_file = file;
    return db;
}

std::unique_ptr<DataBase> DataBase::FromBytes(ObjectModel& model, const std::vector<uint8_t>& bytes,
                                              const SchemaSource* schemas, std::string* error)
{
    std::unique_ptr<DataBase> db(new DataBase(model, schemas));
    std::string parsed = db->Parse(bytes);
    if (!parsed.empty()) {
        if (error)
            *error = parsed;
        return nullptr;
    }
    db->m_modified = false;
    return db;
}

bool16 DataBase::SaveAs(const SysFile& file)
{
    if (!WriteFile(file))
        return kFalse;
    m_file = file;
    m_modified = false;
    return kTrue;
}

bool16 DataBase::SaveACopy(const SysFile& file)
{
    return WriteFile(file) ? kTrue : kFalse;
}

bool DataBase::WriteFile(const SysFile& file)
{
    if (file.GetPath().empty()) {
        m_lastError = "no file to save to";
        return false;
    }
    WriteBackAll();
    const std::vector<uint8_t> bytes = Serialize();
    FileReplacement replacement(file.GetPath());
    if (!replacement.Write(bytes.data(), bytes.size()) || !replacement.Commit()) {
        m_lastError = replacement.Error();
        return false;
    }
    return true;
}

} // namespace host
