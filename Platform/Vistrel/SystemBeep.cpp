// The headless system beep: counted, never heard.
#include "Platform/Vistrel/SystemBeep.h"

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/ZelImplementation.h"

namespace vistrel {

namespace {

// Puts a counter on the utilities boss: Beep raises it, CountBeeps reads it back, and nothing here
// resets it.
constexpr ImplementationID kSystemBeepImpl{0x7fca2};

class CSystemBeep final : public CZelImplementation<ISystemBeep> {
public:
    explicit CSystemBeep(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Beep() override { ++m_beeps; }
    int32_t CountBeeps() override { return m_beeps; }

private:
    int32_t m_beeps = 0;
};

} // namespace

void RegisterSystemBeep(host::HostRegistrar& r)
{
    r.Implementation<CSystemBeep>(kSystemBeepImpl);
    // Ties the interface ID to the implementation registered above; both calls must name the same
    // implementation ID.
    r.AddIn(host::kUtilsBoss, {{ISystemBeep::kDefaultIID.Get(), kSystemBeepImpl.Get()}});
}

} // namespace vistrel
