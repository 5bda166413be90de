// The interface base of the object model and the null-tolerant ways of asking
// an object for an interface. Slots 0-2 of every interface are QueryInterface,
// AddRef and Release, in that order; host and plug-ins share this C++ ABI.
//
// Reference rules: every query, instantiation or creation answers one
// reference that the caller owns and gives back with Release, normally by
// holding it in an InterfacePtr. A null object never causes a call.
#pragma once

#include "Platform/Public/IDType.h"

class IZelUnknown {
public:
    // Null when the object lacks the interface; otherwise the interface with
    // one added reference.
    virtual IZelUnknown* QueryInterface(ZelIID iid) = 0;
    virtual void AddRef() = 0;
    virtual void Release() = 0;

protected:
    ~IZelUnknown() = default;
};

// Every boss the host builds answers IID 0x101 with the boss itself: a
// caller that needs the object and none of its interfaces asks for it.
constexpr ZelIID IID_IZELUNKNOWN{0x101};

inline IZelUnknown* QueryInterfaceOrNil(const IZelUnknown* object, ZelIID iid)
{
    return object ? const_cast<IZelUnknown*>(object)->QueryInterface(iid) : nullptr;
}

// Releases *p when it is set; *p keeps its value.
template <class T>
void ReleaseInterfacePtr(T** p)
{
    if (p && *p)
        (*p)->Release();
}
