// Which elements the drivers drive and which outlive their chunk, over
// every class of the engine.
#include "Plug-ins/Filters/Quennet/ElementFilters.h"

#include "Platform/Orvelle/ElementClasses.h"

#include <gtest/gtest.h>

#include <set>

namespace quennet {
namespace {

TEST(ElementFiltersTest, OnlyTheListedKindsAreLeftToTheirParent)
{
    const std::set<int32_t> readByParent = {9, 14, 39, 46, 58, 69, 82, 83, 111, 128, 132, 164, 165, 176, 178};
    const std::set<int32_t> fonts = {30, 31};
    for (const orvelle::ElementClassInfo& info : orvelle::ElementClasses()) {
        SCOPED_TRACE(std::string(info.name));
        const std::unique_ptr<orvelle::Element> element = info.create();
        EXPECT_EQ(IsDrivenElement(element.get()), readByParent.count(info.code) == 0);
        EXPECT_EQ(IsNonFontElement(element.get()), fonts.count(info.code) == 0);
    }
    EXPECT_TRUE(IsDrivenElement(nullptr));
    EXPECT_TRUE(IsNonFontElement(nullptr));
}

} // namespace
} // namespace quennet
