// The four table lists of a workspace: UIDs of tables in the workspace's
// database and a current entry. An empty list makes its built-in defaults
// the first time its default is asked for, in one transaction.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"
#include "Required/Orientyl/tables/StreamChecks.h"

#include <algorithm>
#include <vector>

namespace orientyl {
namespace {

// One row of a built-in list. MakeDefaults turns it into one new table of class `cls` and then
// gives that table its name.
struct DefaultTable {
    ClassID cls;
    const char* name;
    int32_t preset[8]; // indent, f, e, a, b, c, d, noIndentAdd (mojikumi only)
};

// Row order is list order: MakeDefaults appends from top to bottom and GetDefault returns the
// front entry, so the first row is the default table.
const DefaultTable kMojikumiDefaults[] = {
    {kBasicMojikumiTableBoss, "行末約物半角", {0, 1, 1, 1, 1, 1, 1, 0}},
    {kBasicMojikumiTableBoss, "行末受け約物半角・段落1字下げ(起こし全角)", {1, 4, 1, 1, 1, 1, 1, 0}},
    {kBasicMojikumiTableBoss, "行末受け約物半角・段落1字下げ(起こし食い込み)", {1, 4, 1, 1, 1, 1, 1, 1}},
    {kBasicMojikumiTableBoss, "約物全角・段落1字下げ", {1, 1, 4, 4, 4, 4, 4, 0}},
    {kBasicMojikumiTableBoss, "約物全角・段落1字下げ(起こし全角)", {1, 4, 4, 4, 4, 4, 4, 0}},
    {kBasicMojikumiTableBoss, "行末約物全角/半角・段落1字下げ", {1, 1, 1, 6, 6, 6, 1, 0}},
    {kBasicMojikumiTableBoss, "行末受け約物全角/半角・段落1字下げ(起こし全角)", {1, 4, 1, 6, 6, 6, 1, 0}},
    {kBasicMojikumiTableBoss, "行末受け約物全角/半角・段落1字下げ(起こし食い込み)", {1, 4, 1, 6, 6, 6, 1, 1}},
    {kBasicMojikumiTableBoss, "行末約物半角・段落1字下げ", {1, 1, 1, 1, 1, 1, 1, 0}},
    {kBasicMojikumiTableBoss, "約物全角", {0, 4, 4, 4, 4, 4, 4, 0}},
    {kBasicMojikumiTableBoss, "行末受け約物全角/半角", {0, 1, 1, 6, 6, 6, 1, 0}},
    {kBasicMojikumiTableBoss, "行末句点全角・段落1字下げ", {1, 1, 1, 1, 4, 1, 1, 0}},
    {kBasicMojikumiTableBoss, "行末句点全角・段落1字下げ(起こし全角)", {1, 4, 4, 1, 4, 1, 1, 0}},
    {kBasicMojikumiTableBoss, "行末句点全角", {0, 1, 1, 1, 4, 1, 1, 0}},
};
// The empty braces fill `preset` with zeros, which go unread because the list built from these
// rows has kMojikumi false.
const DefaultTable kKinsokuDefaults[] = {
    {kHardKinsokuTableBoss, "強い禁則", {}},
    {kSoftKinsokuTableBoss, "弱い禁則", {}},
};
const DefaultTable kTsumeDefaults[] = {
    {kPunctuationTsumeTableBoss, "約物半角", {}},
    {kNoTsumeTableBoss, "なし", {}},
};
const DefaultTable kClassSetDefaults[] = {
    {kDefaultMojikumiClassSetBoss, "Default", {}},
};

// Decides the script of a default name. An empty string counts as ASCII.
bool IsAscii(const char* text)
{
    // Plain char may be signed, where a byte such as 0xE5 would be negative and pass as less than
    // 0x80. The cast prevents that.
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) >= 0x80)
            return false;
    return true;
}

// One body serves all four lists, which differ in interface, default rows and whether presets
// apply. kCount is a separate argument because the array arrives as a bare pointer.
template <class List, const DefaultTable* kDefaults, size_t kCount, bool kMojikumi>
class CTableList final : public CZelImplementation<List> {
public:
    explicit CTableList(IZelUnknown* boss) : CZelImplementation<List>(boss) {}

    // Walks the entries in list order, so the first of two equally named tables wins. Entries
    // without string data are skipped.
    UID LookupByName(const ZelString& name) override
    {
        IDataBase* db = ::GetDataBase(this);
        for (UID uid : m_entries) {
            InterfacePtr<IStringData> data(db, uid, IStringData::kDefaultIID);
            if (!data)
                continue;
            ZelString entry = data->GetString();
            // Translation happens on the local string, so the stored name stays as it is. A
            // translatable "Standard" can thus match an entry stored as "Default" in a language
            // that translates it so.
            if (name.GetTranslatable() && !entry.GetTranslatable())
                entry.Translate();
            if (entry == name)
                return uid;
        }
        return kInvalidUID;
    }
    // Any empty list is filled here, including one emptied through Remove. The result is still
    // kInvalidUID if no table could be made.
    UID GetDefault() override
    {
        if (m_entries.empty())
            MakeDefaults();
        return m_entries.empty() ? kInvalidUID : m_entries.front();
    }
    int32_t Count() override { return int32_t(m_entries.size()); }
    // Duplicates are accepted, and IndexOf and Remove then act on the first. At the limit the call
    // leaves the list unchanged without telling the caller; one more entry would turn the count
    // negative when cast to int16_t, and the read refuses that.
    void Append(UID table) override
    {
        // The record counts entries in 16 bits.
        if (m_entries.size() >= 32767)
            return;
        m_entries.push_back(table);
        this->MarkDirty();
    }
    // Returns the position the table had, or -1 if it was not listed. Later entries move down by
    // one.
    int32_t Remove(UID table) override
    {
        const int32_t at = IndexOf(table);
        if (at < 0)
            return at;
        m_entries.erase(m_entries.begin() + at);
        this->MarkDirty();
        return at;
    }
    UID GetNth(int32_t index) override { return index >= 0 && size_t(index) < m_entries.size() ? m_entries[size_t(index)] : kInvalidUID; }
    int32_t IndexOf(UID table) override
    {
        const auto at = std::find(m_entries.begin(), m_entries.end(), table);
        return at == m_entries.end() ? -1 : int32_t(at - m_entries.begin());
    }
    UID GetCurrent() override { return GetNth(m_current); }
    // An unlisted table gives -1 from IndexOf, which is raised to 0, so the first entry becomes
    // current.
    UID SetCurrent(UID table) override
    {
        const UID old = GetCurrent();
        m_current = std::max(IndexOf(table), 0);
        return old;
    }

    // int32 current, int16 count, count UID references. A bad count fails
    // the read and leaves the list empty.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // The same two transfers serve both directions: when writing, these locals carry the
        // values out, and when reading they are overwritten.
        int32_t current = m_current;
        int16_t count = int16_t(m_entries.size());
        s->XferInt32(current);
        s->XferInt16(count);
        if (s->IsReading()) {
            m_entries.clear();
            m_current = current;
            // The state comes first, since after a failed transfer the count means nothing. A
            // reference is taken as 4 bytes, so a count of 3 needs 12 more bytes in the stream.
            if (!StreamGood(s) || count < 0 || !StreamHolds(s, int64_t(count) * 4)) {
                s->SetFailed();
                m_current = 0;
                return;
            }
            m_entries.reserve(size_t(count));
            for (int16_t i = 0; i < count; ++i) {
                UID uid = kInvalidUID;
                s->XferReference(uid);
                m_entries.push_back(uid);
            }
            // A stream that cannot tell its size passes the check above, so a short read can still
            // show up in the loop. The partly read list is then dropped.
            if (!StreamGood(s)) {
                m_entries.clear();
                m_current = 0;
            }
            return;
        }
        for (UID& uid : m_entries)
            s->XferReference(uid);
    }

private:
    void MakeDefaults()
    {
        IDataBase* db = ::GetDataBase(this);
        // The list stays empty, so the next GetDefault tries again.
        if (!db)
            return;
        db->BeginTransaction("Make CJK tables");
        for (size_t i = 0; i < kCount; ++i) {
            const DefaultTable& d = kDefaults[i];
            const UID uid = db->NewUID(d.cls);
            if (uid == kInvalidUID)
                continue;
            // Dropped at compile time for the other three lists, whose tables take no preset.
            if constexpr (kMojikumi) {
                InterfacePtr<IMojikumiTable> table(db, uid, IMojikumiTable::kDefaultIID);
                // ApplyPreset takes a, b, c, d, e, f, indent, noIndentAdd, not the row's order.
                // The second mojikumi row passes 1, 1, 1, 1, 1, 4, 1, 0.
                const int32_t* p = d.preset;
                if (table)
                    table->ApplyPreset(p[3], p[4], p[5], p[6], p[2], p[1], p[0], int16_t(p[7]));
            }
            if (InterfacePtr<IStringData> name{db, uid, IStringData::kDefaultIID}) {
                // The Japanese names are Japanese-script strings, "Default"
                // a default-script one; neither is translated.
                ZelString text(d.name);
                text.SetTranslatable(kFalse);
                text.SetScript(IsAscii(d.name) ? ZelString::kDefaultScript : ZelString::kJapaneseScript);
                name->Set(text);
            }
            m_entries.push_back(uid);
        }
        // Marked once for the whole batch, while the transaction is still open.
        this->MarkDirty();
        db->EndTransaction();
    }

    std::vector<UID> m_entries;
    // A position in m_entries, not a UID. GetCurrent reads it through GetNth, so a value outside
    // the list gives kInvalidUID.
    int32_t m_current = 0;
};

using CMojikumiTableList = CTableList<IMojikumiTableList, kMojikumiDefaults, std::size(kMojikumiDefaults), true>;
using CKinsokuTableList = CTableList<IKinsokuTableList, kKinsokuDefaults, std::size(kKinsokuDefaults), false>;
using CTsumeTableList = CTableList<ITsumeTableList, kTsumeDefaults, std::size(kTsumeDefaults), false>;
using CMojikumiClassSetList = CTableList<IMojikumiClassSetList, kClassSetDefaults, std::size(kClassSetDefaults), false>;

} // namespace
} // namespace orientyl

// The four registered classes share the template's ReadWrite, so a change to the record layout
// there changes the saved form of all of them.
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CMojikumiTableList, kMojikumiTableListImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CKinsokuTableList, kKinsokuTableListImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CTsumeTableList, kTsumeTableListImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CMojikumiClassSetList, kMojikumiClassSetListImpl)
