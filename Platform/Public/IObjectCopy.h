// Copies of objects between databases: the object-copy utility (0x16102,
// Utils<IObjectCopyUtils>) copies an object and what it refers to into
// another database, and the copy bracket (IDataBaseCopyBracket 0x159, on the
// host object: the session and the application) makes several copies one:
// inside a bracket from one database to another, an object copied twice
// (itself or as what another refers to) is copied once, and references
// between the copies follow them.
//
// What comes along is what the copied objects' references name, except
// their weak references (IZelStream::XferWeakReference): an object marks so
// what it points at without owning it (a table its story and the frames
// showing it), and a copy of it names the copies of those only when the
// same copy (or its bracket, earlier) copies them anyway; else the objects
// themselves in a copy within one database, kInvalidUID in another.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IServiceRegistry.h"

class IDataBaseCopyBracket : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x159};
    // 3: opens a bracket for copies from source into target (they may be
    // one database); brackets of the same pair nest. kFalse for a null
    // database or while a bracket of another pair is open.
    virtual bool16 BeginCopy(IDataBase* source, IDataBase* target) = 0;
    virtual void EndCopy() = 0; // 4: closes the innermost; nothing when none is open

protected:
    ~IDataBaseCopyBracket() = default;
};

class IObjectCopyUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x16102};
    virtual void Reserved3() {}
    // 4: copies source (and the objects it refers to, each once) into
    // target; the copy's UID in *result. flags are reserved (0). kFalse,
    // *result kInvalidUID and nothing made, when the source is unknown or
    // its class cannot be made there.
    virtual bool16 CopyObject(UID* result, const UIDRef& source, IDataBase* target, int32_t flags) = 0;

protected:
    ~IObjectCopyUtils() = default;
};

// The copy services (service kObjectCopyService; a provider class pairs the
// host's provider implementation 0x115 on IK2ServiceProvider 0x124 with its
// own IObjectCopyService 0x12e): a copy that reaches, through a reference,
// an object of a class a service handles asks that service for the
// reference's target instead of copying the object (the service may find a
// same-named object there, or make one its own way). The objects a caller
// asks to copy are never offered: a service may copy them through
// IObjectCopyUtils without coming back to itself.
constexpr ServiceID kObjectCopyService{0x7f410};

class IObjectCopyService : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x12e};
    virtual bool16 HandlesClass(ClassID cls) = 0; // 3
    // 4: the object of target that stands for source (found, or made):
    // *result, kInvalidUID when there is none. extra is reserved (0).
    virtual void CopyObject(UID* result, IDataBase* sourceDB, UID source, IDataBase* target, int32_t extra) = 0;
    virtual bool16 Reserved5() = 0; // 5: answers kFalse
    // 6: as CopyObject, but only finds; makes nothing.
    virtual void FindObject(UID* result, IDataBase* sourceDB, UID source, IDataBase* target, int32_t extra) = 0;

protected:
    ~IObjectCopyService() = default;
};
