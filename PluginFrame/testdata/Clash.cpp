// Test plug-in: registers an implementation ID that the greeter owns.
#include "PluginFrame/HelperInterface.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/testdata/TestInterfaces.h"

namespace {
class CNoteClash : public CZelImplementation<INote> {
public:
    explicit CNoteClash(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t Value() override { return -7; }
};
} // namespace

ZEL_REGISTER_IMPLEMENTATION(CNoteClash, 0x7d02)
ZEL_REGISTER_IMPLEMENTATION(CNoteClash, kGreeterImpl)
