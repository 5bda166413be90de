// The run style's font and character settings (IRunFontStyle and
// IRunCharacterStyle, added to the run style 0x21e): the values the
// character attributes in force write into them, for the composer's
// shaping and placement. Out-of-range values written are refused, so the run
// keeps the last sound one (the same bounds the host's own looks keep).
#include "Platform/Host/Text/ComposedLinesPart.h"

#include "Platform/Public/IRunCharacterStyle.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

// Keeps the font and character values of a run: setters take what the attributes write, getters
// return it unchanged. Two ways of guarding a value are used. Point size, tracking and horizontal
// scale are pulled to the nearest limit when finite, while capitals, kerning, baseline shift and
// character alignment outside their ranges leave the earlier value in place. RegisterRunFontStyle
// adds both classes to the run-style class, where callers find them by interface.
class CRunFontStyle final : public CZelImplementation<IRunFontStyle> {
public:
    explicit CRunFontStyle(IZelUnknown* boss) : CZelImplementation(boss) {}
    UID GetFontFamily() override { return m_family; }
    ZelString GetStyleName() override { return m_style; }
    double GetPointSize() override { return m_size; }
    double GetTracking() override { return m_tracking; }
    double GetXScale() override { return m_scale; }
    bool16 GetLigatures() override { return m_ligatures; }
    void SetFontFamily(UID family) override { m_family = family; }
    void SetStyleName(const ZelString& name) override { m_style = name; }
    void SetPointSize(double size) override
    {
        // Zero, negative and non-finite sizes change nothing; the rest are brought into 0.1 to
        // 1296, so 2000 is stored as 1296 and 0.05 as 0.1.
        if (std::isfinite(size) && size > 0)
            m_size = std::clamp(size, 0.1, 1296.0);
    }
    void SetTracking(double tracking) override
    {
        // The finiteness test has to come first, because std::clamp hands a NaN straight back.
        // Negative tracking is allowed, so there is no test of the sign.
        if (std::isfinite(tracking))
            m_tracking = std::clamp(tracking, -1000.0, 10000.0);
    }
    void SetXScale(double scale) override
    {
        // A factor, where 1 is the natural width: 20 is stored as 10, while 0 or a negative value
        // is ignored.
        if (std::isfinite(scale) && scale > 0)
            m_scale = std::clamp(scale, 0.01, 10.0);
    }
    void SetLigatures(bool16 on) override { m_ligatures = on ? kTrue : kFalse; }

private:
    UID m_family = kInvalidUID;
    ZelString m_style;
    // These values are what a run reports until an attribute writes another.
    double m_size = 12;
    double m_tracking = 0;
    double m_scale = 1;
    bool16 m_ligatures = kTrue;
};

class CRunCharacterStyle final : public CZelImplementation<IRunCharacterStyle> {
public:
    explicit CRunCharacterStyle(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetCapitalization() override { return m_case; }
    double GetKerning() override { return m_kerning; }
    ClassID GetKerningMethod() override { return m_method; }
    double GetBaselineShift() override { return m_shift; }
    int32_t GetCharacterAlignment() override { return m_alignment; }
    void SetCapitalization(int32_t value) override
    {
        // Refused and not clamped, since the nearest number would be a different setting.
        if (value >= 0 && value <= 3)
            m_case = value;
    }
    void SetKerning(double ems) override
    {
        // The automatic value exactly, as the attribute keeps its default.
        if (ems == kAutomaticKerning || (std::isfinite(ems) && ems >= -1 - 1e-8 && ems <= 10 + 1e-8))
            m_kerning = ems;
    }
    void SetKerningMethod(ClassID method) override { m_method = method; }
    void SetBaselineShift(double points) override
    {
        // The limit holds in both directions, from -5000 to 5000 points, with the same small slack
        // as kerning.
        if (std::isfinite(points) && std::fabs(points) <= 5000 + 1e-8)
            m_shift = points;
    }
    void SetCharacterAlignment(int32_t value) override
    {
        if (value >= 0 && value <= 5)
            m_alignment = value;
    }

private:
    int32_t m_case = 0;
    // Automatic until a number is written, so a getter's caller must test for this value before
    // using it as ems.
    double m_kerning = kAutomaticKerning;
    ClassID m_method = kInvalidClass;
    double m_shift = 0;
    int32_t m_alignment = 0;
};

} // namespace

void RegisterRunFontStyle(HostRegistrar& r)
{
    r.Implementation<CRunFontStyle>(kRunFontStyleImpl);
    r.Implementation<CRunCharacterStyle>(kRunCharacterStyleImpl);
    // The IDs here must match the two registrations above, each beside the interface its class
    // implements.
    r.AddIn(kRunStyleBoss, {{IRunFontStyle::kDefaultIID.Get(), kRunFontStyleImpl.Get()},
                            {IRunCharacterStyle::kDefaultIID.Get(), kRunCharacterStyleImpl.Get()}});
}

} // namespace host
