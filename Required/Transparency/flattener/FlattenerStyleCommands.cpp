// The commands of flattener styles and settings, and the responder that
// gives a new workspace the three predefined styles.
//
// What these commands change lies in databases, so the host's undo puts it
// back; the commands keep the values they replaced too and set them back in
// their own undo, for callers that undo without the host's record.
#include "Required/Transparency/interfaces/IFlattenerSettings.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IStartup.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WLocaleSetting.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <cmath>
#include <vector>

namespace transparency {

// Gives the commands below their style list. A reference without a database or a valid UID, such
// as UIDRef(), selects the session's list. The result ends up in an InterfacePtr at each use here,
// which releases it.
IGenericStyleListMgr* QueryStyleList(const UIDRef& workspace);

namespace {

// The eight stored values of settings.
struct Saved {
    // Keep fills these by position, so their order must match its initialiser. The flag override
    // mask has no place here because CopyFrom leaves it unchanged, so there is nothing to put
    // back.
    int32_t mask, on, level, flags;
    double gradient, flattener, raster1, raster2;
};

// Must run before the new values are copied in; afterwards it would record the new values as the
// old ones.
Saved Keep(IFlattenerSettings* s)
{
    return {s->GetOverrideMask(),       s->GetFlatteningOn(),       s->GetFlattenerLevel(), s->GetFlattenerFlags(),
            s->GetGradientResolution(), s->GetFlattenerResolution(), s->GetRasterValue1(),   s->GetRasterValue2()};
}

// Uses the setters, so a persistent object is marked dirty again where a value really goes back.
void Restore(IFlattenerSettings* s, const Saved& v)
{
    s->SetOverrideMask(v.mask);
    s->SetFlatteningOn(v.on);
    s->SetFlattenerLevel(v.level);
    s->SetFlattenerFlags(v.flags);
    s->SetGradientResolution(v.gradient);
    s->SetFlattenerResolution(v.flattener);
    s->SetRasterValue1(v.raster1);
    s->SetRasterValue2(v.raster2);
}

// False when a resolution of the settings is NaN or infinite: stored, it
// would reach the flattening port as set, where every range test of it is
// false.
bool ResolutionsAreFinite(IFlattenerSettings* s)
{
    // Zero and negative values pass; the test rejects NaN and the two infinities.
    return std::isfinite(s->GetGradientResolution()) && std::isfinite(s->GetFlattenerResolution()) &&
           std::isfinite(s->GetRasterValue1()) && std::isfinite(s->GetRasterValue2());
}

// Sends the change with the command itself, so that an observer can read the command's data. A
// list without a subject is left without a notification.
void NotifyList(IGenericStyleListMgr* list, ClassID change, ICommand* cmd)
{
    InterfacePtr<ISubject> subject(list, ISubject::kDefaultIID);
    if (subject)
        subject->Change(change, IID_IFLATTENERSTYLELISTMGR, cmd);
}

// Null without a session.
IDataBase* SessionWorkspaceDataBase()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return session ? session->GetWorkspaceDataBase() : nullptr;
}

// The resource access object is made before the translation and lives until the function returns,
// so it spans the Translate call.
ZelString Translated(const char* key)
{
    PlugInResourceAccess resources;
    ZelString text(key);
    text.Translate();
    return text;
}

} // namespace

// A command on the style list of the workspace its data names.
class CFlatStListCmd : public Command {
public:
    explicit CFlatStListCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // The database to change is that of the list found, which need not be the session's.
    void SetUpTarget() override
    {
        InterfacePtr<IGenericStyleListMgr> list(TargetList());
        SetTargetDataBase(::GetDataBase(list));
    }
    // Looked up anew by each step, so no list pointer is held between Do and DoNotify. Without
    // command data the session's list is used. The caller owns the returned reference.
    IGenericStyleListMgr* TargetList()
    {
        InterfacePtr<IGenericStyleCmdData> data(this, IGenericStyleCmdData::kDefaultIID);
        return QueryStyleList(data ? data->GetTargetWorkspace() : UIDRef());
    }
};

class CFlatStAddCmd : public CFlatStListCmd {
public:
    explicit CFlatStAddCmd(IZelUnknown* boss) : CFlatStListCmd(boss) {}

protected:
    // Creates the style, fills it from one of two sources, names it, locks it if asked to, and
    // puts it into the list last. An index of 0 or more copies that style of the source workspace;
    // a negative one takes the values carried by the command itself.
    void Do() override
    {
        InterfacePtr<IGenericStyleCmdData> data(this, IGenericStyleCmdData::kDefaultIID);
        InterfacePtr<IGenericStyleListMgr> list(TargetList());
        IDataBase* db = ::GetDataBase(list);
        InterfacePtr<IFlattenerSettings> own(this, IFlattenerSettings::kDefaultIID);
        // A style of its own values is refused whole when one cannot be held.
        if (data && data->GetIndex() < 0 && own && !ResolutionsAreFinite(own))
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        // Without a list or data no object is created, and the command fails with the list
        // unchanged.
        m_newStyle = db && data ? db->NewUID(kFlattenerStyleBoss) : kInvalidUID;
        if (m_newStyle == kInvalidUID)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        const UIDRef style(db, m_newStyle);
        if (data->GetIndex() >= 0) {
            InterfacePtr<IGenericStyleListMgr> source(QueryStyleList(data->GetSourceWorkspace()));
            if (source)
                source->CopyStyleData(source->GetNthStyleRef(data->GetIndex()), style);
        } else {
            InterfacePtr<IFlattenerSettings> settings(style, IFlattenerSettings::kDefaultIID);
            if (own && settings)
                settings->CopyFrom(own);
        }
        // Must follow the copy: CopyStyleData also hands over the source's name, and this replaces
        // it with the requested one.
        if (InterfacePtr<IStringData> name{style, IStringData::kDefaultIID})
            name->Set(data->GetName());
        // A style counts as the user's own unless the flag is present and false. The responder for
        // new workspaces passes false, which locks the predefined styles against editing and
        // deletion.
        InterfacePtr<IBoolData> byUser(this, IBoolData::kDefaultIID);
        if (byUser && !byUser->Get())
            if (InterfacePtr<IGenStyleLockInfo> lock{style, IGenStyleLockInfo::kDefaultIID}) {
                lock->SetDeleteLock(kTrue);
                lock->SetEditLock(kTrue);
            }
        // The list receives the style once its values, name and locks are in place. Position -1
        // appends: added after the three predefined styles, a new one is found at index 3.
        list->ListInsert(style, -1);
    }
    void DoNotify() override
    {
        InterfacePtr<IGenericStyleListMgr> list(TargetList());
        NotifyList(list, kFlatStAddCmdBoss, this);
    }
    ZelString* CreateName() override { return new ZelString(Translated("FlatSt_AddCmd")); }

private:
    UID m_newStyle = kInvalidUID;
};

class CFlatStDeleteCmd : public CFlatStListCmd {
public:
    explicit CFlatStDeleteCmd(IZelUnknown* boss) : CFlatStListCmd(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IGenericStyleCmdData> data(this, IGenericStyleCmdData::kDefaultIID);
        InterfacePtr<IGenericStyleListMgr> list(TargetList());
        // Without data the index is -1.
        m_index = data ? data->GetIndex() : -1;
        const UIDRef style = list ? list->GetNthStyleRef(m_index) : UIDRef();
        // An index that names no style ends here, before the list is touched.
        if (style.GetUID() == kInvalidUID)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        m_deleted = style.GetUID();
        // The reference was taken before this call, because afterwards the same index names the
        // following style. The entry leaves the list before its object is deleted, so the list
        // does not refer to a deleted object.
        list->ListRemove(m_index);
        style.GetDataBase()->DeleteUID(m_deleted);
    }
    void DoNotify() override
    {
        InterfacePtr<IGenericStyleListMgr> list(TargetList());
        NotifyList(list, kFlatStDeleteCmdBoss, this);
    }
    ZelString* CreateName() override { return new ZelString(Translated("FlatSt_DeleteCmd")); }

private:
    int32_t m_index = -1;
    UID m_deleted = kInvalidUID;
};

// The style of the session's list at the command's index.
IFlattenerSettings* SessionStyleSettings(int32_t index)
{
    // The empty reference selects the session's list.
    InterfacePtr<IGenericStyleListMgr> list(QueryStyleList(UIDRef()));
    if (!list || index < 0)
        return nullptr;
    // The caller owns the reference and wraps it in an InterfacePtr.
    return static_cast<IFlattenerSettings*>(list->GetNthStyleRef(index).InstantiateOrNil(IFlattenerSettings::kDefaultIID));
}

// Finds its style by index again in Do, Undo and Redo instead of holding a pointer. The index
// therefore has to name the same style each time, which holds as long as commands are undone and
// redone in their order.
class CFlatStEditCmd : public Command {
public:
    explicit CFlatStEditCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // The style comes from the session's list, so the session workspace's database is the one that
    // changes.
    void SetUpTarget() override { SetTargetDataBase(SessionWorkspaceDataBase()); }
    void Do() override
    {
        InterfacePtr<IFlattenerSettings> style(Style());
        InterfacePtr<IFlattenerSettings> own(this, IFlattenerSettings::kDefaultIID);
        if (!style || !own)
            return;
        // Tested before anything is saved or copied, so a refused edit leaves the style as it was.
        if (!ResolutionsAreFinite(own))
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        // The old values have to be taken before CopyFrom overwrites them.
        m_saved = Keep(style);
        style->CopyFrom(own);
    }
    void Undo() override
    {
        if (InterfacePtr<IFlattenerSettings> style{Style()})
            Restore(style, m_saved);
    }
    // Copies the command's own values again, so these must stay unchanged after Do. Their
    // resolutions passed the finite test there and are not tested again.
    void Redo() override
    {
        InterfacePtr<IFlattenerSettings> style(Style());
        InterfacePtr<IFlattenerSettings> own(this, IFlattenerSettings::kDefaultIID);
        if (style && own)
            style->CopyFrom(own);
    }
    ZelString* CreateName() override { return new ZelString(Translated("FlatSt_EditCmd")); }

private:
    // Null when the command has no index or the index is negative.
    IFlattenerSettings* Style()
    {
        InterfacePtr<IIntData> index(this, IIntData::kDefaultIID);
        return index ? SessionStyleSettings(index->Get()) : nullptr;
    }
    // Holds the style's former values once Do has reached the copy; zeros until then.
    Saved m_saved{};
};

class CFlatStSetNameCmd : public Command {
public:
    explicit CFlatStSetNameCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void SetUpTarget() override { SetTargetDataBase(SessionWorkspaceDataBase()); }
    void Do() override
    {
        InterfacePtr<IGenericStyleCmdData> data(this, IGenericStyleCmdData::kDefaultIID);
        InterfacePtr<IStringData> name(Name());
        if (!data || !name)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        // Kept before the new name is set, so that Undo can put it back.
        m_old = name->GetString();
        name->Set(data->GetName());
    }
    void Undo() override
    {
        if (InterfacePtr<IStringData> name{Name()})
            name->Set(m_old);
    }
    ZelString* CreateName() override { return new ZelString(Translated("FlatSt_SetNameCmd")); }

private:
    // Resolves the name from the index in the command's data, in Do and again in Undo. Null
    // without a list or data.
    IStringData* Name()
    {
        InterfacePtr<IGenericStyleCmdData> data(this, IGenericStyleCmdData::kDefaultIID);
        InterfacePtr<IGenericStyleListMgr> list(QueryStyleList(UIDRef()));
        return list && data ? static_cast<IStringData*>(list->GetNthStyleRef(data->GetIndex()).InstantiateOrNil(IStringData::kDefaultIID))
                            : nullptr;
    }
    ZelString m_old;
};

// Keeps the previous values of every item, so that undo sets each item's
// own back.
class CFlatSettingsSetCmd : public Command {
public:
    explicit CFlatSettingsSetCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IFlattenerSettings> own(this, IFlattenerSettings::kDefaultIID);
        // Refused whole, before any spread is touched.
        if (own && !ResolutionsAreFinite(own))
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        const UIDList& items = *GetItemList();
        // Both vectors get one entry per item before the loop, so that position i means the same
        // item in them and in the item list. With three items of which the second has no settings,
        // m_had ends as true, false, true.
        m_saved.assign(size_t(items.Length()), Saved{});
        m_had.assign(size_t(items.Length()), false);
        for (int32_t i = 0; own && i < items.Length(); ++i) {
            InterfacePtr<IFlattenerSettings> s(items.GetRef(i), IFlattenerSettings::kDefaultIID);
            if (!s)
                continue;
            // Saved ahead of the copy, and m_had is set along with it, so that Undo restores just
            // what was really recorded.
            m_saved[size_t(i)] = Keep(s);
            m_had[size_t(i)] = true;
            s->CopyFrom(own);
        }
    }
    void Undo() override
    {
        const UIDList& items = *GetItemList();
        // The bound on m_saved covers a command that was refused in Do: it returned before sizing
        // the vectors, so there is nothing to restore.
        for (int32_t i = 0; i < items.Length() && size_t(i) < m_saved.size(); ++i)
            if (m_had[size_t(i)])
                if (InterfacePtr<IFlattenerSettings> s{items.GetRef(i), IFlattenerSettings::kDefaultIID})
                    Restore(s, m_saved[size_t(i)]);
    }
    // Applies the command's values again to the items; the values saved by Do remain valid for
    // another undo.
    void Redo() override
    {
        InterfacePtr<IFlattenerSettings> own(this, IFlattenerSettings::kDefaultIID);
        const UIDList& items = *GetItemList();
        for (int32_t i = 0; own && i < items.Length(); ++i)
            if (InterfacePtr<IFlattenerSettings> s{items.GetRef(i), IFlattenerSettings::kDefaultIID})
                s->CopyFrom(own);
    }
    ZelString* CreateName() override { return new ZelString(Translated("FlatSettings_SetCmd")); }

private:
    // Entry i belongs to item i, and counts only where m_had[i] is true.
    std::vector<Saved> m_saved;
    std::vector<bool> m_had;
};

ZEL_REGISTER_IMPLEMENTATION(CFlatStAddCmd, kFlatStAddCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CFlatStDeleteCmd, kFlatStDeleteCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CFlatStEditCmd, kFlatStEditCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CFlatStSetNameCmd, kFlatStSetNameCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CFlatSettingsSetCmd, kFlatSettingsSetCmdImpl)

// ---- the predefined styles ----------------------------------------------------------------

class CFlattenerStylesResponder : public CResponder {
public:
    explicit CFlattenerStylesResponder(IZelUnknown* boss) : CResponder(boss) {}
    // Runs one add command per predefined style against the workspace named by the signal. A
    // workspace without a flattener style list gets none.
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IWorkspaceSignalData> data(mgr, IWorkspaceSignalData::kDefaultIID);
        const UIDRef workspace = data ? data->GetWorkspace() : UIDRef();
        InterfacePtr<IGenericStyleListMgr> list(
            static_cast<IGenericStyleListMgr*>(workspace.InstantiateOrNil(IID_IFLATTENERSTYLELISTMGR)));
        if (!list)
            return;
        const bool japanese = WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet;
        // The last two columns replace the flattener and gradient resolutions in the Japanese
        // feature set; level and flags are shared by both.
        struct Row {
            const char* key;
            int32_t level;
            double flattener, gradient;
            int32_t flags;
            double flattenerJ, gradientJ;
        };
        // The medium row, for example, gives 300 and 150 in the Roman feature set and 400 and 200
        // in the Japanese one. Its flags, 0x90, combine the bits of the other two rows.
        static const Row kRows[] = {
            {"kFlSt_LowDefaultName", 4, 288.0, 144.0, 0x10, 300.0, 150.0},
            {"kFlSt_MediumDefaultName", 4, 300.0, 150.0, 0x90, 400.0, 200.0},
            {"kFlSt_HighDefaultName", 5, 1200.0, 300.0, 0x80, 600.0, 300.0},
        };
        for (const Row& row : kRows) {
            InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kFlatStAddCmdBoss));
            InterfacePtr<IGenericStyleCmdData> d(cmd, IGenericStyleCmdData::kDefaultIID);
            InterfacePtr<IFlattenerSettings> settings(cmd, IFlattenerSettings::kDefaultIID);
            InterfacePtr<IBoolData> byUser(cmd, IBoolData::kDefaultIID);
            if (!d || !settings || !byUser)
                return;
            // Translated now, so the style stores the readable name and not the key.
            d->SetName(Translated(row.key));
            // A negative index makes the add command take the values set below instead of copying
            // an existing style; the source workspace is then not consulted.
            d->SetIndex(-1);
            d->SetSourceWorkspace(workspace);
            // Names the new workspace explicitly; an empty reference would select the session's
            // list.
            d->SetTargetWorkspace(workspace);
            // Leads the add command to set both locks on the new style.
            byUser->Set(kFalse);
            // Four values come from the row; the others remain as the command's settings object
            // holds them.
            settings->SetFlattenerLevel(row.level);
            settings->SetFlattenerResolution(japanese ? row.flattenerJ : row.flattener);
            settings->SetGradientResolution(japanese ? row.gradientJ : row.gradient);
            settings->SetFlattenerFlags(row.flags);
            CmdUtils::ProcessCommand(cmd);
        }
    }
};

ZEL_REGISTER_IMPLEMENTATION(CFlattenerStylesResponder, kFlattenerStylesResponderImpl)

} // namespace transparency
