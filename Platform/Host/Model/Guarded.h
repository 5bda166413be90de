// The null contract of every call from the host into plug-in code: the call
// runs inside Guarded, and an exception (a failed allocation included) gives
// the documented failure value and a text for the caller's LastError, never
// an exception across the boundary.
#pragma once

#include <exception>
#include <new>
#include <string>
#include <utility>

namespace host {

// Runs f(); on an exception stores "<what>: <reason>" in *error (when given)
// and answers failure.
template <class R, class F>
R Guarded(std::string* error, const char* what, R failure, F&& f) noexcept
{
    try {
        return std::forward<F>(f)();
    } catch (const std::bad_alloc&) {
        if (error)
            *error = std::string(what) + ": out of memory";
    } catch (const std::exception& e) {
        if (error)
            *error = std::string(what) + ": " + e.what();
    } catch (...) {
        if (error)
            *error = std::string(what) + ": unknown exception";
    }
    return failure;
}

// The same for calls that answer nothing: true when f returned normally.
template <class F>
bool GuardedVoid(std::string* error, const char* what, F&& f) noexcept
{
    return Guarded(error, what, false, [&] {
        std::forward<F>(f)();
        return true;
    });
}

} // namespace host
