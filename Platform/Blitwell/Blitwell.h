// The graphics manager: colour spaces, images in memory, and virtual images
// whose tiles a client supplies. Clients reach every procedure through the
// interface broker by name: BlitwellRegister publishes them under the
// interface "Blitwell", with the method name equal to the procedure name.
//
// Objects are counted: every procedure that answers an object hands the
// caller a new reference, released with BlitwellObjectReleaseProc; nil (null)
// is the failure answer. A procedure given an object of the wrong kind fails
// as for nil. Rectangles are {left, top, right, bottom}, right and bottom
// exclusive; sizes that can pass 2 GiB (an image's bytes) are computed in 64
// bits, row bytes fit 32.
#pragma once

#include "Platform/Wrenlo/Wrenlo.h"

#include <cstdint>

extern "C" {

typedef struct BlitwellObjectRec* BlitwellObject;

struct BlitwellRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Colour-space families of BlitwellNewColorSpaceBaseProcV3, with their
// component counts.
enum : int32_t {
    kBlitwellFamilyGray = 0, // 1 component
    kBlitwellFamilyRGB = 1,  // 3 components
    kBlitwellFamilyCMYK = 2, // 4 components
};

// Results of BlitwellImageCopyPixelsProc.
enum : int32_t {
    kBlitwellNoError = 0,
    kBlitwellBadArgument = 1, // nil or wrong object, rectangle outside the image, buffer too small
    kBlitwellNoTile = 2,      // a virtual image's client gave no fitting tile
};

// "BlitwellObjectAddRefProc" answers its argument; "BlitwellObjectReleaseProc"
// accepts nil. They serve every kind of object.
typedef BlitwellObject (*BlitwellObjectAddRefFn)(BlitwellObject object);
typedef void (*BlitwellObjectReleaseFn)(BlitwellObject object);

// "BlitwellNewColorSpaceBaseProcV3" (family, options, revision): a device
// space of the family; options and revision are carried, not read. Nil for
// an unknown family.
typedef BlitwellObject (*BlitwellNewColorSpaceBaseFn)(int32_t family, int32_t options, int32_t revision);
// "BlitwellColorSpaceGetFamilyProc", "BlitwellColorSpaceGetNumComponentsProc":
// -1 and 0 for nil.
typedef int32_t (*BlitwellColorSpaceGetFamilyFn)(BlitwellObject space);
typedef int32_t (*BlitwellColorSpaceGetNumComponentsFn)(BlitwellObject space);

// "BlitwellNewImageAllocProcV4" (bounds, space, bits per pixel): an image in
// memory that the graphics manager allocates, zeroed. Bits per pixel are 8
// per component of the space. Rows start on 4-byte boundaries, the layout
// cairo's image surfaces use (8 bits: A8, 32 bits: ARGB32). Nil for an empty
// or inverted rectangle, a mismatched depth, or when memory is short (more
// than the available physical memory, or the allocation fails).
typedef BlitwellObject (*BlitwellNewImageAllocFn)(const BlitwellRect* bounds, BlitwellObject space,
                                                  int32_t bitsPerPixel);

// Client of a virtual image. GetTile answers an image covering exactly the
// tile rectangle asked for, with the virtual image's depth (a new reference
// the graphics manager releases), or nil. Dispose is called once, when the
// client's last reference goes.
typedef BlitwellObject (*BlitwellVirtualImageGetTileFn)(void* clientData, const BlitwellRect* tile);
typedef void (*BlitwellVirtualImageDisposeFn)(void* clientData);
// "BlitwellNewVirtualImageClientProcV2" (client data, get tile, dispose):
// nil without a get-tile procedure. On nil the client data stays the
// caller's (dispose is not called).
typedef BlitwellObject (*BlitwellNewVirtualImageClientFn)(void* clientData, BlitwellVirtualImageGetTileFn getTile,
                                                          BlitwellVirtualImageDisposeFn dispose);
// "BlitwellNewVirtualImageProcV5" (client, bounds, space, bits per pixel): an
// image whose pixels come from the client, tile by tile, when they are read.
// It keeps a reference to the client.
typedef BlitwellObject (*BlitwellNewVirtualImageFn)(BlitwellObject client, const BlitwellRect* bounds,
                                                    BlitwellObject space, int32_t bitsPerPixel);
// "BlitwellNewVirtualImageTileProcV2" (buffer, bounds, row bytes, space, bits
// per pixel): a tile over a broker shared buffer, which it keeps a reference
// to. Nil when the rows do not fit the buffer.
typedef BlitwellObject (*BlitwellNewVirtualImageTileFn)(WrenloSharedBuffer buffer, const BlitwellRect* bounds,
                                                        int32_t rowBytes, BlitwellObject space,
                                                        int32_t bitsPerPixel);

// Image queries: "BlitwellImageGetBoundsProc" (zero rectangle for nil),
// "BlitwellImageGetColorSpaceProc" (a new reference), "...GetBitsPerPixelProc",
// "...GetRowBytesProc" and "...GetBaseAddressProc" (0 and null for a virtual
// image, whose pixels are nowhere in memory).
typedef void (*BlitwellImageGetBoundsFn)(BlitwellObject image, BlitwellRect* bounds);
typedef BlitwellObject (*BlitwellImageGetColorSpaceFn)(BlitwellObject image);
typedef int32_t (*BlitwellImageGetBitsPerPixelFn)(BlitwellObject image);
typedef int32_t (*BlitwellImageGetRowBytesFn)(BlitwellObject image);
typedef void* (*BlitwellImageGetBaseAddressFn)(BlitwellObject image);
// "BlitwellImageCopyPixelsProc" (image, rectangle, buffer, row bytes): copies
// the pixels of the rectangle into the buffer, one row every row bytes. A
// virtual image asks its client for each tile the rectangle touches.
typedef int32_t (*BlitwellImageCopyPixelsFn)(BlitwellObject image, const BlitwellRect* rect, void* buffer,
                                             int32_t rowBytes);

// Publishes the procedures with the broker of the bootstrap and binds the
// broker's shared buffers; 1 on success, 0 when the broker refused or lacks
// them. Unregister takes them away again.
int32_t BlitwellRegister(WrenloBootstrap bootstrap);
void BlitwellUnregister(WrenloBootstrap bootstrap);

} // extern "C"
