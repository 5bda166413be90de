// The host's text attributes: the value implementations behind the value
// interfaces of text attributes (each persistent, so that attribute lists
// stream, compare and copy them) and the text-attribute classes, each with
// the text-attribute class as parent and one value interface. A value
// starts at zero (false, kInvalidUID, an empty name or table) until set.
#include "Platform/Host/Attributes/AttributesPart.h"

#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <iterator>
#include <utility>
#include <vector>

namespace host {

namespace {

// A value of one scalar type behind its interface (Get answering Out);
// Xfer streams it.
template <class Interface, class T, void (*Xfer)(IZelStream*, T&), class Out = T>
class CTextAttrScalar : public CZelImplementation<Interface> {
public:
    explicit CTextAttrScalar(IZelUnknown* boss) : CZelImplementation<Interface>(boss) {}
    void Set(T value) override
    {
        if (value == m_value)
            return;
        m_value = value;
        this->ZelUnknownDirty();
    }
    Out Get() override { return m_value; }
    void ReadWrite(IZelStream* s, ImplementationID) { Xfer(s, m_value); }

private:
    T m_value{};
};

void XferBoolean(IZelStream* s, bool16& v) { s->XferBool16(v); }
void XferUIDValue(IZelStream* s, UID& v) { s->XferReference(v); }
void XferClass(IZelStream* s, ClassID& v) { s->XferClassID(v); }
void XferInt32Value(IZelStream* s, int32_t& v) { s->XferInt32(v); }
void XferInt16Value(IZelStream* s, int16_t& v) { s->XferInt16(v); }
void XferRealValue(IZelStream* s, double& v) { s->XferReal(v); }

using CTextAttrUID = CTextAttrScalar<ITextAttrUID, UID, XferUIDValue>;
using CTextAttrClassID = CTextAttrScalar<ITextAttrClassID, ClassID, XferClass>;
using CTextAttrInt32 = CTextAttrScalar<ITextAttrInt32, int32_t, XferInt32Value>;
using CTextAttrInt16 = CTextAttrScalar<ITextAttrInt16, int16_t, XferInt16Value>;
using CTextAttrRealNumber = CTextAttrScalar<ITextAttrRealNumber, double, XferRealValue, const double&>;

// Booleans keep kTrue or kFalse, whatever non-zero value they are given.
class CTextAttrBoolean : public CTextAttrScalar<ITextAttrBoolean, bool16, XferBoolean> {
public:
    using CTextAttrScalar::CTextAttrScalar;
    void Set(bool16 value) override { CTextAttrScalar::Set(value ? kTrue : kFalse); }
};

class CTextAttrPoint : public CZelImplementation<ITextAttrPoint> {
public:
    explicit CTextAttrPoint(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(double x, double y) override
    {
        if (x == m_x && y == m_y)
            return;
        m_x = x;
        m_y = y;
        ZelUnknownDirty();
    }
    double GetX() override { return m_x; }
    double GetY() override { return m_y; }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferReal(m_x);
        s->XferReal(m_y);
    }

private:
    double m_x = 0, m_y = 0;
};

class CTextAttrWideString : public CZelImplementation<ITextAttrWideString> {
public:
    explicit CTextAttrWideString(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const WideString& value) override
    {
        if (value.Get() == m_value.Get())
            return;
        m_value = value;
        ZelUnknownDirty();
    }
    const WideString& Get() override { return m_value; }
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferWideString(m_value); }

private:
    WideString m_value;
};

// A count read from a stream, then that many elements while the stream
// lasts: a damaged count fails the stream rather than allocating for it.
template <class T, class XferOne>
void XferList(IZelStream* s, std::vector<T>& list, XferOne xferOne)
{
    uint32_t count = uint32_t(list.size());
    s->XferUInt32(count);
    if (s->IsWriting()) {
        for (T& item : list)
            xferOne(item);
        return;
    }
    list.clear();
    for (uint32_t i = 0; i < count && s->GetStreamState() == kStreamStateGood; ++i) {
        T item{};
        xferOne(item);
        if (s->GetStreamState() == kStreamStateGood)
            list.push_back(std::move(item));
    }
}

class CTextAttrFont : public CZelImplementation<ITextAttrFont> {
public:
    explicit CTextAttrFont(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const ZelString& styleName, const std::vector<int32_t>& designValues) override
    {
        if (styleName == m_name && designValues == m_values)
            return;
        m_name = styleName;
        m_values = designValues;
        ZelUnknownDirty();
    }
    const ZelString& GetStyleName() override { return m_name; }
    int32_t CountDesignValues() override { return int32_t(m_values.size()); }
    const std::vector<int32_t>& GetDesignValues() override { return m_values; }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferString(m_name);
        XferList(s, m_values, [s](int32_t& v) { s->XferInt32(v); });
    }

private:
    ZelString m_name;
    std::vector<int32_t> m_values;
};

class CTextAttrTabs : public CZelImplementation<ITextAttrTabs> {
public:
    explicit CTextAttrTabs(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const TabStopTable& value) override
    {
        if (value == m_value)
            return;
        m_value = value;
        ZelUnknownDirty();
    }
    const TabStopTable& Get() override { return m_value; }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        std::vector<TabStop> stops = m_value.Stops();
        XferList(s, stops, [s](TabStop& t) {
            s->XferReal(t.position);
            s->XferInt32(t.alignment);
            int16_t c = int16_t(t.alignChar);
            s->XferInt16(c);
            t.alignChar = char16_t(uint16_t(c));
            s->XferInt16(t.field);
            WideString leader(t.leader);
            s->XferWideString(leader);
            t.leader = leader.Get();
        });
        if (s->IsReading()) {
            m_value = TabStopTable();
            for (const TabStop& t : stops)
                m_value.Insert(t);
        }
    }

private:
    TabStopTable m_value;
};

// A number with at most three decimals, trailing zeros (and a bare point)
// dropped: 12, 0.5, 33.333.
std::string ShortNumber(double value)
{
    char text[64];
    const int written = std::snprintf(text, sizeof text, "%.3f", value);
    size_t n = written > 0 ? std::min(size_t(written), sizeof text - 1) : 0;
    while (n > 0 && text[n - 1] == '0')
        --n;
    if (n > 0 && text[n - 1] == '.')
        --n;
    if (n == 2 && text[0] == '-' && text[1] == '0')
        return "0";
    return std::string(text, n);
}

// A real's units: the number, then the unit's text.
template <const char* kUnit>
class CTextAttrUnits final : public CZelImplementation<ITextAttrUnits> {
public:
    explicit CTextAttrUnits(IZelUnknown* boss) : CZelImplementation(boss) {}
    void AppendValue(double value, ZelString* out) override
    {
        if (out)
            out->Append(ShortNumber(value) + kUnit);
    }
};
constexpr char kPointUnit[] = " pt";
constexpr char kPercentUnit[] = "%";
constexpr char kDegreeUnit[] = "\u00b0";

template <int32_t kKind>
class CTextAttrMeasure final : public CZelImplementation<ITextAttrMeasure> {
public:
    explicit CTextAttrMeasure(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetMeasureKind() override { return kKind; }
};

// The level and the other constants of a host text attribute. Apply
// writes what the composer reads of the class into the run style
// (WriteIntoRunStyle); the host describes no attribute yet.
template <int32_t Level>
class CTextAttrReporter final : public CZelImplementation<IAttributeReporter> {
public:
    explicit CTextAttrReporter(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetLevel() override { return Level; }
    int32_t GetTrait1() override { return 0; }
    int32_t GetTrait2() override { return 1; }
    int32_t GetTrait3() override { return 1; }
    int32_t GetTrait4() override { return 1; }
    int32_t GetTrait5() override { return 2; }
    int32_t GetTrait6() override { return 0; }
    void Apply(IZelUnknown* runStyle, IZelUnknown*) override
    {
        if (InterfacePtr<IBossIdentity> self{this, IBossIdentity::kDefaultIID})
            WriteIntoRunStyle(self->GetClass(), this, runStyle);
    }
    void AppendDescription(ZelString*, IDataBase*, const AttributeBossList*) override {}
};

struct TextAttributeClass {
    uint32_t cls;
    uint32_t valueInterface;
    int32_t level; // 1: a paragraph attribute, 0: a character attribute
};

// Each text-attribute class with its value interface and level (the
// tagged-text tags that name it after it).
constexpr TextAttributeClass kTextAttributeClasses[] = {
    {0x1b01, 0x1b01, 0}, // cColor
    {0x1b02, 0x1b0d, 0}, // cTypeface
    {0x1b03, 0x1b06, 0}, // cSize
    {0x1b04, 0x1b09, 1}, // pLastLineAlignment
    {0x1b05, 0x1b09, 1}, // pBodyAlignment
    {0x1b06, 0x1b06, 0}, // cHorizontalScale
    {0x1b07, 0x1b03, 0}, // cAutoPairKern
    {0x1b08, 0x1b02, 0}, // cLigatures
    {0x1b09, 0x1b15, 0}, // cPageNumType
    {0x1b0a, 0x1b06, 0}, // cStrokeWeight
    {0x1b0b, 0x1b06, 0}, // cTracking
    {0x1b0c, 0x1b03, 1}, // pTextComposer
    {0x1b0d, 0x1b07, 1}, // pDropCapCharacters
    {0x1b0e, 0x1b07, 1}, // pDropCapLines
    {0x1b10, 0x1b06, 0}, // cBaselineShift
    {0x1b11, 0x1b0c, 0}, // cCase
    {0x1b12, 0x1b01, 0}, // cStrokeColor
    {0x1b13, 0x1b06, 0}, // cKerning
    {0x1b14, 0x1b07, 1}, // pHyphenationLadderLimit
    {0x1b15, 0x1b06, 0}, // cVerticalScale
    {0x1b16, 0x1b06, 1}, // pLeftIndent
    {0x1b17, 0x1b06, 1}, // pRightIndent
    {0x1b18, 0x1b06, 1}, // pFirstLineIndent
    {0x1b1a, 0x1b06, 1}, // pAutoLeadPercent
    {0x1b1b, 0x1b06, 0}, // cLeading
    {0x1b1d, 0x1b01, 0}, // cLanguage
    {0x1b1f, 0x1b0b, 1}, // pHyphenation
    {0x1b20, 0x1b07, 1}, // pMinCharBeforeHyphen
    {0x1b21, 0x1b07, 1}, // pMinCharAfterHyphen
    {0x1b22, 0x1b02, 1}, // pHyphenateCapitals
    {0x1b23, 0x1b07, 1}, // pShortestWordHyphenated
    {0x1b24, 0x1b02, 0}, // cNoBreak
    {0x1b25, 0x1b06, 1}, // pHyphenationZone
    {0x1b26, 0x1b06, 1}, // pSpaceBefore
    {0x1b27, 0x1b06, 1}, // pSpaceAfter
    {0x1b29, 0x1b05, 1}, // pTabRuler
    {0x1b2a, 0x1b10, 0}, // cUnderline
    {0x1b2b, 0x1b01, 0}, // cFont
    {0x1b2c, 0x1b16, 0}, // cFigureStyle
    {0x1b2d, 0x1b06, 1}, // pDesiredWordSpace
    {0x1b2e, 0x1b06, 1}, // pMaxWordSpace
    {0x1b2f, 0x1b06, 1}, // pMinWordSpace
    {0x1b30, 0x1b06, 1}, // pDesiredLetterspace
    {0x1b31, 0x1b06, 1}, // pMaxLetterspace
    {0x1b32, 0x1b06, 1}, // pMinLetterspace
    {0x1b33, 0x1b06, 1}, // pDesiredGlyphScale
    {0x1b34, 0x1b06, 1}, // pMaxGlyphScale
    {0x1b35, 0x1b06, 1}, // pMinGlyphScale
    {0x1b36, 0x1b06, 0}, // cILGShift
    {0x1b37, 0x1b0e, 1}, // pBreakBefore
    {0x1b38, 0x1b02, 1}, // pKeepParaTogether
    {0x1b39, 0x1b07, 1}, // pKeepWithNext
    {0x1b3a, 0x1b07, 1}, // pKeepFirstNLines
    {0x1b3b, 0x1b07, 1}, // pKeepLastNLines
    {0x1b3c, 0x1b0f, 0}, // cPosition
    {0x1b3d, 0x1b02, 0}, // cStrikethru
    {0x1b3e, 0x1b0a, 0}, // cHang
    {0x1b3f, 0x1b04, 0}, // cAlternateGlyph
    {0x1b40, 0x1b02, 1}, // pKeepLines
    {0x1b41, 0x1b06, 0}, // cStrokeTint
    {0x1b42, 0x1b06, 0}, // cColorTint
    {0x1b43, 0x1b02, 0}, // cStrokeOverprint
    {0x1b44, 0x1b02, 0}, // cOverprint
    {0x1b45, 0x1b06, 0}, // cStrokeGradientAngle
    {0x1b46, 0x1b06, 0}, // cGradientAngle
    {0x1b47, 0x1b06, 0}, // cStrokeGradientLength
    {0x1b48, 0x1b06, 0}, // cGradientLength
    {0x1b49, 0x1b12, 0}, // cStrokeGradientCenter
    {0x1b4a, 0x1b12, 0}, // cGradientCenter
    {0x1b4b, 0x1b06, 0}, // cSkew
    {0x1b4c, 0x1b01, 1}, // pRuleAboveColor
    {0x1b4d, 0x1b06, 1}, // pRuleAboveStroke
    {0x1b4e, 0x1b06, 1}, // pRuleAboveTint
    {0x1b4f, 0x1b06, 1}, // pRuleAboveOffset
    {0x1b50, 0x1b06, 1}, // pRuleAboveLeftIndent
    {0x1b51, 0x1b06, 1}, // pRuleAboveRightIndent
    {0x1b52, 0x1b13, 1}, // pRuleAboveMode
    {0x1b53, 0x1b01, 1}, // pRuleBelowColor
    {0x1b54, 0x1b06, 1}, // pRuleBelowStroke
    {0x1b55, 0x1b06, 1}, // pRuleBelowTint
    {0x1b56, 0x1b06, 1}, // pRuleBelowOffset
    {0x1b57, 0x1b06, 1}, // pRuleBelowLeftIndent
    {0x1b58, 0x1b06, 1}, // pRuleBelowRightIndent
    {0x1b59, 0x1b13, 1}, // pRuleBelowMode
    {0x1b5a, 0x1b02, 1}, // pRuleAboveOverprint
    {0x1b5b, 0x1b02, 1}, // pRuleBelowOverprint
    {0x1b5c, 0x1b02, 1}, // pRuleAboveOn
    {0x1b5d, 0x1b02, 1}, // pRuleBelowOn
    {0x1b5e, 0x1b14, 0}, // cSpecialGlyph
    {0x1b63, 0x1b02, 0}, // cForceVertGlyph
    {0x1b6a, 0x1b0e, 0}, // cNextXChars
    {0x1b6b, 0x1b09, 1}, // pSingleWordAlignment
    {0x1b6c, 0x1b02, 0}, // cOTFOrdinal
    {0x1b6d, 0x1b02, 0}, // cOTFFractions
    {0x1b6e, 0x1b02, 0}, // cOTFDiscLig
    {0x1b6f, 0x1b02, 0}, // cOTFTitlAlt
    {0x1b7a, 0x1b07, 0}, // cOTFStylAlt
    {0x1b83, 0x1b07, 1}, // pHyphenationWeight
    {0x1b8c, 0x1b02, 0}, // cOTFContAlt
    {0x1bca, 0x1b02, 0}, // cOTFSwaAlt
};

// The C++ type of each enumeration's IID, and the implementation behind
// each value interface.
constexpr ZelIID kEnumerationIIDs[] = {
    kTextAttrAlignmentIID,   kTextAttrCharAlignIID, kTextAttrHyphenationIID,  kTextAttrCaseIID,
    kTextAttrBreakBeforeIID, kTextAttrPositionIID,  kTextAttrUnderlineIID,    kTextAttrRuleModeIID,
    kTextAttrSpecialGlyphIID, kTextAttrPageNumTypeIID, kTextAttrFigureStyleIID,
};

// A new workspace's text defaults: one attribute of each class. The values
// that are not zero; the colour classes take the workspace's black swatch,
// the stroke colour its None swatch, the font style "Regular".
struct TextAttributeDefault {
    uint32_t cls;
    double value;
};

constexpr TextAttributeDefault kTextDefaults[] = {
    {0x1b03, 12},   // cSize
    {0x1b06, 1},    // cHorizontalScale
    {0x1b08, 1},    // cLigatures
    {0x1b13, 1e8},  // cKerning: automatic, the kerning method's own pairs
    {0x1b0a, 1},    // cStrokeWeight
    {0x1b14, 3},    // pHyphenationLadderLimit
    {0x1b15, 1},    // cVerticalScale
    {0x1b1a, 1.2},  // pAutoLeadPercent
    {0x1b1b, 14.4}, // cLeading: the automatic leading of the default size
    {0x1b1f, 1},    // pHyphenation
    {0x1b20, 2},    // pMinCharBeforeHyphen
    {0x1b21, 2},    // pMinCharAfterHyphen
    {0x1b22, 1},    // pHyphenateCapitals
    {0x1b23, 5},    // pShortestWordHyphenated
    {0x1b25, 36},   // pHyphenationZone
    {0x1b2d, 1},    // pDesiredWordSpace
    {0x1b2e, 1.33}, // pMaxWordSpace
    {0x1b2f, 0.8},  // pMinWordSpace
    {0x1b33, 1},    // pDesiredGlyphScale
    {0x1b34, 1},    // pMaxGlyphScale
    {0x1b35, 1},    // pMinGlyphScale
    {0x1b3a, 2},    // pKeepFirstNLines
    {0x1b3b, 2},    // pKeepLastNLines
    {0x1b41, -1},   // cStrokeTint: the swatch's own
    {0x1b42, -1},   // cColorTint
    {0x1b4d, 1},    // pRuleAboveStroke
    {0x1b4e, -1},   // pRuleAboveTint
    {0x1b54, 1},    // pRuleBelowStroke
    {0x1b55, -1},   // pRuleBelowTint
    {0x1b83, 5},    // pHyphenationWeight
};

constexpr ClassID kColorClasses[] = {ClassID(0x1b01), ClassID(0x1b4c), ClassID(0x1b53)}; // cColor, the rules' colours
constexpr ClassID kStrokeColorClass{0x1b12};

double DefaultNumber(ClassID cls)
{
    for (const TextAttributeDefault& d : kTextDefaults)
        if (d.cls == cls.Get())
            return d.value;
    return 0;
}

// The default attribute of the class, one reference.
IZelUnknown* NewDefaultAttribute(ClassID cls, ZelIID iid, ISwatchList* swatches)
{
    IZelUnknown* attribute = CreateObject(cls, IID_IZELUNKNOWN);
    if (!attribute)
        return nullptr;
    const double v = DefaultNumber(cls);
    switch (iid.Get()) {
    case ITextAttrRealNumber::kDefaultIID.Get():
        if (InterfacePtr<ITextAttrRealNumber> p{attribute, iid})
            p->Set(v);
        break;
    case ITextAttrInt16::kDefaultIID.Get():
        if (InterfacePtr<ITextAttrInt16> p{attribute, iid})
            p->Set(int16_t(v));
        break;
    case ITextAttrBoolean::kDefaultIID.Get():
        if (InterfacePtr<ITextAttrBoolean> p{attribute, iid})
            p->Set(v != 0 ? kTrue : kFalse);
        break;
    case ITextAttrUID::kDefaultIID.Get():
        if (InterfacePtr<ITextAttrUID> p{attribute, iid}; p && swatches) {
            if (cls == kStrokeColorClass)
                p->Set(swatches->GetNoneSwatchUID());
            else if (std::find(std::begin(kColorClasses), std::end(kColorClasses), cls) != std::end(kColorClasses))
                p->Set(swatches->GetBlackSwatchUID());
        }
        break;
    case ITextAttrFont::kDefaultIID.Get():
        if (InterfacePtr<ITextAttrFont> p{attribute, iid})
            p->Set(ZelString("Regular"), {});
        break;
    case ITextAttrClassID::kDefaultIID.Get(): // no provider: the registry's default
    case ITextAttrTabs::kDefaultIID.Get():    // no tab stops
    case ITextAttrWideString::kDefaultIID.Get():
    case ITextAttrPoint::kDefaultIID.Get():   // the origin
        break;
    default:
        if (InterfacePtr<ITextAttrInt32> p{attribute, iid})
            p->Set(int32_t(v));
        break;
    }
    return attribute;
}

} // namespace

ImplementationID TextAttrValueImplementation(ZelIID valueInterface)
{
    switch (valueInterface.Get()) {
    case ITextAttrUID::kDefaultIID.Get(): return kTextAttrUIDImpl;
    case ITextAttrBoolean::kDefaultIID.Get(): return kTextAttrBooleanImpl;
    case ITextAttrClassID::kDefaultIID.Get(): return kTextAttrClassIDImpl;
    case ITextAttrTabs::kDefaultIID.Get(): return kTextAttrTabsImpl;
    case ITextAttrRealNumber::kDefaultIID.Get(): return kTextAttrRealNumberImpl;
    case ITextAttrInt16::kDefaultIID.Get(): return kTextAttrInt16Impl;
    case ITextAttrFont::kDefaultIID.Get(): return kTextAttrFontImpl;
    case ITextAttrWideString::kDefaultIID.Get(): return kTextAttrWideStringImpl;
    case ITextAttrPoint::kDefaultIID.Get(): return kTextAttrPointImpl;
    default: break;
    }
    for (ZelIID iid : kEnumerationIIDs)
        if (iid == valueInterface)
            return kTextAttrInt32Impl;
    return valueInterface == ITextAttrInt32::kDefaultIID ? kTextAttrInt32Impl : kInvalidImpl;
}

std::vector<std::pair<ClassID, ZelIID>> TextAttributeClasses()
{
    std::vector<std::pair<ClassID, ZelIID>> result;
    for (const TextAttributeClass& c : kTextAttributeClasses)
        result.emplace_back(ClassID(c.cls), ZelIID(c.valueInterface));
    return result;
}

void AddTextDefaults(IDataBase* db, UID workspace)
{
    InterfacePtr<ITextAttributes> defaults(db, workspace, ITextAttributes::kDefaultIID);
    if (!defaults || defaults->GetList()->CountBosses() > 0)
        return;
    InterfacePtr<ISwatchList> swatches(db, workspace, ISwatchList::kDefaultIID);
    AttributeBossList list;
    for (const TextAttributeClass& c : kTextAttributeClasses)
        if (InterfacePtr<IZelUnknown> attribute{NewDefaultAttribute(ClassID(c.cls), ZelIID(c.valueInterface), swatches.get())})
            list.ApplyAttribute(attribute.get());
    defaults->SetList(list);
}

std::string RegisterTextAttributes(HostRegistrar& r)
{
    r.Implementation<CTextAttrUID>(kTextAttrUIDImpl);
    r.Implementation<CTextAttrBoolean>(kTextAttrBooleanImpl);
    r.Implementation<CTextAttrClassID>(kTextAttrClassIDImpl);
    r.Implementation<CTextAttrInt32>(kTextAttrInt32Impl);
    r.Implementation<CTextAttrTabs>(kTextAttrTabsImpl);
    r.Implementation<CTextAttrRealNumber>(kTextAttrRealNumberImpl);
    r.Implementation<CTextAttrInt16>(kTextAttrInt16Impl);
    r.Implementation<CTextAttrFont>(kTextAttrFontImpl);
    r.Implementation<CTextAttrWideString>(kTextAttrWideStringImpl);
    r.Implementation<CTextAttrPoint>(kTextAttrPointImpl);
    // Further value implementations plug-ins' attribute classes name: the
    // same values and stored forms under the numbers those classes use.
    r.Implementation<CTextAttrBoolean>(kTextAttrBooleanFlagImpl);
    r.Implementation<CTextAttrInt16>(kTextAttrInt16CountImpl);
    r.Implementation<CTextAttrInt16>(kTextAttrOverprintImpl);
    for (ImplementationID impl : kTextAttrMoreRealImpls)
        r.Implementation<CTextAttrRealNumber>(impl);
    r.Implementation<CTextAttrUnits<kPointUnit>>(kTextAttrPointUnitsImpl);
    r.Implementation<CTextAttrUnits<kPercentUnit>>(kTextAttrPercentUnitsImpl);
    r.Implementation<CTextAttrUnits<kDegreeUnit>>(kTextAttrDegreeUnitsImpl);
    r.Implementation<CTextAttrMeasure<ITextAttrMeasure::kPointSize>>(kTextAttrPointSizeMeasureImpl);
    r.Implementation<CTextAttrMeasure<ITextAttrMeasure::kOffset>>(kTextAttrOffsetMeasureImpl);
    r.Implementation<CTextAttrMeasure<ITextAttrMeasure::kLineWeight>>(kTextAttrLineWeightMeasureImpl);
    r.Implementation<CTextAttrReporter<0>>(kCharAttrReporterImpl);
    r.Implementation<CTextAttrReporter<1>>(kParaAttrReporterImpl);
    for (ZelIID iid : kEnumerationIIDs)
        r.InterfaceType(iid, ITextAttrInt32::kDefaultIID);
    // The text-attribute class under which plug-ins' attributes that turn
    // glyphs (the CJK character rotation) sit; it adds nothing of its own.
    std::string e = r.Class(kTurningAttributeBaseBoss, kAttributeBaseBoss, {});
    for (const TextAttributeClass& c : kTextAttributeClasses)
        e += r.Class(ClassID(c.cls), kAttributeBaseBoss,
                     {{c.valueInterface, TextAttrValueImplementation(ZelIID(c.valueInterface)).Get()},
                      {IAttributeReporter::kDefaultIID.Get(),
                       (c.level ? kParaAttrReporterImpl : kCharAttrReporterImpl).Get()}});
    return e;
}

} // namespace host
