// Row path set-up, the raw row readers (Compression 1, 32771, 32895), row
// fetching with its fill pattern, band filling and the window reader.
#include "Required/Tagwell/tiff/RowPath.h"

#include "Required/Tagwell/tiff/Ccitt.h"
#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/LineWork.h"
#include "Required/Tagwell/tiff/PackBits.h"
#include "Required/Tagwell/tiff/StripLayout.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tagwell::tiff {

// Reads image rows straight from the file. RowPathStart picks a decoder by compression and builds
// its state, ReadRowBytes sends each request to that decoder, and RowPathStop tears it all down.
// Raw rows come through WindowReaders, buffers that slide over the file: a caller sets position,
// calls WindowReaderFill, then reads from buffer at offset, no further than valid. On top of this,
// FetchRow and FetchPlaneRow cut out a range of pixels, and FillTileFromRows uses them to fill a
// tile's memory, converting pixels where needed.
uint16_t WindowReaderStart(WindowReader& r)
{
    if (!r.io || r.multiplier < 2 || r.multiplier > 16 || r.minimum == 0)
        return kImBadArgument;
    // Rounds up to a multiple of 256: a minimum of 1160 gives a block of 1280, and with multiplier
    // 4 a window of 5120.
    const uint64_t block = (uint64_t(r.minimum) + 255) & ~uint64_t(255);
    if (block > kMaxTileBytes)
        return kImNoMemory;
    uint64_t window = block * r.multiplier;
    // Large blocks make do with two: a minimum of 20000 gives a block of 20224, four of them would
    // be 80896, so the window is 40448. Two is the least the fill can work with, as it keeps one
    // block and reads at least one more.
    if (window > 65535)
        window = 2 * block;
    r.blockSize = static_cast<uint32_t>(block);
    r.windowSize = static_cast<uint32_t>(window);
    r.buffer = new (std::nothrow) uint8_t[window];
    if (!r.buffer)
        return kImNoMemory;
    // -1 means that the buffer holds nothing yet, so the first fill has to read.
    r.windowStart = -1;
    r.valid = 0;
    uint32_t size = 0;
    const uint16_t err = static_cast<uint16_t>(r.io->proc(3, r.io, 0, 0, nullptr, &size));
    if (err) {
        delete[] r.buffer;
        r.buffer = nullptr;
        return err;
    }
    r.fileSize = size;
    return kImOk;
}

namespace {
// Fills dst with the file's bytes from filePos. Only bytes the file has are
// asked of the I/O procedure (the rest of dst is zeroed, and `valid` keeps
// readers off it), so any failure of the read is one, end of data included:
// the file is shorter than it said.
uint16_t ReadInto(WindowReader& r, uint64_t filePos, uint8_t* dst, uint32_t count)
{
    const uint32_t have =
        static_cast<uint32_t>(r.fileSize > filePos ? std::min<uint64_t>(count, r.fileSize - filePos) : 0);
    std::memset(dst + have, 0, count - have);
    if (have == 0)
        return kImOk;
    uint32_t result = 0;
    // fileSize came from a 32-bit size, so a position below it fits the 32-bit offset.
    const uint16_t err = static_cast<uint16_t>(r.io->proc(1, r.io, static_cast<uint32_t>(filePos), have, dst, &result));
    return err;
}
} // namespace

uint16_t WindowReaderFill(WindowReader& r)
{
    const int64_t w = r.windowStart;
    const uint64_t p = r.position;
    uint64_t available = 0;
    // Counts the bytes from position to the end of the window; it stays 0 when position lies
    // outside or nothing is loaded.
    if (w >= 0 && uint64_t(w) <= p && p < uint64_t(w) + r.windowSize)
        available = uint64_t(w) + r.windowSize - p;
    if (available < r.minimum) {
        uint16_t err;
        if (available > 0) {
            // Fewer than minimum bytes remain, and minimum is at most a block, so position lies in
            // the last block; keeping that block at the front saves reading it again. With block
            // 1280, window 5120 from 0 and position 4000, 1120 bytes remain: bytes 3840 to 5119
            // move to the front, the file is read on from 5120, and offset becomes 160.
            std::memmove(r.buffer, r.buffer + r.windowSize - r.blockSize, r.blockSize);
            const uint64_t oldEnd = uint64_t(w) + r.windowSize;
            r.windowStart = int64_t(oldEnd - r.blockSize);
            err = ReadInto(r, oldEnd, r.buffer + r.blockSize, r.windowSize - r.blockSize);
        } else {
            // Starts afresh at the block boundary at or below position: 10000 with block 1280
            // gives 8960. As the window is at least two blocks long, at least one whole block
            // still follows position.
            r.windowStart = int64_t((p / r.blockSize) * r.blockSize);
            err = ReadInto(r, uint64_t(r.windowStart), r.buffer, r.windowSize);
        }
        if (err) {
            // The buffer may be half overwritten by now, so it is disowned and the next fill reads
            // from scratch.
            r.windowStart = -1;
            return err;
        }
    }
    const uint64_t start = uint64_t(r.windowStart);
    // Only this many bytes of the window exist in the file; the rest is zero filling. offset can
    // lie beyond valid, so a caller must compare the two before using the bytes.
    r.valid = static_cast<uint32_t>(r.fileSize > start ? std::min<uint64_t>(r.fileSize - start, r.windowSize) : 0);
    r.offset = static_cast<uint32_t>(p - start);
    return kImOk;
}

void WindowReaderStop(WindowReader& r)
{
    delete[] r.buffer;
    r.buffer = nullptr;
    r.windowStart = -1;
}

uint16_t StripOffset(TiffImage* image, uint32_t index, uint32_t* offset)
{
    TField f;
    (void)ImGetTag(image, tag::StripOffsets, &f);
    if (!f.present || index >= f.count)
        return kImRowOutside;
    *offset = TfGetAsADWord(image, &f, int(index));
    return kImOk;
}

uint32_t RowsPerStripOf(TiffImage* image)
{
    // Never answers 0, so that the result can serve as a divisor.
    return image->derived.rowsPerStrip ? image->derived.rowsPerStrip : 1;
}

uint16_t SequentialRowsStart(TiffImage* image, SequentialRows& s, uint32_t rowBytes, uint64_t minimumWindow)
{
    // Checked in 64 bits before the cast to the reader's 32-bit minimum below.
    if (minimumWindow > kMaxTileBytes)
        return kImNotSupported;
    s.rowBytes = rowBytes;
    s.row = new (std::nothrow) uint8_t[size_t(rowBytes) + 129];
    s.reader.io = image->io;
    s.reader.multiplier = 4;
    s.reader.minimum = static_cast<uint32_t>(minimumWindow);
    if (!s.row)
        return kImNoMemory;
    const uint16_t err = WindowReaderStart(s.reader);
    if (err) {
        // Frees the row here, so a caller whose start failed has only its own state to drop.
        delete[] s.row;
        s.row = nullptr;
    }
    return err;
}

void SequentialRowsStop(SequentialRows& s)
{
    WindowReaderStop(s.reader);
    delete[] s.row;
    s.row = nullptr;
}

// Length of one stored row of one plane, with the padding its compression calls for; RawRead steps
// from row to row by it.
uint64_t RawRowBytes(TiffImage* image)
{
    const DerivedValues& d = image->derived;
    const uint64_t bits = uint64_t(d.bits) * d.width * image->layout->samplesPerPlane;
    switch (d.compression) {
    // Rows end on 16-bit boundaries: 17 bits take 4 bytes.
    case 32771: return ((bits + 15) / 16) * 2;
    case 32895: {
        const unsigned h = std::min<unsigned>(ImGetWord(image, tag::RasterPadding), 16);
        // Rows end on a multiple of 2^h bytes. With h = 2 the unit is 32 bits, so 100 bits make 4
        // units, or 16 bytes.
        const uint64_t unit = uint64_t(1) << (h + 3);
        return ((bits + unit - 1) / unit) << h;
    }
    default: return (bits + 7) / 8;
    }
}

namespace {
uint16_t RawStart(TiffImage* image)
{
    StripLayout* l = image->layout;
    RowPathState* s = l->rowPath;
    if (l->planes > kMaxRowPathPlanes)
        return kImBadSamples;
    const uint64_t rowBytes = RawRowBytes(image);
    if (rowBytes > kMaxRowBytes)
        return kImNotSupported;
    s->rawRowBytes = static_cast<uint32_t>(rowBytes);
    const uint64_t minimum = (uint64_t(image->derived.bits) * image->derived.width * l->samplesPerPlane + 7) / 8 + 1;
    // Each plane gets a reader of its own, so that taking the same row from one plane after
    // another does not throw the other planes' windows away.
    for (uint16_t k = 0; k < l->planes; ++k) {
        auto* r = new (std::nothrow) WindowReader;
        if (!r)
            return kImNoMemory;
        // Entered and counted before it is started: when a step fails, RowPathStart calls
        // RowPathStop, and RawStop then finds this reader and those before it.
        s->raw[k] = r;
        ++s->rawPlanes;
        r->io = image->io;
        r->multiplier = 4;
        r->minimum = static_cast<uint32_t>(std::max(minimum, rowBytes));
        const uint16_t err = WindowReaderStart(*r);
        if (err)
            return err;
    }
    return kImOk;
}

// Frees the readers counted in rawPlanes. RowPathStop calls it whatever the decoder type; with a
// count of 0 it does nothing.
void RawStop(RowPathState* s)
{
    for (uint16_t k = 0; k < s->rawPlanes; ++k) {
        if (s->raw[k])
            WindowReaderStop(*s->raw[k]);
        delete s->raw[k];
        s->raw[k] = nullptr;
    }
    s->rawPlanes = 0;
}


uint16_t RawRead(TiffImage* image, uint16_t plane, uint32_t row, uint64_t byteOffset, uint32_t length, uint8_t* dst)
{
    StripLayout* l = image->layout;
    RowPathState* s = l->rowPath;
    const uint32_t rps = image->derived.rowsPerStrip;
    uint32_t base;
    // Strips are numbered plane after plane. With 8 rows a strip and 10 strips a plane, row 19 of
    // plane 1 is in strip 2 + 10 = 12, as its row 3.
    uint16_t err = StripOffset(image, row / rps + plane * l->stripsPerPlane, &base);
    if (err)
        return err;
    // Keeps the request inside one row. A row is no longer than the reader's minimum, so after a
    // fill the request lies wholly in the window and only the end of the file can cut it short.
    if (byteOffset + length > s->rawRowBytes)
        return kImBadArgument;
    WindowReader& r = *s->raw[plane];
    r.position = uint64_t(base) + uint64_t(row % rps) * s->rawRowBytes + byteOffset;
    err = WindowReaderFill(r);
    if (err)
        return err;
    if (uint64_t(r.offset) + length > r.valid)
        return kImEndOfData; // the row lies past the end of the file
    std::memcpy(dst, r.buffer + r.offset, length);
    return kImOk;
}
} // namespace

uint16_t RowPathStart(TiffImage* image)
{
    if (!ValidByteOrder(image))
        return kImNotSupported;
    if (!image->layout || !image->io)
        return kImBadArgument;
    uint16_t err = CheckStripLayout(image);
    if (err)
        return err;
    if (image->derived.width == 0 || image->derived.length == 0)
        return kImBadArgument;
    auto* state = new (std::nothrow) RowPathState;
    if (!state)
        return kImNoMemory;
    // Set before a decoder starts, because the start functions store their state through
    // image->layout->rowPath.
    image->layout->rowPath = state;
    switch (image->derived.compression) {
    case 2:
        // decoderType is likewise set before the start function runs, so that a failure below
        // reaches the matching stop function.
        image->layout->decoderType = kDecoderCcitt;
        err = CcittRowPathStart(image);
        break;
    case 32771:
        AddWarning(image, kImWarnCompression32771);
        [[fallthrough]];
    case 1:
    case 32895:
        image->layout->decoderType = kDecoderRaw;
        err = RawStart(image);
        break;
    case 32773:
        if (image->derived.bits != 1)
            AddWarning(image, kImWarnPackBitsBits);
        image->layout->decoderType = kDecoderPackBits;
        err = PackBitsRowPathStart(image);
        break;
    case 32896:
        image->layout->decoderType = kDecoderLineWork;
        err = LineWorkRowPathStart(image);
        break;
    default:
        err = kImRowPathCompression;
        break;
    }
    // Undoes whatever was built so far; the start's own error is answered, not the stop's.
    if (err) {
        (void)RowPathStop(image);
        return err;
    }
    return kImOk;
}

uint16_t RowPathStop(TiffImage* image)
{
    if (!ValidByteOrder(image))
        return kImNotSupported;
    // Nothing started, or already stopped: a repeated stop is no error.
    if (!image->layout || !image->layout->rowPath)
        return kImOk;
    RowPathState* s = image->layout->rowPath;
    uint16_t err = kImOk;
    // The decoder's own stop comes first, as it finds its state through rowPath, which is deleted
    // below. An unknown type is reported, yet the shared state is still freed.
    switch (image->layout->decoderType) {
    case kDecoderCcitt: CcittRowPathStop(image); break;
    case kDecoderPackBits: PackBitsRowPathStop(image); break;
    case kDecoderLineWork: LineWorkRowPathStop(image); break;
    case kDecoderRaw: break;
    default: err = image->layout->decoderType ? kImRowPathCompression : kImOk; break;
    }
    RawStop(s);
    delete s;
    image->layout->rowPath = nullptr;
    image->layout->decoderType = 0;
    // These are the scratch rows FillTileFromRows keeps from one tile to the next.
    VirtualImage& v = image->virtualImage;
    delete[] v.rawRow;
    delete[] v.convertedRow;
    v.rawRow = v.convertedRow = nullptr;
    return err;
}

uint16_t ReadRowBytes(TiffImage* image, uint32_t row, uint32_t byteOffset, uint32_t length, uint8_t* destination)
{
    if (!image->layout || !image->layout->rowPath)
        return kImBadArgument;
    StripLayout* l = image->layout;
    switch (l->decoderType) {
    case kDecoderRaw:
        if (l->planar) {
            // The request is split evenly over the planes: with 3 planes, offset 30 and length
            // 300, each plane gives 100 bytes from its byte 10. They are gathered plane by plane
            // in tmp, then byte i of plane k goes to 3 * i + k.
            const uint32_t per = length / l->planes;
            uint8_t* tmp = new (std::nothrow) uint8_t[size_t(per) * l->planes + 1];
            if (!tmp)
                return kImNoMemory;
            uint16_t err = kImOk;
            for (uint16_t k = 0; k < l->planes && !err; ++k)
                err = RawRead(image, k, row, byteOffset / l->planes, per, tmp + size_t(k) * per);
            if (!err)
                for (uint32_t i = 0; i < per; ++i)
                    for (uint16_t k = 0; k < l->planes; ++k)
                        destination[size_t(i) * l->planes + k] = tmp[size_t(k) * per + i];
            delete[] tmp;
            return err;
        }
        return RawRead(image, 0, row, byteOffset, length, destination);
    case kDecoderCcitt: return CcittReadRow(image, row, byteOffset, length, destination);
    case kDecoderPackBits: return PackBitsReadRow(image, row, byteOffset, length, destination);
    case kDecoderLineWork: return LineWorkReadRow(image, row, byteOffset, length, destination);
    default: return kImRowPathCompression;
    }
}

uint16_t ReadPlaneRowBytes(TiffImage* image, uint16_t plane, uint32_t row, uint32_t byteOffset, uint32_t length,
                           uint8_t* destination)
{
    // Only the raw decoder has a reader for each plane, so other decoders are refused here.
    if (!image->layout || !image->layout->rowPath || image->layout->decoderType != kDecoderRaw)
        return kImRowPathCompression;
    if (plane >= image->layout->planes)
        return kImBadArgument;
    return RawRead(image, plane, row, byteOffset, length, destination);
}

namespace {
// Reads the bytes holding pixels [firstPixel, endPixel) of `row`, `bitsPerPixel`
// each, and shifts them so that the first pixel starts the first byte.
template <class Read>
uint16_t FetchPixels(uint64_t bitsPerPixel, uint32_t firstPixel, uint32_t endPixel, uint8_t* destination,
                     uint64_t* length, Read read)
{
    const uint64_t startBit = uint64_t(firstPixel) * bitsPerPixel;
    // e is the number of bits before the first pixel in its byte. At 1 bit a pixel, pixels 11 to
    // 26 start at bit 11: the read begins at byte 1, e is 3, and length is (3 + 16 + 7) / 8 = 3.
    // length is set before the read, so a caller can still fill the row when that fails.
    const uint32_t e = static_cast<uint32_t>(startBit % 8);
    *length = (e + uint64_t(endPixel - firstPixel) * bitsPerPixel + 7) / 8;
    const uint16_t err = read(static_cast<uint32_t>(startBit / 8), static_cast<uint32_t>(*length));
    if (err)
        return err;
    if (e) {
        // Shifts in place from the front; byte i + 1 is still unshifted when byte i takes its top
        // e bits. The last byte is topped up with zeros.
        for (uint64_t i = 0; i < *length; ++i) {
            const uint8_t nextByte = i + 1 < *length ? destination[i + 1] : 0;
            destination[i] = static_cast<uint8_t>(destination[i] << e | nextByte >> (8 - e));
        }
    }
    return kImOk;
}
} // namespace

uint16_t FetchRow(TiffImage* image, uint32_t row, uint8_t* destination, uint32_t firstPixel, uint32_t endPixel)
{
    const uint64_t d = uint64_t(image->derived.bits) * image->derived.samplesPerPixel;
    uint64_t length = 0;
    const uint16_t err = FetchPixels(d, firstPixel, endPixel, destination, &length, [&](uint32_t at, uint32_t n) {
        // The row is tested inside the callback, once length has been worked out, because the fill
        // below needs it.
        if (row >= image->derived.length)
            return kImRowOutside;
        if (!ValidByteOrder(image))
            return kImBadArgument;
        return ReadRowBytes(image, row, at, n, destination);
    });
    if (err) {
        // The row shows the fill pattern (50 % gray for bilevel images); rows
        // beyond the image are only padding, but a row whose data cannot be
        // read is an error for the band, not a silent gray row.
        const uint8_t fill = image->derived.bits == 1 ? ((row & 1) ? 0xAA : 0x55) : 0;
        // Odd and even rows use opposite bits, which makes a checkerboard for bilevel images.
        std::memset(destination, fill, length);
        return err == kImRowOutside ? kImOk : err;
    }
    return kImOk;
}

// One plane holds one sample a pixel: pixel positions become byte offsets
// by the sample's bits (two bytes a pixel at 16 bits).
uint16_t FetchPlaneRow(TiffImage* image, uint16_t plane, uint32_t row, uint32_t firstPixel, uint32_t endPixel,
                       uint8_t* destination)
{
    if (!ValidByteOrder(image))
        return kImBadArgument;
    // Unlike FetchRow, a row beyond the image is an error here and destination is left alone.
    if (row >= image->derived.length)
        return kImRowOutside;
    uint64_t length = 0;
    return FetchPixels(image->derived.bits, firstPixel, endPixel, destination, &length, [&](uint32_t at, uint32_t n) {
        return ReadPlaneRowBytes(image, plane, row, at, n, destination);
    });
}

uint16_t FillTileFromRows(TiffImage* image, TileNode* node, uint16_t plane)
{
    VirtualImage& v = image->virtualImage;
    MovableMemory& mem = GlobalMemory();
    auto* band = static_cast<uint8_t*>(node->memory ? mem.Lock(node->memory) : nullptr);
    if (!band)
        return kImTileNoMemory;
    const uint32_t bands = (image->derived.length + v.tileHeight - 1) / v.tileHeight;
    const uint32_t index = node->top / v.tileHeight;
    // The last band may be shorter: 1000 rows in tiles of 256 make 4 bands, and the last has 1000
    // - 768 = 232 rows.
    const uint32_t rows = index + 1 == bands ? image->derived.length - (bands - 1) * v.tileHeight : v.tileHeight;
    const uint32_t x0 = node->left, x1 = x0 + v.tileWidth;
    const bool planarFile = image->derived.planar == 2 && image->derived.samplesPerPixel > 1;
    uint16_t err = kImOk;
    // When the file's pixels already have the cache's form, rows go straight into the band;
    // otherwise each passes through rawRow and convertedRow.
    if (v.fileToCache.identity) {
        for (uint32_t r = 0; r < rows && !err; ++r) {
            uint8_t* dst = band + uint64_t(r) * v.cacheRowBytes;
            err = planarFile ? FetchPlaneRow(image, plane, node->top + r, x0, x1, dst)
                             : FetchRow(image, node->top + r, dst, x0, x1);
        }
    } else {
        // Made on first use and kept for later tiles. If only one of the two can be had, the loop
        // is skipped and the error path frees it.
        if (!v.rawRow)
            v.rawRow = new (std::nothrow) uint8_t[size_t(v.fileRowBytes) + 7];
        if (!v.convertedRow)
            v.convertedRow = new (std::nothrow) uint8_t[size_t(v.cacheRowBytes) + 16];
        if (!v.rawRow || !v.convertedRow)
            err = kImNoMemory;
        const uint64_t p = uint64_t(v.fileToCache.out.bits) * v.fileToCache.out.channels;
        // The cap keeps a row from running over into the next one in the band.
        const uint64_t copy = std::min<uint64_t>(((uint64_t(x0) * p) % 8 + uint64_t(v.tileWidth) * p + 7) / 8,
                                                 v.cacheRowBytes);
        for (uint32_t r = 0; r < rows && !err; ++r) {
            err = planarFile ? FetchPlaneRow(image, plane, node->top + r, x0, x1, v.rawRow)
                             : FetchRow(image, node->top + r, v.rawRow, x0, x1);
            if (!err)
                err = ConvertRows(v.fileToCache, 1, v.rawRow, v.convertedRow, v.tileWidth, v.fileRowBytes,
                                  v.cacheRowBytes);
            if (!err)
                std::memcpy(band + uint64_t(r) * v.cacheRowBytes, v.convertedRow, copy);
        }
    }
    mem.Unlock(node->memory);
    if (err) {
        // The scratch rows are dropped with the failed band; the next call makes them again.
        delete[] v.rawRow;
        delete[] v.convertedRow;
        v.rawRow = v.convertedRow = nullptr;
        mem.Free(node->memory);
        // With the handle at 0 the node no longer names the freed block, and a later fill of it
        // stops at the lock above.
        node->memory = 0;
    }
    return err;
}

} // namespace tagwell::tiff
