#!/usr/bin/env python3
# Writes the test font "KentenGeneric": one regular face with a glyph for
# each of U+0030-U+0039 (the built-in kenten marks' characters), each a
# plain box, so the font manager can find the family once its folder is
# scanned. Usage: MakeKentenGenericFont.py <output.ttf>
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def box():
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, 700))
    pen.lineTo((500, 700))
    pen.lineTo((500, 0))
    pen.closePath()
    return pen.glyph()


def main(out):
    digits = ["digit%d" % d for d in range(10)]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder([".notdef"] + digits)
    fb.setupCharacterMap({0x30 + d: name for d, name in enumerate(digits)})
    fb.setupGlyf({name: box() for name in [".notdef"] + digits})
    fb.setupHorizontalMetrics({name: (600, 100) for name in [".notdef"] + digits})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "KentenGeneric", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(out)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: MakeKentenGenericFont.py <output.ttf>")
    main(sys.argv[1])
