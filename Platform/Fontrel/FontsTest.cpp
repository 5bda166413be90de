// The installed fonts as fontconfig gives them: the DejaVu and Noto CJK
// families the build installs, their faces with the regular one first, the system's
// choice for a generic name, the languages a family covers, and a generation that holds while nothing
// changes.
#include "Platform/Fontrel/Fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace fontrel {
namespace {

TEST(Fonts, InstalledFamiliesAndTheirFaces)
{
    const std::vector<std::string> families = InstalledFamilies();
    ASSERT_TRUE(std::is_sorted(families.begin(), families.end()));
    EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end()) << "each once";
    ASSERT_TRUE(std::binary_search(families.begin(), families.end(), "DejaVu Sans"));

    const std::vector<FontFace> faces = FacesOf("DejaVu Sans");
    ASSERT_GE(faces.size(), 2u);
    EXPECT_EQ(faces.front().style, "Book") << "the regular face first";
    for (const FontFace& f : faces)
        EXPECT_TRUE(std::ifstream(f.file).good()) << f.file;
    EXPECT_NE(std::find_if(faces.begin(), faces.end(), [](const FontFace& f) { return f.style == "Bold"; }), faces.end());

    EXPECT_TRUE(FacesOf("dejavu sans").empty()) << "names compare exactly";
    EXPECT_TRUE(FacesOf("No Such Family").empty());
    EXPECT_TRUE(FacesOf("").empty());
    EXPECT_FALSE(SystemFamilyFor("sans-serif").empty());
    EXPECT_EQ(FontSetGeneration(false), FontSetGeneration(true)) << "nothing was installed meanwhile";
}

TEST(Fonts, TheLanguagesAFamilyCovers)
{
    struct Case {
        const char* family;
        std::vector<std::string> has, lacks;
    };
    const Case kCases[] = {
        {"Noto Sans CJK JP", {"ja", "ko", "zh-cn", "zh-tw", "en"}, {"ar", "he"}},
        {"DejaVu Sans", {"en", "ru", "el"}, {"ja", "ko", "zh-cn", "zh-tw"}},
        {"No Such Family", {}, {"en"}},
        {"", {}, {"en"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.family);
        const std::vector<std::string> languages = LanguagesOf(c.family);
        ASSERT_TRUE(std::is_sorted(languages.begin(), languages.end()));
        EXPECT_EQ(std::adjacent_find(languages.begin(), languages.end()), languages.end()) << "each once";
        for (const std::string& l : c.has)
            EXPECT_TRUE(std::binary_search(languages.begin(), languages.end(), l)) << l;
        for (const std::string& l : c.lacks)
            EXPECT_FALSE(std::binary_search(languages.begin(), languages.end(), l)) << l;
    }
}

} // namespace
} // namespace fontrel
