// Tsume tables: the user table (explicit values per character, the
// punctuation rule for the rest), "約物半角" (the rule) and "なし" (none).
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/UnicodeClass.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"
#include "Required/Orientyl/tables/PunctuationTsume.h"
#include "Required/Orientyl/tables/StreamChecks.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace orientyl {

// Both results are zeroed first, so a caller gets 0 and 0 whenever the answer is false. Values are
// negative fractions: -0.5 on the outer side of a bracket, -0.25 on each side of a centred mark.
bool PunctuationTsume(uint16_t ch, bool vertical, double& before, double& after)
{
    before = after = 0;
    auto oneOf = [ch](std::initializer_list<uint16_t> list) { return std::find(list.begin(), list.end(), ch) != list.end(); };
    // Taken for vertical text only. Horizontally 0xFE35 matches neither range and stays at 0.
    if (vertical && ch >= 0xFE00 && ch <= 0xFEFF) {
        if (oneOf({0xFE35, 0xFE37, 0xFE39, 0xFE3B, 0xFE3D, 0xFE3F, 0xFE41, 0xFE43}))
            before = -0.5;
        else if (oneOf({0xFE36, 0xFE38, 0xFE3A, 0xFE40, 0xFE3E, 0xFE42, 0xFE44, 0xFE3C}))
            after = -0.5;
    } else if ((ch >= 0x2000 && ch <= 0x20FF) || (ch >= 0x3000 && ch <= 0x30FF) || ch >= 0xFF00) {
        // The class tests count only with the full-width bit; a bracket or quote without it falls
        // through to the explicit lists below.
        const bool full = UnicodeClass::HasTypeBits(ch, UnicodeClass::kFullWidth);
        const int32_t cls = UnicodeClass::ClassOf(ch);
        // Opening: Ps and Pi; closing: Pe and Pf.
        if (full && (cls == UnicodeClass::kOpenPunctuation || cls == UnicodeClass::kInitialPunctuation)) {
            before = -0.5;
        } else if (full && (cls == UnicodeClass::kClosePunctuation || cls == UnicodeClass::kFinalPunctuation)) {
            after = -0.5;
        } else {
            if (ch == 0x2018 || ch == 0x201C)
                before = -0.5;
            // Stops and commas are neither opening nor closing punctuation by class, so they have
            // to be named here.
            if (oneOf({0x3002, 0xFF0E, 0x3001, 0xFF0C, 0x2019, 0x201D}))
                after = -0.5;
            // The colon and semicolon are trimmed horizontally only: 0xFF1A gives -0.25 on both
            // sides, but 0 and false when vertical.
            if (vertical ? oneOf({0x30FB, 0x2010}) : oneOf({0x30FB, 0xFF1A, 0xFF1B, 0x2010}))
                before = after = -0.25;
        }
    }
    return std::fabs(before) >= 1e-8 || std::fabs(after) >= 1e-8;
}

namespace {

// m_chars is sorted without duplicates, and m_values[i] belongs to m_chars[i]. Lookups are binary
// searches, so every change must keep the order and both vectors in step.
class CTsumeTable final : public CZelImplementation<ITsumeTable> {
public:
    explicit CTsumeTable(IZelUnknown* boss) : CZelImplementation(boss) {}

    void Clear() override
    {
        // Clearing an empty table is no change and must not mark it dirty.
        if (m_chars.empty())
            return;
        m_chars.clear();
        m_values.clear();
        MarkDirty();
    }
    void AddTsume(uint16_t ch, const double& before, const double& after) override
    {
        // The first values for a character win: adding it again is ignored, as is any new
        // character once 32767 are held. To replace a value, clear the table and refill it.
        const auto at = std::lower_bound(m_chars.begin(), m_chars.end(), ch);
        // The record counts entries in 16 bits.
        if ((at != m_chars.end() && *at == ch) || m_chars.size() >= 32767)
            return;
        // The value goes in first because its index comes from the iterator into m_chars, which
        // the insert below invalidates. With 0x3001 and 0x3008 held, 0x3002 goes to index 1 in
        // both.
        m_values.insert(m_values.begin() + (at - m_chars.begin()), {before, after});
        m_chars.insert(at, ch);
        MarkDirty();
    }
    bool16 GetTsume(uint16_t ch, double& before, double& after, bool16 vertical) override
    {
        // An explicit entry hides the rule in both directions, even when its values are 0 and 0,
        // and still answers true.
        if (const auto* v = Find(ch)) {
            before = v->first;
            after = v->second;
            return kTrue;
        }
        return PunctuationTsume(ch, vertical != kFalse, before, after) ? kTrue : kFalse;
    }
    // The direction argument is not read: the rule is asked as for horizontal text. 0xFF1A at
    // scale 12 gives -3 on each side.
    bool16 GetTsumeScaled(uint16_t ch, double scale, double& before, double& after, bool16) override
    {
        if (const auto* v = Find(ch)) {
            before = v->first * scale;
            after = v->second * scale;
            return kTrue;
        }
        const bool found = PunctuationTsume(ch, false, before, after);
        before *= scale;
        after *= scale;
        return found ? kTrue : kFalse;
    }
    bool16 IsUserDefined() override { return m_userDefined != 0 ? kTrue : kFalse; }
    void SetUserDefined(int16_t userDefined) override
    {
        if (userDefined == m_userDefined)
            return;
        m_userDefined = userDefined;
        MarkDirty();
    }
    // Merges into the target without clearing it: characters it already holds keep their values,
    // and the user-defined mark is not passed on.
    void CopyTo(ITsumeTable* target) override
    {
        if (!target)
            return;
        for (size_t i = 0; i < m_chars.size(); ++i)
            target->AddTsume(m_chars[i], m_values[i].first, m_values[i].second);
    }

    // int16 count, then per entry int16 character, double before, double
    // after, ascending. A bad record fails the stream and leaves the table
    // empty.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // The cast cannot overflow, since AddTsume stops at 32767 entries.
        int16_t count = int16_t(m_chars.size());
        s->XferInt16(count);
        if (s->IsReading()) {
            Clear();
            // An entry takes 2 + 8 + 8 = 18 bytes, so 100 entries need 1800. Checking before the
            // reserves keeps a damaged count from sizing the vectors.
            if (!StreamGood(s) || count < 0 || !StreamHolds(s, int64_t(count) * 18)) {
                s->SetFailed();
                return;
            }
            m_chars.reserve(size_t(count));
            m_values.reserve(size_t(count));
            for (int16_t i = 0; i < count; ++i) {
                // Characters travel as signed 16 bits: 0xFF0E is written as -242, and the cast to
                // uint16_t restores it.
                int16_t ch = 0;
                double before = 0, after = 0;
                s->XferInt16(ch);
                s->XferReal(before);
                s->XferReal(after);
                // Going through AddTsume restores the sorted order even if the record is
                // unordered, and drops repeated characters.
                AddTsume(uint16_t(ch), before, after);
            }
            if (!StreamGood(s))
                Clear();
            return;
        }
        for (size_t i = 0; i < m_chars.size(); ++i) {
            int16_t ch = int16_t(m_chars[i]);
            s->XferInt16(ch);
            s->XferReal(m_values[i].first);
            s->XferReal(m_values[i].second);
        }
    }

private:
    // The pointer leads into m_values and holds only until the next add or clear.
    const std::pair<double, double>* Find(uint16_t ch) const
    {
        const auto at = std::lower_bound(m_chars.begin(), m_chars.end(), ch);
        return at != m_chars.end() && *at == ch ? &m_values[size_t(at - m_chars.begin())] : nullptr;
    }

    std::vector<uint16_t> m_chars;
    std::vector<std::pair<double, double>> m_values;
    int16_t m_userDefined = 1;
};

// The built-ins hold nothing and change nothing.
class CBuiltInTsumeTable : public CZelImplementation<ITsumeTable> {
public:
    explicit CBuiltInTsumeTable(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Clear() override {}
    void AddTsume(uint16_t, const double&, const double&) override {}
    bool16 IsUserDefined() override { return kFalse; }
    void SetUserDefined(int16_t) override {}
    // Copying from a built-in leaves the target as it was.
    void CopyTo(ITsumeTable*) override {}
};

// Answers as a CTsumeTable without entries would, straight from the rule.
class CPunctuationTsumeTable final : public CBuiltInTsumeTable {
public:
    explicit CPunctuationTsumeTable(IZelUnknown* boss) : CBuiltInTsumeTable(boss) {}
    bool16 GetTsume(uint16_t ch, double& before, double& after, bool16 vertical) override
    {
        return PunctuationTsume(ch, vertical != kFalse, before, after) ? kTrue : kFalse;
    }
    bool16 GetTsumeScaled(uint16_t ch, double scale, double& before, double& after, bool16) override
    {
        if (!PunctuationTsume(ch, false, before, after)) {
            before = after = 0;
            return kFalse;
        }
        before *= scale;
        after *= scale;
        return kTrue;
    }
};

// "なし" removes nothing: both questions answer false with zeros.
class CNoTsumeTable final : public CBuiltInTsumeTable {
public:
    explicit CNoTsumeTable(IZelUnknown* boss) : CBuiltInTsumeTable(boss) {}
    bool16 GetTsume(uint16_t, double& before, double& after, bool16) override
    {
        before = after = 0;
        return kFalse;
    }
    bool16 GetTsumeScaled(uint16_t, double, double& before, double& after, bool16) override
    {
        before = after = 0;
        return kFalse;
    }
};

} // namespace
} // namespace orientyl

// Only the user table has contents to stream, hence the persistent registration; the other two are
// stateless.
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CTsumeTable, kTsumeTableImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CPunctuationTsumeTable, kPunctuationTsumeTableImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CNoTsumeTable, kNoTsumeTableImpl)
