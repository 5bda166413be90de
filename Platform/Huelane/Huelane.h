// The colour engine: ICC profiles and colour transforms, over lcms2.
// Clients reach the procedures through the interface broker by name:
// HuelaneRegister publishes them under the interface "Huelane", with the
// method name equal to the procedure name; the graphics manager, which sits
// on this layer, calls them directly.
//
// Profiles and transforms are counted: every procedure that answers one
// hands the caller a new reference; nil is the failure answer. A transform
// is kept as a chain of profiles (each with the rendering intent of the link
// into it), so a concatenation of transforms stays one chain and converts
// through one multiprofile transform of the engine, never through rounded
// intermediate colours. A chain of n profiles is one extended transform of
// lcms2 over those n profiles in order, each with its intent.
//
// Colours cross the procedures as floats: device components 0 to 1 (gray,
// RGB, CMYK ink), XYZ with white at Y = 1, Lab with L 0 to 100.
#pragma once

#include "Platform/Wrenlo/Wrenlo.h"

#include <cstdint>

extern "C" {

typedef struct HuelaneProfileRec* HuelaneProfile;
typedef struct HuelaneTransformRec* HuelaneTransform;

// The engine's result codes.
enum : int32_t {
    kHuelaneNoError = 0,
    kHuelaneGeneralError = 0x67656e20, // 'gen '
};

// Codes of the built-in profiles of Huelane_ProfileFromCodeProc2.
enum : uint32_t {
    kHuelaneProfileXYZ = 0x6658595a,  // 'fXYZ': the PCS itself, identity
    kHuelaneProfileSRGB = 0x73524742, // 'sRGB': IEC 61966-2-1
    kHuelaneProfileCMYK = 0x434d594b, // 'CMYK': a plain press CMYK (subtractive, black generated from gray)
};

// "Huelane_ProfilesEqualProc2" (a, b): 1 when both exist and hold the same
// profile (byte for byte), else 0.
typedef int32_t (*Huelane_ProfilesEqualFn)(HuelaneProfile a, HuelaneProfile b);
// "Huelane_MakeColorTransformProc2" (destination, source, intent 0 to 3,
// flags, carried): the transform from source colours to destination colours.
typedef HuelaneTransform (*Huelane_MakeColorTransformFn)(HuelaneProfile destination, HuelaneProfile source,
                                                         int32_t intent, int32_t flags);
// "Huelane_ConcatTransformsProc2" (second, first): first, then second. The
// profile where they meet stays twice in the chain, as the first's
// destination and the second's source: the engine leaves its device space
// and enters it again, as two transforms would, without rounding between.
typedef HuelaneTransform (*Huelane_ConcatTransformsFn)(HuelaneTransform second, HuelaneTransform first);
// "Huelane_ProfileFromCodeProc2" (code): a built-in profile; nil for an
// unknown code.
typedef HuelaneProfile (*Huelane_ProfileFromCodeFn)(uint32_t code);
// "Huelane_UnReferenceProfileProc2", "Huelane_UnReferenceTransformProc2":
// release one reference; 0 (nil is accepted).
typedef int32_t (*Huelane_UnReferenceProfileFn)(HuelaneProfile profile);
typedef int32_t (*Huelane_UnReferenceTransformFn)(HuelaneTransform transform);

// The layer's own procedures, for the graphics manager and tests.
// "Huelane_NewProfileFromICCProc" (bytes, size): a profile read from ICC
// bytes (ICC.1:2010); nil when the engine refuses them.
typedef HuelaneProfile (*Huelane_NewProfileFromICCFn)(const void* bytes, uint32_t size);
typedef HuelaneProfile (*Huelane_ReferenceProfileFn)(HuelaneProfile profile);
typedef HuelaneTransform (*Huelane_ReferenceTransformFn)(HuelaneTransform transform);
// "Huelane_ProfileGetChannelsProc": the device space's component count (3
// for XYZ and Lab); 0 for nil.
typedef int32_t (*Huelane_ProfileGetChannelsFn)(HuelaneProfile profile);
// "Huelane_TransformGetChannelsProc" (transform, output): the channels that
// the transform reads (output 0) or writes (output 1).
typedef int32_t (*Huelane_TransformGetChannelsFn)(HuelaneTransform transform, int32_t output);
// "Huelane_ApplyTransformProc" (transform, in, out, count): converts count
// colours; 0, or 'gen ' when the engine cannot link the chain.
typedef int32_t (*Huelane_ApplyTransformFn)(HuelaneTransform transform, const float* in, float* out, int32_t count);

HuelaneProfile Huelane_NewProfileFromICC(const void* bytes, uint32_t size);
HuelaneProfile Huelane_ProfileFromCode(uint32_t code);
HuelaneProfile Huelane_ReferenceProfile(HuelaneProfile profile);
int32_t Huelane_UnReferenceProfile(HuelaneProfile profile);
int32_t Huelane_ProfilesEqual(HuelaneProfile a, HuelaneProfile b);
int32_t Huelane_ProfileGetChannels(HuelaneProfile profile);
HuelaneTransform Huelane_MakeColorTransform(HuelaneProfile destination, HuelaneProfile source, int32_t intent,
                                            int32_t flags);
HuelaneTransform Huelane_ConcatTransforms(HuelaneTransform second, HuelaneTransform first);
HuelaneTransform Huelane_ReferenceTransform(HuelaneTransform transform);
int32_t Huelane_UnReferenceTransform(HuelaneTransform transform);
int32_t Huelane_TransformGetChannels(HuelaneTransform transform, int32_t output);
int32_t Huelane_ApplyTransform(HuelaneTransform transform, const float* in, float* out, int32_t count);

// Publishes the procedures with the broker of the bootstrap; 1 on success.
int32_t HuelaneRegister(WrenloBootstrap bootstrap);
void HuelaneUnregister(WrenloBootstrap bootstrap);

} // extern "C"
