// The font engine's database of fonts by PostScript name, the part callers
// reach by ordinal: a font found by name (#25), the values of its dictionary
// and of its components' dictionaries (#16 length, #17 value), and the glyph
// spaces of composite fonts (#110 the component of a glyph, #111 the font
// glyph of a component glyph).
//
// Two kinds of font: those fontconfig installs, and composite fonts
// (technology 4), which the engine reads itself from the font folders it is
// given (CompositeFontFile.h). A composite font is loaded when it is first
// found; from then its file is held open (Platform/Win32/FileHolds.h: delete
// and move refuse it) until a rescan finds its folder changed, which unloads
// every composite font of the folders (their handles go stale) and lists
// them again. The folder walk follows no link and passes over names that
// begin with ".".
//
// A composite font's glyphs are its components' glyphs one block after the
// other in component order: component i's glyph g is the font glyph
// offset(i) + g, offset(0) = 0 and offset(i + 1) = offset(i) + numglyphs(i);
// glyph 0 is the missing glyph.
//
// Handles are 32-bit values of one table; 0 is none; stale ones fail
// cleanly. Safe from one thread at a time, as Fonts.h.
#pragma once

#include "Platform/Fontrel/CompositeFontFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fontrel {

using FontDatabaseHandle = uint32_t;
using FontHandle = uint32_t;
using DictHandle = uint32_t;

// Font technologies, the dictionaries' "technology".
constexpr int32_t kTechnologyType1 = 0;    // PostScript outlines (Type 1 or CFF)
constexpr int32_t kTechnologyTrueType = 1;
constexpr int32_t kTechnologyCID = 3;      // CID-keyed
constexpr int32_t kTechnologyComposite = 4;

// A folder of composite-font files (and of fonts fontconfig reads there
// too), walked on the next rescan. Adding a folder twice adds it once.
void AddFontFolder(const std::string& nativeFolder);
std::vector<std::string> FontFolders();

struct CompositeFontEntry {
    std::string file; // native path
    CompositeFontFile font;
};
// The composite fonts the last walk found, in path order.
std::vector<CompositeFontEntry> CompositeFonts();

// The engine's one database.
FontDatabaseHandle GetFontDatabase();

// #25: the font of that PostScript name (a composite font by its name in
// the resource), loaded; the same handle while it stays loaded. 0 when the
// database knows no such font or the handle names no database.
FontHandle FindFont(FontDatabaseHandle database, std::string_view postScriptName);

// The font's dictionary, 0 for a stale handle. Keys: "FontName",
// "FamilyName", "StyleName", "fullpath" (text); "technology",
// "writingscript" (0 Roman, 1 Japanese, 2 traditional Chinese, 3 Korean,
// 25 simplified Chinese), "numglyphs" (int32); a composite font's also
// "NumQTCComponents" (int32) and "QTCComponentDicts" (that many dictionary
// handles, uint32 each). A component's dictionary: "fontname" (its face's
// PostScript name, without character-map suffix), "fullpath", "technology",
// "writingscript", "numglyphs" (0, and technology -1, when no installed
// face has that name).
DictHandle FontDictionary(FontHandle font);

// #16: the bytes of the value under key (text without terminator; 4 for an
// int32; 4 per handle of an array); 0 when the key is missing or the
// dictionary stale.
int32_t DictValueLength(DictHandle dictionary, std::string_view key);
// #17: copies the value into buffer; the bytes copied, 0 when the key is
// missing, the dictionary stale or the buffer smaller than the value.
int32_t DictValue(DictHandle dictionary, std::string_view key, void* buffer, int32_t size);
// Conveniences over #16/#17.
std::string DictText(DictHandle dictionary, std::string_view key);
int32_t DictInt(DictHandle dictionary, std::string_view key, int32_t missing = -1);

// The font's glyph of a character: a composite font's through the
// component whose ranges (the last component first) take the character; 0
// when none has a glyph for it or the handle is stale.
uint32_t GlyphForChar(FontHandle font, char32_t c);

// #110: the component whose block holds the glyph; -1 for a font that is
// not composite, a glyph past the last block or a stale handle.
int32_t ComponentOfGlyph(FontHandle font, uint32_t glyph);
// #111: offset(component) + componentGlyph; 0 when the component or the
// glyph lies outside, the font is not composite or the handle is stale.
uint32_t FontGlyphOfComponentGlyph(FontHandle font, int32_t component, uint32_t componentGlyph);

// The face that draws a font glyph and the glyph's index in it: an
// installed font's own face, a composite font's component whose block holds
// the glyph. Null for a stale handle or a glyph past the last block. The
// face lives while the font stays loaded (a composite font's until the
// rescan that unloads it): callers keep the handle, not the face.
class Face;
const Face* FaceOfGlyph(FontHandle font, uint32_t glyph, uint32_t* faceGlyph);

namespace detail {
// Fonts.cpp's generation: on rescan walks the folders again; true when
// what they hold changed since the last walk (the composite fonts are then
// unloaded and listed again). *signature gets a hash of the list.
bool WalkFontFolders(bool rescan, uint32_t* signature);
} // namespace detail

} // namespace fontrel
