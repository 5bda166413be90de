// Layout checks, buffer sizing and the coding state of the direct path.
#include "Required/Tagwell/tiff/StripLayout.h"

#include "Required/Tagwell/tiff/Ccitt.h"
#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/Lzw.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <algorithm>
#include <new>

namespace tagwell::tiff {

namespace {
// Checks that an image's tags describe a consistent strip or tile layout, derives row sizes and
// strip counts from them, and sets up or releases the converters and buffers that coding needs.
// CheckStripLayout fills image->layout; TileCount, TileRows, TileNodeInit and UsesDirectPath read
// it, so the check has to come first. TileCodingStart runs that check itself, then keeps its
// converters, sizes and buffers in image->virtualImage. TileCodingStop releases that state but
// leaves the layout in place. Row sizes and strip counts are computed in 64 bits and compared with
// a limit before they are narrowed to 32.
uint64_t CeilDiv(uint64_t a, uint64_t b)
{
    return b ? (a + b - 1) / b : 0;
}

uint32_t TagCount(TiffImage* image, uint16_t t)
{
    TField f;
    if (ImGetTag(image, t, &f) || !f.present)
        return 0;
    return f.count;
}

// A directory that declares more image than its file can hold is damaged:
// it is refused before anything is sized by it. The coded bytes are the
// strips' or tiles' byte counts, none counted beyond the file's size.
uint16_t CheckShapeFitsFile(TiffImage* image, const StripLayout& l, uint16_t spp, uint16_t compression)
{
    // Every sample has its BitsPerSample (one value may stand for all).
    const uint32_t bitsCount = TagCount(image, tag::BitsPerSample);
    if (bitsCount > 1 && bitsCount < spp)
        return kImBadSamples;
    // A compression without a bound, or a file whose size cannot be had, skips the check instead
    // of refusing the image.
    const uint64_t ratio = MostBytesPerCodedByte(compression);
    uint32_t fileSize = 0;
    if (ratio == 0 || FileSize(image, &fileSize))
        return kImOk;
    const uint16_t countsTag = l.tiled ? tag::TileByteCounts : tag::StripByteCounts;
    // Without a byte count tag the whole file counts as coded data, which is the most generous
    // reading.
    uint64_t coded = fileSize;
    if (ImTagExists(image, countsTag)) {
        coded = 0;
        const uint32_t n = TagCount(image, countsTag);
        // The loop ends as soon as the sum reaches the file size, so a long array of large counts
        // costs few steps and the sum stays below twice that size.
        for (uint32_t i = 0; i < n && coded < fileSize; ++i)
            coded += std::min<uint32_t>(ImGetaDWord(image, countsTag, int(i)), fileSize);
        coded = std::min<uint64_t>(coded, fileSize);
    }
    // Rows of 1,000 bytes, 2,000 of them in one plane, declare 2,000,000 bytes. With PackBits, at
    // 64 to 1, that takes at least 31,250 coded bytes; one byte fewer and the image is refused.
    const uint64_t declared = uint64_t(l.planeRowBytes) * ImGetDWord(image, tag::ImageLength) * l.planes;
    if (declared > coded * ratio)
        return kImNotSupported;
    return kImOk;
}
} // namespace

// The most bytes one coded byte can decode to, beyond the reach of every
// stream the codec can write: 1 for the uncompressed kinds, a 2-byte
// PackBits run gives 128 bytes, one 12-bit LZW code at most some 3,800
// bytes, one Deflate match of 258 bytes costs at least 2 bits, a
// Modified Huffman make-up code of 12 bits covers 2,560 pixels, and a JPEG
// block of up to 64 samples of each component costs at least 2 bits. 0 for
// a compression without a known bound.
uint64_t MostBytesPerCodedByte(uint16_t compression)
{
    switch (compression) {
    case 1: case 32771: case 32895: return 1;
    case 32773: return 64;
    case 2: case 5: case 7: case 8: return 4096;
    default: return 0;
    }
}

uint16_t CheckStripLayout(TiffImage* image)
{
    if (!image->layout)
        return kImBadArgument;
    StripLayout& l = *image->layout;
    const bool isNew = image->newImage;
    if (!isNew && !ImTagExists(image, tag::StripOffsets) && !ImTagExists(image, tag::TileOffsets))
        return kImNoOffsets;
    // An absent FillOrder reads as 1 through the word default, so this refuses images that state
    // another value.
    if (ImGetWord(image, tag::FillOrder) != 1)
        return kImBadFillOrder;
    if (!ImTagExists(image, tag::Photometric))
        AddWarning(image, kImWarnNoPhotometric);
    const uint16_t spp = ImGetWord(image, tag::SamplesPerPixel);
    const uint16_t bits = ImGetWord(image, tag::BitsPerSample);
    const uint16_t compression = ImGetWord(image, tag::Compression);
    // Separate planes with a single sample are the same as interleaved data, so planar is set for
    // two or more samples alone.
    l.planar = (ImTagExists(image, tag::PlanarConfiguration) && ImGetWord(image, tag::PlanarConfiguration) == 2 &&
                spp > 1)
                   ? 1
                   : 0;
    l.planes = l.planar ? spp : 1;
    l.samplesPerPlane = l.planar ? 1 : spp;
    if (ImTagExists(image, tag::Predictor)) {
        const uint16_t predictor = ImGetWord(image, tag::Predictor);
        if (predictor != 1 && predictor != 2)
            return kImBadPredictor;
        if (predictor == 2 && bits != 8 && bits != 4)
            return kImPredictorBits;
    }
    const uint32_t width = ImGetDWord(image, tag::ImageWidth);
    const uint32_t length = ImGetDWord(image, tag::ImageLength);
    if (width == 0)
        return kImNoWidth;
    if (length == 0)
        return kImNoLength;
    // Rounds up to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2. The plane row is at most
    // as long as the pixel row, so the one limit below covers both.
    const uint64_t pixelRow = (uint64_t(bits) * width * spp + 7) / 8;
    const uint64_t planeRow = (uint64_t(bits) * width * l.samplesPerPlane + 7) / 8;
    if (pixelRow > kMaxRowBytes)
        return kImNotSupported;
    l.pixelRowBytes = static_cast<uint32_t>(pixelRow);
    l.planeRowBytes = static_cast<uint32_t>(planeRow);
    uint64_t strips;
    if (ImTagExists(image, tag::TileWidth)) {
        l.tiled = 1;
        const uint16_t tw = ImGetWord(image, tag::TileWidth);
        const uint16_t tl = ImGetWord(image, tag::TileLength);
        // ImGetWord keeps the low 16 bits, so a tile width of 65,552 would pass as 16. The 32-bit
        // reads catch that.
        if (tw == 0 || tl == 0 || ImGetDWord(image, tag::TileWidth) > 0xFFFF ||
            ImGetDWord(image, tag::TileLength) > 0xFFFF)
            return kImNotSupported;
        strips = CeilDiv(ImGetWord(image, tag::ImageLength), tl) * CeilDiv(ImGetWord(image, tag::ImageWidth), tw);
        // Tiles are counted from the full 32-bit size: a wider image must not
        // pass with too few tiles.
        strips = std::max<uint64_t>(strips, CeilDiv(length, tl) * CeilDiv(width, tw));
        if (pixelRow * length > 65535 && compression != 1)
            AddWarning(image, kImWarnLargeTile);
    } else {
        l.tiled = 0;
        // ImGetDWord turns a RowsPerStrip that is absent, 0 or beyond the image into the image
        // length, so there is at least one strip here. A length of 1,000 with 300 rows per strip
        // gives 4 strips.
        const uint32_t rps = ImGetDWord(image, tag::RowsPerStrip);
        strips = CeilDiv(length, rps);
        l.directStrips = 1;
        // Strips above 65,535 bytes keep the direct path for compressions 5, 7 and 8 and lose it
        // for the others, uncompressed included.
        if (uint64_t(rps) * planeRow > 65535) {
            if (compression != 5 && compression != 7 && compression != 8)
                l.directStrips = 0;
            if (planeRow <= 65535 && compression != 1)
                AddWarning(image, kImWarnLargeStrip);
        }
        if (!ImTagExists(image, tag::StripByteCounts) && !isNew) {
            AddWarning(image, kImWarnNoByteCounts);
            l.directStrips = 0;
        }
    }
    // Bounding the product over all planes keeps the multiplication in TileCount within its 32
    // bits.
    if (strips * l.planes > kMaxStripCount)
        return kImNotSupported;
    l.stripsPerPlane = static_cast<uint32_t>(strips);
    // A new image has no offsets or byte counts to compare yet. For the others, a tag that is
    // present must hold one entry for each strip or tile of every plane, because TileNodeInit
    // indexes these arrays directly.
    if (!isNew) {
        const uint16_t offsetsTag = l.tiled ? tag::TileOffsets : tag::StripOffsets;
        const uint16_t countsTag = l.tiled ? tag::TileByteCounts : tag::StripByteCounts;
        if (ImTagExists(image, offsetsTag) && TagCount(image, offsetsTag) != uint64_t(l.planes) * strips)
            return kImOffsetCount;
        if (ImTagExists(image, countsTag) && TagCount(image, countsTag) != uint64_t(l.planes) * strips)
            return kImByteCountCount;
        if (!image->createFlag) {
            const uint16_t err = CheckShapeFitsFile(image, l, spp, compression);
            if (err)
                return err;
        }
    }
    return kImOk;
}

// Tiled images are tested apart from directStrips, because CheckStripLayout sets that flag in its
// strip branch alone. New images qualify before the layout is looked at, so they need none at this
// point.
bool UsesDirectPath(TiffImage* image)
{
    if (image->newImage)
        return true;
    if (!ValidByteOrder(image) || !image->layout)
        return false;
    if (!image->layout->directStrips && !image->layout->tiled)
        return false;
    switch (ImGetWord(image, tag::Compression)) {
    case 1: case 2: case 5: case 7: case 8: case 32773: return true;
    default: return false;
    }
}

// Sizes a buffer that holds one coded tile or strip at its worst. On failure *size stays 0, but an
// encoder created on the way remains in *encoder for the caller to free.
uint16_t CompressedBufferSize(TiffImage* image, uint16_t compression, uint32_t tileWidth, uint32_t rowBytes,
                              uint32_t rows, uint32_t largestByteCount, LzwEncodeState** encoder, uint64_t* size)
{
    *size = 0;
    const uint64_t R = rows, B = rowBytes, T = R * B;
    uint64_t s;
    switch (compression) {
    case 1:
    case 7: s = T; break;
    case 2: {
        const uint32_t bpp = uint32_t(image->derived.bits) * image->derived.samplesPerPixel;
        if (bpp != 1)
            return kImCcittNeedsBilevel;
        const uint16_t err = CcittLoadTables(image);
        if (err)
            return err;
        // Allows four times the packed row: 1,728 pixels take 216 bytes plain and get 864 bytes
        // here.
        s = R * 4 * ((uint64_t(tileWidth) * bpp + 7) / 8);
        break;
    }
    case 5:
        s = LzwWorstCase(T);
        // An encoder that exists already is kept, so TileCodingStart can ask for sizes twice with
        // the same pointer.
        if (encoder && !*encoder) {
            *encoder = LzwNewEncodeState();
            if (!*encoder)
                return kImNoMemory;
        }
        break;
    case 8: s = 32768; break;
    // PackBits spends one header byte on up to 128 literal bytes. A row of 1,000 bytes gets 1,000
    // + 1,127 / 64 = 1,017, where 8 headers would do for literals alone.
    case 32773: s = R * (B + (B + 127) / 64); break;
    case 32896: s = R * (2 * B + 4); break;
    default: return kImNotSupported;
    }
    // Another writer may have coded less tightly than the estimate, so the largest strip or tile
    // in the file must fit as well.
    s = std::max<uint64_t>(s, largestByteCount);
    if (s > kMaxTileBytes)
        return kImNotSupported;
    *size = s;
    return kImOk;
}

uint32_t TileCount(TiffImage* image)
{
    return image->layout ? image->layout->stripsPerPlane * image->layout->planes : 0;
}

// The last strip of each plane holds what is left: 1,000 rows in strips of 300 give 300, 300, 300
// and 100. Tiles report their full height, even where the bottom ones reach past the image. The
// layout must exist.
uint32_t TileRows(TiffImage* image, uint32_t index)
{
    const StripLayout& l = *image->layout;
    if (l.tiled)
        return image->virtualImage.tileHeight;
    const uint32_t rps = image->derived.rowsPerStrip ? image->derived.rowsPerStrip : image->derived.length;
    const uint32_t inPlane = l.stripsPerPlane ? index % l.stripsPerPlane : 0;
    if (inPlane + 1 == l.stripsPerPlane)
        return image->derived.length - (l.stripsPerPlane - 1) * rps;
    return rps;
}

// Planes follow one another in the index: with 4 strips per plane, index 6 is strip 2 of plane 1.
// The range test comes first and also rules out a division by a stripsPerPlane of 0.
uint16_t TileNodeInit(TiffImage* image, uint32_t index, TileNode* node)
{
    *node = TileNode{};
    const StripLayout& l = *image->layout;
    if (index >= TileCount(image))
        return kImTileOutside;
    node->plane = static_cast<uint16_t>(index / l.stripsPerPlane);
    const uint32_t inPlane = index % l.stripsPerPlane;
    if (l.tiled) {
        // Tiles run left to right, then down. A width of 1,000 with tiles of 256 x 256 makes 4
        // across, so tile 6 lies in row 1, column 2: top 256, left 512.
        const uint32_t across = static_cast<uint32_t>(CeilDiv(image->derived.width, image->derived.tileWidth));
        node->top = (inPlane / across) * image->derived.tileLength;
        node->left = (inPlane % across) * image->derived.tileWidth;
    } else {
        node->top = inPlane * image->derived.rowsPerStrip;
    }
    if (image->newImage)
        return kImOk;
    node->offset = ImGetaDWord(image, l.tiled ? tag::TileOffsets : tag::StripOffsets, int(index));
    node->byteCount = ImGetaDWord(image, l.tiled ? tag::TileByteCounts : tag::StripByteCounts, int(index));
    return kImOk;
}

// An early return leaves what was set up so far in virtualImage with running still false.
// TileCodingStop, which each start calls first, releases such a partial state.
uint16_t TileCodingStart(TiffImage* image, uint32_t tileWidth, uint32_t tileHeight, bool rowPath)
{
    TileCodingStop(image);
    if (!image->layout) {
        if (!image->newImage)
            return kImBadArgument;
        image->layout = new (std::nothrow) StripLayout;
        if (!image->layout)
            return kImNoMemory;
    }
    uint16_t err = CheckStripLayout(image);
    if (err)
        return err;
    VirtualImage& v = image->virtualImage;
    if (tileWidth == 0 || tileHeight == 0)
        return kImBadArgument;
    v.tileWidth = tileWidth;
    v.tileHeight = tileHeight;
    if ((err = ConverterSetup(v.fileToCache, nullptr, image)))
        return err;
    v.fileToCache.pixelsPerRow = tileWidth;
    if ((err = ConverterAllocate(v.fileToCache, image)))
        return err;
    const SampleConverter& f = v.fileToCache;
    const uint64_t fileRow = (uint64_t(f.in.bits) * tileWidth * f.in.channels + 7) / 8;
    const uint64_t cacheRow = (uint64_t(f.out.bits) * tileWidth * f.out.channels + 7) / 8;
    if (fileRow > kMaxRowBytes || cacheRow > kMaxRowBytes || fileRow * tileHeight > kMaxTileBytes ||
        cacheRow * tileHeight > kMaxTileBytes)
        return kImNotSupported;
    v.fileRowBytes = static_cast<uint32_t>(fileRow);
    v.fileTileBytes = fileRow * tileHeight;
    v.cacheRowBytes = static_cast<uint32_t>(cacheRow);
    v.cacheTileBytes = cacheRow * tileHeight;
    // For a new or created image this stays 0, which makes largest 0 too, so the buffer size rests
    // on the computed bound alone.
    uint32_t fileSize = 0;
    if (!image->newImage && !image->createFlag)
        (void)FileSize(image, &fileSize);
    // A byte count beyond the file cannot be read: it never sizes a buffer.
    const uint32_t largest = std::min(image->layout->tiled ? ImGetMaxDWord(image, tag::TileByteCounts)
                                                           : ImGetMaxDWord(image, tag::StripByteCounts),
                                      fileSize);
    v.largestByteCount = largest;
    const uint16_t compression = ImGetWord(image, tag::Compression);
    MovableMemory& mem = GlobalMemory();
    if (compression != 1 && !rowPath) {
        uint64_t size;
        err = CompressedBufferSize(image, compression, tileWidth, v.fileRowBytes, tileHeight, largest,
                                   image->openMode == 2 ? &v.lzwEncode : nullptr, &size);
        if (err)
            return err;
        v.compressedSize = size;
        v.compressed = mem.Alloc(size + 16);
        if (!v.compressed)
            return kImNoMemory;
        mem.SetDiscardable(v.compressed, true);
        if (compression == 5 && image->openMode != 2) {
            v.lzwDecode = LzwNewDecodeState();
            if (!v.lzwDecode)
                return kImNoMemory;
        }
    }
    // An identity converter needs no separate buffer for decoded data in file format.
    if (!f.identity) {
        v.decodedSize = v.fileTileBytes + 128;
        v.decoded = mem.Alloc(v.decodedSize);
        if (!v.decoded)
            return kImNoMemory;
        mem.SetDiscardable(v.decoded, true);
    }
    // The write side is derived from fileToCache, so it has to follow that converter's setup. It
    // is built on the row path as well.
    if (image->openMode == 2) {
        if ((err = ConverterSetupToFile(v.cacheToFile, v.fileToCache, image)) ||
            (err = ConverterAllocate(v.cacheToFile, image)))
            return err;
        v.fileTile = new (std::nothrow) uint8_t[v.fileTileBytes + 16];
        uint64_t encoded = v.fileTileBytes;
        if (compression != 1) {
            // Passes 0 as the largest byte count, since this buffer takes newly coded data and the
            // counts in the file do not bind it.
            err = CompressedBufferSize(image, compression, tileWidth, v.fileRowBytes, tileHeight, 0, &v.lzwEncode,
                                       &encoded);
            if (err)
                return err;
        }
        v.encodedSize = encoded + 16;
        v.encoded = new (std::nothrow) uint8_t[v.encodedSize];
        if (!v.fileTile || !v.encoded)
            return kImNoMemory;
        if (ListCreate(0, &v.extents))
            return kImNoMemory;
    }
    v.running = true;
    return kImOk;
}

// The final reset clears every pointer and handle, so a second call does not free anything twice.
// The four arrays must be null or come from new[], as delete[] is applied to them without a test.
void TileCodingStop(TiffImage* image)
{
    VirtualImage& v = image->virtualImage;
    MovableMemory& mem = GlobalMemory();
    if (v.compressed)
        mem.Free(v.compressed);
    if (v.decoded)
        mem.Free(v.decoded);
    LzwFreeDecodeState(v.lzwDecode);
    LzwFreeEncodeState(v.lzwEncode);
    delete[] v.fileTile;
    delete[] v.encoded;
    delete[] v.rawRow;
    delete[] v.convertedRow;
    if (v.extents) {
        while (v.extents->head)
            (void)ListUnlink(v.extents, v.extents->head); // the nodes belong to the caller
        (void)ListDestroy(v.extents);
    }
    ConverterFree(v.fileToCache);
    ConverterFree(v.cacheToFile);
    v = VirtualImage{};
}

} // namespace tagwell::tiff
