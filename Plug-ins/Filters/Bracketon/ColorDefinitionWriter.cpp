/*
 * Turns a swatch description into the text of a colour definition, calling itself for the base of
 * a tint and for the stops of a gradient. Those inner calls ask for the short form, so a nested
 * plain colour that has a name appears by that name. A swatch that cannot be written gives an
 * empty string rather than an error.
 */
#include "Plug-ins/Filters/Bracketon/ColorDefinitionWriter.h"

#include "Platform/Public/ZelString.h"

namespace bracketon {

namespace {

std::string Number(double v) { return ZelString::AsNumber(v).GetPlatformString(); }

const char* SpaceName(int32_t space)
{
    switch (space) {
    case 5: return "RGB";
    case 6: return "CMYK";
    case 7: return "LAB";
    default: return "";
    }
}

} // namespace

std::string WriteColorDefinition(const TTSwatchDescription& s, bool full)
{
    const bool named = !s.name.empty();
    switch (s.swatchClass) {
    case TTSwatchDescription::kColor: {
        // The base is tested before the name, so a tint that has a name is still written as TINT.
        if (s.base) {
            std::string base = WriteColorDefinition(*s.base, false);
            return "TINT:" + base + (base.empty() ? "" : ";" + Number(s.tint));
        }
        if (named && !full)
            return s.name;
        if (s.ink != 0 && s.ink != 1)
            return {};
        std::string out = std::string("COLOR:") + SpaceName(s.space) + ":" + (s.ink ? "Spot" : "Process") + ":";
        for (size_t i = 0; i < s.components.size(); ++i)
            out += (i ? "," : "") + Number(s.components[i]);
        return out;
    }
    case TTSwatchDescription::kGradient: {
        if (named && !full)
            return s.name;
        // The loop indexes all three lists by stop, so positions and midpoints must be at least as
        // long as stops.
        if (s.stops.size() < 2 || s.positions.size() < s.stops.size() || s.midpoints.size() < s.stops.size())
            return {};
        std::string out = std::string("GRAD:") + (s.fillType == 2 ? "Radial" : "Linear") + ":";
        for (size_t i = 0; i < s.stops.size(); ++i) {
            out += i ? "|" : "";
            out += Number(s.positions[i]) + ";" + (s.stops[i] ? WriteColorDefinition(*s.stops[i], false) : "") + ";" +
                   Number(s.midpoints[i]);
        }
        return out;
    }
    case TTSwatchDescription::kOther: break;
    }
    return s.name == "None" ? s.name : std::string();
}

} // namespace bracketon
