// The host's side of the SDK runtime. The host installs one IHostRuntime at
// start-up; the SDK helpers that reach the host (CreateObject, the utilities,
// Dirty, instantiation, string translation) call through it. With none
// installed they answer null or leave the value unchanged.
#pragma once

#include "Platform/Public/IZelUnknown.h"

#include <optional>
#include <string>

class IDataBase;

class IHostRuntime {
public:
    virtual IZelUnknown* CreateObject(ClassID cls, ZelIID iid) = 0;
    virtual IZelUnknown* QueryUtils(ZelIID iid) = 0;
    virtual void Dirty(IZelUnknown* implementation, ImplementationID impl, bool16 undoRelevant) = 0;
    virtual IZelUnknown* Instantiate(IDataBase* db, UID uid, ZelIID iid) = 0;
    // The translation of a key in the current language, or none.
    virtual std::optional<std::string> Translate(const std::string& key) = 0;

protected:
    ~IHostRuntime() = default;
};

// Installs the runtime (null removes it); the host keeps it alive meanwhile.
void SetHostRuntime(IHostRuntime* runtime);
IHostRuntime* GetHostRuntime();
