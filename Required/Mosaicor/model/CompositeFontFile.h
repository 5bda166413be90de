// The composite-font file: an sfnt-style container (tag "typ1", tables
// "CFMA" switches, "CID " the PostScript rearranged-font resource, "RLBL"
// classes and ranges, "name" names), all numbers big-endian; a file without
// the tag is a bare resource with CR LF line ends. One entry point reads or
// writes, by the stream's direction.
//
// The whole file is transferred at once: written from memory, read into
// memory and checked before use, so every offset, length and count is
// measured against the bytes there are (kCompositeFontEndOfDataError when
// one reaches outside them) and a damaged file changes nothing it cannot
// read.
#pragma once

#include "Platform/Public/ICompositeFonts.h"

#include <cstdint>
#include <string>
#include <vector>

class IZelStream;

namespace mosaicor {

// 0, 1 for a null stream, or a kCompositeFont... error.
int32_t ReadWriteFontFile(ICompositeFontData& font, IZelStream* s);

// The same on bytes, for the tests and the fuzzer.
int32_t WriteFontFile(ICompositeFontData& font, std::vector<uint8_t>& out);
int32_t ReadFontFile(ICompositeFontData& font, const std::vector<uint8_t>& file);

// The placeholder font "QTC-Dummy Font" (a bare resource, CR LF line ends)
// on the face D twice, D the session's default font: what the file
// commands write into the folder so that the font engine rescans it and
// lets go of the files it holds. 0, or 1 (out untouched) when the session
// has no default font with a PostScript name token.
int32_t WritePlaceholderResource(std::string& out);

// The class table a file without one is read with: 22 classes in Shift-JIS
// codes (1440 bytes, string area at 1092).
const std::vector<uint8_t>& BuiltInClassTable();

} // namespace mosaicor
