// Graphic attributes of page items: small attribute objects (a boss of its
// own class, parent 0x6e63, with one value interface) in a list per item.
//
// Value interfaces: 0x6e0f boolean (host implementation 0x6e65), 0x6e11
// 32-bit enumeration (0x6e67), 0x6e12 real (0x6e68), 0x133 a swatch (0x117,
// ISwatchReference). Every attribute answers IGraphicAttributeInfo (0x6e1d).
// A page item answers its list (IGraphicAttributeList 0x6e02, also under
// 0x6e03) and the classes it refuses (IGraphicAttrClassList 0x6e08).
// Attributes change only through the apply command (class 0x6e4d, data
// 0x6e30), one undo step; its notification is the protocol 0x803 on the
// document with the command as the changer.
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IDataBase.h"

#include <algorithm>
#include <atomic>
#include <vector>

constexpr ClassID kGraphicAttributeBaseBoss{0x6e63};
constexpr ClassID kApplyGraphicAttrCmdBoss{0x6e4d};
// The host's own graphic attributes: the fill (a swatch) and its overprint.
constexpr ClassID kFillColorAttrBoss{0xffc8};
constexpr ClassID kOverprintFillAttrBoss{0xffc9};
// The fill's tint and the stroke: tints in percent (real), the stroke's
// swatch, weight in points (real), overprint (boolean), miter limit (real)
// and its stroke type, the class of the type as a 32-bit value (int32).
constexpr ClassID kFillTintAttrBoss{0x7f540};
constexpr ClassID kStrokeColorAttrBoss{0x7f541};
constexpr ClassID kStrokeTintAttrBoss{0x7f542};
constexpr ClassID kStrokeWeightAttrBoss{0x7f543};
constexpr ClassID kOverprintStrokeAttrBoss{0x7f544};
constexpr ClassID kMiterLimitAttrBoss{0x7f545};
constexpr ClassID kStrokeTypeAttrBoss{0x7f546};
// A gradient fill's placement on its item (reals, points and degrees): the
// start point, the angle and the length of the gradient's vector.
constexpr ClassID kGradientFillStartXAttrBoss{0x7f547};
constexpr ClassID kGradientFillStartYAttrBoss{0x7f548};
constexpr ClassID kGradientFillAngleAttrBoss{0x7f549};
constexpr ClassID kGradientFillLengthAttrBoss{0x7f54a};
constexpr ZelIID IID_IPAGEITEMATTRPROTOCOL{0x803};
constexpr ZelIID IID_IGRAPHICATTRLIST2{0x6e03};

class IGraphicAttrBoolean : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x6e0f};
    virtual bool16 Get() = 0;          // 3
    virtual void Set(bool16 value) = 0; // 4

protected:
    ~IGraphicAttrBoolean() = default;
};

class IGraphicAttrInt32 : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x6e11};
    virtual int32_t Get() = 0;
    virtual void Set(int32_t value) = 0;

protected:
    ~IGraphicAttrInt32() = default;
};

class IGraphicAttrRealNumber : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x6e12};
    virtual double Get() = 0;
    virtual void Set(double value) = 0;

protected:
    ~IGraphicAttrRealNumber() = default;
};

// On every graphic attribute.
class IGraphicAttributeInfo : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x6e1d};
    virtual ClassID GetAttributeClass() = 0;                   // 3
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual IZelUnknown* Duplicate() = 0;                       // 12: a new object, same class and value
    virtual bool16 IsEqual(const IZelUnknown* other) = 0;       // 13: same class and value
    virtual void Reserved14() {}
    virtual bool16 IsApplicable() = 0;                          // 15: it may be applied to page items

protected:
    ~IGraphicAttributeInfo() = default;
};

// A page item's attributes.
class IGraphicAttributeList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x6e02};
    // 3: the attribute of the class under the interface, one reference; null
    // when the item has none.
    virtual IZelUnknown* QueryAttribute(ClassID cls, ZelIID iid) = 0;
    virtual const AttributeBossList& GetAttributes() = 0;      // 4
    // 5: the host's (the apply command): replaces those of the same classes.
    virtual void ApplyAttributes(const AttributeBossList& attributes) = 0;
    virtual int32_t CountAttributes() = 0;                      // 6

protected:
    ~IGraphicAttributeList() = default;
};

// The attribute classes a page item does not take.
class IGraphicAttrClassList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x6e08};
    virtual int32_t CountClasses() = 0;        // 3
    virtual ClassID GetNthClass(int32_t n) = 0; // 4
    virtual void SetClasses(const std::vector<ClassID>& classes) = 0; // 5: the host's

protected:
    ~IGraphicAttrClassList() = default;
};

// Transfer modes of IAttributeTransfer.
enum : int32_t {
    kAttributeTransferKeep = 0,
    kAttributeTransferApplied = 2, // applied to items by the apply command
    kAttributeTransferCopied = 4,  // copied with items into another database
};

// A hook of an attribute class, run before attributes of the class are put
// on items: the attribute at position i goes to item i with mode i, and may
// be changed to suit the item's database.
class IAttributeTransfer : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x6e1e};
    virtual void Transfer(const std::vector<IZelUnknown*>& attributes, const std::vector<int32_t>& modes,
                          const UIDList& items) = 0;                     // 3
    virtual int32_t Reserved4() = 0;                                     // 4
    virtual void Reserved5() = 0;                                        // 5
    virtual void Reserved6() = 0;                                        // 6

protected:
    ~IAttributeTransfer() = default;
};

// An attribute list for building attribute sets; AddAttribute takes a
// reference.
class ObjAttributeBossList : public AttributeBossList {
public:
    explicit ObjAttributeBossList(int32_t room = 4) { (void)room; }
    virtual ~ObjAttributeBossList() = default;
    // 0, or 1 for null or an object the host did not build.
    int32_t AddAttribute(const IZelUnknown* attribute)
    {
        const int32_t before = CountBosses();
        const bool hadClass = attribute && ContainsClassOf(attribute);
        ApplyAttribute(attribute);
        return attribute && (CountBosses() > before || hadClass) ? 0 : 1;
    }
    IZelUnknown* QueryAttribute(ClassID cls, ZelIID iid) const { return QueryByClassID(cls, iid); }
    IZelUnknown* QueryAttributeN(int32_t n, ZelIID iid) const { return QueryBossN(n, iid); }
    int32_t CountAttributes() const { return CountBosses(); }

private:
    bool ContainsClassOf(const IZelUnknown* attribute) const
    {
        return ContainsClass(AttributeBossUtilities::ClassOf(attribute));
    }
};

// The apply command's data (0x6e30).
class IApplyGraphicAttrCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x6e30};
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void SetAttributeList(const AttributeBossList* list) = 0;   // 11: copied
    virtual const AttributeBossList& GetAttributeList() = 0;            // 12
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void SetKeepOtherAttributes() = 0;                          // 15: merge into what the items have
    virtual void Reserved16() {}
    virtual void Reserved17() {}
    virtual void SetApplyToItems() = 0;                                 // 18: the items themselves
    virtual void Reserved19() {}
    virtual void Reserved20() {}
    virtual void Reserved21() {}
    virtual void Reserved22() {}
    virtual void SetNotifyTargets() = 0;                                // 23: tell the selection
    virtual void Reserved24() {}
    virtual void Reserved25() {}
    virtual void Reserved26() {}
    virtual void SetRunTransferHooks() = 0;                             // 27: run the classes' IAttributeTransfer
    virtual bool16 GetFlag(int32_t slot) = 0;                           // 28: whether set-up slot 15/18/23/27 ran

protected:
    ~IApplyGraphicAttrCmdData() = default;
};

// ---- messages about attributes ------------------------------------------------

// What a selection message carries for a suite: counted.
class SelectionSuiteData {
public:
    explicit SelectionSuiteData(int32_t type) : m_type(type) {}
    virtual ~SelectionSuiteData() = default;
    SelectionSuiteData(const SelectionSuiteData&) = delete;
    SelectionSuiteData& operator=(const SelectionSuiteData&) = delete;
    void AddRef() { ++m_refs; }
    void Release()
    {
        if (--m_refs == 0)
            delete this;
    }
    int32_t GetType() const { return m_type; }

private:
    std::atomic<int32_t> m_refs{1};
    int32_t m_type;
};

// Message types: 3 attributes of these classes changed (empty: some),
// 100 the selection changed, 200 attributes of the selection changed, 300
// a concrete selection's message on its way to the abstract selection.
class GraphicAttrMessage : public SelectionSuiteData {
public:
    GraphicAttrMessage(int32_t type, std::vector<ClassID> classes) : SelectionSuiteData(type), m_classes(std::move(classes)) {}
    const std::vector<ClassID>& GetClasses() const { return m_classes; }
    // Adds the classes not there yet.
    void MergeClasses(const std::vector<ClassID>& classes)
    {
        for (ClassID c : classes)
            if (std::find(m_classes.begin(), m_classes.end(), c) == m_classes.end())
                m_classes.push_back(c);
    }

private:
    std::vector<ClassID> m_classes;
};

// The host's graphic-attribute utilities (0x16da).
class IGraphicAttributeUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x16da};
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    // 7: applies one attribute to the items through the apply command; the
    // two arguments are carried. The command's result.
    virtual int32_t ApplyAttributeToItems(const IZelUnknown* attribute, const UIDList& items, int32_t a, int32_t b) = 0;
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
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
    virtual void Reserved30() {}
    // 31: a message of the type about the classes (one reference).
    virtual GraphicAttrMessage* NewAttrMessage(int32_t type, const std::vector<ClassID>& classes) = 0;
    virtual GraphicAttrMessage* NewEmptyAttrMessage(int32_t type) = 0; // 32

protected:
    ~IGraphicAttributeUtils() = default;
};

// The host's graphic-style utilities (0x16d9).
class IGraphicStyleUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x16d9};
    // 3: what paints the fill of an item with these attributes (its swatch's
    // colour data, one reference); null for no fill.
    virtual IZelUnknown* QueryFillRenderer(const AttributeBossList& attributes) = 0;

protected:
    ~IGraphicStyleUtils() = default;
};
