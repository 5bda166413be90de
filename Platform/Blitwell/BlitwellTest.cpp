/*
 * Runs the graphics manager's procedures as a client would, looking them up by name through the
 * broker's bootstrap function. The fixture starts the broker, registers the layer and fills its
 * function pointers before each test, then unregisters the layer before it stops the broker. The
 * tests cover colour spaces, images that own their rows, virtual images fed by a client, and tiles
 * over shared buffers. Handles here are plain pointers, so each test balances its references by
 * hand, and several checks depend on exactly when the last one goes.
 */
#include "Platform/Blitwell/Blitwell.h"

#include "Platform/Blitwell/BlitwellCairo.h"
#include "Platform/Win32/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Looks up one of the layer's procedures and casts it to the type asked for. The caller must pair
// name and type correctly, as the cast checks nothing.
template <class F>
F Proc(WrenloBootstrap boot, const char* name)
{
    // The layer's entries are asked for with the same string twice, while the shared-buffer
    // entries in SetUp use a short name and a procedure name.
    auto f = reinterpret_cast<F>(boot("Blitwell", name, name));
    // A missing procedure is reported without stopping, so one run of SetUp names all that are
    // absent.
    EXPECT_NE(f, nullptr) << name;
    return f;
}

class BlitwellLayer : public ::testing::Test {
public:
    void SetUp() override
    {
        m_boot = WrenloBrokerStart(0, 0, 0, 0, 0, 0, nullptr, 1);
        // Registration must come before the lookups below. If it fails, the ASSERT leaves SetUp
        // and the test body does not run.
        ASSERT_EQ(BlitwellRegister(m_boot), 1);
        release = Proc<BlitwellObjectReleaseFn>(m_boot, "BlitwellObjectReleaseProc");
        addRef = Proc<BlitwellObjectAddRefFn>(m_boot, "BlitwellObjectAddRefProc");
        newSpace = Proc<BlitwellNewColorSpaceBaseFn>(m_boot, "BlitwellNewColorSpaceBaseProcV3");
        family = Proc<BlitwellColorSpaceGetFamilyFn>(m_boot, "BlitwellColorSpaceGetFamilyProc");
        components = Proc<BlitwellColorSpaceGetNumComponentsFn>(m_boot, "BlitwellColorSpaceGetNumComponentsProc");
        newImage = Proc<BlitwellNewImageAllocFn>(m_boot, "BlitwellNewImageAllocProcV4");
        newClient = Proc<BlitwellNewVirtualImageClientFn>(m_boot, "BlitwellNewVirtualImageClientProcV2");
        newVirtual = Proc<BlitwellNewVirtualImageFn>(m_boot, "BlitwellNewVirtualImageProcV5");
        newTile = Proc<BlitwellNewVirtualImageTileFn>(m_boot, "BlitwellNewVirtualImageTileProcV2");
        bounds = Proc<BlitwellImageGetBoundsFn>(m_boot, "BlitwellImageGetBoundsProc");
        imageSpace = Proc<BlitwellImageGetColorSpaceFn>(m_boot, "BlitwellImageGetColorSpaceProc");
        rowBytes = Proc<BlitwellImageGetRowBytesFn>(m_boot, "BlitwellImageGetRowBytesProc");
        base = Proc<BlitwellImageGetBaseAddressFn>(m_boot, "BlitwellImageGetBaseAddressProc");
        copy = Proc<BlitwellImageCopyPixelsFn>(m_boot, "BlitwellImageCopyPixelsProc");
        newBuffer = reinterpret_cast<WrenloSharedBuffNewBufferFn>(
            m_boot("WrenloSharedBuffInterface", "NewBuffer", "WrenloSharedBuffNewBufferProc"));
        releaseBuffer = reinterpret_cast<WrenloSharedBuffReleaseFn>(
            m_boot("WrenloSharedBuffInterface", "Release", "WrenloSharedBuffReleaseProc"));
        bufferBytes = reinterpret_cast<WrenloSharedBuffGetBufferFn>(
            m_boot("WrenloSharedBuffInterface", "GetBuffer", "WrenloSharedBuffGetBufferProc"));
    }
    void TearDown() override
    {
        // The memory source is set outside the fixture, so one installed by a test would otherwise
        // carry over into the next.
        win32::SetAvailPhysicalMemSource(nullptr);
        BlitwellUnregister(m_boot);
        // The broker must still be running for this lookup, which shows that unregistering
        // withdrew the layer's procedures.
        EXPECT_EQ(m_boot("Blitwell", "BlitwellNewImageAllocProcV4", "BlitwellNewImageAllocProcV4"), nullptr);
        WrenloBrokerStop();
    }

    WrenloBootstrap m_boot = nullptr;
    BlitwellObjectReleaseFn release = nullptr;
    BlitwellObjectAddRefFn addRef = nullptr;
    BlitwellNewColorSpaceBaseFn newSpace = nullptr;
    BlitwellColorSpaceGetFamilyFn family = nullptr;
    BlitwellColorSpaceGetNumComponentsFn components = nullptr;
    BlitwellNewImageAllocFn newImage = nullptr;
    BlitwellNewVirtualImageClientFn newClient = nullptr;
    BlitwellNewVirtualImageFn newVirtual = nullptr;
    BlitwellNewVirtualImageTileFn newTile = nullptr;
    BlitwellImageGetBoundsFn bounds = nullptr;
    BlitwellImageGetColorSpaceFn imageSpace = nullptr;
    BlitwellImageGetRowBytesFn rowBytes = nullptr;
    BlitwellImageGetBaseAddressFn base = nullptr;
    BlitwellImageCopyPixelsFn copy = nullptr;
    WrenloSharedBuffNewBufferFn newBuffer = nullptr;
    WrenloSharedBuffReleaseFn releaseBuffer = nullptr;
    WrenloSharedBuffGetBufferFn bufferBytes = nullptr;
};

TEST_F(BlitwellLayer, ColorSpacesByFamily)
{
    struct Case {
        int32_t family;
        int32_t components;
    } cases[] = {{kBlitwellFamilyGray, 1}, {kBlitwellFamilyRGB, 3}, {kBlitwellFamilyCMYK, 4}, {7, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        // Families 7 and -1 give a null space. The calls below are still made on it and must
        // answer 0 components and family -1, and the release must accept null.
        BlitwellObject space = newSpace(c.family, 0, 1);
        EXPECT_EQ(space != nullptr, c.components != 0);
        EXPECT_EQ(components(space), c.components);
        EXPECT_EQ(family(space), c.components ? c.family : -1);
        release(space);
    }
}

TEST_F(BlitwellLayer, ImagesHaveCairosRowsAndRefuseWhatDoesNotFit)
{
    BlitwellObject gray = newSpace(kBlitwellFamilyGray, 0, 1);
    BlitwellObject rgb = newSpace(kBlitwellFamilyRGB, 0, 1);
    BlitwellObject cmyk = newSpace(kBlitwellFamilyCMYK, 0, 1);
    // Row lengths are rounded up to 4 bytes. At a width of 13, 8 bits give 13, stored as 16; 24
    // bits give 39, stored as 40; 16 bits give 26, stored as 28; and 32 bits give 52, which needs
    // no padding. The second rectangle has the same width from a negative left edge. Empty and
    // inverted rectangles are refused, as is one whose width overflows 32 bits.
    struct Case {
        BlitwellRect rect;
        BlitwellObject space;
        int32_t bits;
        int32_t rowBytes; // 0: refused
    } cases[] = {
        {{0, 0, 13, 5}, gray, 8, 16},
        {{-4, 10, 9, 12}, gray, 8, 16},
        {{0, 0, 13, 5}, cmyk, 32, 52},
        {{0, 0, 13, 5}, rgb, 24, 40},
        {{0, 0, 13, 5}, gray, 32, 0}, // depth of another space
        {{0, 0, 13, 5}, gray, 16, 28}, // gray with alpha
        {{0, 0, 0, 5}, gray, 8, 0},
        {{5, 5, 4, 9}, gray, 8, 0},
        {{INT32_MIN, 0, INT32_MAX, 1}, gray, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowBytes);
        BlitwellObject image = newImage(&c.rect, c.space, c.bits);
        ASSERT_EQ(image != nullptr, c.rowBytes != 0);
        if (!image)
            continue;
        EXPECT_EQ(rowBytes(image), c.rowBytes);
        if (c.bits == 8) {
            EXPECT_EQ(rowBytes(image), cairo_format_stride_for_width(CAIRO_FORMAT_A8, c.rect.right - c.rect.left));
        }
        BlitwellRect b;
        bounds(image, &b);
        EXPECT_EQ(std::memcmp(&b, &c.rect, sizeof b), 0);
        // The getter hands out a reference of its own to the same space, so it is released here
        // apart from the one held by the test.
        BlitwellObject space = imageSpace(image);
        EXPECT_EQ(space, c.space);
        release(space);
        const auto* p = static_cast<const uint8_t*>(base(image));
        // The size includes the padding at the end of each row, so the padding must be zero too.
        size_t size = static_cast<size_t>(c.rowBytes) * static_cast<size_t>(c.rect.bottom - c.rect.top);
        EXPECT_EQ(std::vector<uint8_t>(p, p + size), std::vector<uint8_t>(size, 0)) << "new images are clear";
        release(image);
    }

    // Memory is short: more than is available now.
    win32::SetAvailPhysicalMemSource([]() -> uint64_t { return 1000; });
    // 100 pixels of 8 bits need no padding, so ten rows take exactly the 1000 bytes available and
    // are allowed. An eleventh row makes 1100 and is refused.
    BlitwellRect fits{0, 0, 100, 10};
    BlitwellRect tooLarge{0, 0, 100, 11};
    BlitwellObject small = newImage(&fits, gray, 8);
    EXPECT_NE(small, nullptr);
    EXPECT_EQ(newImage(&tooLarge, gray, 8), nullptr);
    release(small);
    release(gray);
    release(rgb);
    release(cmyk);
}

TEST_F(BlitwellLayer, CairoDrawsIntoAnImagesRows)
{
    BlitwellObject gray = newSpace(kBlitwellFamilyGray, 0, 1);
    BlitwellRect r{0, 0, 21, 9};
    BlitwellObject image = newImage(&r, gray, 8);
    // The surface draws straight into the image's rows, so it has to be destroyed before the image
    // is released.
    cairo_surface_t* surface = BlitwellWrapImageRows(image);
    ASSERT_NE(surface, nullptr);
    cairo_t* cr = cairo_create(surface);
    // The edges lie on whole pixels, so there is no partial coverage. Cairo's default source is
    // opaque black, which leaves 255 in an alpha-only surface.
    cairo_rectangle(cr, 3, 2, 10, 4);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Cairo may hold drawing back, so the flush is needed before the rows are read by other means.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);

    // The destination is packed at 21 bytes a row while the image's rows take 24, so the copy has
    // to step through each with its own row length.
    std::vector<uint8_t> pixels(21 * 9);
    ASSERT_EQ(copy(image, &r, pixels.data(), 21), kBlitwellNoError);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 21; ++x)
            EXPECT_EQ(pixels[y * 21 + x], (x >= 3 && x < 13 && y >= 2 && y < 6) ? 255 : 0) << x << "," << y;

    BlitwellObject rgb = newSpace(kBlitwellFamilyRGB, 0, 1);
    BlitwellObject deep = newImage(&r, rgb, 24);
    EXPECT_EQ(BlitwellWrapImageRows(deep), nullptr) << "cairo has no 24-bit format";
    release(deep);
    release(rgb);
    release(image);
    release(gray);
}

// A client that serves tiles of a pattern from shared buffers, counting the
// requests.
struct PatternClient {
    // Gives the static callbacks access to the procedures that the fixture looked up.
    BlitwellLayer* test;
    // Borrowed from the test, which must keep its reference for as long as tiles may be asked for.
    BlitwellObject space;
    std::vector<BlitwellRect> asked;
    bool disposed = false;
    bool failNext = false;

    // The value depends on image coordinates and wraps at 256, so a tile copied to the wrong place
    // shows up. At (160, 60) it is 1120 + 780 = 1900, kept as 108.
    static uint8_t Pixel(int32_t x, int32_t y) { return static_cast<uint8_t>(x * 7 + y * 13); }

    static BlitwellObject GetTile(void* data, const BlitwellRect* tile)
    {
        auto* self = static_cast<PatternClient*>(data);
        // The request is noted before the failure check, so refused tiles are counted as well.
        self->asked.push_back(*tile);
        if (self->failNext)
            return nullptr;
        int32_t w = tile->right - tile->left;
        int32_t h = tile->bottom - tile->top;
        // One byte a pixel with no padding, which is why w is also the row length given to the
        // tile.
        WrenloSharedBuffer buffer = self->test->newBuffer(static_cast<size_t>(w) * h);
        auto* p = static_cast<uint8_t*>(self->test->bufferBytes(buffer));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                p[y * w + x] = Pixel(tile->left + x, tile->top + y);
        BlitwellObject image = self->test->newTile(buffer, tile, w, self->space, 8);
        self->test->releaseBuffer(buffer); // the tile holds its own reference
        // The tile goes back with its first reference still held, and that reference passes to the
        // caller.
        return image;
    }
    static void Dispose(void* data) { static_cast<PatternClient*>(data)->disposed = true; }
};

TEST_F(BlitwellLayer, VirtualImagesAskTheirClientForEachTileRead)
{
    BlitwellObject gray = newSpace(kBlitwellFamilyGray, 0, 1);
    // The client keeps the address of this local, so the image must be gone before the test
    // returns.
    PatternClient pattern{this, gray, {}};
    BlitwellObject client = newClient(&pattern, &PatternClient::GetTile, &PatternClient::Dispose);
    ASSERT_NE(client, nullptr);
    BlitwellRect whole{-100, 50, 500, 350}; // 600 x 300: tiles of 256 in a 3 x 2 grid
    BlitwellObject image = newVirtual(client, &whole, gray, 8);
    ASSERT_NE(image, nullptr);
    release(client); // the image keeps it
    EXPECT_FALSE(pattern.disposed);
    EXPECT_EQ(base(image), nullptr);
    EXPECT_EQ(rowBytes(image), 0);

    // Columns of tiles start at -100, 156 and 412, and rows at 50 and 306. The part spans x 160 to
    // 420 and y 60 to 320, so it touches two of each and needs four tiles.
    BlitwellRect part{160, 60, 420, 320}; // the right two columns of tiles, both rows
    std::vector<uint8_t> pixels(260 * 260);
    ASSERT_EQ(copy(image, &part, pixels.data(), 260), kBlitwellNoError);
    ASSERT_EQ(pattern.asked.size(), 4u);
    EXPECT_EQ(pattern.asked[0].left, 156);
    EXPECT_EQ(pattern.asked[0].top, 50);
    // The last tile is cut to the image's bounds: it ends at 500 and 350, not at a full 256 from
    // its corner.
    EXPECT_EQ(pattern.asked[3].right, 500);
    EXPECT_EQ(pattern.asked[3].bottom, 350);
    // Gathered into one flag so that a mismatch gives a single failure and not up to 67,600 of
    // them.
    bool same = true;
    for (int32_t y = part.top; y < part.bottom; ++y)
        for (int32_t x = part.left; x < part.right; ++x)
            same = same && pixels[(y - part.top) * 260 + (x - part.left)] == PatternClient::Pixel(x, y);
    EXPECT_TRUE(same);

    pattern.failNext = true;
    EXPECT_EQ(copy(image, &part, pixels.data(), 260), kBlitwellNoTile);
    // The left edge lies one pixel outside the image's -100. Failing tiles are still switched on,
    // so getting the argument error shows that the arguments are judged first.
    BlitwellRect outside{-101, 60, 0, 61};
    EXPECT_EQ(copy(image, &outside, pixels.data(), 260), kBlitwellBadArgument);
    EXPECT_EQ(copy(image, &part, pixels.data(), 259), kBlitwellBadArgument) << "rows must hold the rectangle";

    // The image now has two references. The first release must leave the client alone; the second
    // destroys the image, which drops the last reference to the client and so calls Dispose.
    EXPECT_EQ(addRef(image), image);
    release(image);
    EXPECT_FALSE(pattern.disposed);
    release(image);
    EXPECT_TRUE(pattern.disposed) << "the last reference to the image let go of the client";
    release(gray);
}

TEST_F(BlitwellLayer, TilesMustFitTheirBuffer)
{
    BlitwellObject gray = newSpace(kBlitwellFamilyGray, 0, 1);
    // Ten rows of 10 bytes fill the buffer exactly, while eleven would need 110 bytes and are
    // refused.
    WrenloSharedBuffer buffer = newBuffer(100);
    BlitwellRect ten{0, 0, 10, 10};
    BlitwellRect eleven{0, 0, 10, 11};
    BlitwellObject tile = newTile(buffer, &ten, 10, gray, 8);
    EXPECT_NE(tile, nullptr);
    // The tile points at the buffer's own bytes and holds no copy of them.
    EXPECT_EQ(base(tile), bufferBytes(buffer));
    EXPECT_EQ(newTile(buffer, &eleven, 10, gray, 8), nullptr);
    EXPECT_EQ(newTile(buffer, &ten, 9, gray, 8), nullptr) << "row bytes below the row's length";
    // At 32 bits a row of ten pixels needs 40 bytes, and that depth does not belong to a gray
    // space either.
    EXPECT_EQ(newTile(buffer, &ten, 10, gray, 32), nullptr);
    EXPECT_EQ(newTile(nullptr, &ten, 10, gray, 8), nullptr);
    releaseBuffer(buffer);
    // The tile's own reference keeps the bytes.
    static_cast<uint8_t*>(base(tile))[99] = 1;
    release(tile);
    // A client that has no function to fetch tiles is refused.
    EXPECT_EQ(newClient(nullptr, nullptr, nullptr), nullptr);
    release(gray);
}

} // namespace
