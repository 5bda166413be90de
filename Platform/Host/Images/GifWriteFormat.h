// The host's GIF export filter (class 0x3b02: IImageWriteFormat,
// IImageWriteFormatInfo and IGIFSettings) over giflib, registered by the
// images part.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"

namespace host {

constexpr ImplementationID kGifWriteFormatImpl{0x7fe40};
constexpr ImplementationID kGifWriteFormatInfoImpl{0x7fe41};
constexpr ImplementationID kGifSettingsImpl{0x7fe42};

// Empty text on success.
std::string RegisterGifWriteFormat(HostRegistrar& registrar);

} // namespace host
