/*
 * Works out the room a tatechuyoko run takes and its place in a given width. Filled builds the
 * spacing, AtLineEdges adjusts it, and PlaceTatechuyoko compares its natural width with the room.
 */
#include "Required/Linwright/elements/Tatechuyoko.h"

namespace linwright {

TatechuyokoSpacing TatechuyokoSpacing::Filled(double emLength, double akiBefore, double akiAfter,
                                              double beforeDifference, double afterDifference, double spaceAfter)
{
    TatechuyokoSpacing s;
    s.emLength = emLength;
    s.akiBefore = akiBefore;
    s.akiAfter = akiAfter + spaceAfter;
    s.beforeDifference = beforeDifference;
    // Cancels the space already in akiAfter: aki 3, space 1 and difference -3 give 4 - 4 = 0 at a
    // line's end.
    s.afterDifference = afterDifference - spaceAfter;
    s.spaceAfter = spaceAfter;
    return s;
}

void TatechuyokoSpacing::AtLineEdges(bool lineStart, bool lineEnd)
{
    // Adds to the aki, so call it once per spacing.
    if (lineStart)
        akiBefore += beforeDifference;
    if (lineEnd)
        akiAfter += afterDifference;
}

TatechuyokoPlacement PlaceTatechuyoko(const TatechuyokoSpacing& s, double width, int mode, double firstX,
                                      double justifiedBefore, double justifiedAfter)
{
    TatechuyokoPlacement p;
    const double natural = s.NaturalWidth() + firstX;
    const double free = width - natural;
    if (free >= 0 && mode != 3) {
        p.offset = mode == 1 ? free / 2 : mode == 2 ? free : firstX;
        return p;
    }
    p.before = justifiedBefore;
    p.after = justifiedAfter;
    if (justifiedBefore == 0 && justifiedAfter == 0) {
        // Free room may be negative: -2 takes 1 off each side.
        p.before = free / 2;
        p.after = free / 2;
    }
    p.offset = firstX;
    return p;
}

} // namespace linwright
