#!/usr/bin/env python3
# Writes a "typ1" composite-font file as a seed of the reader's fuzz corpus:
# two components on the Noto CJK face, their switches, classes and names.
# Usage: MakeFontFileSeed.py <output>
import struct
import sys

N = "NotoSansCJKjp-Regular-UniJIS-UCS2-H"
lines = ["%!PS-Adobe-3.0 Resource-Font", "%QVOResourceSubCategory: RearrangedFont",
         "%%DocumentNeededResources: ProcSet CIDInit", "%%+ Font " + N, "%%+ Font " + N,
         "%%IncludeResource: ProcSet CIDInit", "%%IncludeResource: font " + N, "%%IncludeResource: font " + N,
         "%%BeginResource: Font QTC-0041", "%%Version: 1", "/CIDInit /ProcSet findresource begin",
         "%QVOStartRearrangedFont", "/QTC-0041", "[", "/" + N, "/" + N, "] beginrearrangedfont",
         "1 beginusematrix [0.5 0 0 0.5 0 -0.1] endusematrix", "1 usefont", "1 beginbfrange",
         "<3041> <3093> <3041> ", "endbfrange", "endrearrangedfont", "end", "%%EndResource", "%%EOF"]
text = "".join(l + "\r" for l in lines).encode()
cid = struct.pack(">IHHIIIH", 0x10000, 1, 0x52, len(text), 0, 0, 0) + text
cfma = struct.pack(">IhI", 0x10000, 1, 2) + struct.pack(">4h", 1, 1, 1, 1) + struct.pack(">4h", 0, 0, 0, 0)
names = [b"Kanji", b"Kanji", b"Hira", b"Hira"]
recs = struct.pack(">9h", 3, 0, 1, 0, 5, 0, 0, 5, 5) + struct.pack(">3H", 0, 0xFFFF, 0)
recs += struct.pack(">9h", 3, 0, 1, 0, 4, 10, 0, 4, 14) + struct.pack(">3H", 0x3041, 0x3093, 0x3041)
rlbl = struct.pack(">IIhh", 0x10000, 0, 2, 12 + len(recs)) + recs + b"".join(names) + b"\0"
texts = [b"QTC-0041", b"", b"QTC-0041", b"A"]
name = struct.pack(">3h", 0, 4, 54)
off = 0
for nid, enc, t in zip([1, 2, 6, 1], [0, 1, 0, 1], texts):
    name += struct.pack(">6h", 1, enc, 11 if enc else 0, nid, len(t), off)
    off += len(t)
name += b"".join(texts)
tables = [(b"CFMA", cfma), (b"CID ", cid), (b"RLBL", rlbl), (b"name", name)]
offsets = {}
at = 76
for tag in [b"CID ", b"CFMA", b"RLBL", b"name"]:
    offsets[tag] = at
    at += len(dict(tables)[tag])
out = b"typ1" + struct.pack(">4H", 4, 128, 3, 112)
for tag, data in tables:
    out += tag + struct.pack(">III", 0x51544321, offsets[tag], len(data))
for tag in [b"CID ", b"CFMA", b"RLBL", b"name"]:
    out += dict(tables)[tag]
open(sys.argv[1], "wb").write(out)
