// The JPEG encoder service (class 0x1c01): the encode filter over a host
// stream, with the caller's image resources in APP13 segments after the
// JFIF segment. Failures show only as false answers.
// Four components are written under the colour-transform segment (APP14),
// whose readers take CMYK stored inverted (0 for full ink): the caller's ink
// is inverted on its way to the filter.
#include "Required/Squeezel/plugin/IJPEGCodec.h"

#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Squeezel/codec/JpegEncodeFilter.h"
#include "Required/Squeezel/plugin/HostStreamTransfer.h"
#include "Required/Squeezel/plugin/SqueezelIDs.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

using namespace squeezel;

constexpr int32_t kResourceChunk = 32000;
constexpr char kResources30[] = "Pixmere 3.0"; // written with its terminator
constexpr int32_t kMaxBuffer = 65536;

// Quality index -2..8 to the factor on the base tables (3 is coarser than 2).
constexpr float kQFactors[] = {1.5f, 1.3f, 1.0f, 0.76f, 0.5f, 0.65f, 0.4f, 0.25f, 0.15f, 0.075f, 0.025f};

void EncoderError(int32_t code, void*, const char*, char*)
{
    Unwind(code);
}

class CJPEGEncoder : public CZelImplementation<IJPEGEncoder> {
public:
    explicit CJPEGEncoder(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CJPEGEncoder() override
    {
        CloseFilter();
        FreeRecords();
        delete[] m_buffer;
    }

    bool16 Open(const JPEGWriteInfo* info, IZelStream* stream) override
    {
        CloseFilter(); // a filter left open goes first
        FreeRecords();
        m_bytesPerRow = 0;
        m_failed = false;
        if (!info || !stream || (info->components != 1 && info->components != 3 && info->components != 4) ||
            info->quality < -2 || info->quality > 8)
            return Fail();
        if (!MakeRecords(info->resources, info->resourcesLength))
            return Fail();
        DCTEncodeParams p;
        p.closeTarget = 1;
        p.clientData = nullptr;
        p.errorProc = &EncoderError;
        p.reserved = 0;
        p.qFactor = kQFactors[info->quality + 2];
        p.width = info->width;
        p.height = info->height;
        p.components = uint8_t(info->components);
        p.colourTransform = info->components == 1 ? 0 : info->components == 3 ? 1 : 2;
        p.mode = info->mode;
        p.extendedPrecision = 1;
        for (int c = 0; c < 4; ++c)
            p.h[c] = p.v[c] = 1;
        p.segments = m_records;
        p.app14 = 1;
        p.progressiveScript = 2;
        p.wholeImageBuffering = 0;
        p.optimisationPasses = 0;
        p.writeJfif = 1;
        p.jfifUnits = 1;
        p.xDensity = uint16_t(std::max<int16_t>(info->xDensity, 0));
        p.yDensity = uint16_t(std::max<int16_t>(info->yDensity, 0));
        p.noRestartMarkers = 1;
        m_bytesPerRow = int64_t(info->width) * info->components;
        m_invert = info->components == 4;
        const int32_t size = int32_t(std::min<int64_t>(int64_t(info->height) * m_bytesPerRow, kMaxBuffer));
        delete[] m_buffer;
        m_buffer = new (std::nothrow) uint8_t[size_t(size)];
        if (!m_buffer)
            return Fail();
        m_transfer.Attach(stream);
        InitAppStm(m_target, &m_transfer, m_buffer, size, true);
        m_filter = DCTEncodeOpen(&m_target, &p, &DefaultMemProcs, &DefaultMemProcs);
        if (!m_filter)
            return Fail();
        return kTrue;
    }

    bool16 WriteRows(const uint8_t* buffer, int32_t rows) override
    {
        const int64_t bytes = int64_t(rows) * m_bytesPerRow;
        if (!m_filter || m_failed || !buffer || rows < 0 || bytes > std::numeric_limits<int32_t>::max())
            return Fail();
        if (!m_invert) {
            if (m_filter->procedures->Write(buffer, 1, int32_t(bytes), m_filter) != bytes ||
                (m_filter->flags & kStmError))
                return Fail();
            return kTrue;
        }
        uint8_t inverted[4096];
        for (int64_t at = 0; at < bytes; at += int64_t(sizeof inverted)) {
            const int32_t n = int32_t(std::min<int64_t>(bytes - at, int64_t(sizeof inverted)));
            for (int32_t i = 0; i < n; ++i)
                inverted[i] = uint8_t(255 - buffer[at + i]);
            if (m_filter->procedures->Write(inverted, 1, n, m_filter) != n || (m_filter->flags & kStmError))
                return Fail();
        }
        return kTrue;
    }

    bool16 Close() override
    {
        const bool closed = CloseFilter();
        FreeRecords();
        delete[] m_buffer;
        m_buffer = nullptr;
        m_transfer.Attach(nullptr);
        return closed && !m_failed ? kTrue : kFalse;
    }

private:
    bool16 Fail()
    {
        m_failed = true;
        return kFalse;
    }

    // Runs the rest of the encoding and writes the end of the stream: false
    // when that failed (rows missing, or the stream took less).
    bool CloseFilter()
    {
        if (!m_filter)
            return true;
        const bool ok = m_filter->procedures->Close(m_filter) == 0;
        m_filter = nullptr;
        return ok;
    }

    // One APP13 segment per 32000 bytes of resources, in order.
    bool MakeRecords(const uint8_t* resources, int32_t length)
    {
        if (!resources || length <= 0)
            return true;
        SegmentRecord** tail = &m_records;
        constexpr int32_t id = int32_t(sizeof kResources30);
        for (int32_t at = 0; at < length; at += kResourceChunk) {
            const int32_t chunk = std::min(kResourceChunk, length - at);
            SegmentRecord* r = AllocateSegmentRecord(&DefaultMemProcs, 4 + id + chunk);
            if (!r)
                return false;
            uint8_t* b = r->Bytes();
            const int32_t segment = chunk + id + 2;
            b[0] = 0xFF;
            b[1] = 0xED;
            b[2] = uint8_t(segment >> 8);
            b[3] = uint8_t(segment);
            std::memcpy(b + 4, kResources30, size_t(id));
            std::memcpy(b + 4 + id, resources + at, size_t(chunk));
            *tail = r;
            tail = &r->next;
        }
        return true;
    }

    void FreeRecords()
    {
        FreeSegmentList(&DefaultMemProcs, m_records);
        m_records = nullptr;
    }

    SegmentRecord* m_records = nullptr;
    int64_t m_bytesPerRow = 0;
    HostStreamTransfer m_transfer;
    Stm m_target;
    Stm* m_filter = nullptr;
    uint8_t* m_buffer = nullptr;
    bool m_failed = false;
    bool m_invert = false; // CMYK ink stored inverted
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CJPEGEncoder, 0x1c01)
