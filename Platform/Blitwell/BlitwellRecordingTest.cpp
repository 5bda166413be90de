// The recording port's log, the path kept across save and restore, line
// caps, stroke adjustment and gradient servers on a raster port.
#include "Platform/Blitwell/Blitwell.h"

#include "Platform/Blitwell/testing/RecordedCalls.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Holds one reference and gives it up when the scope ends, even when an ASSERT leaves the test
// early. Copying is deleted because two holders of the same reference would release it twice.
class Obj {
public:
    explicit Obj(BlitwellObject o = nullptr) : m_o(o) {}
    ~Obj() { BlitwellObjectRelease(m_o); }
    Obj(const Obj&) = delete;
    Obj& operator=(const Obj&) = delete;
    // Lends the object without adding a reference, so the result must not be used after this
    // holder is gone.
    operator BlitwellObject() const { return m_o; }

private:
    BlitwellObject m_o;
};

using blitwell_testing::CallLines;

TEST(BlitwellRecordingPort, LogsDrawingCallsInOrderAndKeepsTheState)
{
    Obj port(BlitwellNewRecordingPort(100, 50));
    ASSERT_TRUE(port);
    EXPECT_EQ(BlitwellPortGetPortType(port), kBlitwellRecordingPort);
    EXPECT_EQ(BlitwellPortTakesStructure(port), 1);
    Obj gray(BlitwellNewColorSpaceBase(kBlitwellFamilyGray, 0, 1));
    const float half = 0.5f;
    const float scale[6] = {2, 0, 0, 2, 10, 0};
    BlitwellPortSave(port);
    BlitwellPortConcat(port, scale);
    BlitwellPortSetColor(port, gray, &half);
    BlitwellPortSetLineCap(port, 0);
    // Stroke adjustment is kept as a flag: the 7 given here is expected as 1 in the log.
    BlitwellPortSetStrokeAdjust(port, 7);
    BlitwellPortSetLineWidth(port, 1.5f);
    BlitwellPortNewPath(port);
    BlitwellPortMoveTo(port, 1, 2);
    BlitwellPortLineTo(port, 3, 4);
    BlitwellPortStroke(port);
    float m[6];
    BlitwellPortGetMatrix(port, m);
    EXPECT_EQ(m[0], 2.0f);
    EXPECT_EQ(m[4], 10.0f);
    BlitwellPortRestore(port);
    // The port also tracks its state while it records. The matrix read 2 before the restore and
    // must read 1 again after it.
    BlitwellPortGetMatrix(port, m);
    EXPECT_EQ(m[0], 1.0f) << "restore gives the matrix back";
    const float bounds[4] = {0, 0, 20, 10};
    BlitwellPortBeginTablePiece(port, bounds, 1, 0);
    BlitwellPortBeginTableRow(port);
    BlitwellPortTableCellSpan(port, 2, 1);
    BlitwellPortEndTablePiece(port, 0, 42);
    // Each call is expected as its name and its numbers. SetColor shows the component but not the
    // space, and the two GetMatrix calls leave no line because they only read.
    EXPECT_EQ(CallLines(port), (std::vector<std::string>{
                             "Save", "Concat 2 0 0 2 10 0", "SetColor 0.5", "SetLineCap 0", "SetStrokeAdjust 1",
                             "SetLineWidth 1.5", "NewPath", "MoveTo 1 2", "LineTo 3 4", "Stroke", "Restore",
                             "BeginTablePiece 0 0 20 10 1 0", "BeginTableRow", "TableCellSpan 2 1",
                             "EndTablePiece 0 42"}));
    BlitwellRecordedCall c;
    EXPECT_EQ(BlitwellRecordingPortGetCall(port, BlitwellRecordingPortGetCount(port), &c), 1);
    BlitwellRecordingPortClear(port);
    EXPECT_EQ(BlitwellRecordingPortGetCount(port), 0);

    Obj null(BlitwellNewNullPort());
    BlitwellPortNewPath(null);
    EXPECT_EQ(BlitwellRecordingPortGetCount(null), 0) << "other ports log nothing";
    EXPECT_EQ(BlitwellPortTakesStructure(null), 0);
    // A recording port with no width is refused. The result is null, so no holder is needed for
    // it.
    EXPECT_EQ(BlitwellNewRecordingPort(0, 10), nullptr);
}

// A white 32-bit RGB image with a raster port over it, whose pixels can be read back after
// drawing.
struct Canvas {
    Canvas(int32_t w, int32_t h)
        : rgb(BlitwellNewColorSpaceBase(kBlitwellFamilyRGB, 0, 1)), image([&] {
              BlitwellRect r{0, 0, w, h};
              return BlitwellNewImageAlloc(&r, rgb, 32);
          }()),
          port(BlitwellNewRasterPort(image))
    {
        // The whole image is painted white first, so paper reads as 255 in every channel. White is
        // also left as the port's current colour.
        Color(1, 1, 1);
        BlitwellPortRectangle(port, 0, 0, float(w), float(h));
        BlitwellPortFill(port, 0);
    }
    void Color(float r, float g, float b)
    {
        const float c[3] = {r, g, b};
        BlitwellPortSetColor(port, rgb, c);
    }
    // (a, r, g, b) of a pixel.
    std::array<int, 4> At(int32_t x, int32_t y)
    {
        // The flush must come before the read, because drawing that is still pending may not have
        // reached the image's rows.
        BlitwellPortFlush(port);
        const auto* row = static_cast<const uint8_t*>(BlitwellImageGetBaseAddress(image)) +
                          size_t(y) * size_t(BlitwellImageGetRowBytes(image));
        // The pixel is read as one native 32-bit word, the way cairo packs ARGB32, so the shifts
        // below give alpha first on either byte order. Copying the bytes avoids an aliased read.
        uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return {int(v >> 24), int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)};
    }
    // The order matters: members are built as declared, so the image can use rgb and the port can
    // use the image. They are released in reverse.
    Obj rgb, image, port;
};

TEST(BlitwellPortPath, ARestoreGivesBackThePathAStrokeUsedUp)
{
    // A white rim stroked inside save and restore, then the same path
    // filled red: the fill needs the path back after the restore.
    Canvas c(20, 20);
    BlitwellPortNewPath(c.port);
    BlitwellPortRectangle(c.port, 5, 5, 15, 15);
    // The save comes after the rectangle is added, so the path is part of what the restore brings
    // back.
    BlitwellPortSave(c.port);
    c.Color(0, 0, 1);
    // A width of 2 puts one unit on each side of the edge. Along the top edge at y 5 it covers
    // rows 4 and 5. The red fill then covers row 5, and row 4 stays blue.
    BlitwellPortSetLineWidth(c.port, 2);
    BlitwellPortStroke(c.port);
    BlitwellPortRestore(c.port);
    c.Color(1, 0, 0);
    BlitwellPortFill(c.port, 0);
    EXPECT_EQ(c.At(10, 10), (std::array<int, 4>{255, 255, 0, 0})) << "filled after the restore";
    EXPECT_EQ(c.At(10, 4), (std::array<int, 4>{255, 0, 0, 255})) << "the rim outside the fill";
    // Without a save the stroke clears the path and a fill paints nothing.
    Canvas d(20, 20);
    BlitwellPortRectangle(d.port, 5, 5, 15, 15);
    BlitwellPortStroke(d.port);
    // Red is set only after the stroke, so any red at the centre would mean that the path had
    // survived it.
    d.Color(1, 0, 0);
    BlitwellPortFill(d.port, 0);
    EXPECT_EQ(d.At(10, 10), (std::array<int, 4>{255, 255, 255, 255}));
}

// Checks line ends and thin rules by looking at single pixels in the red channel, each case on a
// fresh canvas.
TEST(BlitwellPortStroke, LineCapsAndStrokeAdjustment)
{
    struct Case {
        const char* what;
        int32_t cap;
        int32_t adjust;
        float x, width;
        int32_t probeX;
        int expectRed; // the red channel there: 0 full ink, 255 paper
    };
    // A vertical rule from y 5 to 15 of black ink; probes at y 16 (past the
    // end) and at the rule's column.
    static const Case cases[] = {
        {"butt caps stop at the end", 0, 0, 10, 2, 10, 255},
        {"square caps go on by half the width", 2, 0, 10, 2, 10, 0},
        {"a thin rule between pixels is grey without adjustment", 0, 0, 10, 0.5f, 9, 0},
        {"with adjustment it fills one whole pixel", 0, 1, 10.2f, 0.5f, 10, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Canvas c(30, 30);
        c.Color(0, 0, 0);
        BlitwellPortSetLineCap(c.port, k.cap);
        BlitwellPortSetStrokeAdjust(c.port, k.adjust);
        BlitwellPortSetLineWidth(c.port, k.width);
        BlitwellPortNewPath(c.port);
        BlitwellPortMoveTo(c.port, k.x, 5);
        BlitwellPortLineTo(c.port, k.x, 15);
        BlitwellPortStroke(c.port);
        // Row 15 covers y 15 to 16, just past the end of the rule. A butt cap stops at 15 and
        // leaves paper there. A square cap on a width of 2 goes on by 1, to y 16, and inks the
        // whole row.
        if (k.cap != 0 || (k.adjust == 0 && k.width >= 1)) {
            EXPECT_EQ(c.At(k.probeX, 15)[1], k.expectRed);
        } else if (k.adjust == 0) {
            // The rule covers x 9.75 to 10.25, so only a quarter of column 9 is inked and its red
            // lies strictly between ink and paper.
            const int red = c.At(9, 10)[1];
            EXPECT_GT(red, 0) << "partly covered";
            EXPECT_LT(red, 255);
        } else {
            // Unadjusted, this rule would cover x 9.95 to 10.45 and touch column 9 as well.
            // Adjustment must give column 10 full ink and leave both neighbours as paper.
            EXPECT_EQ(c.At(10, 10)[1], 0);
            EXPECT_EQ(c.At(9, 10)[1], 255);
            EXPECT_EQ(c.At(11, 10)[1], 255);
        }
    }
}

TEST(BlitwellGradientServer, PaintsItsStopsAcrossItsMatrix)
{
    // Red to blue from x 10 to x 30 (the unit gradient scaled by 20 and moved
    // by 10), padded beyond; radial from the centre outward.
    const float positions[2] = {0, 1};
    const float colors[6] = {1, 0, 0, 0, 0, 1};
    // Maps the unit gradient by x' = 20x + 10, so position 0 falls at x 10 and position 1 at x 30.
    const float place[6] = {20, 0, 0, 20, 10, 0};
    Obj linear(BlitwellNewGradientServer(1, 2, positions, colors, place));
    ASSERT_TRUE(linear);
    Canvas c(40, 10);
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    BlitwellPortSetPaintServer(c.port, linear, identity);
    BlitwellPortRectangle(c.port, 0, 0, 40, 10);
    BlitwellPortFill(c.port, 0);
    EXPECT_EQ(c.At(2, 5), (std::array<int, 4>{255, 255, 0, 0})) << "padded before the start";
    EXPECT_EQ(c.At(38, 5), (std::array<int, 4>{255, 0, 0, 255})) << "padded after the end";
    const auto mid = c.At(20, 5);
    // The centre of column 20 is x 20.5, which is (20.5 - 10) / 20 = 0.525 along the gradient. Red
    // is then 0.475 * 255, about 121, and blue 0.525 * 255, about 134.
    EXPECT_NEAR(mid[1], 121, 8);
    EXPECT_NEAR(mid[3], 134, 8);

    // The unit circle becomes one of radius 10 around (20, 5). The centre of pixel (20, 5) is
    // about 0.7 away from that, 0.07 along the gradient, so its red is near 237 and not quite 255.
    const float centre[6] = {10, 0, 0, 10, 20, 5};
    Obj radial(BlitwellNewGradientServer(2, 2, positions, colors, centre));
    Canvas d(40, 10);
    BlitwellPortSetPaintServer(d.port, radial, identity);
    BlitwellPortRectangle(d.port, 0, 0, 40, 10);
    BlitwellPortFill(d.port, 0);
    EXPECT_GT(d.At(20, 5)[1], 230) << "red at the centre";
    EXPECT_EQ(d.At(1, 5), (std::array<int, 4>{255, 0, 0, 255})) << "blue beyond the radius";

    // Stops that descend, a kind other than 1 or 2, and a single stop are each refused with null.
    const float backwards[2] = {1, 0};
    EXPECT_EQ(BlitwellNewGradientServer(1, 2, backwards, colors, place), nullptr);
    EXPECT_EQ(BlitwellNewGradientServer(3, 2, positions, colors, place), nullptr);
    EXPECT_EQ(BlitwellNewGradientServer(1, 1, positions, colors, place), nullptr);
}

} // namespace
