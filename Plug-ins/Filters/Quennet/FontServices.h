// The font and memory services the conversion hands to the engine.
//
// The font service is the engine's record of entries, each leading to a
// font engine ordinal (FontServiceTable.def: which ordinal, and how the
// engine's arguments pass: unchanged, after the font engine's context, or
// as the two special forms). Entries call the font engine in force when
// they are called (CurrentFontrelCalls), so a test's recording engine sees
// what the engine asks. The memory service allocates through the host's
// runtime.
#pragma once

#include "Platform/Orvelle/Services.h"

#include <cstdint>

namespace quennet {

// Builds the font service on first use (the context, a temporary fonts
// handle, the font server from ordinal 4 (context, 0, fonts handle), then
// every entry in table order) and installs it into the engine (every call).
void InstallFontService();
// Releases the temporary fonts handle through ordinal 85, forgets the font
// server and takes the service out of the engine. Nothing when none is built.
void ReleaseFontService();
// The service built last; null when none is.
const orvelle::OVCTService* BuiltFontService();

// Installs the static memory record (allocate, free, allocate, free; a free
// of null does nothing).
void InstallMemoryService();
const orvelle::OVMemoryService& ConversionMemoryService();

// What an ordinal the font engine has not built answers: its failure by
// the kind of its answer (-1 for a status or a value, 0 for an object).
intptr_t FontrelOrdinalFailure(int32_t ordinal);

} // namespace quennet
