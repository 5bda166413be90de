// The service adapter's diagnostic hook: each call names a condition that
// should hold and the message for when it does not. Nothing is recorded.
#pragma once

namespace kestrum {

inline void DavTrace(bool /*condition*/, const char* /*message*/) {}

} // namespace kestrum
