// Effects as a layout view and print draw them, against PNG goldens (in
// testdata/, compared by their largest difference and PSNR) and against the
// blend formulas where a pixel's colour is known: drop shadows at each
// display quality and in print, the three feather corners, multiply at half
// opacity, a knockout group, and overprint preview with ten and eleven spot
// inks.
#include "Required/Transparency/testing/TransparencyHost.h"

#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Required/Transparency/interfaces/IXPPreferences.h"

#include <cstdlib>
#include <string>

namespace {

using namespace xptest;
using T = IXPAttributeSuite;

std::string Golden(const char* name) { return std::string(TRANSPARENCY_TESTDATA) + "/" + name; }

// Goldens hold what this machine's cairo and lcms2 draw; another build of
// them may round a little apart.
constexpr int kMaxDifference = 12;
constexpr double kMinPSNR = 38.0;

void ExpectPixel(const RGBImage& image, int32_t x, int32_t y, int r, int g, int b, int tolerance, const char* what)
{
    ASSERT_TRUE(x < image.width && y < image.height) << what;
    EXPECT_NEAR(image.At(x, y, 0), r, tolerance) << what << " red at " << x << "," << y;
    EXPECT_NEAR(image.At(x, y, 1), g, tolerance) << what << " green at " << x << "," << y;
    EXPECT_NEAR(image.At(x, y, 2), b, tolerance) << what << " blue at " << x << "," << y;
}

class XPDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Loaded()) << m_host.LoadError();
        m_doc = m_host.NewDocument();
        m_db = m_doc.GetDataBase();
        m_spread = m_host.NewSpread(m_db, {0, 0, 240, 160});
    }
    UID Swatch(const char* name, std::vector<double> rgb)
    {
        return m_host.NewSwatch(m_db, name, false, kColorSpaceKindRGB, std::move(rgb));
    }
    // The spread on a white pasteboard, one device pixel per point.
    RGBImage Draw(int32_t quality = 2) { return RenderSpread(m_db, m_spread, 1.0, 240, 160, quality); }

    XPHost m_host;
    UIDRef m_doc;
    IDataBase* m_db = nullptr;
    UID m_spread;
};

TEST_F(XPDrawing, DropShadowAtEachDisplayQualityAndInPrint)
{
    const UID frame = m_host.NewFrame(m_db, m_spread, {40, 30, 160, 110}, Swatch("Red", {1, 0, 0}));
    CXPDropShadowData d;
    d.mode = 1;
    ASSERT_EQ(m_host.ApplyShadow(UIDList(m_db, {frame}), d, {T::kDropShadowMode}), 0);

    struct Case {
        int32_t quality;
        const char* golden;
    };
    for (const Case& c : std::vector<Case>{{1, "shadow-q1.png"}, {2, "shadow-q2.png"}, {3, "shadow-q3.png"}}) {
        const RGBImage image = Draw(c.quality);
        EXPECT_TRUE(MatchesGolden(image, Golden(c.golden), kMaxDifference, kMinPSNR));
        // Inside the frame the fill covers the shadow; beside it, past the
        // offset, the shadow darkens the white.
        ExpectPixel(image, 100, 70, 255, 0, 0, 2, c.golden);
        EXPECT_LT(image.At(163, 113, 0), 200) << c.golden << ": the shadow is drawn";
        ExpectPixel(image, 20, 10, 255, 255, 255, 0, c.golden);
    }
    // Display quality 0 draws no shadow.
    const RGBImage fast = Draw(0);
    ExpectPixel(fast, 163, 113, 255, 255, 255, 0, "quality 0");

    const RGBImage print = RenderForPrint(m_db, m_spread, 150, {0, 0, 240, 160});
    EXPECT_TRUE(MatchesGolden(print, Golden("shadow-print.png"), kMaxDifference, kMinPSNR));
}

TEST_F(XPDrawing, FeatherCornersSharpRoundedDiffused)
{
    const UID blue = Swatch("Blue", {0, 0, 1});
    std::vector<UID> frames;
    for (int32_t i = 0; i < 3; ++i) {
        const double left = 10 + i * 78.0;
        frames.push_back(m_host.NewFrame(m_db, m_spread, {left, 30, left + 64, 130}, blue));
        CXPVignetteData v;
        v.mode = 3;
        v.width = 12;
        v.corners = i;
        ASSERT_EQ(m_host.ApplyVignette(UIDList(m_db, {frames.back()}), v,
                                       {T::kVignetteMode, T::kVignetteWidth, T::kVignetteCorners}),
                  0);
    }
    const RGBImage image = Draw(2);
    EXPECT_TRUE(MatchesGolden(image, Golden("feathers.png"), kMaxDifference, kMinPSNR));
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t left = 10 + i * 78;
        ExpectPixel(image, left + 32, 80, 0, 0, 255, 6, "the middle is opaque");
        EXPECT_GT(image.At(left + 2, 80, 0), 100) << "the edge fades, corners " << i;
    }
    // The corners differ: sharp keeps more of the corner than rounded.
    EXPECT_LT(image.At(10 + 6, 36, 0), image.At(88 + 6, 36, 0));
}

TEST_F(XPDrawing, MultiplyAtHalfOpacityOverColour)
{
    m_host.NewFrame(m_db, m_spread, {20, 20, 140, 120}, Swatch("Yellow", {1, 1, 0}));
    const UID top = m_host.NewFrame(m_db, m_spread, {80, 50, 220, 150}, Swatch("Cyan", {0, 1, 1}));
    CXPTransparencyData t;
    t.blendMode = 1;
    t.opacity = 50;
    ASSERT_EQ(m_host.ApplyTransparency(UIDList(m_db, {top}), t, {T::kBlendMode, T::kOpacity}), 0);
    const RGBImage image = Draw(2);
    EXPECT_TRUE(MatchesGolden(image, Golden("multiply-50.png"), kMaxDifference, kMinPSNR));
    // Over yellow: (1,1,0) x (0,1,1) = (0,1,0), half of it over yellow.
    ExpectPixel(image, 110, 90, 128, 255, 0, 3, "over yellow");
    // Over white: multiply leaves cyan, half over white.
    ExpectPixel(image, 180, 130, 128, 255, 255, 3, "over white");
}

TEST_F(XPDrawing, KnockoutGroupShowsOnlyItsTopItemWhereTheyOverlap)
{
    const UID red = m_host.NewFrame(m_db, m_spread, {20, 20, 140, 120}, Swatch("Red", {1, 0, 0}));
    const UID blue = m_host.NewFrame(m_db, m_spread, {80, 50, 220, 150}, Swatch("Blue", {0, 0, 1}));
    CXPTransparencyData half;
    half.opacity = 50;
    ASSERT_EQ(m_host.ApplyTransparency(UIDList(m_db, {red, blue}), half, {T::kOpacity}), 0);
    const UID group = m_host.NewGroup(m_db, {red, blue});

    const RGBImage plain = Draw(2);
    // Without knockout the blue is over the half red: (128, 64, 191).
    ExpectPixel(plain, 110, 90, 128, 64, 191, 3, "no knockout");

    CXPTransparencyData knockout;
    knockout.knockoutGroup = kTrue;
    ASSERT_EQ(m_host.ApplyTransparency(UIDList(m_db, {group}), knockout, {T::kKnockoutGroup}), 0);
    const RGBImage image = Draw(2);
    EXPECT_TRUE(MatchesGolden(image, Golden("knockout-group.png"), kMaxDifference, kMinPSNR));
    ExpectPixel(image, 110, 90, 128, 128, 255, 3, "knockout: blue over white");
    ExpectPixel(image, 40, 40, 255, 128, 128, 3, "the red alone");
}

// ---- overprint preview ------------------------------------------------------------------

class XPOverprint : public XPDrawing {
protected:
    // n spot swatches, each filling a frame; their alternates are CMYK.
    std::vector<UID> SpotFrames(int n)
    {
        std::vector<UID> frames;
        for (int i = 0; i < n; ++i) {
            const std::string name = "Spot " + std::to_string(i + 1);
            const double c = (i % 4 == 0) ? 0.9 : 0.1 * (i % 3), m = (i % 4 == 1) ? 0.9 : 0.1 * (i % 2),
                         y = (i % 4 == 2) ? 0.9 : 0.05 * i, k = (i % 4 == 3) ? 0.6 : 0;
            const UID spot = m_host.NewSwatch(m_db, name.c_str(), true, kColorSpaceKindCMYK, {c, m, y, k});
            const double left = 8 + (i % 5) * 46.0, top = 12 + (i / 5) * 70.0;
            frames.push_back(m_host.NewFrame(m_db, m_spread, {left, top, left + 38, top + 58}, spot));
        }
        return frames;
    }
    RGBImage DrawWithPreview(IZelUnknown** window)
    {
        return RenderSpreadWith(
            m_db, m_spread, 1.0, 240, 160, 2,
            [](IZelUnknown* w) {
                InterfacePtr<IXPOverprintPreview> preview(w, IXPOverprintPreview::kDefaultIID);
                ASSERT_TRUE(preview);
                preview->SetOn(1);
            },
            window);
    }
};

TEST_F(XPOverprint, TenSpotInksCompositeWithTheProcessImage)
{
    SpotFrames(10);
    IZelUnknown* raw = nullptr;
    const RGBImage image = DrawWithPreview(&raw);
    InterfacePtr<IZelUnknown> window(raw);
    EXPECT_TRUE(MatchesGolden(image, Golden("overprint-10-spots.png"), kMaxDifference, kMinPSNR));
    // Every plate shows: each frame's middle carries its ink.
    for (int i = 0; i < 10; ++i) {
        const int32_t x = 8 + (i % 5) * 46 + 19, y = 12 + (i / 5) * 70 + 29;
        const int sum = image.At(x, y, 0) + image.At(x, y, 1) + image.At(x, y, 2);
        EXPECT_LT(sum, 3 * 250) << "spot " << i + 1;
    }
    InterfacePtr<IXPOverprintPreview> preview(window, IXPOverprintPreview::kDefaultIID);
    EXPECT_EQ(preview->IsOn(), 1);
    XPHost::Cmds()->ProcessScheduledCommands();
    EXPECT_TRUE(vistrel::TheDialogScript(m_host.Host())->Alerts().empty());
    host::CloseLayoutWindow(window);
}

TEST_F(XPOverprint, ElevenSpotInksScheduleTheWarningAndTurnThePreviewOff)
{
    SpotFrames(11);
    IZelUnknown* raw = nullptr;
    DrawWithPreview(&raw);
    InterfacePtr<IZelUnknown> window(raw);
    InterfacePtr<IXPOverprintPreview> preview(window, IXPOverprintPreview::kDefaultIID);
    EXPECT_EQ(preview->IsOn(), 0);
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host.Host());
    EXPECT_TRUE(script->Alerts().empty()) << "scheduled, not shown while drawing";
    XPHost::Cmds()->ProcessScheduledCommands();
    ASSERT_EQ(script->Alerts().size(), 1u);
    EXPECT_NE(script->Alerts()[0].find("more than 10 spot colors"), std::string::npos) << script->Alerts()[0];
    host::CloseLayoutWindow(window);
}

} // namespace
