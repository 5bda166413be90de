// The TIFF read service: the host's image import calls, on the TIFF
// library. Open reads the file's first image through the library's I/O
// procedure (offsets relative to the stream's position at open), the
// attributes go to the host's list, rows come from the direct reads, and a
// reduced-resolution SubIFD can replace the file's image.
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IImageFormats.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Tagwell/plugin/ServiceIO.h"
#include "Required/Tagwell/plugin/TagwellIDs.h"
#include "Required/Tagwell/tiff/TiffErrors.h"
#include "Required/Tagwell/tiff/TiffLibrary.h"
#include "Required/Tagwell/tiff/VirtualImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace tagwell::tiff;

// 72 dpi in 16.16 fixed point, the form in which resolutions are held and published here. It also
// stands in for a resolution that is missing or out of range.
constexpr int32_t k72Dpi = 72 << 16;

enum : uint16_t {
    kTagImageDescription = 270,
    kTagProxy = 351,
    kTagImageID = 32781,
    kTagAlphaIndex = 33333,
    kTagICCProfile = 34675,
    kTagImageResources = 34377,
    kTagClipPath = 343,
    kTagXClipPathUnits = 344,
    kTagYClipPathUnits = 345,
};

// Library codes 0x4000 to 0x4004 become the host's out-of-memory error; any other code becomes one
// translated message, so the library's own number does not reach the host.
void ReportError(int16_t code)
{
    if (code >= 0x4000 && code <= 0x4004) {
        ErrorUtils::ZelSetGlobalErrorCode(kOutOfMemoryError, nullptr);
        return;
    }
    PlugInResourceAccess resources;
    ZelString text(kUnableToReadTIFF);
    text.SetTranslatable(kTrue);
    text.Translate();
    ErrorUtils::ZelSetGlobalErrorCode(kUnableToReadTIFFError, &text);
}

// Rounds to the nearest 1/65536, so 300.0 becomes 19660800. Zero, negative values and values that
// round to zero give 72 dpi.
int32_t ToFixed(double r)
{
    // The test is written as a negation so that NaN, which fails every comparison, takes the
    // default too instead of reaching the integer cast.
    if (!(r < 65536 - 1e-8))
        return k72Dpi;
    const double f = std::floor(r * 65536 + 0.5);
    return f > 0 ? int32_t(f) : k72Dpi;
}

// Maps the photometric value to the host's colour-space code; 0 means there is no matching space.
// ReadAttributes derives the component count from this code, and the extra-sample count from that.
int32_t ColourSpace(void* image, uint16_t photometric)
{
    switch (photometric) {
    case 0: case 1: return kImageGray;
    case 2: case 3: case 6: return kImageRGB;
    case 5: {
        if (ImGetWord(image, 332) == 1)
            return kImageCMYK;
        // Inks without the CMYK marking are told apart by their number: one bit per count, so 3
        // inks give kImageSeparation1 << 2. A count outside 1 to 8 gives 0.
        const uint16_t inks = ImGetWord(image, 334);
        return inks >= 1 && inks <= 8 ? kImageSeparation1 << (inks - 1) : 0;
    }
    case 8: case 9: return kImageLab;
    default: return 0;
    }
}

// Holds one open TIFF. m_file is the file's first image and is what Close disposes of; m_current
// is the image whose rows and attributes are served, either m_file or a reduced image reached from
// it. The host opens first, may then negotiate a resolution, and asks for attributes and rows
// afterwards: a negotiation can change size, resolution, colour space and layout, so attributes
// fetched before it may no longer fit the rows.
class TIFFImageReadFormat : public CZelImplementation<IImageReadFormat> {
public:
    explicit TIFFImageReadFormat(IZelUnknown* boss) : CZelImplementation(boss)
    {
        // The library calls back a static function; the service pointer in the record is how
        // ReadProcedure finds this object again.
        m_io.proc = &ReadProcedure;
        m_io.service = this;
    }
    ~TIFFImageReadFormat() override { (void)Close(); }

    bool16 Open(IZelStream* stream) override
    {
        // Opening again on the same object first lets go of the earlier file, whose handles would
        // otherwise be overwritten.
        if (m_opened || m_file)
            (void)Close();
        if (!stream)
            return kFalse;
        m_stream = InterfacePtr<IZelStream>(stream, IZelStream::kDefaultIID);
        // The TIFF may begin inside a larger stream. With the stream at 512, library offset 8 is
        // read from stream position 520.
        m_base = stream->Seek(0, kSeekFromCurrent);
        m_ioHandle = ImIOProcRegister(&m_io);
        int16_t err = ImLibOpen(&m_library);
        if (!err)
            err = ImNewImageFileObject(&m_file);
        if (!err) {
            // The codes are combined with OR, so err is nonzero if any of the four settings fails.
            // The I/O handle is one of them, which is why it is registered beforehand.
            const uint16_t mode = 1;
            const uint32_t lib = ImLibHandle(m_library);
            err = int16_t(ImOpenSet(m_file, 1, &mode, 2) | ImOpenSet(m_file, 3, &lib, 4) |
                          ImOpenSet(m_file, 4, &m_ioHandle, 4) | ImOpenSet(m_file, 5, "TIF", 4));
        }
        // m_opened and m_started are still false here, so Close releases what was acquired without
        // stopping a read that was not started and without replacing the error just reported.
        if (err) {
            ReportError(err);
            (void)Close();
            return kFalse;
        }
        // The order matters: SetOptions reads the image's bit depth, so the file must be open, and
        // the options must be in place before reading starts. The first failure skips the
        // remaining steps.
        if ((err = ImOpenImageFile(m_file)) || (err = SetOptions(m_file)) || (err = ImViStart(m_file))) {
            ReportError(err);
            (void)Close();
            return kFalse;
        }
        m_current = m_file;
        m_started = true;
        ReadAttributes();
        // The size and resolution of the first image are kept apart because ReadAttributes
        // overwrites the working values when a reduced image is chosen. Effective and Scaled
        // measure reduced images against these.
        m_firstWidth = m_width;
        m_firstHeight = m_height;
        m_firstX = m_xResolution;
        m_firstY = m_yResolution;
        m_opened = true;
        return kTrue;
    }

    // Describes m_current, so the answer follows the last negotiation. The text tags at the end
    // come from the first image whichever image is current.
    bool16 GetImageInfo(IImageAttributeList* a) override
    {
        if (!m_opened || !a)
            return kFalse;
        Put(a, kImageWidthAttr, int32_t(m_width));
        Put(a, kImageHeightAttr, int32_t(m_height));
        Put(a, kImageSamplesAttr, m_samples);
        Put(a, kImageBitsAttr, m_bits);
        Put(a, kImageLayoutAttr, m_layout);
        Put(a, kImageXResolutionAttr, m_xResolution);
        Put(a, kImageYResolutionAttr, m_yResolution);
        if (m_extra > 0) {
            uint16_t first = 0;
            (void)ImGetOther(m_current, 7, &first, 2);
            int32_t kind = first == 1 ? 1 : 2;
            TField alpha;
            // An alpha-index tag forces kind 2 and names the alpha channel among the extra
            // samples. An index beyond them falls back to the first: index 3 with m_extra 2
            // becomes 0.
            if (ImGetTag(m_current, kTagAlphaIndex, &alpha) == 0 && alpha.present) {
                kind = 2;
                uint8_t index = uint8_t(TfGetAsWord(m_current, &alpha));
                if (index >= m_extra)
                    index = 0;
                a->SetAttribute(kImageAlphaIndexAttr, 1, &index, 0);
            }
            Put(a, kImageAlphaKindAttr, kind);
        }
        int32_t space = m_colourSpace;
        // Palette publishes the map and may answer gray for a colour map whose entries are all
        // gray. It therefore runs before the gray test below, which must see the final space.
        if (m_hasColorMap)
            space = Palette(a);
        if (space == kImageGray) {
            const uint8_t whiteIsZero = m_photometric == 0 ? 1 : 0;
            a->SetAttribute(kImageWhiteIsZeroAttr, 1, &whiteIsZero, 0);
        }
        Put(a, kImageColorSpaceAttr, space);
        // The proxy value, image ID, profile, resources and clip path are published for the file's
        // own image, not for a reduced one.
        if (m_current == m_file) {
            if (m_proxy) {
                const uint16_t proxy = m_proxy;
                a->SetAttribute(kImageProxyAttr, 2, &proxy, 0);
            }
            PutTag(a, kImageIDAttr, kTagImageID, 0);
            PutTag(a, int32_t(kImageTextTagBase) + kTagImageDescription, kTagImageDescription, 1);
            PutTag(a, kImageICCProfileAttr, kTagICCProfile, 0);
            PutTag(a, kImageResourcesAttr, kTagImageResources, 1);
            if (PutTag(a, kImageClipPathAttr, kTagClipPath, 0)) {
                // Zero units take a default: x the image width, y the x units. With a width of 640
                // and both units zero, the host gets 640 and 640.
                uint32_t x = ImGetDWord(m_file, kTagXClipPathUnits);
                if (x == 0)
                    x = m_width;
                uint32_t y = ImGetDWord(m_file, kTagYClipPathUnits);
                if (y == 0)
                    y = x;
                Put(a, kImageXClipUnitsAttr, int32_t(x));
                Put(a, kImageYClipUnitsAttr, int32_t(y));
            }
        }
        OtherTextTags(a);
        return kTrue;
    }

    // Each step checks its own member, so this works after a partial Open, and a second call does
    // nothing and succeeds. A failing step does not stop the later ones; their codes are combined.
    bool16 Close() override
    {
        int16_t err = 0;
        if (m_started && m_current)
            err |= ImViStop(m_current, 0);
        m_started = false;
        if (m_file) {
            err |= ImCloseImageFile(m_file, 0);
            err |= ImDisposeImageFileObject(m_file);
        }
        if (m_library)
            err |= ImLibClose(m_library);
        m_file = m_current = m_library = nullptr;
        // The I/O handle and then the stream go after the library's objects, since closing those
        // may still call ReadProcedure, which needs the stream.
        if (m_ioHandle)
            ImIOProcRelease(m_ioHandle);
        m_ioHandle = 0;
        const bool wasOpen = m_opened;
        m_opened = false;
        m_stream = InterfacePtr<IZelStream>();
        // An error is reported just for a file that had opened fully; after a failed Open the host
        // keeps the first, more telling error.
        if (err) {
            if (wasOpen)
                ReportError(err);
            return kFalse;
        }
        return kTrue;
    }

    // A stream shorter than four bytes is no TIFF; the position is put back
    // in every case.
    bool16 CanRead(IZelStream* stream) override
    {
        if (!stream)
            return kFalse;
        const int64_t at = stream->Tell();
        uint8_t head[4] = {};
        const bool room = stream->Size() - at >= 4;
        if (room)
            stream->XferBytes(head, 4);
        const bool good = room && stream->GetStreamState() == kStreamStateGood;
        stream->Seek(at, kSeekFromStart);
        if (!good)
            return kFalse;
        // The byte-order mark followed by 42 in that same order. BigTIFF carries 43 and is not
        // accepted.
        return (head[0] == 'I' && head[1] == 'I' && head[2] == 0x2A && head[3] == 0) ||
                       (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 0x2A)
                   ? kTrue
                   : kFalse;
    }

    // For kind 1, looks for a smaller image that still has at least the requested dpi, makes it
    // current and writes its dpi back. Take a first image 3000 pixels wide at 300 dpi with reduced
    // images of 1500 and 750: a request for 72 passes 150, settles on 75 and returns 75. Kind 2
    // accepts nothing but the value 0.
    bool16 NegotiateResolution(int32_t kind, uint32_t* value) override
    {
        if (kind == 2)
            return value && *value == 0 ? kTrue : kFalse;
        if (kind != 1 || !value || !m_opened)
            return kFalse;
        void* const remembered = m_current;
        bool answer = false;
        // This value asks for the resolution itself: the whole part of the fixed-point number is
        // returned, so 300.5 dpi gives 300, and no reduced image is sought.
        if (*value == 0x7FFFFFFF) {
            answer = true;
            *value = uint32_t(m_xResolution >> 16);
        }
        // Each search starts from the file's image, so an earlier choice of a reduced image does
        // not limit the new one.
        m_current = m_file;
        if (!answer) {
            void* sub = nullptr;
            if (ImGoTo(4, m_file, &sub) == 0 && sub) {
                // The answer depends on the reduced image's bit depth alone. If it is shallow
                // enough but too coarse, m_file stays current and *value is left as it was.
                answer = ImGetWord(sub, 258) <= 8;
                uint32_t effective = Effective(sub);
                if (answer && effective >= *value) {
                    m_current = sub;
                    // Walks along the reduced images while the current one is finer than needed
                    // and stops before the first that falls below the request.
                    while (*value < effective) {
                        void* next = nullptr;
                        if (ImGoTo(2, m_current, &next) || !next)
                            break;
                        const uint32_t e = Effective(next);
                        if (e < *value)
                            break;
                        m_current = next;
                        effective = e;
                    }
                    *value = effective;
                }
            }
        }
        // The library's reading state belongs to one image, so a change stops the old image and
        // sets up and starts the new one. If the start fails, m_started stays false and ReadRows
        // refuses.
        if (m_current != remembered) {
            if (m_started)
                (void)ImViStop(remembered, 0);
            (void)SetOptions(m_current);
            m_started = ImViStart(m_current) == 0;
            ReadAttributes();
            // A reduced image covers the same area as the first, so its resolution follows from
            // the size ratio rather than its own tags: 750 of 3000 pixels at 300 dpi is 75 dpi.
            m_xResolution = Scaled(double(m_width) / m_firstWidth, m_firstX);
            m_yResolution = Scaled(double(m_height) / m_firstHeight, m_firstY);
        }
        return answer ? kTrue : kFalse;
    }

    // Fills r->rows rows, rowBytes apart in the caller's buffer. If a row fails, the rows before
    // it are already written.
    bool16 ReadRows(RowRequest* r) override
    {
        if (!m_opened || !m_started || !r || !r->data || r->rows < 0 || r->columns < 0 || r->firstRow < 0 ||
            r->firstColumn < 0)
            return kFalse;
        m_plane = r->plane;
        uint8_t* destination = r->data;
        // The column range is half open: firstColumn 10 with 5 columns gives 10 and 15.
        const uint32_t x0 = uint32_t(r->firstColumn), x1 = x0 + uint32_t(r->columns);
        for (int32_t i = 0; i < r->rows; ++i, destination += r->rowBytes) {
            const uint32_t row = uint32_t(r->firstRow + i);
            uint32_t bytes = 0;
            // Layout 1 delivers interleaved samples; otherwise one plane, r->plane, is read per
            // call.
            const int16_t err = m_layout == 1
                                    ? ImDRdRow(m_current, row, x0, x1, destination, &bytes)
                                    : ImDRdSampleRow(m_current, uint16_t(r->plane), row, x0, x1, destination, &bytes);
            if (err) {
                ReportError(err);
                return kFalse;
            }
        }
        return kTrue;
    }

    IZelStream* GetStream() override { return m_stream; }

private:
    // Offsets are relative to the stream's position at open. A read that
    // would pass the end transfers the bytes the stream has, zeroes the rest
    // of the buffer and answers the end-of-data code, as every I/O procedure
    // of the library does.
    static int16_t ReadProcedure(uint16_t op, TIFFIOProcRecord* record, uint32_t offset, uint32_t count, void* buffer,
                                 uint32_t* result)
    {
        TIFFImageReadFormat* self = ServiceIO<TIFFImageReadFormat>::Of(record);
        IZelStream* s = self->m_stream;
        if (!s)
            return kImBadArgument;
        if (op == 1) {
            if (count && !buffer)
                return kImBadArgument;
            const int64_t at = self->m_base + int64_t(offset);
            // With a 1000-byte stream, base 100, offset 850 and count 100, reading starts at 950
            // and have is 50. An offset past the end gives a negative difference, clamped to 0.
            const int64_t have = std::clamp<int64_t>(s->Size() - at, 0, int64_t(count));
            *result = 0;
            if (have > 0) {
                // A failed seek or transfer returns with *result still 0, so no bytes are claimed.
                if (s->Seek(at, kSeekFromStart) < 0 || s->GetStreamState() == kStreamStateFailed)
                    return 1;
                s->XferBytes(buffer, int32_t(have));
                if (s->GetStreamState() != kStreamStateGood)
                    return kImEndOfData;
            }
            *result = uint32_t(have);
            if (have < int64_t(count)) {
                std::memset(static_cast<uint8_t*>(buffer) + have, 0, size_t(count - uint32_t(have)));
                return kImEndOfData;
            }
            return 0;
        }
        if (op == 3) {
            // Answers the length from the base to the end of the stream, limited to 32 bits. The
            // stream position is restored because finding the end moves it.
            const int64_t at = s->Tell();
            const int64_t end = s->Seek(0, kSeekFromEnd);
            s->Seek(at, kSeekFromStart);
            const int64_t size = end - self->m_base;
            *result = uint32_t(std::clamp<int64_t>(size, 0, 0xFFFFFFFF));
            return 0;
        }
        return 0;
    }

    // Gives the direct reads and the Vi calls the same settings, so both treat the image alike.
    // Every option is tried, and a nonzero result means at least one failed.
    static int16_t SetOptions(void* image)
    {
        // Option 3 is switched off for 16-bit images. This goes together with ReadAttributes,
        // which reports such images as 8-bit; change both or neither.
        const uint32_t keep = ImGetWord(image, 258) == 16 ? 0 : 1;
        const std::pair<uint16_t, uint32_t> options[] = {{2, 0}, {3, keep}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {14, 0}};
        int16_t err = 0;
        for (const auto& [key, value] : options)
            err = int16_t(err | ImDRdSet(image, key, &value, 4) | ImViSet(image, key, &value, 4));
        return err;
    }

    // Loads the working values from m_current. The order counts: colour space needs the
    // photometric value, components need the space, and extra samples need samples, components and
    // the colour-map flag.
    void ReadAttributes()
    {
        void* image = m_current;
        m_width = ImGetDWord(image, 256);
        m_height = ImGetDWord(image, 257);
        m_samples = ImGetWord(image, 277);
        m_bits = ImGetWord(image, 258);
        if (m_bits == 16)
            m_bits = 8;
        m_xResolution = ToFixed(ImGetDouble(image, 282));
        m_yResolution = ToFixed(ImGetDouble(image, 283));
        m_proxy = ImGetWord(image, kTagProxy);
        m_hasColorMap = ImTagExists(image, 320) != 0;
        m_photometric = ImGetWord(image, 262);
        m_colourSpace = ColourSpace(image, m_photometric);
        m_components = ImageColorComponents(m_colourSpace);
        // A palette pixel is one index however many components its map has, so 1 is subtracted
        // there. Four samples with three colour components leave one extra; the floor of 0 covers
        // files with too few samples.
        m_extra = std::max(0, m_samples - (m_hasColorMap ? 1 : m_components));
        m_layout = ImGetWord(image, 284) == 1 ? 1 : 2;
    }

    // The dpi an image has when spread over the first image's width, cut to a whole number.
    // Unusable results, NaN included, become 0, which fails any request above 0.
    uint32_t Effective(void* image) const
    {
        const double e = double(ImGetDWord(image, 256)) / 65536 / (double(m_firstWidth) / 65536) * m_firstX / 65536;
        return e > 0 && e < 4294967295.0 ? uint32_t(e) : 0;
    }

    // The first image's resolution times the size ratio, rounded to 16.16. A result that is not
    // positive or does not fit falls back to 72 dpi.
    static int32_t Scaled(double ratio, int32_t firstFixed)
    {
        const double f = std::floor(ratio * (firstFixed / 65536.0) * 65536 + 0.5);
        return f > 0 && f < 2147483647.0 ? int32_t(f) : k72Dpi;
    }

    static void Put(IImageAttributeList* a, int32_t key, int32_t value) { a->SetAttribute(key, 4, &value, 0); }

    // A tag of the file's image, as stored; false when it is not there.
    bool PutTag(IImageAttributeList* a, int32_t key, uint16_t tagNumber, int32_t flag)
    {
        TField f;
        void* data = nullptr;
        if (ImGetTag(m_file, tagNumber, &f) || !f.present)
            return false;
        const int size = ImGetTagSize(m_file, tagNumber);
        // Once the lock succeeds, data must be passed on before TfUnlock; the earlier exits hold
        // no lock.
        if (size <= 0 || TfLock(&f, &data))
            return false;
        a->SetAttribute(key, uint32_t(size), data, flag);
        TfUnlock(&f);
        return true;
    }

    // Every other text tag of the file's first image, in tag order.
    void OtherTextTags(IImageAttributeList* a)
    {
        std::vector<uint16_t> tags;
        TField f;
        // Selector 0 starts the walk and 1 moves on. Tags are gathered first and published
        // afterwards, so PutTag's own lookups on m_file do not fall in the middle of the walk. The
        // named tags left out are those GetImageInfo publishes itself.
        for (int16_t err = ImGetTag(m_file, 0, &f); err == 0 && f.present; err = ImGetTag(m_file, 1, &f))
            if (f.type == 2 && f.tag != kTagImageID && f.tag != kTagImageDescription && f.tag != kTagICCProfile &&
                f.tag != kTagImageResources && f.tag != kTagClipPath && f.tag != 7)
                tags.push_back(f.tag);
        for (uint16_t t : tags)
            (void)PutTag(a, int32_t(kImageTextTagBase) + t, t, 1);
    }

    // The colour map as palette bytes; answers the colour-space code, 1 when
    // every entry is gray.
    int32_t Palette(IImageAttributeList* a)
    {
        const int32_t components = std::max(m_components, 1);
        // One entry per possible index: 16 for 4 bits, 256 for 8. The bytes start at zero, so
        // entries the map lacks are zero, and a missing or unusable map yields an all-zero
        // palette, which counts as gray.
        const uint32_t entries = 1u << std::min(m_bits, 16);
        std::vector<uint8_t> palette(size_t(entries) * size_t(components), 0);
        TField f;
        void* data = nullptr;
        if (ImGetTag(m_current, 320, &f) == 0 && f.present && f.type == 3 && TfLock(&f, &data) == 0) {
            const auto* map = static_cast<const uint16_t*>(data);
            const uint32_t count = f.count;
            const uint32_t perPlane = count / uint32_t(components);
            bool eightBit = false;
            // Some maps hold 8-bit values in 16-bit entries, in either byte. The first nonzero
            // entry shows which byte is used, and the other must be zero throughout. Entries such
            // as 0x0080 and 0x00FF qualify; one 0x80FF among them makes it a true 16-bit map.
            if (m_bits <= 8) {
                uint32_t first = 0;
                while (first < count && map[first] == 0)
                    ++first;
                if (first < count) {
                    const uint16_t mask = (map[first] & 0xFF00) ? 0x00FF : 0xFF00;
                    eightBit = true;
                    for (uint32_t i = first; i < count && eightBit; ++i)
                        eightBit = (map[i] & mask) == 0;
                }
            }
            // A map longer than the palette fills only the palette's entries.
            const uint32_t used = std::min(perPlane, entries);
            // The map stores one whole component after another, the palette one whole entry after
            // another. With 256 entries and 3 components, component 2 of entry 5 goes from
            // map[517] to palette[17].
            for (int32_t i = 0; i < components; ++i)
                for (uint32_t j = 0; j < used; ++j) {
                    uint16_t v = map[size_t(i) * perPlane + j];
                    // Copies a low-byte value into the high byte, which is the one kept: 0x0080
                    // becomes 0x8080 and gives 0x80. A high-byte value has a zero low byte and is
                    // unchanged.
                    if (eightBit)
                        v = uint16_t(v | (v & 0xFF) << 8);
                    palette[size_t(j) * size_t(components) + size_t(i)] = uint8_t(v >> 8);
                }
            TfUnlock(&f);
        }
        bool gray = true;
        for (uint32_t j = 0; j < entries && gray; ++j)
            for (int32_t i = 1; i < components && gray; ++i)
                gray = palette[size_t(j) * components + i] == palette[size_t(j) * components];
        if (gray) {
            // Packs the palette to one byte per entry in place. The read index is at least the
            // write index, so no byte is overwritten before it is read.
            for (uint32_t j = 0; j < entries; ++j)
                palette[j] = palette[size_t(j) * components];
            a->SetAttribute(kImagePaletteAttr, entries, palette.data(), 0);
            return kImageGray;
        }
        a->SetAttribute(kImagePaletteAttr, uint32_t(palette.size()), palette.data(), 0);
        return m_colourSpace;
    }

    InterfacePtr<IZelStream> m_stream;
    int64_t m_base = 0;
    void* m_library = nullptr;
    void* m_file = nullptr;
    void* m_current = nullptr;
    // Carries this object's address while registered with the library, so the object must stay
    // where it is until Close releases the handle.
    ServiceIO<TIFFImageReadFormat> m_io;
    uint32_t m_ioHandle = 0;
    uint32_t m_width = 0, m_height = 0;
    uint32_t m_firstWidth = 0, m_firstHeight = 0;
    int32_t m_firstX = k72Dpi, m_firstY = k72Dpi;
    int32_t m_samples = 0;
    int32_t m_components = 0;
    int32_t m_extra = 0;
    int32_t m_xResolution = k72Dpi, m_yResolution = k72Dpi;
    int32_t m_colourSpace = 0;
    // Bits per sample as the host sees them: 8 for a 16-bit file.
    int32_t m_bits = 0;
    uint16_t m_photometric = 0;
    int32_t m_layout = 1;
    uint16_t m_proxy = 0;
    int32_t m_plane = 0;
    bool m_hasColorMap = false;
    bool m_opened = false;
    // Separate from m_opened: after a failed switch of images the file is still open, but no rows
    // can be read.
    bool m_started = false;
};

// Tells the host which files the reader takes. It keeps no state; the lists and the matching
// CanRead tests are written out separately, so a new type or extension must be added to both.
class TIFFReadFormatInfo : public CZelImplementation<IImageReadFormatInfo> {
public:
    explicit TIFFReadFormatInfo(IZelUnknown* boss) : CZelImplementation(boss) {}
    void GetFileTypes(std::vector<uint32_t>& types) override
    {
        types.push_back(kTIFFFileType);
        types.push_back(kTP1FileType);
    }
    void GetFileExtensions(std::vector<ZelString>& extensions) override
    {
        for (const char* e : {"TIF", "TIFF", "TP1"})
            extensions.emplace_back(e);
    }
    void GetFormatName(ZelString& name) override { name.Append("TIFF"); }
    void GetExternalFlavors(std::vector<int16_t>& flavors) override { flavors.push_back(kTIFFExternalFlavor); }
    bool16 CanReadFileType(uint32_t type) override { return type == kTIFFFileType || type == kTP1FileType; }
    bool16 CanReadExtension(const ZelString& e) override
    {
        return e == ZelString("TIF") || e == ZelString("TP1") || e == ZelString("TIFF") ? kTrue : kFalse;
    }
    bool16 CanReadFlavor(int16_t flavor) override { return flavor == kTIFFExternalFlavor ? kTrue : kFalse; }
    // The invalid ID tells the host there is no options dialog for this format.
    WidgetID GetOptionsDialogID() override { return kInvalidWidgetID; }
};

} // namespace

// Ties each class to the implementation ID under which the host creates it.
ZEL_REGISTER_IMPLEMENTATION(TIFFReadFormatInfo, kTIFFReadFormatInfoImpl)
ZEL_REGISTER_IMPLEMENTATION(TIFFImageReadFormat, kTIFFImageReadFormatImpl)
