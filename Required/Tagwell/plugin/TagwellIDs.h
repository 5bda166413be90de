// IDs of the TIFF plug-in Tagwell (its block is 0x2a00-0x2aff) and the texts
// it reports with.
#pragma once

#include "Platform/Public/IDType.h"

#include <cstdint>

constexpr PluginID kTagwellPlugInID{0x2a01};
constexpr ClassID kTIFFImageReadFormatBoss{0x2a01};
constexpr ClassID kTIFFImageWriteFormatBoss{0x2a02};
constexpr ImplementationID kTIFFReadServiceProviderImpl{0x2a01};
constexpr ImplementationID kTIFFReadFormatInfoImpl{0x2a02};
constexpr ImplementationID kTIFFImageReadFormatImpl{0x2a03};
constexpr ImplementationID kTIFFWriteServiceProviderImpl{0x2a04};
constexpr ImplementationID kTIFFWriteFormatInfoImpl{0x2a05};
constexpr ImplementationID kTIFFImageWriteFormatImpl{0x2a06};

constexpr uint32_t kTIFFFileType = 0x54494646;    // "TIFF"
constexpr uint32_t kTP1FileType = 0x54503120;     // "TP1 "
constexpr uint32_t kHostCreator = 0x4D727762;     // "Mrwb"

// Global error codes: the library ran out of memory, or anything else.
constexpr int32_t kOutOfMemoryError = 0x103;
constexpr int32_t kUnableToReadTIFFError = 0x2a01;
inline constexpr char kUnableToReadTIFF[] = "Unable to read TIFF.";
inline constexpr char kExportingTIFF[] = "[Tif]Exporting TIFF";
