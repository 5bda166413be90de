// The host's JPEG export format (class 0x1707: IImageWriteFormat and
// IImageWriteFormatInfo), registered by the images part.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"

namespace host {

constexpr ImplementationID kImageWriterImpl{0xfea5};
constexpr ImplementationID kJpegWriteFormatInfoImpl{0xfeb5};

// Empty text on success.
std::string RegisterJpegWriteFormat(HostRegistrar& registrar);

} // namespace host
