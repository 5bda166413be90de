// The host's JPEG and GIF import formats (providers of service 0x1701 over
// libjpeg and giflib) and the import filter manager (class 0x170e), which
// answers the reader of a stream's format; registered by the images part.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"

namespace host {

constexpr ClassID kJpegReadFormatBoss{0x7fe44};
constexpr ImplementationID kJpegReadFormatImpl{0x7fe45};
constexpr ImplementationID kJpegReadFormatInfoImpl{0x7fe46};
constexpr ClassID kGifReadFormatBoss{0x7fe47};
constexpr ImplementationID kGifReadFormatImpl{0x7fe48};
constexpr ImplementationID kGifReadFormatInfoImpl{0x7fe49};
constexpr ImplementationID kImageFilterManagerImpl{0x7fe4a};
constexpr ImplementationID kImageReadServiceProviderImpl{0x7fe4b};

// Empty text on success.
std::string RegisterReadFormats(HostRegistrar& registrar);

} // namespace host
