// The driver and the band processor of the blur.
//
// The driver sizes two work buffers from the available memory and retries
// with a quarter, an eighth and a sixteenth of it when memory runs out. The
// band processor chooses the filter (small kernel, square boxes, or boxes
// down the columns then along the rows), reads bands padded by the filter's
// reach with edge pixels replicated, filters them, and writes the output
// band back before the next is read.
//
// Trap: when source and destination are one image, a band's padding above it
// overlaps output that earlier bands already wrote. The original rows that
// the next band still needs are kept aside before each write.
#include "Required/Transparency/effects/BlurEngine.h"

#include "Required/Transparency/effects/BlurKernels.h"
#include "Required/Transparency/effects/BlurPasses.h"

#include "Platform/Win32/GlobalMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace transparency {

namespace {

constexpr int32_t kOutOfMemory = -108;

// A block of bytes that grows only when asked for more.
class Buffer {
public:
    Buffer() = default;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() { std::free(m_data); }

    bool Reserve(uint64_t bytes)
    {
        if (bytes <= m_size)
            return m_data != nullptr || bytes == 0;
        if (bytes > SIZE_MAX)
            return false;
        void* grown = std::malloc(size_t(bytes));
        if (!grown)
            return false;
        std::free(m_data);
        m_data = static_cast<uint8_t*>(grown);
        m_size = bytes;
        return true;
    }
    void Free()
    {
        std::free(m_data);
        m_data = nullptr;
        m_size = 0;
    }
    uint8_t* Data() const { return m_data; }

private:
    uint8_t* m_data = nullptr;
    uint64_t m_size = 0;
};

XPRect Union(const XPRect& a, const XPRect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

enum class Mode { SmallKernel, SquareBoxes, ColumnsThenRows };

class BlurState {
public:
    BlurState(XPBlurImage* source, XPBlurImage* destination, float radius, bool track, const XPRect& image,
              int32_t bytesPerPixel)
        : m_radius(radius), m_source(source), m_destination(destination), m_bytesPerPixel(bytesPerPixel),
          m_image(image), m_trackSetting(track), m_inPlace(source == destination)
    {
        BuildBoxRadii(radius, m_radii, &m_radiusCount, false);
        for (int32_t k = 0; k < m_radiusCount; ++k)
            m_radiusSum += m_radii[k];
    }

    // Twice the padded image plus one padded row: more never helps.
    uint64_t Need() const
    {
        const uint64_t padded = uint64_t(BlurPadFor(m_image.Width(), m_radiusSum));
        return padded + 2 * padded * uint64_t(m_image.Height() + int64_t(padded) - m_image.Width());
    }

    bool AllocateWork(uint64_t each) { return m_work[0].Reserve(each) && m_work[1].Reserve(each); }
    void FreeWork()
    {
        m_work[0].Free();
        m_work[1].Free();
    }

    int32_t Run(uint64_t workBytes);
    void FinishBand() { Flush(); }
    void FreeBands()
    {
        m_band.Free();
        m_output.Free();
        m_blockA.Free();
        m_blockB.Free();
        m_ring.Free();
        m_kernel.reset();
    }
    const XPRect& NonZeroBounds() const { return m_nonZero; }
    bool WroteInPlace() const { return m_wroteInPlace; }

private:
    int32_t ColumnPhase(uint64_t workBytes);
    int32_t RowsPhase(uint64_t workBytes, Mode mode, int32_t pad);
    // Flushes the pending output band, then reads the padded band (image
    // coordinates, may reach outside the image) of the current channel.
    int32_t PrepareBand(const XPRect& band, int64_t outputBytes);
    int32_t FillBand(const XPRect& band);
    int32_t ReadChannelRow(int32_t y, int32_t left, int32_t right, uint8_t* out);
    void Flush();
    int32_t FilterBand(Mode mode, int32_t pad, const XPRect& band, int32_t outRows);
    template <class Gather, class Scatter>
    int32_t BlurLines(int32_t lines, int32_t extent, Gather gather, Scatter scatter);
    int32_t ColumnBand(int32_t columns);
    int32_t RowBand(int32_t rows);
    void Progress(int64_t done, int64_t total) {}

    // In order of the engine's state record.
    int32_t m_result = 0;
    float m_radius;
    XPBlurImage* m_source;
    XPBlurImage* m_destination;
    int32_t m_bytesPerPixel;
    XPRect m_image;
    XPRect m_bandRect;   // the padded band held in m_band
    XPRect m_outputRect; // the output band pending in m_output
    int32_t m_channel = 0;
    int32_t m_outputChannel = 0; // the channel of the pending output
    Buffer m_band;
    Buffer m_output;
    bool m_readFromDestination = false;
    XPRect m_nonZero;
    bool m_track = false;
    const bool m_trackSetting;

    Buffer m_work[2];
    Buffer m_blockA;
    Buffer m_blockB;
    Buffer m_rowScratch;
    std::unique_ptr<uint32_t[]> m_columnSums;
    std::unique_ptr<SmallKernelTables> m_kernel;
    int32_t m_radii[kMaxBoxRadii] = {};
    int32_t m_radiusCount = 0;
    int32_t m_radiusSum = 0;
    int64_t m_progress = 0;

    // Source and destination are one image: the original rows [m_writtenUpTo
    // - pad, m_writtenUpTo) of the current channel, m_ringPad rows deep.
    const bool m_inPlace;
    bool m_wroteInPlace = false;
    int32_t m_writtenUpTo = 0;
    int32_t m_ringPad = 0;
    Buffer m_ring;
};

int32_t BlurState::ReadChannelRow(int32_t y, int32_t left, int32_t right, uint8_t* out)
{
    XPBlurImage* from = m_readFromDestination ? m_destination : m_source;
    const size_t width = size_t(right - left);
    if (m_bytesPerPixel == 1)
        return from->ReadRows({left, y, right, y + 1}, out) == 0 ? 0 : kBlurOtherFailure;
    if (!m_rowScratch.Reserve(uint64_t(width) * uint64_t(m_bytesPerPixel)))
        return kOutOfMemory;
    uint8_t* row = m_rowScratch.Data();
    if (from->ReadRows({left, y, right, y + 1}, row) != 0)
        return kBlurOtherFailure;
    for (size_t x = 0; x < width; ++x)
        out[x] = row[x * size_t(m_bytesPerPixel) + size_t(m_channel)];
    return 0;
}

int32_t BlurState::FillBand(const XPRect& band)
{
    const int64_t width = band.Width();
    const int32_t left = std::max(band.left, m_image.left);
    const int32_t right = std::min(band.right, m_image.right);
    const int64_t inset = int64_t(left) - band.left;
    XPBlurImage* from = m_readFromDestination ? m_destination : m_source;
    from->BeginRead({left, std::max(band.top, m_image.top), right, std::min(band.bottom, m_image.bottom)});
    int32_t result = 0;
    int32_t previous = 0;
    for (int32_t r = band.top; r < band.bottom && result == 0; ++r) {
        const int32_t y = std::clamp(r, m_image.top, m_image.bottom - 1);
        uint8_t* row = m_band.Data() + size_t(r - band.top) * size_t(width);
        if (r > band.top && y == previous) {
            std::memcpy(row, row - width, size_t(width));
            continue;
        }
        previous = y;
        if (m_inPlace && m_ringPad > 0 && !m_readFromDestination && y < m_writtenUpTo) {
            std::memcpy(row, m_ring.Data() + size_t(y % m_ringPad) * size_t(width), size_t(width));
            continue;
        }
        result = ReadChannelRow(y, left, right, row + inset);
        if (result == 0) {
            std::memset(row, row[inset], size_t(inset));
            const int64_t end = inset + (int64_t(right) - left);
            std::memset(row + end, row[end - 1], size_t(width - end));
        }
    }
    from->EndRead();
    return result;
}

void BlurState::Flush()
{
    if (m_outputRect.IsEmpty())
        return;
    const XPRect out = m_outputRect;
    m_outputRect = {};
    const size_t width = size_t(out.Width());
    const uint8_t* pixels = m_output.Data();

    if (m_inPlace && m_ringPad > 0 && !m_readFromDestination) {
        // Keep the original rows the next band reads above its output.
        const size_t bandWidth = size_t(m_bandRect.Width());
        for (int32_t y = std::max(m_image.top, out.bottom - m_ringPad); y < out.bottom; ++y)
            std::memcpy(m_ring.Data() + size_t(y % m_ringPad) * bandWidth,
                        m_band.Data() + size_t(y - m_bandRect.top) * bandWidth, bandWidth);
        m_writtenUpTo = out.bottom;
    }
    if (m_inPlace)
        m_wroteInPlace = true;

    if (m_track) {
        XPRect found;
        for (int32_t y = out.top; y < out.bottom; ++y) {
            const uint8_t* row = pixels + size_t(y - out.top) * width;
            size_t first = 0;
            while (first < width && row[first] == 0)
                ++first;
            if (first == width)
                continue;
            size_t last = width - 1;
            while (row[last] == 0)
                --last;
            found = Union(found, {out.left + int32_t(first), y, out.left + int32_t(last) + 1, y + 1});
        }
        m_nonZero = Union(m_nonZero, found);
    }

    if (m_bytesPerPixel == 1) {
        if (m_destination->WriteRows(out, pixels) != 0 && m_result == 0)
            m_result = kBlurOtherFailure;
        return;
    }
    if (!m_rowScratch.Reserve(uint64_t(width) * uint64_t(m_bytesPerPixel))) {
        m_result = kOutOfMemory;
        return;
    }
    uint8_t* row = m_rowScratch.Data();
    m_destination->BeginWrite(out);
    for (int32_t y = out.top; y < out.bottom; ++y) {
        const XPRect line{out.left, y, out.right, y + 1};
        if (m_destination->ReadRows(line, row) != 0) {
            m_result = kBlurOtherFailure;
            break;
        }
        const uint8_t* channel = pixels + size_t(y - out.top) * width;
        for (size_t x = 0; x < width; ++x)
            row[x * size_t(m_bytesPerPixel) + size_t(m_outputChannel)] = channel[x];
        if (m_destination->WriteRows(line, row) != 0) {
            m_result = kBlurOtherFailure;
            break;
        }
    }
    m_destination->EndWrite();
}

int32_t BlurState::PrepareBand(const XPRect& band, int64_t outputBytes)
{
    Flush();
    if (m_result != 0)
        return m_result;
    if (!m_band.Reserve(uint64_t(band.Width()) * uint64_t(band.Height())) || !m_output.Reserve(uint64_t(outputBytes)))
        return kOutOfMemory;
    m_bandRect = band;
    return FillBand(band);
}

int32_t BlurState::FilterBand(Mode mode, int32_t pad, const XPRect& band, int32_t outRows)
{
    const size_t bandWidth = size_t(band.Width());
    const int32_t width = int32_t(m_image.Width());
    uint8_t* out = m_output.Data();
    if (mode == Mode::SmallKernel) {
        uint8_t* work = m_work[0].Data();
        m_kernel->Rows(m_band.Data(), bandWidth, work, size_t(width), width, int32_t(band.Height()));
        m_kernel->Columns(work, size_t(width), out, size_t(width), width, outRows);
        return 0;
    }
    // Square boxes: the band is copied into the first work buffer; each pass
    // writes into the other, shrinking the valid region by its radius.
    uint8_t* a = m_work[0].Data();
    uint8_t* b = m_work[1].Data();
    std::memcpy(a, m_band.Data(), bandWidth * size_t(band.Height()));
    int32_t x0 = 0, y0 = 0, w = int32_t(bandWidth), h = int32_t(band.Height());
    for (int32_t k = 0; k < m_radiusCount; ++k) {
        BoxPass2D(a, b, bandWidth, x0, y0, w, h, m_radii[k], m_columnSums.get());
        x0 += m_radii[k];
        y0 += m_radii[k];
        w -= 2 * m_radii[k];
        h -= 2 * m_radii[k];
        std::swap(a, b);
    }
    for (int32_t y = 0; y < outRows; ++y)
        std::memcpy(out + size_t(y) * size_t(width), a + size_t(y + pad) * bandWidth + size_t(pad), size_t(width));
    return 0;
}

// Blurs lines of `extent` pixels, kBlockLanes at a time: gather puts lane g
// of a block at positions [0, extent) from where it points (a short last
// group repeats its last line), the ends are padded with the lines' end
// pixels, and scatter takes the result from the same positions.
template <class Gather, class Scatter>
int32_t BlurState::BlurLines(int32_t lines, int32_t extent, Gather gather, Scatter scatter)
{
    const int32_t s = m_radiusSum;
    const int32_t length = extent + 2 * s;
    const uint64_t blockBytes = uint64_t(length) * kBlockLanes;
    if (!m_blockA.Reserve(blockBytes) || !m_blockB.Reserve(blockBytes))
        return kOutOfMemory;
    for (int32_t first = 0; first < lines; first += kBlockLanes) {
        const int32_t lanes = std::min(kBlockLanes, lines - first);
        uint8_t* block = m_blockA.Data();
        gather(first, lanes, block + size_t(s) * kBlockLanes);
        for (int32_t k = 0; k < s; ++k) {
            std::memcpy(block + size_t(k) * kBlockLanes, block + size_t(s) * kBlockLanes, kBlockLanes);
            std::memcpy(block + size_t(s + extent + k) * kBlockLanes, block + size_t(s + extent - 1) * kBlockLanes,
                        kBlockLanes);
        }
        const uint8_t* result = BoxPassesAlongLines(m_blockA.Data(), m_blockB.Data(), length, m_radii, m_radiusCount);
        scatter(first, lanes, result + size_t(s) * kBlockLanes);
    }
    return 0;
}

// Down the columns of a band of full height.
int32_t BlurState::ColumnBand(int32_t columns)
{
    const int32_t height = int32_t(m_image.Height());
    const uint8_t* band = m_band.Data();
    uint8_t* out = m_output.Data();
    return BlurLines(
        columns, height,
        [&](int32_t first, int32_t lanes, uint8_t* to) {
            for (int32_t y = 0; y < height; ++y, to += kBlockLanes) {
                const uint8_t* from = band + size_t(y) * size_t(columns) + size_t(first);
                std::memcpy(to, from, size_t(lanes));
                std::memset(to + lanes, from[lanes - 1], size_t(kBlockLanes - lanes));
            }
        },
        [&](int32_t first, int32_t lanes, const uint8_t* from) {
            for (int32_t y = 0; y < height; ++y, from += kBlockLanes)
                std::memcpy(out + size_t(y) * size_t(columns) + size_t(first), from, size_t(lanes));
        });
}

// Along the rows of a band: rows become the lanes of a block.
int32_t BlurState::RowBand(int32_t rows)
{
    const int32_t width = int32_t(m_image.Width());
    const uint8_t* band = m_band.Data();
    uint8_t* out = m_output.Data();
    return BlurLines(
        rows, width,
        [&](int32_t first, int32_t lanes, uint8_t* to) {
            for (int32_t g = 0; g < kBlockLanes; ++g) {
                const uint8_t* from = band + size_t(first + std::min(g, lanes - 1)) * size_t(width);
                for (int32_t x = 0; x < width; ++x)
                    to[size_t(x) * kBlockLanes + g] = from[x];
            }
        },
        [&](int32_t first, int32_t lanes, const uint8_t* from) {
            for (int32_t g = 0; g < lanes; ++g) {
                uint8_t* to = out + size_t(first + g) * size_t(width);
                for (int32_t x = 0; x < width; ++x)
                    to[x] = from[size_t(x) * kBlockLanes + g];
            }
        });
}

int32_t BlurState::ColumnPhase(uint64_t workBytes)
{
    const int64_t height = m_image.Height();
    const int64_t width = m_image.Width();
    int64_t columns = std::min<int64_t>(int64_t(workBytes / uint64_t(height)), width);
    if (columns == 0)
        return kOutOfMemory;
    m_track = false;
    for (m_channel = 0; m_channel < m_bytesPerPixel; ++m_channel) {
        for (int64_t x = 0; x < width;) {
            int32_t result;
            XPRect band;
            for (;;) {
                const int64_t d = std::min(columns, width - x);
                band = {int32_t(m_image.left + x), m_image.top, int32_t(m_image.left + x + d), m_image.bottom};
                result = PrepareBand(band, d * height);
                if (result != kOutOfMemory)
                    break;
                columns /= 2;
                if (columns < 2)
                    return kOutOfMemory;
            }
            if (result != 0)
                return result;
            const int32_t d = int32_t(band.Width());
            if ((result = ColumnBand(d)) != 0)
                return result;
            m_outputRect = band;
            m_outputChannel = m_channel;
            m_progress += int64_t(d) * height / 2;
            Progress(m_progress, width * height * m_bytesPerPixel);
            x += d;
        }
    }
    Flush();
    m_readFromDestination = true;
    m_track = m_trackSetting;
    return m_result;
}

int32_t BlurState::RowsPhase(uint64_t workBytes, Mode mode, int32_t pad)
{
    const int64_t width = m_image.Width();
    const int64_t height = m_image.Height();
    int64_t rows = std::min<int64_t>(int64_t(workBytes / uint64_t(width + 2 * pad)), height + 2 * pad) - 2 * pad;
    if (rows < 1)
        return kOutOfMemory;
    if (mode == Mode::SquareBoxes) {
        m_columnSums.reset(new (std::nothrow) uint32_t[size_t(BlurPadFor(width, m_radiusSum))]);
        if (!m_columnSums)
            return kOutOfMemory;
    }
    m_ringPad = pad;
    if (m_inPlace && pad > 0 && !m_readFromDestination
        && !m_ring.Reserve(uint64_t(pad) * uint64_t(width + 2 * pad)))
        return kOutOfMemory;
    for (m_channel = 0; m_channel < m_bytesPerPixel; ++m_channel) {
        m_writtenUpTo = m_image.top;
        for (int64_t y = 0; y < height;) {
            int32_t result;
            int64_t a;
            XPRect band;
            for (;;) {
                a = std::min(rows, height - y);
                band = {int32_t(m_image.left - pad), int32_t(m_image.top + y - pad), int32_t(m_image.right + pad),
                        int32_t(m_image.top + y + a + pad)};
                result = PrepareBand(band, a * width);
                if (result != kOutOfMemory)
                    break;
                rows /= 2;
                if (rows < 1)
                    return kOutOfMemory;
            }
            if (result != 0)
                return result;
            result = mode == Mode::ColumnsThenRows ? RowBand(int32_t(a)) : FilterBand(mode, pad, band, int32_t(a));
            if (result != 0)
                return result;
            m_outputRect = {m_image.left, int32_t(m_image.top + y), m_image.right, int32_t(m_image.top + y + a)};
            m_outputChannel = m_channel;
            m_progress += (mode == Mode::ColumnsThenRows ? a * width / 2 : a * width);
            Progress(m_progress, width * height * m_bytesPerPixel);
            y += a;
        }
        Flush();
        if (m_result != 0)
            return m_result;
    }
    return m_result;
}

int32_t BlurState::Run(uint64_t workBytes)
{
    int32_t weights[2 * kMaxKernelBuildHalfWidth + 1];
    int32_t halfWidth = 0;
    Mode mode;
    int32_t pad;
    if (BuildSmallKernel(m_radius, weights, &halfWidth)) {
        mode = Mode::SmallKernel;
        pad = halfWidth;
        m_kernel = SmallKernelTables::Build(weights, halfWidth);
        if (!m_kernel)
            return kOutOfMemory;
    } else {
        const int64_t s = m_radiusSum;
        const int64_t rows = std::min<int64_t>(int64_t(workBytes / uint64_t(m_image.Width() + 2 * s)),
                                               m_image.Height() + 2 * s);
        if (m_radius < kColumnRowRadius && rows - 2 * s >= 2) {
            mode = Mode::SquareBoxes;
            pad = m_radiusSum;
        } else {
            mode = Mode::ColumnsThenRows;
            pad = 0;
        }
    }
    Progress(0, m_image.Width() * m_image.Height() * m_bytesPerPixel);
    m_track = m_trackSetting;
    if (mode == Mode::ColumnsThenRows) {
        int32_t result = ColumnPhase(workBytes);
        if (result != 0)
            return result;
    }
    return RowsPhase(workBytes, mode, pad);
}

} // namespace

int32_t XPBlurMask(XPBlurImage* source, XPBlurImage* destination, float radius, int32_t flags)
{
    if (!source || !destination || !(radius >= 0.0f) || radius > 1e6f)
        return kBlurOtherFailure;
    XPRect image, other;
    source->GetBounds(&image);
    destination->GetBounds(&other);
    const int32_t bytesPerPixel = source->BytesPerPixel();
    if (image != other || bytesPerPixel <= 0 || destination->BytesPerPixel() != bytesPerPixel)
        return kBlurOtherFailure;
    if (image.IsEmpty())
        return kBlurOK;
    // Larger than any mask: banded through the budget it would run for
    // hours over files of many gigabytes, and no drawing asks for it.
    if (image.Width() > kXPMaxMaskSide || image.Height() > kXPMaxMaskSide)
        return kBlurOutOfMemory;

    // A request that needs more than the process may ever map is refused
    // before anything is allocated: under an address-space limit the
    // retries below would otherwise band a huge image through ever smaller
    // budgets for hours, and without one the kernel ends the process.
    {
        const BlurState request(source, destination, radius, false, image, bytesPerPixel);
        if (request.Need() > win32::GetAddressSpaceHeadroom())
            return kBlurOutOfMemory;
    }
    int32_t result = kOutOfMemory;
    for (uint64_t divisor = 2; divisor <= 16 && result == kOutOfMemory; divisor *= 2) {
        BlurState state(source, destination, radius, (flags & kBlurTrackBounds) != 0, image, bytesPerPixel);
        // The band and the output band are each as large as a work buffer
        // at most, so four of them make the budget (two work buffers of
        // half the need each at most): the blur holds no more than it
        // measured.
        const uint64_t budget = std::min(win32::GetAvailPhysicalMem() / divisor, 2 * state.Need());
        uint64_t each = budget / 4;
        // The reading after a trial allocation tells whether the budget
        // really fits now.
        if (void* trial = each <= SIZE_MAX ? std::malloc(size_t(each)) : nullptr)
            std::free(trial);
        const uint64_t available = win32::GetAvailPhysicalMem();
        if (available < budget)
            each = available / 4;
        if (!state.AllocateWork(each)) {
            result = kOutOfMemory;
            continue;
        }
        result = state.Run(each);
        state.FinishBand();
        state.FreeBands();
        if (flags & kBlurTrackBounds)
            destination->SetChangedBounds(state.NonZeroBounds());
        state.FreeWork();
        // Output written over the source leaves nothing to start again from.
        if (result == kOutOfMemory && state.WroteInPlace())
            break;
    }
    return result == 0 ? kBlurOK : result == kOutOfMemory ? kBlurOutOfMemory : kBlurOtherFailure;
}

} // namespace transparency
