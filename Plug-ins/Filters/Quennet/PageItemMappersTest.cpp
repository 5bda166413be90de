// Element streams through the page-item, fill and stroke mappers into a
// host document: the items each shape makes (points, bounds), transforms,
// fills and strokes as graphic attributes, groups, the spread driver's
// non-printing items, bad elements that are left out with a warning, and
// a spread driven through the engine driver and the real spread drivers.
#include "Plug-ins/Filters/Quennet/PageItemMappers.h"
#include "Plug-ins/Filters/Quennet/PreferenceMappers.h"

#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"
#include "Plug-ins/Filters/Quennet/FillStrokeMappers.h"
#include "Plug-ins/Filters/Quennet/OrvelleDriver.h"
#include "Plug-ins/Filters/Quennet/SpreadDrivers.h"
#include "Plug-ins/Filters/Quennet/StandardSwatch.h"
#include "Plug-ins/Filters/Quennet/testing/TestSpreadDriver.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Documents/testing/PageSettingsText.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IBaselineGridPrefs.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IDocumentPageSize.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/ILayoutAdjustmentPrefs.h"
#include "Platform/Public/IMasterSpreads.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPageMargins.h"
#include "Platform/Public/IPageSetupPrefs.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ISwatches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace quennet {
namespace {

// One chunk: an element of the class with its ID and values ("Getter":
// {"kind": ..., "value": ...} pairs, written out).
std::string Chunk(const std::string& cls, int id, const std::string& values)
{
    // The values text is spliced in as it stands, so a caller passes V() pairs joined with ", ",
    // and an empty string gives an element whose values object is empty. Chunk("ORVFill", 20,
    // V("GetTint", "ValueOVReal", "0.4")) gives {"depth": 1, "element": {"class": "ORVFill", "id":
    // 20, "values": {"GetTint": {"kind": "ValueOVReal", "value": 0.4}}}}. The three closing braces
    // end the values, the element and the chunk.
    return R"({"depth": 1, "element": {"class": ")" + cls + R"(", "id": )" + std::to_string(id) + R"(, "values": {)" +
           values + "}}}";
}
std::string ChunkWith(const std::string& cls, int id, const std::string& values, const std::string& children)
{
    // The children are bare element objects ({"class": ..., "id": ...}) joined with ", ", not the
    // results of Chunk(), since the depth wrapper belongs to the top element alone. The children
    // array is written even when it is empty, as for a master spread without pages.
    return R"({"depth": 1, "element": {"class": ")" + cls + R"(", "id": )" + std::to_string(id) + R"(, "values": {)" +
           values + R"(}, "children": [)" + children + "]}}";
}
std::string V(const std::string& getter, const std::string& kind, const std::string& value)
{
    // The value goes in without quotes so that numbers, arrays and strings share one helper. A
    // string therefore brings its own quotes, as "\"Dusk\"" does. No comma is added on either
    // side; callers join the pairs themselves.
    return "\"" + getter + R"(": {"kind": ")" + kind + R"(", "value": )" + value + "}";
}
std::string Box(double l, double t, double r, double b)
{
    // The order is left, top, right, bottom, the order of ZelRect's initialisers in these tests.
    // The stream prints six significant digits, which is exact for the small whole numbers used
    // here; a coordinate needing more digits would reach the reader rounded.
    std::ostringstream s;
    s << "[" << l << ", " << t << ", " << r << ", " << b << "]";
    return V("GetBoundingBox", "ValueRectangle", s.str());
}
std::string Fixture(const std::vector<std::string>& chunks)
{
    std::string json = R"({"orvelle-script": 1, "chunks": [)";
    // The separator goes before each chunk except the first, because a trailing comma would not be
    // valid JSON. An empty vector still gives a complete script with an empty chunks array.
    for (size_t i = 0; i < chunks.size(); ++i)
        json += (i ? ", " : "") + chunks[i];
    return json + "]}";
}

std::string Points(const std::vector<ZelPathPoint>& points)
{
    // Anchor points alone are written, so a comparison of two such texts says nothing about a
    // curve's direction points. Coordinates are rounded to a thousandth, so that 33.33333 and
    // 33.333 read the same and floating-point noise does not fail a test.
    std::ostringstream s;
    for (const ZelPathPoint& p : points) {
        auto r = [](double v) { return std::round(v * 1000) / 1000; };
        s << "(" << r(p.GetAnchorPoint().x) << " " << r(p.GetAnchorPoint().y) << ")";
    }
    return s.str();
}

// Runs fixtures against the mappers with a test spread driver in place of the real one. The ID
// maps, the warning log and the target document are reached through free functions and so outlive
// a test object. They are therefore cleared both before and after each test, or an element ID of
// one test could resolve to an item of another's document.
class PageItemMappersTest : public host::fixtures::HostDocumentTest {
protected:
    PageItemMappersTest()
    {
        // The order matters: the maps are emptied before colour 50 is entered below, since a later
        // reset would drop that entry. The target document is set before the standard swatches are
        // looked up, because the lookup takes no document of its own.
        ResetConversionMaps();
        DeleteWarningLogger();
        SetTargetDocument(m_doc);
        // The spread mapper's work: the spread the items go to.
        m_spread.spread = host::NewSpread(m_db, {0, 0, 612, 792}, 1);
        // The colour mapper's work: colour 50 is the document's "Black".
        m_black = LookUpStandardSwatch(kSwatchBlack);
        // Looked up as a swatch of its own, because an item that is set to None differs from an
        // item that has no colour attribute. The tests tell the two apart as m_none and
        // kInvalidUID.
        m_none = LookUpStandardSwatch(kSwatchNone);
        AddElementUID(m_black, 50);
    }
    ~PageItemMappersTest() override
    {
        // This body runs before the base class takes its part down, so the maps and the target
        // stop naming the document's objects while the fixture around it still exists.
        ResetConversionMaps();
        DeleteWarningLogger();
        SetTargetDocument(UIDRef());
    }

    // Runs the chunks through one RunSpreadFixture call, against the spread and origin held in
    // m_spread. The assertion needs a void function and leaves only this helper when it fails. The
    // calling test goes on, so its later expectations may fail as well; the first message, with
    // the problem text, is the one to read.
    void Run(const std::vector<std::string>& chunks)
    {
        std::string problem;
        ASSERT_TRUE(test::RunSpreadFixture(Fixture(chunks), m_db, m_doc, m_spread, &problem)) << problem;
    }
    UID ItemOf(ElementID id)
    {
        // The call's result is ignored on purpose: the preset kInvalidUID is what the tests read
        // as "this element made nothing".
        UID uid = kInvalidUID;
        GetUIDForElement(id, uid);
        return uid;
    }
    std::vector<ZelPathPoint> PathOf(UID item, bool* open = nullptr)
    {
        // An item without geometry, or with any number of paths other than one, gives an empty
        // list and leaves *open untouched. A caller must set its flag beforehand and should
        // compare the points too, since the flag alone cannot show that a path was found.
        std::vector<ZelPathPoint> points;
        InterfacePtr<IPathGeometry> geometry(m_db, item, IPathGeometry::kDefaultIID);
        if (geometry && geometry->GetNumPaths() == 1) {
            geometry->GetPathPoints(0, points);
            if (open)
                *open = geometry->IsPathOpen(0) != kFalse;
        }
        return points;
    }
    ZelRect BoundsOf(UID item)
    {
        // An item without geometry gives a default rectangle instead of a failure, so a test that
        // expects an empty box needs to check separately that the item exists.
        InterfacePtr<IGeometry> g(m_db, item, IGeometry::kDefaultIID);
        return g ? g->GetBounds() : ZelRect{};
    }
    // The page items on the spread, its pages left out.
    std::vector<UID> SpreadChildren()
    {
        // The result keeps the hierarchy's child order, which is the stacking order the group and
        // layer tests compare. Pages are children of the spread as well, and would otherwise shift
        // every expected list.
        std::vector<UID> out;
        InterfacePtr<IHierarchy> tree(m_db, m_spread.spread, IHierarchy::kDefaultIID);
        for (int32_t i = 0; i < tree->GetChildCount(); ++i)
            if (m_db->GetClass(tree->GetChildUID(i)) != kPageBoss)
                out.push_back(tree->GetChildUID(i));
        return out;
    }
    UID SwatchOf(UID item, ClassID cls)
    {
        // kInvalidUID comes back when the item has no attribute list or no attribute of the class.
        // That is a different answer from the None swatch, which is an attribute that is present
        // and names a swatch.
        InterfacePtr<IGraphicAttributeList> list(m_db, item, IGraphicAttributeList::kDefaultIID);
        InterfacePtr<ISwatchReference> swatch(
            list ? static_cast<ISwatchReference*>(list->QueryAttribute(cls, ISwatchReference::kDefaultIID)) : nullptr);
        return swatch ? swatch->GetReferenceUID() : kInvalidUID;
    }
    // NaN when the item has no attribute of the class.
    double RealOf(UID item, ClassID cls)
    {
        // NaN is used because 0 is a real value here, such as the weight of stroke 31. NaN equals
        // nothing, itself included, so EXPECT_DOUBLE_EQ fails when the attribute is missing; its
        // absence has to be checked with std::isnan.
        InterfacePtr<IGraphicAttributeList> list(m_db, item, IGraphicAttributeList::kDefaultIID);
        InterfacePtr<IGraphicAttrRealNumber> v(
            list ? static_cast<IGraphicAttrRealNumber*>(list->QueryAttribute(cls, IGraphicAttrRealNumber::kDefaultIID))
                 : nullptr);
        return v ? v->Get() : std::nan("");
    }
    int32_t IntOf(UID item, ClassID cls)
    {
        // Here -1 stands for a missing attribute; the stroke test uses it to show that a style
        // added no stroke type.
        InterfacePtr<IGraphicAttributeList> list(m_db, item, IGraphicAttributeList::kDefaultIID);
        InterfacePtr<IGraphicAttrInt32> v(
            list ? static_cast<IGraphicAttrInt32*>(list->QueryAttribute(cls, IGraphicAttrInt32::kDefaultIID)) : nullptr);
        return v ? v->Get() : -1;
    }
    bool BoolOf(UID item, ClassID cls)
    {
        // A missing attribute and one that is false both read as false, so an EXPECT_FALSE through
        // this helper would not prove that the attribute was written.
        InterfacePtr<IGraphicAttributeList> list(m_db, item, IGraphicAttributeList::kDefaultIID);
        InterfacePtr<IGraphicAttrBoolean> v(
            list ? static_cast<IGraphicAttrBoolean*>(list->QueryAttribute(cls, IGraphicAttrBoolean::kDefaultIID)) : nullptr);
        return v && v->Get();
    }
    std::vector<std::string> Warnings()
    {
        // Gives the log in its own order. The tests compare the whole vector, so an unexpected
        // extra warning fails them as surely as a missing one.
        std::vector<std::string> out;
        WarningLogger* log = GetWarningLogger();
        for (int32_t i = 0; i < log->CountWarnings(); ++i) {
            ZelString text;
            log->GetNthString(i, text);
            out.push_back(text.GetPlatformString());
        }
        return out;
    }

    // Stands in for the spread driver and also records what mappers report to it. The constructor
    // gives it the spread, a test may move its origin before Run, and afterwards lastItem,
    // nonPrinting and masks are read back.
    test::TestSpreadDriver m_spread;
    UID m_black = kInvalidUID;
    UID m_none = kInvalidUID;
};

TEST_F(PageItemMappersTest, EachShapeMakesAPathItemWithItsPointsAndBounds)
{
    // The element ID inside a case's chunk must be its position in the table plus one, because the
    // loops below find the item by that number. Inserting a case in the middle means renumbering
    // those after it.
    struct Case {
        const char* what;
        std::string chunk;
        std::string points;
        bool open;
        ZelRect bounds;
    };
    // Expected values are in spread coordinates, with the origin (100, 50) added: the box 10, 20,
    // 110, 70 starts at (110, 70). An ellipse has four anchors at the middles of the box's sides,
    // from the top clockwise. The first line ignores its 9 by 9 box because both ends are given.
    // The seven Bezier vertices make two points from six, and the seventh is dropped.
    const std::vector<Case> cases = {
        {"rectangle", Chunk("ORVRectangle", 1, Box(10, 20, 110, 70)), "(110 70)(210 70)(210 120)(110 120)", false,
         {110, 70, 210, 120}},
        {"ellipse", Chunk("ORVEllipse", 2, Box(0, 0, 100, 50)), "(150 50)(200 75)(150 100)(100 75)", false,
         {100, 50, 200, 100}},
        {"ellipse without a box: at the page origin", Chunk("ORVEllipse", 3, ""), "(100 50)(100 50)(100 50)(100 50)",
         false, {100, 50, 100, 50}},
        {"line", Chunk("ORVLine", 4, Box(0, 0, 9, 9) + ", " + V("GetptStart", "ValuePoint", "[0, 0]") + ", " +
                                      V("GetptEnd", "ValuePoint", "[30, 40]")),
         "(100 50)(130 90)", true, {100, 50, 130, 90}},
        {"line with its start only: the bounds' corners",
         Chunk("ORVLine", 5, Box(1, 2, 3, 4) + ", " + V("GetptStart", "ValuePoint", "[0, 0]")), "(101 52)(103 54)", true,
         {101, 52, 103, 54}},
        {"irregular polygon", Chunk("ORVIrregularPolygon", 6,
                                    V("GetVertexList", "ValueVertexList", "[[0, 0], [20, 0], [10, 30]]") + ", " +
                                        V("GetIsClosedPolygon", "ValueBool16", "1")),
         "(100 50)(120 50)(110 80)", false, {100, 50, 120, 80}},
        {"Bezier vertex list: three vertices a point, the incomplete last triple left out",
         Chunk("ORVBezier", 7,
               V("GetPathPointList", "ValueVertexList",
                 "[[0, 0], [0, 0], [0, 0], [10, 0], [10, 0], [10, 0], [20, 20]]")),
         "(100 50)(110 50)", true, {100, 50, 110, 50}},
        {"Bezier path-point list: a point per entry",
         Chunk("ORVBezier", 8,
               V("GetPathPointList", "ValuePathPointList",
                 "[[0, 0, 0, 0, 0, 0], [10, 0, 10, 0, 10, 0], [10, 10, 10, 10, 10, 10]]") +
                   ", " + V("GetIsClosed", "ValueBool16", "1")),
         "(100 50)(110 50)(110 60)", false, {100, 50, 110, 60}},
    };
    // Set before Run, since the mappers add it while they make the items. An origin with two
    // different non-zero parts also shows a mapper that forgets the offset or swaps x and y.
    m_spread.origin = {100, 50};
    std::vector<std::string> chunks;
    for (const Case& c : cases)
        chunks.push_back(c.chunk);
    // The shapes go through a single run, so the test also covers their order on the spread and
    // the item the driver saw last.
    Run(chunks);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const UID item = ItemOf(ElementID(i + 1));
        ASSERT_NE(item, kInvalidUID) << c.what;
        // Starts as false because PathOf leaves it alone when there is no single path. The point
        // comparison below is what catches that case for the closed shapes.
        bool open = false;
        EXPECT_EQ(Points(PathOf(item, &open)), c.points) << c.what;
        EXPECT_EQ(open, c.open) << c.what;
        const ZelRect b = BoundsOf(item);
        EXPECT_NEAR(b.left, c.bounds.left, 1e-6) << c.what;
        EXPECT_NEAR(b.top, c.bounds.top, 1e-6) << c.what;
        EXPECT_NEAR(b.right, c.bounds.right, 1e-6) << c.what;
        EXPECT_NEAR(b.bottom, c.bounds.bottom, 1e-6) << c.what;
    }
    // All on the spread's first layer, in the stream's order.
    std::vector<UID> expected;
    // Built from the ID map and not from the spread, so that the comparison checks two independent
    // records of the same items.
    for (size_t i = 0; i < cases.size(); ++i)
        expected.push_back(ItemOf(ElementID(i + 1)));
    EXPECT_EQ(SpreadChildren(), expected);
    EXPECT_EQ(m_spread.lastItem, expected.back());
}

TEST_F(PageItemMappersTest, RegularPolygonsAndStarsFitTheirBounds)
{
    // The second polygon has five sides and an inset, which makes ten points: five outer corners
    // with an inner one after each. The first has neither value and shows the default number of
    // sides.
    Run({Chunk("ORVRegularPolygon", 1, Box(0, 0, 100, 100)),
         Chunk("ORVRegularPolygon", 2, Box(0, 0, 100, 100) + ", " + V("GetNumberOfSides", "ValueInteger32", "5") + ", " +
                                           V("GetStarInset", "ValueOVReal", "0.255"))});
    EXPECT_EQ(PathOf(ItemOf(1)).size(), 6u); // six sides without a count
    const std::vector<ZelPathPoint> star = PathOf(ItemOf(2));
    ASSERT_EQ(star.size(), 10u);
    EXPECT_NEAR(star[0].GetAnchorPoint().x, 50, 1e-9); // the first corner at the top
    EXPECT_NEAR(star[0].GetAnchorPoint().y, 0, 1e-9);
    // Checks that the star is stretched to the box. Five corners on a circle of radius 50 about
    // (50, 50) would reach from about 2.4 to 97.6 across and down to about 90.5, so the exact 0,
    // 100 and 100 come from the fitting step.
    const ZelRect b = BoundsOf(ItemOf(2));
    EXPECT_NEAR(b.left, 0, 1e-9);
    EXPECT_NEAR(b.right, 100, 1e-9);
    EXPECT_NEAR(b.bottom, 100, 1e-9);
    // 0.255 is passed as 25 percent: the inner corner's distance from the
    // centre is 0.75 of the outer one's, before fitting.
    const std::vector<ZelPathPoint> unit = PolygonPoints({0, 0, 100, 100}, 5, 25);
    // Computed as a counter-example. 0.255 is 25.5 percent, which truncates to 25 and rounds to
    // 26. The unequal result shows that three decimals are enough to tell the two apart, so the
    // match with 25 means something.
    const std::vector<ZelPathPoint> inset26 = PolygonPoints({0, 0, 100, 100}, 5, 26);
    EXPECT_EQ(Points(star), Points(unit));
    EXPECT_NE(Points(star), Points(inset26));
}

TEST_F(PageItemMappersTest, RotationSkewScaleAndFlipsActAboutTheReferencePoint)
{
    // The box is wider than high and its centre is (50, 25), so that a quarter turn, a wrong
    // centre or swapped axes each give different bounds.
    const std::string box = Box(0, 0, 100, 50);
    Run({Chunk("ORVRectangle", 1, box + ", " + V("GetRotation", "ValueAngle", "90")),
         Chunk("ORVRectangle", 2, box + ", " + V("GetRotation", "ValueAngle", "90") + ", " +
                                      V("GetTransformationOrigin", "ValuePoint", "[0, 0]")),
         Chunk("ORVRectangle", 3, box + ", " + V("GetHorizontalScale", "ValueOVReal", "2")),
         Chunk("ORVRectangle", 4, box + ", " + V("GetHorizontalFlipping", "ValueBool16", "1")),
         Chunk("ORVRectangle", 5, box + ", " + V("GetSkew", "ValueAngle", "45")),
         Chunk("ORVRectangle", 6, box + ", " + V("GetRotation", "ValueAngle", "0.000000001"))});
    // Puts the four edges into one string, rounded to a thousandth, so that a failure shows the
    // whole box at once and the sine and cosine noise of a turn does not matter.
    auto bounds = [&](ElementID id) {
        const ZelRect b = BoundsOf(ItemOf(id));
        std::ostringstream s;
        s << std::round(b.left * 1000) / 1000 << " " << std::round(b.top * 1000) / 1000 << " "
          << std::round(b.right * 1000) / 1000 << " " << std::round(b.bottom * 1000) / 1000;
        return s.str();
    };
    // About (50, 25) a quarter turn makes the 100 by 50 box 50 wide and 100 high: 50 - 25 = 25 to
    // 75 across, 25 - 50 = -25 to 75 down.
    EXPECT_EQ(bounds(1), "25 -25 75 75");   // about the centre
    EXPECT_EQ(bounds(2), "0 -100 50 0");    // counter-clockwise about the origin: up the page
    // Doubling the width about x = 50 moves the edges from 50 away to 100 away, which gives -50
    // and 150; the height is untouched.
    EXPECT_EQ(bounds(3), "-50 0 150 50");   // about the centre
    // At 45 degrees a point moves sideways by its distance from the centre line. The top and
    // bottom are 25 away, so the box grows by 25 on either side.
    EXPECT_EQ(bounds(5), "-25 0 125 50");   // the top to the right, the bottom to the left
    EXPECT_EQ(bounds(6), "0 0 100 50");     // within 1e-8 of no turn
    // A flip keeps the box and mirrors the points.
    EXPECT_EQ(bounds(4), "0 0 100 50");
    // Without the flip the points would run (0 0)(100 0)(100 50)(0 50). Each x becomes 100 - x
    // while the order stays, so the path now runs the other way round; the bounds alone could not
    // show this.
    EXPECT_EQ(Points(PathOf(ItemOf(4))), "(100 0)(0 0)(0 50)(100 50)");
}

TEST_F(PageItemMappersTest, FillsAndStrokesBecomeTheItemsGraphicAttributes)
{
    // Fills and strokes are elements of their own that items name by ID, so they come first in the
    // stream. Colour 50 is the entry the fixture's constructor made; 999 and 77 are left without
    // an element on purpose.
    Run({Chunk("ORVFill", 20, V("GetColorRef", "ValueOVID", "50") + ", " + V("GetTint", "ValueOVReal", "0.4") + ", " +
                                  V("GetOverprint", "ValueBool16", "1")),
         Chunk("ORVFill", 21, V("GetColorRef", "ValueOVID", "999")), // a colour no mapper made
         Chunk("ORVStroke", 30, V("GetColorRef", "ValueOVID", "50") + ", " + V("GetWeight", "ValueLength", "2.5") +
                                    ", " + V("GetStyle", "ValueStrokeStyleEnum", "0")),
         Chunk("ORVStroke", 31, V("GetColorRef", "ValueOVID", "50") + ", " + V("GetWeight", "ValueLength", "0") + ", " +
                                    V("GetMiterLimit", "ValueLength", "7") + ", " +
                                    V("GetStyle", "ValueStrokeStyleEnum", "8")),
         Chunk("ORVStroke", 32, V("GetStyle", "ValueStrokeStyleEnum", "15") + ", " + V("GetWeight", "ValueLength", "1")),
         // Two items share fill 20; one has stroke 30, the next 31.
         Chunk("ORVRectangle", 1, Box(0, 0, 10, 10) + ", " + V("GetFillId", "ValueOVID", "20") + ", " +
                                      V("GetStrokeId", "ValueOVID", "30")),
         Chunk("ORVEllipse", 2, Box(0, 0, 10, 10) + ", " + V("GetFillId", "ValueOVID", "20") + ", " +
                                    V("GetStrokeId", "ValueOVID", "31")),
         Chunk("ORVLine", 3, Box(0, 0, 10, 10) + ", " + V("GetFillId", "ValueOVID", "21") + ", " +
                                 V("GetStrokeId", "ValueOVID", "32")),
         Chunk("ORVRectangle", 4, Box(0, 0, 10, 10) + ", " + V("GetFillId", "ValueOVID", "77"))}); // no such fill
    // Both items name fill 20, so the loop shows that using a fill for one item does not consume
    // or change it for the next. The stream's tint 0.4 is a fraction, while the attribute holds a
    // percentage: 0.4 becomes 40.
    for (ElementID id : {1u, 2u}) {
        EXPECT_EQ(SwatchOf(ItemOf(id), kFillColorAttrBoss), m_black) << id;
        EXPECT_DOUBLE_EQ(RealOf(ItemOf(id), kFillTintAttrBoss), 40) << id;
        EXPECT_TRUE(BoolOf(ItemOf(id), kOverprintFillAttrBoss)) << id;
    }
    // Two kinds of bad reference end differently. A fill that exists but names an unknown colour
    // sets the None swatch and no tint; a fill ID without an element leaves the item with no fill
    // colour attribute at all.
    EXPECT_EQ(SwatchOf(ItemOf(3), kFillColorAttrBoss), m_none);
    EXPECT_TRUE(std::isnan(RealOf(ItemOf(3), kFillTintAttrBoss)));
    EXPECT_EQ(SwatchOf(ItemOf(4), kFillColorAttrBoss), kInvalidUID);

    // Stroke 30: black, 2.5 points, dashed, the miter limit 4 it lacks.
    EXPECT_EQ(SwatchOf(ItemOf(1), kStrokeColorAttrBoss), m_black);
    // The weight goes over unscaled, unlike the tint.
    EXPECT_DOUBLE_EQ(RealOf(ItemOf(1), kStrokeWeightAttrBoss), 2.5);
    EXPECT_DOUBLE_EQ(RealOf(ItemOf(1), kMiterLimitAttrBoss), 4);
    EXPECT_EQ(IntOf(ItemOf(1), kStrokeTypeAttrBoss), kDashedStrokeClass);
    // Stroke 31: no weight shows no colour; the triple stroke strokes solid.
    EXPECT_EQ(SwatchOf(ItemOf(2), kStrokeColorAttrBoss), m_none);
    // The zero weight is still written as an attribute: RealOf would give NaN if it had been left
    // off. The colour reference to 50 is valid here, so None results from the weight and not from
    // a failed lookup.
    EXPECT_DOUBLE_EQ(RealOf(ItemOf(2), kStrokeWeightAttrBoss), 0);
    EXPECT_DOUBLE_EQ(RealOf(ItemOf(2), kMiterLimitAttrBoss), 7);
    EXPECT_EQ(IntOf(ItemOf(2), kStrokeTypeAttrBoss), kSolidStrokeClass);
    // Stroke 32: style 15 adds no stroke type, no colour.
    EXPECT_EQ(IntOf(ItemOf(3), kStrokeTypeAttrBoss), -1);
    EXPECT_EQ(SwatchOf(ItemOf(3), kStrokeColorAttrBoss), kInvalidUID);
    // A single entry is expected from the whole run: neither the unknown colour, the missing fill
    // nor style 15 adds a warning.
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Triple stroke style is converted as solid stroke."});
}

TEST_F(PageItemMappersTest, AGroupGathersItsMembersAtTheTopmostMembersPlace)
{
    // Four rectangles in a row, so that the group's place can be told from its neighbours. Member
    // 404 has no element and must be skipped without spoiling the group; the two later groups have
    // nothing left once such members are skipped.
    Run({Chunk("ORVRectangle", 1, Box(0, 0, 10, 10)), Chunk("ORVRectangle", 2, Box(20, 0, 30, 10)),
         Chunk("ORVRectangle", 3, Box(40, 0, 50, 10)), Chunk("ORVRectangle", 4, Box(60, 0, 70, 10)),
         // Members named out of their layer order, and one that made nothing.
         Chunk("ORVGroup", 10, V("GetIdRefList", "ValueIdRefList", "[3, 1, 404]") + ", " +
                                   V("GetLockPosition", "ValueBool16", "1") + ", " + V("GetNonPrinting", "ValueBool16", "1")),
         Chunk("ORVGroup", 11, V("GetIdRefList", "ValueIdRefList", "[404]")),
         Chunk("ORVGroup", 12, "")});
    const UID group = ItemOf(10);
    ASSERT_NE(group, kInvalidUID);
    // Rectangles 1 and 3 move into the group, which takes the place of 3, the higher of the two.
    // It therefore stands between 2 and 4 and not at the end, where a newly made item would go.
    EXPECT_EQ(SpreadChildren(), (std::vector<UID>{ItemOf(2), group, ItemOf(4)}));
    InterfacePtr<IHierarchy> tree(m_db, group, IHierarchy::kDefaultIID);
    ASSERT_EQ(tree->GetChildCount(), 2);
    // The reference list says 3, 1, but the children keep the order they had on the layer.
    // Following the list's order would turn over which of two overlapping members is in front.
    EXPECT_EQ(tree->GetChildUID(0), ItemOf(1));
    EXPECT_EQ(tree->GetChildUID(1), ItemOf(3));
    // The group's box is the union of its members' boxes: 0 to 10 and 40 to 50 across give 0 to
    // 50.
    const ZelRect b = BoundsOf(group);
    EXPECT_EQ(std::vector<double>({b.left, b.top, b.right, b.bottom}), (std::vector<double>{0, 0, 50, 10}));
    // In the layer's list the group stands where its last member stood.
    const UIDList* layer = GetGroupMembers(static_cast<int32_t>(m_spread.spread.Get()));
    // The list is kept apart from the hierarchy, under the spread's UID as a number. Both records
    // must change together when a group is made, or a later group would look for its members in an
    // outdated order.
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->UIDs(), (std::vector<UID>{ItemOf(2), group, ItemOf(4)}));
    // Groups with nothing to group are left out; the lock warning comes
    // with every group that is made.
    EXPECT_EQ(ItemOf(11), kInvalidUID);
    EXPECT_EQ(ItemOf(12), kInvalidUID);
    // Groups 11 and 12 both fail, yet their text appears once. Group 10 comes first in the stream
    // while its lock warning comes second, so the expected order must not be read as the order of
    // the elements.
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"A group without items that could be grouped was left out.",
                                                    "Lock/Unlock property of objects are set based on group's property."}));
    // The driver is told the element's ID, not the UID of the item that was made.
    EXPECT_EQ(m_spread.nonPrinting, std::vector<int32_t>{10});
    EXPECT_TRUE(InterfacePtr<IItemLock>(m_db, group, IItemLock::kDefaultIID)->IsLocked());
}

TEST_F(PageItemMappersTest, LockedItemsAreLockedNonPrintingAndMaskedElementsGoToTheSpreadDriver)
{
    // Element 3 carries GetNonPrinting with the value 0 and must not be reported, so the value is
    // what counts and not its presence. The ellipse masks element 3, which comes after it in the
    // stream and has no item yet at that point.
    Run({Chunk("ORVRectangle", 1, Box(0, 0, 10, 10) + ", " + V("GetNonPrinting", "ValueBool16", "1")),
         Chunk("ORVEllipse", 2, Box(0, 0, 10, 10) + ", " + V("GetMaskedObjectsIdRefList", "ValueIdRefList", "[1, 3]")),
         Chunk("ORVLine", 3, Box(0, 0, 10, 10) + ", " + V("GetNonPrinting", "ValueBool16", "0") + ", " +
                                 V("GetLockPosition", "ValueBool16", "1"))});
    auto locked = [&](ElementID id) { return InterfacePtr<IItemLock>(m_db, ItemOf(id), IItemLock::kDefaultIID)->IsLocked(); };
    EXPECT_FALSE(locked(1));
    EXPECT_FALSE(locked(2));
    EXPECT_TRUE(locked(3));
    EXPECT_EQ(m_spread.nonPrinting, std::vector<int32_t>{1});
    ASSERT_EQ(m_spread.masks.size(), 1u);
    // The masking item is recorded by UID and the masked ones by element ID, in the order of the
    // reference list. IDs also work for members that are made later.
    EXPECT_EQ(m_spread.masks[0].first, ItemOf(2));
    EXPECT_EQ(m_spread.masks[0].second, (std::vector<int32_t>{1, 3}));
}

TEST_F(PageItemMappersTest, BadElementsAreLeftOutWithAWarningAndTheRestConverts)
{
    // The broken elements stand between good ones, so the test shows that a failure neither stops
    // the run nor disturbs the items around it. Element 3 has two vertices where a Bezier point
    // takes three, and so makes no point.
    Run({Chunk("ORVRectangle", 1, Box(0, 0, 10, 10)),
         Chunk("ORVBezier", 2, ""),                                                  // no path at all
         Chunk("ORVBezier", 3, V("GetPathPointList", "ValueVertexList", "[[0, 0], [1, 1]]")), // no whole triple
         Chunk("ORVIrregularPolygon", 4, V("GetVertexList", "ValueVertexList", "[]")),
         Chunk("ORVRectangle", 5, Box(0, 0, 10, 10) + ", " +
                                      V("GetIsPlaceholderForDeletedMasterObject", "ValueBool16", "1")),
         Chunk("ORVEllipse", 6, Box(20, 0, 30, 10)),
         // A fill and stroke ID naming an element that is neither, which
         // the element map owns: no mapper is made over it.
         Chunk("ORVBook", 60, ""),
         Chunk("ORVRectangle", 7, Box(0, 0, 10, 10) + ", " + V("GetFillId", "ValueOVID", "60") + ", " +
                                      V("GetStrokeId", "ValueOVID", "60"))});
    EXPECT_EQ(SpreadChildren(), (std::vector<UID>{ItemOf(1), ItemOf(6), ItemOf(7)}));
    InterfacePtr<IGraphicAttributeList> attributes(m_db, ItemOf(7), IGraphicAttributeList::kDefaultIID);
    // Rectangle 7 is still made. A fill or stroke reference to the wrong kind of element costs the
    // item its attributes, not its existence.
    EXPECT_EQ(attributes->CountAttributes(), 0);
    orvelle::Element* book = nullptr;
    ASSERT_TRUE(GetElementByID(60, book));
    // Reading from the element after the run shows that it was not taken over or destroyed when
    // the fill and stroke IDs led to it.
    EXPECT_EQ(book->GetElementType(), 4); // still the map's, whole
    for (ElementID id : {2u, 3u, 4u, 5u})
        EXPECT_EQ(ItemOf(id), kInvalidUID) << id;
    // Elements 2, 3 and 4 have no usable path and share one entry in the log. The placeholder,
    // element 5, is dropped without a warning.
    EXPECT_EQ(Warnings(), std::vector<std::string>{"A drawing object without a usable path was left out."});
}

// A whole stream through the engine driver and its driver stack: the
// regular spread's driver holds its page, shapes and group and makes the
// items once the spread is read, on the document's own first spread.
class SpreadDrivingTest : public host::fixtures::HostDocumentTest {
protected:
    SpreadDrivingTest() { DeleteWarningLogger(); }
    ~SpreadDrivingTest() override { DeleteWarningLogger(); }

    // The chunks through the scripted reader into the engine driver.
    void Convert(const std::vector<std::string>& chunks, int32_t method = 0)
    {
        // Takes one stream from its text to the finished document: the text becomes in-memory
        // bytes, the reader parses them, and the driver receives the chunks one by one. In these
        // tests method 0 is opening and 1 is placing. A failed assertion leaves this helper only,
        // so the test goes on with whatever m_items held before.
        const std::string json = Fixture(chunks);
        orvelle::OVMemXferBytes bytes;
        bytes.Write(json.data(), json.size());
        orvelle::OVMemStreamRead stream(bytes);
        orvelle::scripted::ScriptedReader reader;
        orvelle::OVPreferenceList prefs;
        ASSERT_TRUE(reader.CanReadStream(stream));
        reader.FillDefaultPrefs(prefs, stream);
        ASSERT_TRUE(reader.Read(stream, prefs)) << reader.LastProblem();
        {
            // The inner block limits the driver's life: it is gone before the elements are reset
            // and the reader is closed below, so it never outlasts the things it works on.
            OrvelleDriver driver;
            driver.SetImportMethod(method);
            driver.SetTarget(m_db, &m_doc);
            driver.DriveRoot(nullptr);
            // The reader gives up ownership of each chunk and the driver takes it over; a null
            // pointer ends the loop.
            while (std::unique_ptr<orvelle::Element> chunk = reader.GetNextChunkElement())
                driver.DriveOwnedChunk(std::move(chunk));
            // Items of the last spread may still be waiting at this point, since a spread's driver
            // holds its children until the spread is complete. The IDs are looked up after this
            // call for that reason.
            driver.FinishDriving();
            // What the conversion made, read before the driver resets the maps.
            for (ElementID id = 1; id <= 20; ++id) {
                // The loop covers IDs 1 to 20 alone. An element with a higher ID is converted all
                // the same, but Item() gives kInvalidUID for it, so anything a test asks for needs
                // an ID in that range.
                UID uid = kInvalidUID;
                if (GetUIDForElement(id, uid))
                    m_items[id] = uid;
            }
        }
        orvelle::ElementUtil::Reset();
        reader.Close();
    }
    UID FirstSpread()
    {
        // Walks the root's children and takes the first of the spread class, as the root may hold
        // other kinds of children. Placing is expected to use this spread.
        InterfacePtr<IHierarchy> root(m_db, m_db->GetRootUID(), IHierarchy::kDefaultIID);
        for (int32_t i = 0; i < root->GetChildCount(); ++i)
            if (m_db->GetClass(root->GetChildUID(i)) == kSpreadBoss)
                return root->GetChildUID(i);
        return kInvalidUID;
    }
    std::vector<UID> ChildrenOf(UID parent, bool pages = false)
    {
        // One comparison serves both uses: with pages set it keeps the pages, otherwise everything
        // else. A UID without a hierarchy gives an empty list. Called on the document's root it
        // lists the spreads, as the root's children are not pages.
        std::vector<UID> out;
        InterfacePtr<IHierarchy> tree(m_db, parent, IHierarchy::kDefaultIID);
        for (int32_t i = 0; tree && i < tree->GetChildCount(); ++i)
            if ((m_db->GetClass(tree->GetChildUID(i)) == kPageBoss) == pages)
                out.push_back(tree->GetChildUID(i));
        return out;
    }
    // The count is checked first because operator[] on a map would add an empty entry for an ID
    // that was never made.
    UID Item(ElementID id) { return m_items.count(id) ? m_items[id] : kInvalidUID; }

    // Convert adds to this map without emptying it. A test that converts twice has to clear it in
    // between, or an element that made nothing the second time would still show its item from the
    // first.
    std::map<ElementID, UID> m_items;
};

TEST_F(SpreadDrivingTest, ASpreadOfShapesAndAGroupBecomesPageItemsOnANewSpread)
{
    // The group follows its members, and it names the last two shapes, so the expected list on the
    // spread is simply the first two shapes and then the group.
    const std::string items = R"({"class": "ORVRegularPage", "id": 2}, )"
                              R"({"class": "ORVRectangle", "id": 3, "values": {)" + Box(10, 20, 110, 70) + "}}, " +
                              R"({"class": "ORVEllipse", "id": 4, "values": {)" + Box(0, 0, 100, 50) + "}}, " +
                              R"({"class": "ORVRectangle", "id": 5, "values": {)" + Box(200, 0, 210, 10) + "}}, " +
                              R"({"class": "ORVEllipse", "id": 6, "values": {)" + Box(220, 0, 240, 10) + "}}, " +
                              R"({"class": "ORVGroup", "id": 7, "values": {)" +
                              V("GetIdRefList", "ValueIdRefList", "[5, 6]") + "}}";
    Convert({ChunkWith("ORVRegularSpread", 1, "", items)});

    const UID spread = Item(1);
    ASSERT_NE(spread, kInvalidUID);
    EXPECT_EQ(m_db->GetClass(spread), kSpreadBoss);
    ASSERT_EQ(ChildrenOf(spread, true).size(), 1u);
    // The page's own element ID leads to the page of the spread, which later steps need to find a
    // page by the element that named it.
    EXPECT_EQ(Item(2), ChildrenOf(spread, true)[0]);
    for (ElementID id : {3u, 4u, 5u, 6u, 7u})
        EXPECT_NE(Item(id), kInvalidUID) << id;
    EXPECT_EQ(ChildrenOf(spread), (std::vector<UID>{Item(3), Item(4), Item(7)}));
    EXPECT_EQ(ChildrenOf(Item(7)), (std::vector<UID>{Item(5), Item(6)}));
    InterfacePtr<IGeometry> rect(m_db, Item(3), IGeometry::kDefaultIID);
    const ZelRect b = rect->GetBounds();
    EXPECT_EQ(std::vector<double>({b.left, b.top, b.right, b.bottom}), (std::vector<double>{10, 20, 110, 70}));
    // Rectangle and ellipse are items of the same class; what sets them apart is the path.
    EXPECT_EQ(m_db->GetClass(Item(4)), m_db->GetClass(Item(3)));
}

// Opening makes every spread after the document's, with the pages its
// driver counted; placing converts onto the document's first spread.
TEST_F(SpreadDrivingTest, EachSpreadIsMadeWhenOpeningAndPlacingUsesTheFirst)
{
    const auto rect = [](int id) {
        return R"({"class": "ORVRectangle", "id": )" + std::to_string(id) + R"(, "values": {)" + Box(0, 0, 5, 5) + "}}";
    };
    const std::string twoPages = R"({"class": "ORVRegularPage", "id": 5}, {"class": "ORVRegularPage", "id": 6}, )";
    // The first spread names no page and the second names two. The page elements come before the
    // rectangle, but their IDs are higher, so the result cannot depend on the order of the IDs.
    Convert({ChunkWith("ORVRegularSpread", 1, "", rect(2)), ChunkWith("ORVRegularSpread", 3, "", twoPages + rect(4))});
    ASSERT_NE(Item(1), kInvalidUID);
    ASSERT_NE(Item(3), kInvalidUID);
    std::vector<UID> spreads;
    InterfacePtr<IHierarchy> root(m_db, m_db->GetRootUID(), IHierarchy::kDefaultIID);
    for (int32_t i = 0; i < root->GetChildCount(); ++i)
        if (m_db->GetClass(root->GetChildUID(i)) == kSpreadBoss)
            spreads.push_back(root->GetChildUID(i));
    ASSERT_GE(spreads.size(), 2u);
    // Compares the last two spreads, since the document starts with a spread of its own and the
    // new ones are added after it in the stream's order.
    EXPECT_EQ(std::vector<UID>(spreads.end() - 2, spreads.end()), (std::vector<UID>{Item(1), Item(3)}));
    EXPECT_EQ(ChildrenOf(Item(1)), std::vector<UID>{Item(2)});
    EXPECT_EQ(ChildrenOf(Item(1), true).size(), 1u) << "a spread without pages gets one";
    EXPECT_EQ(ChildrenOf(Item(3)), std::vector<UID>{Item(4)});
    const std::vector<UID> pages = ChildrenOf(Item(3), true);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ((std::vector<UID>{Item(5), Item(6)}), pages);
    // Pages stand side by side in the spread's coordinates, so the second one starts where the
    // first one's width of 612 ends.
    EXPECT_EQ(double(InterfacePtr<IGeometry>(m_db, pages[1], IGeometry::kDefaultIID)->GetBounds().left), 612.0);

    // The children are noted before placing, because placing has to add to the spread and keep
    // what is already on it.
    const UID first = spreads.front();
    const std::vector<UID> before = ChildrenOf(first);
    m_items.clear();
    Convert({ChunkWith("ORVRegularSpread", 1, "", rect(2))}, 1);
    EXPECT_EQ(Item(1), first);
    std::vector<UID> expected = before;
    expected.push_back(Item(2));
    EXPECT_EQ(ChildrenOf(first), expected);
}

// The publication read first gives the spreads' pages its size; one
// conversion's size does not reach the next.
TEST_F(SpreadDrivingTest, PagesTakeThePublicationsPageSizeForThatConversionOnly)
{
    // The width of 800 and height of 500 do not survive: the pages come out at 841.89 by 595.28,
    // which is A4 lying on its side (297 mm / 25.4 * 72 = 841.89). The page kind therefore wins
    // over the given numbers, which were chosen to differ from A4 so that this shows.
    const std::string a4Landscape = V("GetPageWidth", "ValueOVReal", "800") + ", " +
                                    V("GetPageHeight", "ValueOVReal", "500") + ", " +
                                    V("GetPageKind", "ValuePageKindEnum", "4");
    const std::string twoPages = R"({"class": "ORVRegularPage", "id": 5}, {"class": "ORVRegularPage", "id": 6})";
    // Returns widths and heights and not the edges, because the second page of a spread is shifted
    // to the right by the first one's width.
    const auto pageBounds = [this](UID spread) {
        std::vector<std::vector<double>> out;
        for (UID page : ChildrenOf(spread, true)) {
            const ZelRect b = InterfacePtr<IGeometry>(m_db, page, IGeometry::kDefaultIID)->GetBounds();
            out.push_back({b.right - b.left, b.bottom - b.top});
        }
        return out;
    };
    Convert({Chunk("ORVPublication", 9, a4Landscape), ChunkWith("ORVRegularSpread", 3, "", twoPages)});
    ASSERT_NE(Item(3), kInvalidUID);
    const std::vector<std::vector<double>> a4 = pageBounds(Item(3));
    ASSERT_EQ(a4.size(), 2u);
    for (const auto& size : a4) {
        EXPECT_NEAR(size[0], 841.889763778, 1e-6);
        EXPECT_NEAR(size[1], 595.275590551, 1e-6);
    }
    // The second page's left edge must follow the new width. A page that was resized but left at
    // 612 would overlap the first.
    EXPECT_NEAR(double(InterfacePtr<IGeometry>(m_db, Item(6), IGeometry::kDefaultIID)->GetBounds().left), 841.889763778,
                1e-6);

    m_items.clear();
    // The same spread without a publication, in the same document and process: a size left over
    // from the first conversion would show here in place of 612 by 792.
    Convert({ChunkWith("ORVRegularSpread", 3, "", twoPages)});
    EXPECT_EQ(pageBounds(Item(3)), (std::vector<std::vector<double>>{{612, 792}, {612, 792}}));
}

// An A4 landscape facing-pages publication of three spreads (one page,
// three pages, one page): the document takes its page setup and size, the
// middle spread keeps its odd pages together, and the document saved,
// closed and opened again holds the same and saves to the same bytes.
TEST_F(SpreadDrivingTest, APublicationsPageSetupAndPagesSurviveSaveAndReopen)
{
    const std::string publication = V("GetPageWidth", "ValueOVReal", "800") + ", " +
                                    V("GetPageHeight", "ValueOVReal", "500") + ", " +
                                    V("GetPageKind", "ValuePageKindEnum", "4") + ", " +
                                    V("GetNumberOfPagesPerSpread", "ValueInteger32", "2");
    const auto page = [](int id) { return R"({"class": "ORVRegularPage", "id": )" + std::to_string(id) + "}"; };
    const std::string last = V("GetIsLastRegularSpread", "ValueBool16", "1");
    // The three spreads have one, three and one pages, so the middle one holds more than the two
    // pages per spread of the publication. The last spread is marked as the last by its own value.
    Convert({Chunk("ORVPublication", 20, publication), ChunkWith("ORVRegularSpread", 1, "", page(2)),
             ChunkWith("ORVRegularSpread", 3, "", page(4) + ", " + page(5) + ", " + page(6)),
             ChunkWith("ORVRegularSpread", 7, last, page(8))});
    // The UIDs are kept as plain numbers and used again after the document is reopened. That works
    // because a stored object keeps its UID in the file.
    const std::vector<UID> spreads = {Item(1), Item(3), Item(7)};
    for (UID spread : spreads)
        ASSERT_NE(spread, kInvalidUID);

    // What the document holds: its page setup, each spread's page sizes and
    // whether it keeps its pages together.
    const auto held = [this, &spreads]() {
        // Reads m_db at the moment of the call, so the same function serves before and after the
        // reopening. Its interface pointers live inside the call, and so none of them is left
        // holding an object when the document is closed.
        std::ostringstream out;
        InterfacePtr<IDocument> document(m_db, m_db->GetRootUID(), IDocument::kDefaultIID);
        InterfacePtr<IPageSetupPrefs> setup(
            static_cast<IPageSetupPrefs*>(QueryPreferences(IPageSetupPrefs::kDefaultIID, kDocumentPreferences, document.get())));
        out << "pages per spread " << (setup ? setup->GetPagesPerSpread() : -1) << ";";
        for (UID spread : spreads) {
            out << " spread";
            for (UID p : ChildrenOf(spread, true)) {
                const ZelRect b = InterfacePtr<IGeometry>(m_db, p, IGeometry::kDefaultIID)->GetBounds();
                // Rounded to whole points, so 841.89 by 595.28 is written as 842x595.
                out << " " << std::lround(b.right - b.left) << "x" << std::lround(b.bottom - b.top);
            }
        }
        return out.str();
    };
    const std::string expected = "pages per spread 2; spread 842x595 spread 842x595 842x595 842x595 spread 842x595";
    EXPECT_EQ(held(), expected);

    const std::string first = m_folder.Path() + "/converted.doc";
    const std::string second = m_folder.Path() + "/again.doc";
    const SysFile file(first);
    ASSERT_EQ(m_files->SaveAs(m_doc, &file, 0, 0), 0);
    // Without closing, the reopened document could be answered from memory and the test would not
    // show what the file holds.
    ASSERT_EQ(m_files->Close(m_doc, 0, kFalse, kTrue), 0);
    ASSERT_EQ(m_files->Open(file, &m_doc), 0);
    // Opening fills m_doc anew, and the old database went with the closed document. held() works
    // through m_db, so this line has to come before the next call.
    m_db = m_doc.GetDataBase();
    EXPECT_EQ(held(), expected);
    // A copy leaves the open document attached to the first file, so that file stays as it was
    // written and can be compared.
    ASSERT_TRUE(m_db->SaveACopy(SysFile(second)));
    const auto bytes = [](const std::string& path) {
        // Binary mode keeps the bytes as they are on platforms that translate line ends in text
        // mode.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // A file that cannot be opened reads as an empty string. Without this check two failed reads
    // would compare equal and the test would pass.
    EXPECT_FALSE(bytes(first).empty());
    EXPECT_EQ(bytes(second), bytes(first));
}

TEST_F(SpreadDrivingTest, PagesTakeTheirMarginsAndColumns)
{
    // std::to_string writes six decimals, so 36 becomes 36.000000, which is a valid JSON number.
    const auto length = [](const char* getter, double v) { return V(getter, "ValueLength", std::to_string(v)); };
    const auto column = [&](int id, const std::string& values) {
        return R"({"class": "ORVColumnPosition", "id": )" + std::to_string(id) + R"(, "values": {)" + values + "}}";
    };
    // The column list gets the page's ID plus 100, as 102 for page 2, which keeps it clear of the
    // other IDs in the stream. A page without columns gets no list element at all, which is a
    // different input from an empty list.
    const auto page = [](int id, const std::string& values, const std::string& columns) {
        std::string json = R"({"class": "ORVRegularPage", "id": )" + std::to_string(id) + R"(, "values": {)" + values + "}";
        if (!columns.empty())
            json += R"(, "children": [{"class": "ORVColumnPositionList", "id": )" + std::to_string(id + 100) +
                    R"(, "children": [)" + columns + "]}]";
        return json + "}";
    };
    // Column 31 lacks its start and is skipped whole, so its end of 300 is not attached to a
    // neighbour. Column 33 has a start but no end: 388 stands last in the expected text with
    // nothing after it.
    const std::string threeColumns =
        column(30, length("GetStartColumnPosition", 36) + ", " + length("GetEndColumnPosition", 200)) + ", " +
        column(31, length("GetEndColumnPosition", 300)) + ", " + // no start: adds nothing
        column(32, length("GetStartColumnPosition", 212) + ", " + length("GetEndColumnPosition", 376)) + ", " +
        column(33, length("GetStartColumnPosition", 388));
    // Page 2 has inner and outer margins, and they win over its left margin of 1. Page 3 has an
    // inner margin without an outer one, so its left and right margins count instead of the 54.
    // Page 3 also sets a bottom margin of 0, which must be taken as a value and not as missing.
    const std::string pages =
        page(2,
             length("GetInnerMargin", 54) + ", " + length("GetOuterMargin", 30) + ", " + length("GetLeftMargin", 1) +
                 ", " + length("GetTopMargin", 40) + ", " + V("GetColumnDirection", "ValueColumnDirectionEnum", "1") +
                 ", " + length("GetSpaceBetweenColumns", 9),
             threeColumns) +
        ", " +
        page(3, length("GetInnerMargin", 54) + ", " + length("GetLeftMargin", 10) + ", " + length("GetRightMargin", 20) +
                    ", " + length("GetBottomMargin", 0) + ", " + V("GetColumnDirection", "ValueColumnDirectionEnum", "0"),
             "") +
        ", " +
        page(4, length("GetTopMargin", 12),
             column(40, length("GetStartColumnPosition", 300) + ", " + length("GetEndColumnPosition", 100))) +
        ", " + page(5, length("GetTopMargin", -5), "");
    Convert({ChunkWith("ORVRegularSpread", 1, "", pages)});
    struct Case {
        ElementID page;
        const char* held;
    };
    // The four margins are written as inner or left, top, outer or right, bottom. Page 4 gives
    // only its top margin: the side margins become 0 while the bottom keeps 36. On page 5 the
    // refused -5 leaves all four at 36, so a refusal does not apply half of the settings.
    const Case cases[] = {
        {2, "54 40 30 36 - 36 200 212 376 388 gutter 9"},
        {3, "10 36 20 0 | gutter 0"},
        {4, "0 12 0 36 | gutter 0"}, // columns out of order: refused, the gutter still set
        {5, "36 36 36 36 | gutter 0"}, // a negative margin: refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_NE(Item(c.page), kInvalidUID);
        EXPECT_EQ(host::fixtures::PageSettingsText(m_db, Item(c.page)), c.held);
    }
    // The refused settings of pages 4 and 5 cost them nothing else: all four pages exist, in the
    // stream's order.
    EXPECT_EQ(ChildrenOf(Item(1), true), (std::vector<UID>{Item(2), Item(3), Item(4), Item(5)}));

    // Placing the first spread's pages onto the document's first spread.
    const UID first = FirstSpread();
    const std::vector<UID> own = ChildrenOf(first, true);
    ASSERT_FALSE(own.empty());
    const std::string held = host::fixtures::PageSettingsText(m_db, own[0]);
    m_items.clear();
    // The top margin of 99 and the columns differ from what the page holds, so the unchanged text
    // afterwards proves that placing skipped them. The page element still maps to the document's
    // own page.
    Convert({ChunkWith("ORVRegularSpread", 1, "", page(2, length("GetTopMargin", 99), threeColumns))}, 1);
    EXPECT_EQ(Item(2), own[0]);
    EXPECT_EQ(host::fixtures::PageSettingsText(m_db, own[0]), held);
}

// Master spreads of a publication: each becomes a master spread of the
// document with the pages its driver counted, its name and prefix (the
// host's prefix without one), and its pages' margins; its items are made on
// it, and none of it reaches the document's spreads. A master spread without
// pages makes nothing. Pages of the regular spread after them are based on
// the master pages they name.
TEST_F(SpreadDrivingTest, MasterSpreadsBecomeTheDocumentsMasterSpreads)
{
    const auto name = [](const char* getter, const std::string& text) {
        return V(getter, "ValueString", "\"" + text + "\"");
    };
    const auto page = [](int id, const std::string& values) {
        return R"({"class": "ORVMasterPage", "id": )" + std::to_string(id) + R"(, "values": {)" + values + "}}";
    };
    const std::string margins = V("GetInnerMargin", "ValueLength", "50") + ", " + V("GetOuterMargin", "ValueLength", "20");
    const std::string rectangle =
        R"({"class": "ORVRectangle", "id": 5, "values": {)" + Box(10, 10, 50, 50) + "}}";
    const std::string publication = V("GetPageWidth", "ValueOVReal", "800") + ", " +
                                    V("GetPageHeight", "ValueOVReal", "500") + ", " +
                                    V("GetPageKind", "ValuePageKindEnum", "4");
    // The extra values are appended right after GetBasedOn, so they have to start with their own
    // comma, as the call for page 13 does.
    const auto based = [](int id, int on, const std::string& more = "") {
        return R"({"class": "ORVRegularPage", "id": )" + std::to_string(id) + R"(, "values": {)" +
               V("GetBasedOn", "ValueOVID", std::to_string(on)) + more + "}}";
    };
    // Counted before the conversion, so that the later check does not depend on how many spreads a
    // new document starts with.
    const int32_t spreadsBefore = int32_t(ChildrenOf(m_db->GetRootUID()).size());
    // The four regular pages cover the ways a base can resolve: the second page of a two-page
    // master, the only page of another, an ID without an element, and page 10, which exists but is
    // a regular page.
    Convert({Chunk("ORVPublication", 20, publication),
             ChunkWith("ORVMasterSpread", 1, name("GetName", "Body") + ", " + name("GetPrefix", "BD"),
                       page(2, margins) + ", " + page(3, "") + ", " + rectangle),
             ChunkWith("ORVMasterSpread", 6, name("GetName", "Cover"), page(7, "")),
             ChunkWith("ORVMasterSpread", 8, name("GetName", "Empty"), ""),
             ChunkWith("ORVRegularSpread", 9, "",
                       based(10, 3) + ", " + based(11, 7) + ", " + based(12, 99) + ", " +
                           based(13, 10, ", " + V("GetShowMasterItems", "ValueBool16", "0")))});

    InterfacePtr<IMasterSpreadList> list(m_db, m_db->GetRootUID(), IMasterSpreadList::kDefaultIID);
    ASSERT_TRUE(list);
    // An assertion and not an expectation, because the two lines after it read the list by index.
    ASSERT_EQ(list->CountMasterSpreads(), 2) << "the spread without pages makes none";
    EXPECT_EQ(list->GetNthMasterSpread(0), Item(1));
    EXPECT_EQ(list->GetNthMasterSpread(1), Item(6));
    EXPECT_EQ(Item(8), kInvalidUID);
    const auto names = [this](UID spread) {
        InterfacePtr<IMasterSpread> master(m_db, spread, IMasterSpread::kDefaultIID);
        return master ? std::string(master->GetPrefix().GrabCString()) + "-" + master->GetName().GrabCString() : "";
    };
    EXPECT_EQ(names(Item(1)), "BD-Body");
    // Its stream has a name but no prefix, so the letter comes from the host when it makes the
    // spread.
    EXPECT_EQ(names(Item(6)), "A-Cover") << "the host's prefix";
    EXPECT_EQ(ChildrenOf(Item(1), true), (std::vector<UID>{Item(2), Item(3)}));
    EXPECT_EQ(ChildrenOf(Item(6), true), (std::vector<UID>{Item(7)}));
    const ZelRect b = InterfacePtr<IGeometry>(m_db, Item(3), IGeometry::kDefaultIID)->GetBounds();
    EXPECT_EQ(std::lround(b.Width()), 842) << "the conversion's page size";
    // The inner 50 and outer 20 come from the stream; top and bottom were not given and keep the
    // page's 36.
    EXPECT_EQ(host::fixtures::PageSettingsText(m_db, Item(2)), "50 36 20 36 | gutter 0");
    EXPECT_EQ(ChildrenOf(Item(1)), (std::vector<UID>{Item(5)})) << "the master's item is on it";
    // Master spreads are not among the root's children listed here. If one were added there, the
    // count would grow by more than one.
    const std::vector<UID> spreads = ChildrenOf(m_db->GetRootUID());
    ASSERT_EQ(int32_t(spreads.size()), spreadsBefore + 1) << "the regular spread only";
    EXPECT_EQ(spreads.back(), Item(9));

    // Pages based on master pages: the master page's spread and index; one
    // based on an unknown element or on a page of no master keeps none.
    const auto masterOf = [this](UID page) {
        // Writes the master spread's UID and the page's index in it, from 0. Page 10 is based on
        // element 3, the second page of the master spread made from element 1, so its text ends in
        // /1.
        InterfacePtr<IMasterPage> master(m_db, page, IMasterPage::kDefaultIID);
        return master ? std::to_string(master->GetMasterSpreadUID().Get()) + "/" +
                            std::to_string(master->GetMasterPageIndex())
                      : std::string("no page");
    };
    // What a page holds when it has no master. It differs from "no page", which would mean that
    // the object lacks the interface altogether.
    const std::string none = std::to_string(kInvalidUID.Get()) + "/-1";
    EXPECT_EQ(masterOf(Item(10)), std::to_string(Item(1).Get()) + "/1");
    EXPECT_EQ(masterOf(Item(11)), std::to_string(Item(6).Get()) + "/0");
    EXPECT_EQ(masterOf(Item(12)), none);
    EXPECT_EQ(masterOf(Item(13)), none);

    // The document takes the converted page size (A4 landscape); the spread
    // hides its masters' items as its page says. Placing keeps both.
    InterfacePtr<IDocumentPageSize> size(m_db, m_db->GetRootUID(), IDocumentPageSize::kDefaultIID);
    ASSERT_TRUE(size);
    EXPECT_EQ(std::lround(size->GetPageBounds().Width()), 842);
    EXPECT_EQ(std::lround(size->GetPageBounds().Height()), 595);
    const auto shown = [this](UID spread) {
        return InterfacePtr<IMasterItemsShown>(m_db, spread, IMasterItemsShown::kDefaultIID)->GetShown() != kFalse;
    };
    // Page 13 alone asks for hidden master items, yet the setting is kept for the whole spread, so
    // one such page hides them for its neighbours too.
    EXPECT_FALSE(shown(Item(9)));
    const UID first = FirstSpread();
    // The placed page below asks for the opposite of this value. If the setting were applied by
    // mistake the result would change, whatever the document started with.
    const bool before = shown(first);
    m_items.clear();
    Convert({Chunk("ORVPublication", 20, V("GetPageWidth", "ValueOVReal", "300") + ", " +
                                              V("GetPageHeight", "ValueOVReal", "200")),
             ChunkWith("ORVMasterSpread", 1, name("GetName", "Placed"), page(2, "")),
             ChunkWith("ORVRegularSpread", 9, "", based(10, 2, ", " + V("GetShowMasterItems", "ValueBool16", before ? "0" : "1")))},
            1);
    EXPECT_EQ(std::lround(size->GetPageBounds().Width()), 842) << "placing keeps the page size";
    EXPECT_EQ(shown(first), before) << "and the target's spread as it was";
}

// The publication's baseline grid and view settings: opening gives the
// document the grid's step, start and view limit (the rest stay), shows
// the grid and shows the hidden layer of non-printing items; a refused
// step leaves the grid as it was; placing changes none of it.
TEST_F(SpreadDrivingTest, ViewSettingsAndTheBaselineGridReachTheDocumentWhenOpening)
{
    InterfacePtr<IDocument> document(m_db, m_db->GetRootUID(), IDocument::kDefaultIID);
    InterfacePtr<IBaselineGridPrefs> grid(static_cast<IBaselineGridPrefs*>(
        QueryPreferences(IBaselineGridPrefs::kDefaultIID, kDocumentPreferences, document.get())));
    ASSERT_TRUE(grid);
    // Reads the grid through the interface at each call, so one function shows the state after
    // every conversion. The word "shown" appears only while the grid is visible.
    const auto settings = [&grid] {
        std::ostringstream out;
        out << (grid->GetShown() ? "shown " : "") << grid->GetDivision() << " " << grid->GetStart() << " "
            << grid->GetViewLimit();
        return out.str();
    };
    // The layer the non-printing items go to, hidden.
    InterfacePtr<ICommand> make(Utils<ICmdUtils>()->CreateCommand(kNewLayerCmdBoss));
    InterfacePtr<IUIDData>(make, IUIDData::kDefaultIID)->Set(m_doc);
    InterfacePtr<IStringData>(make, IStringData::kDefaultIID)->Set(ZelString(kNonPrintingLayerName));
    ASSERT_EQ(Utils<ICmdUtils>()->ProcessCommand(make), 0);
    // The command's item list holds the UID of the layer it made.
    const UID layer = (*make->GetItemList())[0];
    InterfacePtr<IDocumentLayer> layerData(m_db, layer, IDocumentLayer::kDefaultIID);
    // This changes the layer directly and not through a command, so it opens and ends its own
    // transaction around the edit.
    m_db->BeginTransaction("Hide");
    layerData->SetVisible(kFalse);
    m_db->EndTransaction();

    const std::string view = V("GetShowBaselineGrid", "ValueBool16", "1") + ", " +
                             V("GetDisplayNonPrintingItems", "ValueBool16", "1");
    // The grid element carries no start, so the 36 in the expected text is the document's own
    // value. The 14 and 50 come from the stream, and "shown" from the view settings that follow
    // it.
    Convert({Chunk("ORVBaselineGridSettings", 1,
                   V("GetDivision", "ValueOVReal", "14") + ", " + V("GetViewLimit", "ValueOVReal", "50")),
             Chunk("ORVViewSettings", 2, view)});
    EXPECT_EQ(settings(), "shown 14 36 50");
    EXPECT_TRUE(layerData->IsVisible());

    struct Case {
        const char* what;
        std::string chunk;
        int32_t method;
    };
    // Every case ends in the state the first conversion left, so the cases can run one after
    // another on the same document. Each one carries a value that would change the text if it were
    // applied: a step of -3, a start of 72, or a hidden grid.
    const Case unchanged[] = {
        {"a step the host refuses", Chunk("ORVBaselineGridSettings", 1, V("GetDivision", "ValueOVReal", "-3")), 0},
        {"placing", Chunk("ORVBaselineGridSettings", 1, V("GetStart", "ValueOVReal", "72")), 1},
        {"placing hides nothing", Chunk("ORVViewSettings", 2, V("GetShowBaselineGrid", "ValueBool16", "0")), 1},
    };
    for (const Case& c : unchanged) {
        SCOPED_TRACE(c.what);
        m_items.clear();
        Convert({c.chunk}, c.method);
        EXPECT_EQ(settings(), "shown 14 36 50");
    }
}

// Layout adjustment: the flags the publication carries, the others as they
// were; a snap zone past 12 points becomes 12, one of 12 stays; placing
// changes nothing.
TEST_F(SpreadDrivingTest, LayoutAdjustmentTakesThePublicationsFlagsAndASnapZoneOfAtMost12)
{
    InterfacePtr<IDocument> document(m_db, m_db->GetRootUID(), IDocument::kDefaultIID);
    InterfacePtr<ILayoutAdjustmentPrefs> layout(static_cast<ILayoutAdjustmentPrefs*>(
        QueryPreferences(ILayoutAdjustmentPrefs::kDefaultIID, kDocumentPreferences, document.get())));
    ASSERT_TRUE(layout);
    // Six digits for the flags, in the order of the getters, and then the snap zone. 101100 12
    // means enabled, no graphics resizing, guides may move, locks ignored, the last two off, and a
    // zone of 12.
    const auto settings = [&layout] {
        std::ostringstream out;
        out << int(layout->GetEnabled()) << int(layout->GetAllowGraphicsResize()) << int(layout->GetAllowRulerGuidesMove())
            << int(layout->GetIgnoreLocks()) << int(layout->GetKeepMarginAlignment())
            << int(layout->GetIgnoreRulerGuideAlignments()) << " " << layout->GetSnapZone();
        return out.str();
    };
    const auto flag = [](const char* getter, bool on) { return V(getter, "ValueBool16", on ? "1" : "0"); };
    const auto zone = [](const char* points) { return V("GetSnapToZone", "ValueLength", points); };
    struct Case {
        const char* what;
        std::string values;
        int32_t method;
        const char* held;
    };
    // The cases build on one another and must keep their order. The second adds the margin flag to
    // the first one's result, 101100 to 101110. The third carries the zone alone and leaves the
    // flags. The last would turn the first digit to 0 and the zone to 1 if placing applied them.
    const Case cases[] = {
        {"flags and a zone of 18", flag("GetAdjustLayoutForDocuments", true) + ", " +
                                       flag("GetAllowResizingOfGraphics", false) + ", " +
                                       flag("GetIgnoreLayerLocks", true) + ", " + zone("18"),
         0, "101100 12"},
        {"a zone of 12 and one flag", flag("GetKeepMarginGuideAlignment", true) + ", " + zone("12"), 0, "101110 12"},
        {"a zone below", zone("3.5"), 0, "101110 3.5"},
        {"placing", flag("GetAdjustLayoutForDocuments", false) + ", " + zone("1"), 1, "101110 3.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_items.clear();
        Convert({Chunk("ORVAdjustLayoutPreferences", 1, c.values)}, c.method);
        EXPECT_EQ(settings(), c.held);
    }
}

TEST(SpreadIslandTest, FacingAndSingleSidedSpreadsKeepTheirPagesTogetherByTheRules)
{
    struct Case {
        const char* what;
        int32_t mode;
        bool rightToLeft;
        int32_t pages, sides;
        bool first, last, island;
    };
    // The cases come in near pairs that differ in little: a facing middle spread of two pages may
    // be split and one of three may not, while a single-sided spread is kept together from two
    // pages on. The last case is first and last at once, and its three pages still keep it
    // together.
    const Case cases[] = {
        {"facing: a first spread of one page", 2, false, 1, 1, true, false, false},
        {"facing: a middle spread of three pages", 2, false, 3, 1, false, false, true},
        {"facing: a middle spread of two pages", 2, false, 2, 1, false, false, false},
        {"facing: the last spread of one page", 2, false, 1, 1, false, true, false},
        {"single-sided: one page", 1, false, 1, 1, false, false, false},
        {"single-sided: two pages", 1, false, 2, 1, false, false, true},
        {"single-sided: a lone first page on side one", 1, false, 1, 0, true, false, false},
        {"right-to-left: three pages on the first spread", 2, true, 3, 0, true, false, true},
        {"two pages on the counted side and three in all", 2, false, 3, 2, true, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpreadKeepsPagesTogether(c.mode, c.rightToLeft, c.pages, c.sides, c.first, c.last), c.island)
            << c.what;
}

TEST_F(PageItemMappersTest, OutsideASpreadDriverNothingIsMade)
{
    // This driver set is not a spread driver, so it has no spread to offer. A mapper has to notice
    // that for itself and make nothing.
    test::RecordingDriverSet plain;
    orvelle::ORVRectangle rectangle;
    rectangle.SetId(1);
    std::unique_ptr<ElementMapper> mapper = CreateMapper(&rectangle, -1, plain);
    // Checked first, since without a rectangle mapper the absence of an item would prove nothing
    // and the calls below would have no object to run on.
    ASSERT_NE(dynamic_cast<RectangleMapper*>(mapper.get()), nullptr);
    for (int32_t pass : {1, 2, 3})
        mapper->Map(m_db, &m_doc, pass);
    EXPECT_EQ(ItemOf(1), kInvalidUID);
    EXPECT_TRUE(SpreadChildren().empty());
}

TEST(GradientPlacementTest, LinearByTheAngleRadialFromTheCentre)
{
    // The linear length is height * |sin| + width * |cos|, so at 45 degrees it is 50 * 0.7071 +
    // 100 * 0.7071, about 106.07. The factor 0.0174533 is written out because the exact value of
    // pi / 180 would move that length by about 0.00001, more than the tolerance of 1e-6. At 400
    // degrees the start is (0, 0), not a corner of the box, which begins at (10, 10). A radial
    // gradient is as long as half the longer side.
    static const struct {
        const char* what;
        ZelRect box;
        bool radial;
        double angle;
        double x, y, length;
    } cases[] = {
        {"45: bottom-left", {0, 0, 100, 50}, false, 45, 0, 50, 50 * std::sin(45 * 0.0174533) + 100 * std::cos(45 * 0.0174533)},
        {"135: bottom-right", {0, 0, 100, 50}, false, 135, 100, 50, 50 * std::sin(135 * 0.0174533) + 100 * std::fabs(std::cos(135 * 0.0174533))},
        {"-45: top-left", {0, 0, 100, 50}, false, -45, 0, 0, 50 * std::sin(45 * 0.0174533) + 100 * std::cos(45 * 0.0174533)},
        {"225: top-right", {0, 0, 100, 50}, false, 225, 100, 0, 50 * std::fabs(std::sin(225 * 0.0174533)) + 100 * std::fabs(std::cos(225 * 0.0174533))},
        {"90 still bottom-left (the turn's degree is 0.0174533)", {0, 0, 100, 50}, false, 90, 0, 50,
         50 * std::fabs(std::sin(90 * 0.0174533)) + 100 * std::fabs(std::cos(90 * 0.0174533))},
        {"400: the origin", {10, 10, 110, 60}, false, 400, 0, 0, 50 * std::fabs(std::sin(400 * 0.0174533)) + 100 * std::fabs(std::cos(400 * 0.0174533))},
        {"radial, wider than high", {0, 0, 100, 50}, true, 0, 50, 25, 50},
        {"radial, square", {0, 0, 50, 50}, true, 0, 25, 25, 25},
    };
    for (const auto& c : cases) {
        // The outputs start at -1, a value no case expects, so a result that was never written
        // cannot pass as a correct 0.
        ZelPoint start{-1, -1};
        double length = -1;
        FillMapper::GradientPlacement(c.box, c.radial, c.angle, start, length);
        EXPECT_NEAR(start.x, c.x, 1e-9) << c.what;
        EXPECT_NEAR(start.y, c.y, 1e-9) << c.what;
        EXPECT_NEAR(length, c.length, 1e-6) << c.what;
    }
}

TEST_F(PageItemMappersTest, AGradientFillBecomesAGradientSwatchPlacedOnTheItem)
{
    // Each stop is a position, a colour's element ID and a midpoint: [100, 50, 40] is read back
    // below as position 100, the black swatch and midpoint 40.
    const std::string stops = V("GetGradientStopList", "ValueGradientStopList", "[[0, 50, 50], [100, 50, 40]]");
    // The gradients are children of their fills and nothing names them by ID, so the shared 0 does
    // no harm. Fill 21 has no colour of its own and still gets its gradient. In fill 22 the first
    // stop is good and the second names an unknown colour, which is enough to give up the whole
    // gradient.
    Run({ChunkWith("ORVFill", 20, V("GetColorRef", "ValueOVID", "50"),
                   R"({"class": "ORVGradient", "id": 0, "values": {)" + stops + ", " + V("GetAngle", "ValueAngle", "135") +
                       ", " + V("GetName", "ValueString", "\"Dusk\"") + "}}"),
         ChunkWith("ORVFill", 21, "",
                   R"({"class": "ORVGradient", "id": 0, "values": {)" + stops + ", " +
                       V("GetType", "ValueGradientTypeEnum", "1") + ", " + V("GetAngle", "ValueAngle", "30") + "}}"),
         ChunkWith("ORVFill", 22, V("GetColorRef", "ValueOVID", "50"),
                   R"({"class": "ORVGradient", "id": 0, "values": {)" +
                       V("GetGradientStopList", "ValueGradientStopList", "[[0, 50, 50], [100, 999, 50]]") + "}}"),
         Chunk("ORVRectangle", 1, Box(0, 0, 100, 50) + ", " + V("GetFillId", "ValueOVID", "20")),
         Chunk("ORVRectangle", 2, Box(0, 0, 100, 50) + ", " + V("GetFillId", "ValueOVID", "21")),
         Chunk("ORVRectangle", 3, Box(0, 0, 100, 50) + ", " + V("GetFillId", "ValueOVID", "22"))});
    const UID linear = SwatchOf(ItemOf(1), kFillColorAttrBoss);
    // The class is asserted before the gradient interface is used: had the fill fallen back to a
    // flat colour, the swatch would have no gradient data to read.
    ASSERT_EQ(m_db->GetClass(linear), kGradientSwatchBoss);
    InterfacePtr<IGradientData> data(m_db, linear, IGradientData::kDefaultIID);
    EXPECT_EQ(data->GetFillType(), kGradientLinear);
    ASSERT_EQ(data->CountStops(), 2);
    EXPECT_EQ(data->GetStopColor(1), m_black);
    EXPECT_DOUBLE_EQ(data->GetStopPosition(1), 100);
    EXPECT_DOUBLE_EQ(data->GetMidpoint(1), 40);
    EXPECT_EQ(InterfacePtr<ISwatchColor>(m_db, linear, ISwatchColor::kDefaultIID)->GetSwatchName().GetPlatformString(),
              std::string("Dusk"));
    // The item's box is 100 wide and 50 high, so the 135 degree case starts at x = 100, y = 50, as
    // in the placement table.
    EXPECT_DOUBLE_EQ(RealOf(ItemOf(1), kGradientFillStartXAttrBoss), 100); // 135: bottom-right
    EXPECT_DOUBLE_EQ(RealOf(ItemOf(1), kGradientFillStartYAttrBoss), 50);
    EXPECT_DOUBLE_EQ(RealOf(ItemOf(1), kGradientFillAngleAttrBoss), 135);

    const UID radial = SwatchOf(ItemOf(2), kFillColorAttrBoss);
    InterfacePtr<IGradientData> round(m_db, radial, IGradientData::kDefaultIID);
    ASSERT_TRUE(round);
    EXPECT_EQ(round->GetFillType(), kGradientRadial);
    // No name is given for this gradient, so the swatch takes a standard one.
    EXPECT_EQ(InterfacePtr<ISwatchColor>(m_db, radial, ISwatchColor::kDefaultIID)->GetSwatchName().GetPlatformString(),
              std::string("Orvelle Gradient"));
    // The start is the centre of the box and the length is half its longer side. The stream's
    // angle of 30 is dropped and written as 0.
    EXPECT_DOUBLE_EQ(RealOf(ItemOf(2), kGradientFillStartXAttrBoss), 50);
    EXPECT_DOUBLE_EQ(RealOf(ItemOf(2), kGradientFillAngleAttrBoss), 0);
    EXPECT_DOUBLE_EQ(RealOf(ItemOf(2), kGradientFillLengthAttrBoss), 50);

    // A stop of a colour no mapper made: the fill stays flat, with a warning.
    EXPECT_EQ(SwatchOf(ItemOf(3), kFillColorAttrBoss), m_black);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"A gradient fill could not be converted; the fill is flat."});
}

} // namespace
} // namespace quennet
