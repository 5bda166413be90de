// One component of a composite font: the font, face, size, baseline and
// scales of a class of characters and the code ranges it covers. Persistent
// in the composite font's database; every setter marks the object changed.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICharCodeUtils.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IZelFont.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Mosaicor/MosaicorIDs.h"
#include "Required/Mosaicor/model/CodeRanges.h"
#include "Required/Mosaicor/model/FontNames.h"

#include <algorithm>

namespace mosaicor {
namespace {

// Bytes of one stored range: int16 first, last, target, int32 flag.
constexpr int64_t kStoredRangeBytes = 10;

bool StreamHolds(IZelStream* s, int64_t bytes)
{
    const int64_t size = s->Size(), at = s->Tell();
    return bytes >= 0 && (size < 0 || at < 0 || size - at >= bytes);
}

class CCompositeFontComponent final : public CZelImplementation<ICompositeFontComponent> {
public:
    explicit CCompositeFontComponent(IZelUnknown* boss) : CZelImplementation(boss) {}

    void ClearRanges() override
    {
        if (m_ranges.empty())
            return;
        m_ranges.clear();
        MarkDirty();
    }
    void ResetToDefaults() override
    {
        // The default family of the workspace whose database holds the
        // component (so its UID is one of this database); its regular face
        // stands for the font manager's default font until the manager
        // names one.
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<IFontFamilyList> families(QueryFamilyList(db));
        m_font = families ? families->GetDefaultFamilyUID() : kInvalidUID;
        m_style = ZelString("Regular");
        if (InterfacePtr<IFontFamily> family{db, m_font, IFontFamily::kDefaultIID}; family && m_font != kInvalidUID)
            if (InterfacePtr<IFontMgr> fonts{gPlugInHost, IFontMgr::kDefaultIID}) {
                const std::vector<ZelString> styles = fonts->GetStyleNames(family->GetFamilyName());
                if (!styles.empty() && std::find(styles.begin(), styles.end(), m_style) == styles.end())
                    m_style = styles.front();
            }
        m_size = 100;
        m_baseline = 0;
        m_horizontal = m_vertical = 100;
        m_primary = 1;
        m_ranges.clear();
        m_switches = {0, 0, 0, 0};
        MarkDirty();
    }
    void SetName(const ZelString& name, bool16 translate) override
    {
        m_name = name;
        m_name.SetTranslatable(translate);
        MarkDirty();
    }
    void SetName(const ZelString& name) override
    {
        m_name = name;
        MarkDirty();
    }
    const ZelString& GetName() override { return m_name; }
    void SetFontUID(UID family) override { Set(m_font, family); }
    UID GetFontUID() override { return m_font; }
    void SetStyleName(const ZelString& style) override
    {
        m_style = style;
        MarkDirty();
    }
    const ZelString& GetStyleName() override { return m_style; }
    void SetSize(double v) override { Set(m_size, v); }
    double GetSize() override { return m_size; }
    void SetBaseline(double v) override { Set(m_baseline, v); }
    double GetBaseline() override { return m_baseline; }
    void SetHorizontalScale(double v) override { Set(m_horizontal, v); }
    double GetHorizontalScale() override { return m_horizontal; }
    void SetVerticalScale(double v) override { Set(m_vertical, v); }
    double GetVerticalScale() override { return m_vertical; }
    void SetPrimary(int16_t v) override { Set(m_primary, v); }
    int16_t GetPrimary() override { return m_primary; }
    void SetRanges(const std::vector<CompositeFontRange>& ranges) override { Set(m_ranges, ranges); }
    std::vector<CompositeFontRange> GetRanges() override { return m_ranges; }
    // A component set in a composite font of the font folder (technology
    // 4) maps each range to the character that font's component face gives
    // the glyph of the range's first code; other ranges stand. The family
    // is the context's database's (else the component's own).
    std::vector<CompositeFontRange> GetResolvedRanges(IZelUnknown* context) override
    {
        std::vector<CompositeFontRange> ranges = m_ranges;
        if (m_font == kInvalidUID)
            return ranges;
        IDataBase* db = context ? ::GetDataBase(context) : nullptr;
        InterfacePtr<IZelFont> composite(QueryCompositeFamilyFont(db ? db : ::GetDataBase(this), m_font, m_style));
        if (!composite)
            return ranges;
        for (CompositeFontRange& r : ranges)
            if (const uint32_t c = ComponentCharOfChar(*composite, r.first); c > 0 && c <= 0xffff)
                r.target = uint16_t(c);
        return ranges;
    }
    void ConvertLegacyRanges() override
    {
        const bool userDefined = PredefinedClassIndex(m_name.GetPlatformString()) < 0;
        // The CJK plug-in's character-code utilities convert each code in
        // the script its range flag names (1 Japanese: Shift-JIS), whatever
        // the host's own script; a code they give no character for (0) is
        // left out. A host without them keeps the codes.
        Utils<ICharCodeUtils> codes;
        m_ranges = mosaicor::ConvertLegacyRanges(m_ranges, userDefined, [&codes](uint16_t c, int32_t flag) {
            if (!codes)
                return c;
            codes->NativeToUnicodeWithScript(c, flag);
            return c;
        });
        MarkDirty();
    }
    void AddRange(uint16_t first, uint16_t last, uint16_t target, int32_t flag) override
    {
        MergeRange(m_ranges, {first, last, target, flag});
        MarkDirty();
    }
    void AddRangeRecord(uint16_t first, uint16_t last, uint16_t target, int32_t flag) override
    {
        AddRange(first, last, target, flag);
    }
    void AddIdentityRange(uint16_t first, uint16_t last, int32_t flag) override { AddRange(first, last, first, flag); }
    void AddIdentityRangeRecord(uint16_t first, uint16_t last, int32_t flag) override
    {
        AddRange(first, last, first, flag);
    }
    WideString GetCoveredCharactersWide() override { return WideString(CoveredCharacters(m_ranges)); }
    ZelString GetCoveredCharacters() override { return WideString(CoveredCharacters(m_ranges)).ToZelString(); }
    void SetCoveredCharacters(const ZelString& text) override
    {
        // The legacy marker range (a user-defined row of the old form) keeps
        // its ranges.
        if (!m_ranges.empty() && (m_ranges[0].first & 0xe000) == 0xe000 && m_ranges[0].target == 0xe040 &&
            m_ranges[0].flag == -1)
            return;
        const int32_t flag = int8_t(text.GetScript());
        m_ranges = RangesForCharacters(m_ranges, zeltext::UTF8ToUTF16(text.GetPlatformString()), flag);
        MarkDirty();
    }
    bool16 MapCode(int32_t code, int32_t* target) override { return mosaicor::MapCode(m_ranges, code, target); }
    bool16 MapCodeWithFlag(int32_t value, int32_t* result) override
    {
        return mosaicor::MapCodeWithFlag(m_ranges, value, result);
    }
    bool16 AcceptsFlag(int32_t flag) override { return mosaicor::AcceptsFlag(m_ranges, flag); }
    void CopyFrom(ICompositeFontComponent* other) override
    {
        if (!other || other == this)
            return;
        m_name = other->GetName();
        m_font = other->GetFontUID();
        m_style = other->GetStyleName();
        m_size = other->GetSize();
        m_baseline = other->GetBaseline();
        m_horizontal = other->GetHorizontalScale();
        m_vertical = other->GetVerticalScale();
        m_primary = other->GetPrimary();
        m_ranges = other->GetRanges();
        m_switches = other->GetSwitches();
        MarkDirty();
    }
    // name, font reference, style, size, baseline, scales, primary, int16
    // range count and the ranges, four int16 switches. A count the stream
    // cannot hold fails the read. The family belongs to the workspace's
    // font list, not to the component: a copy into another database names
    // none (the copier binds the family there by name) and never carries a
    // family object along.
    void ReadWrite(IZelStream* s, ImplementationID) override
    {
        s->XferString(m_name);
        s->XferWeakReference(m_font);
        s->XferString(m_style);
        s->XferReal(m_size);
        s->XferReal(m_baseline);
        s->XferReal(m_horizontal);
        s->XferReal(m_vertical);
        bool16 primary = m_primary != 0;
        s->XferBool16(primary);
        m_primary = primary ? 1 : 0;
        int16_t count = int16_t(m_ranges.size());
        s->XferInt16(count);
        if (s->IsReading()) {
            m_ranges.clear();
            if (s->GetStreamState() == kStreamStateFailed || count < 0 ||
                !StreamHolds(s, int64_t(count) * kStoredRangeBytes + 8)) {
                s->SetFailed();
                return;
            }
            m_ranges.resize(size_t(count));
        }
        for (CompositeFontRange& r : m_ranges) {
            int16_t first = int16_t(r.first), last = int16_t(r.last), target = int16_t(r.target);
            s->XferInt16(first);
            s->XferInt16(last);
            s->XferInt16(target);
            s->XferInt32(r.flag);
            r.first = uint16_t(first);
            r.last = uint16_t(last);
            r.target = uint16_t(target);
        }
        for (int16_t& sw : m_switches)
            s->XferInt16(sw);
    }
    void ClearSwitches() override { m_switches = {0, 0, 0, 0}; }
    CompositeFontSwitches GetSwitches() override { return m_switches; }
    bool16 IsFirstSwitchOn() override { return m_switches[0] == 1; }
    void SetSwitches(int16_t on) override
    {
        const int16_t v = on == 1 ? 1 : 0;
        m_switches = {v, v, v, v};
        MarkDirty();
    }

private:
    template <class T>
    void Set(T& field, const T& value)
    {
        field = value;
        MarkDirty();
    }

    ZelString m_name;
    UID m_font = kInvalidUID;
    ZelString m_style;
    double m_size = 100;
    double m_baseline = 0;
    double m_horizontal = 100;
    double m_vertical = 100;
    int16_t m_primary = 1;
    std::vector<CompositeFontRange> m_ranges;
    CompositeFontSwitches m_switches{0, 0, 0, 0};
};

} // namespace
} // namespace mosaicor

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(mosaicor::CCompositeFontComponent, kCompositeFontComponentImpl)
