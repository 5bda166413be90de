// The run style 0x21e: its database (0x20f), its paragraph alignments
// (0x210), the entries plug-ins' attributes put on it and its OpenType
// features. The class takes plug-ins' add-ins, which is how the CJK
// settings ride on it. Nothing here is stored: the host builds a run style
// afresh for each run it composes.
#include "Platform/Host/Attributes/AttributesPart.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/IRunCharacterStyle.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

namespace host {
namespace {

// Collects what one run of text is composed with: attribute bosses are read one at a time and
// their values written to the interfaces of a run style boss. WriteIntoRunStyle is the way in; it
// picks a setter by the attribute's class and reaches the style through With, which skips an
// interface the style does not have. Entries take another path: an entry's AddTo checks its kind
// and puts itself into the style, which holds a reference until the entry is replaced or the style
// is destroyed. Features are a plain tag-to-value list beside these. Setters overwrite, so the
// attribute written last wins.
class CRunStyle final : public CZelImplementation<IRunStyle> {
public:
    explicit CRunStyle(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CRunStyle() override
    {
        // Gives back the one reference PutEntry took for each entry still held. Replaced entries
        // were released at that time, so none is released twice.
        for (auto& e : m_entries)
            e.second->Release();
    }
    IDataBase* GetDataBase() override { return m_db; }
    // The pointer is kept without AddRef and the destructor does not release it, so the database
    // must outlive its use through this style.
    void SetDataBase(IDataBase* db) override { m_db = db; }
    IZelUnknown* QueryEntry(ClassID key, ZelIID iid) override
    {
        const auto it = Find(key);
        // An unknown key gives null. For a known one the style keeps its own reference, and the
        // caller gets the result of a separate QueryInterface on the entry.
        return it == m_entries.end() ? nullptr : it->second->QueryInterface(iid);
    }
    void PutEntry(ClassID key, IZelUnknown* entry) override
    {
        // A null entry is ignored; it does not clear what the key already holds.
        if (!entry)
            return;
        // The new reference is taken before the old one is released. If the same entry is put
        // again under its key, releasing first could destroy it while it is still needed.
        entry->AddRef();
        const auto it = Find(key);
        if (it != m_entries.end()) {
            it->second->Release();
            // Replacing in place keeps one entry per key, which Find relies on because it stops at
            // the first match.
            it->second = entry;
        } else {
            m_entries.emplace_back(key, entry);
        }
    }
    int32_t CountEntries() override { return int32_t(m_entries.size()); }
    UID GetStory() override { return m_story; }
    void SetStory(UID story) override { m_story = story; }

private:
    // A run style holds a handful of entries: a search beats a map.
    std::vector<std::pair<ClassID, IZelUnknown*>>::iterator Find(ClassID key)
    {
        return std::find_if(m_entries.begin(), m_entries.end(), [key](const auto& e) { return e.first == key; });
    }

    IDataBase* m_db = nullptr;
    UID m_story = kInvalidUID;
    std::vector<std::pair<ClassID, IZelUnknown*>> m_entries;
};

// Holds the paragraph side of a run style as plain values. The fields start at zero or false, so
// an attribute that is not written leaves that neutral value.
class CCompositionStyle final : public CZelImplementation<ICompositionStyle> {
public:
    explicit CCompositionStyle(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetAlignment() override { return m_alignment; }
    int32_t GetLastLineAlignment() override { return m_lastLine; }
    void SetAlignment(int32_t value) override { m_alignment = value; }
    void SetLastLineAlignment(int32_t value) override { m_lastLine = value; }
    double GetLeftIndent() override { return m_left; }
    double GetFirstLineIndent() override { return m_firstLine; }
    double GetRightIndent() override { return m_right; }
    // The three indents are stored as given, sign included; no range is imposed here.
    void SetLeftIndent(double value) override { m_left = value; }
    void SetFirstLineIndent(double value) override { m_firstLine = value; }
    void SetRightIndent(double value) override { m_right = value; }
    bool16 GetNoBreak() override { return m_noBreak; }
    // Any non-zero input is stored as kTrue, so readers can compare the result with kTrue
    // directly.
    void SetNoBreak(bool16 value) override { m_noBreak = value ? kTrue : kFalse; }
    int32_t GetSingleWordAlignment() override { return m_singleWord; }
    void SetSingleWordAlignment(int32_t value) override { m_singleWord = value; }
    // Returns a reference to the member: its contents change with the next SetTabStops, and it
    // must not be used after the style is gone.
    const TabStopTable& GetTabStops() override { return m_tabs; }
    void SetTabStops(const TabStopTable& value) override { m_tabs = value; }
    int16_t GetDropCapCharacters() override { return m_dropCapCharacters; }
    int16_t GetDropCapLines() override { return m_dropCapLines; }
    // Negative counts become 0, for example -2 is stored as 0. The explicit int16_t template
    // argument is needed because the literal 0 is an int and std::max wants both arguments of one
    // type.
    void SetDropCapCharacters(int16_t value) override { m_dropCapCharacters = std::max<int16_t>(value, 0); }
    void SetDropCapLines(int16_t value) override { m_dropCapLines = std::max<int16_t>(value, 0); }

private:
    TabStopTable m_tabs;
    int16_t m_dropCapCharacters = 0, m_dropCapLines = 0;
    int32_t m_alignment = 0;
    int32_t m_lastLine = 0;
    int32_t m_singleWord = 0;
    double m_left = 0, m_firstLine = 0, m_right = 0;
    bool16 m_noBreak = kFalse;
};

// An ordered list of tag and value pairs in which a tag occurs at most once, since SetFeature is
// the only method that adds and it looks the tag up first.
class CRunStyleFeatures final : public CZelImplementation<IRunStyleFeatures> {
public:
    explicit CRunStyleFeatures(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetFeature(int32_t tag, int32_t value) override
    {
        // A known tag keeps its position and only its value changes, so indices used with
        // GetNthFeature stay valid. A new tag goes to the end.
        if (auto it = Find(tag); it != m_features.end())
            it->second = value;
        else
            m_features.emplace_back(tag, value);
    }
    void RemoveFeature(int32_t tag) override
    {
        // Removing closes the gap: after the first of three features goes, the old second is at
        // index 0. A loop that removes while counting upward would skip one. An absent tag is
        // ignored.
        if (auto it = Find(tag); it != m_features.end())
            m_features.erase(it);
    }
    bool16 GetFeature(int32_t tag, int32_t* value) override
    {
        const auto it = Find(tag);
        if (it == m_features.end())
            return kFalse;
        // The value pointer may be null when the caller only wants to know whether the tag is set.
        // For an absent tag the target is left untouched.
        if (value)
            *value = it->second;
        return kTrue;
    }
    int32_t CountFeatures() override { return int32_t(m_features.size()); }
    void GetNthFeature(int32_t n, int32_t* tag, int32_t* value) override
    {
        // An index out of range returns without writing either output and without telling the
        // caller, so keep n below CountFeatures or initialise the outputs first.
        if (n < 0 || n >= CountFeatures())
            return;
        if (tag)
            *tag = m_features[size_t(n)].first;
        if (value)
            *value = m_features[size_t(n)].second;
    }

private:
    std::vector<std::pair<int32_t, int32_t>>::iterator Find(int32_t tag)
    {
        return std::find_if(m_features.begin(), m_features.end(), [tag](const auto& f) { return f.first == tag; });
    }

    std::vector<std::pair<int32_t, int32_t>> m_features;
};

// Every entry class is of the kind 0x2405 (the host's entries derive from
// it; a plug-in's entry class names it as its parent) and of its own class.
bool IsOfKind(ClassID cls, ClassID kind) { return kind == kRunStyleEntryKindBoss || kind == cls; }

class CRunStyleEntry final : public CZelImplementation<IRunStyleEntry> {
public:
    explicit CRunStyleEntry(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 AddTo(IZelUnknown* runStyle, ClassID key, ClassID kind) override
    {
        InterfacePtr<IRunStyle> style(runStyle, IRunStyle::kDefaultIID);
        InterfacePtr<IBossIdentity> self(this, IBossIdentity::kDefaultIID);
        // All checks come before any change: on failure neither the key nor the style is altered.
        // The kind must be the common entry kind or exactly this boss's own class; another entry
        // class is refused.
        if (!style || !self || !IsOfKind(self->GetClass(), kind))
            return kFalse;
        m_key = key;
        // The style takes its own reference to this entry and drops any earlier entry under the
        // same key.
        style->PutEntry(key, this);
        return kTrue;
    }
    // kInvalidClass until an AddTo succeeds, then the key of the latest success. An entry added to
    // two styles under different keys reports only the second key.
    ClassID GetKey() override { return m_key; }

private:
    ClassID m_key = kInvalidClass;
};

// The value of an attribute boss through its value interface; T{} when it
// has none.
template <class I, class T = decltype(std::declval<I&>().Get())>
std::decay_t<T> ValueOf(IZelUnknown* attribute, ZelIID iid = I::kDefaultIID)
{
    // The interface is let go when this function returns, so the result is a decayed copy and not
    // a reference into it, even where Get returns a reference.
    InterfacePtr<I> value(attribute, iid);
    return value ? value->Get() : std::decay_t<T>{};
}

double Real(IZelUnknown* a) { return ValueOf<ITextAttrRealNumber>(a); }
int16_t Short(IZelUnknown* a) { return ValueOf<ITextAttrInt16>(a); }

// Runs the writer at once and only if the style has the interface. That is why the lambdas below
// may capture by reference.
template <class I, class F>
void With(IZelUnknown* runStyle, F write)
{
    if (InterfacePtr<I> into{runStyle, I::kDefaultIID})
        write(into.get());
}

// The first number selects what is adjusted (word spacing, letter spacing or glyph scaling), the
// second selects desired, maximum or minimum, and the amount is the setting itself.
void WriteJustification(IZelUnknown* runStyle, int32_t means, int32_t value, double amount)
{
    With<IJustificationStyle>(runStyle, [&](IJustificationStyle* j) { j->SetJustificationValue(means, value, amount); });
}

} // namespace

// Copies one attribute's value into the matching style setter. The first switch returns for each
// class it knows; the rest fall through to the hyphenation switch, where an unknown class changes
// nothing. Most cases read through ValueOf, so an attribute without its value interface writes
// zero or false instead of leaving the style alone.
void WriteIntoRunStyle(ClassID cls, IZelUnknown* a, IZelUnknown* runStyle)
{
    using J = IJustificationStyle;
    switch (cls.Get()) {
    case 0x1b04: // pLastLineAlignment
        return With<ICompositionStyle>(runStyle, [&](ICompositionStyle* c) {
            // The same integer interface is asked for under an ID that names the meaning of the
            // number: alignment, case, character alignment or hyphenation mode each has its own.
            // With the default ID the lookup would be for a different interface.
            c->SetLastLineAlignment(ValueOf<ITextAttrInt32>(a, kTextAttrAlignmentIID));
        });
    case 0x1b05: // pBodyAlignment
        return With<ICompositionStyle>(
            runStyle, [&](ICompositionStyle* c) { c->SetAlignment(ValueOf<ITextAttrInt32>(a, kTextAttrAlignmentIID)); });
    case 0x1b6b: // pSingleWordAlignment
        return With<ICompositionStyle>(runStyle, [&](ICompositionStyle* c) {
            c->SetSingleWordAlignment(ValueOf<ITextAttrInt32>(a, kTextAttrAlignmentIID));
        });
    case 0x1b29: // pTabRuler
        // Tabs are read through a pointer tested first, so an attribute without tab data leaves
        // the style's tab stops as they are. The typeface case works the same way.
        if (InterfacePtr<ITextAttrTabs> tabs{a, ITextAttrTabs::kDefaultIID})
            With<ICompositionStyle>(runStyle, [&](ICompositionStyle* c) { c->SetTabStops(tabs->Get()); });
        return;
    case 0x1b16: // pLeftIndent
        return With<ICompositionStyle>(runStyle, [&](ICompositionStyle* c) { c->SetLeftIndent(Real(a)); });
    case 0x1b17: // pRightIndent
        return With<ICompositionStyle>(runStyle, [&](ICompositionStyle* c) { c->SetRightIndent(Real(a)); });
    case 0x1b18: // pFirstLineIndent
        return With<ICompositionStyle>(runStyle, [&](ICompositionStyle* c) { c->SetFirstLineIndent(Real(a)); });
    case 0x1b0d: // pDropCapCharacters
        return With<ICompositionStyle>(runStyle, [&](ICompositionStyle* c) { c->SetDropCapCharacters(Short(a)); });
    case 0x1b0e: // pDropCapLines
        return With<ICompositionStyle>(runStyle, [&](ICompositionStyle* c) { c->SetDropCapLines(Short(a)); });
    case 0x1b24: // cNoBreak
        return With<ICompositionStyle>(runStyle,
                                       [&](ICompositionStyle* c) { c->SetNoBreak(ValueOf<ITextAttrBoolean>(a)); });
    case 0x1b2d: return WriteJustification(runStyle, J::kWordSpacing, J::kDesired, Real(a));
    case 0x1b2e: return WriteJustification(runStyle, J::kWordSpacing, J::kMaximum, Real(a));
    case 0x1b2f: return WriteJustification(runStyle, J::kWordSpacing, J::kMinimum, Real(a));
    case 0x1b30: return WriteJustification(runStyle, J::kLetterSpacing, J::kDesired, Real(a));
    case 0x1b31: return WriteJustification(runStyle, J::kLetterSpacing, J::kMaximum, Real(a));
    case 0x1b32: return WriteJustification(runStyle, J::kLetterSpacing, J::kMinimum, Real(a));
    case 0x1b33: return WriteJustification(runStyle, J::kGlyphScaling, J::kDesired, Real(a));
    case 0x1b34: return WriteJustification(runStyle, J::kGlyphScaling, J::kMaximum, Real(a));
    case 0x1b35: return WriteJustification(runStyle, J::kGlyphScaling, J::kMinimum, Real(a));
    case 0x1b2b: // cFont
        return With<IRunFontStyle>(runStyle, [&](IRunFontStyle* f) { f->SetFontFamily(ValueOf<ITextAttrUID>(a)); });
    case 0x1b02: // cTypeface
        if (InterfacePtr<ITextAttrFont> typeface{a, ITextAttrFont::kDefaultIID})
            With<IRunFontStyle>(runStyle, [&](IRunFontStyle* f) { f->SetStyleName(typeface->GetStyleName()); });
        return;
    case 0x1b03: // cSize
        return With<IRunFontStyle>(runStyle, [&](IRunFontStyle* f) { f->SetPointSize(Real(a)); });
    case 0x1b0b: // cTracking
        return With<IRunFontStyle>(runStyle, [&](IRunFontStyle* f) { f->SetTracking(Real(a)); });
    case 0x1b06: // cHorizontalScale
        return With<IRunFontStyle>(runStyle, [&](IRunFontStyle* f) { f->SetXScale(Real(a)); });
    case 0x1b08: // cLigatures
        return With<IRunFontStyle>(runStyle, [&](IRunFontStyle* f) { f->SetLigatures(ValueOf<ITextAttrBoolean>(a)); });
    case 0x1b11: // cCase
        return With<IRunCharacterStyle>(runStyle, [&](IRunCharacterStyle* c) {
            c->SetCapitalization(ValueOf<ITextAttrInt32>(a, kTextAttrCaseIID));
        });
    case 0x1b13: // cKerning
        return With<IRunCharacterStyle>(runStyle, [&](IRunCharacterStyle* c) { c->SetKerning(Real(a)); });
    case 0x1b07: // cAutoPairKern
        // Here the value is a class ID naming the kerning method; the manual kerning amount is the
        // separate attribute above.
        return With<IRunCharacterStyle>(runStyle,
                                        [&](IRunCharacterStyle* c) { c->SetKerningMethod(ValueOf<ITextAttrClassID>(a)); });
    case 0x1b10: // cBaselineShift
        return With<IRunCharacterStyle>(runStyle, [&](IRunCharacterStyle* c) { c->SetBaselineShift(Real(a)); });
    case 0x1b3e: // cHang: the CJK character alignment
        return With<IRunCharacterStyle>(runStyle, [&](IRunCharacterStyle* c) {
            c->SetCharacterAlignment(ValueOf<ITextAttrInt32>(a, kTextAttrCharAlignIID));
        });
    default: break;
    }
    // Reached only for classes the first switch did not take. All of these share one target
    // interface, so it is looked up once around the switch.
    With<IHyphenationStyle>(runStyle, [&](IHyphenationStyle* h) {
        switch (cls.Get()) {
        case 0x1b1f: // pHyphenation
            return h->SetHyphenationMode(ValueOf<ITextAttrInt32>(a, kTextAttrHyphenationIID));
        case 0x1b25: return h->SetHyphenationZone(Real(a));          // pHyphenationZone
        case 0x1b14: return h->SetConsecutiveLimit(Short(a));        // pHyphenationLadderLimit
        case 0x1b23: return h->SetMinimumWordLength(Short(a));       // pShortestWordHyphenated
        case 0x1b20: return h->SetAfterFirst(Short(a));              // pMinCharBeforeHyphen
        case 0x1b21: return h->SetBeforeLast(Short(a));              // pMinCharAfterHyphen
        case 0x1b83: return h->SetHyphenationWeight(Short(a));       // pHyphenationWeight
        case 0x1b22: return h->SetHyphenateCapitals(ValueOf<ITextAttrBoolean>(a)); // pHyphenateCapitals
        case 0x1b1d: return h->SetLanguage(ValueOf<ITextAttrUID>(a)); // cLanguage
        default: return;
        }
    });
}

// Binds the implementations to their IDs, then builds the classes from those IDs, the entry kind
// before the entry class that names it as parent. The strings returned by the class registrations
// are joined for the caller.
std::string RegisterRunStyles(HostRegistrar& r)
{
    r.Implementation<CRunStyle>(kRunStyleImpl);
    r.Implementation<CCompositionStyle>(kCompositionStyleImpl);
    r.Implementation<CRunStyleFeatures>(kRunStyleFeaturesImpl);
    r.Implementation<CRunStyleEntry>(kRunStyleEntryImpl);
    // WriteIntoRunStyle also asks for font, character, justification and hyphenation interfaces,
    // which are not in this list. On a style that has not gained them from an add-in, With skips
    // those attributes.
    std::string e = r.Class(kRunStyleBoss, kInvalidClass,
                            {{IRunStyle::kDefaultIID.Get(), kRunStyleImpl.Get()},
                             {ICompositionStyle::kDefaultIID.Get(), kCompositionStyleImpl.Get()},
                             {IRunStyleFeatures::kDefaultIID.Get(), kRunStyleFeaturesImpl.Get()}});
    // Carries no interfaces; it serves as the common parent and as the kind value that IsOfKind
    // accepts for any entry.
    e += r.Class(kRunStyleEntryKindBoss, kInvalidClass, {});
    e += r.Class(kRunStyleEntryBoss, kRunStyleEntryKindBoss, {{IRunStyleEntry::kDefaultIID.Get(), kRunStyleEntryImpl.Get()}});
    return e;
}

} // namespace host
