/*
 * Checks the writer against a table of swatches and expected texts, then feeds each text that is a
 * definition to the tagged text parser, so that the two sides must agree on the format. The red
 * swatch and its tint are reused as gradient stops, which covers nested swatches.
 */
#include "Plug-ins/Filters/Bracketon/ColorDefinitionWriter.h"

#include "Plug-ins/Filters/TaggedText/TTColorTable.h"

#include <gtest/gtest.h>

namespace bracketon {
namespace {

std::shared_ptr<TTSwatchDescription> Colour(std::string name, int32_t space, int32_t ink, std::vector<double> c)
{
    auto s = std::make_shared<TTSwatchDescription>();
    s->swatchClass = TTSwatchDescription::kColor;
    s->name = std::move(name);
    s->space = space;
    s->ink = ink;
    s->components = std::move(c);
    return s;
}

TEST(ColorDefinitionWriter, FormsAndTheirReadingBack)
{
    auto red = Colour("Red", 5, 0, {1, 0, 0});
    auto unnamed = Colour("", 6, 1, {0, 0.5, 1, 0});
    auto tint = std::make_shared<TTSwatchDescription>();
    tint->swatchClass = TTSwatchDescription::kColor;
    tint->base = red;
    tint->tint = 30;
    TTSwatchDescription grad;
    grad.swatchClass = TTSwatchDescription::kGradient;
    grad.fillType = 2;
    grad.stops = {red, tint};
    grad.positions = {0, 100};
    grad.midpoints = {50, 50};
    TTSwatchDescription none;
    none.name = "None";
    TTSwatchDescription other;
    other.name = "Paper";
    // Ink 3 is neither process nor spot, so the writer has to answer an empty text.
    auto oddInk = Colour("", 5, 3, {1, 2, 3});

    struct Case {
        const TTSwatchDescription* swatch;
        bool full;
        const char* text;
    } cases[] = {
        {red.get(), false, "Red"},
        {red.get(), true, "COLOR:RGB:Process:1,0,0"},
        {unnamed.get(), false, "COLOR:CMYK:Spot:0,0.5,1,0"},
        {tint.get(), false, "TINT:Red;30"},
        {&grad, false, "GRAD:Radial:0;Red;50|100;TINT:Red;30;50"},
        {&none, false, "None"},
        {&other, false, ""},
        {oddInk.get(), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = WriteColorDefinition(*c.swatch, c.full);
        EXPECT_EQ(text, c.text);
        // Plain names and empty texts hold no colon and are not parsed.
        if (text.find(':') != std::string::npos) {
            // Starts at a value that fails the check below, so the parser has to set 0 itself.
            int32_t message = -1;
            EXPECT_NE(taggedtext::ParseColorDefinition("X", text, message, true), nullptr) << "reads back";
            EXPECT_EQ(message, 0);
        }
    }
    // One stop is left while positions and midpoints still hold two, so the stop count alone
    // causes the empty answer.
    grad.stops.pop_back();
    EXPECT_EQ(WriteColorDefinition(grad, true), "") << "fewer than two stops";
}

} // namespace
} // namespace bracketon
