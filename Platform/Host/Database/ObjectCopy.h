// The deep copy behind the object-copy utility (0x16102) and the copy
// bracket (0x159): one open bracket per process at a time (one host runs
// per process), holding the table of what was copied so far.
#pragma once

#include "Platform/Public/IObjectCopy.h"

namespace host {

constexpr ImplementationID kObjectCopyUtilsImpl{0x7f300};
constexpr ImplementationID kDataBaseCopyBracketImpl{0x7f301};
// The provider implementation (0x124) of copy-service classes.
constexpr ImplementationID kObjectCopyServiceProviderImpl{0x115};

// The copy of source in target (deep; shared with the open bracket of that
// pair); kInvalidUID when it cannot be made. References the copy follows to
// objects of a class a copy service handles take that service's answer.
UID CopyObjectInto(IDataBase* target, const UIDRef& source);
bool BeginCopyBracket(IDataBase* source, IDataBase* target);
void EndCopyBracket();

class HostRegistrar;
void RegisterObjectCopy(HostRegistrar& registrar);

} // namespace host
