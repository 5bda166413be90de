// The installed fonts as fontconfig gives them: the DejaVu families the
// build installs, their faces with the regular one first, the system's
// choice for a generic name, and a generation that holds while nothing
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

} // namespace
} // namespace fontrel
