// The fourteen transparency properties of page-item script objects: a read
// answers the item's attribute (or its default), a write runs the command
// of the attribute's group on that one item as a script's change.
#include "Required/Transparency/interfaces/IXPAttributeUtils.h"
#include "Required/Transparency/interfaces/IXPCommandData.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IScripting.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <array>
#include <cmath>

namespace transparency {

namespace {

// Blending modes 0 to 15 by their script codes.
constexpr std::array<ScriptID, 16> kBlendModeCodes = {
    FourCC("norm"), FourCC("xpMb"), FourCC("xpMc"), FourCC("xpMd"), FourCC("xpMe"), FourCC("xpMf"),
    FourCC("xpMg"), FourCC("xpMh"), FourCC("xpMi"), FourCC("xpMj"), FourCC("xpMk"), FourCC("xpMl"),
    FourCC("xpMm"), FourCC("RIsa"), FourCC("colr"), FourCC("xpMp"),
};
constexpr std::array<ScriptID, 3> kCornerCodes = {FourCC("xpCa"), FourCC("xpCb"), FourCC("xpCc")};
constexpr ScriptID kNone = FourCC("none");
constexpr ScriptID kShadowOn = FourCC("xpSb");
constexpr ScriptID kFeatherOn = FourCC("xpFb");

// Any mode outside 0 to 15 yields code 0. The sign is tested before the cast to size_t, since a
// negative mode would otherwise turn into a huge index into the table.
ScriptID BlendModeCode(int32_t mode) { return mode >= 0 && mode < 16 ? kBlendModeCodes[size_t(mode)] : 0; }
// The reverse of BlendModeCode: the position in the table is the mode, so 'colr' in the fifteenth
// place gives 14. A code that is not in the table gives 0, the same as 'norm', and the caller
// cannot tell the two apart.
int32_t BlendModeOfCode(ScriptID code)
{
    for (size_t i = 0; i < kBlendModeCodes.size(); ++i)
        if (kBlendModeCodes[i] == code)
            return int32_t(i);
    return 0;
}
ScriptID ShadowModeCode(int32_t mode) { return mode == 0 ? kNone : mode == 1 ? kShadowOn : 0; }
// Only modes 0 and 3 have a script code, and Store writes only these two. A stored mode of 1 or 2
// would read as code 0, which is neither 'none' nor 'xpFb'.
ScriptID VignetteModeCode(int32_t mode) { return mode == 0 ? kNone : mode == 3 ? kFeatherOn : 0; }
ScriptID CornersCode(int32_t corners) { return corners >= 0 && corners < 3 ? kCornerCodes[size_t(corners)] : 0; }
// Every code other than the first two ends up as 2, so 'xpCc' and an unknown code have the same
// effect.
int32_t CornersOfCode(ScriptID code) { return code == kCornerCodes[0] ? 0 : code == kCornerCodes[1] ? 1 : 2; }

// The group decides two things that must agree: the command CommandOf creates, and the data
// interface Store asks that command for.
enum class Group { kTransparency, kDropShadow, kVignette };
// The kind tells Store which getter unpacks the script value. An object is not unpacked with the
// others but in the case of its own property, where the item's database is compared.
enum class Kind { kEnum, kReal, kBoolean, kObject };

struct Property {
    ScriptID code;
    Group group;
    Kind kind;
};

// Describe publishes these rows and AccessProperty accepts only codes found here. A new row also
// needs a case in Read and one in Store: without the first a read returns an empty value, and
// without the second a write runs the command with no field filled or flagged.
constexpr Property kProperties[] = {
    {FourCC("xpBm"), Group::kTransparency, Kind::kEnum},  {FourCC("xpBo"), Group::kTransparency, Kind::kReal},
    {FourCC("xpBk"), Group::kTransparency, Kind::kBoolean}, {FourCC("xpBi"), Group::kTransparency, Kind::kBoolean},
    {FourCC("xpSm"), Group::kDropShadow, Kind::kEnum},    {FourCC("xpSb"), Group::kDropShadow, Kind::kEnum},
    {FourCC("xpSx"), Group::kDropShadow, Kind::kReal},    {FourCC("xpSy"), Group::kDropShadow, Kind::kReal},
    {FourCC("xpSr"), Group::kDropShadow, Kind::kReal},    {FourCC("xpSc"), Group::kDropShadow, Kind::kObject},
    {FourCC("xpSo"), Group::kDropShadow, Kind::kReal},    {FourCC("xpVm"), Group::kVignette, Kind::kEnum},
    {FourCC("xpVw"), Group::kVignette, Kind::kReal},      {FourCC("xpVc"), Group::kVignette, Kind::kEnum},
};

// Gives a pointer into the constant table, valid for the life of the program. Null means the
// property is not one of these, and AccessProperty then leaves it to the base class.
const Property* Find(ScriptID code)
{
    for (const Property& p : kProperties)
        if (p.code == code)
            return &p;
    return nullptr;
}

ClassID CommandOf(Group g)
{
    switch (g) {
    case Group::kTransparency: return kSetXPAttributesCmdBoss;
    case Group::kDropShadow: return kSetDropShadowCmdBoss;
    case Group::kVignette: return kSetVignetteCmdBoss;
    }
    return kInvalidClass;
}

// The value of a property on the item, as a script sees it.
ScriptData Read(ScriptID code, const UIDRef& item)
{
    Utils<IXPAttributeUtils> xp;
    InterfacePtr<IGraphicAttributeList> list(item, IGraphicAttributeList::kDefaultIID);
    if (!xp)
        return {};
    // These starting values are the answer if a getter leaves its output untouched: an untouched
    // i, for instance, reads as 'norm' for 'xpBm' and as 'none' for 'xpSm'.
    int32_t i = 0;
    double r = 0;
    bool16 b = kFalse;
    switch (code) {
    case FourCC("xpBm"): xp->GetBlendMode(&i, list); return ScriptData::Enum(BlendModeCode(i));
    case FourCC("xpBo"): xp->GetOpacity(&r, list); return ScriptData::Real(r);
    case FourCC("xpBk"): xp->GetKnockoutGroup(&b, list); return ScriptData::Boolean(b);
    case FourCC("xpBi"): xp->GetIsolationGroup(&b, list); return ScriptData::Boolean(b);
    case FourCC("xpSm"): xp->GetDropShadowMode(&i, list); return ScriptData::Enum(ShadowModeCode(i));
    case FourCC("xpSb"): xp->GetDropShadowBlendMode(&i, list); return ScriptData::Enum(BlendModeCode(i));
    case FourCC("xpSx"): xp->GetDropShadowXOffset(&r, list); return ScriptData::Real(r);
    case FourCC("xpSy"): xp->GetDropShadowYOffset(&r, list); return ScriptData::Real(r);
    case FourCC("xpSr"): xp->GetDropShadowBlurRadius(&r, list); return ScriptData::Real(r);
    case FourCC("xpSo"): xp->GetDropShadowOpacity(&r, list); return ScriptData::Real(r);
    case FourCC("xpVm"): xp->GetVignetteMode(&i, list); return ScriptData::Enum(VignetteModeCode(i));
    case FourCC("xpVw"): xp->GetVignetteWidth(&r, list); return ScriptData::Real(r);
    case FourCC("xpVc"): xp->GetVignetteCorners(&i, list); return ScriptData::Enum(CornersCode(i));
    case FourCC("xpSc"): {
        UID color = kInvalidUID;
        xp->GetDropShadowColor(&color, list);
        // An item without a shadow colour answers with the default swatch of its document. If that
        // cannot be had either, color stays kInvalidUID, no script object is looked up and the
        // result is an empty value.
        if (color == kInvalidUID) {
            Utils<ISwatchListUtils> swatches;
            color = swatches ? swatches->GetDefaultSwatch(item.GetDataBase()) : kInvalidUID;
        }
        Utils<IScriptUtils> scripts;
        InterfacePtr<IScript> swatch(scripts && color != kInvalidUID
                                         ? scripts->QueryScriptObject(UIDRef(item.GetDataBase(), color))
                                         : nullptr);
        return swatch ? ScriptData::Object(swatch) : ScriptData();
    }
    default: return {};
    }
}

// Stores the value into the command's data and sets its flag; a script
// error when the value is not of the property's type.
int32_t Store(ScriptID code, const ScriptData& value, ICommand* cmd, const UIDRef& item)
{
    // The code must be one of kProperties, because the pointer is used without a test.
    // AccessProperty has already turned other codes away before it calls Store.
    const Property* p = Find(code);
    ScriptID e = 0;
    double r = 0;
    bool16 b = kFalse;
    int32_t result = kScriptNoError;
    // The value is unpacked before the command's data is touched. With a value of the wrong type
    // the getter's error goes back to AccessProperty, which then drops the command without running
    // it.
    switch (p->kind) {
    case Kind::kEnum: result = value.GetEnum(&e); break;
    case Kind::kReal: result = value.GetReal(&r); break;
    case Kind::kBoolean: result = value.GetBoolean(&b); break;
    case Kind::kObject: break;
    }
    if (result != kScriptNoError)
        return result;
    // NaN and the infinities are refused here for all real properties at once. No other limit is
    // applied at this point: a finite number, whatever its size, goes into the command's data as
    // it is.
    if (p->kind == Kind::kReal && !std::isfinite(r))
        return kScriptValueOutOfRange;
    if (p->group == Group::kTransparency) {
        InterfacePtr<IXPAttrCmdData> d(cmd, IXPAttrCmdData::kDefaultIID);
        if (!d)
            return kScriptFailure;
        switch (code) {
        // Each case fills one field and sets the flag beside it. The flag marks which field the
        // script has given, so setting the opacity alone leaves blendModeSet and the other flags
        // as the new command had them.
        case FourCC("xpBm"): d->data.blendMode = BlendModeOfCode(e), d->blendModeSet = 1; break;
        case FourCC("xpBo"): d->data.opacity = r, d->opacitySet = 1; break;
        case FourCC("xpBk"): d->data.knockoutGroup = b ? kTrue : kFalse, d->knockoutSet = 1; break;
        case FourCC("xpBi"): d->data.isolationGroup = b ? kTrue : kFalse, d->isolationSet = 1; break;
        }
        return kScriptNoError;
    }
    if (p->group == Group::kVignette) {
        InterfacePtr<IXPVignetteCmdData> d(cmd, IXPVignetteCmdData::kDefaultIID);
        if (!d)
            return kScriptFailure;
        switch (code) {
        // Only 'xpFb' switches the mode to 3. Every other code, 'none' included, stores 0.
        case FourCC("xpVm"): d->data.mode = e == kFeatherOn ? 3 : 0, d->modeSet = 1; break;
        case FourCC("xpVw"): d->data.width = r, d->widthSet = 1; break;
        case FourCC("xpVc"): d->data.corners = CornersOfCode(e), d->cornersSet = 1; break;
        }
        return kScriptNoError;
    }
    InterfacePtr<IXPDropShadowCmdData> d(cmd, IXPDropShadowCmdData::kDefaultIID);
    if (!d)
        return kScriptFailure;
    switch (code) {
    // As with the vignette, one code means on: 'xpSb' stores 1 and any other code stores 0. Here
    // 'xpSb' is a value, while in the next case it is the property code of the blend mode.
    case FourCC("xpSm"): d->data.mode = e == kShadowOn ? 1 : 0, d->modeSet = 1; break;
    case FourCC("xpSb"): d->data.blendMode = BlendModeOfCode(e), d->blendModeSet = 1; break;
    case FourCC("xpSx"): d->data.xOffset = r, d->xOffsetSet = 1; break;
    case FourCC("xpSy"): d->data.yOffset = r, d->yOffsetSet = 1; break;
    case FourCC("xpSr"): d->data.blurRadius = r, d->blurRadiusSet = 1; break;
    case FourCC("xpSo"): d->data.opacity = r, d->opacitySet = 1; break;
    case FourCC("xpSc"): {
        IScript* raw = nullptr;
        result = value.GetObject(&raw);
        InterfacePtr<IScript> swatch(raw);
        if (result != kScriptNoError)
            return result;
        // Only a swatch of the item's own document is taken.
        const UIDRef ref = swatch ? swatch->GetObjectRef() : UIDRef();
        // A UID has meaning only within its own database, so the same number from another document
        // would name some other object here. When a test fails, the colour and its flag stay as
        // they were and no error is returned.
        if (swatch && swatch->GetObjectType() == FourCC("swat") && ref.GetDataBase() == item.GetDataBase() &&
            ref.GetUID() != kInvalidUID) {
            d->data.color = ref.GetUID();
            d->colorSet = 1;
        }
        break;
    }
    }
    return kScriptNoError;
}

} // namespace

// Describe announces the properties and AccessProperty serves them. The provider keeps no state of
// its own between requests: a read goes straight to the item, and a write lives in a command made
// for that one request.
class CXPItemScriptProvider : public CScriptProvider {
public:
    explicit CXPItemScriptProvider(IZelUnknown* boss) : CScriptProvider(boss) {}
    ~CXPItemScriptProvider() override = default;

    void Describe(ScriptProviderTable& table) override
    {
        // Each of these object types gets the whole property table, so a property cannot be
        // offered on some of them only without splitting this list.
        const std::vector<ScriptID> objects = {FourCC("covl"), FourCC("crec"), FourCC("glin"), FourCC("txtf"),
                                               FourCC("cpgn"), FourCC("pitm"), FourCC("imag"), FourCC("EPS "),
                                               FourCC("PDF "), FourCC("grop")};
        for (const Property& p : kProperties)
            table.Property(objects, p.code, true);
    }

    // A read is tested for first, so a request with both flags would be answered as a read and
    // change nothing. A write goes through four steps in order: extract the value, create the
    // group's command, let Store fill it, execute it. A failure in any step ends the request with
    // its error.
    int32_t AccessProperty(ScriptID property, IScriptRequestData* data, IScript* object, int32_t flags) override
    {
        if (!Find(property) || !object || !data)
            return CScriptProvider::AccessProperty(property, data, object, flags);
        const UIDRef item = object->GetObjectRef();
        if (flags & kScriptGet) {
            data->AppendReturnData(object, property, Read(property, item));
            return kScriptNoError;
        }
        if (!(flags & kScriptSet))
            return CScriptProvider::AccessProperty(property, data, object, flags);
        ScriptData value;
        // The value sits under 'prdt' when it comes as part of a properties record and under
        // 'data' when the property is set by itself. The last argument of the extraction changes
        // along with the key.
        const bool record = (flags & kScriptPropertiesRecord) != 0;
        int32_t result = data->ExtractRequestData(FourCC(record ? "prdt" : "data"), value, record ? 0 : -3);
        if (result != kScriptNoError)
            return result;
        // Find cannot return null here, since the guard at the top of the method has already
        // looked up the same code.
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(CommandOf(Find(property)->group)));
        if (!cmd)
            return kScriptFailure;
        cmd->SetItemList(UIDList(item.GetDataBase(), {item.GetUID()}));
        // Store has to succeed before the command is executed. On an error the command is released
        // unexecuted, so the item keeps its old value.
        result = Store(property, value, cmd, item);
        if (result != kScriptNoError)
            return result;
        return ExecuteScriptCmd(cmd, item.GetDataBase());
    }
};

ZEL_REGISTER_IMPLEMENTATION(CXPItemScriptProvider, kXPItemScriptProviderImpl)

} // namespace transparency
