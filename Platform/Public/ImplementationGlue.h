// The fixed create, destroy and read/write functions of an implementation
// class T (constructed from its boss), shared by the plug-in frame's
// registration records and the host's own registration. The object lives in
// the host's memory runtime; allocation failure answers null. A class is
// persistent when it has ReadWrite(IZelStream*, ImplementationID).
#pragma once

#include "Platform/Public/IObjectModel.h"
#include "Platform/Public/Zelcore.h"

#include <cstddef>
#include <new>

template <class T>
struct ImplementationGlue {
    static_assert(alignof(T) <= alignof(std::max_align_t), "the memory runtime aligns like malloc");

    static constexpr bool kPersistent =
        requires(T* t, IZelStream* s, ImplementationID id) { t->ReadWrite(s, id); };

    static IZelUnknown* Create(IZelUnknown* boss)
    {
        void* memory = ZelcoreAllocate(sizeof(T));
        if (!memory)
            return nullptr;
        try {
            return static_cast<IZelUnknown*>(::new (memory) T(boss));
        } catch (...) {
            ZelcoreFree(memory);
            throw; // the host's guard turns it into null and an error
        }
    }
    static void Destroy(IZelUnknown* object)
    {
        if (T* p = static_cast<T*>(object)) {
            p->~T();
            ZelcoreFree(p);
        }
    }
    static void ReadWrite(IZelUnknown* object, IZelStream* stream, ImplementationID impl)
    {
        if constexpr (kPersistent)
            static_cast<T*>(object)->ReadWrite(stream, impl);
    }
    static constexpr ImplementationReadWriter ReadWriter() { return kPersistent ? &ReadWrite : nullptr; }
    // The interface type T serves: the default IID its interface declares.
    static constexpr ZelIID Type() { return T::kDefaultIID; }
};
