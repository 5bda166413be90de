// The engine is one per process: a module loaded beside the program (a
// plug-in) reaches the same font database, so a font handle the program
// holds names the same face inside the module.
#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/Fonts.h"
#include "Platform/Win32/Modules.h"

#include <gtest/gtest.h>

#ifndef FONTREL_FIXTURE_MODULE
#error "FONTREL_FIXTURE_MODULE must name the fixture module's path"
#endif

namespace {

TEST(SharedEngine, AModuleSeesTheProgramsFontsByTheirHandles)
{
    const std::vector<fontrel::FontFace> faces = fontrel::FacesOf("DejaVu Sans");
    ASSERT_FALSE(faces.empty());
    const std::string name = faces.front().postScriptName;
    const fontrel::FontHandle font = fontrel::FindFont(fontrel::GetFontDatabase(), name);
    ASSERT_NE(font, 0u);
    uint32_t faceGlyph = 0;
    const fontrel::Face* face = fontrel::FaceOfGlyph(font, 0, &faceGlyph);
    ASSERT_NE(face, nullptr);

    win32::HMODULE m = win32::LoadLibraryA(FONTREL_FIXTURE_MODULE);
    ASSERT_NE(m, nullptr) << win32::GetModuleLoadError();
    auto findFont = reinterpret_cast<uint32_t (*)(const char*)>(win32::GetProcAddress(m, "FontrelFixtureFindFont"));
    auto faceOf = reinterpret_cast<const void* (*)(uint32_t)>(win32::GetProcAddress(m, "FontrelFixtureFaceOf"));
    ASSERT_NE(findFont, nullptr);
    ASSERT_NE(faceOf, nullptr);
    EXPECT_EQ(faceOf(font), face) << "the program's handle names the same face in the module";
    EXPECT_EQ(findFont(name.c_str()), font) << "the module finds the font under the program's handle";
    EXPECT_TRUE(win32::FreeLibrary(m));
}

} // namespace
