// The conversion steps of this plug-in's stored data: one, from format 4.7
// to 4.8, which converts the CJK story strand's record through the host's
// strand conversion. Classes are never renamed or dropped.
#include "Platform/Public/IConversionProvider.h"
#include "Platform/Public/StrandConversion.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"

namespace orientyl {
namespace {

class CAsianConversionProvider final : public COneStepConversionProvider {
public:
    explicit CAsianConversionProvider(IZelUnknown* boss)
        : COneStepConversionProvider(kOrientylPlugInID, boss, {kOrientylPlugInID, 4, 7}, {kOrientylPlugInID, 4, 8},
                                     {kAsianStrandImpl})
    {
    }

    void ConvertImplementationData(ImplementationID* outID, ImplementationID id, void*, int32_t n, int32_t length,
                                   IZelStream* in, IZelStream* out, void*) override
    {
        if (outID)
            *outID = id;
        if (n == 0 && id == kAsianStrandImpl && length > 0 && in && out)
            ConvertCStrandImpl(in, out);
    }
};

} // namespace
} // namespace orientyl

ZEL_REGISTER_IMPLEMENTATION(orientyl::CAsianConversionProvider, kAsianConversionProviderImpl)
