// The asset-management plug-in's object and its error-string service: the
// host finds the message keys of the plug-in's codes (0x9d00-0x9dff) in its
// ErrorStringTable 2003.
#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/ICmdUtils.h"

namespace lumerin {

namespace {

constexpr int32_t kErrorStringTableName = 2003;
constexpr int32_t kCodeBlock = 0x9d00;

class CErrorStringService : public CZelImplementation<IErrorStringService> {
public:
    explicit CErrorStringService(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 HandlesError(int32_t code) override { return (code & ~0xff) == kCodeBlock ? kTrue : kFalse; }
    int32_t Reserved4() override { return 0; }
    ZelString GetErrorString(int32_t code) override
    {
        PlugInResourceAccess access;
        return ErrorUtils::ZelLoadErrorStringFromRsrc(code, kErrorStringTableName, 0);
    }
    ZelString Reserved6(int32_t) override { return {}; }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CErrorStringService, kErrorStringServiceImpl)

} // namespace lumerin
