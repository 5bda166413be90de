// The records behind the library's opaque pointers: the library record, the
// image object with its tag store, derived values and strip layout, and the
// pixel-side coding state. Internal to the library and its tests.
#pragma once

#include "Required/Tagwell/tiff/Memory.h"
#include "Required/Tagwell/tiff/OrderedList.h"
#include "Required/Tagwell/tiff/SampleConverter.h"
#include "Required/Tagwell/tiff/TiffLibrary.h"
#include "Required/Tagwell/tiff/TiffLimits.h"

#include <cstdint>
#include <memory>

namespace tagwell::tiff {

inline constexpr uint16_t kLibraryKind = 43;
inline constexpr uint16_t kImageKind = 45;
inline constexpr uint16_t kImageNodeMarker = 895;
inline constexpr uint16_t kOrderII = 0x4949;
inline constexpr uint16_t kOrderMM = 0x4D4D;

namespace tag {
enum : uint16_t {
    NewSubfileType = 254,
    ImageWidth = 256,
    ImageLength = 257,
    BitsPerSample = 258,
    Compression = 259,
    Photometric = 262,
    FillOrder = 266,
    StripOffsets = 273,
    SamplesPerPixel = 277,
    RowsPerStrip = 278,
    StripByteCounts = 279,
    XResolution = 282,
    YResolution = 283,
    PlanarConfiguration = 284,
    ResolutionUnit = 296,
    Predictor = 317,
    ColorMap = 320,
    TileWidth = 322,
    TileLength = 323,
    TileOffsets = 324,
    TileByteCounts = 325,
    SubIFDs = 330,
    InkSet = 332,
    NumberOfInks = 334,
    ExtraSamples = 338,
    ClipPath = 343,
    XClipPathUnits = 344,
    Indexed = 346,
    JPEGTables = 347,
    RasterPadding = 34019,
    ColorTable = 34022,
    ImageResources = 34377,
    ImageSourceData = 37724,
};
} // namespace tag

inline constexpr uint16_t kTypeLibraryFloat = 0x8000;

struct CcittTables;

struct LibraryRecord {
    uint16_t kind = kLibraryKind;
    OrderedList* openImages = nullptr; // elements: one pointer each
    uint32_t maxVirtualMemory = 0;
    bool budgetAsked = false;       // maxVirtualMemory set by the caller
    uint64_t virtualMemoryInUse = 0; // cache tile bytes of every tile with memory
    uint64_t workBudget = 0;         // the windows of the running virtual images
    CcittTables* ccitt = nullptr;
    uint32_t handle = 0;
};

struct DerivedValues {
    uint16_t bits = 0;
    uint16_t samplesPerPixel = 0;
    uint16_t planar = 0;
    uint16_t photometric = 0;
    uint16_t indexed = 0;
    uint16_t compression = 0;
    uint16_t predictor = 0;
    uint16_t inks = 0;
    uint16_t inkSet = 0;
    uint32_t rowsPerStrip = 0;
    uint32_t width = 0;
    uint32_t length = 0;
    uint32_t tileWidth = 0;
    uint32_t tileLength = 0;
    double xResolution = 0;
    double yResolution = 0;
    uint16_t colourSamples = 0;
    uint16_t expectedChannels = 0;
    uint16_t extraSamples = 0;
    uint16_t firstExtraKind = 0;
    bool grayColorMap = false;
    bool lab = false;
};

struct RowPathState;

struct StripLayout {
    uint32_t nextDirectory = 0;
    uint16_t decoderType = 0;
    uint32_t planar = 0;
    uint32_t directStrips = 0;
    uint32_t tiled = 0;
    uint16_t planes = 0;
    uint16_t samplesPerPlane = 0;
    uint32_t stripsPerPlane = 0;
    uint32_t planeRowBytes = 0;
    uint32_t pixelRowBytes = 0;
    RowPathState* rowPath = nullptr;
};

// Pixel-side coding state of a started image: buffers and converters of the
// direct path (TIFF 6.0 §15 tiles and strips alike).
struct LzwDecodeState;
struct LzwEncodeState;

struct VirtualImage {
    bool running = false;
    uint32_t tileWidth = 0;   // pixels of one tile, or ImageWidth for strips and bands
    uint32_t tileHeight = 0;  // rows of one tile, strip or band
    uint32_t fileRowBytes = 0;
    uint64_t fileTileBytes = 0;
    uint32_t cacheRowBytes = 0;
    uint64_t cacheTileBytes = 0;
    uint32_t largestByteCount = 0;
    MemHandle compressed = 0;
    uint64_t compressedSize = 0;
    MemHandle decoded = 0;
    uint64_t decodedSize = 0;
    LzwDecodeState* lzwDecode = nullptr;
    LzwEncodeState* lzwEncode = nullptr;
    uint8_t* fileTile = nullptr;  // writing: file-format tile
    uint8_t* encoded = nullptr;   // writing: encoder output
    uint64_t encodedSize = 0;
    SampleConverter fileToCache;
    SampleConverter cacheToFile;
    uint8_t* rawRow = nullptr;       // row path
    uint8_t* convertedRow = nullptr; // row path
    OrderedList* extents = nullptr;  // writing: strips placed, by offset
};

// One strip, tile or band of a virtual image. Its first field is a list
// node (not owned), so the node itself joins the extents list when writing.
struct TileNode {
    ListNode link;
    uint32_t offset = 0;
    uint32_t byteCount = 0;
    uint32_t top = 0;
    uint32_t left = 0;
    uint16_t plane = 0;
    uint16_t state = 0; // kTileNew, kTileLocked, kTileInMemory, kTileOnFile
    MemHandle memory = 0;
    bool placed = false;
    bool dirty = false;    // the memory differs from the file
    uint16_t locks = 0;
    uint8_t* pointer = nullptr; // while locked
};

enum TileState : uint16_t { kTileNew = 0, kTileLocked = 1, kTileInMemory = 2, kTileOnFile = 3 };

// The tile grid of a running virtual image and its eviction bookkeeping.
struct VirtualGrid {
    bool direct = false;
    bool tiled = false;
    bool newLayout = false; // the strip layout was made by the start
    uint32_t across = 0;
    uint32_t down = 0;
    uint32_t perPlane = 0;
    uint16_t planes = 0;
    uint32_t total = 0;
    uint32_t lastRow = 0;    // of the most recent lock
    uint32_t lastColumn = 0;
    int64_t firstRowWithMemory = -1; // pixel rows of tiles that may hold memory
    uint32_t lastRowWithMemory = 0;
    MemHandle spare = 0; // one released tile block kept for the next load
    uint64_t window = 0; // its share of the library's work budget
};

struct DirectReadState;

struct TiffImage {
    uint16_t kind = kImageKind;
    uint16_t nodeMarker = kImageNodeMarker;
    TiffImage* prevSibling = nullptr;
    TiffImage* nextSibling = nullptr;
    TiffImage* firstChild = nullptr;
    TiffImage* parent = nullptr;
    TiffImage* root = nullptr;
    uint16_t openMode = 1;
    uint32_t createFlag = 0;
    uint32_t openFlag = 0;
    LibraryRecord* library = nullptr;
    TIFFIOProcRecord* io = nullptr;
    char fileType[4] = {'T', 'I', 'F', 0};
    uint32_t option6 = 0;
    uint32_t option7 = 0;
    OrderedList* writtenBlocks = nullptr; // elements: {offset, length}
    uint32_t endOfFile = 0;
    bool newImage = false;
    int16_t option8 = -1;
    double defaultXResolution = 72.0;
    double defaultYResolution = 72.0;
    uint32_t option11 = 0;
    uint16_t byteOrder = kOrderII;
    OrderedList* tags = nullptr;
    ListNode* cursor = nullptr;
    DerivedValues derived;
    StripLayout* layout = nullptr;
    char* warnings = nullptr;
    uint16_t warningsCapacity = 0;
    VirtualImage virtualImage;
    ConversionOptions viSet;
    ConversionOptions drdSet;
    // The virtual image's grid while it runs; its node array lives until
    // the image goes (or the next start), with any memory its tiles hold.
    VirtualGrid grid;
    TileNode* tiles = nullptr;
    uint32_t tileCount = 0;
    uint64_t tileBytes = 0; // budget bytes of each node's memory
    DirectReadState* directRead = nullptr;
    uint32_t viReleaseOnUnlock = 0; // ImViSet 10
    uint32_t viMultipleLocks = 0;   // ImViSet 11
};

struct WrittenBlock {
    uint32_t offset;
    uint32_t length;
};

// The image behind an opaque pointer, or null when it is not an image node.
TiffImage* AsImage(void* p);
bool ValidByteOrder(const TiffImage* image);
// Appends "warning: %hd\n" to the image's log while it fits.
void AddWarning(TiffImage* image, uint16_t code);
// Runs the image's I/O procedure; 0x2A01 without one.
[[nodiscard]] uint16_t CallIO(TiffImage* image, uint16_t op, uint32_t offset, uint32_t count, void* buffer,
                              uint32_t* result = nullptr);
// The file size through operation 3.
[[nodiscard]] uint16_t FileSize(TiffImage* image, uint32_t* size);
// Writes bytes and records the block in the written-block list.
[[nodiscard]] uint16_t WriteBlock(TiffImage* image, uint32_t offset, uint32_t count, const void* data);
// Creates an image object with its tag store; null when memory runs out.
TiffImage* NewImage();
void DisposeImage(TiffImage* image);
void FreeLayout(TiffImage* image);  // with its row-path state
void FreeLayouts(TiffImage* image); // the whole subtree, siblings included
uint16_t ImSetTagInternal(TiffImage* image, uint16_t tag, uint16_t type, uint32_t count, const void* values);

// Ends a virtual image still running (nothing written) and frees the tile
// node array with what its tiles hold: the image's disposal and close.
void DisposeVirtualImage(TiffImage* image);

// Directory reading and writing.
[[nodiscard]] uint16_t ReadDirectoryTree(TiffImage* root);
[[nodiscard]] uint16_t WriteDirectoryTree(TiffImage* root);
void ConvertClipPath(TiffImage* image);

} // namespace tagwell::tiff
