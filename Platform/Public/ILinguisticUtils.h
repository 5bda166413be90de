// Host utilities of the linguistic services, on the utilities boss: the
// text utility (0x28a: normalisation, scaling a range's text, the owned items of a range), the word-character test (0x284) and the folders
// and file listings the dictionaries live in (host-private 0xfec0, which
// plug-ins reach through the SDK's FileUtils, WFileUtility and
// WDirectoryUtility calls below).
// Paths are in the Windows form of Platform/Win32/Paths.h.
#pragma once

#include "Platform/Public/Utils.h"
#include "Platform/Public/WideString.h"
#include "Platform/Public/ZelString.h"

#include <vector>

class ITextModel;
class Compound_Undo;
struct OwnedItemData;

// What a normalisation does, each on or off.
struct NormalizationOptions {
    bool16 compatibility = 0; // compatibility forms folded (NFKC)
    bool16 compose = 1;       // canonical composition (NFC)
    bool16 apostrophes = 1;   // U+2018, U+2019, U+201B, U+02BC, U+2032 become "'"
    bool16 ignorables = 1;    // U+00AD, U+200B-U+200D, U+2060, U+FEFF removed
    bool16 spaces = 1;        // fixed and no-break spaces become " "
    bool16 hyphens = 1;       // U+2010 and U+2011 become "-"
};

class ITextNormalizer : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x28a};
    // 3: out may be text itself.
    virtual void Normalize(const WideString& text, WideString& out, const NormalizationOptions& options) = 0;
    // 4: whether the character shows no glyph of its font (white space,
    // controls, format characters, separators, the object replacement
    // U+FFFC), so whatever font the text takes suits it.
    virtual bool16 IsFontIndependentChar(uint32_t c) = 0;
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    // 11: the story's text in [start, start + length) scaled by xFactor
    // across and yFactor up: each stretch of one size, leading and
    // horizontal scale in force gets character overrides of its size and
    // (unless automatic) leading times yFactor and its horizontal scale
    // times xFactor / yFactor, held to what composition accepts. No flag is
    // defined yet. The records of the edits go to undo when given (inside a
    // command the step's snapshot puts the story back). 0; 1 and nothing
    // changed for no story, a range not inside it or a factor not finite
    // and above zero.
    virtual int32_t ScaleText(ITextModel* story, int32_t start, int32_t length, double xFactor, double yFactor,
                              int32_t flags, Compound_Undo* undo) = 0;
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void Reserved15() {}
    virtual void Reserved16() {}
    virtual void Reserved17() {}
    virtual void Reserved18() {}
    virtual void Reserved19() {}
    virtual void Reserved20() {}
    virtual void Reserved21() {}
    virtual void Reserved22() {}
    virtual void Reserved23() {}
    virtual void Reserved24() {}
    virtual void Reserved25() {}
    virtual void Reserved26() {}
    virtual void Reserved27() {}
    virtual void Reserved28() {}
    virtual void Reserved29() {}
    // 30: the owned items of the story anchored in [start, start + length),
    // in text order, appended to out; their number.
    virtual int32_t CollectOwnedItems(ITextModel* story, int32_t start, int32_t length,
                                      std::vector<OwnedItemData>* out) = 0;

protected:
    ~ITextNormalizer() = default;
};

class IWordCharacters : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x284};
    // 3: letters, marks, digits, the apostrophes and the soft hyphen.
    virtual bool16 IsWordCharacter(char32_t c) = 0;

protected:
    ~IWordCharacters() = default;
};

class IFileUtilities : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfec0};
    // 3: the application's folder: $VELTRANE_APP_FOLDER, else the program's;
    // no trailing backslash.
    virtual void GetAppFolder(ZelString& folder) = 0;
    // 4: the user's dictionaries, created when missing, with a trailing
    // backslash: $VELTRANE_USER_DICTIONARIES, else the application data
    // folder's "Veltrane\User Dictionaries\".
    virtual void GetUserDictionariesFolder(ZelString& folder) = 0;
    virtual bool16 FileExists(const ZelString& path) = 0;      // 5: a file, not a folder
    // 6: appends the names (no folder) of the files in folder matching
    // pattern, in name order without regard to case; false when the folder
    // cannot be read.
    virtual bool16 ListFiles(const ZelString& folder, const ZelString& pattern, std::vector<ZelString>& names) = 0;

protected:
    ~IFileUtilities() = default;
};

// The SDK's folder calls, over the host's IFileUtilities; with no host they
// leave the folder unchanged and answer false.
namespace FileUtils {
void GetAppFolder(ZelString* folder);
void GetUserDictionariesFolder(ZelString* folder);
} // namespace FileUtils

namespace WFileUtility {
bool16 FileExists(const ZelString& path);
} // namespace WFileUtility

namespace WDirectoryUtility {
bool16 ListFiles(const ZelString& folder, const ZelString& pattern, std::vector<ZelString>& names);
} // namespace WDirectoryUtility
