// The generic part of a strand's conversion when a document of an older
// format is opened. Every strand's stored record begins with the strand's
// own state, the reference of the story it belongs to; what follows is the
// strand class's. A plug-in's conversion provider converts its strand's
// record through this call and then, where its own layout changed, the
// rest. The host's strand layout has not changed since the formats it
// reads, so the rest is copied as it is.
#pragma once

#include "Platform/Public/IZelStream.h"

// Reads the record from `in` (at its start) and writes it in the current
// layout to `out`; false, and `out` failed, when `in` is shorter than the
// strand's state.
bool ConvertCStrandImpl(IZelStream* in, IZelStream* out);
