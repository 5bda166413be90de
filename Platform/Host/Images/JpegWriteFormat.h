// The host's JPEG export format (class 0x1707: IImageWriteFormat and
// IImageWriteFormatInfo) and the JPEG export filter over it (class 0x1d02:
// the same two and IJPEGSettings), registered by the images part.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"

namespace host {

constexpr ImplementationID kImageWriterImpl{0xfea5};
constexpr ImplementationID kJpegWriteFormatInfoImpl{0xfeb5};
constexpr ImplementationID kJpegSettingsImpl{0x7fe43};

// Empty text on success.
std::string RegisterJpegWriteFormat(HostRegistrar& registrar);

} // namespace host
