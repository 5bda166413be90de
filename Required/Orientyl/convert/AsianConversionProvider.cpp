// The conversion steps of this plug-in's stored data: one, from format 4.7
// to 4.8, which converts the CJK story strand's record through the host's
// strand conversion. Classes are never renamed or dropped.
#include "Platform/Public/IConversionProvider.h"
#include "Platform/Public/StrandConversion.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"

namespace orientyl {
namespace {

class CAsianConversionProvider final : public CConversionProvider {
public:
    explicit CAsianConversionProvider(IZelUnknown* boss) : CConversionProvider(kOrientylPlugInID, boss) {}

    void ConvertImplementationData(ImplementationID* outID, ImplementationID id, void*, int32_t n, int32_t length,
                                   IZelStream* in, IZelStream* out, void*) override
    {
        if (outID)
            *outID = id;
        if (n == 0 && id == kAsianStrandImpl && length > 0 && in && out)
            ConvertCStrandImpl(in, out);
    }
    void ConvertClassID(ClassID* outClass, ClassID cls, void*, int32_t) override
    {
        if (outClass)
            *outClass = cls;
    }
    int32_t CountConversions() override { return 1; }
    void GetNthConversion(int32_t n, VersionID* from, VersionID* to) override
    {
        if (n != 0)
            return;
        if (from)
            *from = {kOrientylPlugInID, 4, 7};
        if (to)
            *to = {kOrientylPlugInID, 4, 8};
    }
    bool16 ShouldConvertImplementation(ImplementationID id, void*, int32_t n) override
    {
        return n == 0 && id == kAsianStrandImpl ? kTrue : kFalse;
    }
    int32_t ShouldConvertClass(ClassID, void*, int32_t) override { return kNoConversion; }
};

} // namespace
} // namespace orientyl

ZEL_REGISTER_IMPLEMENTATION(orientyl::CAsianConversionProvider, kAsianConversionProviderImpl)
