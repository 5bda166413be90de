// The I/O record a TIFF service hands the library: its procedure, and the
// service whose host stream the procedure reads or writes.
#pragma once

#include "Required/Tagwell/tiff/TiffLibrary.h"

template <class Service>
struct ServiceIO : TIFFIOProcRecord {
    Service* service = nullptr;
    static Service* Of(TIFFIOProcRecord* record) { return static_cast<ServiceIO*>(record)->service; }
};
