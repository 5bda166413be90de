// The run style's font (IRunFontStyle, added to the run style 0x21e): the
// values the character attributes in force write into it, for the
// composer's shaping. Out-of-range values written are refused, so the run
// keeps the last sound one (the same bounds the host's own looks keep).
#include "Platform/Host/Text/ComposedLinesPart.h"

#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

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
        if (std::isfinite(size) && size > 0)
            m_size = std::clamp(size, 0.1, 1296.0);
    }
    void SetTracking(double tracking) override
    {
        if (std::isfinite(tracking))
            m_tracking = std::clamp(tracking, -1000.0, 10000.0);
    }
    void SetXScale(double scale) override
    {
        if (std::isfinite(scale) && scale > 0)
            m_scale = std::clamp(scale, 0.01, 10.0);
    }
    void SetLigatures(bool16 on) override { m_ligatures = on ? kTrue : kFalse; }

private:
    UID m_family = kInvalidUID;
    ZelString m_style;
    double m_size = 12;
    double m_tracking = 0;
    double m_scale = 1;
    bool16 m_ligatures = kTrue;
};

} // namespace

void RegisterRunFontStyle(HostRegistrar& r)
{
    r.Implementation<CRunFontStyle>(kRunFontStyleImpl);
    r.AddIn(kRunStyleBoss, {{IRunFontStyle::kDefaultIID.Get(), kRunFontStyleImpl.Get()}});
}

} // namespace host
