// The reader of composite-font files as the font engine loads them from a
// font folder: an sfnt-style container tagged "typ1" whose "CID " table
// holds a PostScript rearranged-font resource (and whose "name" table gives
// the display and style names), or the bare resource alone. The resource
// names the font, its component fonts (each with a character-map suffix),
// and per component after the first a matrix and the code ranges it takes
// over from the base font.
//
// Every offset and length is checked against the bytes, counts against
// FontrelLimits.h; a file that breaks any rule is no font (false, and the
// reason), never a font read in part.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fontrel {

struct CompositeRange {
    uint32_t first = 0, last = 0, target = 0; // codes first..last draw the component's target..
};

struct CompositeComponent {
    std::string fontName; // as the resource names it, character-map suffix included
    double matrix[6] = {1, 0, 0, 1, 0, 0};
    std::vector<CompositeRange> ranges; // component 0: 0000-FFFF to itself
};

struct CompositeFontFile {
    std::string postScriptName; // the font's name in the resource
    std::string familyName;     // the name table's first family record; else the PostScript name
    std::string displayName;    // its second family record; else the family name
    std::string styleName;      // empty without one
    std::vector<CompositeComponent> components; // at least one
};

bool ParseCompositeFontFile(std::string_view bytes, CompositeFontFile& out, std::string* error);

// The character-map suffixes a component name may carry, the one the
// writer adds first; the component's own font is the name without it.
std::string_view ComponentFaceName(std::string_view fontName);

} // namespace fontrel
