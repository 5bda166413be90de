#!/usr/bin/env python3
# Writes the test face "Ryumin-Light" (family "Ryumin", style "Light"): a
# few box glyphs for A-Z and the hiragana U+3041-U+3093, enough for the font
# manager to list it and for a file to name it by its PostScript name.
# Usage: MakeRyuminFont.py <output.otf> [family style psName] (another face
# of the same glyphs under other names)
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen


def box(width):
    pen = T2CharStringPen(width, None)
    pen.moveTo((100, 0))
    pen.lineTo((100, 700))
    pen.lineTo((width - 100, 700))
    pen.lineTo((width - 100, 0))
    pen.closePath()
    return pen.getCharString()


def main(out, family="Ryumin", style="Light", ps_name="Ryumin-Light"):
    codes = list(range(0x41, 0x5B)) + list(range(0x3041, 0x3094))
    names = ["uni%04X" % c for c in codes]
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder([".notdef"] + names)
    fb.setupCharacterMap({c: n for c, n in zip(codes, names)})
    fb.setupCFF(ps_name, {"FullName": family + " " + style}, {n: box(1000) for n in [".notdef"] + names}, {})
    fb.setupHorizontalMetrics({n: (1000, 100) for n in [".notdef"] + names})
    fb.setupHorizontalHeader(ascent=880, descent=-120)
    fb.setupNameTable({"familyName": family, "styleName": style, "psName": ps_name})
    fb.setupOS2(sTypoAscender=880, sTypoDescender=-120, usWinAscent=880, usWinDescent=120)
    fb.setupPost()
    fb.save(out)


if __name__ == "__main__":
    if len(sys.argv) not in (2, 5):
        sys.exit("usage: MakeRyuminFont.py <output.otf> [family style psName]")
    main(*sys.argv[1:])
