// Mojikumi tables: the aki between two character classes, kept as 19 base
// entries (a before and an after cell per class index) and a sparse list of
// overrides, with links to a tsume table and a character-class set. The
// basic table and its presets are built from fixed lists, byte for byte.
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/UnicodeClass.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"
#include "Required/Orientyl/tables/MojikumiClasses.h"
#include "Required/Orientyl/tables/StreamChecks.h"
#include "Required/Orientyl/tables/Workspaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace orientyl {

namespace {

constexpr int32_t kBaseCount = 19;

// Class 0-25 → stored index, -1 for none.
constexpr int16_t kIndexOfClass[26] = {-1, 0,  1,  2,  3,  4,  5,  7,  8,  9,  10, 11, 12,
                                       -1, -1, -1, -1, -1, 15, -1, -1, 6,  16, 17, 13, 14};

// Classes 0, 13 to 17, 19 and 20 have no stored index, and neither has a class outside 0 to 25: a
// lookup with one of them fails and an update is dropped. The indices do not follow class order: 7
// stays 7, but 6 goes to 5, 21 to 6 and 22 to 16. No class leads to index 18.
int16_t IndexOf(int16_t cls) { return cls >= 0 && cls < 26 ? kIndexOfClass[cls] : int16_t(-1); }

bool OneOf(uint16_t ch, std::initializer_list<uint16_t> list) { return std::find(list.begin(), list.end(), ch) != list.end(); }

// Glyph IDs that put a character in class 12 and give it no tsume, both in vertical text. 638, 641
// to 661 and 663 to 669 lie in the gaps and do not count.
bool IsPunctuationGlyph(int32_t g) { return (g >= 634 && g <= 637) || g == 639 || g == 640 || g == 662 || (g >= 670 && g <= 691); }

bool IsRomanDigit(uint16_t ch) { return ch >= 0x30 && ch <= 0x39; }

struct CellValues {
    double minimum, optimum, maximum;
};

// One row per stored index, found by its position in kBasic. Both cells share the priority: row 0
// gives class 1 (0, 0.5, 0.5) before and (0, 0, 0) after, both with priority 3.
struct BaseRow {
    CellValues before, after;
    int16_t priority;
};
constexpr BaseRow kBasic[kBaseCount] = {
    {{0, 0.5, 0.5}, {0, 0, 0}, 3},       {{0, 0, 0}, {0, 0.5, 0.5}, 3},       {{0, 0, 1}, {0, 0, 0}, 0},
    {{0, 0, 0}, {0, 0, 0}, 0},           {{0, 0.25, 0.25}, {0, 0.25, 0.25}, 1}, {{0, 0, 0}, {0, 0.5, 0.5}, 0},
    {{0, 0, 0}, {0, 0.5, 0.5}, 2},       {{0, 0, 1}, {0, 0, 0}, 0},           {{0, 0, 1}, {0, 0, 0}, 0},
    {{0, 0, 1}, {0, 0, 0}, 0},           {{0, 0, 0}, {0, 0, 0}, 0},           {{0, 0, 1}, {0, 0, 0}, 0},
    {{0, 0, 1}, {0, 0, 0}, 0},           {{0, 0, 1}, {0, 0, 0}, 0},           {{0, 0, 0}, {0, 0, 0}, 4},
    {{0, 0, 0}, {0, 0, 0}, 4},           {{0, 0, 0}, {0, 0, 0}, 0},           {{0, 0, 0}, {0, 0, 0}, 0},
    {{0, 0, 0}, {0, 0, 0}, 0},
};

// The basic table's overrides in their order: (first, second, side, cell
// kind): kind 0 zero, 1 (0, 0, 1), 2 (0.125, 0.25, 0.5), 3 (0, 0, 0.5).
struct OverrideRow {
    int8_t first, second, side, kind;
};
// The order matters beyond lookup: GetOverride hands the records out by position and ReadWrite
// stores them in that order, so moving a row changes the bytes. A cell (first, second, side) must
// appear once, since a lookup stops at its first match.
constexpr OverrideRow kBasicOverrides[] = {
    {0, 0, 0, 0},   {0, 1, 0, 0},   {0, 4, 0, 0},   {0, 5, 0, 0},   {0, 6, 0, 0},   {0, 10, 0, 0},  {0, 16, 0, 0},
    {0, 17, 0, 0},  {1, 1, 1, 0},   {1, 4, 1, 0},   {1, 5, 1, 0},   {1, 6, 1, 0},   {1, 10, 1, 0},  {1, 11, 0, 1},
    {1, 12, 0, 1},  {2, 0, 0, 0},   {2, 3, 0, 0},   {2, 10, 0, 0},  {2, 14, 0, 2},  {2, 14, 1, 2},  {2, 15, 0, 2},
    {2, 15, 1, 2},  {2, 16, 0, 0},  {2, 17, 0, 0},  {3, 14, 0, 2},  {3, 14, 1, 2},  {3, 15, 0, 2},  {3, 15, 1, 2},
    {4, 16, 0, 0},  {4, 17, 0, 0},  {5, 1, 1, 0},   {5, 4, 1, 0},   {5, 5, 1, 0},   {5, 6, 1, 0},   {5, 14, 0, 0},
    {5, 15, 0, 0},  {6, 1, 1, 0},   {6, 4, 1, 0},   {6, 5, 1, 0},   {6, 6, 1, 0},   {6, 14, 0, 0},  {6, 15, 0, 0},
    {6, 10, 1, 0},  {7, 7, 0, 0},   {7, 14, 0, 0},  {7, 14, 1, 0},  {7, 15, 0, 0},  {7, 15, 1, 0},  {7, 16, 0, 0},
    {8, 14, 0, 2},  {8, 15, 0, 2},  {8, 16, 0, 0},  {9, 14, 1, 2},  {9, 15, 1, 2},  {9, 16, 0, 0},  {10, 14, 0, 0},
    {10, 15, 0, 0}, {11, 14, 0, 2}, {11, 14, 1, 2}, {11, 15, 0, 2}, {11, 15, 1, 2}, {11, 16, 0, 0}, {12, 14, 0, 2},
    {12, 14, 1, 2}, {12, 15, 0, 2}, {12, 15, 1, 2}, {12, 16, 0, 0}, {13, 14, 0, 2}, {13, 14, 1, 3}, {13, 15, 0, 2},
    {13, 15, 1, 3}, {13, 16, 0, 0},
};
static_assert(std::size(kBasicOverrides) == 72);
constexpr CellValues kOverrideCells[4] = {{0, 0, 0}, {0, 0, 1}, {0.125, 0.25, 0.5}, {0, 0, 0.5}};

MojikumiAki Cell(const CellValues& v, int16_t priority)
{
    MojikumiAki a;
    a.Set(v.minimum, v.optimum, v.maximum, priority, 0);
    return a;
}

// A preset mode 1-6 as a cell of unit u; false for mode 0 and above 6.
bool PresetCell(int32_t mode, double u, MojikumiAki& out)
{
    // Modes 5 and 6 are modes 2 and 3 with the flag set. Outside 1 to 6 out keeps what it held, so
    // the caller must test the result before it stores the cell. With u = 0.5, mode 3 gives (0,
    // 0.5, 0.5).
    switch (mode) {
    case 1: out.Set(0, 0, 0, 0, 0); return true;
    case 2: out.Set(0, 0, u, 0, 0); return true;
    case 3: out.Set(0, u, u, 0, 0); return true;
    case 4: out.Set(u, u, u, 0, 0); return true;
    case 5: out.Set(0, 0, u, 0, 1); return true;
    case 6: out.Set(0, u, u, 0, 1); return true;
    default: return false;
    }
}

void XferCell(IZelStream* s, MojikumiAki& cell)
{
    s->XferReal(cell.minimum);
    s->XferReal(cell.optimum);
    s->XferReal(cell.maximum);
    s->XferInt16(cell.priority);
    // A bool16, stored in its 16 bits; read back as 0 or 1.
    int16_t flag = cell.shrinkList;
    s->XferInt16(flag);
    cell.shrinkList = flag != 0 ? 1 : 0;
}

// 28 bytes: three 8-byte reals, the priority and the flag. It must match what XferCell moves,
// because ReadWrite measures the stream with it.
constexpr int64_t kCellBytes = 3 * 8 + 2 + 2;
constexpr int64_t kOverrideBytes = 2 + 2 + kCellBytes + 2;

// Holds the stored form, m_base and m_overrides, and a cache derived from it. Code that changes
// either list has to clear m_cacheValid, or lookups go on answering with old cells. The two
// subclasses differ in what ResetContents leaves behind after a failed read.
class CMojikumiTableBase : public CZelImplementation<IMojikumiTable> {
public:
    explicit CMojikumiTableBase(IZelUnknown* boss) : CZelImplementation(boss) {}

    // The importer's cell: kind 0 before, 1 after.
    void SetAki(int32_t kind, int32_t a, int32_t b, const MojikumiAki& cell) override
    {
        if (kind == 0 || kind == 1)
            Update(int16_t(a), int16_t(b), int16_t(kind), cell);
    }
    MojikumiAki& GetAkiBeforeScaled(int16_t a, int16_t b, double scale, MojikumiAki& out) override
    {
        // A failed lookup is not reported here; the caller gets the cleared cell, scaled. The
        // scaling works on the caller's copy, so the cache keeps its unscaled values.
        Lookup(a, b, 0, out);
        out.Scale(scale);
        return out;
    }
    MojikumiAki& GetAkiAfterScaled(int16_t a, int16_t b, double scale, MojikumiAki& out) override
    {
        Lookup(a, b, 1, out);
        out.Scale(scale);
        return out;
    }
    bool16 GetAkiBefore(int16_t a, int16_t b, MojikumiAki& out) override { return Lookup(a, b, 0, out) ? kTrue : kFalse; }
    bool16 GetAkiAfter(int16_t a, int16_t b, MojikumiAki& out) override { return Lookup(a, b, 1, out) ? kTrue : kFalse; }
    void SetAkiBefore(int16_t a, int16_t b, const MojikumiAki& cell) override { Update(a, b, 0, cell); }
    void SetAkiAfter(int16_t a, int16_t b, const MojikumiAki& cell) override { Update(a, b, 1, cell); }
    bool16 GetBaseEntry(int32_t index, int16_t& outIndex, MojikumiAki pair[2]) override
    {
        // The limit is the number of stored pairs, not m_baseCount, which a stream sets on its
        // own. InitFrom relies on the false past the end to stop its loop.
        if (index < 0 || size_t(index) >= m_base.size() || !pair)
            return kFalse;
        outIndex = int16_t(index);
        pair[0] = m_base[size_t(index)][0];
        pair[1] = m_base[size_t(index)][1];
        return kTrue;
    }
    bool16 GetOverride(int32_t index, MojikumiOverride& out) override
    {
        if (index < 0 || size_t(index) >= m_overrides.size())
            return kFalse;
        out = m_overrides[size_t(index)];
        return kTrue;
    }
    int32_t CountOverrides() override { return int32_t(m_overrides.size()); }
    void InitFrom(IMojikumiTable* source) override
    {
        m_cacheValid = false;
        // The lists are emptied before the source is read, so the source has to be another table.
        m_base.clear();
        m_overrides.clear();
        // The links come from this table's own workspace, not from the source. Where the workspace
        // offers no default, the earlier link stays.
        LinkDefaults();
        if (!source) {
            m_baseCount = kBaseCount;
            // Without a source the table gets 19 pairs of empty cells, so lookups with indexed
            // classes succeed and Update has rows to compare with. An empty m_base would make both
            // refuse.
            m_base.assign(kBaseCount, {});
            MarkDirty();
            return;
        }
        m_baseCount = source->CountBaseEntries();
        int16_t index = 0;
        MojikumiAki pair[2];
        for (int32_t i = 0; source->GetBaseEntry(i, index, pair); ++i)
            m_base.push_back({pair[0], pair[1]});
        MojikumiOverride o;
        for (int32_t i = 0; source->GetOverride(i, o); ++i)
            m_overrides.push_back(o);
        MarkDirty();
    }
    int32_t CountBaseEntries() override { return m_baseCount; }
    int16_t GetCharClass(uint16_t ch, bool16 vertical, const MojikumiCharTest* test, int32_t glyphID) override
    {
        return MojikumiCharClass(ch, vertical != kFalse, test, glyphID);
    }
    bool16 UsesTsumeTable() override { return kTrue; }
    bool16 GetTsume(uint16_t ch, double& before, double& after, bool16 vertical, int32_t glyphID) override
    {
        before = after = 0;
        // A table still without a link, for instance after a failed read, looks for the workspace
        // default here.
        if (m_tsumeTable == kInvalidUID)
            LinkDefaults();
        // The same glyphs that MojikumiCharClass puts in class 12 get no tsume in vertical text,
        // and both outputs stay zero.
        if (vertical && glyphID != 0 && IsPunctuationGlyph(glyphID))
            return kFalse;
        InterfacePtr<ITsumeTable> tsume(::GetDataBase(this), m_tsumeTable, ITsumeTable::kDefaultIID);
        if (tsume)
            tsume->GetTsume(ch, before, after, vertical);
        return std::fabs(before) >= 1e-8 || std::fabs(after) >= 1e-8 ? kTrue : kFalse;
    }
    UID GetTsumeTable() override { return m_tsumeTable; }
    void SetTsumeTable(UID table) override
    {
        m_tsumeTable = table;
        MarkDirty();
    }
    UID GetClassSet() override { return m_classSet; }
    void SetClassSet(UID set) override
    {
        m_classSet = set;
        MarkDirty();
    }
    void ApplyPreset(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t indent,
                     int16_t noIndentAdd) override
    {
        // The steps overlap, so their order counts. The indent goes first to the before side of
        // classes 1 to 25 against class 23; f may then replace it for class 1. A mode outside 1 to
        // 6 skips its step and leaves the stored cell as it was: with indent 1 and f 0, class 1
        // keeps (1, 1, 1).
        const double x = double(indent);
        MojikumiAki cell;
        cell.Set(x, x, x, 0, 0);
        for (int16_t i = 1; i <= 25; ++i)
            Update(i, 23, 0, cell);
        if (PresetCell(f, 0.5, cell)) {
            // Mode 4 with indent 1 gives 0.5 + 1 = 1.5 in all three values; a nonzero noIndentAdd
            // keeps 0.5.
            if (noIndentAdd == 0)
                cell.Add(x);
            Update(1, 23, 0, cell);
        }
        if (PresetCell(e, 0.5, cell))
            Update(1, 22, 0, cell);
        if (PresetCell(a, 0.5, cell))
            Update(21, 22, 1, cell);
        if (PresetCell(b, 0.5, cell))
            Update(6, 22, 1, cell);
        if (PresetCell(c, 0.5, cell))
            Update(2, 22, 1, cell);
        if (PresetCell(d, 0.25, cell))
            Update(5, 22, 1, cell);
    }
    bool16 IsUserDefined() override { return kTrue; }
    int16_t GetDefaultDoubleByteClass() override { return 12; }
    int16_t GetDefaultSingleByteClass() override { return 18; }
    int16_t GetParagraphBeginClass() override { return 23; }
    int16_t GetLineBeginClass() override { return 22; }
    void BuildBasic() override {}

    // int32 baseCount, N, M; N pairs of cells; M overrides; the two links.
    // Bad counts fail the read and leave a user table empty (the basic
    // table: its built contents).
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // baseCount and n are stored apart: the first is what CountBaseEntries reports, the second
        // the number of pairs that follow. The same calls read and write these counts, so their
        // order is part of the format.
        int32_t baseCount = m_baseCount, n = int32_t(m_base.size()), m = int32_t(m_overrides.size());
        s->XferInt32(baseCount);
        s->XferInt32(n);
        s->XferInt32(m);
        if (s->IsReading()) {
            // The cache is dropped before the first check, so that a failed read cannot leave
            // lookups with the old cells.
            m_cacheValid = false;
            m_base.clear();
            m_overrides.clear();
            if (!StreamGood(s) || n < 0 || m < 0 || !StreamHolds(s, n * 2 * kCellBytes + m * kOverrideBytes)) {
                Failed(s);
                return;
            }
            m_baseCount = baseCount;
            m_base.resize(size_t(n));
            for (auto& pair : m_base) {
                XferCell(s, pair[0]);
                XferCell(s, pair[1]);
            }
            m_overrides.resize(size_t(m));
            for (MojikumiOverride& o : m_overrides) {
                s->XferInt16(o.first);
                s->XferInt16(o.second);
                XferCell(s, o.aki);
                s->XferInt16(o.side);
                // An override names two class indices and a side; anything
                // else is a damaged record, not a cell to keep.
                if (o.first < 0 || o.first >= kBaseCount || o.second < 0 || o.second >= kBaseCount || o.side < 0 ||
                    o.side > 1) {
                    Failed(s);
                    return;
                }
            }
            s->XferReference(m_tsumeTable);
            s->XferReference(m_classSet);
            if (!StreamGood(s))
                Failed(s);
            return;
        }
        for (auto& pair : m_base) {
            XferCell(s, pair[0]);
            XferCell(s, pair[1]);
        }
        for (MojikumiOverride& o : m_overrides) {
            s->XferInt16(o.first);
            s->XferInt16(o.second);
            XferCell(s, o.aki);
            s->XferInt16(o.side);
        }
        s->XferReference(m_tsumeTable);
        s->XferReference(m_classSet);
    }

protected:
    virtual void ResetContents()
    {
        m_cacheValid = false;
        m_baseCount = 0;
        m_base.clear();
        m_overrides.clear();
        m_tsumeTable = m_classSet = kInvalidUID;
    }

    void Build()
    {
        // Clears first, so it can run again on a filled table: BuildBasic and a failed read of the
        // basic table both come through here. It does not mark the table dirty.
        m_cacheValid = false;
        m_base.clear();
        m_overrides.clear();
        LinkDefaults();
        m_baseCount = kBaseCount;
        for (const BaseRow& row : kBasic)
            m_base.push_back({Cell(row.before, row.priority), Cell(row.after, row.priority)});
        for (const OverrideRow& o : kBasicOverrides) {
            MojikumiOverride rec;
            rec.aki = Cell(kOverrideCells[size_t(o.kind)], 0);
            rec.first = o.first;
            rec.second = o.second;
            rec.side = o.side;
            m_overrides.push_back(rec);
        }
    }

private:
    void Failed(IZelStream* s)
    {
        // The stream must be marked here, because a bad index is found in data that the stream
        // itself delivered without trouble. ResetContents then drops whatever was already read
        // and, by class, leaves the empty or the built contents.
        s->SetFailed();
        ResetContents();
    }

    // Answers from the dense cache of every (A, B, side), rebuilt from the
    // stored form after any change; it answers as the stored form does.
    bool Lookup(int16_t a, int16_t b, int16_t side, MojikumiAki& out)
    {
        if (a < 0 || a >= 26 || b < 0 || b >= 26 || side < 0 || side > 1) {
            out.Clear();
            return false;
        }
        // Rebuilt on demand: the first lookup after a change fills 26 x 26 x 2 = 1352 cells, and
        // later ones are array reads. A run of updates thus costs one rebuild.
        if (!m_cacheValid)
            BuildCache();
        const Cached& c = m_cache[size_t(a)][size_t(b)][size_t(side)];
        out = c.aki;
        return c.found;
    }
    void BuildCache()
    {
        for (int16_t a = 0; a < 26; ++a)
            for (int16_t b = 0; b < 26; ++b)
                for (int16_t side = 0; side < 2; ++side) {
                    Cached& c = m_cache[size_t(a)][size_t(b)][size_t(side)];
                    // Failures are cached as well, with their cleared cell, so Lookup gives the
                    // same answer and output as LookupStored.
                    c.found = LookupStored(a, b, side, c.aki);
                }
        m_cacheValid = true;
    }
    bool LookupStored(int16_t a, int16_t b, int16_t side, MojikumiAki& out) const
    {
        const int16_t ia = IndexOf(a), ib = IndexOf(b);
        if (ia < 0 || ib < 0 || size_t(ia) >= m_base.size() || size_t(ib) >= m_base.size()) {
            out.Clear();
            return false;
        }
        // The base cell depends on the first class and the side; the second class matters through
        // overrides. Classes 2 and 12 are indices 1 and 12: in the basic table the before cell
        // starts as (0, 0, 0) and the override (1, 12, 0) turns it into (0, 0, 1).
        out = m_base[size_t(ia)][size_t(side)];
        for (const MojikumiOverride& o : m_overrides)
            if (o.first == ia && o.second == ib && o.side == side) {
                out = o.aki;
                break;
            }
        return true;
    }

    void Update(int16_t a, int16_t b, int16_t side, const MojikumiAki& cell)
    {
        // Update keeps at most one record per cell, added or overwritten in place, and none for a
        // cell just set to its base value. On a table with zero bases, setting (0, 0.5, 0.5) adds
        // a record and setting (0, 0, 0) removes it again.
        m_cacheValid = false;
        const int16_t ia = IndexOf(a), ib = IndexOf(b);
        if (ia < 0 || ib < 0 || size_t(ia) >= m_base.size())
            return;
        const auto at = std::find_if(m_overrides.begin(), m_overrides.end(), [&](const MojikumiOverride& o) {
            return o.first == ia && o.second == ib && o.side == side;
        });
        if (!(cell == m_base[size_t(ia)][size_t(side)])) {
            if (at != m_overrides.end())
                at->aki = cell;
            else
                m_overrides.push_back({cell, ia, ib, side});
            MarkDirty();
        } else if (at != m_overrides.end()) {
            // Erasing brings the base cell back and moves later records down by one position.
            // Where there was no record, nothing changed and the table is not marked dirty.
            m_overrides.erase(at);
            MarkDirty();
        }
    }

    // The first tsume table and class set of the workspace the table's
    // database belongs to.
    void LinkDefaults()
    {
        IDataBase* db = ::GetDataBase(this);
        {
            InterfacePtr<ITsumeTableList> list(static_cast<ITsumeTableList*>(QueryWorkspaceOf(db, ITsumeTableList::kDefaultIID)));
            if (list)
                m_tsumeTable = list->GetDefault();
        }
        InterfacePtr<IMojikumiClassSetList> sets(
            static_cast<IMojikumiClassSetList*>(QueryWorkspaceOf(db, IMojikumiClassSetList::kDefaultIID)));
        if (sets)
            m_classSet = sets->GetDefault();
    }

protected:
    // found keeps the lookup's answer next to its cell, because a cleared cell can also be a real
    // value.
    struct Cached {
        MojikumiAki aki;
        bool found = false;
    };
    bool m_cacheValid = false;
    // Indexed by class, not by stored index: [first][second][side]. Meaningful while m_cacheValid
    // is true.
    std::array<std::array<std::array<Cached, 2>, 26>, 26> m_cache{};
    int32_t m_baseCount = 0;
    std::vector<std::array<MojikumiAki, 2>> m_base;
    std::vector<MojikumiOverride> m_overrides;
    UID m_tsumeTable = kInvalidUID;
    UID m_classSet = kInvalidUID;
};

class CMojikumiTable final : public CMojikumiTableBase {
public:
    explicit CMojikumiTable(IZelUnknown* boss) : CMojikumiTableBase(boss) {}
};

// Filled from the constructor on. The setters and ApplyPreset work on it as on a user table;
// BuildBasic brings the fixed lists back.
class CBasicMojikumiTable final : public CMojikumiTableBase {
public:
    explicit CBasicMojikumiTable(IZelUnknown* boss) : CMojikumiTableBase(boss) { Build(); }
    bool16 IsUserDefined() override { return kFalse; }
    void BuildBasic() override { Build(); }

protected:
    void ResetContents() override { Build(); }
};

} // namespace

namespace {

// Step 2 of the classification: by character and direction only.
int16_t ClassByCharacter(uint16_t ch, bool vertical)
{
    // The first match wins, so lists of single characters come before the broad Unicode tests:
    // 0x3041 is 3 from its list while 0x3042 falls through to 11, and 0x3000 is 10 before the
    // separator test is reached.
    int16_t cls = -1;
    if (OneOf(ch, {0x0007, 0x00AD, 0x200B, 0xFEFF}))
        cls = 0;
    else if (OneOf(ch, {0x2018, 0x201C, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0xFF08, 0xFF3B, 0xFF5B}))
        cls = 1;
    else if (OneOf(ch, {0x2019, 0x201D, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0xFF09, 0xFF3D, 0xFF5D}))
        cls = 2;
    else if (OneOf(ch, {0xFE35, 0xFE37, 0xFE39, 0xFE3B, 0xFE3D, 0xFE3F, 0xFE41, 0xFE43}))
        cls = vertical ? 1 : 12;
    else if (OneOf(ch, {0xFE36, 0xFE38, 0xFE3A, 0xFE3C, 0xFE3E, 0xFE40, 0xFE42, 0xFE44}))
        cls = vertical ? 2 : 12;
    else if (OneOf(ch, {0x3005, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E,
                        0x309D, 0x309E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7,
                        0x30EE, 0x30F5, 0x30F6, 0x30FC, 0x30FD, 0x30FE, 0xFF0F, 0xFF5E}))
        cls = 3;
    else if (OneOf(ch, {0xFF01, 0xFF1F}))
        cls = 4;
    else if (OneOf(ch, {0x2010, 0x30FB}))
        cls = 5;
    else if (OneOf(ch, {0xFF1A, 0xFF1B}))
        cls = vertical ? 12 : 5;
    else if (OneOf(ch, {0x3002, 0xFF0E}))
        cls = 6;
    // U+2015 beside U+2014: Shift-JIS 0x815C decodes to either.
    else if (OneOf(ch, {0x2014, 0x2015, 0x2025, 0x2026, 0x22EF}))
        cls = 7;
    else if (OneOf(ch, {0xFE30, 0xFE31}))
        cls = vertical ? 7 : 12;
    else if (OneOf(ch, {0x00A3, 0xFF04, 0xFFE1, 0xFFE5}))
        cls = 8;
    else if (OneOf(ch, {0x00A2, 0x00B0, 0x2030, 0x2032, 0x2033, 0x2103, 0xFF05, 0xFFE0}))
        cls = 9;
    else if (ch == 0x3000)
        cls = 10;
    else if (OneOf(ch, {0x001A, 0x2121, 0x260E}))
        cls = 12;
    else if (OneOf(ch, {0x201A, 0x201E, 0x2039, 0x203A, 0xFFFD}))
        cls = 18;
    else if (OneOf(ch, {0x3001, 0xFF0C}))
        cls = 21;
    else if (OneOf(ch, {0x000A, 0x000D}))
        cls = 22;
    // "平仮名": the small ones and the iteration marks are listed before.
    else if (UnicodeClass::IsOfClass(ch, UnicodeClass::kHiragana))
        cls = 11;
    else if (ch >= 0xFF10 && ch <= 0xFF19)
        cls = 24;
    else if (IsRomanDigit(ch))
        cls = 25;
    else if (UnicodeClass::IsOfClass(ch, UnicodeClass::kSeparator))
        cls = 17;
    else if (UnicodeClass::HasTypeBits(ch, UnicodeClass::kFullWidth))
        cls = 12;
    else {
        // The ranges leave out 0x391 to 0x3C9 and 0x410 to 0x44F, so 0x0410 becomes 12, not 18.
        // What is left below 0x20 becomes 0, as 0x0001 does.
        const bool western = UnicodeClass::IsRomanLetter(ch) || UnicodeClass::IsOfClass(ch, UnicodeClass::kPunctuation, UnicodeClass::kTypeComma) ||
                             (ch >= 0x21 && ch <= 0x2F) || (ch >= 0x3A && ch <= 0x390) || (ch >= 0x3CA && ch <= 0x40F) ||
                             (ch >= 0x450 && ch <= 0x1FFF) || (ch >= 0xFB00 && ch <= 0xFE1F) || (ch >= 0xFE50 && ch <= 0xFEFF);
        cls = western ? 18 : (ch < 0x20 ? 0 : 12);
    }
    return cls;
}

// The class of every code unit in both directions, made once: the
// character tests behind it (ICU's) cost far more than a table read.
const std::vector<int8_t>& ClassCache()
{
    // A function-local static is made at the first call and, by the language, once even with
    // several threads. int8_t is enough, as the classes stay between 0 and 25.
    static const std::vector<int8_t> cache = [] {
        std::vector<int8_t> all(2 * 0x10000);
        // A 32-bit counter, because a 16-bit one would wrap after 0xFFFF and the loop would not
        // end. The first 0x10000 entries are horizontal, the rest vertical; MojikumiCharClass
        // indexes them the same way.
        for (uint32_t ch = 0; ch < 0x10000; ++ch) {
            all[ch] = int8_t(ClassByCharacter(uint16_t(ch), false));
            all[0x10000 + ch] = int8_t(ClassByCharacter(uint16_t(ch), true));
        }
        return all;
    }();
    return cache;
}

} // namespace

int16_t MojikumiCharClass(uint16_t ch, bool vertical, const MojikumiCharTest* test, int32_t glyphID)
{
    // Comes first, so the glyph decides over the character: 0x3001 is 21, but 12 in vertical text
    // with glyph 636.
    if (glyphID != -1 && vertical && IsPunctuationGlyph(glyphID))
        return 12;
    int16_t cls = ClassCache()[(vertical ? 0x10000u : 0u) + ch];
    // The caller's test sees a character just when the cache says 12. It runs before the vertical
    // step, so a Roman letter that turns from 18 to 12 below is not offered to it.
    if (test && cls == 12 && (*test)(ch))
        cls = 3;
    if (vertical && (cls == 18 || cls == 25))
        cls = 12;
    return cls;
}

} // namespace orientyl

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CMojikumiTable, kMojikumiTableImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CBasicMojikumiTable, kBasicMojikumiTableImpl)
