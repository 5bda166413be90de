// One font as the host's font manager gives it (IZelFont 0xb333): an
// installed face, or a composite font (technology 4) that the font engine
// reads from the application's "Fonts" folder. A font object is the
// manager's answer to a question and lives as long as its references; it
// does not follow later rescans (ask the manager again).
//
// Also here: the font folder service (0x3e0a, on the host object) and a
// document's used-font list (0xaf04, on the document).
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelString.h"

class IZelFont : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb333};
    enum : int32_t { kTechnologyType1 = 0, kTechnologyTrueType = 1, kTechnologyCID = 3, kTechnologyComposite = 4 };
    enum : int32_t { kStateUnavailable = 0, kStateAvailable = 1 };

    virtual ZelString GetPostScriptName() = 0; // 3
    // 4: the family (the font group) it belongs to: an installed face's
    // family; a composite font's display name. The font-family lists of
    // workspaces keep fonts under this name too.
    virtual ZelString GetFamilyName() = 0;
    virtual ZelString GetStyleName() = 0;      // 5
    virtual int32_t GetFontTechnology() = 0;   // 6
    // 7: the length in bytes of the dictionary value under key (text
    // without terminator, 4 for an integer, 4 per handle of an array), 0
    // when the font has no such key. Keys: "fullpath" (the file),
    // "FontName", "FamilyName", "StyleName", "technology", "writingscript",
    // "numglyphs"; a composite font's "NumQTCComponents" and
    // "QTCComponentDicts" (that many component dictionaries of the font
    // engine, Platform/Fontrel/FontDatabase.h: "fontname", "technology",
    // "writingscript", "numglyphs", "fullpath").
    virtual int32_t GetDictValueLength(const char* key) = 0;
    // 8: copies the value; the bytes copied, 0 when the key is missing or
    // the buffer is smaller than the value.
    virtual int32_t GetDictValue(const char* key, void* buffer, int32_t size) = 0;
    // 9: positive when the style is part of the PostScript name (a style
    // other than the family's regular one); 0 else.
    virtual int32_t GetStyleSuffix() = 0;
    // 10: kStateAvailable when its file is there (a composite font's
    // component faces installed too); kStateUnavailable else.
    virtual int32_t GetFontState() = 0;
    virtual int32_t GetWritingScript() = 0;    // 11: 0 Roman, 1 Japanese, 2, 3, 25
    virtual int32_t GetMissingGlyph() = 0;     // 12: 0
    virtual uint32_t GetFontHandle() = 0;      // 13: the font engine's (fontrel::FontHandle)
    // 14: the font's glyph of a character (a composite font's in its
    // components' glyph blocks); the missing glyph when none.
    virtual int32_t GetGlyphForChar(uint32_t character) = 0;

protected:
    ~IZelFont() = default;
};

// On the host object: the font folders looked at again, and the waits for
// the font list to change, which poll the manager's state with a rescan and
// sleep between polls on the host's clock (Platform/Md/Clock.h: a test's
// TestClock moves on by its step after each poll instead). Ticks are 1/60 s:
// the clock's milliseconds since the first poll times 0.05999988000024,
// truncated.
class IFontFolderService : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x3e0a};
    virtual void UpdateFontFolder(int32_t rescan) = 0; // 3: 1 rescans
    virtual int32_t CountUpdates() = 0;                // 4
    // 5: polls until the state differs from before (untilChange 1) or ticks
    // have passed since the first poll; the state the last poll gave.
    virtual int32_t WaitForFontList(int32_t before, int32_t ticks, int32_t untilChange) = 0;

protected:
    ~IFontFolderService() = default;
};

// On a document: the fonts its stories' text is set in, gathered at each
// Refresh (which walks every story's runs), in order of first use.
class IUsedFontList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xaf04};
    enum : int32_t { kUsedFonts = 0, kUsedFamilies = 1, kMissingFonts = 2 };

    virtual void Refresh() = 0;                          // 3
    virtual int32_t CountFonts() = 0;                    // 4: (family, style) pairs
    // 5: the font's name: the PostScript name of the family's face of that
    // style when the manager has one, else the family name.
    virtual ZelString GetNthFontName(int32_t n) = 0;
    virtual UID GetNthFontFamily(int32_t n) = 0;         // 6: an IFontFamily (0x3e03) of the document
    virtual ZelString GetNthFontStyle(int32_t n) = 0;    // 7
    // 8, 9: the three name lists: kUsedFonts the names of slot 5,
    // kUsedFamilies the family names, kMissingFonts the used families that
    // the manager lacks; empty past the end or for another list.
    virtual int32_t CountNames(int32_t list) = 0;
    virtual ZelString GetName(int32_t list, int32_t n) = 0;

protected:
    ~IUsedFontList() = default;
};
