// The colour engine against lcms2 itself on the ICC profiles that
// Ghostscript ships: chains convert as one extended transform would.
#include "Platform/Huelane/Huelane.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Checks the engine's C entry points: profile equality and refusals, a concatenated chain against
// a transform built directly with lcms2, the arithmetic of the built-in CMYK, and null arguments.
// Two tests need the profiles Ghostscript installs; ReadPeerProfile takes the first directory that
// has the file. A missing file records a failure and yields no bytes, which
// Huelane_NewProfileFromICC turns into null, so those tests stop at their first assertion.
std::vector<uint8_t> ReadPeerProfile(const std::string& name)
{
    for (const auto& dir : std::filesystem::directory_iterator("/usr/share/ghostscript")) {
        const auto path = dir.path() / "iccprofiles" / name;
        if (std::filesystem::exists(path)) {
            std::ifstream in(path, std::ios::binary);
            return {std::istreambuf_iterator<char>(in), {}};
        }
    }
    ADD_FAILURE() << "no Ghostscript profile " << name;
    return {};
}

// The byte vectors must be declared before the handles: members initialise in that order, and each
// handle is opened from its vector. The destructor can run with null handles, as releasing null
// does nothing.
struct Profiles {
    std::vector<uint8_t> cmykBytes = ReadPeerProfile("default_cmyk.icc");
    std::vector<uint8_t> rgbBytes = ReadPeerProfile("default_rgb.icc");
    HuelaneProfile cmyk = Huelane_NewProfileFromICC(cmykBytes.data(), uint32_t(cmykBytes.size()));
    HuelaneProfile rgb = Huelane_NewProfileFromICC(rgbBytes.data(), uint32_t(rgbBytes.size()));
    ~Profiles()
    {
        Huelane_UnReferenceProfile(cmyk);
        Huelane_UnReferenceProfile(rgb);
    }
};

TEST(Huelane, ProfilesAreEqualByTheirBytes)
{
    Profiles p;
    ASSERT_NE(p.cmyk, nullptr);
    HuelaneProfile again = Huelane_NewProfileFromICC(p.cmykBytes.data(), uint32_t(p.cmykBytes.size()));
    EXPECT_EQ(Huelane_ProfilesEqual(p.cmyk, again), 1);
    EXPECT_EQ(Huelane_ProfilesEqual(p.cmyk, p.rgb), 0);
    EXPECT_EQ(Huelane_ProfilesEqual(p.cmyk, nullptr), 0);
    EXPECT_EQ(Huelane_ProfileGetChannels(p.cmyk), 4);
    EXPECT_EQ(Huelane_NewProfileFromICC(p.cmykBytes.data(), 100), nullptr);
    // 200 bytes get past the engine's own 128-byte minimum, unlike the 100 above, so here lcms2
    // itself has to refuse the damaged profile.
    std::vector<uint8_t> cut(p.cmykBytes.begin(), p.cmykBytes.begin() + 200);
    EXPECT_EQ(Huelane_NewProfileFromICC(cut.data(), uint32_t(cut.size())), nullptr);
    Huelane_UnReferenceProfile(again);
    EXPECT_EQ(Huelane_ProfileFromCode(0x41424344), nullptr);
    // A built-in is one shared record, so the handles match and the test releases neither.
    EXPECT_EQ(Huelane_ProfileFromCode(kHuelaneProfileXYZ), Huelane_ProfileFromCode(kHuelaneProfileXYZ));
}

// CMYK -> RGB -> XYZ as two made transforms concatenated, against lcms2's
// extended transform over the same profiles with the same intents.
TEST(Huelane, AConcatenationConvertsAsOneMultiprofileTransform)
{
    Profiles p;
    HuelaneProfile xyz = Huelane_ProfileFromCode(kHuelaneProfileXYZ);
    HuelaneTransform first = Huelane_MakeColorTransform(p.rgb, p.cmyk, INTENT_PERCEPTUAL, 0);
    HuelaneTransform second = Huelane_MakeColorTransform(xyz, p.rgb, INTENT_RELATIVE_COLORIMETRIC, 0);
    HuelaneTransform chain = Huelane_ConcatTransforms(second, first);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(Huelane_TransformGetChannels(chain, 0), 4);
    EXPECT_EQ(Huelane_TransformGetChannels(chain, 1), 3);

    // Four colours: bare paper, solid cyan, a light mix, and solid black over 30 percent of the
    // other inks. At three XYZ values each they need 12 floats.
    const std::vector<float> ink = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0.25f, 0.1f, 0.3f, 0.3f, 0.3f, 1};
    std::vector<float> ours(12);
    ASSERT_EQ(Huelane_ApplyTransform(chain, ink.data(), ours.data(), 4), kHuelaneNoError);

    // The RGB profile twice: left as a destination, entered as a source.
    cmsHPROFILE h[4] = {cmsOpenProfileFromMem(p.cmykBytes.data(), cmsUInt32Number(p.cmykBytes.size())),
                        cmsOpenProfileFromMem(p.rgbBytes.data(), cmsUInt32Number(p.rgbBytes.size())),
                        cmsOpenProfileFromMem(p.rgbBytes.data(), cmsUInt32Number(p.rgbBytes.size())),
                        cmsCreateXYZProfile()};
    // Each made transform puts its intent on both of its profiles, so the pair joins as 0, 0, 1,
    // 1.
    cmsUInt32Number intents[4] = {INTENT_PERCEPTUAL, INTENT_PERCEPTUAL, INTENT_RELATIVE_COLORIMETRIC,
                                  INTENT_RELATIVE_COLORIMETRIC};
    cmsBool bpc[4] = {FALSE, FALSE, FALSE, FALSE};
    cmsFloat64Number adapt[4] = {1, 1, 1, 1};
    cmsHTRANSFORM reference = cmsCreateExtendedTransform(nullptr, 4, h, bpc, intents, adapt, nullptr, 0, TYPE_CMYK_FLT,
                                                         TYPE_XYZ_FLT, cmsFLAGS_NOCACHE);
    ASSERT_NE(reference, nullptr);
    // lcms2 takes CMYK floats as percentages, so 0.25 must go in as 25; the XYZ output needs no
    // scaling on either side.
    std::vector<float> percent(ink);
    for (float& v : percent)
        v *= 100;
    std::vector<float> theirs(12);
    cmsDoTransform(reference, percent.data(), theirs.data(), 4);
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_NEAR(ours[i], theirs[i], 1e-6) << i;
    cmsDeleteTransform(reference);
    for (cmsHPROFILE x : h)
        cmsCloseProfile(x);

    // Paper white is the brightest colour, solid black nearly dark.
    EXPECT_GT(ours[1], ours[10]);
    // Index 10 is Y of the fourth colour, 3 * 3 + 1, and index 1 is Y of the first.
    EXPECT_LT(ours[10], 0.1f);
    for (HuelaneTransform t : {first, second, chain})
        Huelane_UnReferenceTransform(t);
    Huelane_UnReferenceProfile(xyz);
}

TEST(Huelane, ThePressProfileTakesLightAwayInkByInk)
{
    HuelaneProfile press = Huelane_ProfileFromCode(kHuelaneProfileCMYK);
    HuelaneProfile srgb = Huelane_ProfileFromCode(kHuelaneProfileSRGB);
    HuelaneTransform toRGB = Huelane_MakeColorTransform(srgb, press, INTENT_RELATIVE_COLORIMETRIC, 0);
    HuelaneTransform toInk = Huelane_MakeColorTransform(press, srgb, INTENT_RELATIVE_COLORIMETRIC, 0);
    const float ink[] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    float rgb[9];
    ASSERT_EQ(Huelane_ApplyTransform(toRGB, ink, rgb, 3), kHuelaneNoError);
    // Paper keeps all light, cyan removes only red, and black removes everything. Table
    // interpolation and the trip through Lab cost a little accuracy, hence the tolerance.
    const float want[] = {1, 1, 1, 0, 1, 1, 0, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(rgb[i], want[i], 0.02) << i;
    // Pure red has a channel at 1, so black is 0; green and blue at 0 then call for full magenta
    // and yellow.
    const float red[] = {1, 0, 0};
    float back[4];
    ASSERT_EQ(Huelane_ApplyTransform(toInk, red, back, 1), kHuelaneNoError);
    EXPECT_NEAR(back[0], 0, 0.05);
    EXPECT_NEAR(back[1], 1, 0.05);
    EXPECT_NEAR(back[2], 1, 0.05);
    EXPECT_NEAR(back[3], 0, 0.05);
    Huelane_UnReferenceTransform(toRGB);
    Huelane_UnReferenceTransform(toInk);
}

TEST(Huelane, NilIsRefused)
{
    EXPECT_EQ(Huelane_MakeColorTransform(nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(Huelane_ConcatTransforms(nullptr, nullptr), nullptr);
    HuelaneProfile xyz = Huelane_ProfileFromCode(kHuelaneProfileXYZ);
    EXPECT_EQ(Huelane_MakeColorTransform(xyz, xyz, 4, 0), nullptr);
    float out[3];
    // The null transform is rejected before the buffers are read, so out can stay uninitialised.
    EXPECT_EQ(Huelane_ApplyTransform(nullptr, out, out, 1), kHuelaneGeneralError);
    EXPECT_EQ(Huelane_UnReferenceProfile(nullptr), kHuelaneNoError);
}

} // namespace
