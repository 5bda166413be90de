// The image services' part of the host: the offscreen bitmap and the
// graphics port over Blitwell, the machine's memory reading, and with them
// the JPEG export format over libjpeg (JpegWriteFormat.h) and the image
// formats' services (ImageFormatsPart.h).
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/IImages.h"

namespace host {

constexpr ImplementationID kOffscreenImpl{0xfea4};
constexpr ImplementationID kSystemInfoImpl{0xfea2};

// Empty text on success.
std::string RegisterImagesPart(HostRegistrar& registrar);

} // namespace host
