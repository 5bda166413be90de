// Ports drawing: blend modes, opacity and knockout against the formulas of
// ISO 32000-1 §11.3; soft masks; ink on plates with overprint; separations
// and calibrated spaces; flattened pages written through cairo and read
// back by Ghostscript.
#include "Platform/Blitwell/Blitwell.h"

#include "Platform/Blitwell/BlitwellCairo.h"
#include "Platform/Public/testing/PeerCommand.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One reference, released at the end of the test.
class Obj {
public:
    // Takes over the reference it is given and adds none, so the result of a New call can be
    // wrapped directly.
    explicit Obj(BlitwellObject o = nullptr) : m_o(o) {}
    ~Obj() { BlitwellObjectRelease(m_o); }
    // A copy would release the same reference a second time.
    Obj(const Obj&) = delete;
    Obj& operator=(const Obj&) = delete;
    // Lends the handle without giving up the reference, so the handle is good only while this Obj
    // lives.
    operator BlitwellObject() const { return m_o; }

private:
    BlitwellObject m_o;
};

// An RGB raster port over a w x h ARGB image (white paper when asked).
struct Canvas {
    Canvas(int32_t w, int32_t h, bool paper = true)
        : rgb(BlitwellNewColorSpaceBase(kBlitwellFamilyRGB, 0, 1)),
          image([&] {
              BlitwellRect r{0, 0, w, h};
              // 32 bits over RGB: ARGB rows.
              return BlitwellNewImageAlloc(&r, rgb, 32);
          }()),
          port(BlitwellNewRasterPort(image))
    {
        // The paper is an ordinary opaque fill through the port. Without it the rows stay as
        // allocated, and the knockout test reads an alpha of 0.3 from them, so it counts on their
        // starting out transparent.
        if (paper)
            Fill(0, 0, float(w), float(h), 1, 1, 1);
    }
    // Takes edges, not a width and height. The colour stays set on the port afterwards, and the
    // fill obeys whatever opacity, blend mode, soft mask and group are in force, which is how the
    // tests apply them.
    void Fill(float l, float t, float r, float b, float red, float green, float blue)
    {
        const float c[3] = {red, green, blue};
        BlitwellPortSetColor(port, rgb, c);
        BlitwellPortRectangle(port, l, t, r, b);
        BlitwellPortFill(port, 0);
    }
    // The pixel as 8-bit (a, r, g, b), premultiplied as cairo keeps it.
    std::array<int, 4> At(int32_t x, int32_t y)
    {
        // Flushing first makes sure that drawing the port still holds has reached the rows before
        // they are read directly.
        BlitwellPortFlush(port);
        auto* rows = static_cast<uint8_t*>(BlitwellImageGetBaseAddress(image));
        // The row length is in bytes, so the step to row y is made on the byte pointer. Only then
        // is the row viewed as 32-bit words, with alpha in the top byte, and indexed by x.
        const uint32_t v = reinterpret_cast<uint32_t*>(rows + size_t(y) * size_t(BlitwellImageGetRowBytes(image)))[x];
        return {int(v >> 24), int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)};
    }
    // The order of declaration matters: image is built from rgb and port from image, and
    // destruction runs the other way, port first.
    Obj rgb, image, port;
};

int Byte(double v) { return int(std::lround(v * 255)); }

TEST(BlitwellDrawing, BlendModesAndOpacityFollowTheCompositingFormulas)
{
    // Backdrop (0.8, 0.4, 0.2), source (0.5, 0.5, 1) at opacity 0.5:
    // result = (1 - a) Cb + a B(Cb, Cs).
    const double cb[3] = {0.8, 0.4, 0.2}, cs[3] = {0.5, 0.5, 1};
    // Pairs a mode number of the port with the function B for one channel. These modes treat each
    // channel by itself, so one function serves red, green and blue alike.
    struct Case {
        int32_t mode;
        double (*blend)(double b, double s);
    } cases[] = {
        {0, [](double, double s) { return s; }},
        {1, [](double b, double s) { return b * s; }},
        {2, [](double b, double s) { return b + s - b * s; }},
        {8, [](double b, double s) { return std::min(b, s); }},
        {9, [](double b, double s) { return std::max(b, s); }},
        {10, [](double b, double s) { return std::fabs(b - s); }},
        {11, [](double b, double s) { return b + s - 2 * b * s; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Blend mode and opacity stay set on a port, so each mode gets a fresh canvas, and the
        // backdrop is laid down before either is changed.
        Canvas canvas(8, 8);
        canvas.Fill(0, 0, 8, 8, float(cb[0]), float(cb[1]), float(cb[2]));
        BlitwellPortSetBlendMode(canvas.port, c.mode);
        BlitwellPortSetOpacity(canvas.port, 0.5f);
        canvas.Fill(2, 2, 6, 6, float(cs[0]), float(cs[1]), float(cs[2]));
        const auto px = canvas.At(4, 4);
        // Over an opaque backdrop the result stays opaque, so the premultiplied channels below
        // equal the plain colour.
        EXPECT_EQ(px[0], 255);
        // For mode 1 the red channel is 0.5 * 0.8 + 0.5 * (0.8 * 0.5) = 0.6, or 153. The tolerance
        // of 2 leaves room for rounding both the backdrop and the blend to bytes.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(px[1 + i], Byte(0.5 * cb[i] + 0.5 * c.blend(cb[i], cs[i])), 2) << "channel " << i;
        // Pixel (1, 1) lies outside the source square, which starts at 2, and must still hold the
        // backdrop's red of 204.
        const auto outside = canvas.At(1, 1);
        EXPECT_NEAR(outside[1], Byte(cb[0]), 1);
    }
}

TEST(BlitwellDrawing, AGroupCompositesOnceWithTheOpacityItBeganWith)
{
    // Two overlapping half-opaque red squares: plain, inside a group at 0.5,
    // and inside a knockout group (the second replaces the first).
    struct Case {
        const char* name;
        bool group, knockout;
        // Red is 255 in every case, because white paper and red paint both carry it in full. Only
        // green tells the cases apart: each half-opaque layer halves it, from 1 to 0.5 to 0.25,
        // while knockout leaves a single halving.
        int overlapRed; // the green channel of red over white tells the coverage
        int overlapGreen;
    } cases[] = {
        {"plain", false, false, 255, Byte(0.25)},   // 1 - (1 - .5)(1 - .5) red over white
        {"group", true, false, 255, Byte(0.25)},
        {"knockout", true, true, 255, Byte(0.5)},   // only the second square
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(12, 4);
        const float bounds[4] = {0, 0, 12, 4};
        if (c.group)
            BlitwellPortBeginGroup(canvas.port, bounds, canvas.rgb, 1, c.knockout ? 1 : 0);
        // The squares span x 0 to 8 and 4 to 12, so pixel 6 lies in both, pixel 2 only in the
        // first and pixel 10 only in the second.
        for (float left : {0.0f, 4.0f}) {
            // Save and Restore keep the opacity changes below from reaching the next square or the
            // enclosing group.
            BlitwellPortSave(canvas.port);
            BlitwellPortSetOpacity(canvas.port, 0.5f);
            BlitwellPortBeginGroup(canvas.port, bounds, canvas.rgb, 1, 0); // each square an element of its own
            // Set after the group has begun, this must not change how the group is composited. If
            // EndGroup used the 1 in place of the 0.5, each square would come out opaque and green
            // would be 0.
            BlitwellPortSetOpacity(canvas.port, 1);
            canvas.Fill(left, 0, left + 8, 4, 1, 0, 0);
            BlitwellPortEndGroup(canvas.port);
            BlitwellPortRestore(canvas.port);
        }
        if (c.group)
            BlitwellPortEndGroup(canvas.port);
        const auto overlap = canvas.At(6, 2);
        EXPECT_EQ(overlap[1], c.overlapRed);
        EXPECT_NEAR(overlap[2], c.overlapGreen, 2);
        EXPECT_NEAR(canvas.At(2, 2)[2], Byte(0.5), 2);
        EXPECT_NEAR(canvas.At(10, 2)[2], Byte(0.5), 2);
    }
}

TEST(BlitwellDrawing, KnockoutElementsReplaceByShapeNotByAlpha)
{
    // An element at 30 % opacity still takes out all of what lies under it.
    Canvas canvas(8, 4, false);
    const float bounds[4] = {0, 0, 8, 4};
    // The last argument makes this outer group a knockout group. The inner one passes 0, so the
    // red square acts as a single element of the outer group.
    BlitwellPortBeginGroup(canvas.port, bounds, canvas.rgb, 1, 1);
    canvas.Fill(0, 0, 8, 4, 0, 0, 1);
    // Set after the blue fill, which therefore stays opaque, and before the inner group begins,
    // which takes it as its own opacity.
    BlitwellPortSetOpacity(canvas.port, 0.3f);
    BlitwellPortBeginGroup(canvas.port, bounds, canvas.rgb, 1, 0);
    canvas.Fill(4, 0, 8, 4, 1, 0, 0);
    BlitwellPortEndGroup(canvas.port);
    BlitwellPortEndGroup(canvas.port);
    // The red element covers only x 4 to 8, so the blue at x 2 must be untouched.
    EXPECT_EQ(canvas.At(2, 2), (std::array<int, 4>{255, 0, 0, 255}));
    const auto right = canvas.At(6, 2);
    // The opacity has to count once: applied to the fill and again to the group it would leave
    // 0.09. Red equals alpha here because the pixel is premultiplied.
    EXPECT_NEAR(right[0], Byte(0.3), 1);
    EXPECT_NEAR(right[1], Byte(0.3), 1);
    // Knocking out by alpha instead of shape would leave 0.7 of the blue, about 179.
    EXPECT_EQ(right[3], 0); // no blue left under the element
}

TEST(BlitwellDrawing, ASoftMaskScalesEveryPaintByItsBytes)
{
    Canvas canvas(4, 1);
    Obj gray(BlitwellNewColorSpaceBase(kBlitwellFamilyGray, 0, 1));
    BlitwellRect r{0, 0, 4, 1};
    Obj mask(BlitwellNewImageAlloc(&r, gray, 8));
    auto* bytes = static_cast<uint8_t*>(BlitwellImageGetBaseAddress(mask));
    const uint8_t values[4] = {0, 64, 128, 255};
    // The image is one row high, so four bytes can be copied without regard to the row length.
    std::copy(values, values + 4, bytes);
    Obj server(BlitwellNewImageServer(mask, nullptr));
    ASSERT_NE(static_cast<BlitwellObject>(server), nullptr);
    BlitwellPortSetSoftMask(canvas.port, server, nullptr);
    // Black over white paper leaves 255 minus the mask byte: a mask of 64 lets a quarter of the
    // black through and leaves 191.
    canvas.Fill(0, 0, 4, 1, 0, 0, 0);
    for (int x = 0; x < 4; ++x)
        EXPECT_NEAR(canvas.At(x, 0)[1], 255 - values[x], 1) << x;
}

// The state keeps its soft mask after the caller let go of the server and
// its image: the mask's rows stay alive with it (memory freed under it would
// be taken by the next image of its size).
TEST(BlitwellDrawing, ASoftMaskOutlivesItsServerAndImage)
{
    Canvas canvas(64, 64);
    Obj gray(BlitwellNewColorSpaceBase(kBlitwellFamilyGray, 0, 1));
    BlitwellRect r{0, 0, 64, 64};
    {
        Obj mask(BlitwellNewImageAlloc(&r, gray, 8));
        auto* bytes = static_cast<uint8_t*>(BlitwellImageGetBaseAddress(mask));
        // Counting by row bytes, not by the width of 64, covers any padding at the end of each row
        // too.
        std::fill(bytes, bytes + 64 * BlitwellImageGetRowBytes(mask), uint8_t(255));
        Obj server(BlitwellNewImageServer(mask, nullptr));
        // At the closing brace the server and then the mask are released, and from there on only
        // the port's state can keep the mask's rows alive.
        BlitwellPortSetSoftMask(canvas.port, server, nullptr);
    }
    Obj other(BlitwellNewImageAlloc(&r, gray, 8));
    // If the mask's memory had been freed and handed to this image, these zeros would mask the
    // paint out, and the pixels below would read 255 instead of 0.
    std::fill_n(static_cast<uint8_t*>(BlitwellImageGetBaseAddress(other)), 64 * BlitwellImageGetRowBytes(other), 0);
    canvas.Fill(0, 0, 64, 64, 0, 0, 0);
    for (int y = 0; y < 64; y += 9)
        for (int x = 0; x < 64; x += 9)
            ASSERT_EQ(canvas.At(x, y)[1], 0) << x << "," << y;
}

// A paint server is placed by the matrix in force when it paints, not when
// it was set: a composite painted back through its own matrix lands where
// its pixels came from.
TEST(BlitwellDrawing, APaintServerFollowsTheMatrixAtPaintTime)
{
    Canvas canvas(8, 4);
    Obj rgb(BlitwellNewColorSpaceBase(kBlitwellFamilyRGB, 0, 1));
    BlitwellRect r{0, 0, 2, 2};
    Obj image(BlitwellNewImageAlloc(&r, rgb, 32));
    auto* rows = static_cast<uint8_t*>(BlitwellImageGetBaseAddress(image));
    for (int y = 0; y < 2; ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(rows + size_t(y) * size_t(BlitwellImageGetRowBytes(image))), 2,
                    0xff0000ffu); // opaque blue
    Obj server(BlitwellNewImageServer(image, nullptr));
    // The server is set while the matrix is still the initial one. Placed by that matrix, the blue
    // would land at the origin and not where the rectangle goes.
    BlitwellPortSetPaintServer(canvas.port, server, nullptr);
    // A shift by (5, 1): the 2 x 2 rectangle covers x 5 to 7 and y 1 to 3. Pixels (5, 1) and (6,
    // 2) are its opposite corners, and (0, 0) must still be paper.
    const BlitwellMatrix right = {1, 0, 0, 1, 5, 1};
    BlitwellPortConcat(canvas.port, right);
    BlitwellPortRectangle(canvas.port, 0, 0, 2, 2);
    BlitwellPortFill(canvas.port, 0);
    EXPECT_EQ(canvas.At(5, 1), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(canvas.At(6, 2), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(canvas.At(0, 0), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST(BlitwellDrawing, SpacesPaintTheirColoursInSRGB)
{
    Obj cmyk(BlitwellNewColorSpaceBase(kBlitwellFamilyCMYK, 0, 1));
    const float orange[4] = {0, 0.5f, 1, 0};
    Obj spot(BlitwellNewColorSpaceSeparation("Orange", cmyk, orange, 1, 1, 0.4f));
    ASSERT_NE(static_cast<BlitwellObject>(spot), nullptr);
    EXPECT_STREQ(BlitwellColorSpaceGetName(spot), "Orange");
    EXPECT_EQ(BlitwellColorSpaceGetFamily(spot), kBlitwellFamilySeparation);
    EXPECT_EQ(BlitwellNewColorSpaceSeparation("", cmyk, orange, 1, 1, 0), nullptr);
    // A separation cannot serve as the underlying space of another separation.
    EXPECT_EQ(BlitwellNewColorSpaceSeparation("X", spot, orange, 1, 1, 0), nullptr);
    float rgb[3];
    const float half = 0.5f;
    // Half a tint scales the inks to (0, 0.25, 0.5, 0), and with no black each channel is 1 minus
    // its ink: (1, 0.75, 0.5).
    ASSERT_EQ(BlitwellColorSpaceToRGB(spot, &half, rgb), 0);
    EXPECT_NEAR(rgb[0], 1, 1e-6);
    EXPECT_NEAR(rgb[1], 0.75, 1e-6);
    EXPECT_NEAR(rgb[2], 0.5, 1e-6);

    // A calibrated space over the press profile paints as the press model.
    HuelaneProfile press = Huelane_ProfileFromCode(kHuelaneProfileCMYK);
    Obj profile(BlitwellNewColorProfileICCProfile(1, press, nullptr));
    Obj cal(BlitwellNewColorSpaceCal(profile, 1, 1));
    EXPECT_EQ(BlitwellColorSpaceGetFamily(cal), kBlitwellFamilyCMYK);
    EXPECT_EQ(BlitwellColorSpaceGetNumComponents(cal), 4);
    // The returned profile carries a reference of its own, which Obj releases, though the handle
    // must be the very one the space was made from.
    Obj back(BlitwellColorSpaceGetProfile(cal));
    EXPECT_EQ(static_cast<BlitwellObject>(back), static_cast<BlitwellObject>(profile));
    // A plain device space has no profile to give.
    EXPECT_EQ(BlitwellColorSpaceGetProfile(cmyk), nullptr);
    const float cyan[4] = {1, 0, 0, 0};
    ASSERT_EQ(BlitwellColorSpaceToRGB(cal, cyan, rgb), 0);
    EXPECT_NEAR(rgb[0], 0, 0.05);
    EXPECT_NEAR(rgb[1], 1, 0.05);
    EXPECT_NEAR(rgb[2], 1, 0.05);
    // The press profile is a Huelane object, so no Obj releases it. This gives back the reference
    // taken above.
    Huelane_UnReferenceProfile(press);
}

TEST(BlitwellDrawing, InkGoesOnPlatesAndOverprintKeepsTheInksAFillLacks)
{
    Obj cmyk(BlitwellNewColorSpaceBase(kBlitwellFamilyCMYK, 0, 1));
    const float gold[4] = {0, 0.2f, 0.8f, 0.1f};
    Obj goldInk(BlitwellNewColorSpaceSeparation("Gold", cmyk, gold, 1, 1, 0.5f));
    BlitwellRect r{0, 0, 12, 2};
    // Four bytes per pixel, one for each process ink; the spot plate beside it has one byte per
    // pixel.
    Obj process(BlitwellNewImageAlloc(&r, cmyk, 32));
    Obj plate(BlitwellNewImageAlloc(&r, goldInk, 8));
    Obj list(BlitwellNewImageList(process));
    ASSERT_EQ(BlitwellImageListAppend(list, plate), 0);
    EXPECT_EQ(BlitwellImageListCount(list), 2);
    Obj port(BlitwellRasterPortNewCompositePort(list));
    ASSERT_NE(static_cast<BlitwellObject>(port), nullptr);
    EXPECT_EQ(BlitwellPortGetPortType(port), kBlitwellCompositePort);

    const float cyan[4] = {1, 0, 0, 0};
    BlitwellPortSetColor(port, cmyk, cyan);
    BlitwellPortRectangle(port, 0, 0, 12, 2);
    BlitwellPortFill(port, 0);
    const float full = 1;
    BlitwellPortSetColor(port, goldInk, &full);
    BlitwellPortRectangle(port, 0, 0, 4, 2); // knocks the cyan out
    BlitwellPortFill(port, 0);
    // Has to follow the second fill, which would otherwise keep the cyan beneath it as well.
    BlitwellPortSetOverprint(port, 1, 0);
    BlitwellPortRectangle(port, 8, 0, 12, 2); // prints over the cyan
    BlitwellPortFill(port, 0);

    auto* ink = static_cast<uint8_t*>(BlitwellImageGetBaseAddress(process));
    auto* spot = static_cast<uint8_t*>(BlitwellImageGetBaseAddress(plate));
    // One pixel from each zone of the top row: 1 where gold replaced cyan, 6 where cyan stands
    // alone, 10 where gold overprints it.
    struct Case {
        int x;
        int cyan, gold;
    } cases[] = {{1, 0, 255}, {6, 255, 0}, {10, 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Cyan is the first of the four ink bytes, hence 4 * x, while the plate is indexed by x
        // itself.
        EXPECT_EQ(ink[4 * c.x], c.cyan);
        EXPECT_EQ(spot[c.x], c.gold);
    }

    // The composite shows the gold over cyan as both filters of light.
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    Obj server(BlitwellNewCompositeServer(list, identity));
    Canvas canvas(12, 2);
    BlitwellPortSetPaintServer(canvas.port, server, identity);
    BlitwellPortRectangle(canvas.port, 0, 0, 12, 2);
    BlitwellPortFill(canvas.port, 0);
    float goldRGB[3];
    ASSERT_EQ(BlitwellColorSpaceToRGB(goldInk, &full, goldRGB), 0);
    // Cyan light is (0, 1, 1). Multiplied by the gold's colour it loses all red and keeps the
    // gold's green, so the overprint must match the gold alone in green.
    const auto over = canvas.At(10, 1), alone = canvas.At(1, 1), cyanOnly = canvas.At(6, 1);
    EXPECT_EQ(cyanOnly[1], 0);
    EXPECT_NEAR(alone[2], Byte(goldRGB[1]), 1);
    EXPECT_EQ(over[1], 0);
    EXPECT_NEAR(over[2], Byte(goldRGB[1]), 1);
}

// ---- flattened pages through Ghostscript ------------------------------------------

std::string RunGhostscript(const fs::path& in, const fs::path& png)
{
    // At 72 dots per inch one pixel is one point, so the tests can read the picture at page
    // coordinates. The quiet flag keeps the start-up banner out of the output.
    const std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=png16m -r72 -sOutputFile=" + png.string() +
                                " " + in.string();
    const testing_peer::PeerOutput gs = testing_peer::RunPeer(command);
    // An empty string means success without a word of complaint. The marker makes a failure
    // visible even when gs printed nothing.
    return gs.Succeeded() ? gs.output : gs.output + "(gs failed)";
}

// Owns the surface assigned to it, so it is destroyed even when a failed ASSERT leaves the test
// early.
struct Rendered {
    cairo_surface_t* surface = nullptr;
    ~Rendered()
    {
        if (surface)
            cairo_surface_destroy(surface);
    }
    std::array<int, 3> At(int x, int y) const
    {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const uint32_t v = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x];
        return {int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)};
    }
};

TEST(BlitwellDrawing, AFlattenedPageRendersAsItWasDrawn)
{
    // The process id keeps test runs going on at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("blitwell-flatten-" + std::to_string(getpid()));
    fs::create_directories(dir);
    Obj rgb(BlitwellNewColorSpaceBase(kBlitwellFamilyRGB, 0, 1));
    Obj cmyk(BlitwellNewColorSpaceBase(kBlitwellFamilyCMYK, 0, 1));
    // The parentheses in the name are deliberate: they delimit strings in PostScript, so the
    // writer has to escape them.
    const float tints[4] = {0, 0.6f, 1, 0};
    Obj spot(BlitwellNewColorSpaceSeparation("Spot (Orange) 021", cmyk, tints, 1, 0, 0.5f));
    // The cases differ in format and balance, but the same page is drawn each time and has to
    // yield the same pixels.
    struct Case {
        int32_t format;
        int32_t balance;
        const char* name;
    } cases[] = {{kBlitwellWritePDF, -1, "page.pdf"},
                 {kBlitwellWritePostScript, -1, "page.ps"},
                 {kBlitwellWritePostScript, 0, "raster.ps"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Obj port(BlitwellFlatteningPortNewPort8(0x102, rgb, 0, 0, 100, 60, 150, 144, 2, 800, 72));
        ASSERT_EQ(BlitwellPortGetPortType(port), kBlitwellFlatteningPort);
        BlitwellFlatteningPortSetGlobalRasterizationParameters(port, c.balance, 0);
        ASSERT_EQ(BlitwellFlatteningPortDefineSpotColorPlate(port, spot), 0);
        // Only a separation can become a spot plate; an RGB space is refused with 1.
        EXPECT_EQ(BlitwellFlatteningPortDefineSpotColorPlate(port, rgb), 1);
        const float white[3] = {1, 1, 1}, blue[3] = {0, 0, 1}, red[3] = {1, 0, 0};
        // White paper, then blue over x 10 to 60, then half-opaque red over x 40 to 90 in mode 1,
        // the multiply mode of the first test. The last two make the transparency that the port
        // must flatten.
        for (auto [color, l, r, alpha, mode] : {std::tuple{white, 0.f, 100.f, 1.f, 0}, std::tuple{blue, 10.f, 60.f, 1.f, 0},
                                                std::tuple{red, 40.f, 90.f, 0.5f, 1}}) {
            BlitwellPortSetColor(port, rgb, color);
            BlitwellPortSetOpacity(port, alpha);
            BlitwellPortSetBlendMode(port, mode);
            BlitwellPortRectangle(port, l, 10, r, 50);
            BlitwellPortFill(port, 0);
        }
        const fs::path out = dir / c.name, png = dir / (std::string(c.name) + ".png");
        ASSERT_EQ(BlitwellFlatteningPortWriteFile(port, c.format, out.c_str()), 0);
        // After a successful write only the finished file may remain under its own name.
        EXPECT_FALSE(fs::exists(out.string() + ".writing"));
        // Any output fails the test, so a file that Ghostscript renders but warns about does not
        // pass.
        EXPECT_EQ(RunGhostscript(out, png), "");
        Rendered page;
        page.surface = cairo_image_surface_create_from_png(png.c_str());
        ASSERT_EQ(cairo_surface_status(page.surface), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(page.surface), 100);
        // Blue alone, blue multiplied by half red (black over half), red over white at half.
        const auto blueAlone = page.At(20, 30), overlap = page.At(50, 30), redAlone = page.At(80, 30);
        // In the overlap blue is 0.5 * 1 + 0.5 * (1 * 0) = 0.5, or 128, and red stays 0. Over
        // white, red keeps 255 and green halves. Row 30 is the middle of both the page and the
        // rectangles, whichever way y runs.
        EXPECT_NEAR(blueAlone[2], 255, 3);
        EXPECT_NEAR(overlap[2], 128, 4);
        EXPECT_NEAR(overlap[0], 0, 4);
        EXPECT_NEAR(redAlone[0], 255, 3);
        EXPECT_NEAR(redAlone[1], 255 - 128, 4);
        std::ifstream text(out, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(text), {}};
        if (c.format == kBlitwellWritePostScript) {
            // The spot colour is defined but never painted, and the header must still name it,
            // with its parentheses escaped.
            EXPECT_NE(bytes.find("%%DocumentCustomColors: (Spot \\(Orange\\) 021)"), std::string::npos);
            EXPECT_NE(bytes.find("%%CMYKCustomColor: 0.0000 0.6000 1.0000 0.0000 (Spot \\(Orange\\) 021)"),
                      std::string::npos);
        }
    }
    // A page of zero width yields no port, and neither does a zero in the place where the calls
    // above pass 144.
    EXPECT_EQ(BlitwellFlatteningPortNewPort8(0x102, rgb, 0, 0, 0, 60, 150, 300, 2, 800, 72), nullptr);
    EXPECT_EQ(BlitwellFlatteningPortNewPort8(0x102, rgb, 0, 0, 10, 60, 150, 0, 2, 800, 72), nullptr);
    fs::remove_all(dir);
}

TEST(BlitwellDrawing, TheNullPortAndWrongObjectsDrawNothing)
{
    Obj port(BlitwellNewNullPort());
    EXPECT_EQ(BlitwellPortGetPortType(port), kBlitwellNullPort);
    // Path and paint calls on the null port only have to return, as there are no pixels to look
    // at.
    BlitwellPortRectangle(port, 0, 0, 1, 1);
    BlitwellPortFill(port, 0);
    // The type query answers -1 both for null and for an object that is not a port, such as the
    // colour space below.
    EXPECT_EQ(BlitwellPortGetPortType(nullptr), -1);
    Obj rgb(BlitwellNewColorSpaceBase(kBlitwellFamilyRGB, 0, 1));
    EXPECT_EQ(BlitwellPortGetPortType(rgb), -1);
    EXPECT_EQ(BlitwellNewRasterPort(rgb), nullptr);
    // Writing is for flattening ports alone; another kind of port gets the error 1.
    EXPECT_EQ(BlitwellFlatteningPortWriteFile(port, kBlitwellWritePDF, "/tmp/x.pdf"), 1);
}

} // namespace
