// Placing images: the reader of the stream's format is found among the
// providers of service 0x1701 by CanRead, opened, asked for the image's
// attributes (and, when a resolution is asked for, for an image of about
// that resolution), and read in bands of rows into a sink.
#pragma once

#include "Platform/Host/Images/HostImage.h"
#include "Platform/Public/IServiceRegistry.h"

#include <string>

namespace host {

struct PlaceOptions {
    // Pixels per inch wanted; 0 takes the file's own image.
    uint32_t resolution = 0;
    // Rows asked of the reader at once.
    int32_t bandRows = 64;
};

struct PlaceResult {
    bool ok = false;
    ClassID reader;          // the provider class that read it
    uint32_t resolution = 0; // what negotiation gave, when asked
    std::string error;       // empty on success
};

// A new reader of the first provider class of service 0x1701 whose CanRead
// takes the stream (its class in *cls); null when none does.
InterfacePtr<IImageReadFormat> FindImageReader(IK2ServiceRegistry* registry, IZelStream* stream, ClassID* cls);

// The stream is read from its current position. The attributes are set in
// `attributes` (cleared first); rows go to the sink.
PlaceResult PlaceImage(IK2ServiceRegistry* registry, IZelStream* stream, IImageAttributeList* attributes,
                       RowSink& sink, const PlaceOptions& options = {});

// The same into a host image, whose attributes list is made when missing.
PlaceResult PlaceImage(IK2ServiceRegistry* registry, IZelStream* stream, HostImage& image,
                       const PlaceOptions& options = {});

} // namespace host
