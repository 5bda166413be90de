// How documents of table format 4.3 come up to 4.4: the content class 0xb661
// no longer exists, so its objects are dropped and the store registries
// forget the content store of that class.
#include "Platform/Public/IConversionProvider.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/grid/TableStoreRegistry.h"

namespace gridmere {

namespace {

constexpr PluginID kGridmerePlugin{0xb601};

class CTableConversionProvider : public COneStepConversionProvider {
public:
    explicit CTableConversionProvider(IZelUnknown* boss)
        : COneStepConversionProvider(kGridmerePlugin, boss, {kGridmerePlugin, 4, 3}, {kGridmerePlugin, 4, 4},
                                     {kTableStoreRegistryImpl})
    {
        RemoveClass(ClassID(0xb652), 4, 4);
        RemoveClass(kRemovedContentStoreBoss, 4, 4);
        RemoveClass(ClassID(0xb6a2), 4, 4);
    }

    void ConvertImplementationData(ImplementationID* outID, ImplementationID id, void*, int32_t n, int32_t length,
                                   IZelStream* in, IZelStream* out, void*) override
    {
        if (outID)
            *outID = id;
        if (n == 0 && id == kTableStoreRegistryImpl && length > 0 && in && out && !ConvertStoreRegistry(in, out))
            out->SetFailed();
    }
    void ConvertClassID(ClassID* outClass, ClassID cls, void*, int32_t n) override
    {
        if (outClass)
            *outClass = n == 0 && cls == kRemovedContentStoreBoss ? kInvalidClass : cls;
    }
    int32_t ShouldConvertClass(ClassID cls, void*, int32_t n) override
    {
        return n == 0 && cls == kRemovedContentStoreBoss ? kRemoveClass : kNoConversion;
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableConversionProvider, kTableConversionProviderImpl)

} // namespace gridmere
