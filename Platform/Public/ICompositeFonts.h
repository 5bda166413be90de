// The composite fonts of a workspace, as the composite-font plug-in keeps
// them: found by name in the workspace's list, made by its create command
// and filled entry by entry, then announced by its placeholder command. The
// host declares them so that other plug-ins reach them by ID.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/WideString.h"
#include "Platform/Public/ZelString.h"

// The workspace is the item of both commands, IUIDData (0x1004) names the
// database (the placeholder command: and the new font). The create
// command's IStringData (0x1007) and ICompositeFontData take the name, its
// data also the document and the font to start from; the placeholder
// command's data takes the new font's name, start font and document.
constexpr ClassID kCreateCompositeFontCmdBoss{0xcb0a};
constexpr ClassID kCompositeFontPlaceholderCmdBoss{0xcb14};

// On the workspace.
class ICompositeFontList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xcb04};
    virtual UID FindByName(const ZelString& name) = 0; // 3: kInvalidUID when none
    virtual UID GetDefaultFont() = 0;                  // 4

protected:
    ~ICompositeFontList() = default;
};

// One entry of a composite font: the font of a character class, or of a
// custom set with its own name and characters.
class ICompositeFontEntry : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xcb02};
    virtual void SetFontFamily(UID family) = 0;                   // 3
    virtual void SetStyleName(const ZelString& style) = 0;        // 4
    virtual void SetSize(double percent) = 0;                     // 5
    virtual void SetBaselineShift(double shift) = 0;              // 6
    virtual void SetHorizontalScale(double percent) = 0;          // 7
    virtual void SetVerticalScale(double percent) = 0;            // 8
    virtual void Commit() = 0;                                    // 9: the values set become the entry's
    virtual void SetName(const ZelString& name) = 0;              // 10: custom entries
    virtual void AddRange(int32_t first, int32_t last, int32_t step) = 0; // 11: custom entries' characters

protected:
    ~ICompositeFontEntry() = default;
};

// On a composite font and on the composite-font commands.
class ICompositeFontData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xcb01};
    virtual void SetName(const ZelString& name) = 0;      // 3
    virtual ZelString GetName() = 0;                      // 4
    virtual void SetBaseFont(UID font) = 0;               // 5: the font it starts from
    virtual UID GetBaseFont() = 0;                        // 6
    virtual void SetDocument(const UIDRef& document) = 0; // 7
    virtual UIDRef GetDocument() = 0;                     // 8
    virtual void ClearClasses() = 0;                      // 9
    // 10: the entry of a standard class, index 0 to 5 (kanji, kana,
    // full-width punctuation, full-width symbols, half-width symbols,
    // half-width numbers), one reference; null outside.
    virtual ICompositeFontEntry* QueryStandardEntry(int32_t index) = 0;
    // 11: a new custom entry after the others, one reference.
    virtual ICompositeFontEntry* AddCustomEntry() = 0;
    // 12: the entry at an index (standard ones first), one reference; null
    // outside.
    virtual ICompositeFontEntry* QueryClassData(int32_t index) = 0;
    virtual int32_t CountClasses() = 0;                   // 13

protected:
    ~ICompositeFontData() = default;
};
