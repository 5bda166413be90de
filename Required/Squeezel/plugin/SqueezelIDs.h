// IDs of the JPEG codec plug-in (its block is 0x1c00-0x1cff).
#pragma once

#include "Platform/Public/IDType.h"

constexpr PluginID kSqueezelPlugInID{0x1c01};
constexpr ImplementationID kJPEGEncoderImpl{0x1c01};
constexpr ImplementationID kJPEGDecoderImpl{0x1c02};

// The global error codes of a damaged stream: 0x1c01 + the codec's code.
constexpr int32_t kJPEGReadErrorBase = 0x1c01;
constexpr int32_t kHostGeneralError = 259;

inline constexpr char kUnableToReadJPEG[] = "Unable to read JPEG.";
