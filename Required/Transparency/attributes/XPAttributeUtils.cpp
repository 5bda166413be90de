// The attribute utilities: per attribute its Get (the default when the
// item lacks it), Create, Add and Apply; the group tests and the group
// applies that turn an attribute list into one command.
#include "Required/Transparency/interfaces/IXPAttributeUtils.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Transparency/interfaces/IXPCommandData.h"

#include <cmath>
#include <type_traits>

namespace transparency {

namespace {

template <class V>
struct ValueOf;
template <>
struct ValueOf<double> {
    using Interface = IGraphicAttrRealNumber;
};
template <>
struct ValueOf<int32_t> {
    using Interface = IGraphicAttrInt32;
};
template <>
struct ValueOf<bool16> {
    using Interface = IGraphicAttrBoolean;
};

template <class V>
bool16 GetValue(ClassID cls, V def, V* value, IGraphicAttributeList* attributes)
{
    using I = typename ValueOf<V>::Interface;
    InterfacePtr<I> attr(attributes ? static_cast<I*>(attributes->QueryAttribute(cls, I::kDefaultIID)) : nullptr);
    if (value)
        *value = attr ? attr->Get() : def;
    return attr ? kFalse : kTrue;
}

// False for a NaN or an infinite real: such a value would pass every range
// test of the drawing (all comparisons with it are false), be reported as
// set, and draw the item invisible.
template <class V>
bool IsAcceptable(V v)
{
    if constexpr (std::is_same_v<V, double>)
        return std::isfinite(v);
    else
        return true;
}

template <class V>
IZelUnknown* CreateValue(ClassID cls, V v)
{
    if (!IsAcceptable(v))
        return nullptr;
    using I = typename ValueOf<V>::Interface;
    InterfacePtr<I> attr(CreateObjectTyped<I>(cls));
    if (!attr)
        return nullptr;
    attr->Set(v);
    return attr.forget();
}

int32_t AddCreated(IZelUnknown* created, ObjAttributeBossList* list)
{
    if (!created)
        return 1;
    InterfacePtr<IZelUnknown> hold(created);
    return list ? list->AddAttribute(created) : 1;
}

int32_t ApplyCreated(IZelUnknown* created, const UIDList& items, int32_t a, int32_t b)
{
    if (!created)
        return 0;
    InterfacePtr<IZelUnknown> hold(created);
    Utils<IGraphicAttributeUtils> utils;
    return utils ? utils->ApplyAttributeToItems(created, items, a, b) : IErrorUtils::kFailure;
}

// A value of the list, when present and (without only-changed) or unlike
// its default.
template <class V>
bool Take(const AttributeBossList& list, ClassID cls, V def, bool16 onlyChanged, V* out)
{
    using I = typename ValueOf<V>::Interface;
    InterfacePtr<I> attr(static_cast<I*>(list.QueryByClassID(cls, I::kDefaultIID)));
    if (!attr)
        return false;
    const V v = attr->Get();
    bool differs;
    if constexpr (std::is_same_v<V, double>)
        differs = !XPRealsEqual(v, def);
    else
        differs = v != def;
    if (onlyChanged && !differs)
        return false;
    *out = v;
    return true;
}

bool TakeColor(const AttributeBossList& list, bool16 onlyChanged, UID* out)
{
    InterfacePtr<ISwatchReference> attr(static_cast<ISwatchReference*>(
        list.QueryByClassID(kXPDropShadowColorAttrBoss, ISwatchReference::kDefaultIID)));
    if (!attr)
        return false;
    const UID v = attr->GetReferenceUID();
    if (onlyChanged && v == kInvalidUID)
        return false;
    *out = v;
    return true;
}

template <class Data>
int32_t RunIfSet(ClassID cmdClass, bool any, const UIDList& items, ICommand* cmd)
{
    (void)cmdClass;
    if (!any)
        return 0;
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd);
}

} // namespace

class CXPAttributeUtils : public CZelImplementation<IXPAttributeUtils> {
public:
    explicit CXPAttributeUtils(IZelUnknown* boss) : CZelImplementation(boss) {}

    bool IsTransparencyAttr(ClassID c) override { return c >= kXPOpacityAttrBoss && c <= kXPIsolationGroupAttrBoss; }
    bool IsDropShadowAttr(ClassID c) override
    {
        return (c >= kXPDropShadowModeAttrBoss && c <= kXPDropShadowYOffsetAttrBoss) ||
               (c >= kXPDropShadowOpacityAttrBoss && c <= kXPDropShadowBlurRadiusAttrBoss) ||
               c == kXPDropShadowColorAttrBoss;
    }
    bool IsVignetteAttr(ClassID c) override { return c >= kXPVignetteModeAttrBoss && c <= kXPVignetteCornersAttrBoss; }
    std::vector<ClassID>* FilterTransparencyClasses(const std::vector<ClassID>& classes) override
    {
        if (classes.empty())
            return nullptr;
        auto* out = new std::vector<ClassID>;
        for (ClassID c : classes)
            if (IsTransparencyAttr(c) || IsDropShadowAttr(c) || IsVignetteAttr(c))
                out->push_back(c);
        return out;
    }

    int32_t ApplyTransparencyAttrs(const AttributeBossList* list, const UIDList& items, bool16 onlyChanged) override
    {
        if (!list)
            return 0;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetXPAttributesCmdBoss));
        InterfacePtr<IXPAttrCmdData> d(cmd, IXPAttrCmdData::kDefaultIID);
        if (!d)
            return IErrorUtils::kFailure;
        d->blendModeSet = Take<int32_t>(*list, kXPBlendModeAttrBoss, 0, onlyChanged, &d->data.blendMode);
        d->opacitySet = Take<double>(*list, kXPOpacityAttrBoss, XPDefaults::kOpacity, onlyChanged, &d->data.opacity);
        d->knockoutSet = Take<bool16>(*list, kXPKnockoutGroupAttrBoss, kFalse, onlyChanged, &d->data.knockoutGroup);
        d->isolationSet = Take<bool16>(*list, kXPIsolationGroupAttrBoss, kFalse, onlyChanged, &d->data.isolationGroup);
        const bool any = d->blendModeSet || d->opacitySet || d->knockoutSet || d->isolationSet;
        return RunIfSet<IXPAttrCmdData>(kSetXPAttributesCmdBoss, any, items, cmd);
    }
    int32_t ApplyDropShadowAttrs(const AttributeBossList* list, const UIDList& items, bool16 onlyChanged) override
    {
        if (!list)
            return 0;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetDropShadowCmdBoss));
        InterfacePtr<IXPDropShadowCmdData> d(cmd, IXPDropShadowCmdData::kDefaultIID);
        if (!d)
            return IErrorUtils::kFailure;
        d->modeSet = Take<int32_t>(*list, kXPDropShadowModeAttrBoss, 0, onlyChanged, &d->data.mode);
        d->blendModeSet = Take<int32_t>(*list, kXPDropShadowBlendModeAttrBoss, XPDefaults::kDropShadowBlendMode,
                                        onlyChanged, &d->data.blendMode);
        d->xOffsetSet = Take<double>(*list, kXPDropShadowXOffsetAttrBoss, XPDefaults::kDropShadowOffset, onlyChanged,
                                     &d->data.xOffset);
        d->yOffsetSet = Take<double>(*list, kXPDropShadowYOffsetAttrBoss, XPDefaults::kDropShadowOffset, onlyChanged,
                                     &d->data.yOffset);
        d->colorSet = TakeColor(*list, onlyChanged, &d->data.color);
        d->opacitySet = Take<double>(*list, kXPDropShadowOpacityAttrBoss, XPDefaults::kDropShadowOpacity, onlyChanged,
                                     &d->data.opacity);
        d->blurRadiusSet = Take<double>(*list, kXPDropShadowBlurRadiusAttrBoss, XPDefaults::kDropShadowBlurRadius,
                                        onlyChanged, &d->data.blurRadius);
        const bool any = d->modeSet || d->blendModeSet || d->xOffsetSet || d->yOffsetSet || d->colorSet ||
                         d->opacitySet || d->blurRadiusSet;
        return RunIfSet<IXPDropShadowCmdData>(kSetDropShadowCmdBoss, any, items, cmd);
    }
    int32_t ApplyVignetteAttrs(const AttributeBossList* list, const UIDList& items, bool16 onlyChanged) override
    {
        if (!list)
            return 0;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetVignetteCmdBoss));
        InterfacePtr<IXPVignetteCmdData> d(cmd, IXPVignetteCmdData::kDefaultIID);
        if (!d)
            return IErrorUtils::kFailure;
        d->modeSet = Take<int32_t>(*list, kXPVignetteModeAttrBoss, 0, onlyChanged, &d->data.mode);
        d->widthSet = Take<double>(*list, kXPVignetteWidthAttrBoss, XPDefaults::kVignetteWidth, onlyChanged, &d->data.width);
        d->outerOpacitySet = Take<double>(*list, kXPVignetteOuterOpacityAttrBoss, XPDefaults::kVignetteOuterOpacity,
                                          onlyChanged, &d->data.outerOpacity);
        d->innerOpacitySet = Take<double>(*list, kXPVignetteInnerOpacityAttrBoss, XPDefaults::kVignetteInnerOpacity,
                                          onlyChanged, &d->data.innerOpacity);
        d->cornersSet = Take<int32_t>(*list, kXPVignetteCornersAttrBoss, XPDefaults::kVignetteCorners, onlyChanged,
                                      &d->data.corners);
        const bool any = d->modeSet || d->widthSet || d->outerOpacitySet || d->innerOpacitySet || d->cornersSet;
        return RunIfSet<IXPVignetteCmdData>(kSetVignetteCmdBoss, any, items, cmd);
    }

#define XP_VALUE_OPERATIONS(Name, T, cls, def)                                                                  \
    bool16 Get##Name(T* value, IGraphicAttributeList* attributes) override                                      \
    {                                                                                                           \
        return GetValue<T>(cls, def, value, attributes);                                                        \
    }                                                                                                           \
    IZelUnknown* Create##Name##Attr(T value) override { return CreateValue<T>(cls, value); }                    \
    int32_t Add##Name##Attr(T value, ObjAttributeBossList* list) override                                       \
    {                                                                                                           \
        return AddCreated(Create##Name##Attr(value), list);                                                     \
    }                                                                                                           \
    int32_t Apply##Name##Attr(T value, const UIDList& items, int32_t a, int32_t b) override                     \
    {                                                                                                           \
        if (!IsAcceptable(value))                                                                               \
            return IErrorUtils::kFailure;                                                                       \
        return ApplyCreated(Create##Name##Attr(value), items, a, b);                                            \
    }
    XP_VALUE_OPERATIONS(BlendMode, int32_t, kXPBlendModeAttrBoss, 0)
    XP_VALUE_OPERATIONS(Opacity, double, kXPOpacityAttrBoss, XPDefaults::kOpacity)
    XP_VALUE_OPERATIONS(KnockoutGroup, bool16, kXPKnockoutGroupAttrBoss, kFalse)
    XP_VALUE_OPERATIONS(IsolationGroup, bool16, kXPIsolationGroupAttrBoss, kFalse)
    XP_VALUE_OPERATIONS(DropShadowMode, int32_t, kXPDropShadowModeAttrBoss, 0)
    XP_VALUE_OPERATIONS(DropShadowBlendMode, int32_t, kXPDropShadowBlendModeAttrBoss, XPDefaults::kDropShadowBlendMode)
    XP_VALUE_OPERATIONS(DropShadowOpacity, double, kXPDropShadowOpacityAttrBoss, XPDefaults::kDropShadowOpacity)
    XP_VALUE_OPERATIONS(DropShadowXOffset, double, kXPDropShadowXOffsetAttrBoss, XPDefaults::kDropShadowOffset)
    XP_VALUE_OPERATIONS(DropShadowYOffset, double, kXPDropShadowYOffsetAttrBoss, XPDefaults::kDropShadowOffset)
    XP_VALUE_OPERATIONS(DropShadowBlurRadius, double, kXPDropShadowBlurRadiusAttrBoss, XPDefaults::kDropShadowBlurRadius)
    XP_VALUE_OPERATIONS(VignetteMode, int32_t, kXPVignetteModeAttrBoss, 0)
    XP_VALUE_OPERATIONS(VignetteWidth, double, kXPVignetteWidthAttrBoss, XPDefaults::kVignetteWidth)
    XP_VALUE_OPERATIONS(VignetteInnerOpacity, double, kXPVignetteInnerOpacityAttrBoss, XPDefaults::kVignetteInnerOpacity)
    XP_VALUE_OPERATIONS(VignetteOuterOpacity, double, kXPVignetteOuterOpacityAttrBoss, XPDefaults::kVignetteOuterOpacity)
    XP_VALUE_OPERATIONS(VignetteCorners, int32_t, kXPVignetteCornersAttrBoss, XPDefaults::kVignetteCorners)
#undef XP_VALUE_OPERATIONS

    bool16 GetDropShadowColor(UID* value, IGraphicAttributeList* attributes) override
    {
        InterfacePtr<ISwatchReference> attr(attributes ? static_cast<ISwatchReference*>(attributes->QueryAttribute(
                                                             kXPDropShadowColorAttrBoss, ISwatchReference::kDefaultIID))
                                                       : nullptr);
        if (value)
            *value = attr ? attr->GetReferenceUID() : kInvalidUID;
        return attr ? kFalse : kTrue;
    }
    // Only the invalid UID or a colour swatch of the database.
    IZelUnknown* CreateDropShadowColorAttr(const UIDRef& value) override
    {
        if (value.GetUID() != kInvalidUID &&
            (!value.GetDataBase() || value.GetDataBase()->GetClass(value.GetUID()) != kColorSwatchBoss))
            return nullptr;
        InterfacePtr<ISwatchReference> attr(CreateObjectTyped<ISwatchReference>(kXPDropShadowColorAttrBoss));
        if (!attr)
            return nullptr;
        attr->SetReferenceUID(value.GetUID());
        return attr.forget();
    }
    int32_t AddDropShadowColorAttr(const UIDRef& value, ObjAttributeBossList* list) override
    {
        return AddCreated(CreateDropShadowColorAttr(value), list);
    }
    int32_t ApplyDropShadowColorAttr(const UIDRef& value, const UIDList& items, int32_t a, int32_t b) override
    {
        return ApplyCreated(CreateDropShadowColorAttr(value), items, a, b);
    }
};

ZEL_REGISTER_IMPLEMENTATION(CXPAttributeUtils, kXPAttributeUtilsImpl)

} // namespace transparency
