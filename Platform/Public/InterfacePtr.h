// InterfacePtr<T>: the holder of one interface reference, released when the
// holder goes. T is an interface derived from IZelUnknown; the forms without
// an interface ID use T::kDefaultIID.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelUnknown.h"

#include <utility>

template <class T>
class InterfacePtr {
public:
    InterfacePtr() = default;
    // Adopts a reference the caller already owns (a creation or query result).
    explicit InterfacePtr(T* adopted) : m_p(adopted) {}
    InterfacePtr(const IZelUnknown* object, ZelIID iid) : m_p(Cast(QueryInterfaceOrNil(object, iid))) {}
    InterfacePtr(const UIDRef& ref, ZelIID iid) : m_p(Cast(InstantiateUIDRefOrNil(ref, iid))) {}
    InterfacePtr(IDataBase* db, UID uid, ZelIID iid) : m_p(Cast(InstantiateOrNil(db, uid, iid))) {}
    explicit InterfacePtr(const UIDRef& ref) : InterfacePtr(ref, T::kDefaultIID) {}

    InterfacePtr(const InterfacePtr& other) : m_p(other.m_p)
    {
        if (m_p)
            m_p->AddRef();
    }
    InterfacePtr(InterfacePtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ~InterfacePtr()
    {
        if (m_p)
            m_p->Release();
    }

    // The new pointer is added before the old one is released, so assigning a
    // holder to itself keeps the count.
    InterfacePtr& operator=(const InterfacePtr& other)
    {
        if (other.m_p)
            other.m_p->AddRef();
        if (m_p)
            m_p->Release();
        m_p = other.m_p;
        return *this;
    }
    InterfacePtr& operator=(InterfacePtr&& other) noexcept
    {
        if (this != &other) {
            if (m_p)
                m_p->Release();
            m_p = std::exchange(other.m_p, nullptr);
        }
        return *this;
    }

    // No reference is added: the pointer is valid while the holder lives.
    T* operator->() const { return m_p; }
    operator T*() const { return m_p; }
    T* get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    // Hands the reference to the caller.
    T* forget() { return std::exchange(m_p, nullptr); }

private:
    static T* Cast(IZelUnknown* p) { return static_cast<T*>(p); }

    T* m_p = nullptr;
};
