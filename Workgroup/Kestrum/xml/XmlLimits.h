// Ceilings for XML from outside (server bodies, stored property texts).
#pragma once

#include <cstddef>

namespace kestrum {

// Element nesting beyond this fails the parse. WebDAV bodies nest about ten
// deep; property values a few more.
inline constexpr int kMaxXmlNesting = 256;

// Chunks handed to expat at once (its length argument is an int).
inline constexpr size_t kMaxXmlChunk = size_t(1) << 30;

} // namespace kestrum
