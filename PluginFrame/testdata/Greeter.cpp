// Test plug-in: a boss of two implementations, an aliased class, a boss it
// builds itself and a creator record without a function.
#include "PluginFrame/HelperInterface.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "PluginFrame/testdata/TestInterfaces.h"

#include <stdexcept>

namespace {

class CGreeter : public CZelImplementation<IGreeter> {
public:
    explicit CGreeter(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t Greet(int32_t x) override { return 1000 + x; }
    ZelString Hello(const char* name) override
    {
        ZelString format("Hello ^1");
        format.Translate();
        ZelString who(name);
        ReplaceStringParameters(&format, &who);
        return format;
    }
    ZelString ModuleFile() override { return GetPlugIn()->GetPlugInFile(); }
};

class CCounter : public CZelImplementation<ICounter> {
public:
    explicit CCounter(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t Count() override { return m_count; }
    void Increment() override
    {
        ++m_count;
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream*, ImplementationID) {}

private:
    int32_t m_count = 0;
};

class CNote : public CZelImplementation<INote> {
public:
    explicit CNote(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t Value() override { return 7; }
};

class CThrowingNote : public CZelImplementation<INote> {
public:
    explicit CThrowingNote(IZelUnknown* boss) : CZelImplementation(boss) { throw std::runtime_error("no note today"); }
    int32_t Value() override { return 0; }
};

// A boss the plug-in builds itself: it counts its own references.
class SelfMadeBoss final : public INote {
public:
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        if (iid != INote::kDefaultIID)
            return nullptr;
        AddRef();
        return this;
    }
    void AddRef() override { ++m_count; }
    void Release() override
    {
        if (--m_count == 0)
            delete this;
    }
    int32_t Value() override { return 99; }

private:
    long m_count = 1;
};

IZelUnknown* CreateSelfMadeBoss() { return new (std::nothrow) SelfMadeBoss; }

} // namespace

// Constructed in this order, so registered as throwing note, note, counter, greeter.
ZEL_REGISTER_IMPLEMENTATION(CGreeter, kGreeterImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CCounter, kCounterImpl)
ZEL_REGISTER_IMPLEMENTATION(CNote, kNoteImpl)
ZEL_REGISTER_IMPLEMENTATION(CThrowingNote, 0x7e07)
ZEL_REGISTER_BOSS_CREATOR(kNullCreatorBoss, nullptr)
ZEL_REGISTER_BOSS_CREATOR(kSelfMadeBoss, &CreateSelfMadeBoss)
