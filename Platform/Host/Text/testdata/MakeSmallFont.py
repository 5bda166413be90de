# A small TrueType font for the font tests: family, style and PostScript
# name from the command line (default "Ryumin", "Light", "Ryumin-Light"),
# three glyphs (.notdef, A, U+3042). Usage: MakeSmallFont.py out.ttf [family style psname]
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
def box():
    p = TTGlyphPen(None); p.moveTo((100,0)); p.lineTo((100,700)); p.lineTo((500,700)); p.lineTo((500,0)); p.closePath(); return p.glyph()
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder([".notdef", "A", "a3042"])
fb.setupCharacterMap({0x41: "A", 0x3042: "a3042"})
fb.setupGlyf({".notdef": box(), "A": box(), "a3042": box()})
fb.setupHorizontalMetrics({g: (600, 100) for g in [".notdef", "A", "a3042"]})
fb.setupHorizontalHeader(ascent=880, descent=-120)
names = sys.argv[2:5] if len(sys.argv) >= 5 else ["Ryumin", "Light", "Ryumin-Light"]
fb.setupNameTable({"familyName": names[0], "styleName": names[1], "psName": names[2]})
fb.setupOS2(sTypoAscender=880, usWinAscent=880, usWinDescent=120)
fb.setupPost()
fb.save(sys.argv[1])
