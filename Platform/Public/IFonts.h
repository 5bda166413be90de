// Fonts as plug-ins see them: the host's font manager (0x3e01, on the host
// object and the application) over the fonts installed on the system; the
// font families a workspace uses (0x3e04), each an object of its database
// (0x3e03) found or added by name, so that a document keeps the families it
// names even where they are not installed; the font-menu service (0x3e08).
// Fonts themselves, the font folder update and a document's used fonts:
// IZelFont.h.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>
#include <vector>

constexpr ClassID kFontFamilyBoss{0x7f090}; // host-private

class IZelFont;

class IFontMgr : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x3e01};
    // 3: a number that changes whenever the list of installed fonts does;
    // rescan 1 looks at the system's fonts again first.
    virtual int32_t GetFontListState(int32_t rescan) = 0;
    // 4: whether a family of that name is installed (case as the system
    // names it; script -1 any).
    virtual bool16 FamilyExists(const ZelString& family, int32_t script) = 0;
    // 5: the installed family names, sorted.
    virtual std::vector<ZelString> GetFamilyNames() = 0;
    // 6: the style names of an installed family, in the system's order;
    // empty when it is not installed.
    virtual std::vector<ZelString> GetStyleNames(const ZelString& family) = 0;
    // 7: the file of a family's face of that style (the family's regular
    // face for an empty or unknown style); empty when not installed.
    virtual ZelString GetFontFile(const ZelString& family, const ZelString& style) = 0;

    // The face of an installed family and style (the family's regular face
    // for an empty or unknown style), as the composer draws it. For a
    // family not installed: 8 and 11 answer kFalse, 9 and 10 0.
    // 8: whether the face shows c only as its missing glyph.
    virtual bool16 ShowsMissingGlyph(const ZelString& family, const ZelString& style, uint32_t c) = 0;
    // 9: c in the face's encoding, at most 2 bytes into bytes; the count, 0
    // when the encoding has no code for it. The faces here are Unicode
    // faces: their one-byte encoding is Latin-1.
    virtual int32_t CharToFontCode(const ZelString& family, const ZelString& style, uint32_t c, uint8_t bytes[2]) = 0;
    // 10: the character of a code of the face's encoding; 0 for none.
    virtual uint32_t FontCodeToChar(const ZelString& family, const ZelString& style, const uint8_t* bytes, int32_t count) = 0;
    // 11: the face's names and number that tell two faces' outlines apart:
    // its PostScript name, the name of its character collection (empty: a
    // face keyed by characters) and that collection's supplement (0).
    virtual bool16 GetFaceIdentity(const ZelString& family, const ZelString& style, ZelString* name,
                                   ZelString* collection, int32_t* supplement) = 0;
    // Fonts by name and font groups (IZelFont.h). The groups are the
    // installed families in name order, then the composite fonts of the
    // application's "Fonts" folder, each a group of its own named by its
    // display name; as the last look at the folders (slot 3) found them.
    // 12: the font of that PostScript name, one reference; null when none.
    virtual IZelFont* QueryFont(const ZelString& postScriptName) = 0;
    virtual int32_t CountFontGroups() = 0;               // 13
    virtual ZelString GetFontGroupName(int32_t n) = 0;   // 14: empty outside
    // 15: the number of faces of the group of that name (a composite
    // font's group is also found by its PostScript name); 0 when none.
    virtual int32_t CountFontGroupFaces(const ZelString& group) = 0;
    // 16: face n of the group (the regular one first), one reference.
    virtual IZelFont* QueryFontGroupFace(const ZelString& group, int32_t n) = 0;
    // 17: the default font: the regular face of the session's default
    // family (IFontFamilyList slot 6's choice), one reference.
    virtual IZelFont* QueryDefaultFont() = 0;

protected:
    ~IFontMgr() = default;
};

// A font family of a workspace.
class IFontFamily : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x3e03};
    virtual ZelString GetFamilyName() = 0;      // 3
    virtual void SetFamilyName(const ZelString& name) = 0; // 4: the list's, when it adds the family
    virtual int32_t GetScript() = 0;            // 5: 0 Roman
    virtual ZelString GetNativeName() = 0;      // 6: the name in its own script (here: the name)
    virtual bool16 IsInstalled() = 0;           // 7: the font manager has it
    // 8: the PostScript name of its face of that style (the regular face
    // for an empty or unknown style); empty when the manager has none (and
    // from a family that does not say).
    virtual ZelString GetPostScriptName(const ZelString&) { return ZelString(); }

protected:
    ~IFontFamily() = default;
};

// On the session and document workspaces.
class IFontFamilyList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x3e04};
    // 3: the family of that name (names compare exactly); with create 1 a
    // family missing from the list is added (installed or not). kInvalidUID
    // for an empty name, or a missing one without create.
    virtual UID GetFontFamilyUID(const ZelString& name, int32_t create) = 0;
    virtual int32_t CountFamilies() = 0;        // 4
    virtual UID GetNthFamily(int32_t n) = 0;    // 5: kInvalidUID outside
    // 6: the default family (added on first use): the first installed of
    // the host's preferred families, else the first installed one.
    virtual UID GetDefaultFamilyUID() = 0;

protected:
    ~IFontFamilyList() = default;
};

// The font menus (on the host object): rebuilt after the installed fonts
// changed.
class IFontMenuService : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x3e08};
    virtual void RefreshFontMenus() = 0;        // 3
    virtual void UpdateFontMenus(int32_t) = 0;  // 4
    virtual int32_t CountRefreshes() = 0;       // 5: how often 3 ran (the menus are headless)

protected:
    ~IFontMenuService() = default;
};
