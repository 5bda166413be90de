// A module that links the font engine as a plug-in does, for the test that
// host and modules share one engine: it answers what the engine it sees
// holds for a handle the loader found.
#include "Platform/Fontrel/FontDatabase.h"

#include <cstdint>

extern "C" __attribute__((visibility("default"))) uint32_t FontrelFixtureFindFont(const char* postScriptName)
{
    return fontrel::FindFont(fontrel::GetFontDatabase(), postScriptName);
}

extern "C" __attribute__((visibility("default"))) const void* FontrelFixtureFaceOf(uint32_t font)
{
    uint32_t faceGlyph = 0;
    return fontrel::FaceOfGlyph(font, 0, &faceGlyph);
}
