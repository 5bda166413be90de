// The names the font engine knows composite fonts and their components by:
// the "QTC-" technology names formed from a composite font's name, and the
// PostScript names of installed faces, both ways, as the host's font
// manager answers them (a composite font of the font folder is never an
// installed face here).
#pragma once

#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ZelString.h"

#include <string>
#include <string_view>

class IZelFont;

namespace mosaicor {

inline constexpr std::string_view kTechnologyPrefix = "QTC-";
inline constexpr std::string_view kUnicodeCMapSuffix = "-UniJIS-UCS2-H";

// Four upper-case hexadecimal digits per UTF-16 unit of the text.
std::string HexOfText(const ZelString& text);
// Empty stays empty; otherwise "QTC-" and the text's codes in hex.
void MakeTechnologyName(ZelString& text);

// Whether the text can stand as a PostScript name token: not empty, no
// white space, control byte or delimiter ( ) < > [ ] { } / %.
bool IsPostScriptNameToken(std::string_view text);

// The PostScript name of a family's face (the family object 0x3e03 in db);
// empty when the family or face is unknown or not installed (a composite
// font's group included).
ZelString FacePostScriptName(IDataBase* db, UID family, const ZelString& style);
// The script of a family of db (0 Roman); -1 when the family is unknown.
int32_t FamilyScript(IDataBase* db, UID family);

// The font-family list (0x3e04) of the workspace whose database db is (a
// document's or the session's), one reference; null without one.
IFontFamilyList* QueryFamilyList(IDataBase* db);

// Component k of `to` takes the family of `families` named as component k
// of `from` (a font of fromDB) names its own, the family added to the list
// when missing; a component of `from` without a family gets none. So no
// family UID of one database reaches another.
void BindFamiliesByName(ICompositeFontData& to, ICompositeFontData& from, IDataBase* fromDB, IFontFamilyList& families);

// The composite font of the font folder (technology 4, one reference) that
// a family of db stands for in that style: the family is the font's group;
// null for an installed family, an unknown one or another font.
IZelFont* QueryCompositeFamilyFont(IDataBase* db, UID family, const ZelString& style);
// In a composite font, for the glyph it gives the character: the
// PostScript name of the component face that draws it (its component
// dictionary's "fontname"), empty when no component's block holds it; and
// that glyph's first character in the component face, 0 when none. A code
// the font gives no glyph (the base class's 0000 among them) falls to the
// face of its base component, the one that covers what the others leave.
std::string ComponentFaceNameOfChar(IZelFont& composite, uint32_t c);
uint32_t ComponentCharOfChar(IZelFont& composite, uint32_t c);

struct InstalledFace {
    ZelString family;
    ZelString style;
};
// An installed face whose PostScript name is `name` or `name` less one of
// the character-map suffixes a file may carry (tried bare first); of two
// installed copies of a face, the one the manager answers. false when none.
bool FindFaceByPostScriptName(std::string_view name, InstalledFace* face);

} // namespace mosaicor
