# Two TrueType fonts for the Glyphs panel's tests, alike but for "aalt":
# small capitals ("smcp" a), stylistic alternates ("salt" S: two), oldstyle
# and tabular figures ("onum", "tnum" one), a standard ligature ("liga" f i,
# also at U+FB01), a fraction glyph at U+00BD, a private-use glyph at U+E000
# a named glyph without any character or rule ("orn") and a tabular
# oldstyle figure reached from the oldstyle one by "tnum" ("one.tosf").
# Usage: MakeGlyphPanelFonts.py folder
import os, sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
def box(w):
    p = TTGlyphPen(None); p.moveTo((50,0)); p.lineTo((50,700)); p.lineTo((w-50,700)); p.lineTo((w-50,0)); p.closePath(); return p.glyph()
widths = {".notdef": 500, "space": 250, "A": 600, "a": 500, "a.sc": 450, "S": 550, "S.salt1": 560, "S.salt2": 570,
          "one": 500, "one.onum": 480, "one.tnum": 600, "f": 300, "i": 250, "f_i": 520, "onehalf": 800,
          "pua": 700, "orn": 900, "one.tosf": 620}
features = """
feature smcp { sub a by a.sc; } smcp;
feature salt { sub S from [S.salt1 S.salt2]; } salt;
feature onum { sub one by one.onum; } onum;
feature tnum { sub one by one.tnum; sub one.onum by one.tosf; } tnum;
feature liga { sub f i by f_i; } liga;
"""
def make(path, ps, family, aalt):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(list(widths))
    fb.setupCharacterMap({0x20: "space", 0x41: "A", 0x61: "a", 0x53: "S", 0x31: "one", 0x66: "f", 0x69: "i",
                          0xfb01: "f_i", 0xbd: "onehalf", 0xe000: "pua"})
    fb.setupGlyf({g: box(w) for g, w in widths.items()})
    fb.setupHorizontalMetrics({g: (w, 50) for g, w in widths.items()})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular", "psName": ps})
    fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fea = ("feature aalt { feature salt; feature smcp; feature onum; feature tnum; } aalt;\n" if aalt else "") + features
    addOpenTypeFeaturesFromString(fb.font, fea)
    fb.save(path)
os.makedirs(sys.argv[1], exist_ok=True)
make(os.path.join(sys.argv[1], "GlyphPanelTest.ttf"), "GlyphPanelTest-Regular", "Glyph Panel Test", True)
make(os.path.join(sys.argv[1], "GlyphPanelPlain.ttf"), "GlyphPanelPlain-Regular", "Glyph Panel Plain", False)
