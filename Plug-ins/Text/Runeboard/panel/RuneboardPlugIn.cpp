// The Glyphs panel plug-in's object: the text-panel library is loaded with
// it, so the library's classes (the font boxes, the servers) always have a
// host object, and unloaded after it.
#include "Shared/Quillet/QuilletPlugIn.h"

ZEL_PLUGIN_OBJECT(quillet::PlugInWithQuillet)
