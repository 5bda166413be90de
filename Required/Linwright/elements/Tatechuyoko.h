// The spacing and placement of a tatechuyoko run: the horizontal characters
// set upright in a vertical line take one cell (the largest em of their
// fonts) with mojikumi spacing on both sides as an ideograph. At a line's
// start or end a side takes its line-edge spacing instead of the
// neighbour's; placed into a wider room the run is centred or set at the
// end by the mode; justified (or squeezed) the room left goes half to each
// side when the spacing offers nothing else.
//
// The run itself (a line builder of its own kind that measures its glyphs
// horizontally) is not built yet: these are the numbers it is set by.
#pragma once

namespace linwright {

struct TatechuyokoSpacing {
    double emLength = 0;
    double akiBefore = 0, akiAfter = 0;
    // How much each side changes at a line's start or end (the line-edge
    // value less the neighbour's).
    double beforeDifference = 0, afterDifference = 0;
    // The tracking after the last character plus its explicit kern; it
    // joins the aki after and comes off the after difference.
    double spaceAfter = 0;

    // The spacing as filled: aki after with the space after.
    static TatechuyokoSpacing Filled(double emLength, double akiBefore, double akiAfter, double beforeDifference,
                                     double afterDifference, double spaceAfter);
    // At a line's start the aki before takes its line-start value, at its
    // end the aki after its line-end value.
    void AtLineEdges(bool lineStart, bool lineEnd);
    double NaturalWidth() const { return akiBefore + emLength + akiAfter; }
};

struct TatechuyokoPlacement {
    double offset = 0;             // from the room's start
    double before = 0, after = 0;  // added to the two akis
};

// Places the run into width by mode (1 centre, 2 end, 3 justify, others
// start), firstX the first glyph's x. justifiedBefore and justifiedAfter:
// what the spacing's justification gives the two sides (when both are 0
// the room is halved).
TatechuyokoPlacement PlaceTatechuyoko(const TatechuyokoSpacing& s, double width, int mode, double firstX,
                                      double justifiedBefore = 0, double justifiedAfter = 0);

} // namespace linwright
