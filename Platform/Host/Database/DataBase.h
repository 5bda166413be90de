// The host's database: the persistent objects of one document (or of the
// session workspace), their stored bytes, the bosses made from them, and the
// primitives of undo.
//
// Each UID has a record: its class and one block of sections (implementation
// ID, length, the bytes its ReadWrite wrote). A boss is made when the UID is
// instantiated, each implementation when it is first queried, and read from
// its section then. A clean boss whose last reference goes is kept, read, in
// a bounded set of released bosses (the most recently released
// kKeptBosses; the oldest beyond that is destroyed, its data stay in the
// record), so an object read once is not read again while it is in use now
// and then; a dirty one is kept until its changes are written back (at the
// end of a change set, or at save), then joins the released ones. So memory
// follows what is in use, and the cost of a change set follows what it
// changed.
//
// Change sets are undo's raw material: between BeginChanges and EndChanges
// the first Dirty of each (UID, implementation) keeps that section's stored
// bytes, and the write-back at the end keeps the new ones; creations and
// deletions keep the whole record. Apply puts either side back. The history
// of change sets belongs to the command layer (ChangeSink).
#pragma once

#include "Platform/Host/Model/ObjectModel.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/WBaseResourceAccess.h"

#include <functional>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <map>
#include <vector>

namespace host {

// The version each implementation's data is written in now.
class SchemaSource {
public:
    virtual VersionID CurrentVersion(ImplementationID impl) const = 0;

protected:
    ~SchemaSource() = default;
};

struct StoredChange {
    enum Kind : uint8_t { kSection, kCreated, kDeleted };
    StoredChange(Kind k, UID u, ClassID c, ImplementationID i = kInvalidImpl) : kind(k), uid(u), cls(c), impl(i) {}
    Kind kind;
    UID uid;
    ClassID cls;
    ImplementationID impl;
    bool hadBefore = false; // kSection: the section existed before
    bool hasAfter = false;  // kSection: it exists after
    VersionID beforeVersion; // kSection: the format each image is in
    VersionID afterVersion;
    std::vector<uint8_t> before; // a section's bytes, or a deleted record's block
    std::vector<uint8_t> after;
    // kSection: the implementations whose data each image holds inside it.
    std::vector<ImplementationID> nestedBefore, nestedAfter;
};

struct ChangeSet {
    std::string name;
    std::vector<StoredChange> changes;
    bool Empty() const { return changes.empty(); }
    // Bytes the images hold: what the step costs.
    size_t Bytes() const;
};

class DataBase;

// Told when a change bracket (BeginTransaction/EndTransaction) outside any
// command closes: the command layer makes it an undo step.
class ChangeSink {
public:
    virtual void ChangesEnded(DataBase& db, ChangeSet&& changes) = 0;
    // The database goes (whoever owned it forgot to let the sink go first);
    // it is still whole.
    virtual void DataBaseGone(DataBase& db) = 0;

protected:
    ~ChangeSink() = default;
};

class DataBase final : public IDataBase, private BossHome {
public:
    static constexpr char kSignature[9] = "DOCUMENT";
    // The signature the next database made or opened takes (kSignature
    // unless a caller set another, DBUtils.h); process-wide, one thread.
    static void SetNextSignature(const char bytes[8]);
    static std::array<char, 8> NextSignature();
    static constexpr size_t kSignatureOffset = 92;
    static constexpr size_t kHeaderSize = 128;
    // Format 1 files label every section of an implementation with one
    // version; format 2 files (written only when a document holds sections
    // of one implementation in more than one version) add a table of the
    // sections not in their implementation's first listed version.
    static constexpr uint32_t kFormatVersion = 1;
    static constexpr uint32_t kMixedVersionsFormat = 2;
    static constexpr uint32_t kMaxRecords = 0x7fffffff;
    // Clean bosses nobody references that a database keeps, read, by default.
    static constexpr size_t kKeptBosses = 1 << 16;

    // A new database whose root (UID 1) is an object of rootClass; a root
    // class that cannot be resolved leaves the database without a root
    // (LastError says why).
    DataBase(ObjectModel& model, ClassID rootClass, const SchemaSource* schemas = nullptr);
    // The database saved in the file; null and *error when it cannot be read.
    static std::unique_ptr<DataBase> Open(ObjectModel& model, const SysFile& file, const SchemaSource* schemas,
                                          std::string* error);
    // The same from the file's bytes (the fuzzer's entry).
    static std::unique_ptr<DataBase> FromBytes(ObjectModel& model, const std::vector<uint8_t>& bytes,
                                               const SchemaSource* schemas, std::string* error);
    ~DataBase();
    DataBase(const DataBase&) = delete;
    DataBase& operator=(const DataBase&) = delete;

    // The open database of that 32-bit value, or null.
    static DataBase* FromValue32(int32_t value);

    IZelUnknown* Instantiate(UID uid, ZelIID iid) override;
    UID NewUID(ClassID cls) override;
    bool16 DeleteUID(UID uid) override;
    bool16 RecreateUID(UID uid, ClassID cls) override;
    bool16 IsValidUID(UID uid) override;
    int32_t CountUIDs() override { return m_live; }
    int32_t GetValue32() override { return m_value32; }
    bool16 IsModified() override { return m_modified ? kTrue : kFalse; }
    UID GetRootUID() override { return m_root; }
    ClassID GetClass(UID uid) override;
    IZelUnknown* GetRootBoss() override;
    const SysFile* GetSysFile() override { return &m_file; }
    bool16 SaveAs(const SysFile& file) override;
    bool16 Save() override { return SaveAs(m_file); }
    bool16 SaveACopy(const SysFile& file) override;
    std::vector<UID> UIDsOfClass(ClassID cls) override;
    void SetModified(bool16 modified) override { m_modified = modified != kFalse; }
    void BeginTransaction(const char* name) override;
    void EndTransaction() override;

    // Undo primitives (the command layer).
    void BeginChanges(std::string name);
    ChangeSet EndChanges();
    bool Recording() const { return m_recording; }
    // A change bracket outside any command is open and records the changes.
    bool BracketOwnsChanges() const { return m_transactionOwnsChanges; }
    void Apply(const ChangeSet& changes, bool undo);
    void SetChangeSink(ChangeSink* sink) { m_sink = sink; }
    // Writes every dirty object back into its record.
    void WriteBackAll();

    // Sections of a watched implementation that Apply gave other images
    // (undo, redo, a step put back) are noted by UID until taken, whether or
    // not their boss is live, so that an index kept over such objects (the
    // page list's over hierarchies) follows them at the cost of what
    // changed. Past kMaxAppliedNotes untaken notes only the overflow is kept:
    // the taker starts again from the objects. Each taker (the address of
    // its index; null for the page list's) has notes of its own.
    struct AppliedNotes {
        std::vector<UID> uids;
        bool overflowed = false;
    };
    static constexpr size_t kMaxAppliedNotes = 1 << 16;
    void WatchApplied(ImplementationID impl, const void* taker = nullptr);
    AppliedNotes TakeApplied(ImplementationID impl, const void* taker = nullptr);

    // Copies objects of another database (or of this one) under new UIDs
    // (in the running change set, if any): each persistent implementation is
    // read in the source and written here through a stream whose fix-up
    // table maps every copied UID to its copy, so references among the
    // copied objects follow them and references to others stay as they were.
    // With `copied`, references to other objects copy those too, and what
    // they refer to, each once: the table holds the source UIDs copied
    // before with their copies (those are not copied again) and gains the
    // new ones; a reference to an object that cannot be copied becomes
    // kInvalidUID. The new UIDs in the order given; empty (and nothing made)
    // when a UID is unknown or its class cannot be made here.
    // With `resolve` (and `copied`), a reference to an object not copied yet
    // is first offered to it: an answer (kInvalidUID among them) is the
    // reference's target and goes into the table, nullopt copies as above.
    // The objects given in `uids` themselves are never offered.
    using ReferenceResolver = std::function<std::optional<UID>(DataBase& from, UID uid)>;
    std::vector<UID> CopyObjects(DataBase& from, const std::vector<UID>& uids, UIDFixUpTable* copied = nullptr,
                                 const ReferenceResolver* resolve = nullptr);

    // The stored section of an implementation of a UID (tests, diagnostics).
    bool StoredSection(UID uid, ImplementationID impl, std::vector<uint8_t>& out) const;

    // Conversion of an opened file's stored data before anything is read
    // from it (the documents layer brings older formats up to date). Every
    // stored section of every live record, by UID, in record order, with the
    // version its bytes are in.
    void ForEachStoredSection(
        const std::function<void(UID uid, ClassID cls, ImplementationID impl, const VersionID& version)>& visit) const;
    // Every live record's UID and class, in record order.
    std::vector<std::pair<UID, ClassID>> StoredRecords() const;
    // The formats the opened file lists: each implementation whose data its
    // records hold, in their sections or inside another implementation's
    // section (an attribute object in an attribute list), with each version
    // it is in. Costs the file's table, not its records; empty for a
    // database not opened from a file.
    const std::vector<std::pair<ImplementationID, VersionID>>& StoredFormats() const { return m_storedFormats; }
    // Sets a section's bytes (adding it when the record has none; null
    // removes it) and labels them with the version they are now in; changes
    // a record's class (kInvalidClass drops the record, never the root).
    // Neither records an undo step; both refuse (false) a UID whose object
    // is alive, or one that is not stored.
    bool ConvertStoredSection(UID uid, ImplementationID impl, const std::vector<uint8_t>* bytes, const VersionID& version);
    bool ConvertStoredClass(UID uid, ClassID cls);
    // The version a section's bytes are in: the one it was read in until it
    // is written again, then the writer's.
    VersionID SectionVersion(UID uid, ImplementationID impl) const;
    // Every live UID's class and stored record, by UID (tests comparing a
    // database before and after an edit and its undo).
    std::map<uint32_t, std::pair<ClassID, std::vector<uint8_t>>> StoredImage() const;
    // Bosses alive (referenced, kept for their changes, or released and kept read).
    size_t LiveBosses() const;
    // The released clean bosses kept read: at most `limit` (fewer now
    // destroys the oldest at once; 0 destroys each as its last reference goes).
    void SetKeptBosses(size_t limit);
    size_t KeptBosses() const { return m_keptCount; }
    // What the database streamed for its change sets since the last reset
    // (tests: a step must cost what it changed, not the document).
    struct StepCounts {
        size_t sectionsWritten = 0; // write-backs of a dirty implementation
        size_t bytesWritten = 0;
        size_t sectionsReread = 0; // live implementations read again by Apply
        size_t bytesReread = 0;
    };
    const StepCounts& Counts() const { return m_counts; }
    void ResetCounts() { m_counts = {}; }
    const std::string& LastError() const { return m_lastError; }
    ObjectModel& Model() { return m_model; }

private:
    struct Record {
        explicit Record(ClassID c = kInvalidClass) : cls(c) {}
        ClassID cls;           // kInvalidClass: a deleted UID
        bool dirty = false;
        bool kept = false;     // on the list of released bosses kept read
        Boss* boss = nullptr;
        uint32_t keptOlder = 0, keptNewer = 0; // that list, through UIDs (record 0 heads it)
        std::vector<uint8_t> data; // sections
    };

    // Records by UID in blocks that never move: a new UID never copies the
    // others (a step that makes objects in a large document would otherwise
    // now and then pay for copying the whole table), and a record is one
    // look-up in a short table of blocks away.
    class RecordTable {
    public:
        size_t size() const { return m_size; }
        Record& operator[](size_t i) { return m_blocks[i >> kShift][i & kMask]; }
        const Record& operator[](size_t i) const { return m_blocks[i >> kShift][i & kMask]; }
        Record& back() { return (*this)[m_size - 1]; }
        void push_back(Record&& r)
        {
            if ((m_size >> kShift) == m_blocks.size())
                m_blocks.push_back(std::make_unique<Record[]>(kBlock));
            (*this)[m_size++] = std::move(r);
        }
        void pop_back() { (*this)[--m_size] = Record(); }
        void resize(size_t n)
        {
            while (m_size < n)
                push_back(Record());
            while (m_size > n)
                pop_back();
        }

    private:
        static constexpr size_t kShift = 10, kBlock = size_t(1) << kShift, kMask = kBlock - 1;
        std::vector<std::unique_ptr<Record[]>> m_blocks;
        size_t m_size = 0;
    };

    explicit DataBase(ObjectModel& model, const SchemaSource* schemas);
    IDataBase* HomeDataBase() override { return this; }
    bool ReadStored(Boss& boss, size_t slot) override;
    void Dirtied(Boss& boss, size_t slot, bool16 undoRelevant) override;
    bool HasStored(Boss& boss, size_t slot) override;
    void Unreferenced(Boss& boss) override;

    Record* Find(UID uid);
    // A weak reference of a filled copy whose object had no copy yet: where
    // its UID lies in the copy's section (and in the change recorded for it,
    // -1 when none), and the source object it names.
    struct WeakReference {
        UID copy;
        ImplementationID impl;
        size_t offset;
        UID source;
        long change;
    };
    void FillCopy(DataBase& from, UID uid, UID copy, const UIDFixUpTable& fixUp,
                  const std::function<UID(UID)>& follow, std::vector<WeakReference>* weak);
    void WriteBack(UID uid);
    void DropBoss(uint32_t uid);
    void Keep(UID uid);
    void Unkeep(uint32_t i);
    void TrimKept();
    void DropKept();
    VersionID ReadVersion(ImplementationID impl) const;
    VersionID WriteVersion(ImplementationID impl) const;
    void SetSectionVersion(UID uid, ImplementationID impl, VersionID version);
    const std::vector<ImplementationID>& NestedOf(UID uid, ImplementationID impl) const;
    void SetNested(UID uid, ImplementationID impl, const std::vector<ImplementationID>& nested);
    bool ReadConstructed(Boss& boss, size_t slot);
    std::string Parse(const std::vector<uint8_t>& file);
    std::vector<uint8_t> Serialize();
    bool WriteFile(const SysFile& file);

    ObjectModel& m_model;
    const SchemaSource* m_schemas;
    RecordTable m_records; // by UID; 0 stays unused
    std::vector<UID> m_dirtyList;
    size_t m_keptLimit = kKeptBosses;
    size_t m_keptCount = 0;
    bool m_trimming = false;
    uint64_t m_keptGeneration = 0; // the model's layouts the kept bosses were made with
    int32_t m_live = 0;
    UID m_root = kInvalidUID;
    SysFile m_file;
    bool m_modified = false;
    int32_t m_value32 = 0;
    std::array<char, 8> m_signature{};
    // Per implementation, the version of its sections (the file's, or the
    // first one written); sections in another version are listed by
    // (UID, implementation).
    std::unordered_map<ImplementationID, VersionID> m_fileVersions;
    std::unordered_map<uint64_t, VersionID> m_sectionVersions;
    // Implementations whose data sit inside other implementations' sections
    // (attribute objects in attribute lists): per section written here, as
    // its writer named them, following undo and redo with its bytes; and
    // those the opened file's table lists without a section of their own,
    // with their version (its records are not read again to find them, so
    // they stay listed while the database lives). A deleted record's entries
    // stay too: the table may name a format the document no longer holds,
    // never miss one it does.
    std::unordered_map<uint64_t, std::vector<ImplementationID>> m_nestedBySection;
    std::unordered_map<ImplementationID, VersionID> m_fileNested;
    std::vector<std::pair<ImplementationID, VersionID>> m_storedFormats;

    bool m_recording = false;
    ChangeSet m_changes;
    std::unordered_map<uint64_t, size_t> m_recorded; // (UID, implementation) -> index in m_changes
    int m_transactionDepth = 0;
    bool m_transactionOwnsChanges = false;
    ChangeSink* m_sink = nullptr;
    std::string m_lastError;
    StepCounts m_counts;
    struct AppliedWatch {
        ImplementationID impl;
        const void* taker;
        AppliedNotes notes;
    };
    std::vector<AppliedWatch> m_applied; // by watched implementation and taker
};

} // namespace host
