/*
 * Holds the module-wide state of a plug-in (the host pointer, the three record lists and the path
 * of its own file) and carries it from static initialisation to registration with the host.
 * Records link themselves into their lists as they are constructed, while gModuleEntry builds the
 * plug-in object and runs DllMain, which stores the path. GetPlugIn gives out that object, and its
 * Register passes the lists to the host's IObjectModel. The walk reads gPlugInHost, so the pointer
 * must be set first.
 */
#include "PluginFrame/PlugIn.h"

#include "Platform/Public/InterfacePtr.h"

IZelUnknown* gPlugInHost = nullptr;
// The list heads start as constant nulls, set before any constructor runs. Records in other source
// files can therefore link themselves in whatever order the files are initialised.
ImplementationRecord* gImplementationRecords = nullptr;
BossCreatorRecord* gBossCreatorRecords = nullptr;
InterfaceTypeRecord* gInterfaceTypeRecords = nullptr;
WBaseResourceAccess::ResourceStampwise gPlugInResourceFile;

ImplementationRecord::ImplementationRecord(ImplementationID id, ImplementationCreator create,
                                           ImplementationDestroyer destroy, ImplementationReadWriter readWrite,
                                           ZelIID type)
    : IDRecord(id), fCreate(create), fDestroy(destroy), fReadWrite(readWrite), fType(type),
      fNext(gImplementationRecords)
{
    // fNext took the old head in the initialiser list, so the chain is complete before the head
    // moves. The list keeps bare pointers, so a record must live as long as the list is used.
    gImplementationRecords = this;
}

InterfaceTypeRecord::InterfaceTypeRecord(ZelIID iid, ZelIID type) : IDRecord(iid), fType(type), fNext(gInterfaceTypeRecords)
{
    gInterfaceTypeRecords = this;
}

BossCreatorRecord::BossCreatorRecord(ClassID id, BossCreator create)
    : IDRecord(id), fCreate(create), fNext(gBossCreatorRecords)
{
    gBossCreatorRecords = this;
}

bool16 PlugIn::Load(IZelUnknown* host)
{
    gPlugInHost = host;
    return kTrue;
}

bool16 PlugIn::Unload()
{
    gPlugInHost = nullptr;
    return kTrue;
}

bool16 PlugIn::HostQueryDefaultFalse() { return kFalse; }
bool16 PlugIn::HostQueryDefaultTrue() { return kTrue; }
void PlugIn::HostNotify(void*) {}

ZelString PlugIn::GetPlugInFile()
{
    PlugInResourceAccess access;
    ZelString path;
    path.SetCString(access.GetResourceFile()->GetPath().c_str(), 0);
    return path;
}

void PlugIn::Register(PluginID id, IZelUnknown* host)
{
    // Set before the two calls below, which find the object model through this pointer.
    gPlugInHost = host;
    RegisterBossCreators(id);
    RegisterImplementations(id);
}

namespace {
// Hands every record of a list to the host's object model. An empty list
// asks nothing of the host; a host object without IObjectModel gets no calls.
template <class Record, class Hand>
void WalkRecords(Record* head, Hand&& hand)
{
    if (!head)
        return;
    InterfacePtr<IObjectModel> model(gPlugInHost, IID_IOBJECTMODEL);
    if (!model)
        return;
    for (Record* r = head; r; r = r->fNext)
        hand(*model, *r);
}
} // namespace

void RegisterBossCreators(PluginID id)
{
    WalkRecords(gBossCreatorRecords, [&](IObjectModel& model, BossCreatorRecord& r) {
        if (r.fCreate)
            model.RegisterBossCreator(id, r.GetID(), r.fCreate);
    });
}

void RegisterImplementations(PluginID id)
{
    WalkRecords(gInterfaceTypeRecords, [&](IObjectModel& model, InterfaceTypeRecord& r) {
        model.DeclareInterfaceType(id, r.GetID(), r.fType);
    });
    WalkRecords(gImplementationRecords, [&](IObjectModel& model, ImplementationRecord& r) {
        // Unlike boss creators, a record with a null fCreate is handed over too;
        // ZEL_NAME_ABSENT_IMPLEMENTATION makes such records.
        model.RegisterImplementation(id, r.GetID(), r.fCreate, r.fDestroy, r.fReadWrite);
        model.DeclareImplementationType(id, r.GetID(), r.fType);
    });
}

void SetPlugInResourceFile(const ZelString* path)
{
    // Reset first, so a null path leaves the default record and no trace of an earlier path.
    gPlugInResourceFile = {};
    if (path) {
        gPlugInResourceFile.fPath = *path;
        gPlugInResourceFile.fNotSet = kFalse;
    }
}

int32_t DllMain(win32::HMODULE module, uint32_t reason, void*)
{
    // Only process attach does any work; a detach leaves the stored path as it is.
    if (reason != DLL_PROCESS_ATTACH)
        return 1;
    char buffer[260];
    const uint32_t length = win32::GetModuleFileNameA(module, buffer, sizeof buffer);
    if (length == 0) {
        SetPlugInResourceFile(nullptr); // no path known: the record says so
        return 1;
    }
    ZelString path;
    if (length == sizeof buffer - 1)
        path.SetCString(win32::GetModuleFileName(module).c_str(), 0); // a cut path would name another file
    else
        path.SetCString(buffer, 0);
    SetPlugInResourceFile(&path);
    return 1;
}

#if defined(__GNUC__)
// Weak, so a plug-in can define its own ZelPlugInObject and have GetPlugIn return that object
// instead.
__attribute__((weak))
#endif
IPlugIn* ZelPlugInObject()
{
    static PlugIn instance;
    return &instance;
}

// C linkage and default visibility keep the name plain and exported, so it can be looked up in the
// loaded library.
extern "C" __attribute__((visibility("default"))) IPlugIn* GetPlugIn()
{
    return ZelPlugInObject();
}

namespace {
// Process attach and detach: runs at static initialisation, after
// gPlugInResourceFile above is constructed; the plug-in object is built here
// too, so it exists before the host's first call.
struct ModuleEntry {
    ModuleEntry()
    {
        // The address of a variable defined in this file identifies the module that contains this
        // code, not the program that loaded it.
        win32::HMODULE self = win32::GetModuleHandleFromAddress(&gPlugInResourceFile);
        (void)GetPlugIn();
        DllMain(self, DLL_PROCESS_ATTACH, nullptr);
    }
    ~ModuleEntry() { DllMain(win32::GetModuleHandleFromAddress(&gPlugInResourceFile), DLL_PROCESS_DETACH, nullptr); }
} gModuleEntry;
} // namespace
