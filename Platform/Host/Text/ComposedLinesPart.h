// The composed-line objects (SDK IComposedLine.h): the composed line's run
// container and the run and group classes a composer's line output makes;
// and the run style's font values the composer's shaping reads.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"

namespace host {

// Host-private IDs of the text block (Model/IDBlocks.h): 0x7fde0 the
// composed line class, 0x7fde1 IComposedRun's IID.
constexpr ImplementationID kComposedRunContainerImpl{0x7fde2};
constexpr ImplementationID kComposedGlyphRunImpl{0x7fde3};
constexpr ImplementationID kComposedTabRunImpl{0x7fde4};
constexpr ImplementationID kComposedInlineRunImpl{0x7fde5};
constexpr ImplementationID kComposedOuterWarichuImpl{0x7fde6};
constexpr ImplementationID kComposedWarichuLineImpl{0x7fde7};
constexpr ImplementationID kComposedTateChuYokoImpl{0x7fde8};
constexpr ImplementationID kComposedRubyRunImpl{0x7fe20};
// 0x7fde9 is IRunFontStyle's IID (IRunStyle.h).
constexpr ImplementationID kRunFontStyleImpl{0x7fdea}; // IRunFontStyle on the run style 0x21e
// 0x7fdf0 is IRunCharacterStyle's IID (IRunCharacterStyle.h).
constexpr ImplementationID kRunCharacterStyleImpl{0x7fdf1}; // IRunCharacterStyle on the run style 0x21e

// Empty text on success.
std::string RegisterComposedLinesPart(HostRegistrar& registrar);
// The run style's font and character values (IRunFontStyle and
// IRunCharacterStyle on the run style).
void RegisterRunFontStyle(HostRegistrar& registrar);

} // namespace host
