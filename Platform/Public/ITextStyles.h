// Text styles: a style's data (0x218) and its attributes (0x21b, also the
// text defaults of a workspace and the attribute list a command carries),
// the style name tables of a workspace (paragraph styles 0x21a, character
// styles 0x219, each with its root style), and the commands that create a
// paragraph style (0x20c) or a character style (0x20d) in the workspace
// that is their item, from the style data and attributes on the command.
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelString.h"

constexpr ClassID kCreateParaStyleCmdBoss{0x20c};
constexpr ClassID kCreateCharStyleCmdBoss{0x20d};
// The workspace that is the item gets the command's attributes (0x21b) in
// its text defaults, each replacing the one of its class; fails (global
// error code) when the item is not a workspace.
constexpr ClassID kTextDefaultsCmdBoss{0x1bc8};
// The style that is the item takes the command's style data (0x218; an
// empty name keeps the style's own data) and its attributes (0x21b), each
// replacing the one of its class. Fails, changing nothing, for an item that
// is no style or a name another style of its kind has.
constexpr ClassID kEditTextStyleCmdBoss{0x25d};

class IStyleInfo : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x218};
    virtual void SetName(const ZelString& name) = 0;                      // 3
    virtual const ZelString& GetName() = 0;                               // 4
    virtual void SetIsParagraphStyle(bool16 paragraph) = 0;               // 5
    virtual bool16 IsParagraphStyle() = 0;                                // 6
    virtual void SetBasedOn(UID style) = 0;                               // 7
    virtual UID GetBasedOn() = 0;                                         // 8
    virtual void SetNextStyle(UID style) = 0;                             // 9
    virtual UID GetNextStyle() = 0;                                       // 10
    // The keyboard shortcut: a key and its modifier bits (0, 0: none).
    virtual void SetShortcut(int32_t key, int32_t modifiers) = 0;         // 11
    virtual void GetShortcut(int32_t* key, int32_t* modifiers) = 0;       // 12
    // A paragraph style's further style reference (kInvalidUID: none) and
    // the style's kind setting, kept as given.
    virtual void SetLinkedStyle(UID style) = 0;                           // 13
    virtual UID GetLinkedStyle() = 0;                                     // 14
    virtual void SetKind(int32_t kind) = 0;                               // 15
    virtual int32_t GetKind() = 0;                                        // 16

protected:
    ~IStyleInfo() = default;
};

// An attribute list held by an object.
class ITextAttributes : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x21b};
    virtual const AttributeBossList* GetList() = 0;                       // 3
    // Replaces the list.
    virtual void SetList(const AttributeBossList& list) = 0;              // 4
    // Adds each attribute of the list, replacing those of its classes.
    virtual void ApplyAttributes(const AttributeBossList& list) = 0;      // 5
    // The attribute of the class under iid, one reference; null when the
    // list has none.
    virtual IZelUnknown* QueryByClassID(ClassID cls, ZelIID iid) = 0;     // 6

protected:
    ~ITextAttributes() = default;
};

// A name table of a workspace: an ordered list of entry UIDs (styles,
// composite fonts) in the workspace's database, a root entry that stands for
// "none" and a default entry. 0x219 is a further IID of this type; the
// composite-font list 0xcb04 derives from it with these slots. The SDK's
// CStyleNameTable (CStyleNameTable.h) is the implementation base.
class IStyleNameTable : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x21a};
    // 3: the entry of that name (the root entry too); kInvalidUID when none.
    virtual UID FindEntryByName(const ZelString& name) = 0;
    virtual int32_t GetNumStyles() = 0;                                   // 4
    // 5: appends; an invalid UID or one listed already changes nothing.
    virtual void AddStyle(UID style) = 0;
    // 6: the root entry is never removed.
    virtual void RemoveStyle(UID style) = 0;
    virtual UID GetNthStyle(int32_t n) = 0;                               // 7: kInvalidUID outside
    virtual int32_t GetStyleIndex(UID style) = 0;                         // 8: -1 when not listed
    // 9: the entry set as default, else the root entry.
    virtual UID GetDefaultStyleUID() = 0;
    virtual void SetDefaultStyleUID(UID style) = 0;                       // 10
    virtual UID GetRootStyleUID() = 0;                                    // 11
    // 12: whether `base` lies on the based-on chain of `style` (not the
    // style itself); a chain that loops ends at its first repeat.
    virtual bool16 IsBasedOn(UID style, UID base) = 0;

protected:
    ~IStyleNameTable() = default;
};

constexpr ZelIID IID_ICHARSTYLENAMETABLE{0x219};
