// The transparency suite of the selection: the forwarder on the abstract
// selection, the layout suite over the selected page items (with a cache of
// their distinct values, rebuilt after every change message), the suite of
// the defaults, and the three extensions that turn the selection's messages
// into this suite's.
#include "Required/Transparency/interfaces/IXPAttributeUtils.h"
#include "Required/Transparency/interfaces/IXPCommandData.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"

#include <algorithm>
#include <memory>

namespace transparency {

namespace {

// The binary search holds only while TransparencyClasses() is in ascending ClassID order. The
// layout suite searches its own copy of the same table with lower_bound, so a class added out of
// order would be missed in both places.
bool IsTransparencyClass(ClassID cls)
{
    const auto& all = TransparencyClasses();
    return std::binary_search(all.begin(), all.end(), cls);
}

// The defaults of a type as the layout suite answers them.
double RealDefault(int32_t type)
{
    // A type without a real default answers -1.0. GetRealValue of the layout suite loads this
    // result first and overwrites it only if an attribute with a real value is found.
    switch (type) {
    case IXPAttributeSuite::kOpacity: return XPDefaults::kOpacity;
    case IXPAttributeSuite::kDropShadowXOffset:
    case IXPAttributeSuite::kDropShadowYOffset: return XPDefaults::kDropShadowOffset;
    case IXPAttributeSuite::kDropShadowOpacity: return XPDefaults::kDropShadowOpacity;
    case IXPAttributeSuite::kDropShadowBlurRadius: return XPDefaults::kDropShadowBlurRadius;
    case IXPAttributeSuite::kVignetteWidth: return XPDefaults::kVignetteWidth;
    case IXPAttributeSuite::kVignetteInnerOpacity: return XPDefaults::kVignetteInnerOpacity;
    case IXPAttributeSuite::kVignetteOuterOpacity: return XPDefaults::kVignetteOuterOpacity;
    default: return -1.0;
    }
}

// GetEnumValue and GetBoolValue of the layout suite both start from this number. The boolean
// reading tests for greater than 0, so a default of 0 and the -1 of an unlisted type both become
// false.
int32_t EnumDefault(int32_t type)
{
    switch (type) {
    case 1: case 2: case 3: case 4: case 11: return 0;
    case 9: return XPDefaults::kDropShadowBlendMode;
    case 15: return XPDefaults::kVignetteCorners;
    default: return -1;
    }
}

// *out stays untouched when the attribute lacks the interface I, so callers must put their
// fallback into it before the call. V has to accept what I::Get() returns.
template <class I, class V>
bool ReadValue(IZelUnknown* attribute, V* out)
{
    InterfacePtr<I> v(attribute, I::kDefaultIID);
    if (v)
        *out = v->Get();
    return v != nullptr;
}

// Adds, for every type of the vector in vector order that belongs to the
// group, the record's field through the utilities; the last Add's result
// and whether one of the group's types was asked for.
struct Added {
    int32_t last = 0;
    bool asked = false;
};

// The continue in the default case belongs to the loop, not to the switch, and so jumps over
// a.asked = true. With types {kOpacity, kDropShadowMode} one attribute is added and asked is true;
// with {kDropShadowMode} alone the list stays empty and asked is false, which Apply later turns
// into a result of 0.
Added AddTransparency(IXPAttributeUtils* u, const CXPTransparencyData& d, const std::vector<AttributeType>& types,
                      ObjAttributeBossList* list)
{
    Added a;
    for (AttributeType t : types) {
        switch (t) {
        case IXPAttributeSuite::kBlendMode: a.last = u->AddBlendModeAttr(d.blendMode, list); break;
        case IXPAttributeSuite::kOpacity: a.last = u->AddOpacityAttr(d.opacity, list); break;
        case IXPAttributeSuite::kKnockoutGroup: a.last = u->AddKnockoutGroupAttr(d.knockoutGroup, list); break;
        case IXPAttributeSuite::kIsolationGroup: a.last = u->AddIsolationGroupAttr(d.isolationGroup, list); break;
        default: continue;
        }
        a.asked = true;
    }
    return a;
}

// Follows the same scheme as AddTransparency for the vignette types. A type listed twice is added
// twice, since nothing here looks for duplicates.
Added AddVignette(IXPAttributeUtils* u, const CXPVignetteData& d, const std::vector<AttributeType>& types,
                  ObjAttributeBossList* list)
{
    Added a;
    for (AttributeType t : types) {
        switch (t) {
        case IXPAttributeSuite::kVignetteMode: a.last = u->AddVignetteModeAttr(d.mode, list); break;
        case IXPAttributeSuite::kVignetteWidth: a.last = u->AddVignetteWidthAttr(d.width, list); break;
        case IXPAttributeSuite::kVignetteOuterOpacity: a.last = u->AddVignetteOuterOpacityAttr(d.outerOpacity, list); break;
        case IXPAttributeSuite::kVignetteInnerOpacity: a.last = u->AddVignetteInnerOpacityAttr(d.innerOpacity, list); break;
        case IXPAttributeSuite::kVignetteCorners: a.last = u->AddVignetteCornersAttr(d.corners, list); break;
        default: continue;
        }
        a.asked = true;
    }
    return a;
}

} // namespace

// ---- forwarder ------------------------------------------------------------------------

class CXPAttributeSuiteForwarder : public CZelImplementation<IXPAttributeSuite> {
public:
    explicit CXPAttributeSuiteForwarder(IZelUnknown* boss) : CZelImplementation(boss) {}

// Every forwarded method looks up the concrete suite anew, so a changed selection is seen at the
// next call. Single() leaves one reference to its caller, and the InterfacePtr holds it for the
// length of the call.
#define XP_FORWARD(Result, Name, Params, Args, Otherwise)                                                        \
    Result Name Params override                                                                                  \
    {                                                                                                            \
        InterfacePtr<IXPAttributeSuite> one(Single());                                                           \
        return one ? one->Name Args : Otherwise;                                                                 \
    }
    // The last macro argument is the answer when there is no single concrete suite to ask. Counts
    // become 0, enabling becomes false and the Apply methods return 0, while the two uniqueness
    // questions answer true.
    XP_FORWARD(int16_t, GetValueCount, (AttributeType t), (t), 0)
    XP_FORWARD(int16_t, GetValueCountOfClass, (ClassID c), (c), 0)
    XP_FORWARD(bool16, IsAttributeEnabled, (AttributeType t), (t), kFalse)
    XP_FORWARD(bool16, IsAttributeEnabledOfClass, (ClassID c), (c), kFalse)
    XP_FORWARD(IZelUnknown*, QueryNthAttribute, (int32_t i, ClassID c, ZelIID iid), (i, c, iid), nullptr)
    XP_FORWARD(IZelUnknown*, CreateNthAttributeCopy, (int32_t i, ClassID c, ZelIID iid), (i, c, iid), nullptr)
    XP_FORWARD(int32_t, CopyIntoNthAttribute, (int32_t i, const IZelUnknown* s), (i, s), 0)
    XP_FORWARD(double, GetRealValue, (int32_t i, AttributeType t), (i, t), -1.0)
    XP_FORWARD(bool16, GetBoolValue, (int32_t i, AttributeType t), (i, t), kFalse)
    XP_FORWARD(int32_t, GetEnumValue, (int32_t i, AttributeType t), (i, t), -1)
    XP_FORWARD(UID, GetUIDValue, (int32_t i, AttributeType t), (i, t), kInvalidUID)
    XP_FORWARD(bool16, IsValueUnique, (AttributeType t), (t), kTrue)
    XP_FORWARD(bool16, IsValueUniqueOfClass, (ClassID c), (c), kTrue)
    XP_FORWARD(int32_t, ApplyAttributes, (const AttributeBossList* l), (l), 0)
    XP_FORWARD(int32_t, ApplyTransparency, (const CXPTransparencyData& d, const std::vector<AttributeType>& t), (d, t), 0)
    XP_FORWARD(int32_t, ApplyDropShadow, (const CXPDropShadowData& d, const std::vector<AttributeType>& t), (d, t), 0)
    XP_FORWARD(int32_t, ApplyVignette, (const CXPVignetteData& d, const std::vector<AttributeType>& t), (d, t), 0)
#undef XP_FORWARD

private:
    // The one concrete suite of the selection, or null.
    IXPAttributeSuite* Single()
    {
        // The suites returned by the query are treated as owned references, so each one has to be
        // either handed on or released here.
        InterfacePtr<IAbstractSelection> abstract(this, IAbstractSelection::kDefaultIID);
        std::vector<IZelUnknown*> suites = abstract ? abstract->QueryConcreteSuites(IID_IXPATTRIBUTESUITE)
                                                    : std::vector<IZelUnknown*>();
        // Zero suites and two or more suites both give null, because an index or a value could not
        // be assigned to one of several suites. With two suites, one is null and the loop below
        // releases both; with one suite, the loop skips it and its reference goes to the caller.
        IXPAttributeSuite* one = suites.size() == 1 ? static_cast<IXPAttributeSuite*>(suites.front()) : nullptr;
        for (IZelUnknown* s : suites)
            if (s != one)
                s->Release();
        return one;
    }
};

ZEL_REGISTER_IMPLEMENTATION(CXPAttributeSuiteForwarder, kXPAttributeSuiteForwarderImpl)

// ---- layout -----------------------------------------------------------------------------

class CXPAttributeSuiteLayout : public CZelImplementation<IXPAttributeSuite> {
public:
    explicit CXPAttributeSuiteLayout(IZelUnknown* boss) : CZelImplementation(boss) {}

    // The methods that take a type translate it with ClassOfType and then share the path by class,
    // so both forms read the same cache entry.
    int16_t GetValueCount(AttributeType t) override { return GetValueCountOfClass(ClassOfType(t)); }
    int16_t GetValueCountOfClass(ClassID cls) override
    {
        // Ready() has to run before Find(), as it may rebuild m_entries and thereby invalidate a
        // pointer found earlier. The count is that of distinct values, not of items: three items
        // with the opacities 50, 50 and 30 give 2.
        const Entry* e = Ready() ? Find(cls) : nullptr;
        return e ? int16_t(e->values.size()) : 0;
    }
    bool16 IsAttributeEnabled(AttributeType t) override { return IsAttributeEnabledOfClass(ClassOfType(t)); }
    bool16 IsAttributeEnabledOfClass(ClassID cls) override
    {
        // Ready() also brings m_counters and m_targets up to date, so neither may be read before
        // it.
        if (!Ready())
            return kFalse;
        auto at = std::lower_bound(m_allClasses.begin(), m_allClasses.end(), cls);
        if (at == m_allClasses.end() || *at != cls)
            return kFalse; // no counter: not a transparency class
        // The position in m_allClasses is also the position in m_counters.
        const int32_t c = m_counters[size_t(at - m_allClasses.begin())];
        const int32_t n = m_targets.Length();
        // The counter tells how many targets list the class. Among three targets, a counter of 0
        // or 3 enables it and 1 or 2 disables it; with one target or none it must be 0. The last
        // rule is what lets Rebuild disable all classes by filling the counters with 1 when the
        // target list is empty.
        return n <= 1 ? c == 0 : (c == 0 || c == n);
    }
    IZelUnknown* QueryNthAttribute(int32_t index, ClassID cls, ZelIID iid) override
    {
        // Value() lends the cached copy, and QueryInterface then gives the caller a reference of
        // its own, which the caller has to release. The object is the suite's copy and not the
        // attribute of a page item.
        IZelUnknown* value = Value(index, cls);
        return value ? value->QueryInterface(iid) : nullptr;
    }
    IZelUnknown* CreateNthAttributeCopy(int32_t index, ClassID cls, ZelIID iid) override
    {
        IZelUnknown* value = Value(index, cls);
        if (!value)
            return nullptr;
        // The copy starts as a new object of the class and is filled from the cached one, so the
        // caller may change it without touching the cache. If filling fails, the InterfacePtr
        // releases the object; on success forget() hands its reference to the caller.
        InterfacePtr<IZelUnknown> copy(CreateObject(cls, iid));
        if (!copy || !AttributeBossUtilities::AttrCopyInto(value, copy))
            return nullptr;
        return copy.forget();
    }
    int32_t CopyIntoNthAttribute(int32_t index, const IZelUnknown* source) override
    {
        // The class is taken from the source itself, so index counts within the values of that
        // class. The copy goes into the cache and leaves the page items as they are; the next
        // rebuild discards it. The result is 1 if no such value exists.
        IZelUnknown* value = Value(index, AttributeBossUtilities::ClassOf(source));
        if (!value)
            return 1;
        AttributeBossUtilities::AttrCopyInto(source, value);
        return 0;
    }
    double GetRealValue(int32_t index, AttributeType t) override
    {
        // The default survives in two cases: no value stands at this index, or the value has no
        // real-number interface. The caller can't tell a default from a real value equal to it.
        double v = RealDefault(t);
        if (IZelUnknown* value = Value(index, ClassOfType(t)))
            ReadValue<IGraphicAttrRealNumber>(value, &v);
        return v;
    }
    bool16 GetBoolValue(int32_t index, AttributeType t) override
    {
        bool16 v = bool16(EnumDefault(t) > 0);
        if (IZelUnknown* value = Value(index, ClassOfType(t)))
            ReadValue<IGraphicAttrBoolean>(value, &v);
        return v;
    }
    int32_t GetEnumValue(int32_t index, AttributeType t) override
    {
        int32_t v = EnumDefault(t);
        if (IZelUnknown* value = Value(index, ClassOfType(t)))
            ReadValue<IGraphicAttrInt32>(value, &v);
        return v;
    }
    UID GetUIDValue(int32_t index, AttributeType t) override
    {
        // A UID has no table of defaults here: a missing value or one without a swatch reference
        // gives kInvalidUID.
        InterfacePtr<ISwatchReference> value(Value(index, ClassOfType(t)), ISwatchReference::kDefaultIID);
        return value ? value->GetReferenceUID() : kInvalidUID;
    }
    bool16 IsValueUnique(AttributeType t) override { return IsValueUniqueOfClass(ClassOfType(t)); }
    bool16 IsValueUniqueOfClass(ClassID cls) override
    {
        // Exactly one distinct value counts as unique, however many targets share it. A class with
        // no values answers false. Targets that lack the class add no value, so one carrier among
        // three targets still gives true.
        const Entry* e = Ready() ? Find(cls) : nullptr;
        return e && e->values.size() == 1;
    }
    int32_t ApplyAttributes(const AttributeBossList* list) override
    {
        // Changes go to the filtered selection itself, whereas the reading methods answer from
        // m_targets.
        const UIDList items = FilteredSelection();
        Utils<IXPAttributeUtils> utils;
        if (items.IsEmpty() || !utils)
            return 0;
        // The same list goes to all three utilities in turn. The first nonzero result ends the
        // chain and is returned; what an earlier step has applied is not taken back here.
        int32_t r = utils->ApplyTransparencyAttrs(list, items, kFalse);
        if (r == 0)
            r = utils->ApplyDropShadowAttrs(list, items, kFalse);
        if (r == 0)
            r = utils->ApplyVignetteAttrs(list, items, kFalse);
        return r;
    }
    int32_t ApplyTransparency(const CXPTransparencyData& d, const std::vector<AttributeType>& types) override
    {
        // Each requested type copies its field into the command's data and raises the matching
        // flag, so the command can tell a requested value from one that was left alone. Data and
        // flag must be set together: asking for kOpacity alone copies d.opacity and raises
        // opacitySet, and the other fields of d are ignored.
        return RunCommand<IXPAttrCmdData>(kSetXPAttributesCmdBoss, types, [&](IXPAttrCmdData* c) {
            bool any = false;
            for (AttributeType t : types) {
                switch (t) {
                case IXPAttributeSuite::kBlendMode: c->data.blendMode = d.blendMode, c->blendModeSet = 1; break;
                case IXPAttributeSuite::kOpacity: c->data.opacity = d.opacity, c->opacitySet = 1; break;
                case IXPAttributeSuite::kKnockoutGroup: c->data.knockoutGroup = d.knockoutGroup, c->knockoutSet = 1; break;
                case IXPAttributeSuite::kIsolationGroup: c->data.isolationGroup = d.isolationGroup, c->isolationSet = 1; break;
                default: continue;
                }
                any = true;
            }
            return any;
        });
    }
    int32_t ApplyDropShadow(const CXPDropShadowData& d, const std::vector<AttributeType>& types) override
    {
        // The command class and the data interface named in the template argument belong together:
        // RunCommand asks the new command for that interface and fails without it.
        return RunCommand<IXPDropShadowCmdData>(kSetDropShadowCmdBoss, types, [&](IXPDropShadowCmdData* c) {
            bool any = false;
            for (AttributeType t : types) {
                switch (t) {
                case IXPAttributeSuite::kDropShadowMode: c->data.mode = d.mode, c->modeSet = 1; break;
                case IXPAttributeSuite::kDropShadowBlendMode: c->data.blendMode = d.blendMode, c->blendModeSet = 1; break;
                case IXPAttributeSuite::kDropShadowXOffset: c->data.xOffset = d.xOffset, c->xOffsetSet = 1; break;
                case IXPAttributeSuite::kDropShadowYOffset: c->data.yOffset = d.yOffset, c->yOffsetSet = 1; break;
                // The colour's UID goes into the command as given. The defaults suite, in
                // contrast, first turns it into a colour of its own database.
                case IXPAttributeSuite::kDropShadowColor: c->data.color = d.color, c->colorSet = 1; break;
                case IXPAttributeSuite::kDropShadowOpacity: c->data.opacity = d.opacity, c->opacitySet = 1; break;
                case IXPAttributeSuite::kDropShadowBlurRadius: c->data.blurRadius = d.blurRadius, c->blurRadiusSet = 1; break;
                default: continue;
                }
                any = true;
            }
            return any;
        });
    }
    int32_t ApplyVignette(const CXPVignetteData& d, const std::vector<AttributeType>& types) override
    {
        return RunCommand<IXPVignetteCmdData>(kSetVignetteCmdBoss, types, [&](IXPVignetteCmdData* c) {
            bool any = false;
            for (AttributeType t : types) {
                switch (t) {
                case IXPAttributeSuite::kVignetteMode: c->data.mode = d.mode, c->modeSet = 1; break;
                case IXPAttributeSuite::kVignetteWidth: c->data.width = d.width, c->widthSet = 1; break;
                case IXPAttributeSuite::kVignetteOuterOpacity: c->data.outerOpacity = d.outerOpacity, c->outerOpacitySet = 1; break;
                case IXPAttributeSuite::kVignetteInnerOpacity: c->data.innerOpacity = d.innerOpacity, c->innerOpacitySet = 1; break;
                case IXPAttributeSuite::kVignetteCorners: c->data.corners = d.corners, c->cornersSet = 1; break;
                default: continue;
                }
                any = true;
            }
            return any;
        });
    }

    // For the extension.
    void SetDirty() { m_dirty = true; }
    // The counters are sized from the class table, because IsAttributeEnabledOfClass uses an index
    // into one for the other. Rebuild calls this itself if the table is still empty.
    void StartSelection()
    {
        m_allClasses = TransparencyClasses();
        m_counters.assign(m_allClasses.size(), 0);
    }
    // m_entries and m_classes must be emptied together, since an index found in one is used in the
    // other. Clearing the entries also releases the cached attribute copies.
    void EndSelection()
    {
        m_entries.clear();
        m_classes.clear();
        m_targets = UIDList();
    }

private:
    // The distinct values of one class; values[k] and counts[k] belong together, counts[k] being
    // how often that value was met. Collected from the opacities 30, 50 and 50, in that order, an
    // entry holds the values {30, 50} and the counts {1, 2}.
    struct Entry {
        std::vector<InterfacePtr<IZelUnknown>> values; // owned copies
        std::vector<int16_t> counts;
    };

    // The gate in front of every read of the cache. It refuses while the attribute target is
    // missing or not in state 3, and otherwise rebuilds a stale cache on demand, so several change
    // messages in a row cost one rebuild at the next read.
    bool Ready()
    {
        InterfacePtr<IGraphicAttributeTarget> target(this, IGraphicAttributeTarget::kDefaultIID);
        if (!target || target->GetState() != 3)
            return false;
        InterfacePtr<ILayoutTarget> layout(this, ILayoutTarget::kDefaultIID);
        // Without a layout target or a selection the flag stays set and the cache is left as it
        // is; the rebuild then happens at a later read. The method still returns true in that
        // case.
        if (m_dirty && layout && layout->HasSelection()) {
            // Cleared first: the rebuild ends by posting its message, whose
            // observers read the suite again.
            m_dirty = false;
            Rebuild(target, layout);
        }
        return true;
    }
    void Rebuild(IGraphicAttributeTarget* target, ILayoutTarget* layout)
    {
        InterfacePtr<ISelectedItems> selected(this, ISelectedItems::kDefaultIID);
        const UIDList items = selected ? selected->GetSelectedItems() : UIDList();
        // The targets are kept in a member because their number is needed after the rebuild, when
        // IsAttributeEnabledOfClass compares it with the counters.
        m_targets = target->GetTargetItems(items);
        m_entries.clear();
        m_classes.clear();
        // The targets are visited from last to first, which fixes the order of the values: index 0
        // comes from the last target that has the class. Both loops over the targets allow for an
        // empty list, as they then start at -1.
        for (int32_t i = m_targets.Length() - 1; i >= 0; --i)
            Collect(m_targets.GetRef(i));
        // A read can arrive before the extension has reported the start of the selection. The
        // table has to exist before the counting below, or no class would be found in it.
        if (m_allClasses.empty())
            StartSelection();
        std::fill(m_counters.begin(), m_counters.end(), int16_t(0));
        // Items are selected but none of them is a target. With no targets, any counter other than
        // 0 fails the test in IsAttributeEnabledOfClass, so the 1 disables all classes.
        if (!items.IsEmpty() && m_targets.IsEmpty()) {
            std::fill(m_counters.begin(), m_counters.end(), int16_t(1));
        } else {
            for (int32_t i = m_targets.Length() - 1; i >= 0; --i) {
                InterfacePtr<IGraphicAttrClassList> list(m_targets.GetRef(i), IGraphicAttrClassList::kDefaultIID);
                for (int32_t k = 0; list && k < list->CountClasses(); ++k) {
                    // lower_bound gives the place where the class would stand, not proof that it
                    // is there, hence the comparison on the next line. Classes outside the table
                    // are passed over.
                    auto at = std::lower_bound(m_allClasses.begin(), m_allClasses.end(), list->GetNthClass(k));
                    if (at != m_allClasses.end() && *at == list->GetNthClass(k))
                        ++m_counters[size_t(at - m_allClasses.begin())];
                }
            }
        }
        // Posting comes last, when values, targets and counters all agree, because observers may
        // read the suite from within PostMessage. With an empty selection nothing is posted. If
        // the utilities are missing, the message goes out with null data.
        if (!items.IsEmpty()) {
            Utils<IGraphicAttributeUtils> utils;
            GraphicAttrMessage* message = utils ? utils->NewEmptyAttrMessage(3) : nullptr;
            layout->PostMessage(IID_IXPATTRIBUTESUITE, message);
            if (message)
                message->Release();
        }
    }
    // Merges one item's attributes into the cache. Rebuild clears the cache before the first call,
    // so the entries reflect the current targets alone.
    void Collect(const UIDRef& item)
    {
        InterfacePtr<IGraphicAttributeList> attributes(item, IGraphicAttributeList::kDefaultIID);
        if (!attributes)
            return;
        const AttributeBossList& list = attributes->GetAttributes();
        for (int32_t i = 0; i < list.CountBosses(); ++i) {
            const ClassID cls = list.GetClassN(i);
            InterfacePtr<IGraphicAttributeInfo> info(static_cast<IGraphicAttributeInfo*>(
                list.QueryBossN(i, IGraphicAttributeInfo::kDefaultIID)));
            // Attributes that are not applicable, or whose class is outside the transparency
            // table, leave no trace in the cache, not even an empty entry.
            if (!info || !info->IsApplicable() || !IsTransparencyClass(cls))
                continue;
            auto at = std::lower_bound(m_classes.begin(), m_classes.end(), cls);
            // The entry has to be inserted first: its position is computed from the iterator at,
            // which inserting into m_classes invalidates. With m_classes {10, 30} and cls 20, the
            // position is 1, and both vectors get their new element there, so they stay sorted and
            // parallel.
            if (at == m_classes.end() || *at != cls)
                m_entries.insert(m_entries.begin() + (at - m_classes.begin()), Entry{}), m_classes.insert(at, cls);
            // Looked up after the insertion, as inserting may move the entries. Find can't return
            // null here, since the class is now in m_classes.
            Entry& e = *Find(cls);
            size_t k = 0;
            // Equality is decided by the attribute itself through IsEqual. If the loop ends
            // without a match, k equals the size, and the test below uses that to tell a known
            // value from a new one.
            for (; k < e.values.size(); ++k)
                if (info->IsEqual(e.values[k]))
                    break;
            if (k < e.values.size()) {
                ++e.counts[k];
                continue;
            }
            // The cache keeps a duplicate, so a later change to the item's attribute can't alter
            // the cached value. If duplicating fails, neither vector grows and the two stay the
            // same length; the entry may then exist with no values.
            InterfacePtr<IZelUnknown> copy(info->Duplicate());
            if (copy) {
                e.values.push_back(std::move(copy));
                e.counts.push_back(1);
            }
        }
    }
    // The pointer leads into m_entries and is good only until the next insertion, rebuild or end
    // of the selection.
    Entry* Find(ClassID cls)
    {
        auto at = std::lower_bound(m_classes.begin(), m_classes.end(), cls);
        return at != m_classes.end() && *at == cls ? &m_entries[size_t(at - m_classes.begin())] : nullptr;
    }
    // Returns a borrowed pointer: no reference is added, the cache remains the owner, and the
    // caller must not release it or keep it past a rebuild. A negative index is tested before the
    // cast to size_t, which would turn it into a huge number.
    IZelUnknown* Value(int32_t index, ClassID cls)
    {
        Entry* e = Ready() ? Find(cls) : nullptr;
        return e && index >= 0 && size_t(index) < e->values.size() ? e->values[size_t(index)].get() : nullptr;
    }
    // The selected items that take graphic attributes and are still in their database.
    UIDList FilteredSelection()
    {
        InterfacePtr<ISelectedItems> selected(this, ISelectedItems::kDefaultIID);
        const UIDList items = selected ? selected->GetSelectedItems() : UIDList();
        // The result list is tied to the same database as the selection, so the bare UIDs appended
        // to it keep their meaning. The order of the selection is kept.
        UIDList out(items.GetDataBase());
        for (int32_t i = 0; i < items.Length(); ++i)
            if (InterfacePtr<IGraphicAttrClassList>(items.GetRef(i), IGraphicAttrClassList::kDefaultIID) &&
                items.GetDataBase()->IsValidUID(items[i]))
                out.Append(items[i]);
        return out;
    }
    template <class Data, class Fill>
    int32_t RunCommand(ClassID cls, const std::vector<AttributeType>& types, Fill fill)
    {
        // Nothing selected or nothing asked for counts as success, and no command is created. A
        // command whose data interface can't be had gives kFailure.
        const UIDList items = FilteredSelection();
        if (items.IsEmpty() || types.empty())
            return 0;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        InterfacePtr<Data> data(cmd, Data::kDefaultIID);
        if (!data)
            return IErrorUtils::kFailure;
        // The item list, the data and the creator ID all have to be in place before
        // ProcessCommand, which runs the command with them.
        cmd->SetItemList(items);
        fill(data.get());
        // Successive commands of this suite carry the creator IDs 0, 1, 2 and so on. The counter
        // moves on before the command is processed, so a command started from within that
        // processing already gets the next number.
        cmd->SetCreatorID(ClassID(uint32_t(m_creator)));
        ++m_creator;
        return CmdUtils::ProcessCommand(cmd);
    }

    // Sorted ascending and parallel to m_entries: the class at index i owns the entry at index i.
    // It holds the classes found on the targets, whereas m_allClasses holds the whole table.
    std::vector<ClassID> m_classes;
    std::vector<Entry> m_entries;
    UIDList m_targets;
    std::vector<ClassID> m_allClasses;
    // Parallel to m_allClasses: the number of targets whose class list contains the class, or 1
    // throughout when items are selected but there are no targets.
    std::vector<int16_t> m_counters;
    // Starts out true so that the first read builds the cache without waiting for a change
    // message.
    int16_t m_dirty = kTrue;
    int32_t m_creator = 0;
};

ZEL_REGISTER_IMPLEMENTATION(CXPAttributeSuiteLayout, kXPAttributeSuiteLayoutImpl)

// ---- defaults ------------------------------------------------------------------------

class CXPAttributeSuiteDefaults : public CZelImplementation<IXPAttributeSuite> {
public:
    explicit CXPAttributeSuiteDefaults(IZelUnknown* boss) : CZelImplementation(boss) {}

    int16_t GetValueCount(AttributeType t) override { return GetValueCountOfClass(ClassOfType(t)); }
    int16_t GetValueCountOfClass(ClassID cls) override
    {
        // This suite keeps no cache: each question goes to the defaults' attribute suite on the
        // same boss, so there is nothing to mark dirty after a change.
        InterfacePtr<IDefaultsGraphicAttrSuite> host(Host());
        return host && cls != kInvalidClass ? host->GetValueCount(cls) : 0;
    }
    bool16 IsAttributeEnabled(AttributeType t) override { return IsAttributeEnabledOfClass(ClassOfType(t)); }
    bool16 IsAttributeEnabledOfClass(ClassID cls) override
    {
        InterfacePtr<IDefaultsGraphicAttrSuite> host(Host());
        return host && IsTransparencyClass(cls) && host->GetState() == 3;
    }
    IZelUnknown* QueryNthAttribute(int32_t, ClassID cls, ZelIID iid) override
    {
        InterfacePtr<IDefaultsGraphicAttrSuite> host(Host());
        // The index is ignored and 0 is passed in its place, so a caller looping over several
        // indices would get the same value each time. The other reading methods here do likewise.
        return host ? host->QueryNthAttribute(0, cls, iid) : nullptr;
    }
    IZelUnknown* CreateNthAttributeCopy(int32_t, ClassID cls, ZelIID iid) override
    {
        InterfacePtr<IDefaultsGraphicAttrSuite> host(Host());
        return host && IsTransparencyClass(cls) ? host->CreateNthAttributeCopy(0, cls, iid) : nullptr;
    }
    int32_t CopyIntoNthAttribute(int32_t, const IZelUnknown* source) override
    {
        InterfacePtr<IDefaultsGraphicAttrSuite> host(Host());
        return host && IsTransparencyClass(AttributeBossUtilities::ClassOf(source)) ? host->CopyIntoNthAttribute(0, source)
                                                                                    : 0;
    }
    double GetRealValue(int32_t, AttributeType t) override
    {
        // A missing attribute gives -1.0 here for all types, while the layout suite answers with
        // the defaults table of RealDefault.
        double v = -1.0;
        InterfacePtr<IZelUnknown> a(Attribute(t));
        if (a)
            ReadValue<IGraphicAttrRealNumber>(a, &v);
        return v;
    }
    bool16 GetBoolValue(int32_t, AttributeType t) override
    {
        bool16 v = kFalse;
        InterfacePtr<IZelUnknown> a(Attribute(t));
        if (a)
            ReadValue<IGraphicAttrBoolean>(a, &v);
        return v;
    }
    int32_t GetEnumValue(int32_t, AttributeType t) override
    {
        int32_t v = -1;
        InterfacePtr<IZelUnknown> a(Attribute(t));
        if (a)
            ReadValue<IGraphicAttrInt32>(a, &v);
        return v;
    }
    UID GetUIDValue(int32_t, AttributeType t) override
    {
        InterfacePtr<IZelUnknown> a(Attribute(t));
        InterfacePtr<ISwatchReference> v(a, ISwatchReference::kDefaultIID);
        return v ? v->GetReferenceUID() : kInvalidUID;
    }
    // Since only the value at index 0 is ever read here, a value is unique as soon as it exists.
    bool16 IsValueUnique(AttributeType t) override { return GetValueCount(t) != 0; }
    bool16 IsValueUniqueOfClass(ClassID cls) override { return GetValueCountOfClass(cls) != 0; }
    int32_t ApplyAttributes(const AttributeBossList* list) override
    {
        ObjAttributeBossList own(4);
        for (int32_t i = 0; list && i < list->CountBosses(); ++i) {
            InterfacePtr<IGraphicAttributeInfo> info(
                static_cast<IGraphicAttributeInfo*>(list->QueryBossN(i, IGraphicAttributeInfo::kDefaultIID)));
            // Attributes that are not applicable are dropped before the list goes to the host.
            if (info && info->IsApplicable())
                own.AddAttribute(info);
        }
        // The last argument looks at the incoming list, not the filtered one. Two attributes that
        // are both not applicable leave own empty with asked true, which gives 1; a null or empty
        // incoming list gives 0.
        return Apply(own, "Set Transparency Attributes", list && list->CountBosses() > 0);
    }
    int32_t ApplyTransparency(const CXPTransparencyData& d, const std::vector<AttributeType>& types) override
    {
        Utils<IXPAttributeUtils> u;
        ObjAttributeBossList list(4);
        // Without the utilities asked stays false and the list stays empty, so Apply treats the
        // call as one with nothing to do.
        const Added a = u ? AddTransparency(u, d, types, &list) : Added{};
        return Apply(list, "Set Transparency Attributes", a.asked);
    }
    int32_t ApplyDropShadow(const CXPDropShadowData& d, const std::vector<AttributeType>& types) override
    {
        Utils<IXPAttributeUtils> u;
        ObjAttributeBossList list(4);
        bool asked = false;
        for (AttributeType t : types) {
            if (!u)
                break;
            switch (t) {
            case IXPAttributeSuite::kDropShadowMode: u->AddDropShadowModeAttr(d.mode, &list); break;
            case IXPAttributeSuite::kDropShadowBlendMode: u->AddDropShadowBlendModeAttr(d.blendMode, &list); break;
            case IXPAttributeSuite::kDropShadowXOffset: u->AddDropShadowXOffsetAttr(d.xOffset, &list); break;
            case IXPAttributeSuite::kDropShadowYOffset: u->AddDropShadowYOffsetAttr(d.yOffset, &list); break;
            case IXPAttributeSuite::kDropShadowOpacity: u->AddDropShadowOpacityAttr(d.opacity, &list); break;
            case IXPAttributeSuite::kDropShadowBlurRadius: u->AddDropShadowBlurRadiusAttr(d.blurRadius, &list); break;
            case IXPAttributeSuite::kDropShadowColor: {
                // A UID means something only within its database, so the colour is first made to
                // fit the defaults' database and then passed together with it as a UIDRef.
                InterfacePtr<IDefaultsDatabase> home(this, IDefaultsDatabase::kDefaultIID);
                IDataBase* db = home ? home->GetDataBase() : nullptr;
                u->AddDropShadowColorAttr(UIDRef(db, ColorForDefaults(db, d.color)), &list);
                break;
            }
            default: continue;
            }
            asked = true;
        }
        return Apply(list, "Set Drop Shadow Parameters", asked);
    }
    int32_t ApplyVignette(const CXPVignetteData& d, const std::vector<AttributeType>& types) override
    {
        Utils<IXPAttributeUtils> u;
        ObjAttributeBossList list(4);
        const Added a = u ? AddVignette(u, d, types, &list) : Added{};
        return Apply(list, "Set Vignette Parameters", a.asked);
    }

private:
    // QueryInterface adds a reference, which the callers' InterfacePtr gives back; a caller using
    // the raw pointer would have to release it.
    IDefaultsGraphicAttrSuite* Host()
    {
        return static_cast<IDefaultsGraphicAttrSuite*>(QueryInterface(IDefaultsGraphicAttrSuite::kDefaultIID));
    }
    // A type without a class is stopped here, before the host is asked. The result carries a
    // reference that belongs to the caller.
    IZelUnknown* Attribute(int32_t type)
    {
        const ClassID cls = ClassOfType(type);
        InterfacePtr<IDefaultsGraphicAttrSuite> host(Host());
        return host && cls != kInvalidClass ? host->QueryNthAttribute(0, cls, IID_IZELUNKNOWN) : nullptr;
    }
    // The record's colour made a swatch of the defaults' database.
    UID ColorForDefaults(IDataBase* db, UID color)
    {
        Utils<ISwatchListUtils> swatches;
        // The UID is passed through when there is nothing to convert: no database or utilities to
        // work with, no colour at all, or a colour that is already a swatch of this database.
        // Without the test for kInvalidUID, a swatch would be requested for no colour.
        if (!db || !swatches || color == kInvalidUID || swatches->IsSwatchOf(db, color))
            return color;
        const UID current = GetUIDValue(0, IXPAttributeSuite::kDropShadowColor);
        // If the defaults have no shadow colour yet, or theirs is a swatch of the database, a new
        // swatch is made, so the existing one isn't recoloured for whatever else refers to it.
        // Otherwise the current UID is kept and returned after the colour copy. Should the
        // creation yield nothing, the colour becomes kInvalidUID.
        if (current == kInvalidUID || swatches->IsSwatchOf(db, current)) {
            const std::vector<UID> made = swatches->CreateSwatchFrom(db, color, ZelString(), kTrue);
            return made.empty() ? kInvalidUID : made.front();
        }
        swatches->CopySwatchColor(UIDRef(db, current), UIDRef(db, color));
        return current;
    }
    int32_t Apply(const ObjAttributeBossList& list, const char* name, bool asked)
    {
        InterfacePtr<IDefaultsGraphicAttrSuite> host(Host());
        Utils<ICmdUtils> cmds;
        // The sequence is opened before the list is looked at, so each way out below has to close
        // it: EndCommandSequence after applying, AbortCommandSequence for an empty list. The
        // return just below needs neither, as no sequence exists then.
        ICommandSequence* seq = cmds && host ? cmds->BeginCommandSequence() : nullptr;
        if (!seq)
            return IErrorUtils::kFailure;
        ZelString title(name);
        // The English name serves as the key for the translation, so it must be translated before
        // it is given to the sequence.
        title.Translate();
        seq->SetName(title);
        int32_t result;
        if (list.CountAttributes() == 1) {
            InterfacePtr<IZelUnknown> one(list.QueryAttributeN(0, IID_IZELUNKNOWN));
            result = host->ApplyAttribute(one);
        } else if (list.CountAttributes() > 1) {
            result = host->ApplyAttributeList(list);
        } else {
            // With nothing to apply, the sequence is aborted. The result tells the two reasons
            // apart: 1 if attributes were asked for but none reached the list, 0 if none were
            // asked for.
            cmds->AbortCommandSequence(seq);
            return asked ? 1 : 0;
        }
        cmds->EndCommandSequence(seq);
        return result;
    }
};

ZEL_REGISTER_IMPLEMENTATION(CXPAttributeSuiteDefaults, kXPAttributeSuiteDefaultsImpl)

// ---- extensions -----------------------------------------------------------------------

namespace {

// Adds the changed transparency classes to the outgoing entry of the suite.
void AddChangedClasses(const SelectionMessage& inner, SelectionMessageList* outgoing)
{
    // The cast is unchecked: it relies on messages of this suite carrying a GraphicAttrMessage, or
    // null, as their data.
    auto* changed = static_cast<GraphicAttrMessage*>(inner.data);
    Utils<IXPAttributeUtils> utils;
    if (!changed || !utils || !outgoing)
        return;
    // The filter returns a vector allocated for the caller, and the unique_ptr frees it on each of
    // the returns below. A change that touches no transparency class ends here without an outgoing
    // entry.
    std::unique_ptr<std::vector<ClassID>> kept(utils->FilterTransparencyClasses(changed->GetClasses()));
    if (!kept || kept->empty())
        return;
    // Merging keeps a single entry for the suite, whose class list grows with each change. If the
    // entry already names one class and another changes, the entry then names both.
    if (auto* present = static_cast<GraphicAttrMessage*>(outgoing->Find(IID_IXPATTRIBUTESUITE))) {
        present->MergeClasses(*kept);
        return;
    }
    if (outgoing->Has(IID_IXPATTRIBUTESUITE))
        return; // an empty entry says already that the suite changed
    Utils<IGraphicAttributeUtils> attrs;
    if (attrs)
        outgoing->Add(IID_IXPATTRIBUTESUITE, attrs->NewAttrMessage(3, *kept));
}

} // namespace

// Links the selection's messages to the layout suite's cache: a change marks the cache dirty and
// adds an entry for observers, while the rebuilding waits for the next read.
class CXPAttributeSuiteLayoutExt : public CZelImplementation<ISelectionExtension> {
public:
    explicit CXPAttributeSuiteLayoutExt(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SelectionStarted() override
    {
        // Registered under the same ID that SelectionAttributeChanged later compares with
        // inner.suite.
        if (InterfacePtr<IGraphicAttributeTarget> target{this, IGraphicAttributeTarget::kDefaultIID})
            target->RegisterSuite(IID_IXPATTRIBUTESUITE);
        if (CXPAttributeSuiteLayout* suite = Suite())
            suite->StartSelection();
    }
    void SelectionEnded() override
    {
        if (CXPAttributeSuiteLayout* suite = Suite())
            suite->EndSelection();
    }
    void SelectionChanged(const SelectionMessage& message, SelectionMessageList* outgoing) override
    {
        if (message.suite != IID_IXPATTRIBUTESUITE || message.type != kSelectionChangedMessage)
            return;
        InterfacePtr<IGraphicAttributeTarget> target(this, IGraphicAttributeTarget::kDefaultIID);
        // The cache is marked only while the target is enabled and in state 3, but the outgoing
        // entry below is added in either case, so observers hear of the change even when the suite
        // has no values to give.
        if (target && target->IsEnabled() && target->GetState() == 3)
            if (CXPAttributeSuiteLayout* suite = Suite())
                suite->SetDirty();
        // Null data means that the whole suite changed, without naming classes. An entry already
        // present is left alone, so its class list is not lost.
        if (outgoing && !outgoing->Has(IID_IXPATTRIBUTESUITE))
            outgoing->Add(IID_IXPATTRIBUTESUITE, nullptr);
    }
    void SelectionAttributeChanged(ZelIID integrator, const SelectionMessage& inner, SelectionMessageList* outgoing) override
    {
        // Only attribute messages of this suite that come through the graphic attribute target are
        // taken; the rest would mark the cache dirty for changes that don't concern it.
        if (integrator != IGraphicAttributeTarget::kDefaultIID || inner.suite != IID_IXPATTRIBUTESUITE ||
            inner.type != kSelectionAttributeMessage)
            return;
        InterfacePtr<IGraphicAttributeTarget> target(this, IGraphicAttributeTarget::kDefaultIID);
        if (!target || target->GetState() != 3)
            return;
        // The mark is set before the classes are filtered, so a change without any transparency
        // class also causes a rebuild at the next read.
        if (CXPAttributeSuiteLayout* suite = Suite())
            suite->SetDirty();
        AddChangedClasses(inner, outgoing);
    }
    void ConcreteSelectionMessage(const SelectionMessage&) override {}

private:
    CXPAttributeSuiteLayout* Suite()
    {
        // The InterfacePtr gives its reference back on return, so the result is borrowed from the
        // boss that both objects share. Callers use it at once and don't store it. The cast is
        // unchecked and depends on the pairing being kept in the boss definition.
        InterfacePtr<IXPAttributeSuite> suite(this, IXPAttributeSuite::kDefaultIID);
        return static_cast<CXPAttributeSuiteLayout*>(suite.get()); // this extension is paired with the layout suite
    }
};

// The counterpart for the defaults. With no cache behind it, it just passes changes on to
// observers.
class CXPAttributeSuiteDefaultsExt : public CZelImplementation<ISelectionExtension> {
public:
    explicit CXPAttributeSuiteDefaultsExt(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SelectionStarted() override
    {
        if (InterfacePtr<IDefaultsGraphicAttrSuite> host{this, IDefaultsGraphicAttrSuite::kDefaultIID})
            host->RegisterSuite(IID_IXPATTRIBUTESUITE);
    }
    void SelectionEnded() override {}
    void SelectionChanged(const SelectionMessage&, SelectionMessageList* outgoing) override
    {
        // Unlike the layout extension, this one doesn't look at the message's suite or type: any
        // change of the selection adds the entry if it isn't there yet.
        if (outgoing && !outgoing->Has(IID_IXPATTRIBUTESUITE))
            outgoing->Add(IID_IXPATTRIBUTESUITE, nullptr);
    }
    void SelectionAttributeChanged(ZelIID, const SelectionMessage& inner, SelectionMessageList* outgoing) override
    {
        InterfacePtr<IDefaultsGraphicAttrSuite> host(this, IDefaultsGraphicAttrSuite::kDefaultIID);
        // Outside state 3 the change is dropped, matching IsAttributeEnabledOfClass, which also
        // requires that state.
        if (inner.suite == IID_IXPATTRIBUTESUITE && host && host->GetState() == 3)
            AddChangedClasses(inner, outgoing);
    }
    void ConcreteSelectionMessage(const SelectionMessage&) override {}
};

// Works on the abstract selection: it takes the message of a concrete selection and broadcasts it
// again to those who observe the abstract one.
class CXPAttributeSuiteForwarderExt : public CZelImplementation<ISelectionExtension> {
public:
    explicit CXPAttributeSuiteForwarderExt(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SelectionStarted() override { m_suite = InterfacePtr<IXPAttributeSuite>(this, IXPAttributeSuite::kDefaultIID); }
    // Assigning an empty pointer releases the suite reference taken in SelectionStarted, so it
    // isn't held beyond the selection.
    void SelectionEnded() override { m_suite = InterfacePtr<IXPAttributeSuite>(); }
    void SelectionChanged(const SelectionMessage&, SelectionMessageList*) override {}
    void SelectionAttributeChanged(ZelIID, const SelectionMessage&, SelectionMessageList*) override {}
    void ConcreteSelectionMessage(const SelectionMessage& message) override
    {
        InterfacePtr<IAbstractSelection> abstract(this, IAbstractSelection::kDefaultIID);
        // The message is passed on only if it belongs to this suite, has the concrete type and the
        // abstract selection reports the suite as served.
        if (message.suite != IID_IXPATTRIBUTESUITE || message.type != kConcreteSelectionMessage || !abstract ||
            !abstract->IsSuiteServed(IID_IXPATTRIBUTESUITE))
            return;
        auto* inner = static_cast<GraphicAttrMessage*>(message.data);
        SelectionMessageList list;
        // A new message is built instead of passing on the received one. It takes over the class
        // list; with null data the list is empty, so the broadcast still takes place but names no
        // classes.
        list.Add(IID_IXPATTRIBUTESUITE,
                 new GraphicAttrMessage(kConcreteSelectionMessage, inner ? inner->GetClasses() : std::vector<ClassID>()));
        abstract->BroadcastMessages(&list);
    }

private:
    InterfacePtr<IXPAttributeSuite> m_suite;
};

ZEL_REGISTER_IMPLEMENTATION(CXPAttributeSuiteLayoutExt, kXPAttributeSuiteLayoutExtImpl)
ZEL_REGISTER_IMPLEMENTATION(CXPAttributeSuiteDefaultsExt, kXPAttributeSuiteDefaultsExtImpl)
ZEL_REGISTER_IMPLEMENTATION(CXPAttributeSuiteForwarderExt, kXPAttributeSuiteForwarderExtImpl)

} // namespace transparency
