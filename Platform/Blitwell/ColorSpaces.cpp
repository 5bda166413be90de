// Colour spaces and profiles, and what a colour of a space looks like: the
// ports paint in sRGB, the composite port in the inks of its plates. Device
// CMYK is the plain press model (each ink takes away its complement, black
// everything); calibrated spaces convert through their profile and the
// colour engine.
#include "Platform/Blitwell/BlitwellObjects.h"

#include <algorithm>
#include <new>

namespace blitwell {

namespace {

// The 0 for families without a device model, Separation among them, is what NewColorSpaceBase
// takes as its sign to refuse.
int32_t ComponentsOf(int32_t family)
{
    return family == kBlitwellFamilyGray ? 1 : family == kBlitwellFamilyRGB ? 3 : family == kBlitwellFamilyCMYK ? 4 : 0;
}

// The inverse of ComponentsOf. A profile of, say, two channels gives -1, and
// BlitwellNewColorSpaceCal then makes no space for it.
int32_t FamilyOfChannels(int32_t channels)
{
    return channels == 1 ? kBlitwellFamilyGray : channels == 3 ? kBlitwellFamilyRGB : channels == 4 ? kBlitwellFamilyCMYK : -1;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Takes out as much black as the brightest channel allows, then scales the other inks to what is
// left, so that FamilyToRGB gives the same colour back. With (0.5, 0.25, 0), k is 0.5 and the inks
// are (0, 0.5, 1, 0.5); the way back gives 0.5, 0.5 * 0.5 = 0.25 and 0.
void RGBToCMYK(const float rgb[3], float cmyk[4])
{
    const float k = 1.0f - std::max({Clamp01(rgb[0]), Clamp01(rgb[1]), Clamp01(rgb[2])});
    const float rest = 1.0f - k;
    cmyk[3] = k;
    // For black, rest is 0 and the division would be 0 / 0; the threshold makes it black ink
    // alone.
    for (int i = 0; i < 3; ++i)
        cmyk[i] = rest > 1e-6f ? Clamp01((1.0f - Clamp01(rgb[i]) - k) / rest) : 0.0f;
}

// Builds a new transform on every call, which the caller has to release. Null means the profile
// carries its own transforms or the engine could not build one.
HuelaneTransform ToXYZTransform(Profile& p)
{
    if (p.byIntent[0])
        return nullptr; // a profile of transforms converts with its own
    HuelaneProfile xyz = Huelane_ProfileFromCode(kHuelaneProfileXYZ);
    HuelaneTransform t = nullptr;
    // With a source profile the incoming values are the source's, so they go through source to icc
    // first and from there to XYZ. The engine's calls name the destination first, and the joined
    // transform likewise takes the later step first; swapping them would run the conversion
    // backwards.
    if (p.source) {
        HuelaneTransform first = Huelane_MakeColorTransform(p.icc, p.source, p.intent, 0);
        HuelaneTransform second = Huelane_MakeColorTransform(xyz, p.icc, p.intent, 0);
        t = Huelane_ConcatTransforms(second, first);
        Huelane_UnReferenceTransform(first);
        Huelane_UnReferenceTransform(second);
    } else {
        t = Huelane_MakeColorTransform(xyz, p.icc, p.intent, 0);
    }
    Huelane_UnReferenceProfile(xyz);
    return t;
}

// XYZ (D50, as the profile connection space has it) to sRGB 0 to 1.
bool XYZToRGB(const float* xyz, float* rgb, int32_t count)
{
    // Sets up and drops its transform on each call, so it pays to pass many colours at once. Both
    // buffers hold three floats per colour.
    HuelaneProfile xyzProfile = Huelane_ProfileFromCode(kHuelaneProfileXYZ);
    HuelaneProfile srgb = Huelane_ProfileFromCode(kHuelaneProfileSRGB);
    HuelaneTransform t = Huelane_MakeColorTransform(srgb, xyzProfile, 1, 0);
    const bool ok = t && Huelane_ApplyTransform(t, xyz, rgb, count) == kHuelaneNoError;
    Huelane_UnReferenceTransform(t);
    Huelane_UnReferenceProfile(xyzProfile);
    Huelane_UnReferenceProfile(srgb);
    return ok;
}

} // namespace

// Drops the references taken when the profile was made, and the joined transform that ProfileToRGB
// keeps in toRGB.
Profile::~Profile()
{
    Huelane_UnReferenceProfile(icc);
    Huelane_UnReferenceProfile(source);
    for (HuelaneTransform t : byIntent)
        Huelane_UnReferenceTransform(t);
    Huelane_UnReferenceTransform(toRGB);
}

// Writes three floats per colour. An ICC profile has its transform built anew for each call, while
// a profile of transforms applies the stored one for its intent.
bool ProfileToXYZ(Profile& p, const float* in, float* out, int32_t count)
{
    // The first slot speaks for all four: BlitwellNewColorProfileFromHuelaneTrans refuses a set
    // with one missing.
    if (p.byIntent[0]) {
        HuelaneTransform t = p.byIntent[std::clamp(p.intent, 0, 3)];
        return Huelane_ApplyTransform(t, in, out, count) == kHuelaneNoError;
    }
    HuelaneTransform t = ToXYZTransform(p);
    const bool ok = t && Huelane_ApplyTransform(t, in, out, count) == kHuelaneNoError;
    Huelane_UnReferenceTransform(t);
    return ok;
}

// Converts in one step through a transform built at the first call and kept in the profile, or in
// two steps by way of XYZ when there is no such transform.
bool ProfileToRGB(Profile& p, const float* in, float* rgb, int32_t count)
{
    {
        // The lock lets one thread build the transform while others wait for it. toRGBFailed
        // remembers a failure, so a profile the engine cannot join is not tried again for every
        // colour.
        std::lock_guard lock(p.mutex);
        if (!p.toRGB && !p.toRGBFailed && !p.byIntent[0]) {
            HuelaneProfile srgb = Huelane_ProfileFromCode(kHuelaneProfileSRGB);
            HuelaneProfile xyz = Huelane_ProfileFromCode(kHuelaneProfileXYZ);
            HuelaneTransform toXYZ = ToXYZTransform(p);
            // The step from XYZ to sRGB uses intent 1 whatever the profile's intent is; that one
            // has already been applied on the way to XYZ.
            HuelaneTransform last = Huelane_MakeColorTransform(srgb, xyz, 1, 0);
            p.toRGB = Huelane_ConcatTransforms(last, toXYZ);
            p.toRGBFailed = p.toRGB == nullptr;
            Huelane_UnReferenceTransform(toXYZ);
            Huelane_UnReferenceTransform(last);
            Huelane_UnReferenceProfile(srgb);
            Huelane_UnReferenceProfile(xyz);
        }
    }
    if (p.toRGB)
        return Huelane_ApplyTransform(p.toRGB, in, rgb, count) == kHuelaneNoError;
    // Profiles of transforms always come this way, and ICC profiles do when the joined transform
    // could not be made.
    std::vector<float> xyz(size_t(count) * 3);
    return ProfileToXYZ(p, in, xyz.data(), count) && XYZToRGB(xyz.data(), rgb, count);
}

// Knows the three device families only and returns false for others, leaving rgb untouched. c must
// hold as many values as the family has components.
bool FamilyToRGB(int32_t family, const float* c, float rgb[3])
{
    switch (family) {
    case kBlitwellFamilyGray:
        rgb[0] = rgb[1] = rgb[2] = Clamp01(c[0]);
        return true;
    case kBlitwellFamilyRGB:
        for (int i = 0; i < 3; ++i)
            rgb[i] = Clamp01(c[i]);
        return true;
    case kBlitwellFamilyCMYK:
        // Each ink and the black dim the channel in turn: cyan 0.5 with black 0.5 leaves red at
        // 0.5 * 0.5 = 0.25.
        for (int i = 0; i < 3; ++i)
            rgb[i] = (1.0f - Clamp01(c[i])) * (1.0f - Clamp01(c[3]));
        return true;
    default:
        return false;
    }
}

bool ToRGB(BlitwellObject space, const float* c, float rgb[3])
{
    ColorSpace* cs = As<ColorSpace>(space);
    if (!cs || !c)
        return false;
    switch (cs->type) {
    case ColorSpace::Type::Base:
        return FamilyToRGB(cs->family, c, rgb);
    case ColorSpace::Type::Calibrated:
        // A profile that is missing or fails to convert is no error here: the colour falls back to
        // the plain formula of its family.
        if (Profile* p = As<Profile>(cs->profile.Get()); p && ProfileToRGB(*p, c, rgb, 1))
            return true;
        return FamilyToRGB(cs->family, c, rgb);
    case ColorSpace::Type::Separation: {
        // The tint scales the full-strength recipe: tints (0, 0.8, 1, 0) at 0.5 become (0, 0.4,
        // 0.5, 0) in the alternate space. The recursion goes one level deep, because a separation
        // is refused as an alternate.
        std::vector<float> alt(cs->tints.size());
        for (size_t i = 0; i < alt.size(); ++i)
            alt[i] = cs->tints[i] * Clamp01(c[0]);
        return ToRGB(cs->alternate.Get(), alt.data(), rgb);
    }
    }
    return false;
}

// Converts by the plain device formulas alone. Unlike ToRGB it does not consult the profile of a
// calibrated space, which counts as its family. out needs room for the components of the family
// asked for.
bool ToFamily(BlitwellObject space, const float* c, int32_t family, float* out)
{
    ColorSpace* cs = As<ColorSpace>(space);
    if (!cs || !c)
        return false;
    // Has to come before the family tests: FamilyToRGB refuses the separation family, so a spot
    // ink can only be converted through its alternate.
    if (cs->type == ColorSpace::Type::Separation) {
        std::vector<float> alt(cs->tints.size());
        for (size_t i = 0; i < alt.size(); ++i)
            alt[i] = cs->tints[i] * Clamp01(c[0]);
        return ToFamily(cs->alternate.Get(), alt.data(), family, out);
    }
    if (cs->family == family) {
        for (int32_t i = 0; i < cs->components; ++i)
            out[i] = Clamp01(c[i]);
        return true;
    }
    // Gray becomes black ink only, 0.25 giving 0.75. The other inks are set to exactly 0, which
    // Port::ApplyPlates relies on when an overprint skips plates without ink.
    if (family == kBlitwellFamilyCMYK && cs->family == kBlitwellFamilyGray) {
        out[0] = out[1] = out[2] = 0;
        out[3] = 1.0f - Clamp01(c[0]);
        return true;
    }
    float rgb[3];
    if (!FamilyToRGB(cs->family, c, rgb))
        return false;
    switch (family) {
    case kBlitwellFamilyGray:
        // The weights add up to 1, so white stays 1 and equal channels keep their value.
        out[0] = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
        return true;
    case kBlitwellFamilyRGB:
        std::copy(rgb, rgb + 3, out);
        return true;
    case kBlitwellFamilyCMYK:
        RGBToCMYK(rgb, out);
        return true;
    default:
        return false;
    }
}

// The second and third arguments have no effect.
BlitwellObject NewColorSpaceBase(int32_t family, int32_t, int32_t)
{
    const int32_t components = ComponentsOf(family);
    if (components == 0)
        return nullptr;
    return Handle(new (std::nothrow) ColorSpace(ColorSpace::Type::Base, family, components));
}

int32_t ColorSpaceGetFamily(BlitwellObject space)
{
    ColorSpace* cs = As<ColorSpace>(space);
    return cs ? cs->family : -1;
}

int32_t ColorSpaceGetNumComponents(BlitwellObject space)
{
    ColorSpace* cs = As<ColorSpace>(space);
    return cs ? cs->components : 0;
}

} // namespace blitwell

using namespace blitwell;

extern "C" {

BlitwellObject BlitwellNewColorSpaceBase(int32_t family, int32_t options, int32_t revision)
{
    return NewColorSpaceBase(family, options, revision);
}

int32_t BlitwellColorSpaceGetFamily(BlitwellObject space) { return ColorSpaceGetFamily(space); }
int32_t BlitwellColorSpaceGetNumComponents(BlitwellObject space) { return ColorSpaceGetNumComponents(space); }

// The space holds its own reference to the profile, so the caller may release theirs. A profile
// whose channel count is not 1, 3 or 4 gives null.
BlitwellObject BlitwellNewColorSpaceCal(BlitwellObject profile, int32_t, int32_t)
{
    Profile* p = As<Profile>(profile);
    const int32_t family = p ? FamilyOfChannels(p->channels) : -1;
    if (family < 0)
        return nullptr;
    auto* cs = new (std::nothrow) ColorSpace(ColorSpace::Type::Calibrated, family, p->channels);
    if (cs)
        cs->profile = Ref::Retain(profile);
    return Handle(cs);
}

BlitwellObject BlitwellNewColorSpaceSeparation(const char* name, BlitwellObject alternate, const float* tints,
                                               int32_t, int32_t, float density)
{
    ColorSpace* alt = As<ColorSpace>(alternate);
    if (!name || !*name || !alt || alt->type == ColorSpace::Type::Separation || !tints)
        return nullptr;
    auto* cs = new (std::nothrow) ColorSpace(ColorSpace::Type::Separation, kBlitwellFamilySeparation, 1);
    if (!cs)
        return nullptr;
    cs->name = name;
    cs->alternate = Ref::Retain(alternate);
    // Reads one float for each component of the alternate, so the caller's array must be at least
    // that long; it is copied and need not live on.
    cs->tints.assign(tints, tints + alt->components);
    cs->density = density;
    return Handle(cs);
}

// Hands out a new reference for the caller to release.
BlitwellObject BlitwellColorSpaceGetProfile(BlitwellObject space)
{
    ColorSpace* cs = As<ColorSpace>(space);
    return cs && cs->type == ColorSpace::Type::Calibrated ? AddRef(cs->profile.Get()) : nullptr;
}

// The pointer belongs to the space and dies with it. Null for other kinds of space, which is how
// the ports tell a spot ink from other colours.
const char* BlitwellColorSpaceGetName(BlitwellObject space)
{
    ColorSpace* cs = As<ColorSpace>(space);
    return cs && cs->type == ColorSpace::Type::Separation ? cs->name.c_str() : nullptr;
}

// Returns 0 on success and 1 on failure.
int32_t BlitwellColorSpaceToRGB(BlitwellObject space, const float* components, float* rgb)
{
    return rgb && ToRGB(space, components, rgb) ? 0 : 1;
}

BlitwellObject BlitwellNewColorProfileICCProfile(int32_t intent, HuelaneProfile profile, HuelaneProfile source)
{
    if (!profile || intent < 0 || intent > 3)
        return nullptr;
    auto* p = new (std::nothrow) Profile;
    if (!p)
        return nullptr;
    p->intent = intent;
    p->icc = Huelane_ReferenceProfile(profile);
    p->source = Huelane_ReferenceProfile(source);
    // Colours come in as values of the source profile when there is one, so its channel count is
    // the one that matters to callers.
    p->channels = Huelane_ProfileGetChannels(source ? source : profile);
    return Handle(p);
}

BlitwellObject BlitwellNewColorProfileFromHuelaneTrans(int32_t, HuelaneTransform perceptual, HuelaneTransform relative,
                                                       HuelaneTransform absolute, HuelaneTransform saturation)
{
    // Saturation and absolute change places against the parameter order, so that the index is the
    // intent: 0 perceptual, 1 relative, 2 saturation, 3 absolute.
    HuelaneTransform all[4] = {perceptual, relative, saturation, absolute}; // by intent
    const int32_t channels = Huelane_TransformGetChannels(perceptual, 0);
    // Every transform must write three channels, as ProfileToXYZ has room for three per colour,
    // and all must read the same number, since the profile reports a single count.
    for (HuelaneTransform t : all)
        if (!t || Huelane_TransformGetChannels(t, 1) != 3 || Huelane_TransformGetChannels(t, 0) != channels)
            return nullptr;
    auto* p = new (std::nothrow) Profile;
    if (!p)
        return nullptr;
    for (int i = 0; i < 4; ++i)
        p->byIntent[i] = Huelane_ReferenceTransform(all[i]);
    p->intent = 0;
    p->channels = channels;
    return Handle(p);
}

int32_t BlitwellColorProfileGetIntent(BlitwellObject profile)
{
    Profile* p = As<Profile>(profile);
    return p ? p->intent : -1;
}

HuelaneProfile BlitwellColorProfileGetICCProfile(BlitwellObject profile)
{
    Profile* p = As<Profile>(profile);
    return p ? Huelane_ReferenceProfile(p->icc) : nullptr;
}

// in holds the profile's channels for each of count colours, out three floats for each.
int32_t BlitwellColorProfileToXYZ(BlitwellObject profile, const float* in, float* out, int32_t count)
{
    Profile* p = As<Profile>(profile);
    return p && in && out && count >= 0 && ProfileToXYZ(*p, in, out, count) ? 0 : 1;
}

} // extern "C"
