// Writing a swatch as tagged text's colour definition: a named swatch as its
// name (unless the full definition is asked for), an unnamed colour as
// COLOR:space:ink:components, a tint as TINT:base;tint, a gradient as
// GRAD:type:stops. What the writer needs of a swatch is described by the
// caller (the host's swatch interfaces stand behind it).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace bracketon {

struct TTSwatchDescription {
    enum Class { kColor, kGradient, kOther } swatchClass = kOther; // 0x1f05, 0x5503, anything else
    std::string name;
    // Colours: the host's space code (5 RGB, 6 CMYK, 7 LAB) and ink type (0
    // process, 1 spot) and components; a tint has a base and its value.
    int32_t space = 0;
    int32_t ink = 0;
    std::vector<double> components;
    std::shared_ptr<const TTSwatchDescription> base;
    double tint = 100;
    // Gradients: 1 linear, 2 radial; stops as parallel lists.
    int32_t fillType = 1;
    std::vector<std::shared_ptr<const TTSwatchDescription>> stops;
    std::vector<double> positions;
    std::vector<double> midpoints;
};

std::string WriteColorDefinition(const TTSwatchDescription& swatch, bool full);

} // namespace bracketon
