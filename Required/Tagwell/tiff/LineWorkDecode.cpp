// Line-work decoding, the ColorTable-to-ColorMap conversion, and the row-path
// reader, which remembers where every decoded row starts so that going back
// costs only the rows since the nearest known start.
#include "Required/Tagwell/tiff/LineWork.h"

#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/RowPath.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <cstring>
#include <new>
#include <vector>

namespace tagwell::tiff {

// Turns run-length coded rows into 8-bit colour indices and a ColorTable into a 16-bit ColorMap.
// LineWorkDecodeRow is the core: LineWorkDecodeStrip calls it row after row on a whole strip,
// while LineWorkReadRow calls it on a window of the file. Row reading needs LineWorkRowPathStart
// first, which hangs a LineWorkRowState on the image's row path; LineWorkRowPathStop frees it.
// That state keeps the known row starts, so rows may be asked for in any order.
uint16_t LineWorkColorMap(TiffImage* image)
{
    TField f;
    if (ImGetTag(image, tag::ColorTable, &f) || !f.present)
        return kImBadLineWork;
    int16_t elem;
    (void)GtTiffSizeof(f.type, &elem);
    if (uint64_t(elem) * f.count < 256 * 20)
        return kImBadLineWork; // a short table is refused rather than read past
    void* data;
    if (TfLock(&f, &data))
        return kImBadLineWork;
    const auto* table = static_cast<const uint8_t*>(data);
    std::vector<uint16_t> map(1024);
    // The table goes entry by entry, the map ink by ink: ink 2 of index 1 is byte 26 of the table
    // and element 513 of the map. Multiplying by 257 stretches 255 to 65535.
    for (unsigned i = 0; i < 256; ++i)
        for (unsigned k = 0; k < 4; ++k)
            map[k * 256 + i] = static_cast<uint16_t>(257 * table[i * 20 + 4 + k]);
    TfUnlock(&f);
    return ImSetTagInternal(image, tag::ColorMap, 3, 1024, map.data());
}

uint16_t LineWorkDecodeRow(const uint8_t** cursor, const uint8_t* end, uint8_t* row, uint32_t width, bool write)
{
    const uint8_t* in = *cursor;
    if (end - in < 2 || (in[0] != 0x00 && in[0] != 0xE1) || in[1] != 0x00)
        return kImBadLineWork;
    in += 2;
    uint32_t done = 0;
    while (done < width) {
        if (end - in < 2)
            return kImBadLineWork;
        const uint8_t index = in[0];
        uint32_t count = in[1];
        in += 2;
        // A zero count announces a longer run, with its length in two more bytes, high byte first:
        // 7, 0, 1, 44 is 300 pixels of index 7.
        if (count == 0) {
            if (end - in < 2)
                return kImBadLineWork;
            count = uint32_t(in[0]) << 8 | in[1];
            in += 2;
            if (count == 0)
                return kImBadLineWork;
        }
        // The pixels done never exceed width, so the subtraction cannot wrap, and a run may not
        // spill into the next row.
        if (count > width - done)
            return kImBadLineWork;
        if (write)
            std::memset(row + done, index, count);
        done += count;
    }
    if (end - in < 2 || (in[0] != 0x00 && in[0] != 0xE2) || in[1] != 0x00)
        return kImBadLineWork;
    *cursor = in + 2;
    return kImOk;
}

uint16_t LineWorkDecodeStrip(const uint8_t* input, uint64_t inputBytes, uint8_t* output, uint32_t width,
                             uint32_t rowStride, uint32_t rows)
{
    const uint8_t* end = input + inputBytes;
    for (uint32_t r = 0; r < rows; ++r) {
        const uint16_t err = LineWorkDecodeRow(&input, end, output + uint64_t(r) * rowStride, width, true);
        if (err)
            return err;
    }
    return kImOk;
}

struct LineWorkRowState {
    WindowReader reader;
    std::vector<uint8_t> row;
    // File offset of each row, or 0 while it is unknown.
    std::vector<uint32_t> rowStarts;
    uint32_t strip = 0xFFFFFFFF;
    bool failed = false;
    uint32_t failedStrip = 0;
};

uint16_t LineWorkRowPathStart(TiffImage* image)
{
    const uint32_t width = image->derived.width;
    const uint32_t length = image->derived.length;
    if (width > kMaxRowBytes || length > kMaxStripCount)
        return kImNotSupported;
    auto* s = new (std::nothrow) LineWorkRowState;
    if (!s)
        return kImNoMemory;
    uint16_t err = kImOk;
    s->reader.io = image->io;
    s->reader.multiplier = 4;
    // One-pixel runs in the short form take 2 bytes each and the two markers 4 more: 204 bytes for
    // 100 pixels.
    s->reader.minimum = 2 * width + 4;
    try {
        s->row.resize(width);
        s->rowStarts.assign(length, 0);
    } catch (const std::bad_alloc&) {
        err = kImNoMemory;
    }
    if (!err)
        err = WindowReaderStart(s->reader);
    if (!err)
        err = LineWorkColorMap(image);
    if (!err) {
        TField f;
        (void)ImGetTag(image, tag::StripOffsets, &f);
        const uint32_t rps = image->derived.rowsPerStrip;
        // Only strip starts are known at first: 100 rows in strips of 32 fill rows 0, 32, 64 and
        // 96. Strips that would begin past the last row are ignored.
        for (uint32_t i = 0; f.present && i < f.count && uint64_t(i) * rps < length; ++i)
            s->rowStarts[size_t(i) * rps] = TfGetAsADWord(image, &f, int(i));
    }
    if (err) {
        WindowReaderStop(s->reader);
        delete s;
        return err;
    }
    image->layout->rowPath->lineWork = s;
    return kImOk;
}

void LineWorkRowPathStop(TiffImage* image)
{
    LineWorkRowState*& s = image->layout->rowPath->lineWork;
    if (!s)
        return;
    WindowReaderStop(s->reader);
    delete s;
    s = nullptr;
}

uint16_t LineWorkReadRow(TiffImage* image, uint32_t row, uint32_t byteOffset, uint32_t length, uint8_t* destination)
{
    LineWorkRowState* s = image->layout->rowPath->lineWork;
    if (!s || row >= s->rowStarts.size() || uint64_t(byteOffset) + length > s->row.size())
        return kImBadArgument;
    const uint32_t rps = image->derived.rowsPerStrip;
    const uint32_t strip = row / rps;
    // A failed strip is refused without another read until a row of a different strip is asked
    // for.
    if (s->failed) {
        if (strip == s->failedStrip)
            return kImBadLineWork;
        s->failed = false;
    }
    // Goes back to the nearest known start, at worst the strip's first row. With 32 rows per strip
    // and starts known up to row 66, asking for row 70 walks rows 66 to 70 and stores pixels for
    // row 70 alone.
    uint32_t k = row;
    while (k > strip * rps && s->rowStarts[k] == 0)
        --k;
    s->strip = strip;
    const uint32_t width = image->derived.width;
    for (; k <= row; ++k) {
        s->reader.position = s->rowStarts[k];
        uint16_t err = WindowReaderFill(s->reader);
        const uint8_t* in = s->reader.buffer + s->reader.offset;
        const uint8_t* start = in;
        if (!err)
            err = LineWorkDecodeRow(&in, s->reader.buffer + s->reader.valid, s->row.data(), width, k == row);
        if (err) {
            s->failed = true;
            s->failedStrip = strip;
            return err;
        }
        // A row at 5000 that took 24 bytes puts the next one at 5024. The first row of a strip is
        // left alone, as its start comes from StripOffsets.
        if (k + 1 < s->rowStarts.size() && (k + 1) % rps != 0)
            s->rowStarts[k + 1] = static_cast<uint32_t>(s->rowStarts[k] + (in - start));
    }
    std::memcpy(destination, s->row.data() + byteOffset, length);
    return kImOk;
}

} // namespace tagwell::tiff
