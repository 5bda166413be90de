// The asset URL panel's view: a palette panel of one fixed height that is
// never narrower than its contents. Sizes within 1e-8 of a bound count as
// on it, so a size that went through a conversion back and forth is not
// changed again.
#include "Plug-ins/Workflow/Workflow/WorkflowIDs.h"

#include "PluginFrame/ImplementationRecord.h"
#include "Platform/Vistrel/PalettePanels.h"

#include <cmath>

namespace workflow {

namespace {

constexpr double kAssetURLPanelMinWidth = 207;
constexpr double kAssetURLPanelHeight = 112;
constexpr double kTolerance = 1e-8;

class CAssetURLPanelView : public vistrel::PalettePanelView {
public:
    explicit CAssetURLPanelView(IZelUnknown* boss) : PalettePanelView(boss) {}
    ZelPoint ConstrainDimensions(const ZelPoint& wanted) override
    {
        ZelPoint allowed = wanted;
        if (double(wanted.x) < kAssetURLPanelMinWidth - kTolerance)
            allowed.x = kAssetURLPanelMinWidth;
        if (std::fabs(double(wanted.y) - kAssetURLPanelHeight) > kTolerance)
            allowed.y = kAssetURLPanelHeight;
        return allowed;
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CAssetURLPanelView, kAssetURLPanelViewImpl)

} // namespace workflow
