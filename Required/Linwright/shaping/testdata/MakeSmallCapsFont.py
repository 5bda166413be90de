# A TrueType font whose layout tables have capitals to small capitals
# ("c2sc") and standard ligatures ("liga": f i) but no small capitals
# ("smcp"), and proportional metrics across ("palt") but not down
# ("vpal"), for the shaper's capitalisation and CJK width cases. Usage: MakeSmallCapsFont.py out.ttf
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
def box(w):
    p = TTGlyphPen(None); p.moveTo((50,0)); p.lineTo((50,700)); p.lineTo((w-50,700)); p.lineTo((w-50,0)); p.closePath(); return p.glyph()
widths = {".notdef": 500, "space": 250, "A": 600, "A.sc": 480, "f": 300, "i": 250, "f_i": 520}
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(list(widths))
fb.setupCharacterMap({0x20: "space", 0x41: "A", 0x66: "f", 0x69: "i"})
fb.setupGlyf({g: box(w) for g, w in widths.items()})
fb.setupHorizontalMetrics({g: (w, 50) for g, w in widths.items()})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Small Caps Test", "styleName": "Regular", "psName": "SmallCapsTest-Regular"})
fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
fb.setupPost()
addOpenTypeFeaturesFromString(fb.font, "feature c2sc { sub A by A.sc; } c2sc;\nfeature liga { sub f i by f_i; } liga;\nfeature palt { pos A <0 0 -100 0>; } palt;\n")
fb.save(sys.argv[1])
