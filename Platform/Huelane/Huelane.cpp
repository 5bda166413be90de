// Profiles and transform chains over lcms2. A chain converts through one
// extended transform of lcms2 (one intent per profile), built on first use.
#include "Platform/Huelane/Huelane.h"

#include <lcms2.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

// Converts colours between ICC profiles through lcms2, with counted handles on profiles and
// transforms. A profile is parsed and serialised when made; a transform starts as a plain list of
// profiles with intents, and is linked only when Huelane_ApplyTransform asks Linked for the lcms2
// handle. Concatenation joins two such lists into a new chain with its own references, so its
// inputs can be released in any order. The built-in profiles are made on demand and sit outside
// the counting. HuelaneRegister hands the entry points to a broker.
struct HuelaneProfileRec {
    std::atomic<int32_t> refs{1};
    cmsHPROFILE handle = nullptr;
    std::vector<uint8_t> bytes; // the serialised profile: equality is byte equality
    bool builtIn = false;       // a process-wide built-in, never freed
    ~HuelaneProfileRec()
    {
        if (handle)
            cmsCloseProfile(handle);
    }
};

// The steps are fixed once NewChain has filled them, so other methods read them without the mutex,
// which guards only handle and failed. Each step owns a profile reference that the destructor
// gives back.
struct HuelaneTransformRec {
    struct Step {
        HuelaneProfile profile; // one reference
        int32_t intent;         // the link into this step (the first step: the link out of it)
    };
    std::atomic<int32_t> refs{1};
    std::vector<Step> steps;
    std::mutex mutex;
    cmsHTRANSFORM handle = nullptr;
    // Remembers a refused link, so later calls fail at once without asking lcms2 again.
    bool failed = false;
    ~HuelaneTransformRec()
    {
        if (handle)
            cmsDeleteTransform(handle);
        for (Step& s : steps)
            Huelane_UnReferenceProfile(s.profile);
    }
};

namespace {

constexpr int32_t kMaxChain = 64; // profiles in one chain

bool Serialise(cmsHPROFILE handle, std::vector<uint8_t>& bytes)
{
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(handle, nullptr, &size) || size == 0)
        return false;
    bytes.resize(size);
    return cmsSaveProfileToMem(handle, bytes.data(), &size) != 0;
}

// Takes ownership of the handle on each path: it ends in the returned record or is closed here. A
// null handle gives null, so callers need no check of their own.
HuelaneProfile Wrap(cmsHPROFILE handle, bool builtIn)
{
    if (!handle)
        return nullptr;
    auto* p = new (std::nothrow) HuelaneProfileRec;
    if (!p) {
        cmsCloseProfile(handle);
        return nullptr;
    }
    p->handle = handle;
    p->builtIn = builtIn;
    // The record already holds the handle, so deleting it also closes the profile.
    if (!Serialise(handle, p->bytes)) {
        delete p;
        return nullptr;
    }
    return p;
}

int32_t ChannelsOf(cmsColorSpaceSignature space) { return int32_t(cmsChannelsOf(space)); }

// lcms2 carries CMYK floats as percentages; the layer as 0 to 1.
float ScaleOf(cmsColorSpaceSignature space) { return space == cmsSigCmykData ? 100.0f : 1.0f; }

// ---- the built-in press CMYK ----------------------------------------------------

// Ink to light: each ink takes away its complement, black takes away all.
void InkToRGB(const double cmyk[4], double rgb[3])
{
    // Each light channel is what its own ink and black let through: inks 0, 0.5, 1 with black 0.2
    // give 0.8, 0.4, 0.
    for (int i = 0; i < 3; ++i)
        rgb[i] = (1.0 - cmyk[i]) * (1.0 - cmyk[3]);
}

// Light to ink with full gray replacement.
void RGBToInk(const double rgb[3], double cmyk[4])
{
    // A Lab table node can lie outside sRGB and come back below 0 or above 1, hence the clamp.
    const double r = std::clamp(rgb[0], 0.0, 1.0), g = std::clamp(rgb[1], 0.0, 1.0), b = std::clamp(rgb[2], 0.0, 1.0);
    // Black is the complement of the brightest channel, which leaves at least one coloured ink at
    // zero: light 0.8, 0.4, 0 gives black 0.2 and inks 0, 0.5, 1.
    const double k = 1.0 - std::max({r, g, b});
    cmyk[3] = k;
    const double rest = 1.0 - k;
    // With no light at all rest is 0; the test avoids the division and leaves the coloured inks at
    // zero.
    cmyk[0] = rest > 1e-9 ? (1.0 - r - k) / rest : 0.0;
    cmyk[1] = rest > 1e-9 ? (1.0 - g - k) / rest : 0.0;
    cmyk[2] = rest > 1e-9 ? (1.0 - b - k) / rest : 0.0;
}

// Cargo for the two samplers; BuildPressCMYK must keep both transforms alive until sampling is
// done.
struct PressSampling {
    cmsHTRANSFORM toLab;   // sRGB double -> Lab double
    cmsHTRANSFORM fromLab; // Lab double -> sRGB double
};

cmsInt32Number SampleInkToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    auto* s = static_cast<PressSampling*>(cargo);
    double cmyk[4], rgb[3];
    for (int i = 0; i < 4; ++i)
        cmyk[i] = in[i] / 65535.0;
    InkToRGB(cmyk, rgb);
    cmsCIELab lab;
    cmsDoTransform(s->toLab, rgb, &lab, 1);
    // lut16 tables hold Lab in the ICC version 2 encoding, so both samplers use the V2
    // conversions; version 4 puts L 100 at a different number.
    cmsFloat2LabEncodedV2(out, &lab);
    return 1;
}

cmsInt32Number SampleLabToInk(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    auto* s = static_cast<PressSampling*>(cargo);
    cmsCIELab lab;
    cmsLabEncoded2FloatV2(&lab, in);
    double rgb[3], cmyk[4];
    cmsDoTransform(s->fromLab, &lab, rgb, 1);
    RGBToInk(rgb, cmyk);
    for (int i = 0; i < 4; ++i)
        out[i] = cmsUInt16Number(std::clamp(cmyk[i], 0.0, 1.0) * 65535.0 + 0.5);
    return 1;
}

// Samples the ink formulas into two lookup tables, ink to Lab and back, and writes them into a new
// output profile. The cleanup at the end runs on success and failure alike.
cmsHPROFILE BuildPressCMYK()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    PressSampling s{cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0),
                    cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0)};
    // lcms2 transforms do not need their profiles once created, so these can close before the
    // sampling.
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);
    cmsHPROFILE profile = nullptr;
    cmsPipeline* a2b = cmsPipelineAlloc(nullptr, 4, 3);
    cmsPipeline* b2a = cmsPipelineAlloc(nullptr, 3, 4);
    cmsStage* inkToLab = cmsStageAllocCLut16bit(nullptr, 17, 4, 3, nullptr);
    cmsStage* labToInk = cmsStageAllocCLut16bit(nullptr, 33, 3, 4, nullptr);
    if (s.toLab && s.fromLab && a2b && b2a && inkToLab && labToInk &&
        cmsStageSampleCLut16bit(inkToLab, SampleInkToLab, &s, 0) &&
        cmsStageSampleCLut16bit(labToInk, SampleLabToInk, &s, 0)) {
        cmsPipelineInsertStage(a2b, cmsAT_END, inkToLab);
        cmsPipelineInsertStage(b2a, cmsAT_END, labToInk);
        // The pipelines own the stages now; clearing the pointers keeps the cleanup below from
        // freeing them a second time.
        inkToLab = labToInk = nullptr;
        profile = cmsCreateProfilePlaceholder(nullptr);
    }
    if (profile) {
        cmsSetProfileVersion(profile, 2.1); // its tables are written as lut16 (ICC.1:2001 §6.5.7)
        cmsSetDeviceClass(profile, cmsSigOutputClass);
        cmsSetColorSpace(profile, cmsSigCmykData);
        cmsSetPCS(profile, cmsSigLabData);
        cmsMLU* text = cmsMLUalloc(nullptr, 1);
        cmsMLUsetASCII(text, "en", "US", "Plain press CMYK");
        // cmsWriteTag stores its own copy, so the text and pipelines are still freed here. Only
        // the tables for intent 0 are written; lcms2 falls back to them for the other intents.
        const bool ok = cmsWriteTag(profile, cmsSigProfileDescriptionTag, text) &&
                        cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ()) &&
                        cmsWriteTag(profile, cmsSigAToB0Tag, a2b) && cmsWriteTag(profile, cmsSigBToA0Tag, b2a);
        cmsMLUfree(text);
        if (!ok) {
            cmsCloseProfile(profile);
            profile = nullptr;
        }
    }
    if (inkToLab)
        cmsStageFree(inkToLab);
    if (labToInk)
        cmsStageFree(labToInk);
    if (a2b)
        cmsPipelineFree(a2b);
    if (b2a)
        cmsPipelineFree(b2a);
    if (s.toLab)
        cmsDeleteTransform(s.toLab);
    if (s.fromLab)
        cmsDeleteTransform(s.fromLab);
    return profile;
}

// Built-in profiles are made once and live with the process: a blending
// context asks for them per item drawn.
HuelaneProfile BuiltIn(uint32_t code)
{
    // One flag per profile, so asking for XYZ does not build the CMYK tables. A creation that
    // fails leaves null in made, and call_once does not try again.
    static std::once_flag once[3];
    static HuelaneProfile made[3] = {nullptr, nullptr, nullptr};
    int index = code == kHuelaneProfileXYZ ? 0 : code == kHuelaneProfileSRGB ? 1 : code == kHuelaneProfileCMYK ? 2 : -1;
    if (index < 0)
        return nullptr;
    std::call_once(once[index], [&] {
        cmsHPROFILE h = index == 0 ? cmsCreateXYZProfile() : index == 1 ? cmsCreate_sRGBProfile() : BuildPressCMYK();
        made[index] = Wrap(h, true);
    });
    return made[index];
}

// The extended transform of the chain, made once; null when lcms2 cannot link it.
cmsHTRANSFORM Linked(HuelaneTransform t)
{
    // Two threads may apply a new transform at once; the lock lets one build the link while the
    // other waits and then finds it.
    std::lock_guard lock(t->mutex);
    if (t->handle || t->failed)
        return t->handle;
    const size_t n = t->steps.size();
    std::vector<cmsHPROFILE> profiles(n);
    std::vector<cmsUInt32Number> intents(n);
    std::vector<cmsBool> bpc(n, FALSE);
    std::vector<cmsFloat64Number> adaptation(n, 1.0);
    for (size_t i = 0; i < n; ++i) {
        profiles[i] = t->steps[i].profile->handle;
        intents[i] = cmsUInt32Number(t->steps[i].intent);
    }
    cmsHPROFILE first = profiles.front(), last = profiles.back();
    const cmsUInt32Number in = cmsFormatterForColorspaceOfProfile(first, 4, TRUE);
    const cmsUInt32Number out = cmsFormatterForColorspaceOfProfile(last, 4, TRUE);
    // lcms2 keeps a one-colour cache in a transform unless told not to; without it, threads can
    // share the handle after the lock is released.
    t->handle = cmsCreateExtendedTransform(nullptr, cmsUInt32Number(n), profiles.data(), bpc.data(), intents.data(),
                                           adaptation.data(), nullptr, 0, in, out, cmsFLAGS_NOCACHE);
    t->failed = t->handle == nullptr;
    return t->handle;
}

// Takes the profile references only after the length check and the allocation, so the failure
// returns have nothing to release. Joining chains of 40 and 30 profiles would make 70 and gives
// null.
HuelaneTransform NewChain(std::vector<HuelaneTransformRec::Step> steps)
{
    if (steps.size() < 2 || steps.size() > size_t(kMaxChain))
        return nullptr;
    auto* t = new (std::nothrow) HuelaneTransformRec;
    if (!t)
        return nullptr;
    for (auto& s : steps)
        Huelane_ReferenceProfile(s.profile);
    t->steps = std::move(steps);
    return t;
}

} // namespace

extern "C" {

HuelaneProfile Huelane_NewProfileFromICC(const void* bytes, uint32_t size)
{
    if (!bytes || size < 128)
        return nullptr;
    return Wrap(cmsOpenProfileFromMem(bytes, size), false);
}

HuelaneProfile Huelane_ProfileFromCode(uint32_t code) { return Huelane_ReferenceProfile(BuiltIn(code)); }

HuelaneProfile Huelane_ReferenceProfile(HuelaneProfile profile)
{
    // Built-ins skip the count here and in Huelane_UnReferenceProfile alike; the two tests must
    // stay in step.
    if (profile && !profile->builtIn)
        profile->refs.fetch_add(1);
    return profile;
}

int32_t Huelane_UnReferenceProfile(HuelaneProfile profile)
{
    // fetch_sub answers the count before the decrement, so 1 marks the last reference.
    if (profile && !profile->builtIn && profile->refs.fetch_sub(1) == 1)
        delete profile;
    return kHuelaneNoError;
}

int32_t Huelane_ProfilesEqual(HuelaneProfile a, HuelaneProfile b)
{
    if (!a || !b)
        return 0;
    return a == b || a->bytes == b->bytes ? 1 : 0;
}

int32_t Huelane_ProfileGetChannels(HuelaneProfile profile)
{
    return profile ? ChannelsOf(cmsGetColorSpace(profile->handle)) : 0;
}

// Only records the pair, source first, with the intent on both steps; the last argument is
// ignored. Profiles that lcms2 cannot link still give a transform here, and the error shows in
// Huelane_ApplyTransform.
HuelaneTransform Huelane_MakeColorTransform(HuelaneProfile destination, HuelaneProfile source, int32_t intent,
                                            int32_t)
{
    if (!destination || !source || intent < 0 || intent > 3)
        return nullptr;
    return NewChain({{source, intent}, {destination, intent}});
}

HuelaneTransform Huelane_ConcatTransforms(HuelaneTransform second, HuelaneTransform first)
{
    if (!second || !first)
        return nullptr;
    // Copying steps copies bare pointers; NewChain counts them. Steps keep their intents: A to B
    // with 0, joined to B to C with 1, gives A, B, B, C with 0, 0, 1, 1.
    std::vector<HuelaneTransformRec::Step> steps = first->steps;
    steps.insert(steps.end(), second->steps.begin(), second->steps.end());
    return NewChain(std::move(steps));
}

HuelaneTransform Huelane_ReferenceTransform(HuelaneTransform transform)
{
    if (transform)
        transform->refs.fetch_add(1);
    return transform;
}

int32_t Huelane_UnReferenceTransform(HuelaneTransform transform)
{
    if (transform && transform->refs.fetch_sub(1) == 1)
        delete transform;
    return kHuelaneNoError;
}

int32_t Huelane_TransformGetChannels(HuelaneTransform transform, int32_t output)
{
    if (!transform)
        return 0;
    HuelaneProfile p = output ? transform->steps.back().profile : transform->steps.front().profile;
    return Huelane_ProfileGetChannels(p);
}

int32_t Huelane_ApplyTransform(HuelaneTransform transform, const float* in, float* out, int32_t count)
{
    // A count of zero succeeds if the chain links; a negative one is refused before it can turn
    // into a huge size_t.
    if (!transform || !in || !out || count < 0)
        return kHuelaneGeneralError;
    cmsHTRANSFORM handle = Linked(transform);
    if (!handle)
        return kHuelaneGeneralError;
    const cmsColorSpaceSignature inSpace = cmsGetColorSpace(transform->steps.front().profile->handle);
    const cmsColorSpaceSignature outSpace = cmsGetColorSpace(transform->steps.back().profile->handle);
    const int32_t inChannels = ChannelsOf(inSpace), outChannels = ChannelsOf(outSpace);
    const float inScale = ScaleOf(inSpace), outScale = ScaleOf(outSpace);
    // The input is scaled in a copy, so the caller's colours stay untouched and in and out may
    // overlap. Half ink, 0.5, reaches lcms2 as 50.
    std::vector<float> source(size_t(count) * size_t(inChannels));
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = in[i] * inScale;
    cmsDoTransform(handle, source.data(), out, cmsUInt32Number(count));
    if (outScale != 1.0f)
        for (size_t i = 0; i < size_t(count) * size_t(outChannels); ++i)
            out[i] /= outScale;
    return kHuelaneNoError;
}

} // extern "C"

// ---- publishing -------------------------------------------------------------------

namespace {

constexpr const char* kInterface = "Huelane";

struct Published {
    const char* name;
    WrenloProc proc;
};

// Erases the signature so that unlike functions fit one table; a client must cast back to the
// exact type before calling.
template <class F>
WrenloProc AsProc(F f)
{
    return reinterpret_cast<WrenloProc>(f);
}

const Published kProcedures[] = {
    {"Huelane_ProfilesEqualProc2", AsProc(&Huelane_ProfilesEqual)},
    {"Huelane_MakeColorTransformProc2", AsProc(&Huelane_MakeColorTransform)},
    {"Huelane_ConcatTransformsProc2", AsProc(&Huelane_ConcatTransforms)},
    {"Huelane_ProfileFromCodeProc2", AsProc(&Huelane_ProfileFromCode)},
    {"Huelane_UnReferenceProfileProc2", AsProc(&Huelane_UnReferenceProfile)},
    {"Huelane_UnReferenceTransformProc2", AsProc(&Huelane_UnReferenceTransform)},
    {"Huelane_NewProfileFromICCProc", AsProc(&Huelane_NewProfileFromICC)},
    {"Huelane_ReferenceProfileProc", AsProc(&Huelane_ReferenceProfile)},
    {"Huelane_ReferenceTransformProc", AsProc(&Huelane_ReferenceTransform)},
    {"Huelane_ProfileGetChannelsProc", AsProc(&Huelane_ProfileGetChannels)},
    {"Huelane_TransformGetChannelsProc", AsProc(&Huelane_TransformGetChannels)},
    {"Huelane_ApplyTransformProc", AsProc(&Huelane_ApplyTransform)},
};

} // namespace

// The broker's register function is itself fetched by name through the bootstrap. Answers 0 when
// that lookup fails, or at the first procedure refused.
extern "C" int32_t HuelaneRegister(WrenloBootstrap bootstrap)
{
    if (!bootstrap)
        return 0;
    auto publish = reinterpret_cast<WrenloRegisterProcAddressFn>(
        bootstrap("Wrenlo", "WrenloRegisterProcAddress", "WrenloRegisterProcAddress"));
    if (!publish)
        return 0;
    for (const Published& p : kProcedures)
        if (!publish(kInterface, p.name, p.name, p.proc))
            return 0;
    return 1;
}

extern "C" void HuelaneUnregister(WrenloBootstrap bootstrap)
{
    if (!bootstrap)
        return;
    auto unpublish = reinterpret_cast<WrenloUnregisterInterfaceFn>(
        bootstrap("Wrenlo", "WrenloUnregisterInterface", "WrenloUnregisterInterface"));
    if (unpublish)
        unpublish(kInterface);
}
