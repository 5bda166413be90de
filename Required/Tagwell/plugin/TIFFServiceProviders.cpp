// The service providers of the TIFF reader (service 0x1701) and writer
// (0x1702): the same provider but for its name, its service and its second
// answer.
#include "Platform/Public/IImageFormats.h"
#include "Platform/Public/IServiceRegistry.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Tagwell/plugin/TagwellIDs.h"

namespace {

constexpr char kReadServiceName[] = "TIFFImageReadFormatService";
constexpr char kWriteServiceName[] = "TIFFImageWriteFormatSerivce";

template <uint32_t service, const char* name, bool16 sessionProvider>
class TIFFServiceProvider : public CServiceProvider {
public:
    explicit TIFFServiceProvider(IZelUnknown* boss) : CServiceProvider(boss, ServiceID(service)) {}
    void GetName(ZelString* text) override
    {
        if (text)
            *text = ZelString(name);
    }
    bool16 IsDefaultServiceProvider() override { return kTrue; }
    bool16 IsSessionServiceProvider() override { return sessionProvider; }
};

using TIFFReadServiceProvider = TIFFServiceProvider<kImageReadFormatService.Get(), kReadServiceName, kTrue>;
using TIFFWriteServiceProvider = TIFFServiceProvider<kImageWriteFormatService.Get(), kWriteServiceName, kFalse>;

} // namespace

ZEL_REGISTER_IMPLEMENTATION(TIFFReadServiceProvider, kTIFFReadServiceProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(TIFFWriteServiceProvider, kTIFFWriteServiceProviderImpl)
