// The service providers of the TIFF reader (service 0x1701) and writer
// (0x1702).
#include "Platform/Public/IImageFormats.h"
#include "Platform/Public/IServiceRegistry.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Tagwell/plugin/TagwellIDs.h"

namespace {

class TIFFReadServiceProvider : public CServiceProvider {
public:
    explicit TIFFReadServiceProvider(IZelUnknown* boss) : CServiceProvider(boss, kImageReadFormatService) {}
    void GetName(ZelString* name) override
    {
        if (name)
            *name = ZelString("TIFFImageReadFormatService");
    }
    bool16 IsDefaultServiceProvider() override { return kTrue; }
    bool16 IsSessionServiceProvider() override { return kTrue; }
};

class TIFFWriteServiceProvider : public CServiceProvider {
public:
    explicit TIFFWriteServiceProvider(IZelUnknown* boss) : CServiceProvider(boss, kImageWriteFormatService) {}
    void GetName(ZelString* name) override
    {
        if (name)
            *name = ZelString("TIFFImageWriteFormatSerivce");
    }
    bool16 IsDefaultServiceProvider() override { return kTrue; }
    bool16 IsSessionServiceProvider() override { return kFalse; }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(TIFFReadServiceProvider, kTIFFReadServiceProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(TIFFWriteServiceProvider, kTIFFWriteServiceProviderImpl)
