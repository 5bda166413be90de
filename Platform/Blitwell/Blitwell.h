// The graphics manager: colour spaces (device, calibrated by a profile,
// separations), colour profiles over the colour engine, images in memory and
// virtual images whose tiles a client supplies, image lists, paint servers,
// and ports that draw: a raster port over an image, the composite port over
// an image list (the process image and one image per spot ink), and the
// flattening port that writes a page as PDF or PostScript. Clients reach
// every procedure through the interface broker by name: BlitwellRegister
// publishes them under the interface "Blitwell", with the method name equal
// to the procedure name. The host, which draws through ports, links the
// layer and calls the same functions by their names without "Proc".
//
// Objects are counted: every procedure that answers an object hands the
// caller a new reference, released with BlitwellObjectReleaseProc; nil (null)
// is the failure answer. A procedure given an object of the wrong kind fails
// as for nil. Rectangles are {left, top, right, bottom}, right and bottom
// exclusive; sizes that can pass 2 GiB (an image's bytes) are computed in 64
// bits, row bytes fit 32.
#pragma once

#include "Platform/Huelane/Huelane.h"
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

// Colour-space families, with their component counts. A calibrated space
// has the family of its profile's device space; a separation is one
// component of ink.
enum : int32_t {
    kBlitwellFamilyGray = 0,       // 1 component
    kBlitwellFamilyRGB = 1,        // 3 components
    kBlitwellFamilyCMYK = 2,       // 4 components
    kBlitwellFamilySeparation = 3, // 1 component
};

// Port types of BlitwellPortGetPortTypeProc.
enum : int32_t {
    kBlitwellRasterPort = 0,     // draws into an image
    kBlitwellNullPort = 1,       // draws nothing (walks that only collect)
    kBlitwellCompositePort = 2,  // draws ink into the plates of an image list
    kBlitwellFlatteningPort = 3, // records a page to be written flattened
    kBlitwellRecordingPort = 4,  // draws into nothing and logs every drawing call
};

// Blend modes of BlitwellPortSetBlendModeProc (the PDF set, ISO 32000-1
// §11.3.5): 0 normal, 1 multiply, 2 screen, 3 overlay, 4 soft light, 5 hard
// light, 6 colour dodge, 7 colour burn, 8 darken, 9 lighten, 10 difference,
// 11 exclusion, 12 hue, 13 saturation, 14 colour, 15 luminosity.
constexpr int32_t kBlitwellBlendModes = 16;

// A matrix as six floats {a, b, c, d, tx, ty}: x' = a x + c y + tx,
// y' = b x + d y + ty.
typedef float BlitwellMatrix[6];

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
// per component of the space, or 8 more with an alpha byte after each pixel
// (gray and alpha: 16). Rows start on 4-byte boundaries, the layout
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

// ---- colour spaces and profiles ---------------------------------------------

// "BlitwellNewColorSpaceCalProcV3" (profile, options, revision): a space of
// the profile's device components whose colours are the profile's; nil
// without a profile or for a profile of another device space than gray, RGB
// or CMYK.
typedef BlitwellObject (*BlitwellNewColorSpaceCalFn)(BlitwellObject profile, int32_t options, int32_t revision);
// "BlitwellNewColorSpaceSeparationProcV3" (name, alternate space, tints,
// options, revision, density): one ink, named; a tint t paints t times the
// alternate colour `tints` (one value per alternate component, 0 to 1).
// Nil without a name or an alternate space, or with a separation as the
// alternate.
typedef BlitwellObject (*BlitwellNewColorSpaceSeparationFn)(const char* name, BlitwellObject alternate,
                                                            const float* tints, int32_t options, int32_t revision,
                                                            float density);
// "BlitwellColorSpaceGetProfileProcV2": a calibrated space's profile (a new
// reference); nil for any other space.
typedef BlitwellObject (*BlitwellColorSpaceGetProfileFn)(BlitwellObject space);
// "BlitwellColorSpaceGetNameProc": a separation's ink name, null otherwise;
// the text lives as long as the space.
typedef const char* (*BlitwellColorSpaceGetNameFn)(BlitwellObject space);

// Profiles carry a rendering intent (0 perceptual, 1 relative colorimetric,
// 2 saturation, 3 absolute colorimetric) and convert their device colours
// to XYZ. "BlitwellNewColorProfileICCProfileProcV3" (intent, profile,
// source): the colours of `source` as they print through `profile` (source
// nil: the colours of `profile` itself); the Huelane profiles keep a
// reference of their own. "BlitwellNewColorProfileFromHuelaneTransProcV2"
// (kind, perceptual, relative colorimetric, absolute colorimetric,
// saturation: intents 0, 1, 3, 2 in this order): a profile whose colours go
// to XYZ through the transform of each intent (references kept), used with
// intent 0; nil when a transform is missing, does not end in three channels
// or the four start in different spaces.
typedef BlitwellObject (*BlitwellNewColorProfileICCProfileFn)(int32_t intent, HuelaneProfile profile,
                                                             HuelaneProfile source);
typedef BlitwellObject (*BlitwellNewColorProfileFromHuelaneTransFn)(int32_t kind, HuelaneTransform perceptual,
                                                                   HuelaneTransform relative,
                                                                   HuelaneTransform absolute,
                                                                   HuelaneTransform saturation);
// "BlitwellColorProfileGetIntentProc": -1 for nil.
// "BlitwellColorProfileGetICCProfileProc": the Huelane profile (a new
// reference the caller releases with Huelane_UnReferenceProfileProc2); nil
// for a profile made from transforms.
typedef int32_t (*BlitwellColorProfileGetIntentFn)(BlitwellObject profile);
typedef HuelaneProfile (*BlitwellColorProfileGetICCProfileFn)(BlitwellObject profile);
// "BlitwellColorProfileToXYZProc" (profile, in, out, count): device colours
// (0 to 1) to XYZ with the profile's intent; 0, or 1 when it cannot convert.
typedef int32_t (*BlitwellColorProfileToXYZFn)(BlitwellObject profile, const float* in, float* out, int32_t count);
// "BlitwellColorSpaceToRGBProc" (space, components, out rgb): the colour as
// the ports paint it, in sRGB 0 to 1; 0, or 1 for nil.
typedef int32_t (*BlitwellColorSpaceToRGBFn)(BlitwellObject space, const float* components, float* rgb);

// ---- image lists and paint servers -----------------------------------------

// "BlitwellNewImageListProcV2" (first image): a list of images of one size;
// "BlitwellImageListAppendProc" (list, image): 0, or 1 for an image of
// another size. "BlitwellImageListCountProc", "BlitwellImageListGetNthProc"
// (a new reference, nil outside the list).
typedef BlitwellObject (*BlitwellNewImageListFn)(BlitwellObject first);
typedef int32_t (*BlitwellImageListAppendFn)(BlitwellObject list, BlitwellObject image);
typedef int32_t (*BlitwellImageListCountFn)(BlitwellObject list);
typedef BlitwellObject (*BlitwellImageListGetNthFn)(BlitwellObject list, int32_t n);

// Paint servers: what a fill paints. The matrix maps the server's space
// (image pixels) to the user space of the port at the time it is set.
// "BlitwellNewConstantServerProcV2" (space, components): one colour.
// "BlitwellNewImageServerProcV2" (image, matrix): the image's pixels; as a
// soft mask an 8-bit image gives the mask values.
// "BlitwellNewCompositeServerProcV3" (image list, matrix): the process
// image with each spot image printed over it, as light.
typedef BlitwellObject (*BlitwellNewConstantServerFn)(BlitwellObject space, const float* components);
typedef BlitwellObject (*BlitwellNewImageServerFn)(BlitwellObject image, const BlitwellMatrix matrix);
typedef BlitwellObject (*BlitwellNewCompositeServerFn)(BlitwellObject list, const BlitwellMatrix matrix);

// ---- ports ---------------------------------------------------------------------

// "BlitwellNewRasterPortProc" (image): a port drawing into the image (8-bit
// gray: coverage; 16-bit gray and alpha; 32-bit: premultiplied ARGB as cairo
// keeps it); nil for a virtual image or one larger than 32767 pixels a side.
// "BlitwellNewNullPortProc": a port that draws nothing.
// "BlitwellRasterPortNewCompositePortV3Proc" (image list): a port drawing
// into the list's images as plates: the first image the process plates
// (one per component of its space), each further image (of a separation
// space) the plate of its ink. Paint is ink: a fill replaces what the
// plates held under it, except that an overprinted fill leaves the plates of
// the inks it does not use untouched.
typedef BlitwellObject (*BlitwellNewRasterPortFn)(BlitwellObject image);
typedef BlitwellObject (*BlitwellNewNullPortFn)(void);
typedef BlitwellObject (*BlitwellRasterPortNewCompositePortFn)(BlitwellObject list);
// "BlitwellPortGetPortTypeProc": -1 for nil.
typedef int32_t (*BlitwellPortGetPortTypeFn)(BlitwellObject port);
// "BlitwellPortConcatProc" (port, matrix): the matrix is applied before the
// current one.
typedef void (*BlitwellPortConcatFn)(BlitwellObject port, const BlitwellMatrix matrix);
// "BlitwellPortSetColorMapperProc" (port, mapper, data): the mapper answers
// 1 for a separation whose ink prints as process colour (its alternate);
// null takes it off.
typedef int32_t (*BlitwellColorMapperFn)(void* data, const char* inkName);
typedef void (*BlitwellPortSetColorMapperFn)(BlitwellObject port, BlitwellColorMapperFn mapper, void* data);

// ---- the flattening port ------------------------------------------------------

// "BlitwellFlatteningPortNewPort8Proc" (mode, composite space, left, top,
// right, bottom, gradient resolution, flattener resolution, raster value 1,
// raster value 2, points per inch): a port recording one page of the
// bounds (points). Nil for an empty page or resolutions below 1.
typedef BlitwellObject (*BlitwellFlatteningPortNewPortFn)(int32_t mode, BlitwellObject compositeSpace, float left,
                                                          float top, float right, float bottom,
                                                          float gradientResolution, float flattenerResolution,
                                                          float rasterValue1, float rasterValue2,
                                                          float pointsPerInch);
// "BlitwellFlatteningPortSetGlobalRasterizationParametersProc" (port,
// balance, clip): balance 0 rasterises the whole page, -1 keeps every vector
// it can; clip is carried.
typedef void (*BlitwellFlatteningPortSetRasterizationFn)(BlitwellObject port, int32_t balance, int32_t clip);
// "BlitwellFlatteningPortSetTextOptions1Proc" (port, size, first, second): carried.
typedef void (*BlitwellFlatteningPortSetTextOptionsFn)(BlitwellObject port, float size, int32_t first,
                                                       int32_t second);
// "BlitwellFlatteningPortDefineSpotColorPlateProc" (port, separation space):
// 0, or 1 for a space that is not a separation.
typedef int32_t (*BlitwellFlatteningPortDefineSpotPlateFn)(BlitwellObject port, BlitwellObject separation);

// What a flattening port was given, for its callers' checks.
struct BlitwellFlatteningSettings {
    int32_t mode;
    int32_t compositeFamily;
    float bounds[4];
    float gradientResolution, flattenerResolution, rasterValue1, rasterValue2, pointsPerInch;
    int32_t rasterizationSet, balance, clip;
    int32_t textOptionsSet;
    float textSize;
    int32_t textFirst, textSecond;
    int32_t spotPlates;
};
// "BlitwellFlatteningPortGetSettingsProc": 0, or 1 for another port.
typedef int32_t (*BlitwellFlatteningPortGetSettingsFn)(BlitwellObject port, BlitwellFlatteningSettings* settings);
// "BlitwellFlatteningPortGetSpotPlateNameProc" (port, n): the n-th plate's
// ink, null outside.
typedef const char* (*BlitwellFlatteningPortGetSpotPlateNameFn)(BlitwellObject port, int32_t n);

// Formats of BlitwellFlatteningPortWriteFile.
enum : int32_t {
    kBlitwellWritePDF = 0,        // PDF 1.4 (ISO 32000-1 keeps live transparency; cairo's fallback images where it must)
    kBlitwellWritePostScript = 1, // PostScript level 3: transparent areas as images at the flattener resolution
};

// Publishes the procedures with the broker of the bootstrap and binds the
// broker's shared buffers; 1 on success, 0 when the broker refused or lacks
// them. Unregister takes them away again.
int32_t BlitwellRegister(WrenloBootstrap bootstrap);
void BlitwellUnregister(WrenloBootstrap bootstrap);

// ---- the layer's functions, for the host and tests -----------------------------

BlitwellObject BlitwellObjectAddRef(BlitwellObject object);
void BlitwellObjectRelease(BlitwellObject object);
BlitwellObject BlitwellNewColorSpaceBase(int32_t family, int32_t options, int32_t revision);
BlitwellObject BlitwellNewColorSpaceCal(BlitwellObject profile, int32_t options, int32_t revision);
BlitwellObject BlitwellNewColorSpaceSeparation(const char* name, BlitwellObject alternate, const float* tints,
                                               int32_t options, int32_t revision, float density);
int32_t BlitwellColorSpaceGetFamily(BlitwellObject space);
int32_t BlitwellColorSpaceGetNumComponents(BlitwellObject space);
BlitwellObject BlitwellColorSpaceGetProfile(BlitwellObject space);
const char* BlitwellColorSpaceGetName(BlitwellObject space);
int32_t BlitwellColorSpaceToRGB(BlitwellObject space, const float* components, float* rgb);
BlitwellObject BlitwellNewColorProfileICCProfile(int32_t intent, HuelaneProfile profile, HuelaneProfile source);
BlitwellObject BlitwellNewColorProfileFromHuelaneTrans(int32_t kind, HuelaneTransform perceptual,
                                                       HuelaneTransform relative, HuelaneTransform absolute,
                                                       HuelaneTransform saturation);
int32_t BlitwellColorProfileGetIntent(BlitwellObject profile);
HuelaneProfile BlitwellColorProfileGetICCProfile(BlitwellObject profile);
int32_t BlitwellColorProfileToXYZ(BlitwellObject profile, const float* in, float* out, int32_t count);
BlitwellObject BlitwellNewImageAlloc(const BlitwellRect* bounds, BlitwellObject space, int32_t bitsPerPixel);
void BlitwellImageGetBounds(BlitwellObject image, BlitwellRect* bounds);
BlitwellObject BlitwellImageGetColorSpace(BlitwellObject image);
int32_t BlitwellImageGetRowBytes(BlitwellObject image);
void* BlitwellImageGetBaseAddress(BlitwellObject image);
BlitwellObject BlitwellNewImageList(BlitwellObject first);
int32_t BlitwellImageListAppend(BlitwellObject list, BlitwellObject image);
int32_t BlitwellImageListCount(BlitwellObject list);
BlitwellObject BlitwellImageListGetNth(BlitwellObject list, int32_t n);
BlitwellObject BlitwellNewConstantServer(BlitwellObject space, const float* components);
BlitwellObject BlitwellNewImageServer(BlitwellObject image, const BlitwellMatrix matrix);
BlitwellObject BlitwellNewCompositeServer(BlitwellObject list, const BlitwellMatrix matrix);
// "BlitwellNewGradientServerProc" (kind, count, positions, colours,
// matrix): a smooth gradient through count stops (positions 0 to 1,
// ascending; colours sRGB 0 to 1, three per stop), padded beyond its ends.
// Kind 1 is linear along server space's x from 0 to 1, kind 2 radial from
// the origin to radius 1. Nil for another kind, fewer than two stops or
// positions out of order.
BlitwellObject BlitwellNewGradientServer(int32_t kind, int32_t count, const float* positions, const float* rgb,
                                         const BlitwellMatrix matrix);
BlitwellObject BlitwellNewRasterPort(BlitwellObject image);
BlitwellObject BlitwellNewNullPort(void);
BlitwellObject BlitwellRasterPortNewCompositePort(BlitwellObject list);
int32_t BlitwellPortGetPortType(BlitwellObject port);
void BlitwellPortSetColorMapper(BlitwellObject port, BlitwellColorMapperFn mapper, void* data);

// "BlitwellNewRecordingPortProc" (width, height): a port that keeps a
// graphics state as a raster port of that extent would (matrix, clip,
// save and restore) but draws into nothing, and logs every drawing call
// (BlitwellPortSave to BlitwellPortEndGroup, the line cap, stroke
// adjustment and the table structure marks) in order, so that callers can
// check what was drawn call by call. Queries (the matrix, the port type)
// and flushes are not logged.
BlitwellObject BlitwellNewRecordingPort(int32_t width, int32_t height);
// One logged call: the procedure's name without "BlitwellPort" ("MoveTo"),
// and its numbers in the order of its arguments: a matrix as six values, a
// colour as its space's components, an object argument as 1 (given) or 0
// (nil), a rectangle as left, top, right, bottom; at most eight.
struct BlitwellRecordedCall {
    char name[24];
    int32_t count;
    float args[8];
};
// "BlitwellRecordingPortGetCountProc": the calls logged (0 for another
// port); "...GetCallProc" (port, n, call): 0, or 1 outside the log or for
// another port; "...ClearProc" empties the log.
int32_t BlitwellRecordingPortGetCount(BlitwellObject port);
int32_t BlitwellRecordingPortGetCall(BlitwellObject port, int32_t n, BlitwellRecordedCall* call);
void BlitwellRecordingPortClear(BlitwellObject port);

// Drawing, on any port ("BlitwellPort...Proc" through the broker). The
// graphics state (matrix, clip, paint, opacity, blend mode, soft mask,
// overprint, line width, line cap, stroke adjustment) and the path are
// saved and restored as a whole, as in PostScript: a path stroked between a
// save and its restore is the current path again after the restore; a transparency
// group collects what is drawn until its end and is then composited with the
// opacity, blend mode and soft mask that were in force when it began.
void BlitwellPortSave(BlitwellObject port);
void BlitwellPortRestore(BlitwellObject port);
void BlitwellPortConcat(BlitwellObject port, const BlitwellMatrix matrix);
void BlitwellPortSetMatrix(BlitwellObject port, const BlitwellMatrix matrix);
void BlitwellPortGetMatrix(BlitwellObject port, BlitwellMatrix matrix);
void BlitwellPortNewPath(BlitwellObject port);
void BlitwellPortMoveTo(BlitwellObject port, float x, float y);
void BlitwellPortLineTo(BlitwellObject port, float x, float y);
void BlitwellPortCurveTo(BlitwellObject port, float x1, float y1, float x2, float y2, float x3, float y3);
void BlitwellPortClosePath(BlitwellObject port);
void BlitwellPortRectangle(BlitwellObject port, float left, float top, float right, float bottom);
// Paint the path (which is then cleared); fill rule 0 non-zero, 1 even-odd.
void BlitwellPortFill(BlitwellObject port, int32_t evenOdd);
void BlitwellPortStroke(BlitwellObject port);
void BlitwellPortClip(BlitwellObject port, int32_t evenOdd);
void BlitwellPortSetLineWidth(BlitwellObject port, float width);
// Line caps of later strokes: 0 butt (the default), 1 round, 2 square;
// other values are butt.
void BlitwellPortSetLineCap(BlitwellObject port, int32_t cap);
// Stroke adjustment (off by default): later strokes are snapped to whole
// device pixels and are at least one pixel wide.
void BlitwellPortSetStrokeAdjust(BlitwellObject port, int32_t on);
// Table structure marks, for ports that write tagged output; answered by
// ports whose BlitwellPortTakesStructure is 1 (the recording port), carried
// nowhere by the others. A table piece has bounds {left, top, right,
// bottom} in user space and says whether it begins and ends the table; rows
// and cell spans (columns, rows) are marked in drawing order; the end names
// the piece's item by its UID.
int32_t BlitwellPortTakesStructure(BlitwellObject port);
void BlitwellPortBeginTablePiece(BlitwellObject port, const float* bounds, int32_t beginsTable, int32_t endsTable);
void BlitwellPortBeginTableRow(BlitwellObject port);
void BlitwellPortTableCellSpan(BlitwellObject port, int32_t columns, int32_t rows);
void BlitwellPortEndTablePiece(BlitwellObject port, int32_t endsTable, uint32_t item);
// The paint: a colour of a space, or a server, placed by the matrix given
// and the port's matrix when it paints (a later concatenation moves it). A
// soft mask's place is fixed when it is set.
void BlitwellPortSetColor(BlitwellObject port, BlitwellObject space, const float* components);
void BlitwellPortSetPaintServer(BlitwellObject port, BlitwellObject server, const BlitwellMatrix matrix);
// A soft mask: every later paint (and group) is multiplied by the server's
// values (an 8-bit image's bytes); nil removes it.
void BlitwellPortSetSoftMask(BlitwellObject port, BlitwellObject server, const BlitwellMatrix matrix);
void BlitwellPortSetOpacity(BlitwellObject port, float alpha);
void BlitwellPortSetBlendMode(BlitwellObject port, int32_t mode);
void BlitwellPortSetOverprint(BlitwellObject port, int32_t fill, int32_t stroke);
// bounds {left, top, right, bottom} in user space, or null. Knockout
// groups: each element (a group or a paint directly inside) replaces what
// earlier elements left where it covers; non-isolated groups start empty as
// isolated ones do.
void BlitwellPortBeginGroup(BlitwellObject port, const float* bounds, BlitwellObject space, int32_t isolated,
                            int32_t knockout);
void BlitwellPortEndGroup(BlitwellObject port);
// Open groups left by a caller are ended, and what was drawn is in the
// image: 0, or 1 for nil.
int32_t BlitwellPortFlush(BlitwellObject port);

BlitwellObject BlitwellFlatteningPortNewPort8(int32_t mode, BlitwellObject compositeSpace, float left, float top,
                                              float right, float bottom, float gradientResolution,
                                              float flattenerResolution, float rasterValue1, float rasterValue2,
                                              float pointsPerInch);
void BlitwellFlatteningPortSetGlobalRasterizationParameters(BlitwellObject port, int32_t balance, int32_t clip);
void BlitwellFlatteningPortSetTextOptions1(BlitwellObject port, float size, int32_t first, int32_t second);
int32_t BlitwellFlatteningPortDefineSpotColorPlate(BlitwellObject port, BlitwellObject separation);
int32_t BlitwellFlatteningPortGetSettings(BlitwellObject port, BlitwellFlatteningSettings* settings);
const char* BlitwellFlatteningPortGetSpotPlateName(BlitwellObject port, int32_t n);
// Writes the recorded page to the file (a temporary beside it, renamed over
// it), one page of the port's bounds: 0, or 1 when it cannot be written.
// PostScript names the spot plates in its header (%%DocumentCustomColors and
// %%CMYKCustomColor, DSC 3.0 §5).
int32_t BlitwellFlatteningPortWriteFile(BlitwellObject port, int32_t format, const char* path);

} // extern "C"
