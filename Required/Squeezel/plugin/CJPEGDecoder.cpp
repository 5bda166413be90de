// The JPEG decoder service (class 0x1c02): the decode filter over a host
// stream, the application segments that carry resolution, ICC profile and
// image resources, and codec errors mapped onto the host's global error code.
// Trap: the filter calls the segment handler without client data, so the
// decoder whose filter call is running is kept for the length of that call
// (the codec runs one operation at a time).
// Four components under the colour-transform segment (APP14) are CMYK
// stored inverted, 0 for full ink: that is how the files carrying the
// segment are written and read in practice (the image tools and PostScript
// interpreters), and what the encoder service writes. Such rows are handed
// out as ink, unless the caller asks for the components as stored. Without
// the segment four components are taken as stored: JPEG strips of TIFF
// files carry none and hold ink as it is.
#include "Required/Squeezel/plugin/IJPEGCodec.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Squeezel/codec/CodecErrors.h"
#include "Required/Squeezel/codec/JpegDecodeFilter.h"
#include "Required/Squeezel/plugin/HostStreamTransfer.h"
#include "Required/Squeezel/plugin/SqueezelIDs.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

using namespace squeezel;

constexpr int32_t kInputBufferSize = 65536;
constexpr int32_t k72Dpi = 4718592; // floor(72 x 65536 + 0.5)
// An ICC profile spans at most 255 segments of 65519 bytes of data.
constexpr uint64_t kMaxProfileBytes = 255ull * 65519;

constexpr char kJfif[] = "JFIF";                      // with its terminator: 5 bytes
constexpr char kDoduz[] = "Doduz";                    // 6 bytes
constexpr char kIccProfile[] = "ICC_PROFILE";         // 12 bytes
constexpr char kResources25[] = "Veltrane_Pixmere2.5:"; // no terminator
constexpr char kResources30[] = "Pixmere 3.0";        // with its terminator

bool Starts(const uint8_t* payload, int32_t n, const char* id, size_t length)
{
    return n >= 0 && size_t(n) >= length && std::memcmp(payload, id, length) == 0;
}

uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

class CJPEGDecoder;
thread_local CJPEGDecoder* tRunning = nullptr;

// Marks the decoder whose filter call runs on this thread.
class Running {
public:
    explicit Running(CJPEGDecoder* d) : m_outer(tRunning) { tRunning = d; }
    ~Running() { tRunning = m_outer; }

private:
    CJPEGDecoder* m_outer;
};

class CJPEGDecoder : public CZelImplementation<IJPEGDecoder> {
public:
    explicit CJPEGDecoder(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CJPEGDecoder() override
    {
        CloseFilter();
        FreeBlocks();
        delete[] m_buffer;
    }

    bool16 Open(JPEGImageInfo* info, IZelStream* stream) override
    {
        CloseFilter();
        FreeBlocks();
        m_bytesPerRow = 0;
        m_resolution = k72Dpi;
        m_failed = false;
        m_headerRead = false;
        m_transformSegment = false;
        m_inverted = false;
        if (!info || !stream)
            return Fail();
        const bool asStored = info->components == 5;
        delete[] m_buffer;
        m_buffer = new (std::nothrow) uint8_t[kInputBufferSize];
        if (!m_buffer)
            return Fail();
        m_transfer.Attach(stream);
        InitAppStm(m_source, &m_transfer, m_buffer, kInputBufferSize, false);
        DCTDecodeParams params;
        params.closeSource = 0;
        params.clientData = nullptr;
        params.errorProc = &ErrorHandler;
        params.reserved = 0;
        params.markerProc = &SegmentHandler;
        params.colourTransform = info->components == 5 ? 0 : 1;
        params.extendedPrecision = 1;
        params.wholeImageBuffering = 0;
        DCTDecodeInfo header;
        {
            Running running(this);
            m_filter = DCTDecodeOpen(&m_source, &params, &header, &DefaultMemProcs, &DefaultMemProcs);
        }
        m_headerRead = true; // segments after the first scan mark nothing
        if (!m_filter || (m_filter->flags & kStmError)) {
            CloseFilter();
            return Fail();
        }
        const MemProcs* memory = &DefaultMemProcs;
        FreeSegmentList(memory, header.segments);
        if (header.app14Text)
            memory->Free(&memory, header.app14Text);
        // The image's rows start after every scan of a multi-scan image;
        // segments met on the way count, so the record is filled after.
        {
            Running running(this);
            while (DCTDecodeAdvance(m_filter) == 0) {
            }
        }
        if (m_filter->flags & kStmError)
            return Fail();
        *info = JPEGImageInfo{};
        info->width = header.width;
        info->height = header.height;
        info->components = header.components;
        info->frameKind = header.frameKind;
        m_bytesPerRow = int64_t(header.components) * header.width;
        m_inverted = header.components == 4 && m_transformSegment && !asStored;
        m_height = header.height;
        m_rowsRead = 0;
        info->resolution = m_resolution > 0 ? m_resolution : k72Dpi;
        info->resources = m_resources;
        info->resourcesLength = m_resourcesLength;
        info->profile = m_profile;
        info->profileLength = int32_t(m_profileGathered);
        return kTrue;
    }

    bool16 ReadRows(uint8_t* buffer, int32_t rows) override
    {
        if (!m_filter || !buffer || rows < 0 || m_failed)
            return Fail();
        const int64_t bytes = int64_t(rows) * m_bytesPerRow;
        if (int64_t(m_rowsRead) + rows > m_height || bytes > std::numeric_limits<int32_t>::max())
            return Fail();
        int32_t got;
        {
            Running running(this);
            got = m_filter->procedures->Read(buffer, 1, int32_t(bytes), m_filter);
        }
        if (got != bytes || (m_source.flags & kStmError) || (m_filter->flags & kStmError))
            return Fail();
        if (m_inverted)
            for (int64_t i = 0; i < bytes; ++i)
                buffer[i] = uint8_t(255 - buffer[i]);
        m_rowsRead += uint32_t(rows);
        return kTrue;
    }

    bool16 Close() override
    {
        CloseFilter();
        FreeBlocks();
        m_transfer.Attach(nullptr);
        if (m_failed)
            return kFalse;
        delete[] m_buffer;
        m_buffer = nullptr;
        return kTrue;
    }

    // The filter's segment handler: always 0, the filter keeps no segment.
    static int32_t SegmentHandler(const uint8_t* payload, int32_t marker, int32_t n)
    {
        if (tRunning && payload && n > 0)
            tRunning->Segment(payload, marker, n);
        return 0;
    }

    // The filter's error procedure: reports, then unwinds; it never returns.
    static void ErrorHandler(int32_t code, void*, const char* prefix, char*)
    {
        (void)prefix;
        {
            PlugInResourceAccess resources;
            if (code >= 1 && code <= 55) {
                ZelString text(kUnableToReadJPEG);
                text.SetTranslatable(kTrue);
                text.Translate();
                ErrorUtils::ZelSetGlobalErrorCode(kJPEGReadErrorBase + code, &text);
            } else {
                ErrorUtils::ZelSetGlobalErrorCode(kHostGeneralError, nullptr);
            }
        }
        Unwind(code);
    }

private:
    bool16 Fail()
    {
        m_failed = true;
        return kFalse;
    }

    void CloseFilter()
    {
        if (!m_filter)
            return;
        Running running(this);
        m_filter->procedures->Close(m_filter);
        m_filter = nullptr;
    }

    void FreeBlocks()
    {
        delete[] m_resources;
        delete[] m_profile;
        m_resources = m_profile = nullptr;
        m_resourcesLength = 0;
        m_profileGathered = 0;
        m_profileRefused = false;
    }

    void Segment(const uint8_t* p, int32_t marker, int32_t n)
    {
        if (marker == 0xEE && !m_headerRead && n >= kTransformSegmentPayload &&
            Starts(p, n, reinterpret_cast<const char*>(kTransformSegmentIdentifier), kTransformSegmentIdentifierLength)) {
            m_transformSegment = true;
            return;
        }
        if (marker == 0xE0 && n >= 14 && Starts(p, n, kJfif, 5)) {
            const uint8_t units = p[7];
            const uint32_t x = uint32_t(p[8]) << 8 | p[9];
            if (units == 0)
                return;
            m_resolution = int32_t(x << 16);
            if (units == 2)
                m_resolution = int32_t(std::floor(double(x) * 2.54 * 65536 + 0.5));
            return;
        }
        if (marker == 0xED && m_resolution == 0 && n == 14 && Starts(p, n, kDoduz, 6)) {
            const uint32_t v = uint32_t(p[10]) << 8 | p[11];
            if (v >= 1 && v <= 9999)
                m_resolution = int32_t(v << 16);
            return;
        }
        if (marker == 0xE2 && n >= 14 && Starts(p, n, kIccProfile, 12)) {
            Profile(p + 14, uint32_t(n - 14));
            return;
        }
        constexpr size_t id25 = sizeof kResources25 - 1;
        if (marker == 0xED && !m_resources && size_t(n) >= id25 + 8 && Starts(p, n, kResources25, id25)) {
            m_resolution = int32_t(BigEndian32(p + id25) + 32768u);
            const size_t size = size_t(n) - id25 - 8;
            if (size > 0)
                Append(p + id25 + 8, size);
            return;
        }
        constexpr size_t id30 = sizeof kResources30; // the terminator counts
        if (marker == 0xED && size_t(n) > id30 && Starts(p, n, kResources30, id30))
            Append(p + id30, size_t(n) - id30);
    }

    // ICC chunks are joined in the order they come, up to the size the
    // profile's header gives. A header that cannot be read, or a size no
    // profile can have, gives no profile at all.
    void Profile(const uint8_t* chunk, uint32_t c)
    {
        if (c == 0 || m_profileRefused)
            return;
        if (!m_profile) {
            const uint32_t total = c >= 4 ? BigEndian32(chunk) : 0;
            if (c < 4 || total < 4 || total > kMaxProfileBytes) {
                m_profileRefused = true;
                return;
            }
            m_profile = new (std::nothrow) uint8_t[total];
            if (!m_profile) {
                m_profileRefused = true;
                return;
            }
            m_profileTotal = total;
            m_profileGathered = std::min(c, total);
            std::memcpy(m_profile, chunk, m_profileGathered);
            return;
        }
        const uint32_t take = std::min(c, m_profileTotal - m_profileGathered);
        std::memcpy(m_profile + m_profileGathered, chunk, take);
        m_profileGathered += take;
    }

    void Append(const uint8_t* data, size_t size)
    {
        const uint64_t total = uint64_t(m_resourcesLength) + size;
        if (total > uint64_t(std::numeric_limits<int32_t>::max()))
            return;
        auto* grown = new (std::nothrow) uint8_t[total];
        if (!grown)
            return; // the resources stay as they were
        if (m_resources)
            std::memcpy(grown, m_resources, size_t(m_resourcesLength));
        std::memcpy(grown + m_resourcesLength, data, size);
        delete[] m_resources;
        m_resources = grown;
        m_resourcesLength = int32_t(total);
    }

    uint8_t* m_resources = nullptr;
    int32_t m_resourcesLength = 0;
    uint8_t* m_profile = nullptr;
    uint32_t m_profileGathered = 0;
    uint32_t m_profileTotal = 0;
    bool m_profileRefused = false;
    int64_t m_bytesPerRow = 0;
    uint32_t m_height = 0;
    uint32_t m_rowsRead = 0;
    int32_t m_resolution = k72Dpi;
    HostStreamTransfer m_transfer;
    Stm m_source;
    Stm* m_filter = nullptr;
    uint8_t* m_buffer = nullptr;
    bool m_failed = false;
    bool m_headerRead = false;
    bool m_transformSegment = false; // met before the first scan
    bool m_inverted = false;         // rows are turned back into ink
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CJPEGDecoder, 0x1c02)
