// Flattener settings: the transient implementation that commands and the
// style dialog carry, and the persistent one of styles and spreads, whose
// setters store only what differs.
#include "Required/Transparency/interfaces/IFlattenerSettings.h"

#include "Platform/Public/IStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WLocaleSetting.h"
#include "PluginFrame/ImplementationRecord.h"

#include <cmath>

namespace transparency {

namespace {

// The Japanese editions start both resolutions at 400.
double DefaultResolution(double roman) { return WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet ? 400.0 : roman; }

} // namespace

// Holds one set of flattener values, and kPersistent picks at compile time what a setter does with
// them. With true, Store drops a value equal to the held one and otherwise marks the object dirty;
// with false it simply assigns. Getters, copying, comparison and description are common to both,
// so a further value needs its place in CopyFrom and IsEqual, and in ReadWrite if it is to be
// stored.
template <bool kPersistent>
class CFlattenerSettingsT : public CZelImplementation<IFlattenerSettings> {
public:
    explicit CFlattenerSettingsT(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t GetOverrideMask() override { return m_mask; }
    void SetOverrideMask(int32_t v) override { Store(m_mask, v); }
    int32_t GetFlagOverrideMask() override { return m_flagMask; }
    void SetFlagOverrideMask(int32_t v) override
    {
        // Compared in both implementations; never stored.
        if (v == m_flagMask)
            return;
        m_flagMask = v;
        if constexpr (kPersistent)
            ZelUnknownDirty(kInvalidImpl, kTrue);
    }
    int32_t GetFlatteningOn() override { return m_on; }
    void SetFlatteningOn(int32_t v) override { Store(m_on, v); }
    int32_t GetFlattenerLevel() override { return m_level; }
    void SetFlattenerLevel(int32_t v) override { Store(m_level, v); }
    int32_t GetFlattenerFlags() override { return m_flags; }
    void SetFlattenerFlags(int32_t v) override { Store(m_flags, v); }
    double GetGradientResolution() override { return m_gradient; }
    void SetGradientResolution(double v) override { Store(m_gradient, v); }
    double GetFlattenerResolution() override { return m_flattener; }
    void SetFlattenerResolution(double v) override { Store(m_flattener, v); }
    double GetRasterValue1() override { return m_raster1; }
    void SetRasterValue1(double v) override { Store(m_raster1, v); }
    double GetRasterValue2() override { return m_raster2; }
    void SetRasterValue2(double v) override { Store(m_raster2, v); }

    // Goes through this object's own setters, so a persistent target is marked dirty just for the
    // values that differ. The flag override mask is not copied; a caller that needs it sets it
    // separately, as the style editor does for its dialog.
    void CopyFrom(IFlattenerSettings* o) override
    {
        // A null source or the object itself leaves the values as they are.
        if (!o || o == this)
            return;
        SetOverrideMask(o->GetOverrideMask());
        SetFlatteningOn(o->GetFlatteningOn());
        SetFlattenerLevel(o->GetFlattenerLevel());
        SetFlattenerFlags(o->GetFlattenerFlags());
        SetGradientResolution(o->GetGradientResolution());
        SetFlattenerResolution(o->GetFlattenerResolution());
        SetRasterValue1(o->GetRasterValue1());
        SetRasterValue2(o->GetRasterValue2());
    }
    bool16 IsEqual(IFlattenerSettings* o) override
    {
        // The same tolerance as in Store. A NaN is near nothing, not even another NaN, because the
        // comparison with it is false.
        auto near = [](double a, double b) { return std::fabs(a - b) < 1e-8; };
        if (!o)
            return kFalse;
        const bool same = m_mask == o->GetOverrideMask() && m_on == o->GetFlatteningOn() &&
                          m_level == o->GetFlattenerLevel() && m_flags == o->GetFlattenerFlags() &&
                          near(m_gradient, o->GetGradientResolution()) && near(m_flattener, o->GetFlattenerResolution()) &&
                          near(m_raster1, o->GetRasterValue1()) && near(m_raster2, o->GetRasterValue2());
        // The persistent form leaves the flag override mask out, in line with ReadWrite, which
        // does not store it; the transient form requires it to match too.
        return same && (kPersistent || m_flagMask == o->GetFlagOverrideMask());
    }
    // Builds the lines in display order: level, flattener resolution, gradient resolution, then
    // three flags. The caller receives the reference that forget() gives up.
    IDescription* QueryDescription() override
    {
        InterfacePtr<IDescription> d(CreateObjectTyped<IDescription>(kDescriptionBoss));
        Utils<IDescriptionUtils> u;
        if (!d || !u)
            return nullptr;
        static const char* const kLevels[] = {"FlatSt_LowLevel", "FlatSt_MedLowLevel", "FlatSt_MedLevel",
                                              "FlatSt_MedHighLevel", "FlatSt_HighLevel"};
        // Levels count from 1, the table from 0: level 3 reads kLevels[2], the medium text. A
        // level outside 1 to 5 must not index the table and shows a blank instead.
        const bool known = m_level >= 1 && m_level <= 5;
        u->AddTextLine(d, ZelString("FlatSt_FlattenerLevelFormat"), ZelString(known ? kLevels[m_level - 1] : " "),
                       known ? kTrue : kFalse);
        AddResolution(u, d, "FlatSt_ExternalResFormat", m_flattener);
        AddResolution(u, d, "FlatSt_InternalResFormat", m_gradient);
        u->SetBoolKeys(ZelString("FlatSt_FlagOn"), ZelString("FlatSt_FlagOff"));
        u->AddBoolLine(d, ZelString("FlatSt_TextToOutlinesFormat"), (m_flags & kFlagTextToOutlines) ? kTrue : kFalse);
        u->AddBoolLine(d, ZelString("FlatSt_StrokesToFillsFormat"), (m_flags & kFlagStrokesToFills) ? kTrue : kFalse);
        u->AddBoolLine(d, ZelString("FlatSt_ClipComplexRgnsFormat"), (m_flags & kFlagClipComplexRegions) ? kTrue : kFalse);
        return d.forget();
    }

protected:
    // A resolution of zero, within 1e-8, is shown as "Auto"; 300 is shown as a number.
    static void AddResolution(IDescriptionUtils* u, IDescription* d, const char* key, double value)
    {
        if (std::fabs(value) >= 1e-8)
            u->AddRealLine(d, ZelString(key), value);
        else
            u->AddTextLine(d, ZelString(key), ZelString("Auto"), kTrue);
    }
    void Store(int32_t& field, int32_t v)
    {
        if constexpr (kPersistent) {
            if (field == v)
                return;
            field = v;
            ZelUnknownDirty(kInvalidImpl, kTrue);
        } else {
            field = v;
        }
    }
    // For the persistent form, a change from 300 to 300.000000001 is below the tolerance and is
    // dropped. NaN passes this comparison and would be stored, which is why the commands test for
    // finite values before they copy.
    void Store(double& field, double v)
    {
        if constexpr (kPersistent) {
            if (std::fabs(field - v) < 1e-8)
                return;
            field = v;
            ZelUnknownDirty(kInvalidImpl, kTrue);
        } else {
            field = v;
        }
    }

    // With no bits set here, a spread overrides nothing of the style it is flattened with.
    int32_t m_mask = 0;
    // Lives in memory only: ReadWrite leaves it out and CopyFrom does not carry it.
    int32_t m_flagMask = 0;
    int32_t m_on = 1;
    int32_t m_level = 3;
    int32_t m_flags = 0;
    // Both defaults are taken when the object is constructed, so they follow the locale in force
    // at that moment.
    double m_gradient = DefaultResolution(150.0);
    double m_flattener = DefaultResolution(300.0);
    double m_raster1 = 2.0;
    double m_raster2 = 800.0;
};

class CFlattenerSettings : public CFlattenerSettingsT<false> {
public:
    using CFlattenerSettingsT::CFlattenerSettingsT;
};

class CPersistFlattenerSettings : public CFlattenerSettingsT<true> {
public:
    using CFlattenerSettingsT::CFlattenerSettingsT;
    // The same calls read and write, so their order is the stored layout. They fill the fields
    // directly rather than through Store, so reading does not mark the object dirty.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferInt32(m_mask);
        s->XferInt32(m_on);
        s->XferInt32(m_level);
        s->XferInt32(m_flags);
        s->XferReal(m_gradient);
        s->XferReal(m_flattener);
        s->XferReal(m_raster1);
        s->XferReal(m_raster2);
        // The stream holds no flag override mask, so a value left from before the read is cleared.
        if (s->IsReading())
            m_flagMask = 0;
    }
};

ZEL_REGISTER_IMPLEMENTATION(CFlattenerSettings, kFlattenerSettingsImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CPersistFlattenerSettings, kPersistFlattenerSettingsImpl)

} // namespace transparency
