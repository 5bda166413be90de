#include "Platform/Public/HostRuntime.h"

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/Utils.h"

namespace {
IHostRuntime* gRuntime = nullptr;
}

void SetHostRuntime(IHostRuntime* runtime) { gRuntime = runtime; }
IHostRuntime* GetHostRuntime() { return gRuntime; }

IZelUnknown* IDataBase::Instantiate(UID uid, ZelIID iid)
{
    return gRuntime ? gRuntime->Instantiate(this, uid, iid) : nullptr;
}

IZelUnknown* CreateObject(ClassID cls, ZelIID iid)
{
    return gRuntime ? gRuntime->CreateObject(cls, iid) : nullptr;
}

IZelUnknown* UtilsBoss::QueryUtils(ZelIID iid)
{
    return gRuntime ? gRuntime->QueryUtils(iid) : nullptr;
}

void UtilsBoss::ReleaseUtils(IZelUnknown* utils)
{
    if (utils)
        utils->Release();
}

void Dirty(IZelUnknown* implementation, ImplementationID impl, bool16 undoRelevant)
{
    if (gRuntime && implementation)
        gRuntime->Dirty(implementation, impl, undoRelevant);
}
