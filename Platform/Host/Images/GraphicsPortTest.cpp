// The host's graphics port over a recording Blitwell port put under it
// through 0x1628: each operation is the Blitwell call it maps onto, the
// transform 0x1606, the drawing settings 0x1603 and the table structure
// marks 0x251d, answered only while the Blitwell port takes structure.
#include "Platform/Host/Images/GraphicsPort.h"

#include "Platform/Blitwell/testing/RecordedCalls.h"
#include "Platform/Public/InterfacePtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using blitwell_testing::CallLines;
using Lines = std::vector<std::string>;

// Makes the port over a raster and then swaps a recording port under it, so each test that uses it
// also goes through the port access interface. The members are initialised in the order they are
// declared, which is why raster and recording stand before port.
struct Recorded {
    Recorded()
        : raster([] {
              BlitwellObject rgb = BlitwellNewColorSpaceBase(kBlitwellFamilyRGB, 0, 1);
              BlitwellRect r{0, 0, 40, 30};
              BlitwellObject image = BlitwellNewImageAlloc(&r, rgb, 32);
              BlitwellObject port = BlitwellNewRasterPort(image);
              // The image and the colour space are let go as soon as the raster port exists, which
              // leaves that port to keep what it needs.
              BlitwellObjectRelease(image);
              BlitwellObjectRelease(rgb);
              return port;
          }()),
          recording(BlitwellNewRecordingPort(40, 30)), port(raster, 40, 30)
    {
        // The cast picks one of the port's several interface bases as the place to query from.
        InterfacePtr<IBlitwellPortAccess> access(static_cast<IGraphicsPort*>(&port), IBlitwellPortAccess::kDefaultIID);
        access->SetBlitwellPort(recording);
    }
    ~Recorded()
    {
        // These are the test's own references. The port member is destroyed after this body and
        // then releases the one it holds itself.
        BlitwellObjectRelease(raster);
        BlitwellObjectRelease(recording);
    }
    BlitwellObject raster, recording;
    host::GraphicsPort port;
};

TEST(HostGraphicsPort, OperationsReachTheBlitwellPortUnderIt)
{
    Recorded r;
    IGraphicsPort& p = r.port;
    p.GSave();
    p.SetLineCap(0);
    p.SetStrokeAdjust(kTrue);
    // 1.002, like -2.499 below, has no exact float form. The recorder writes it back in short
    // decimal form, so the narrowing does not show in the expected text.
    p.SetLineWidth(1.002);
    p.NewPath();
    p.MoveTo(0, -2.499);
    p.LineTo(10, -2.499);
    p.CurveTo(1, 2, 3, 4, 5, 6);
    p.ClosePath();
    p.Stroke();
    p.SetOverprint(kTrue, kTrue);
    p.SetRGBColor(1, 0, 0);
    p.Rectangle({1, 2, 3, 4});
    p.Fill();
    p.GRestore();
    // The whole list is compared, so an extra call fails as surely as a missing one. It also shows
    // that each method here makes exactly one Blitwell call.
    EXPECT_EQ(CallLines(r.recording),
              (Lines{"Save", "SetLineCap 0", "SetStrokeAdjust 1", "SetLineWidth 1.002", "NewPath", "MoveTo 0 -2.499",
                     "LineTo 10 -2.499", "CurveTo 1 2 3 4 5 6", "ClosePath", "Stroke", "SetOverprint 1 1",
                     "SetColor 1 0 0", "Rectangle 1 2 3 4", "Fill 0", "Restore"}));
}

TEST(HostGraphicsPort, TransformAndResolution)
{
    Recorded r;
    InterfacePtr<IPortTransform> transform(static_cast<IGraphicsPort*>(&r.port), IPortTransform::kDefaultIID);
    ASSERT_TRUE(transform);
    ZelMatrix m;
    // The expected 2 and 3 rely on the recording port keeping a matrix that starts as the
    // identity.
    r.port.Concat(ZelMatrix::Scaling(2, 3));
    transform->GetPortMatrix(m);
    EXPECT_EQ(m.a, 2);
    EXPECT_EQ(m.d, 3);
    // Shows that the matrix is replaced: had it been concatenated, a would still read 2.
    transform->SetPortMatrix(ZelMatrix{});
    transform->GetPortMatrix(m);
    EXPECT_EQ(m.a, 1);
    EXPECT_EQ(m.d, 1);
    // Sets back the matrix just read. Earlier calls are on record as well, so only the last line
    // is looked at.
    transform->SetPortMatrix(m);
    EXPECT_EQ(CallLines(r.recording).back(), "SetMatrix 1 0 0 1 0 0");

    InterfacePtr<IPortDrawingSettings> settings(static_cast<IGraphicsPort*>(&r.port), IPortDrawingSettings::kDefaultIID);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->GetResolution(), 72);
    // Set on the object itself, because the interface offers only the reading side. The value
    // stays in the host's port and is not sent to Blitwell.
    r.port.SetResolution(300);
    EXPECT_EQ(settings->GetResolution(), 300);
}

TEST(HostGraphicsPort, StructureMarksOnlyWhileThePortTakesThem)
{
    Recorded r;
    InterfacePtr<ITableStructureMarks> marks(static_cast<IGraphicsPort*>(&r.port), ITableStructureMarks::kDefaultIID);
    ASSERT_TRUE(marks);
    // The two flags say that the table begins in this piece and does not end in it, recorded as
    // the closing "1 0". EndTablePiece repeats the second one as 0.
    marks->BeginTablePiece({0, 0, 100, 50}, kTrue, kFalse);
    marks->BeginTableRow();
    marks->SetCellSpan(2, 1);
    marks->EndTablePiece(kFalse, nullptr, UID{17});
    EXPECT_EQ(CallLines(r.recording), (Lines{"BeginTablePiece 0 0 100 50 1 0", "BeginTableRow", "TableCellSpan 2 1",
                                             "EndTablePiece 0 17"}));
    InterfacePtr<IBlitwellPortAccess> access(static_cast<IGraphicsPort*>(&r.port), IBlitwellPortAccess::kDefaultIID);
    // The same object now stands over a port without structure, so a new query is refused although
    // the first one succeeded.
    access->SetBlitwellPort(r.raster);
    EXPECT_EQ(r.port.QueryInterface(ITableStructureMarks::kDefaultIID), nullptr) << "a raster port keeps no structure";
}

} // namespace

namespace {

// A highlight painted twice over whole pixels gives every byte back, over
// any colour; in between, the pixels it covers are inverted and no other.
TEST(HostGraphicsPort, AHighlightPaintedTwiceGivesThePixelsBack)
{
    BlitwellObject rgb = BlitwellNewColorSpaceBase(kBlitwellFamilyRGB, 0, 1);
    BlitwellRect bounds{0, 0, 40, 30};
    BlitwellObject image = BlitwellNewImageAlloc(&bounds, rgb, 32);
    BlitwellObject raster = BlitwellNewRasterPort(image);
    {
        // The inner block ends the port's hold on the raster before the test releases its own
        // references.
        host::GraphicsPort port(raster, 40, 30);
        port.FillRect({0, 0, 40, 30}, 1, 1, 1);
        // The highlight below covers x 10 to 30 and y 2 to 12. It overlaps this rectangle in part,
        // so both white and coloured pixels are inverted.
        port.FillRect({5, 5, 25, 20}, 0.2, 0.6, 0.9);
        // Drawing must have reached the image before its bytes are read directly.
        port.Flush();
        auto* base = static_cast<const uint8_t*>(BlitwellImageGetBaseAddress(image));
        const int32_t rowBytes = BlitwellImageGetRowBytes(image);
        // A copy is needed because base points at the live pixels, which the next paint changes.
        const std::vector<uint8_t> before(base, base + size_t(rowBytes) * 30);
        InterfacePtr<IPortTransform> transform(static_cast<IGraphicsPort*>(&port), IPortTransform::kDefaultIID);
        // The save and restore keep the highlight's white and its blend mode out of later drawing,
        // and the flush makes the result readable through base.
        auto paint = [&] {
            port.GSave();
            transform->SetHighlight(1);
            port.NewPath();
            port.Rectangle({10, 2, 30, 12});
            port.Fill();
            transform->SetHighlight(0);
            port.GRestore();
            port.Flush();
        };
        paint();
        int changed = 0, outside = 0;
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 40; ++x) {
                const size_t at = size_t(y) * size_t(rowBytes) + size_t(x) * 4;
                // The right and bottom edges are exclusive. All the edges lie on whole pixels, so
                // no pixel is partly covered and blended to a value in between.
                const bool inside = x >= 10 && x < 30 && y >= 2 && y < 12;
                // Three of a pixel's four bytes are compared here. The fourth is covered by the
                // comparison of the whole buffer after the second paint.
                for (size_t c = 0; c < 3; ++c) {
                    const uint8_t was = before[at + c], now = base[at + c];
                    // A channel of 0.2 is stored as 51 and becomes 204, and the second paint takes
                    // 204 back to 51.
                    if (inside && now == uint8_t(255 - was))
                        ++changed;
                    if (!inside && now != was)
                        ++outside;
                }
            }
        EXPECT_EQ(changed, 20 * 10 * 3) << "each channel inside inverted";
        EXPECT_EQ(outside, 0);
        paint();
        EXPECT_TRUE(std::equal(before.begin(), before.end(), base)) << "the second paint gives the bytes back";
    }
    BlitwellObjectRelease(raster);
    BlitwellObjectRelease(image);
    BlitwellObjectRelease(rgb);
}

TEST(HostGraphicsPort, TheHighlightStateIsTheDifferenceBlendInWhite)
{
    Recorded r;
    InterfacePtr<IPortTransform> transform(static_cast<IGraphicsPort*>(&r.port), IPortTransform::kDefaultIID);
    transform->SetHighlight(1);
    transform->SetHighlight(0);
    // Switching off records a single call, which shows that the colour is left as it is.
    EXPECT_EQ(CallLines(r.recording), (Lines{"SetBlendMode 10", "SetColor 1 1 1", "SetBlendMode 0"}));
}

} // namespace
