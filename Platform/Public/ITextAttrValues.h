// The value interfaces of text attributes. A text attribute object (a boss
// whose class has the text-attribute class 0x1bed as parent) carries one
// value interface; its value is read and written through that interface
// only. One C++ type serves each kind of value; the enumerations
// (0x1b09-0x1b0c, 0x1b0e-0x1b10, 0x1b13-0x1b16) are further IIDs of
// ITextAttrInt32. Slot order after the three IZelUnknown operations: set
// (3), then the queries.
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IDType.h"
#include "Platform/Public/TabStop.h"
#include "Platform/Public/WideString.h"
#include "Platform/Public/ZelString.h"

#include <vector>

// A document object the attribute names: a colour, font family, language,
// kinsoku or mojikumi table.
class ITextAttrUID : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1b01};
    virtual void Set(UID value) = 0;
    virtual UID Get() = 0;

protected:
    ~ITextAttrUID() = default;
};

class ITextAttrBoolean : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1b02};
    virtual void Set(bool16 value) = 0;
    virtual bool16 Get() = 0;

protected:
    ~ITextAttrBoolean() = default;
};

// A service provider's class (the composer, the hyphenation provider).
class ITextAttrClassID : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1b03};
    virtual void Set(ClassID value) = 0;
    virtual ClassID Get() = 0;

protected:
    ~ITextAttrClassID() = default;
};

// A glyph number; under the enumerations' IIDs, the enumerator.
class ITextAttrInt32 : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1b04};
    virtual void Set(int32_t value) = 0;
    virtual int32_t Get() = 0;

protected:
    ~ITextAttrInt32() = default;
};

constexpr ZelIID kTextAttrAlignmentIID{0x1b09};
// A paragraph's alignment (under kTextAttrAlignmentIID: 0 left, 1 centre,
// 2 right, 3 justified).
constexpr ClassID kTextAttrAlignBodyBoss{0x1b05};
// The character attributes the composer sets text by: the font family (a
// UID of the workspace's font family list; none: the composer's default
// family), its style (ITextAttrFont's style name), the point size, the
// leading (points from line to line; one the text defaults give counts as
// automatic), the tracking (thousandths of an em after each character) and
// the horizontal scale (1 is 100 %).
constexpr ClassID kTextAttrFontUIDBoss{0x1b2b};
constexpr ClassID kTextAttrFontStyleBoss{0x1b02};
constexpr ClassID kTextAttrPointSizeBoss{0x1b03};
constexpr ClassID kTextAttrLeadingBoss{0x1b1b};
constexpr ClassID kTextAttrTrackingBoss{0x1b0b};
constexpr ClassID kTextAttrXScaleBoss{0x1b06};
constexpr ZelIID kTextAttrCharAlignIID{0x1b0a};
constexpr ZelIID kTextAttrHyphenationIID{0x1b0b};
constexpr ZelIID kTextAttrCaseIID{0x1b0c};
constexpr ZelIID kTextAttrBreakBeforeIID{0x1b0e};
constexpr ZelIID kTextAttrPositionIID{0x1b0f};
constexpr ZelIID kTextAttrUnderlineIID{0x1b10};
constexpr ZelIID kTextAttrRuleModeIID{0x1b13};
constexpr ZelIID kTextAttrSpecialGlyphIID{0x1b14};
constexpr ZelIID kTextAttrPageNumTypeIID{0x1b15};
constexpr ZelIID kTextAttrFigureStyleIID{0x1b16};

// A paragraph's tab stops.
class ITextAttrTabs : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1b05};
    virtual void Set(const TabStopTable& value) = 0;
    virtual const TabStopTable& Get() = 0;

protected:
    ~ITextAttrTabs() = default;
};

class ITextAttrRealNumber : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1b06};
    virtual void Set(double value) = 0;
    virtual const double& Get() = 0;

protected:
    ~ITextAttrRealNumber() = default;
};

class ITextAttrInt16 : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1b07};
    virtual void Set(int16_t value) = 0;
    virtual int16_t Get() = 0;

protected:
    ~ITextAttrInt16() = default;
};

// A font style: its name and the design values of a multiple-master
// instance, 32-bit 16.16 fixed point.
class ITextAttrFont : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1b0d};
    virtual void Set(const ZelString& styleName, const std::vector<int32_t>& designValues) = 0;
    virtual const ZelString& GetStyleName() = 0;
    virtual int32_t CountDesignValues() = 0;
    virtual const std::vector<int32_t>& GetDesignValues() = 0;

protected:
    ~ITextAttrFont() = default;
};

class ITextAttrWideString : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1b11};
    virtual void Set(const WideString& value) = 0;
    virtual const WideString& Get() = 0;

protected:
    ~ITextAttrWideString() = default;
};

// Two reals: an offset, a shadow's or an underline's.
class ITextAttrPoint : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1b12};
    virtual void Set(double x, double y) = 0;
    virtual double GetX() = 0;
    virtual double GetY() = 0;

protected:
    ~ITextAttrPoint() = default;
};

// 0x1b65, on an attribute whose value is a real: how the value reads with
// its units. The host's implementations: points 0x1bd2 ("12 pt"), percent
// 0x1bd3 (the number as given, "50%"), degrees 0x1bd4 ("45°"); the number
// with at most three decimals, trailing zeros dropped.
class ITextAttrUnits : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1b65};
    virtual void AppendValue(double value, ZelString* out) = 0; // 3

protected:
    ~ITextAttrUnits() = default;
};
constexpr ImplementationID kTextAttrPointUnitsImpl{0x1bd2};
constexpr ImplementationID kTextAttrPercentUnitsImpl{0x1bd3};
constexpr ImplementationID kTextAttrDegreeUnitsImpl{0x1bd4};

// 0x641, on an attribute whose value is a measure: which kind of measure,
// for a field that edits it. The host's implementations: a point size
// 0x730, an offset (may be negative) 0x6c7, a line weight 0x6c8.
class ITextAttrMeasure : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x641};
    enum Kind : int32_t { kPointSize = 0, kOffset = 1, kLineWeight = 2 };
    virtual int32_t GetMeasureKind() = 0; // 3

protected:
    ~ITextAttrMeasure() = default;
};
constexpr ImplementationID kTextAttrPointSizeMeasureImpl{0x730};
constexpr ImplementationID kTextAttrOffsetMeasureImpl{0x6c7};
constexpr ImplementationID kTextAttrLineWeightMeasureImpl{0x6c8};

// What every text attribute answers besides its value: constants of its
// implementation, of which the first is its level (1: a paragraph
// attribute, 0: a character attribute); writing its value into a run's
// style for composition; and its description.
class IAttributeReporter : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x232};
    virtual int32_t GetLevel() = 0;                                        // 3
    virtual int32_t GetTrait1() = 0;                                       // 4
    virtual int32_t GetTrait2() = 0;                                       // 5
    virtual int32_t GetTrait3() = 0;                                       // 6
    virtual int32_t GetTrait4() = 0;                                       // 7
    virtual int32_t GetTrait5() = 0;                                       // 8
    virtual int32_t GetTrait6() = 0;                                       // 9
    // 10: writes the value through two interfaces of the run style.
    virtual void Apply(IZelUnknown* runStyle, IZelUnknown* runStyleMore) = 0;
    // 11: appends the attribute's description; its UIDs live in db, list
    // is the list that holds it (or null).
    virtual void AppendDescription(ZelString* out, IDataBase* db, const AttributeBossList* list) = 0;

protected:
    ~IAttributeReporter() = default;
};
