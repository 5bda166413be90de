// Interfaces of the attribute pick-up plug-in: the attribute groups that say
// which attributes the tool copies, the data of the command that changes a
// group, and the parts of the sample object that holds what was picked up.
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/IZelUnknown.h"

#include <cstdint>
#include <vector>

// One group under eight IDs: the options in force on the tool, and the
// working copy on the options dialog.
constexpr ZelIID IID_ICOLORSIPCHARACTERGROUP{0xba03};
constexpr ZelIID IID_ICOLORSIPPARAGRAPHGROUP{0xba04};
constexpr ZelIID IID_ICOLORSIPSTROKEGROUP{0xba05};
constexpr ZelIID IID_ICOLORSIPFILLGROUP{0xba06};
constexpr ZelIID IID_ICOLORSIPJAPANESECHARACTERGROUP{0xba10};
constexpr ZelIID IID_ICOLORSIPJAPANESEPARAGRAPHGROUP{0xba11};
constexpr ZelIID IID_ICOLORSIPTRANSPARENCYGROUP{0xba13};
constexpr ZelIID IID_ICOLORSIPTABLEGROUP{0xba14};

constexpr ZelIID IID_ICOLORSIPPREFSDATA{0xba07};
constexpr ZelIID IID_ICOLORSIPSAMPLEKIND{0xba01};
constexpr ZelIID IID_ICOLORSIPAPPLYSCOPE{0xba0c};

// Positions AddClass knows.
constexpr int32_t kColorsipAppend = -2;
constexpr int32_t kColorsipFront = 0;

// A list of attribute classes the tool may copy, with an enabled flag and a
// style flag (pick up and apply the character or paragraph style). The list
// is made of rows, each a named set of classes shown as one check box.
class IColorsipGroupPrefs : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_ICOLORSIPSTROKEGROUP;
    // 3: kColorsipAppend appends, kColorsipFront inserts first, any other
    // position adds nothing; the object is marked changed in every case.
    // Duplicates are kept.
    virtual void AddClass(const ClassID& cls, int32_t position) = 0;
    virtual void RemoveClassAt(int32_t index) = 0;               // 4: a negative index changes nothing
    virtual void ClearClasses() = 0;                             // 5
    virtual ClassID GetClassAt(int32_t index) = 0;               // 6: kInvalidClass outside the list
    virtual void SetClassAt(int32_t index, ClassID cls) = 0;     // 7: outside the list changes nothing
    virtual int32_t IndexOfClass(const ClassID& cls) = 0;        // 8: the first index, or -1
    virtual int32_t CountClasses() = 0;                          // 9
    // 10: the list, the style flag and the enabled flag become the other's;
    // answers the enabled flag. Not marked changed.
    virtual bool16 CopyFrom(IColorsipGroupPrefs* other) = 0;
    virtual void AppendFrom(IColorsipGroupPrefs* other) = 0;     // 11: not marked changed
    virtual void SetDefaults() = 0;                              // 12: the group's default classes
    virtual bool16 IsEnabled() = 0;                               // 13
    virtual void SetEnabled(bool16 enabled) = 0;                  // 14
    virtual bool16 IsClassOn(const ClassID& cls) = 0;            // 15: enabled and in the list
    // 16: every row's representative class is in the list (style rows and
    // the enabled flag aside); the table group answers false.
    virtual bool16 AreAllRowsOn() = 0;
    // 17: the row's representative class is in the list (a style row: the
    // style flag). The stroke, fill, character, paragraph and transparency
    // groups answer false while disabled; an unknown row answers false.
    virtual bool16 IsRowOn(const WidgetID& row) = 0;
    // 18: on appends each class of the row, off removes the first copy of
    // each; a style row sets the style flag; an unknown row changes nothing.
    virtual void SetRowOn(const WidgetID& row, bool16 on) = 0;
    virtual void SetStyleFlag(bool16 style) = 0;                  // 19
    virtual bool16 GetStyleFlag() = 0;                            // 20
    // 21: enabled (byte), style flag (byte), count (int32), the classes
    // from the last to the first. Reading replaces the list by the classes
    // in stream order; a record that does not read whole, a count below 0
    // or past the stream, or a flag other than 0 or 1 keeps the defaults of
    // what it holds.
    virtual void ReadWrite(IZelStream* s, ImplementationID impl) = 0;

protected:
    ~IColorsipGroupPrefs() = default;
};

// The data of "Set Colorsip Preferences": the group to replace, its new
// classes, enabled flag and style flag.
class IColorsipPrefsData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_ICOLORSIPPREFSDATA;
    virtual void SetGroup(ZelIID group, bool16 enabled) = 0; // 3
    virtual void SetStyleFlag(bool16 style) = 0;             // 4
    virtual void AddClass(ClassID cls) = 0;                  // 5: appends
    virtual ZelIID GetGroup() = 0;                           // 6: kInvalidInterfaceID at creation
    virtual bool16 GetEnabled() = 0;                         // 7: false at creation
    virtual bool16 GetStyleFlag() = 0;                       // 8: false at creation
    virtual ClassID GetClassAt(int32_t index) = 0;           // 9: kInvalidClass outside
    virtual int32_t CountClasses() = 0;                      // 10

protected:
    ~IColorsipPrefsData() = default;
};

// Kinds of a sample.
enum ColorsipKind : int32_t {
    kColorsipNothing = 0,
    kColorsipItemOutline = 1,
    kColorsipItemInside = 2,
    kColorsipText = 3,
    kColorsipImage = 4,
    kColorsipTextOnPath = 5,
    kColorsipTableCell = 6,
    kColorsipCellText = 7,
    kColorsipOther = 8,
};

// Warning codes of a sample.
constexpr int32_t kColorsipNoWarning = 0;
constexpr int32_t kColorsipProxyWarning = 1;

// What a sample holds: its kind and the warning its sampling raised.
class IColorsipSampleKind : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_ICOLORSIPSAMPLEKIND;
    virtual void SetKind(int32_t kind) = 0;          // 3
    virtual int32_t GetKind() = 0;                   // 4: 0 at creation
    virtual void SetWarningCode(int32_t code) = 0;   // 5
    virtual int32_t GetWarningCode() = 0;            // 6: 0 at creation

protected:
    ~IColorsipSampleKind() = default;
};

// Scopes of an apply.
constexpr int32_t kColorsipCurrentOnly = 1;
constexpr int32_t kColorsipSelectedItemsToo = 2;

class IColorsipApplyScope : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_ICOLORSIPAPPLYSCOPE;
    virtual void SetScope(int32_t scope) = 0; // 3
    virtual int32_t GetScope() = 0;           // 4

protected:
    ~IColorsipApplyScope() = default;
};
