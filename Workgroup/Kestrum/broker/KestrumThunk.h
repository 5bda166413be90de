// The one calling convention of every function Kestrum hands the broker:
//   1. clear each given out (texts to null, flags and ints to 0, digests to
//      zero bytes, the head of path buffers);
//   2. turn texts into owned strings and int flags into booleans;
//   3. run the operation; a standard exception is reported to the broker with
//      its text (an allocation failure as "bad allocation"), any other as
//      "unknown Wrenlo error";
//   4. after a normal return write flag outs as 0 or 1 and return the result;
//      after an exception return the method's failure value.
// No exception leaves a thunk. MethodThunk derives the plain function from the
// operation's own signature, so a table entry is one line.
#pragma once

#include "Workgroup/Kestrum/broker/KestrumObjects.h"
#include "Workgroup/Kestrum/broker/KestrumRef.h"
#include "Workgroup/Kestrum/broker/KestrumResult.h"
#include "Workgroup/Kestrum/broker/KestrumTypes.h"

#include <cstring>
#include <type_traits>

namespace kestrum {

// Reports the exception being handled; never throws.
void ReportCurrentException() noexcept;

// Runs the body; after an exception reports it and answers Fail (nothing for
// a body without a result).
template <auto Fail, class Body>
auto Guarded(Body&& body) noexcept -> decltype(body())
{
    using R = decltype(body());
    try {
        return body();
    } catch (...) {
        ReportCurrentException();
    }
    if constexpr (!std::is_void_v<R>)
        return static_cast<R>(Fail);
}

// Step 1, by out type; anything else is an input and stays as it is.
template <class T>
void ClearOut(const T&)
{
}
inline void ClearOut(int32_t* p)
{
    if (p)
        *p = 0;
}
inline void ClearOut(uint32_t* p)
{
    if (p)
        *p = 0;
}
inline void ClearOut(KestrumFlag* p)
{
    if (p)
        p->value = 0;
}
inline void ClearOut(const char** p)
{
    if (p)
        *p = nullptr;
}
inline void ClearOut(KestrumDigest* p)
{
    if (p)
        std::memset(p->bytes, 0, sizeof p->bytes);
}
// Callers read the buffer as a text (some as a first word), never beyond it.
inline void ClearOut(KestrumPathBuffer* p)
{
    if (p)
        std::memset(p->text, 0, 4);
}

// Step 4 for flags.
template <class T>
void FinishOut(const T&)
{
}
inline void FinishOut(KestrumFlag* p)
{
    if (p)
        p->value = p->value != 0;
}

// Step 2: the plain type a host passes for each operation parameter.
template <class T>
struct CParam {
    using type = T;
    static T Convert(T value) { return value; }
};
// An out parameter is passed as the plain pointer its caller holds (an
// int, bytes, a char buffer, a text pointer): the function's own type is
// then the type the caller calls it through.
template <class Out, class Plain>
struct CParamOut {
    using type = Plain;
    static Out Convert(Plain p) { return reinterpret_cast<Out>(p); }
};
template <>
struct CParam<KestrumFlag*> : CParamOut<KestrumFlag*, int32_t*> {};
template <>
struct CParam<KestrumDigest*> : CParamOut<KestrumDigest*, uint8_t*> {};
template <>
struct CParam<KestrumPathBuffer*> : CParamOut<KestrumPathBuffer*, char*> {};
template <>
struct CParam<KestrumTextInOut*> : CParamOut<KestrumTextInOut*, const char**> {};
template <>
struct CParam<bool> {
    using type = int32_t;
    static bool Convert(int32_t value) { return value != 0; }
};
template <>
struct CParam<const TextArg&> {
    using type = const char*;
    static TextArg Convert(const char* text) { return TextArg(text); }
};
// A callback handle is held for the length of the call.
template <class Ref>
struct CParamRef {
    using type = Handle32;
    static Ref Convert(Handle32 handle) { return Ref(handle); }
};
template <>
struct CParam<const KestrumAuthenticatorRef&> : CParamRef<KestrumAuthenticatorRef> {};
template <>
struct CParam<const KestrumProgressRef&> : CParamRef<KestrumProgressRef> {};
template <>
struct CParam<const KestrumCertErrorRef&> : CParamRef<KestrumCertErrorRef> {};

template <auto Method, auto Fail, class Object>
struct MethodThunk;

// Object is the class behind the handle: the method's own class unless the
// method is inherited from a base the broker never sees.
template <class Impl, class R, class... A, R (Impl::*Method)(A...), auto Fail, class Object>
struct MethodThunk<Method, Fail, Object> {
    using Target = std::conditional_t<std::is_void_v<Object>, Impl, Object>;
    static_assert(std::is_base_of_v<Impl, Target>);

    static R Call(Handle32 handle, typename CParam<A>::type... args) noexcept
    {
        (ClearOut(Out<A>(args)), ...);
        return Guarded<Fail>([&]() -> R {
            auto object = ResolveKestrumObject<Target>(handle);
            Impl& impl = object->impl;
            if constexpr (std::is_void_v<R>) {
                (impl.*Method)(CParam<A>::Convert(args)...);
                (FinishOut(Out<A>(args)), ...);
            } else {
                R result = (impl.*Method)(CParam<A>::Convert(args)...);
                (FinishOut(Out<A>(args)), ...);
                return result;
            }
        });
    }

private:
    // An out parameter as its own type, for steps 1 and 4; any other as given.
    template <class P>
    static auto Out(typename CParam<P>::type arg)
    {
        if constexpr (std::is_pointer_v<P> && std::is_class_v<std::remove_pointer_t<P>>)
            return CParam<P>::Convert(arg);
        else
            return arg;
    }
};

// The plain function of an operation; Fail is its value after an exception
// (a code method's -1 by default).
template <auto Method, auto Fail = kThunkFailure, class Object = void>
inline constexpr auto Thunk = &MethodThunk<Method, Fail, Object>::Call;

// AddRef of the replica-manager and database objects: one function for both
// interfaces. Answers the handle, 0 for one that names no object.
Handle32 KestrumObjectAddRef(Handle32 handle) noexcept;

template <class F>
WrenloProc AsProc(F f)
{
    return reinterpret_cast<WrenloProc>(f);
}

} // namespace kestrum
