// How ruby and its base are fitted against each other, in widths only: a
// ruby wider than its base overhangs its neighbours (as far as the
// overhang mode and the neighbours allow), is scaled down (never below
// its minimum scale) and spreads what is left over the base characters; a
// base wider than its ruby spreads the ruby characters by the alignment.
// The ruby setter reads the settings and measures the glyphs; this is the
// arithmetic it applies to them.
#pragma once

#include <cstdint>
#include <vector>

namespace linwright {

// What the fitting may know of a neighbour of the base.
struct RubyNeighbour {
    bool present = false; // a character there at all (not a line end)
    bool fixed = false;   // it may not be overhung whatever its class
    bool blocked = false; // the side is blocked (class 3 then refuses)
    int16_t cls = 0;      // its mojikumi class
    int32_t charType = 0; // its character type bits
    double width = 0;
};

// Whether ruby may overhang the neighbour: never a fixed one or a line
// start or end (22, 23), nor a closing bracket, a full stop and the other
// classes 4, 8, 9, 14, 17, 19, 20; class 3 only on a side not blocked, an
// ideograph (12) only with character type bit 0x20.
bool RubyOverhangAllowed(const RubyNeighbour& n);

// The alignment a stored value gives: below 0, 3 to 5 over one base
// character, and 6 unless its extra condition holds over several base
// characters, all become 1 (centre). Above 6 is taken as 1 too.
int32_t ResolveRubyAlignment(int32_t stored, int32_t baseCount, bool endMarginCondition);

// Room left over m ruby characters spread by the alignment: the space
// before the first and between each two.
struct RubySpread {
    double before = 0, between = 0;
};
RubySpread SpreadRuby(double rest, int32_t m, int32_t alignment, double endMargin);

struct RubyInputs {
    int32_t baseCount = 1;
    double baseWidth = 0;
    std::vector<double> rubyWidths;
    double rubyEm = 0, baseEm = 0;
    int32_t alignment = 1;    // resolved (ResolveRubyAlignment)
    int32_t overhangMode = 0; // 0 none, 1 a ruby em, 2 half, 3 a base em, 4 half, 5 shift, else half the excess
    bool autoScale = false;
    double minScale = 1;
    int32_t distribution = 1; // the base distribution mode, 1 to 4
    int16_t kind = 0;         // ruby kind 2 never spreads its base
    bool endSide = false;     // the ruby sits at a line's end side (mode 5 shifts by the whole excess)
    double endMargin = 0;     // alignment 6
    RubyNeighbour before, after;
};

struct RubyFit {
    double leftOverhang = 0, rightOverhang = 0;
    double shift = 0; // overhang mode 5: the ruby moved instead
    double scale = 1; // applied to every ruby width
    std::vector<double> rubyWidths;
    // The base characters' extra spacing: before the first, between each
    // two, after the last.
    double baseBefore = 0, baseBetween = 0, baseAfter = 0;
    // The ruby characters' spacing over the base.
    RubySpread ruby;
    // Where the ruby's first character starts, from the base's start (its
    // own spacing before it included).
    double rubyStart = 0;
};

RubyFit FitRuby(const RubyInputs& in);

} // namespace linwright
