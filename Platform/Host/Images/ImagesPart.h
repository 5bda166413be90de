// The image services' part of the host: the offscreen bitmap over cairo,
// the page items' drawing, the machine's memory reading, and with them the
// JPEG export format over libjpeg (JpegWriteFormat.h) and the image
// formats' services (ImageFormatsPart.h).
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/IImages.h"

namespace host {

constexpr ImplementationID kOffscreenImpl{0xfea4};
constexpr ImplementationID kPageItemDrawerImpl{0xfea6};
constexpr ImplementationID kSystemInfoImpl{0xfea2};

// Empty text on success. Adds the drawer to the layout classes of the
// documents layer, so it registers after that one.
std::string RegisterImagesPart(HostRegistrar& registrar);

} // namespace host
