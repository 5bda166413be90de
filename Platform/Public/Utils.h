// Creation of new objects, the host utilities boss and the marking of
// persistent data as changed.
#pragma once

#include "Platform/Public/IZelUnknown.h"

// A new, not persistent object of the class under the interface, with one
// reference; null when the class is unknown, lacks the interface or cannot
// be built.
IZelUnknown* CreateObject(ClassID cls, ZelIID iid);

template <class T>
T* CreateObjectTyped(ClassID cls, ZelIID iid = T::kDefaultIID)
{
    return static_cast<T*>(CreateObject(cls, iid));
}

// Marks an implementation's persistent data changed so that it is written
// back (and, with undoRelevant, recorded in the running undo step). boss is
// the implementation's boss; impl kInvalidImpl names `implementation`
// itself. Does nothing for a boss that the host did not build.
void Dirty(IZelUnknown* boss, IZelUnknown* implementation, ImplementationID impl, bool16 undoRelevant);

class UtilsBoss {
public:
    // The host utility interface of that ID with one reference, or null.
    static IZelUnknown* QueryUtils(ZelIID iid);
    // Accepts null.
    static void ReleaseUtils(IZelUnknown* utils);
};

// Holds one host utility interface for the length of an operation.
template <class T, uint32_t iid = T::kDefaultIID.Get()>
class Utils {
public:
    Utils() : m_p(static_cast<T*>(UtilsBoss::QueryUtils(ZelIID(iid)))) {}
    ~Utils() { UtilsBoss::ReleaseUtils(m_p); }
    Utils(const Utils&) = delete;
    Utils& operator=(const Utils&) = delete;

    T* operator->() const { return m_p; }
    operator T*() const { return m_p; }

private:
    T* m_p;
};

template <class T, uint32_t iid = T::kDefaultIID.Get()>
using UtilsRef = Utils<T, iid>;
