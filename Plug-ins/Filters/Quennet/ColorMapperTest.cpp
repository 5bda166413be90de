// Colours of an element stream as swatches of the target document: the
// standard swatches found by flag or name (the Japanese ones in Shift-JIS
// bytes), spaces and values by the colour's model, spot colours, names
// reused when placing, and fills that find the swatches made.
#include "Plug-ins/Filters/Quennet/ColorMapper.h"

#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"
#include "Plug-ins/Filters/Quennet/StandardSwatch.h"
#include "Plug-ins/Filters/Quennet/testing/TestSpreadDriver.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ISwatches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quennet {
namespace {

// A colour chunk: its values and value children, written out.
std::string Colour(int id, const std::string& values, const std::string& children = "")
{
    // Values and children are pasted in as ready JSON text, so a caller with several joins them
    // with ", " itself.
    return R"({"depth": 1, "element": {"class": "ORVColor", "id": )" + std::to_string(id) + R"(, "values": {)" + values +
           R"(}, "children": [)" + children + "]}}";
}
// The name goes in without escaping, so it must not hold a quote or a backslash.
std::string Name(const std::string& name) { return R"("GetName": {"kind": "ValueString", "value": ")" + name + R"("})"; }
std::string Flag(const std::string& getter) { return "\"" + getter + R"(": {"kind": "ValueBool16", "value": 1})"; }
// The numbers are those ColourValue tests: 0 for RGB, 1 for CMYK, 7 for Lab.
std::string Model(int model) { return R"("GetModel": {"kind": "ValueColorModelEnum", "value": )" + std::to_string(model) + "}"; }
std::string Child(const std::string& cls, const std::string& values)
{
    // The ID can be 0 for every child because ColourValue finds children by element type, not by
    // ID.
    return R"({"class": ")" + cls + R"(", "id": 0, "values": {)" + values + "}}";
}
std::string Real(const std::string& getter, double v)
{
    // std::to_string writes six decimals, so 0.25 becomes 0.250000 and a value with more digits
    // would be rounded before the mapper reads it.
    return "\"" + getter + R"(": {"kind": "ValueOVReal", "value": )" + std::to_string(v) + "}";
}
std::string Int(const std::string& getter, int v)
{
    return "\"" + getter + R"(": {"kind": "ValueInteger32", "value": )" + std::to_string(v) + "}";
}

class ColorMapperTest : public host::fixtures::HostDocumentTest {
protected:
    ColorMapperTest()
    {
        // The maps outlive a test, and the first entry for an element ID wins. Without this reset,
        // colour 1 of an earlier test would answer for colour 1 of this one.
        ResetConversionMaps();
        DeleteWarningLogger();
        SetTargetDocument(m_doc);
        m_spread.spread = host::NewSpread(m_db, {0, 0, 612, 792}, 1);
        m_list = InterfacePtr<ISwatchList>(Utils<ISwatchListUtils>()->QuerySwatchList(m_db));
    }
    // This body runs before the base class is destroyed, so the list is released and the target
    // document unset while the base's members still exist.
    ~ColorMapperTest() override
    {
        m_list = {};
        ResetConversionMaps();
        DeleteWarningLogger();
        SetTargetDocument(UIDRef());
    }
    // Runs the chunks, in order, as one script against the fixture's document. A failed ASSERT
    // leaves only this helper, not the test that called it, so the test's own checks still run.
    void Run(const std::vector<std::string>& chunks)
    {
        std::string json = R"({"orvelle-script": 1, "chunks": [)";
        for (size_t i = 0; i < chunks.size(); ++i)
            json += (i ? ", " : "") + chunks[i];
        json += "]}";
        std::string problem;
        ASSERT_TRUE(test::RunSpreadFixture(json, m_db, m_doc, m_spread, &problem)) << problem;
    }
    // GetUIDForElement leaves its output alone when the ID has no entry, so an unmapped colour
    // gives the invalid UID set here.
    UID SwatchOf(ElementID colour)
    {
        UID uid = kInvalidUID;
        GetUIDForElement(colour, uid);
        return uid;
    }
    // The "?" keeps a UID without a swatch colour apart from an unnamed swatch, whose expected
    // name is the empty string.
    std::string NameOf(UID swatch)
    {
        InterfacePtr<ISwatchColor> c(m_db, swatch, ISwatchColor::kDefaultIID);
        return c ? c->GetSwatchName().GetPlatformString() : "?";
    }

    test::TestSpreadDriver m_spread;
    InterfacePtr<ISwatchList> m_list;
};

TEST_F(ColorMapperTest, StandardSwatchesAreFoundNotMade)
{
    // The count is compared again at the end; equal counts show that the three colours added
    // nothing to the list.
    const int32_t before = m_list->CountSwatches();
    // Colour 1 carries both the none flag and an ordinary name, which checks that the flag is
    // tested first.
    Run({Colour(1, Flag("GetIsNone") + ", " + Name("Blue")), Colour(3, Name("Black"))});
    // The Japanese name of black, in its Shift-JIS bytes.
    orvelle::ORVColor japanese;
    // This colour is built as an object because its name is raw Shift-JIS, which is not valid
    // UTF-8 and so does not fit in the JSON script.
    japanese.SetId(4);
    japanese.SetSlot(japanese.GetClassInfo()->FindGetter("GetName")->slot,
                     std::make_unique<orvelle::ValueString>(orvelle::OVString("\x83\x75\x83\x89\x83\x62\x83\x4E", 1)));
    test::RecordingDriverSet tree; // the test keeps the element
    // Pass 1 is the one in which ColorMapper acts; with another number the element would get no
    // entry.
    CreateMapper(&japanese, -1, tree)->Map(m_db, &m_doc, 1);
    EXPECT_EQ(SwatchOf(1), LookUpStandardSwatch(kSwatchNone));
    EXPECT_EQ(SwatchOf(3), LookUpStandardSwatch(kSwatchBlack));
    EXPECT_EQ(SwatchOf(4), LookUpStandardSwatch(kSwatchBlack));
    EXPECT_EQ(m_list->CountSwatches(), before);
}

TEST_F(ColorMapperTest, OtherColoursBecomeSwatchesOfTheirModelsValues)
{
    struct Case {
        const char* what;
        std::string chunk;
        int32_t space;
        std::vector<double> components;
        int32_t kind;
        std::string name;
    };
    // The loop below looks up case i as colour i + 1, so a new case needs the next ID in order. A
    // case without a model reads as model 0, which wants RGB. "Registration" has only a CMYK
    // child, so it shows the fallback from RGB to CMYK, while "Moss" shows the one from CMYK to
    // RGB.
    const std::vector<Case> cases = {
        {"CMYK", Colour(1, Name("Sky") + ", " + Model(1),
                        Child("ORVCMYK", Real("GetCyan", 0.5) + ", " + Real("GetMagenta", 0.25) + ", " +
                                             Real("GetYellow", 0) + ", " + Real("GetBlack", 0.1))),
         kColorSpaceKindCMYK, {0.5, 0.25, 0, 0.1}, kProcessColor, "Sky"},
        {"RGB spot", Colour(2, Name("Brick") + ", " + R"("GetType": {"kind": "ValueColorTypeEnum", "value": 1})",
                            Child("ORVRGB", Real("GetRed", 0.75) + ", " + Real("GetGreen", 0.25))),
         kColorSpaceKindRGB, {0.75, 0.25, 0}, kSpotColor, "Brick"},
        {"Lab: lightness times 100", Colour(3, Name("Clay") + ", " + Model(7),
                                            Child("ORVLAB", Real("GetLightness", 0.5) + ", " + Int("GetA", 20) + ", " +
                                                                Int("GetB", -30))),
         kColorSpaceKindLab, {50, 20, -30}, kProcessColor, "Clay"},
        {"a CMYK model without a CMYK child: the RGB child", Colour(4, Name("Moss") + ", " + Model(1),
                                                                  Child("ORVRGB", Real("GetGreen", 0.5))),
         kColorSpaceKindRGB, {0, 0.5, 0}, kProcessColor, "Moss"},
        {"no value at all: RGB black, unnamed", Colour(5, ""), kColorSpaceKindRGB, {0, 0, 0}, kProcessColor, ""},
        {"Registration, which new documents lack", Colour(6, Name("Registration"), Child("ORVCMYK", Real("GetCyan", 1))),
         kColorSpaceKindCMYK, {1, 0, 0, 0}, kProcessColor, "Registration"},
        {"paper, which new documents lack too", Colour(7, Flag("GetIsPaper") + ", " + Name("Paper"),
                                                     Child("ORVRGB", Real("GetRed", 1) + ", " + Real("GetGreen", 1) +
                                                                         ", " + Real("GetBlue", 1))),
         kColorSpaceKindRGB, {1, 1, 1}, kProcessColor, "Paper"},
    };
    std::vector<std::string> chunks;
    for (const Case& c : cases)
        chunks.push_back(c.chunk);
    // The cases share one run and one document, so each needs its own ID to keep its own map
    // entry.
    Run(chunks);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const UID swatch = SwatchOf(ElementID(i + 1));
        InterfacePtr<IColorData> data(m_db, swatch, IColorData::kDefaultIID);
        // This has to be an ASSERT, since the checks that follow use the pointer.
        ASSERT_TRUE(data) << c.what;
        EXPECT_EQ(data->GetSpaceKind(), c.space) << c.what;
        EXPECT_EQ(data->GetColorKind(), c.kind) << c.what;
        // A wrong count stops the test here, before the loop asks for components the swatch may
        // not have.
        ASSERT_EQ(data->CountComponents(), int32_t(c.components.size())) << c.what;
        // The small tolerance allows for values such as 0.1, which have no exact binary form, on
        // their way through text.
        for (size_t k = 0; k < c.components.size(); ++k)
            EXPECT_NEAR(data->GetComponent(int32_t(k)), c.components[k], 1e-9) << c.what << " " << k;
        EXPECT_EQ(NameOf(swatch), c.name) << c.what;
    }
}

TEST_F(ColorMapperTest, PlacingReusesASwatchOfTheNameAndFillsFindTheSwatches)
{
    const std::string sky = Colour(1, Name("Sky"), Child("ORVRGB", Real("GetBlue", 1)));
    Run({sky});
    const UID first = SwatchOf(1);
    // The swatch stays in the document while its map entry goes. If the entry stayed, it would win
    // over the second run's, and SwatchOf(1) would return the first swatch whatever that run did.
    ResetConversionMaps();
    // ColorMapper looks for an existing name only while placing, so this must be set before the
    // second run.
    m_spread.placing = true;
    const int32_t before = m_list->CountSwatches();
    // The chunks form a chain: rectangle 3 names fill 2, and fill 2 names colour 1. The colour
    // comes first, so its swatch can be in the map before the fill asks for it.
    Run({sky, R"({"depth": 1, "element": {"class": "ORVFill", "id": 2, "values": {"GetColorRef": {"kind": "ValueOVID", "value": 1}}}})",
         R"({"depth": 1, "element": {"class": "ORVRectangle", "id": 3, "values": {"GetBoundingBox": {"kind": "ValueRectangle", "value": [0, 0, 10, 10]}, "GetFillId": {"kind": "ValueOVID", "value": 2}}}})"});
    EXPECT_EQ(SwatchOf(1), first);
    EXPECT_EQ(m_list->CountSwatches(), before);
    UID item = kInvalidUID;
    ASSERT_TRUE(GetUIDForElement(3, item));
    InterfacePtr<IGraphicAttributeList> attributes(m_db, item, IGraphicAttributeList::kDefaultIID);
    // The item's fill is read back from its attribute list as a reference to a swatch, which shows
    // the UID that reached the document rather than the one in the maps.
    InterfacePtr<ISwatchReference> fill(
        static_cast<ISwatchReference*>(attributes->QueryAttribute(kFillColorAttrBoss, ISwatchReference::kDefaultIID)));
    ASSERT_TRUE(fill);
    // The rectangle ends at the swatch made by the first run, so reuse holds for what refers to
    // the colour as well as for the colour itself.
    EXPECT_EQ(fill->GetReferenceUID(), first);
}

} // namespace
} // namespace quennet
