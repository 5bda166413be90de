// The host's side of the SDK runtime: the few process-wide calls that have no
// object to go through (creating an object by class, the utilities boss,
// translating a key). The host installs one IHostRuntime at start-up; with
// none installed they answer null or leave the value unchanged. Everything
// else an SDK helper needs is reached through a host boss (IBossIdentity on
// an object's boss, IDataBase on its database, utility interfaces on the
// utilities boss): new helpers are added there, never here.
#pragma once

#include "Platform/Public/IZelUnknown.h"

#include <optional>
#include <string>

class IHostRuntime {
public:
    virtual IZelUnknown* CreateObject(ClassID cls, ZelIID iid) = 0;
    virtual IZelUnknown* QueryUtils(ZelIID iid) = 0;
    // The translation of a key in the current language, or none.
    virtual std::optional<std::string> Translate(const std::string& key) = 0;

protected:
    ~IHostRuntime() = default;
};

// Installs the runtime (null removes it); the host keeps it alive meanwhile.
void SetHostRuntime(IHostRuntime* runtime);
IHostRuntime* GetHostRuntime();
