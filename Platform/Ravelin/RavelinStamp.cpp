// The component's file version, read by the loaders' version gate; a module
// of its own per variant, so that variants differ in this file alone.
#include "Platform/Win32/VersionStamp.h"

#ifndef RAVELIN_FILE_VERSION
#error "RAVELIN_FILE_VERSION gives the module's version, as \"a.b.c.d\""
#endif

VELTRANE_VERSION_STAMP(RAVELIN_FILE_VERSION);
