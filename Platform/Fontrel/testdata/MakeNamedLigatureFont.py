# A TrueType font without layout tables whose ligatures exist only as named
# glyphs ("f_f_i", "fi", "f_l"), for the engine's ligatures by glyph names.
# Usage: MakeNamedLigatureFont.py out.ttf
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
def box(w):
    p = TTGlyphPen(None); p.moveTo((50,0)); p.lineTo((50,700)); p.lineTo((w-50,700)); p.lineTo((w-50,0)); p.closePath(); return p.glyph()
widths = {".notdef": 500, "space": 250, "f": 300, "i": 250, "l": 250, "o": 500, "f_f_i": 800, "fi": 520, "f_l": 530}
order = list(widths)
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x20: "space", 0x66: "f", 0x69: "i", 0x6c: "l", 0x6f: "o"})
fb.setupGlyf({g: box(w) for g, w in widths.items()})
fb.setupHorizontalMetrics({g: (w, 50) for g, w in widths.items()})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Named Ligatures", "styleName": "Regular", "psName": "NamedLigatures-Regular"})
fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.save(sys.argv[1])
