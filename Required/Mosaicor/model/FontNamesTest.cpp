// The PostScript names of installed faces as the font manager answers them,
// against what each face's own file says (read here through FreeType, a
// collection's face picked by family and style): every installed face,
// collections (Noto CJK) among them, found again by its name with each
// character-map suffix a file may carry.
#include "Platform/Fontrel/Face.h"
#include "Required/Mosaicor/model/CompositeFontFixture.h"
#include "Required/Mosaicor/model/FontNames.h"
#include "PluginFrame/PlugIn.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mosaicor::test {
namespace {

// The face's PostScript name from its file: the face of the family and
// style, else the family's first, else the file's first.
std::string PostScriptNameFromFile(const std::string& file, const std::string& family, const std::string& style)
{
    std::vector<std::unique_ptr<fontrel::Face>> faces;
    for (int index = 0; index < 64; ++index) {
        std::unique_ptr<fontrel::Face> face = fontrel::Face::Open(file, index, nullptr);
        if (!face)
            break;
        faces.push_back(std::move(face));
    }
    const fontrel::Face* ofFamily = nullptr;
    for (const auto& f : faces) {
        if (f->FamilyName() != family)
            continue;
        if (f->StyleName() == style)
            return f->PostScriptName();
        if (!ofFamily)
            ofFamily = f.get();
    }
    return ofFamily ? ofFamily->PostScriptName() : faces.empty() ? std::string() : faces.front()->PostScriptName();
}

TEST_F(CompositeFonts, EveryInstalledFaceIsNamedAsItsFileNamesIt)
{
    ASSERT_TRUE(gTestFontHome.Ok());
    // The lookups run in this binary's copy of the model, not the module's.
    struct HostOfModel {
        explicit HostOfModel(IZelUnknown* host) { gPlugInHost = host; }
        ~HostOfModel() { gPlugInHost = nullptr; }
    } hostOfModel(m_host.HostObject());
    InterfacePtr<IFontMgr> fonts(m_host.HostObject(), IFontMgr::kDefaultIID);
    ASSERT_TRUE(fonts);
    InterfacePtr<IFontFamilyList> families(m_db, m_workspace, IFontFamilyList::kDefaultIID);
    int faces = 0, collectionFaces = 0;
    for (const ZelString& family : fonts->GetFamilyNames()) {
        const UID uid = families->GetFontFamilyUID(family, 1);
        for (const ZelString& style : fonts->GetStyleNames(family)) {
            SCOPED_TRACE(family.GetPlatformString() + " " + style.GetPlatformString());
            const std::string file = fonts->GetFontFile(family, style).GetPlatformString();
            const std::string expected = PostScriptNameFromFile(file, family.GetPlatformString(), style.GetPlatformString());
            ASSERT_FALSE(expected.empty());
            ++faces;
            collectionFaces += file.ends_with(".ttc") ? 1 : 0;
            EXPECT_EQ(FacePostScriptName(m_db, uid, style).GetPlatformString(), expected);
            for (const char* suffix : {"", "-83pv-RKSJ-H", "-90ms-RKSJ-H", "-90msp-RKSJ-H", "-90pv-RKSJ-H", "-UniJIS-UCS2-H"}) {
                InstalledFace found;
                ASSERT_TRUE(FindFaceByPostScriptName(expected + suffix, &found)) << suffix;
                // Two installed copies of one face share its name: either
                // answers, but it must be a face of that name.
                EXPECT_EQ(FacePostScriptName(m_db, families->GetFontFamilyUID(found.family, 1), found.style)
                              .GetPlatformString(),
                          expected)
                    << suffix;
            }
        }
    }
    EXPECT_GT(faces, 3);
    EXPECT_GT(collectionFaces, 0) << "Noto CJK's collections are among them";
    EXPECT_FALSE(FindFaceByPostScriptName("Ryumin-Light-Bogus", nullptr));
    EXPECT_FALSE(FindFaceByPostScriptName("-UniJIS-UCS2-H", nullptr)) << "a suffix alone names no face";
    EXPECT_EQ(FacePostScriptName(m_db, families->GetFontFamilyUID(ZelString("No Such Family"), 1), ZelString()),
              ZelString());
}

} // namespace
} // namespace mosaicor::test
