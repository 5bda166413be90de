// The page setup on both workspace classes (IPageSetupPrefs 0x515): plain
// stored fields, each setter marking the workspace changed.
#include "Platform/Host/Documents/PageSetupPrefsPart.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/IPageSetupPrefs.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/ZelImplementation.h"

namespace host {

namespace {

class CPageSetupPrefs final : public CZelImplementation<IPageSetupPrefs> {
public:
    explicit CPageSetupPrefs(IZelUnknown* boss) : CZelImplementation(boss) {}

    int16_t GetPagesPerSpread() override { return m_mode; }
    void SetPagesPerSpread(int16_t mode) override
    {
        if (mode == kSingleSided || mode == kFacingPages)
            ChangeStored(m_mode, mode);
    }
    bool16 GetRightToLeftBinding() override { return m_rightToLeft; }
    void SetRightToLeftBinding(bool16 on) override { ChangeStored(m_rightToLeft, on ? kTrue : kFalse); }

    // A record cut short or out of range reads as the defaults.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        int16_t mode = m_mode;
        bool16 rightToLeft = m_rightToLeft;
        s->XferInt16(mode);
        s->XferBool16(rightToLeft);
        if (!s->IsReading())
            return;
        const bool good = s->GetStreamState() == kStreamStateGood && (mode == kSingleSided || mode == kFacingPages);
        m_mode = good ? mode : int16_t{kSingleSided};
        m_rightToLeft = good && rightToLeft ? kTrue : kFalse;
    }

private:
    int16_t m_mode = kSingleSided;
    bool16 m_rightToLeft = kFalse;
};

} // namespace

std::string RegisterPageSetupPrefsPart(HostRegistrar& r)
{
    r.Implementation<CPageSetupPrefs>(kPageSetupPrefsImpl);
    r.AddIn(kSessionWorkspaceBoss, {{IPageSetupPrefs::kDefaultIID.Get(), kPageSetupPrefsImpl.Get()}});
    r.AddIn(kDocWorkspaceBoss, {{IPageSetupPrefs::kDefaultIID.Get(), kPageSetupPrefsImpl.Get()}});
    return {};
}

} // namespace host
