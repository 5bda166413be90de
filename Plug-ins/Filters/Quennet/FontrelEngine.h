// The font engine's translation entries over Fontrel: fonts found in its
// database and the installed families, the predefined encodings as the
// code pages of the Win32 layer. What the conversion installs (through
// the font service) so that source text translates for real.
//
// Encoding IDs are script codes: 0 Roman (Windows-1252), 1 Japanese
// (CP932), 2 traditional Chinese (Big Five, CP950), 3 Korean (CP949),
// 25 simplified Chinese (CP936); a code page's own number (1252, 932, 950,
// 949, 936) names the same encoding. Any other ID has no predefined encoding.
#pragma once

#include "Plug-ins/Filters/Quennet/FontrelCalls.h"

#include <cstdint>

namespace quennet {

// The process's one set of entries; lives for the process.
FontrelCalls& FontrelEngineCalls();

} // namespace quennet
