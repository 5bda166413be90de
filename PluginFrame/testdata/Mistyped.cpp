// Test plug-in: its class puts a greeter implementation under the note's IID,
// which registration refuses (the C++ types differ).
#include "PluginFrame/HelperInterface.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/testdata/TestInterfaces.h"

namespace {
class CMistypedGreeter : public CZelImplementation<IGreeter> {
public:
    explicit CMistypedGreeter(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t Greet(int32_t) override { return -1; }
    ZelString Hello(const char*) override { return {}; }
    ZelString ModuleFile() override { return {}; }
};
} // namespace

ZEL_REGISTER_IMPLEMENTATION(CMistypedGreeter, 0x7c02)
