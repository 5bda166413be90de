// Test plug-in: reaches the greeter plug-in only through the host, by ID,
// and replaces Load with its own.
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/HelperInterface.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "PluginFrame/testdata/TestInterfaces.h"

namespace {

// Written by CallerPlugIn::Load and read by CCaller::LoadCount, two classes that share nothing
// else.
int32_t gLoadCount = 0;

class CallerPlugIn : public PlugIn {
public:
    bool16 Load(IZelUnknown* host) override
    {
        // The base Load goes first, and its failure returns before the increment, so a failed load
        // is not counted.
        if (!PlugIn::Load(host))
            return kFalse;
        ++gLoadCount;
        return kTrue;
    }
};

class CCaller : public CZelImplementation<ICaller> {
public:
    explicit CCaller(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t CallGreeter(int32_t x) override
    {
        InterfacePtr<IGreeter> greeter(CreateObjectTyped<IGreeter>(kGreeterBoss));
        // With the greeter present, x = 5 gives 1005; a null pointer is tested before the call and
        // gives -1.
        return greeter ? greeter->Greet(x) : -1;
    }
    ZelString TranslateOwn(const char* key) override
    {
        // A named local, so it lives until the function returns and spans Translate; an unnamed
        // temporary would end at its own semicolon.
        PlugInResourceAccess access;
        ZelString s(key);
        s.Translate();
        return s;
    }
    int32_t LoadCount() override { return gLoadCount; }
};

} // namespace

ZEL_PLUGIN_OBJECT(CallerPlugIn)
ZEL_REGISTER_IMPLEMENTATION(CCaller, kCallerImpl)
