// The temporary file, row transfers with 64-bit offsets, and the client
// that serves the graphics manager's tile requests from the file.
#include "Required/Transparency/effects/XPVirtualImage.h"

#include "Platform/Public/FileUtils.h"
#include "Platform/Win32/FloatControl.h"

#include <algorithm>
#include <cstring>

namespace transparency {

namespace {

// File offsets pass 2 GiB: fseek's long must hold them.
static_assert(sizeof(long) >= sizeof(int64_t), "file offsets need a 64-bit long");

constexpr const char* kFolderName = "Marrowby VImg";
constexpr const char* kFileName = "vimg";

// The client of a graphics-manager virtual image: 8 bytes of broker memory
// holding a reference to the image.
struct XPVirtualImageClient {
    // Counted: GetImage adds this reference and DisposeClient drops it.
    XPVirtualImage* image;
};

// Fills one tile for the graphics manager. The answer is null for an empty tile, a row too long
// for a 32-bit byte count, a failed allocation or a failed read; a tile reaching outside the image
// is among the last, since Transfer refuses it.
BlitwellObject ServeTile(void* data, const BlitwellRect* tile)
{
    XPVirtualImage* image = static_cast<XPVirtualImageClient*>(data)->image;
    // The graphics manager's callers may run with exceptions unmasked.
    win32::MaskedFloatingPoint masked;
    const XPRect rect{tile->left, tile->top, tile->right, tile->bottom};
    const int32_t pixelBytes = image->BytesPerPixel();
    const uint64_t rowBytes = uint64_t(rect.Width()) * uint64_t(pixelBytes);
    if (rect.IsEmpty() || pixelBytes <= 0 || rowBytes > INT32_MAX)
        return nullptr;
    WrenloSharedBuffer buffer = wrenlo::SharedBuffNewBuffer(size_t(rowBytes * uint64_t(rect.Height())));
    if (!buffer)
        return nullptr;
    BlitwellRef space;
    image->GetColorSpace(&space);
    BlitwellRef answer(blitwell::NewVirtualImageTile(buffer, *tile, int32_t(rowBytes), space.Get(), 8 * pixelBytes));
    auto* bytes = static_cast<uint8_t*>(wrenlo::SharedBuffGetBuffer(buffer));
    wrenlo::SharedBuffRelease(buffer); // the tile keeps its own reference
    // After the release above, bytes is kept valid by the tile alone, so the tile is checked
    // before anything is read into it.
    if (!answer || image->ReadRows(rect, bytes) != 0)
        return nullptr;
    return answer.Detach();
}

void DisposeClient(void* data)
{
    // The image pointer lives in the block, so the reference is dropped before the block is freed.
    static_cast<XPVirtualImageClient*>(data)->image->Release();
    wrenlo::MemFree(data);
}

} // namespace

XPVirtualImage::XPVirtualImage(int32_t width, int32_t height, BlitwellRef colorSpace)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_space(std::move(colorSpace))
{
    // One byte per component, hence the 8 * m_pixelBytes bits told to the graphics manager.
    m_pixelBytes = blitwell::ColorSpaceGetNumComponents(m_space.Get());
    m_rowBytes = int64_t(m_width) * m_pixelBytes;
    // Stays set through each early return below and is cleared only once the file is open.
    m_failed = 1;
    if (m_pixelBytes <= 0)
        return;
    ZelString folder = FileUtils::GetRecoveryFolder(kFolderName);
    ZelString temporary;
    if (WFileUtility::SetTemporaryFile(temporary) && FileUtils::OnSameVolume(temporary, folder))
        folder = temporary;
    if (folder.IsEmpty() || !WFileUtility::CreateDirectoryA(folder) || !FileUtils::IsPrivateFolder(folder))
        return;
    ZelString path = folder;
    FileUtils::AppendPath(path, kFileName);
    WFileUtility::SetUniqueName(path);
    m_file = FileUtils::OpenNewFile(path);
    if (!m_file)
        return;
    m_path = path;
    m_failed = 0;
}

XPVirtualImage::~XPVirtualImage()
{
    if (m_file) {
        std::fclose(m_file);
        std::remove(m_path.GrabCString());
    }
}

void XPVirtualImage::GetBounds(XPRect* bounds)
{
    *bounds = m_hasRecorded ? XPRect{0, 0, int32_t(m_recorded.Width()), int32_t(m_recorded.Height())}
                            : XPRect{0, 0, m_width, m_height};
}

void XPVirtualImage::GetColorSpace(BlitwellRef* space) { *space = m_space; }

// Moves a rectangle between a packed buffer and the file; the caller sets either read or write and
// leaves the other null. Answers 0 on success, 1 on failure. A rectangle that is empty or not
// wholly inside the current bounds fails before the file is touched, while a failure midway can
// leave earlier rows already transferred.
int32_t XPVirtualImage::Transfer(const XPRect& asked, uint8_t* read, const uint8_t* write)
{
    XPRect bounds;
    GetBounds(&bounds);
    if (!m_file || asked.IsEmpty() || !bounds.Contains(asked))
        return 1;
    XPRect rect = asked;
    // The file keeps its full layout after a rectangle is recorded, so the request is moved back
    // to file coordinates: with (10, 20, 50, 60) recorded, row 0 is file row 20.
    if (m_hasRecorded)
        rect = {asked.left + m_recorded.left, asked.top + m_recorded.top, asked.right + m_recorded.left,
                asked.bottom + m_recorded.top};
    const size_t length = size_t(rect.Width()) * size_t(m_pixelBytes);
    // Whole rows are one transfer; parts of rows one per row.
    const bool whole = rect.left == 0 && rect.right == m_width;
    const size_t pieces = whole ? 1 : size_t(rect.Height());
    const size_t pieceBytes = whole ? length * size_t(rect.Height()) : length;
    for (size_t k = 0; k < pieces; ++k) {
        // With 100 pixels per row and 4 bytes per pixel, a piece at left 10 in row 3 starts at 3 *
        // 400 + 10 * 4 = 1240. Seeking before each piece also meets C's rule for a stream that
        // switches between reading and writing.
        const int64_t offset = (int64_t(rect.top) + int64_t(k)) * m_rowBytes + int64_t(rect.left) * m_pixelBytes;
        if (std::fseek(m_file, long(offset), SEEK_SET) != 0)
            return 1;
        if (write) {
            if (std::fwrite(write + k * pieceBytes, 1, pieceBytes, m_file) != pieceBytes)
                return 1;
            continue;
        }
        uint8_t* to = read + k * pieceBytes;
        const size_t got = std::fread(to, 1, pieceBytes, m_file);
        if (got != pieceBytes) {
            if (std::ferror(m_file)) {
                // The error flag is sticky; left set, it would turn a later short read at the end
                // of the file into a failure.
                std::clearerr(m_file);
                return 1;
            }
            std::memset(to + got, 0, pieceBytes - got); // past the end: never written
        }
    }
    // A full disk shows now, as this write's failure.
    return write && std::fflush(m_file) != 0 ? 1 : 0;
}

int32_t XPVirtualImage::ReadRows(const XPRect& rect, uint8_t* buffer) { return Transfer(rect, buffer, nullptr); }

int32_t XPVirtualImage::WriteRows(const XPRect& rect, const uint8_t* buffer) { return Transfer(rect, nullptr, buffer); }

void XPVirtualImage::GetImage(BlitwellRef* image)
{
    *image = BlitwellRef();
    auto* client = static_cast<XPVirtualImageClient*>(wrenlo::MemAlloc(sizeof(XPVirtualImageClient)));
    if (!client)
        return;
    client->image = this;
    // Taken for the client, so the image and its file last until DisposeClient runs.
    AddRef();
    BlitwellRef handle(blitwell::NewVirtualImageClient(client, &ServeTile, &DisposeClient));
    // No client exists to call the dispose procedure, so it is called here to undo the reference
    // and free the block.
    if (!handle) {
        DisposeClient(client);
        return;
    }
    XPRect b;
    GetBounds(&b);
    *image = BlitwellRef(blitwell::NewVirtualImage(handle.Get(), {b.left, b.top, b.right, b.bottom},
                                                   m_space.Get(), 8 * m_pixelBytes));
}

// Clips in current coordinates first, then shifts into file coordinates, so repeated calls nest:
// after (10, 20, 50, 60), asking for (5, 5, 15, 15) records (15, 25, 25, 35). Only the view
// changes; the file is not rewritten.
int32_t XPVirtualImage::SetChangedBounds(const XPRect& asked)
{
    XPRect bounds;
    GetBounds(&bounds);
    XPRect r{std::clamp(asked.left, bounds.left, bounds.right), std::clamp(asked.top, bounds.top, bounds.bottom),
             std::clamp(asked.right, bounds.left, bounds.right), std::clamp(asked.bottom, bounds.top, bounds.bottom)};
    // An inverted rectangle becomes an empty one, not one of negative size.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    if (m_hasRecorded)
        r = {r.left + m_recorded.left, r.top + m_recorded.top, r.right + m_recorded.left, r.bottom + m_recorded.top};
    m_recorded = r;
    m_hasRecorded = 1;
    return 1;
}

} // namespace transparency
