// Scripting of the flattener: the six settings properties of styles ('flSt')
// and of a spread's settings object ('flSe'), the spread's 'fsFS' and
// 'fsSo', and the application's collection of styles 'flSs' with its
// lookups, events and the style name 'pnam'.
#include "Required/Transparency/interfaces/IFlattenerSettings.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IScripting.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <array>
#include <cmath>

namespace transparency {

// Answers scripts that read and change flattener settings, and lists, creates, copies, renames and
// deletes styles. A read goes straight from the object's IFlattenerSettings or name into the
// reply. A settings write validates the value, copies the current settings into a new command,
// changes one of them there and executes it, so the object itself is not written here. Style names
// tie the parts together: a script object yields a name, and the list manager turns that name into
// the index its calls take. Four providers share the helpers at the top.
IGenericStyleListMgr* QueryStyleList(const UIDRef& workspace);

namespace {

// These two object types decide where settings are read from and which command writes them.
// QuerySettings and CreateSettingsCommand both branch on them, so a further type needs a branch in
// each.
constexpr ScriptID kStyle = FourCC("flSt");
constexpr ScriptID kSpreadSettings = FourCC("flSe");
// The position in this array is the stored level less one: 'enLw' at 0 is level 1, 'enMd' at 2 is
// level 3, 'enHi' at 4 is level 5. Reordering the entries would change the meaning of levels
// already stored.
constexpr std::array<ScriptID, 5> kLevelCodes = {FourCC("enLw"), FourCC("flML"), FourCC("enMd"), FourCC("flMH"),
                                                 FourCC("enHi")};
// A hair below zero, so that a zero which arithmetic has pushed slightly negative still passes,
// while -0.5 is refused.
constexpr double kLowestResolution = -1e-8;

InterfacePtr<IGenericStyleListMgr> SessionStyles() { return InterfacePtr<IGenericStyleListMgr>(QueryStyleList(UIDRef())); }

// The name serves as the style's key: callers pass it to GetStyleIndexByName to get a position. An
// object without string data gives an empty name, not an error.
ZelString StyleName(IScript* style)
{
    InterfacePtr<IStringData> name(style, IStringData::kDefaultIID);
    return name ? name->GetString() : ZelString();
}

// The settings a script object stands for: a style's own, or those of the
// spread a settings object belongs to; null for any other object.
IFlattenerSettings* QuerySettings(IScript* object)
{
    if (!object)
        return nullptr;
    // A style carries its settings on its own object, so they are queried there. A settings object
    // has none of its own, and the branch below goes through its object reference to the spread's.
    if (object->GetObjectType() == kStyle)
        return static_cast<IFlattenerSettings*>(QueryInterfaceOrNil(object, IID_IFLATTENERSETTINGS));
    if (object->GetObjectType() == kSpreadSettings)
        return static_cast<IFlattenerSettings*>(object->GetObjectRef().InstantiateOrNil(IID_IFLATTENERSETTINGS));
    return nullptr;
}

// The value of the request's set: 'prdt' from a properties record, else 'data'.
int32_t Extract(IScriptRequestData* data, int32_t flags, ScriptData& value)
{
    // The same flag picks both the key and the last argument, so the two have to change together.
    // Callers pass their flags through unaltered.
    const bool record = (flags & kScriptPropertiesRecord) != 0;
    return data->ExtractRequestData(FourCC(record ? "prdt" : "data"), value, record ? 0 : -3);
}

// The command that changes an object's settings, with its item or index
// set; null when it cannot be made.
ICommand* CreateSettingsCommand(IScript* object)
{
    if (object->GetObjectType() == kStyle) {
        InterfacePtr<IGenericStyleListMgr> list(SessionStyles());
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kFlatStEditCmdBoss));
        InterfacePtr<IIntData> index(cmd, IIntData::kDefaultIID);
        if (!list || !index)
            return nullptr;
        // The edit command addresses a style by its position in the list. The position is looked
        // up when the command is made, so the command should run before the list can change, as
        // RunSettingsCommand does.
        index->Set(list->GetStyleIndexByName(StyleName(object)));
        // Gives up the pointer's own reference, so the command outlives this scope and the caller
        // becomes its owner. RunSettingsCommand takes it straight into an InterfacePtr.
        return cmd.forget();
    }
    // Here the reference is the spread's, the same one QuerySettings reads from, so reading and
    // writing meet on one object.
    const UIDRef spread = object->GetObjectRef();
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kFlatSettingsSetCmdBoss));
    if (!cmd || !spread.GetDataBase())
        return nullptr;
    cmd->SetItemList(UIDList(spread.GetDataBase(), {spread.GetUID()}));
    return cmd.forget();
}

// Runs the command with the object's settings and the one change applied.
template <class Change>
int32_t RunSettingsCommand(IScript* object, IFlattenerSettings* current, Change&& change)
{
    InterfacePtr<ICommand> cmd(CreateSettingsCommand(object));
    InterfacePtr<IFlattenerSettings> values(cmd, IFlattenerSettings::kDefaultIID);
    if (!values)
        return kScriptFailure;
    // The command carries a whole set of settings, not a single change. Without this copy the
    // settings that were not asked for would be written with whatever the new command holds. The
    // copy must come before the change, or it would overwrite it.
    values->CopyFrom(current);
    change(values.get());
    return CScriptProvider::ExecuteScriptCmd(cmd, object->GetObjectRef().GetDataBase());
}

// Returns a bit for the three switches and 0 for other codes. Both Get and AccessProperty take 0
// to mean that the property is not a switch, so no real flag may be 0.
int32_t FlagOfProperty(ScriptID property)
{
    switch (property) {
    case FourCC("fsTo"): return kFlagTextToOutlines;
    case FourCC("fsSf"): return kFlagStrokesToFills;
    case FourCC("fsCr"): return kFlagClipComplexRegions;
    default: return 0;
    }
}

} // namespace

// ---- the six settings properties ----------------------------------------------------------

class CFlatSettingsPropsProvider : public CScriptProvider {
public:
    explicit CFlatSettingsPropsProvider(IZelUnknown* boss) : CScriptProvider(boss) {}

    void Describe(ScriptProviderTable& table) override
    {
        // The same six codes are declared for both owners, because QuerySettings hides which of
        // the two is being asked. A code added here also needs its case in AccessProperty and in
        // Get.
        for (ScriptID p : {FourCC("lvel"), FourCC("fsFr"), FourCC("fsGr"), FourCC("fsTo"), FourCC("fsSf"), FourCC("fsCr")})
            table.Property({kSpreadSettings, kStyle}, p, true);
    }

    int32_t AccessProperty(ScriptID property, IScriptRequestData* data, IScript* object, int32_t flags) override
    {
        InterfacePtr<IFlattenerSettings> settings(QuerySettings(object));
        if (!settings || !data)
            return kScriptFailure;
        // Reading is tested first, so a request with both flags set is treated as a read and
        // changes nothing.
        if (flags & kScriptGet)
            return Get(property, data, object, settings);
        if (!(flags & kScriptSet))
            return CScriptProvider::AccessProperty(property, data, object, flags);
        ScriptData value;
        int32_t result = Extract(data, flags, value);
        // With a properties record, a value that cannot be extracted counts as success and the
        // setting stays as it is, so a record may name just some of the properties. A plain set
        // reports the extraction's error.
        if (result != kScriptNoError)
            return flags & kScriptPropertiesRecord ? kScriptNoError : result;
        switch (property) {
        case FourCC("lvel"): {
            ScriptID code = 0;
            if ((result = value.GetEnum(&code)) != kScriptNoError)
                return result;
            int32_t level = 0;
            // Finds the code's position and adds one. 'flMH' is at index 3 and gives level 4; a
            // code not in the array leaves level at 0, which is no valid level and is refused
            // below before any command is made.
            for (size_t i = 0; i < kLevelCodes.size(); ++i)
                if (kLevelCodes[i] == code)
                    level = int32_t(i) + 1;
            if (!level)
                return kScriptValueOutOfRange;
            // The lambda captures the local level by reference. That works because
            // RunSettingsCommand calls it before returning; a version that kept the change for
            // later would have to capture by value.
            return RunSettingsCommand(object, settings, [&](IFlattenerSettings* s) { s->SetFlattenerLevel(level); });
        }
        case FourCC("fsFr"):
        case FourCC("fsGr"): {
            double r = 0;
            if ((result = value.GetReal(&r)) != kScriptNoError)
                return result;
            // The comparison is written negated so that NaN, for which every comparison is false,
            // is refused as well. Positive infinity passes the comparison, which is why isfinite
            // is needed too.
            if (!(r >= kLowestResolution) || !std::isfinite(r))
                return kScriptValueOutOfRange;
            // 'fsFr' is the gradient resolution and 'fsGr' the flattener resolution, although the
            // letters suggest the reverse. Get uses the same pairing, and the two must agree.
            const bool gradient = property == FourCC("fsFr");
            return RunSettingsCommand(object, settings, [&](IFlattenerSettings* s) {
                gradient ? s->SetGradientResolution(r) : s->SetFlattenerResolution(r);
            });
        }
        default: {
            const int32_t bit = FlagOfProperty(property);
            if (!bit)
                return CScriptProvider::AccessProperty(property, data, object, flags);
            bool16 on = kFalse;
            if ((result = value.GetBoolean(&on)) != kScriptNoError)
                return result;
            return RunSettingsCommand(object, settings, [&](IFlattenerSettings* s) {
                // Starts from the flags copied into the command, so the other bits survive. With
                // flags 0x91 and bit 0x01, switching off gives 0x90 and switching on again gives
                // 0x91.
                s->SetFlattenerFlags(on ? s->GetFlattenerFlags() | bit : s->GetFlattenerFlags() & ~bit);
            });
        }
        }
    }

private:
    int32_t Get(ScriptID property, IScriptRequestData* data, IScript* object, IFlattenerSettings* settings)
    {
        ScriptData value;
        switch (property) {
        case FourCC("lvel"): {
            const int32_t level = settings->GetFlattenerLevel();
            // Stored levels are not bound to 1 to 5, and one outside that range has no code. Level
            // 9 would index the array at 8, past its five entries, so the read fails instead.
            if (level < 1 || level > 5)
                return kScriptFailure;
            value = ScriptData::Enum(kLevelCodes[size_t(level - 1)]);
            break;
        }
        case FourCC("fsFr"): value = ScriptData::Real(settings->GetGradientResolution()); break;
        case FourCC("fsGr"): value = ScriptData::Real(settings->GetFlattenerResolution()); break;
        default: {
            const int32_t bit = FlagOfProperty(property);
            if (!bit)
                return kScriptPropertyNotFound;
            value = ScriptData::Boolean((settings->GetFlattenerFlags() & bit) ? kTrue : kFalse);
        }
        }
        data->AppendReturnData(object, property, value);
        return kScriptNoError;
    }
};

ZEL_REGISTER_IMPLEMENTATION(CFlatSettingsPropsProvider, kFlatSettingsPropsProviderImpl)

// ---- the settings object of a spread -------------------------------------------------------

class CFlatSettingsScriptProvider : public PrefsScriptProvider {
public:
    explicit CFlatSettingsScriptProvider(IZelUnknown* boss) : PrefsScriptProvider(boss) {}
    void Describe(ScriptProviderTable& table) override
    {
        table.DefineObject(kSpreadSettings, FourCC("fsFS"), kFlatSettingsScriptBoss, {FourCC("sprd")});
    }
};

ZEL_REGISTER_IMPLEMENTATION(CFlatSettingsScriptProvider, kFlatSettingsScriptProviderImpl)

// ---- 'fsFS' and 'fsSo' on spreads ----------------------------------------------------------

class CSpreadFlattenProvider : public CScriptProvider {
public:
    explicit CSpreadFlattenProvider(IZelUnknown* boss) : CScriptProvider(boss) {}

    void Describe(ScriptProviderTable& table) override
    {
        // The last argument agrees with AccessProperty: 'fsFS' refuses writes and 'fsSo' takes
        // them.
        table.Property({FourCC("sprd")}, FourCC("fsFS"), false);
        table.Property({FourCC("sprd")}, FourCC("fsSo"), true);
    }

    int32_t AccessProperty(ScriptID property, IScriptRequestData* data, IScript* object, int32_t flags) override
    {
        if (!data || !object)
            return kScriptFailure;
        if (property == FourCC("fsFS")) {
            // Any request for 'fsFS' that is not a read is refused here, before its value is
            // looked at. The settings behind the object are changed through the object's own
            // properties.
            if (!(flags & kScriptGet))
                return kScriptReadOnly;
            Utils<IScriptUtils> utils;
            InterfacePtr<IScript> prefs(utils ? utils->QueryPrefsObject(kFlatSettingsScriptBoss, kSpreadSettings, object)
                                              : nullptr);
            if (!prefs)
                return kScriptFailure;
            data->AppendReturnData(object, property, ScriptData::Object(prefs));
            return kScriptNoError;
        }
        if (property != FourCC("fsSo"))
            return CScriptProvider::AccessProperty(property, data, object, flags);
        InterfacePtr<IFlattenerSettings> settings(object->GetObjectRef(), IFlattenerSettings::kDefaultIID);
        if (!settings)
            return kScriptFailure;
        if (flags & kScriptGet) {
            // The answer is derived from two fields. Mask 0 is 'Dflt'; mask 1 with flattening off
            // is 'none'; everything else is 'Cstm', including mask 1 with flattening on and mask
            // 0x3e.
            const int32_t mask = settings->GetOverrideMask();
            const ScriptID code = mask == 0                                   ? FourCC("Dflt")
                                  : mask == 1 && settings->GetFlatteningOn() == 0 ? FourCC("none")
                                                                                  : FourCC("Cstm");
            data->AppendReturnData(object, property, ScriptData::Enum(code));
            return kScriptNoError;
        }
        if (!(flags & kScriptSet))
            return CScriptProvider::AccessProperty(property, data, object, flags);
        ScriptData value;
        int32_t result = Extract(data, flags, value);
        ScriptID code = 0;
        if (result == kScriptNoError)
            result = value.GetEnum(&code);
        if (result != kScriptNoError)
            return result;
        // Unknown codes are refused before the command exists, so a refused write leaves nothing
        // to undo.
        if (code != FourCC("Dflt") && code != FourCC("none") && code != FourCC("Cstm"))
            return kScriptValueOutOfRange;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kFlatSettingsSetCmdBoss));
        InterfacePtr<IFlattenerSettings> values(cmd, IFlattenerSettings::kDefaultIID);
        const UIDRef spread = object->GetObjectRef();
        if (!values || !spread.GetDataBase())
            return kScriptFailure;
        cmd->SetItemList(UIDList(spread.GetDataBase(), {spread.GetUID()}));
        // Keeps the spread's stored values, so switching to 'Dflt' and later back to 'Cstm' brings
        // the earlier custom values into force again.
        values->CopyFrom(settings);
        if (code == FourCC("Cstm")) {
            // 0x3e is binary 111110: bits 1 to 5 are set and bit 0, the one the read above
            // compares with for 'none', is clear.
            values->SetOverrideMask(0x3e);
        } else if (code == FourCC("Dflt")) {
            // Clears just the mask. The values and the flattening switch stay stored.
            values->SetOverrideMask(0);
        } else {
            // Both calls are needed for 'none'. With the mask alone and the switch still at 1, the
            // read above would answer 'Cstm'.
            values->SetOverrideMask(kOverrideFlatteningOn);
            values->SetFlatteningOn(0);
        }
        return ExecuteScriptCmd(cmd, spread.GetDataBase());
    }
};

ZEL_REGISTER_IMPLEMENTATION(CSpreadFlattenProvider, kSpreadFlattenProviderImpl)

// ---- the collection of styles --------------------------------------------------------------

class CFlatStylesScriptProvider : public RepresentScriptProvider {
public:
    explicit CFlatStylesScriptProvider(IZelUnknown* boss) : RepresentScriptProvider(boss) {}

    void Describe(ScriptProviderTable& table) override
    {
        table.DefineObject(kStyle, kStyle, kFlattenerStyleBoss, {FourCC("null")});
        table.Collection(FourCC("flSs"), kStyle, {FourCC("null")});
        table.Property({kStyle}, FourCC("pnam"), true);
        for (ScriptID e : {FourCC("cnte"), FourCC("crel")})
            table.Event(FourCC("null"), e);
        for (ScriptID e : {FourCC("dupe"), FourCC("delo")})
            table.Event(kStyle, e);
    }

    int32_t GetObject(ScriptID element, IScriptRequestData* data, IScript* parent,
                      std::vector<InterfacePtr<IScript>>& found) override
    {
        InterfacePtr<IGenericStyleListMgr> list(SessionStyles());
        if (!list || !data)
            return kScriptFailure;
        const int32_t n = list->GetNumStyles();
        const ScriptData& value = data->GetIndexValue();
        // Positions here count from zero. One outside the list is dropped without an error, so a
        // lookup that matches nothing ends as success with an empty result; the cases below rely
        // on this instead of checking ranges themselves.
        auto add = [&](int32_t position) {
            if (position < 0 || position >= n)
                return;
            if (InterfacePtr<IScript> style{list->GetNthStyleRef(position), IScript::kDefaultIID})
                found.push_back(style);
        };
        switch (data->GetIndexForm()) {
        case kFormByIndex:
        case kFormByRelativeIndex: {
            int32_t k = 0;
            if (value.GetInt32(&k) != kScriptNoError)
                return kScriptTypeMismatch;
            // Script indexes count from 1, and negative ones count from the end. With five styles,
            // -1 becomes 5 and then position 4, the last; 0 becomes position -1 and finds nothing,
            // as does -6.
            if (k < 0)
                k += n + 1;
            add(k - 1);
            break;
        }
        case kFormByPosition: {
            ScriptID where = 0;
            if (value.GetEnum(&where) != kScriptNoError)
                return kScriptTypeMismatch;
            Utils<IScriptUtils> utils;
            std::vector<int32_t> positions;
            // The host's helper turns the position code and the style count into zero-based
            // positions. There may be several, and each is added in the order given.
            const int32_t result = utils ? utils->ChoosePositions(where, n, positions) : kScriptFailure;
            if (result != kScriptNoError)
                return result;
            for (int32_t position : positions)
                add(position);
            break;
        }
        case kFormByName: {
            ZelString name;
            if (value.GetString(&name) != kScriptNoError)
                return kScriptTypeMismatch;
            add(list->GetStyleIndexByName(name));
            break;
        }
        default: return RepresentScriptProvider::GetObject(element, data, parent, found);
        }
        return kScriptNoError;
    }

    int32_t HandleEvent(ScriptID event, IScriptRequestData* data, IScript* target) override
    {
        InterfacePtr<IGenericStyleListMgr> list(SessionStyles());
        // Counting is answered before the check on changes, so scripts that may not change
        // anything can still count.
        if (event == FourCC("cnte")) {
            data->AppendReturnData(target, event, ScriptData::Int32(list ? list->GetNumStyles() : 1));
            return kScriptNoError;
        }
        Utils<IScriptUtils> utils;
        // Stands in front of every event below, so with changes barred even an event this class
        // does not know fails here and never reaches the base class.
        if (!list || !utils || !utils->IsChangeAllowed())
            return kScriptFailure;
        if (event == FourCC("delo"))
            return list->DeleteNthStyle(list->GetStyleIndexByName(StyleName(target)));
        if (event != FourCC("crel") && event != FourCC("dupe"))
            return RepresentScriptProvider::HandleEvent(event, data, target);

        const bool duplicate = event == FourCC("dupe");
        const ZelString source = duplicate ? StyleName(target) : ZelString();
        // The name has to be unique because the new style is found again by it further down. With
        // a name already in use, the lookup could return the older style.
        const ZelString name = list->GetUniqueStyleName(source);
        Utils<ICmdUtils> cmds;
        // Groups the new style and the properties applied to it into one undo step. From here on
        // each path must either end or abort the sequence, so an early return must not be added
        // below.
        ICommandSequence* seq = cmds ? cmds->BeginCommandSequence() : nullptr;
        if (!seq)
            return kScriptFailure;
        int32_t result = duplicate ? list->CopyNthStyle(list->GetStyleIndexByName(source), name) : list->AddStyle(name);
        InterfacePtr<IScript> created;
        if (result == kScriptNoError) {
            // Adding and copying return just a result code, so the new style is reached through
            // its name.
            created = InterfacePtr<IScript>(list->GetNthStyleRef(list->GetStyleIndexByName(name)), IScript::kDefaultIID);
            if (!created)
                result = kScriptFailure;
        }
        // Runs inside the sequence, so a property that is refused sends the whole event to the
        // abort below rather than leaving a style with half its record applied.
        if (result == kScriptNoError && !data->GetPropertiesRecord().empty())
            result = utils->ApplyProperties(data->GetPropertiesRecord(), created, kStyle);
        if (result != kScriptNoError) {
            cmds->AbortCommandSequence(seq);
            return result;
        }
        result = cmds->EndCommandSequence(seq);
        // The reply is filled in after the sequence has closed successfully, so a script is not
        // handed a style from a failed event.
        if (result == kScriptNoError)
            data->AppendReturnData(target, event, ScriptData::Object(created));
        return result;
    }

    int32_t AccessProperty(ScriptID property, IScriptRequestData* data, IScript* object, int32_t flags) override
    {
        if (property != FourCC("pnam") || !object || !data)
            return RepresentScriptProvider::AccessProperty(property, data, object, flags);
        InterfacePtr<IStringData> name(object, IStringData::kDefaultIID);
        if (!name)
            return kScriptFailure;
        if (flags & kScriptGet) {
            data->AppendReturnData(object, property, ScriptData::String(name->GetString()));
            return kScriptNoError;
        }
        if (!(flags & kScriptSet))
            return RepresentScriptProvider::AccessProperty(property, data, object, flags);
        ScriptData value;
        int32_t result = Extract(data, flags, value);
        // Follows the rule of the settings properties: a record without a usable name leaves the
        // name alone and succeeds.
        if (result != kScriptNoError)
            return flags & kScriptPropertiesRecord ? kScriptNoError : result;
        ZelString newName;
        if ((result = value.GetString(&newName)) != kScriptNoError)
            return result;
        InterfacePtr<IGenericStyleListMgr> list(SessionStyles());
        if (!list)
            return kScriptFailure;
        // The rename goes through the list manager, with the current name as the key, instead of
        // writing the string data read above. The manager's result, such as a refusal, goes back
        // to the script.
        return list->SetNthStyleName(list->GetStyleIndexByName(name->GetString()), newName);
    }
};

ZEL_REGISTER_IMPLEMENTATION(CFlatStylesScriptProvider, kFlatStylesScriptProviderImpl)

} // namespace transparency
