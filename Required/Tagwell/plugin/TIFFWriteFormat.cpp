// The TIFF write service: single-image little-endian files with LZW strips of
// at most 65535 bytes of samples, written through the TIFF library. Rows come
// from the host strip by strip straight into the virtual image's tiles;
// each strip is compressed and written when it is unlocked. A failed or
// cancelled export writes no directory.
#include "Platform/Public/IImageFormats.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/RangeProgressBar.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Tagwell/plugin/ServiceIO.h"
#include "Required/Tagwell/plugin/TagwellIDs.h"
#include "Required/Tagwell/tiff/TiffErrors.h"
#include "Required/Tagwell/tiff/TiffLibrary.h"
#include "Required/Tagwell/tiff/VirtualImage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace tagwell::tiff;

// Turns the host's image attributes and rows into a TIFF on the host's stream. The order is Open,
// Setup, WriteRows, Close: Open ties the library to the stream through WriteProcedure, Setup turns
// attributes into tags and starts the virtual image, WriteRows fills its tiles, and Close finishes
// the file and lets go of library and stream. Two flags carry the outcome from one call to the
// next: whether the image was started and whether the rows went through; Close writes the
// directory only when both hold. A separate class answers the host's questions about names and
// colour spaces from constants and shares no state with the writer.
constexpr int32_t k72Dpi = 72 << 16;
// WriteProcedure returns this when the stream is no longer good after a write; the library's calls
// treat any value but 0 as an error.
constexpr int16_t kShortWrite = 9;

// These are the field type numbers of the TIFF standard, handed to ImSetTag beside each tag's
// count and data.
enum : uint16_t { kLong = 4, kShort = 3, kByte = 1, kRational = 5 };

class TIFFImageWriteFormat : public CZelImplementation<IImageWriteFormat> {
public:
    // The callback record is filled in here because Open registers its address, and
    // WriteProcedure, being static, finds its object again through that record.
    explicit TIFFImageWriteFormat(IZelUnknown* boss) : CZelImplementation(boss)
    {
        m_io.proc = &WriteProcedure;
        m_io.service = this;
    }
    // The library, the image and the I/O handle are plain values that nothing else frees, so an
    // export left open is closed here. Its result has nowhere to go.
    ~TIFFImageWriteFormat() override
    {
        if (m_opened)
            (void)Close();
    }

    bool16 Open(IZelStream* stream) override
    {
        // A second Open ends the earlier export first, as its stream, library and handle are about
        // to be overwritten.
        if (m_opened)
            (void)Close();
        if (!stream)
            return kFalse;
        m_stream = InterfacePtr<IZelStream>(stream, IZelStream::kDefaultIID);
        // TIFF offsets count from here, so an image can start in the middle of a stream: with the
        // stream at 512, file offset 8 lands at 520.
        m_base = stream->Seek(0, kSeekFromCurrent);
        m_extent = 0;
        if (ImLibOpen(&m_library)) {
            // Nothing but the stream has been taken yet, and m_opened is still false, so Close has
            // nothing to undo.
            m_stream = InterfacePtr<IZelStream>();
            return kFalse;
        }
        m_ioHandle = ImIOProcRegister(&m_io);
        m_opened = true;
        // WriteRows replaces this with its own outcome; m_started is the other half of the test in
        // Close.
        m_rowsWritten = true;
        return kTrue;
    }

    // A failure at any point leaves m_started false, so WriteRows refuses and Close writes no
    // directory. An image object made before the failure stays in m_image for Close, or for the
    // next Setup, to dispose of.
    bool16 Setup(IImageAttributeList* a) override
    {
        if (!m_opened || !a)
            return kFalse;
        if (m_image)
            DropImage(); // an earlier Setup's image
        // Both start at 72 dpi in 16.16 fixed point, 4718592, and are set afresh so that a
        // repeated Setup does not inherit the earlier image's resolution.
        m_xResolution = m_yResolution = k72Dpi;
        m_width = Get(a, kImageWidthAttr);
        m_height = Get(a, kImageHeightAttr);
        m_samples = Get(a, kImageSamplesAttr);
        m_bits = Get(a, kImageBitsAttr);
        // Anything but 1, a missing attribute included, means separate planes.
        m_layout = Get(a, kImageLayoutAttr) == 1 ? 1 : 2;
        const int32_t space = Get(a, kImageColorSpaceAttr);
        std::vector<uint8_t> profile(a->GetAttributeSize(kImageICCProfileAttr));
        if (!profile.empty())
            (void)a->GetAttribute(kImageICCProfileAttr, profile.data());
        m_alphaIndex = -1;
        // The attribute may have any size from one byte up, so it is read into a buffer of its own
        // size. An index of -1 means none was given, and SetTags then leaves its tag out.
        if (a->GetAttributeSize(kImageAlphaIndexAttr) >= 1) {
            std::vector<uint8_t> v(a->GetAttributeSize(kImageAlphaIndexAttr));
            (void)a->GetAttribute(kImageAlphaIndexAttr, v.data());
            m_alphaIndex = v[0]; // the low byte
        }
        m_components = ImageColorComponents(space);
        m_hasPalette = a->HasAttribute(kImagePaletteAttr) != kFalse;
        // Get gives 0 for a missing attribute, so an absent width, height, sample count or depth
        // is refused here too. The check also keeps rowBytes below from being 0, which is a
        // divisor.
        if (m_width <= 0 || m_height <= 0 || m_samples <= 0 || m_bits < 1 || m_bits > 16 || m_components == 0)
            return kFalse;
        switch (space) {
        case kImageGray: {
            uint8_t whiteIsZero = 0;
            if (a->GetAttributeSize(kImageWhiteIsZeroAttr) == 1)
                (void)a->GetAttribute(kImageWhiteIsZeroAttr, &whiteIsZero);
            // In TIFF, photometric 0 means that zero is white and 1 that zero is black.
            m_photometric = whiteIsZero ? 0 : 1;
            break;
        }
        // RGB with a palette becomes the TIFF palette type, 3. Other spaces keep their own
        // photometric and are marked as indexed by tag 346 instead.
        case kImageRGB: m_photometric = m_hasPalette ? 3 : 2; break;
        case kImageLab: m_photometric = 9; break;
        default:
            m_photometric = 5;
            // Ink set 1 is CMYK; 2 tells readers that the inks are something else.
            m_inkSet = space == kImageCMYK ? 1 : 2;
            break;
        }
        if (m_hasPalette) {
            if (m_bits > 8)
                return kFalse; // no palette of that many entries
            // A palette image spends one sample on the index whatever its colour space, so the
            // other samples are extra: two samples give one extra.
            m_extra = m_samples - 1;
            m_entries = 1u << m_bits;
            // The buffer is the larger of what the loops read and what the attribute holds. A
            // short palette is thus padded with zeros, and a long one does not overrun the buffer.
            const size_t size = std::max<size_t>(size_t(m_entries) * size_t(m_components),
                                                 a->GetAttributeSize(kImagePaletteAttr));
            std::vector<uint8_t> bytes(size, 0);
            (void)a->GetAttribute(kImagePaletteAttr, bytes.data());
            m_colorMap.assign(size_t(m_entries) * size_t(m_components), 0);
            // The host's palette is interleaved in bytes, while TIFF wants all of one component
            // before the next, in 16 bits. With 256 RGB entries, the green of entry 1 moves from
            // byte 4 to element 257. Multiplying by 257 maps 255 to exactly 65535.
            for (int32_t i = 0; i < m_components; ++i)
                for (uint32_t j = 0; j < m_entries; ++j)
                    m_colorMap[size_t(i) * m_entries + j] = uint16_t(bytes[size_t(j) * size_t(m_components) + size_t(i)] * 257);
        } else {
            // Samples beyond the colour components are extra: RGB with four samples has one, while
            // RGB with two gives -1 and is refused below.
            m_extra = m_samples - m_components;
        }
        if (m_extra < 0)
            return kFalse;
        // Kind 2 is unassociated alpha in TIFF's ExtraSamples tag, the value used when the host
        // does not say.
        m_alphaKind = 2;
        if (m_extra > 0 && a->HasAttribute(kImageAlphaKindAttr))
            m_alphaKind = Get(a, kImageAlphaKindAttr);
        // The horizontal resolution fills both fields first, so an image that gives only that one
        // gets square pixels; a vertical one then overrides its own field.
        if (a->HasAttribute(kImageXResolutionAttr))
            m_xResolution = m_yResolution = Get(a, kImageXResolutionAttr);
        if (a->HasAttribute(kImageYResolutionAttr))
            m_yResolution = Get(a, kImageYResolutionAttr);
        // The count covers all samples even for separate planes, so both layouts get the same rows
        // per strip. An RGB image 1000 pixels wide at 8 bits has 3000 bytes a row and 21 rows a
        // strip. At 30000 pixels a row takes 90000 bytes, the division gives 0, and the clamp
        // raises it to one row.
        const uint64_t rowBytes = (uint64_t(m_samples) * uint64_t(m_width) * uint64_t(m_bits) + 7) / 8;
        uint64_t rows = 65535 / rowBytes;
        rows = std::clamp<uint64_t>(rows, 1, uint64_t(m_height));
        m_rowBytes = rowBytes;
        m_rowsPerStrip = uint32_t(rows);

        int16_t err = ImNewImageFileObject(&m_image);
        // The library and I/O handles are set before the open, which needs them to reach the
        // stream. The results are ORed together, so one failure is enough to make err nonzero.
        if (!err) {
            const uint32_t create = 1;
            const uint16_t mode = 2;
            const uint32_t lib = ImLibHandle(m_library);
            err = int16_t(ImOpenSet(m_image, 2, &create, 4) | ImOpenSet(m_image, 1, &mode, 2) |
                          ImOpenSet(m_image, 3, &lib, 4) | ImOpenSet(m_image, 4, &m_ioHandle, 4) |
                          ImOpenSet(m_image, 5, "TIF", 4));
        }
        if (!err)
            err = ImOpenImageFile(m_image);
        // The tags go in before ImCalcDerivedValues, which works from them; the steps after it run
        // only while err is 0.
        if (!err)
            err = SetTags(profile);
        if (!err)
            err = ImCalcDerivedValues(m_image);
        // The derived values mark every palette image Indexed; a palette
        // image proper (photometric 3) is written without the tag.
        if (!err && m_photometric == 3)
            err = ImDeleteTag(m_image, 346);
        if (!err) {
            const uint32_t one = 1;
            err = int16_t(ImViSet(m_image, 3, &one, 4) | ImViSet(m_image, 10, &one, 4) | ImDRdSet(m_image, 3, &one, 4));
        }
        if (!err)
            err = ImViStart(m_image);
        m_started = !err;
        return err ? kFalse : kTrue;
    }

    // Returns true only if no library call failed, the stream flushed well and the rows were
    // written. A cancelled export therefore returns false even when the cleanup succeeds.
    bool16 Close() override
    {
        if (!m_opened)
            return kFalse;
        int16_t err = 0;
        const int write = m_rowsWritten && m_started ? 1 : 0;
        // The order matters: the image is stopped, closed and disposed of while the library, the
        // I/O handle and the stream still exist, since these calls can still write through
        // WriteProcedure, which fails without a stream.
        if (m_image) {
            if (m_started)
                err |= ImViStop(m_image, write);
            err |= ImCloseImageFile(m_image, write);
            err |= ImDisposeImageFileObject(m_image);
        }
        m_image = nullptr;
        m_started = false;
        if (ImLibClose(m_library))
            err |= kImWrongKind;
        m_library = nullptr;
        ImIOProcRelease(m_ioHandle);
        m_ioHandle = 0;
        // The stream ends after what was written; a flush that fails fails
        // the export.
        bool flushed = false;
        if (m_stream) {
            // The last write may have gone back to a lower offset, so the position is moved to the
            // end of the furthest write before the flush.
            m_stream->Seek(m_base + int64_t(m_extent), kSeekFromStart);
            m_stream->Flush();
            flushed = m_stream->GetStreamState() == kStreamStateGood;
        }
        m_stream = InterfacePtr<IZelStream>();
        m_colorMap.clear();
        m_opened = m_hasPalette = false;
        return err == 0 && flushed && write ? kTrue : kFalse;
    }

    bool16 CanWrite(int32_t a, int32_t b) override { return a == 1 && b == 2 ? kTrue : kFalse; }

    // Walks the planes one after another and each plane strip by strip, with one tile locked at a
    // time. The outcome is kept in m_rowsWritten for Close.
    bool16 WriteRows(IImageRowSource* source) override
    {
        if (!m_started || !source) {
            m_rowsWritten = false;
            return kFalse;
        }
        const int32_t planes = m_layout == 2 ? m_samples : 1;
        const uint32_t R = m_rowsPerStrip;
        // This is the row length inside a tile, not that of the whole pixel: with separate planes,
        // 1000 RGB pixels at 8 bits take 1000 bytes here against 3000 interleaved.
        const uint64_t planeRowBytes =
            (uint64_t(m_layout == 2 ? 1 : m_samples) * uint64_t(m_width) * uint64_t(m_bits) + 7) / 8;
        std::unique_ptr<RangeProgressBar> bar;
        {
            PlugInResourceAccess resources;
            // The bar counts rows over all planes, so 600 rows in three planes run from 0 to 1800.
            bar = std::make_unique<RangeProgressBar>(ZelString(kExportingTIFF), 0, m_height * planes, kFalse, kTrue,
                                                     nullptr, 0);
        }
        bool ok = true;
        for (int32_t p = 0; p < planes && ok; ++p) {
            for (uint32_t y = 0; y < uint32_t(m_height) && ok; y += R) {
                // The last strip may be short: 50 rows at 21 a strip come as 21, 21 and 8.
                const uint32_t rows = std::min(R, uint32_t(m_height) - y);
                uint8_t* tile = nullptr;
                // Operation 1 locks the tile that starts at this row and gives its address, which
                // the host then fills directly.
                if (_ImViPTile(1, m_image, uint16_t(p), y, 0, 0, &tile)) {
                    ok = false;
                    break;
                }
                RowRequest request;
                request.data = tile;
                request.firstRow = int32_t(y);
                request.firstColumn = 0;
                request.columns = m_width;
                request.rows = int32_t(rows);
                request.rowBytes = int32_t(planeRowBytes);
                request.plane = p;
                const bool filled = source->FillRows(&request) != kFalse;
                // The tile is unlocked even when the host failed to fill it, so no lock is left
                // behind for ImViStop.
                if (_ImViPTile(3, m_image, uint16_t(p), y, 0, 0, nullptr))
                    ok = false;
                if (filled)
                    bar->SetPosition(int32_t(y + rows) + p * m_height);
                // The bar is asked about cancelling once per strip, and only while nothing has
                // failed.
                ok = ok && filled && !bar->WasCancelled(kTrue);
            }
            if (ok) {
                bar->SetPosition((p + 1) * m_height);
                ok = !bar->WasCancelled(kTrue);
            }
        }
        m_rowsWritten = ok;
        return ok ? kTrue : kFalse;
    }

    IZelStream* GetStream() override { return m_stream; }

private:
    // Offsets are relative to the stream's position at open; a gap between
    // the extent written so far and a later offset is filled with zeros.
    static int16_t WriteProcedure(uint16_t op, TIFFIOProcRecord* record, uint32_t offset, uint32_t count, void* buffer,
                                  uint32_t* result)
    {
        // The library's calls arrive here: 2 writes, 3 asks for the size and 1 reads.
        TIFFImageWriteFormat* self = ServiceIO<TIFFImageWriteFormat>::Of(record);
        IZelStream* s = self->m_stream;
        if (!s)
            return kImBadArgument;
        switch (op) {
        case 2: {
            // An offset equal to the extent is a plain append and takes the other branch. Beyond
            // it, the gap is filled in blocks: with 100 bytes written and a write at 5000, the
            // 4900 zeros go out as 4096 and 804.
            if (offset > self->m_extent) {
                s->Seek(self->m_base + int64_t(self->m_extent), kSeekFromStart);
                static const uint8_t zeros[4096] = {};
                for (uint64_t left = offset - self->m_extent; left > 0;) {
                    const int32_t n = int32_t(std::min<uint64_t>(left, sizeof zeros));
                    s->XferBytes(const_cast<uint8_t*>(zeros), n);
                    left -= uint64_t(n);
                }
            } else {
                s->Seek(self->m_base + int64_t(offset), kSeekFromStart);
            }
            s->XferBytes(buffer, int32_t(count));
            // One check covers the fill and the data. On failure the extent stays as it was.
            if (s->GetStreamState() != kStreamStateGood)
                return kShortWrite;
            // The extent only grows, so rewriting four bytes near the start of a 9000-byte file
            // leaves it at 9000.
            self->m_extent = std::max<uint64_t>(self->m_extent, uint64_t(offset) + count);
            return 0;
        }
        case 3: *result = uint32_t(std::min<uint64_t>(self->m_extent, 0xFFFFFFFFu)); return 0;
        case 1: return kImEndOfData; // nothing is read back: never stale bytes
        default: return 0;
        }
    }

    // An attribute that is not exactly four bytes long reads as 0, which also keeps GetAttribute
    // from writing past v.
    static int32_t Get(IImageAttributeList* a, int32_t key)
    {
        int32_t v = 0;
        if (a->GetAttributeSize(key) == 4)
            (void)a->GetAttribute(key, &v);
        return v;
    }

    // Error codes are ORed, so the result says only whether something failed, not which tag. It
    // relies on the fields Setup has already worked out.
    int16_t SetTags(const std::vector<uint8_t>& profile)
    {
        auto set32 = [&](uint16_t tag, uint32_t v) { return ImSetTag(m_image, tag, kLong, 1, &v); };
        auto set16 = [&](uint16_t tag, uint16_t v) { return ImSetTag(m_image, tag, kShort, 1, &v); };
        // The fixed-point value is turned back into a real number, so 72 << 16 gives 72.0, and
        // then into a numerator and denominator.
        auto rational = [&](uint16_t tag, int32_t fixed) {
            int32_t r[2] = {0, 1};
            (void)DoubleToRat(double(fixed) / 65536.0, r);
            return ImSetTag(m_image, tag, kRational, 1, r);
        };
        // Compression 5 is LZW. The two resolutions are rationals, and tag 284 holds the layout.
        int16_t err = int16_t(set32(256, uint32_t(m_width)) | set32(257, uint32_t(m_height)) |
                              set16(258, uint16_t(m_bits)) | set16(259, 5) | set16(262, m_photometric) |
                              set16(277, uint16_t(m_samples)) | set32(278, m_rowsPerStrip) |
                              rational(282, m_xResolution) | rational(283, m_yResolution) |
                              set16(284, uint16_t(m_layout == 1 ? 1 : 2)));
        if (m_photometric == 5) {
            err |= set16(332, m_inkSet);
            // Readers take four inks unless told: a separation says how many.
            if (m_inkSet == 2)
                err |= set16(334, uint16_t(m_components));
        }
        if (m_hasPalette) {
            // The count covers all components: 256 RGB entries make 768 values.
            err |= ImSetTag(m_image, 320, kShort, uint32_t(m_colorMap.size()), m_colorMap.data());
            if (m_photometric != 3)
                err |= set16(346, 1);
        }
        if (m_extra > 0) {
            // Only the first extra sample takes the host's alpha kind; the rest are 2. When it is
            // the only one, any kind but 1 is also written as 2, whereas among several the first
            // keeps its value unchanged.
            std::vector<uint16_t> kinds(size_t(m_extra), 2);
            kinds[0] = uint16_t(m_extra == 1 ? (m_alphaKind == 1 ? 1 : 2) : m_alphaKind);
            err |= ImSetTag(m_image, 338, kShort, uint32_t(kinds.size()), kinds.data());
            if (m_alphaIndex >= 0) {
                const uint8_t index = uint8_t(m_alphaIndex);
                err |= ImSetTag(m_image, 33333, kByte, 1, &index);
            }
        }
        if (!profile.empty())
            err |= ImSetTag(m_image, 34675, kByte, uint32_t(profile.size()), profile.data());
        return err;
    }

    // Ends the image without writing a directory but keeps the library, the handle and the stream,
    // so Setup can go on to build another.
    void DropImage()
    {
        if (m_started)
            (void)ImViStop(m_image, 0);
        (void)ImCloseImageFile(m_image, 0);
        (void)ImDisposeImageFileObject(m_image);
        m_image = nullptr;
        m_started = false;
    }

    InterfacePtr<IZelStream> m_stream;
    int64_t m_base = 0;
    // Bytes from m_base to the end of the furthest good write; it serves as the file size, the
    // start of a gap fill and the final stream position.
    uint64_t m_extent = 0;
    // Registered by address in Open, so it must stay in place until Close releases the handle.
    ServiceIO<TIFFImageWriteFormat> m_io;
    uint32_t m_ioHandle = 0;
    void* m_library = nullptr;
    void* m_image = nullptr;
    int32_t m_width = 0, m_height = 0, m_samples = 0, m_bits = 0, m_layout = 1, m_components = 0, m_extra = 0;
    int32_t m_alphaIndex = -1;
    int32_t m_alphaKind = 2;
    // 16.16 fixed point, as SetTags expects.
    int32_t m_xResolution = k72Dpi, m_yResolution = k72Dpi;
    uint64_t m_rowBytes = 0;
    uint32_t m_rowsPerStrip = 0;
    uint16_t m_photometric = 0;
    uint16_t m_inkSet = 0;
    // Held component by component in 16 bits, the order of the TIFF colour map.
    std::vector<uint16_t> m_colorMap;
    uint32_t m_entries = 0;
    bool m_hasPalette = false;
    bool m_opened = false;
    bool m_started = false;
    bool m_rowsWritten = false;
};

// The colour-space support records: bytes 0-2, 10, those from 11 on (as
// many as given) and 19-21; the rest are left as they were. What each byte
// means is the host's; the values are fixed.
struct Support {
    uint8_t head[3];
    uint8_t byte10;
    uint8_t from11[2];
    // Says how many bytes of from11 are copied. In the colour and ink records it is 1, so their
    // second value is only filler and byte 12 of the host's record is not touched.
    uint8_t from11Count;
    uint8_t tail[3];
};
constexpr Support kGraySupport{{1, 1, 8}, 2, {1, 8}, 2, {8, 8, 1}};
constexpr Support kColourSupport{{1, 1, 8}, 1, {8, 0}, 1, {8, 8, 1}};
constexpr Support kInkSupport{{3, 1, 8}, 1, {8, 0}, 1, {8, 8, 1}};
constexpr Support kNoSupport{{0, 0, 0}, 0, {0, 0}, 0, {0, 0, 0}};

class TIFFWriteFormatInfo : public CZelImplementation<IImageWriteFormatInfo> {
public:
    explicit TIFFWriteFormatInfo(IZelUnknown* boss) : CZelImplementation(boss) {}
    uint32_t GetFileType() override { return kTIFFFileType; }
    uint32_t GetFileCreator() override { return kHostCreator; }
    void GetFileExtensions(ZelString& extension) override { extension.Append("TIF"); }
    void GetFormatName(ZelString& name) override { name = ZelString("TIFF"); }
    // The host may pass a null record just to ask whether a space is supported. For an unsupported
    // space the zeros of kNoSupport are still copied.
    bool16 GetColorSpaceSupport(int32_t space, ImageColorSpaceSupport* support) override
    {
        const Support* row = &kNoSupport;
        if (space == kImageGray)
            row = &kGraySupport;
        else if (space == kImageRGB || space == kImageLab)
            row = &kColourSupport;
        else if (space == kImageCMYK || (space >= kImageSeparation1 && ImageColorComponents(space) > 0))
            row = &kInkSupport;
        if (support) {
            uint8_t* b = support->bytes;
            std::memcpy(b, row->head, 3);
            b[10] = row->byte10;
            std::memcpy(b + 11, row->from11, row->from11Count);
            std::memcpy(b + 19, row->tail, 3);
        }
        // Compares addresses, not contents: support means that some row other than kNoSupport was
        // chosen.
        return row != &kNoSupport ? kTrue : kFalse;
    }
    WidgetID GetOptionsDialogID() override { return kInvalidWidgetID; }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(TIFFWriteFormatInfo, kTIFFWriteFormatInfoImpl)
ZEL_REGISTER_IMPLEMENTATION(TIFFImageWriteFormat, kTIFFImageWriteFormatImpl)
