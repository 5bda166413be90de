// The font engine's view of the fonts installed on the system: families by
// name, their faces (style and file), and a generation number that changes
// whenever the installed set does. Behind it stands fontconfig, with a
// configuration of the layer's own and the font folders given to the
// engine (FontDatabase.h, AddFontFolder) as its application folders; a
// rescan loads it again when the font folders changed. The generation
// covers the composite fonts of those folders too. Safe from one thread at
// a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fontrel {

struct FontFace {
    std::string style;
    std::string file;
    std::string postScriptName; // empty when the face has none
    int index = 0;              // of the face in its file
};

struct InstalledFace : FontFace {
    std::string family;
};

// The installed family names, sorted, each once (a face's first family
// name: the one fontconfig lists in its default language).
std::vector<std::string> InstalledFamilies();

// The faces of the family (names compare exactly), regular ones first, then
// by style; empty when the family is not installed.
std::vector<FontFace> FacesOf(const std::string& family);

// The languages fontconfig finds the family's faces to cover (its own
// language tags, "ja", "ko", "zh-tw", "en"...), sorted, each once; empty
// when the family is not installed.
std::vector<std::string> LanguagesOf(const std::string& family);

// The family the system chooses for a generic name ("serif", "sans-serif");
// empty when it has none.
std::string SystemFamilyFor(const std::string& generic);

// The installed face of that PostScript name (names compare exactly);
// false when none has it.
bool FindInstalledFace(std::string_view postScriptName, InstalledFace& out);

// Changes whenever the installed faces do; rescan looks at the font
// folders again first.
uint32_t FontSetGeneration(bool rescan);

} // namespace fontrel
