// Kinsoku tables: the user table, the two built-in tables whose sets are
// fixed ("強い禁則" hard, "弱い禁則" soft) and the always-empty table. All four
// share one object; the built-ins refuse edits. Only the user and the empty
// table are persistent: the built-ins fill themselves at every construction.
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"
#include "Required/Orientyl/tables/StreamChecks.h"

#include <algorithm>
#include <array>
#include <vector>

namespace orientyl {
namespace {

// Zero-terminated, in the order the built-in sets list them.
constexpr char16_t kHardNoBegin[] =
    u"\u3001\u3002\uFF0C\uFF0E\u30FB\uFF1A\uFF1B\uFF1F\uFF01\u30FC\u2014\u2019\u201D\uFF09\u3015\uFF3D\uFF5D"
    u"\u3009\u300B\u300D\u300F\u3011\u30FD\u30FE\u309D\u309E\u3005\u3041\u3043\u3045\u3047\u3049\u3063\u3083"
    u"\u3085\u3087\u308E\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u309B\u309C"
    u"\u003F\u0021\u0029\u005D\u007D\u002C\u002E\u003A\u003B\u2103\u2109\u00A2\uFF05\u2030";
// No character order is needed in these literals: Fill passes them through Insert, which keeps
// each set sorted by code.
constexpr char16_t kHardNoEnd[] = u"\u2018\u201C\uFF08\u3014\uFF3B\uFF5B\u3008\u300A\u300C\u300E\u3010\u0028\u005B"
                                  u"\u007B\uFFE5\uFF04\u00A3\uFF20\u00A7\u3012\uFF03";
constexpr char16_t kSoftNoBegin[] = u"\u3001\u3002\uFF0C\uFF0E\u30FB\uFF1A\uFF1B\uFF1F\uFF01\u2019\u201D\uFF09\u3015"
                                    u"\uFF3D\uFF5D\u3009\u300B\u300D\u300F\u3011\u30FD\u30FE\u309D\u309E\u3005";
constexpr char16_t kSoftNoEnd[] = u"\u2018\u201C\uFF08\u3014\uFF3B\uFF5B\u3008\u300A\u300C\u300E\u3010";
// Fill gives this set and kInseparable to the hard and the soft table alike; the two differ only
// in the sets passed as noBegin and noEnd.
constexpr char16_t kHanging[] = u"\u3001\u3002\uFF0E\uFF0C";
constexpr char16_t kInseparable[] = u"\u2014\u2025\u2026";
// std::size counts the terminating zero too, so 66 stands for 65 characters, 22 for 21, 26 for 25
// and 12 for 11. A character dropped from or added to one of these literals stops the build.
static_assert(std::size(kHardNoBegin) == 66 && std::size(kHardNoEnd) == 22);
static_assert(std::size(kSoftNoBegin) == 26 && std::size(kSoftNoEnd) == 12);

// The stored record counts each set in 16 bits: a set never grows past
// what that count can say, or the record would not read back.
constexpr size_t kMaxStored = 32767;

// The first value fills the high half, so sorted keys run by first (taken as unsigned), then by
// second. PairKey(1, 2) is 0x00010002, while a first of -1 becomes 0xFFFF in the high half and
// sorts after it.
uint32_t PairKey(int16_t first, uint16_t second) { return (uint32_t(uint16_t(first)) << 16) | second; }

// Holds four character sets and a list of pairs as sorted vectors. The numbers 0 to 3 passed to
// the helpers are the same as the public setType: not-begin, not-end, hanging, not-separate.
// Derived classes decide through Editable() whether the gated edits take effect, and through
// ResetToDefault() what the table goes back to.
class CKinsokuTableBase : public CZelImplementation<IKinsokuTable> {
public:
    explicit CKinsokuTableBase(IZelUnknown* boss) : CZelImplementation(boss) {}

    // The importer's calls: replace one set, empty them all.
    void ClearAll() override { Clear(); }
    // The four setters drop what the set held; the Add calls below keep it and add to it.
    void SetNotBeginCharacters(const WideString& chars) override { Replace(0, chars); }
    void SetNotEndCharacters(const WideString& chars) override { Replace(1, chars); }
    void SetHangingCharacters(const WideString& chars) override { Replace(2, chars); }
    void SetNotSeparateCharacters(const WideString& chars) override { Replace(3, chars); }

    // A character that is already in the set goes in a second time, so the count and the stored
    // record grow with it.
    void AddNoBeginChars(const std::vector<uint16_t>& chars) override { AddEdited(0, chars); }
    void AddNoEndChars(const std::vector<uint16_t>& chars) override { AddEdited(1, chars); }
    void AddHangingChars(const std::vector<uint16_t>& chars) override { AddEdited(2, chars); }
    void AddInseparableChars(const std::vector<uint16_t>& chars) override { AddEdited(3, chars); }
    // The characters come out in ascending code order, whatever order they were put in.
    void GetNoBeginChars(WideString& out) override { Get(0, out); }
    void GetNoEndChars(WideString& out) override { Get(1, out); }
    void GetHangingChars(WideString& out) override { Get(2, out); }
    void GetInseparableChars(WideString& out) override { Get(3, out); }
    bool16 IsNoBeginChar(uint16_t ch) override { return Has(0, ch); }
    bool16 IsNoEndChar(uint16_t ch) override { return Has(1, ch); }
    bool16 IsHangingChar(uint16_t ch) override { return Has(2, ch); }
    bool16 IsInseparableChar(uint16_t ch) override { return Has(3, ch); }
    int32_t CountNoBeginChars() override { return int32_t(m_sets[0].size()); }
    int32_t CountNoEndChars() override { return int32_t(m_sets[1].size()); }
    int32_t CountHangingChars() override { return int32_t(m_sets[2].size()); }
    int32_t CountInseparableChars() override { return int32_t(m_sets[3].size()); }
    // Empties the pairs as well as the four sets, unlike the ClearSet calls, which leave the pairs
    // alone. On a table that refuses edits it returns before MarkDirty, so nothing is reported as
    // changed.
    void Clear() override
    {
        if (!Editable())
            return;
        for (auto& set : m_sets)
            set.clear();
        m_pairs.clear();
        MarkDirty();
    }
    void ClearNoBeginChars() override { ClearSet(0); }
    void ClearNoEndChars() override { ClearSet(1); }
    void ClearHangingChars() override { ClearSet(2); }
    void ClearInseparableChars() override { ClearSet(3); }
    // Both arrays must hold count values; firsts[i] and seconds[i] make one pair. Pairs past
    // kMaxStored are dropped without a sign to the caller.
    void AddPairs(const int16_t* firsts, const uint16_t* seconds, int32_t count) override
    {
        if (!Editable() || !firsts || !seconds || count <= 0)
            return;
        for (int32_t i = 0; i < count; ++i)
            InsertPair(PairKey(firsts[i], seconds[i]));
        MarkDirty();
    }
    // The order of the two values matters: a pair added as (1, 2) is not found as (2, 1). The
    // binary search relies on InsertPair keeping m_pairs sorted.
    bool16 HasPair(int16_t first, uint16_t second) override
    {
        return std::binary_search(m_pairs.begin(), m_pairs.end(), PairKey(first, second)) ? kTrue : kFalse;
    }
    int32_t CountPairs() override { return int32_t(m_pairs.size()); }
    void ClearPairs() override
    {
        if (!Editable())
            return;
        m_pairs.clear();
        MarkDirty();
    }
    // Answers 0 for an unknown set and for an index past the end, which lets CopyFrom walk a set
    // without asking for its size first.
    uint16_t GetChar(int32_t index, int32_t setType) override
    {
        if (setType < 0 || setType > 3 || index < 0 || size_t(index) >= m_sets[size_t(setType)].size())
            return 0;
        return m_sets[size_t(setType)][size_t(index)];
    }
    void AddChar(uint16_t ch, int32_t setType) override
    {
        // A stored 0 could not be told from GetChar's answer past the end, so it is left out here.
        if (ch != 0 && setType >= 0 && setType <= 3)
            Insert(m_sets[size_t(setType)], ch);
        MarkDirty();
    }
    // The pairs are copied beside the sets, so a duplicated or replaced
    // table keeps them.
    void CopyFrom(IKinsokuTable* source) override
    {
        if (!source)
            return;
        Clear();
        // Reads through the interface, so the source may be any implementation. With two
        // characters in a set, GetChar answers at 0 and 1 and gives 0 at 2, which ends that set
        // and moves on to the next type.
        for (int32_t type = 0; type < 4; ++type)
            for (int32_t i = 0;; ++i) {
                const uint16_t ch = source->GetChar(i, type);
                if (ch == 0)
                    break;
                AddChar(ch, type);
            }
        if (Editable())
            if (auto* table = dynamic_cast<CKinsokuTableBase*>(source))
                for (uint32_t pair : table->m_pairs)
                    InsertPair(pair);
        MarkDirty();
    }
    bool16 IsUserDefined() override { return kFalse; }
    void ResetToDefault() override {}
    // Does not ask Editable(): Fill loads the built-in sets through it, and those tables refuse
    // edits. Nor does it mark the table dirty, so building a table is not taken for a change.
    void AddCharArray(int32_t setType, const uint16_t* chars, int32_t count) override
    {
        if (setType < 0 || setType > 3 || !chars)
            return;
        for (int32_t i = 0; i < count; ++i)
            Insert(m_sets[size_t(setType)], chars[i]);
    }

protected:
    // Refusing is the default, so a new derived class stays fixed unless it overrides this.
    // CKinsokuTable is the one here that does.
    virtual bool Editable() const { return false; }

    // Both arguments must end in a zero, since the string views find their length by it. The
    // vectors are cleared directly because Clear() would return at once on a table that is not
    // editable.
    void Fill(const char16_t* noBegin, const char16_t* noEnd)
    {
        for (auto& set : m_sets)
            set.clear();
        m_pairs.clear();
        const char16_t* sets[4] = {noBegin, noEnd, kHanging, kInseparable};
        for (int32_t type = 0; type < 4; ++type) {
            const std::u16string_view chars(sets[type]);
            AddCharArray(type, reinterpret_cast<const uint16_t*>(chars.data()), int32_t(chars.size()));
        }
    }

    // Counts in the order 0, 1, pairs, 2, 3; then the values likewise. A bad
    // record fails the stream and leaves the table empty.
    void Transfer(IZelStream* s)
    {
        // The array follows the record, not the set numbers: counts[2] is the pairs, counts[3] is
        // set 2 and counts[4] is set 3. The casts lose nothing because Insert and InsertPair stop
        // at kMaxStored. On reading, the loop below overwrites these values.
        int16_t counts[5] = {int16_t(m_sets[0].size()), int16_t(m_sets[1].size()), int16_t(m_pairs.size()),
                             int16_t(m_sets[2].size()), int16_t(m_sets[3].size())};
        for (int16_t& c : counts)
            s->XferInt16(c);
        if (s->IsReading()) {
            for (auto& set : m_sets)
                set.clear();
            m_pairs.clear();
            // Two bytes for each character and four for each pair. Counts of 65, 21, 10, 4 and 3
            // need 2 * 93 + 4 * 10 = 226 bytes. A negative count could make the sum look small
            // enough, so the signs are checked separately.
            const int64_t need = 2 * (int64_t(counts[0]) + counts[1] + counts[3] + counts[4]) + 4 * int64_t(counts[2]);
            const bool sane = std::all_of(std::begin(counts), std::end(counts), [](int16_t c) { return c >= 0; });
            if (!StreamGood(s) || !sane || !StreamHolds(s, need)) {
                s->SetFailed();
                return;
            }
            m_sets[0].reserve(size_t(counts[0]));
            m_sets[1].reserve(size_t(counts[1]));
            m_pairs.reserve(size_t(counts[2]));
            // The values pass through Insert again, so the sets end up sorted, as the binary
            // searches need, even if the record was not.
            ReadSet(s, 0, counts[0]);
            ReadSet(s, 1, counts[1]);
            for (int16_t i = 0; i < counts[2]; ++i) {
                uint32_t pair = 0;
                s->XferUInt32(pair);
                InsertPair(pair);
            }
            ReadSet(s, 2, counts[3]);
            ReadSet(s, 3, counts[4]);
            // A stream that fails midway would otherwise leave the table holding part of the
            // record.
            if (!StreamGood(s)) {
                for (auto& set : m_sets)
                    set.clear();
                m_pairs.clear();
            }
            return;
        }
        // Must keep the order in which the reading branch takes the values, with the pairs between
        // sets 1 and 2.
        WriteSet(s, 0);
        WriteSet(s, 1);
        for (uint32_t pair : m_pairs)
            s->XferUInt32(pair);
        WriteSet(s, 2);
        WriteSet(s, 3);
    }

private:
    // Inserts before the first value not less than ch, which keeps the set sorted: 0x3002 put into
    // {0x3001, 0x3009} lands at index 1. A full set drops the character silently.
    static void Insert(std::vector<uint16_t>& set, uint16_t ch)
    {
        if (set.size() >= kMaxStored)
            return;
        set.insert(std::lower_bound(set.begin(), set.end(), ch), ch);
    }
    void InsertPair(uint32_t pair)
    {
        if (m_pairs.size() < kMaxStored)
            m_pairs.insert(std::lower_bound(m_pairs.begin(), m_pairs.end(), pair), pair);
    }
    // An empty string leaves the set empty. The other sets and the pairs stay as they are.
    void Replace(size_t type, const WideString& chars)
    {
        if (!Editable())
            return;
        m_sets[type].clear();
        for (char16_t c : chars.Get())
            Insert(m_sets[type], uint16_t(c));
        MarkDirty();
    }
    void AddEdited(size_t type, const std::vector<uint16_t>& chars)
    {
        if (!Editable())
            return;
        for (uint16_t c : chars)
            Insert(m_sets[type], c);
        MarkDirty();
    }
    void Get(size_t type, WideString& out) const
    {
        out.Clear();
        for (uint16_t c : m_sets[type])
            out.Append(char16_t(c));
    }
    // Works only while the set is sorted; whatever changes m_sets has to go through Insert.
    bool16 Has(size_t type, uint16_t ch) const
    {
        return std::binary_search(m_sets[type].begin(), m_sets[type].end(), ch) ? kTrue : kFalse;
    }
    void ClearSet(size_t type)
    {
        if (!Editable())
            return;
        m_sets[type].clear();
        MarkDirty();
    }
    // Characters travel as signed 16-bit values: U+FF08 is written as -248, and the cast to
    // uint16_t turns it back into 0xFF08.
    void ReadSet(IZelStream* s, size_t type, int16_t count)
    {
        for (int16_t i = 0; i < count; ++i) {
            int16_t ch = 0;
            s->XferInt16(ch);
            Insert(m_sets[type], uint16_t(ch));
        }
    }
    void WriteSet(IZelStream* s, size_t type)
    {
        for (uint16_t c : m_sets[type]) {
            int16_t v = int16_t(c);
            s->XferInt16(v);
        }
    }

    // Indexed by set type. Each set is ascending, may hold duplicates and has at most kMaxStored
    // values.
    std::array<std::vector<uint16_t>, 4> m_sets;
    // PairKey values, ascending, under the same limit as the sets.
    std::vector<uint32_t> m_pairs;
};

// The one table that accepts the gated edits. Its default state is empty, so a reset is the same
// as Clear() and takes the pairs too.
class CKinsokuTable final : public CKinsokuTableBase {
public:
    explicit CKinsokuTable(IZelUnknown* boss) : CKinsokuTableBase(boss) {}
    bool16 IsUserDefined() override { return kTrue; }
    void ResetToDefault() override { Clear(); }
    void ReadWrite(IZelStream* s, ImplementationID) { Transfer(s); }

protected:
    bool Editable() const override { return true; }
};

class CHardKinsokuTable final : public CKinsokuTableBase {
public:
    // By the time this body runs the base and its vectors are built, and the virtual call reaches
    // this class's own override. The base constructor could not make this call, as it would get
    // the base's empty version.
    explicit CHardKinsokuTable(IZelUnknown* boss) : CKinsokuTableBase(boss) { ResetToDefault(); }
    void ResetToDefault() override { Fill(kHardNoBegin, kHardNoEnd); }
};

class CSoftKinsokuTable final : public CKinsokuTableBase {
public:
    explicit CSoftKinsokuTable(IZelUnknown* boss) : CKinsokuTableBase(boss) { ResetToDefault(); }
    void ResetToDefault() override { Fill(kSoftNoBegin, kSoftNoEnd); }
};

// Keeps the base's refusal to edit and its ResetToDefault that does nothing, but shares the user
// table's record layout.
class CEmptyKinsokuTable final : public CKinsokuTableBase {
public:
    explicit CEmptyKinsokuTable(IZelUnknown* boss) : CKinsokuTableBase(boss) {}
    void ReadWrite(IZelStream* s, ImplementationID) { Transfer(s); }
};

} // namespace
} // namespace orientyl

// The persistent form goes with the two classes that define ReadWrite; the built-in tables have
// none.
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CKinsokuTable, kKinsokuTableImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CHardKinsokuTable, kHardKinsokuTableImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CSoftKinsokuTable, kSoftKinsokuTableImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CEmptyKinsokuTable, kEmptyKinsokuTableImpl)
