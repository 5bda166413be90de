// Elements a table refers to, converted on its behalf: their mapper runs
// pass 2 and goes, the element stays with its owner, and a missing element
// or mapper is the conversion's exception.
#include "Plug-ins/Filters/Quennet/attributes/TableAttributes.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/MapperFactory.h"
#include "Plug-ins/Filters/Quennet/testing/RecordingDriverSet.h"
#include "Plug-ins/Filters/Quennet/testing/RecordingMapper.h"
#include "Plug-ins/Filters/Quennet/testing/CountedElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quennet {
namespace {

using test::CountedElement;

TEST(TableAttributesTest, AReferencedElementIsConvertedInPassTwoAndStaysWithItsOwner)
{
    std::vector<std::string> trace;
    const ScopedMapperRow row(27, test::RecordingRow("fill", trace));
    test::RecordingDriverSet table;
    table.elementsStayOwned = false; // chunk mode: the table's own element is its mapper's

    int deletes = 0;
    {
        // The caller's element.
        CountedElement element(27, 5, deletes);
        ConvertElement(&element, table);
        EXPECT_EQ(trace, (std::vector<std::string>{"fill 5 owner -1 pass 2", "fill 5 destroyed"}));
        EXPECT_EQ(deletes, 0);
    }
    EXPECT_EQ(deletes, 1);

    // One the ID maps own, by its engine ID: still theirs afterwards.
    trace.clear();
    deletes = 0;
    AddElementByID(7, std::make_unique<CountedElement>(27, 7, deletes));
    ConvertReferencedElement(7, table);
    EXPECT_EQ(trace, (std::vector<std::string>{"fill 7 owner -1 pass 2", "fill 7 destroyed"}));
    EXPECT_EQ(deletes, 0);
    orvelle::Element* kept = nullptr;
    EXPECT_TRUE(GetElementByID(7, kept));
    ResetConversionMaps();
    EXPECT_EQ(deletes, 1);

    // No element under the ID, no element, or no mapper for its kind.
    const struct {
        const char* name;
        int32_t engineID;
    } kMissing[] = {{"an ID the maps do not hold", 8}, {"no ID", -1}};
    for (const auto& c : kMissing) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(ConvertReferencedElement(c.engineID, table), Exception);
    }
    EXPECT_THROW(ConvertElement(nullptr, table), Exception);
    orvelle::Element characterAttributes(9); // its parent's mapper reads it: no row
    EXPECT_THROW(ConvertElement(&characterAttributes, table), Exception);
}

} // namespace
} // namespace quennet
