// The value implementations of Orientyl's attribute classes that the host's
// values do not cover: the 32-bit choices (stored as 16 bits), the kenten
// alignment, three reals with their own defaults and ranges, and the
// alternate-glyph feature list. Every setter marks the value changed only
// when it changes, so an unchanged apply leaves the stored bytes alone.
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"
#include "Required/Orientyl/tables/StreamChecks.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace orientyl {
namespace {

// A 32-bit choice kept as 16 bits: written truncated, read sign extended
// (a stored 0xFFFF is -1).
template <class Interface, int32_t kDefault>
class CChoiceValue : public CZelImplementation<Interface> {
public:
    explicit CChoiceValue(IZelUnknown* boss) : CZelImplementation<Interface>(boss) {}
    void SetValue(int32_t value) override { Store(value); }
    int32_t GetValue() override { return m_value; }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // A local copy goes through the stream, because the transfer runs both ways and m_value
        // must not be narrowed by a write. With 70000 held, 4464 is written and 70000 stays in
        // memory.
        int16_t stored = int16_t(m_value);
        s->XferInt16(stored);
        if (s->IsReading())
            m_value = int32_t(stored);
    }

protected:
    // Subclasses change the value through here too, so the test for an unchanged value sits in one
    // place. Reading bypasses it and marks nothing.
    void Store(int32_t value)
    {
        if (value == m_value)
            return;
        m_value = value;
        this->MarkDirty();
    }
    int32_t m_value = kDefault;
};

using CKinsokuTypeAttr = CChoiceValue<IKinsokuTypeAttr, 0>;
using CKinsokuHangTypeAttr = CChoiceValue<IKinsokuHangTypeAttr, 0>;
using CRubyAlignmentAttr = CChoiceValue<IRubyAlignmentAttr, 4>;
using CGridAlignmentAttr = CChoiceValue<IGridAlignmentAttr, 0>;
using CLeadingModelAttr = CChoiceValue<ILeadingModelAttr, 1>;
using CRunStyleEntryValue = CChoiceValue<IRunStyleEntryValue, 0>;

// Negative values and those at or past the count give an empty string: with five names, 4 gives
// the last one and 5 gives nothing.
ZelString NameAt(const char* const* names, size_t count, int32_t value)
{
    return value >= 0 && size_t(value) < count ? ZelString(names[value]) : ZelString();
}

// The default 2 is "1-2-1 aki" in the table below.
class CRubySpacingAttr final : public CChoiceValue<IRubySpacingAttr, 2> {
public:
    using CChoiceValue::CChoiceValue;
    // Names the value passed in, not the one held, so a caller can list the choices without
    // changing the attribute.
    ZelString GetValueName(int32_t value) override
    {
        static constexpr const char* kNames[] = {"No adjustment", "Both sides", "1-2-1 aki", "Equal aki",
                                                 "Full Justify ruby"};
        return NameAt(kNames, std::size(kNames), value);
    }
};

class CRubyOverhangAttr final : public CChoiceValue<IRubyOverhangAttr, 1> {
public:
    using CChoiceValue::CChoiceValue;
    // The value and the plain value are one number here: this pair forwards to the plain pair,
    // which works on m_value.
    void SetValue(int32_t value) override { SetPlainValue(value); }
    int32_t GetValue() override { return GetPlainValue(); }
    ZelString GetValueName(int32_t value) override
    {
        static constexpr const char* kNames[] = {"Str_None",        "Str_1RubyChar",     "Str_1_2RubyChar",
                                                 "Str_1ParentChar", "Str_1_2ParentChar", "Str_Unrestricted"};
        return NameAt(kNames, std::size(kNames), value);
    }
    void SetPlainValue(int32_t value) override { Store(value); }
    int32_t GetPlainValue() override { return m_value; }
};

// The kenten alignment: 0 left, 1 centre (the default).
class CKentenAlignmentAttr final : public CZelImplementation<ITextAttrInt16> {
public:
    explicit CKentenAlignmentAttr(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(int16_t value) override
    {
        if (value == m_value)
            return;
        m_value = value;
        MarkDirty();
    }
    int16_t Get() override { return m_value; }
    virtual int32_t GetRange() { return 0; } // no range to offer
    // The member is already 16 bits wide, so it can go through the stream directly, without the
    // copy that CChoiceValue needs.
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferInt16(m_value); }

private:
    int16_t m_value = 1;
};

// A real with its default. A ranged one (shatai) offers its range and
// takes a value only when it moves by 1e-8 or more.
struct RealTraits {
    double initial;
    // Decides both how Set compares and whether GetRange answers; low and high are read only when
    // it is true.
    bool ranged;
    double low, high;
};
constexpr RealTraits kAutoScaleMin{0.66, false, 0, 0};
constexpr RealTraits kShataiPercentage{0.0, true, 0.0, 50.0};
constexpr RealTraits kShataiAngle{45.0, true, 0.0, 360.0};

// Taking the traits by reference makes each constant above a class of its own, with its default
// and range fixed at compile time.
template <const RealTraits& kTraits>
class CRealValue final : public CZelImplementation<ITextAttrRealNumber> {
public:
    explicit CRealValue(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(double value) override
    {
        // From 45.0, a ranged value of 45.000000005 is ignored and 45.00000002 is taken. The
        // comparison is with the value held, so ignored steps do not add up unseen. An unranged
        // value changes on any difference. The range itself is not applied here.
        if (kTraits.ranged ? std::fabs(value - m_value) < 1e-8 : value == m_value)
            return;
        m_value = value;
        MarkDirty();
    }
    // The reference is to the member itself, so it shows later changes and lasts only as long as
    // this object.
    const double& Get() override { return m_value; }
    // The range a field offers for the value: kTrue with it, kFalse when
    // there is none.
    virtual bool16 GetRange(double* low, double* high)
    {
        // Without a range the outputs are left untouched. With one, either pointer may be null if
        // the caller wants only the other bound.
        if (!kTraits.ranged)
            return kFalse;
        if (low)
            *low = kTraits.low;
        if (high)
            *high = kTraits.high;
        return kTrue;
    }
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferReal(m_value); }

private:
    double m_value = kTraits.initial;
};

// Form n is entry n - 1, so 1 is "trad" and 7 is "qwid"; 0 means no form. Reordering the entries
// would renumber the forms, while stored lists, which hold tags, would stay as they are.
constexpr int32_t kFormTags[] = {AlternateGlyphTag("trad"), AlternateGlyphTag("expt"), AlternateGlyphTag("jp78"),
                                 AlternateGlyphTag("jp83"), AlternateGlyphTag("hwid"), AlternateGlyphTag("twid"),
                                 AlternateGlyphTag("qwid")};

class CAlternateGlyphAttr final : public CZelImplementation<IAlternateGlyphAttr> {
public:
    explicit CAlternateGlyphAttr(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Sets, changes or removes the pair for a tag; a value of 0 removes it. Returns the pair's
    // index, or for a removal the index it had. The result is -1 for a null tag, or when 0 is
    // given for a tag not in the list.
    int32_t SetFeature(const int32_t* tag, int32_t value) override
    {
        if (!tag)
            return -1;
        int32_t found = -1;
        // Searched from the end, so if a copied or read list holds a tag twice, the later pair is
        // the one changed.
        for (int32_t i = int32_t(m_list.size()) - 1; i >= 0; --i)
            if (m_list[size_t(i)].tag == *tag) {
                found = i;
                break;
            }
        if (found < 0) {
            if (value == 0)
                return found;
            m_list.push_back({*tag, value});
            MarkDirty();
            return int32_t(m_list.size()) - 1;
        }
        if (value == 0)
            m_list.erase(m_list.begin() + found);
        else if (m_list[size_t(found)].value != value)
            m_list[size_t(found)].value = value;
        else
            return found;
        MarkDirty();
        return found;
    }
    // Makes one SetFeature call per form tag, with 1 for the chosen form and 0 for the other six.
    // Form 3 thus adds "jp78" and removes a "trad" pair. Form 0 matches no entry, so every call is
    // a removal. Features with other tags are not touched.
    void SetForm(int32_t form) override
    {
        if (form == GetForm())
            return;
        for (int32_t f = 1; f <= int32_t(std::size(kFormTags)); ++f)
            SetFeature(&kFormTags[f - 1], f == form ? 1 : 0);
    }
    // Presence of the tag decides, not its value, and the order of kFormTags decides between
    // several: a list with "jp78" before "trad" still gives 1.
    int32_t GetForm() override
    {
        for (int32_t f = 1; f <= int32_t(std::size(kFormTags)); ++f)
            if (std::any_of(m_list.begin(), m_list.end(),
                            [&](const AlternateGlyphFeature& p) { return p.tag == kFormTags[f - 1]; }))
                return f;
        return 0;
    }
    // Takes the list as it is, duplicates and zero values included; only SetFeature keeps those
    // out.
    void CopyFrom(const std::vector<AlternateGlyphFeature>& list) override
    {
        if (list == m_list)
            return;
        m_list = list;
        MarkDirty();
    }
    const std::vector<AlternateGlyphFeature>& GetList() override { return m_list; }

    // A 16-bit count, then per pair its tag's four bytes and its value. A
    // count the stream cannot hold fails the read and leaves the list empty.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // Capped at 32767, since a larger size could turn negative in 16 bits and be refused on
        // reading. Pairs past the cap are not written.
        int16_t count = int16_t(std::min<size_t>(m_list.size(), 0x7fff));
        s->XferInt16(count);
        if (s->IsWriting()) {
            for (int16_t i = 0; i < count; ++i) {
                AlternateGlyphFeature f = m_list[size_t(i)];
                // The low byte goes first whatever the machine's own order: a tag of 0x01020304 is
                // written as 04 03 02 01. The read below puts it together the same way.
                uint8_t tag[4] = {uint8_t(f.tag), uint8_t(f.tag >> 8), uint8_t(f.tag >> 16), uint8_t(f.tag >> 24)};
                s->XferBytes(tag, 4);
                s->XferInt32(f.value);
            }
            return;
        }
        // Cleared before the count is checked, so a refused read does not leave the old pairs
        // behind.
        m_list.clear();
        // Each pair takes eight bytes, four of tag and four of value, so a count of 3 needs 24.
        // The check comes before the reserve, so a bad count allocates nothing.
        if (count < 0 || !StreamHolds(s, int64_t(count) * 8)) {
            s->SetFailed();
            return;
        }
        m_list.reserve(size_t(count));
        for (int16_t i = 0; i < count && StreamGood(s); ++i) {
            uint8_t tag[4] = {};
            int32_t value = 0;
            s->XferBytes(tag, 4);
            s->XferInt32(value);
            // Checked again after both transfers, so a pair cut short is not added; the pairs read
            // before it stay. The bytes are widened to unsigned before shifting, so a top byte of
            // 0x80 or more does not overflow a signed int.
            if (StreamGood(s))
                m_list.push_back({int32_t(uint32_t(tag[0]) | uint32_t(tag[1]) << 8 | uint32_t(tag[2]) << 16 |
                                          uint32_t(tag[3]) << 24),
                                  value});
        }
    }

private:
    std::vector<AlternateGlyphFeature> m_list;
};

} // namespace
} // namespace orientyl

// The choice classes need their aliases here: the preprocessor would split a macro argument at the
// comma between two template arguments. CRealValue has a single argument and can be written out.
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CKinsokuTypeAttr, kKinsokuTypeAttrImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CKinsokuHangTypeAttr, kKinsokuHangTypeAttrImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CRubyAlignmentAttr, kRubyAlignmentAttrImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CRubySpacingAttr, kRubySpacingAttrImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CRubyOverhangAttr, kRubyOverhangAttrImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CGridAlignmentAttr, kGridAlignmentAttrImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CLeadingModelAttr, kLeadingModelAttrImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CRunStyleEntryValue, kRunStyleEntryValueImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CKentenAlignmentAttr, kKentenAlignmentAttrImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CRealValue<orientyl::kAutoScaleMin>, kRubyAutoScaleMinAttrImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CRealValue<orientyl::kShataiPercentage>, kShataiPercentageAttrImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CRealValue<orientyl::kShataiAngle>, kShataiAngleAttrImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CAlternateGlyphAttr, kAlternateGlyphAttrImpl)
