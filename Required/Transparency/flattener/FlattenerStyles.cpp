// Flattener styles: the style's lock information, the list of styles (a
// generic style list), the style editor through the transparency user
// interface's dialog, and the style's script object.
#include "Required/Transparency/interfaces/IFlattenerSettings.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IScripting.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

namespace transparency {

// Adds storage to the generic lock information. The add command sets the delete and edit locks
// through it for the predefined styles, and they are then kept with the style.
class CFlattenerStyleLockInfo : public CGenStyleLockInfo {
public:
    explicit CFlattenerStyleLockInfo(IZelUnknown* boss) : CGenStyleLockInfo(boss) {}
    // The base's third, first and second flag, in this order.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // Reading and writing share these calls, so changing their order would exchange the flags
        // of styles already stored.
        s->XferInt16(m_nameLock);
        s->XferInt16(m_editLock);
        s->XferInt16(m_deleteLock);
    }
};

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CFlattenerStyleLockInfo, kFlattenerStyleLockInfoImpl)

// The style list of a workspace reference (nil: the session's).
IGenericStyleListMgr* QueryStyleList(const UIDRef& workspace)
{
    // Both parts must be valid for the reference to be used; a UID without a database, or the
    // reverse, falls through to the session's list.
    if (workspace.GetDataBase() && workspace.GetUID() != kInvalidUID)
        return static_cast<IGenericStyleListMgr*>(workspace.InstantiateOrNil(IID_IFLATTENERSTYLELISTMGR));
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return session ? static_cast<IGenericStyleListMgr*>(session->QueryWorkspace(IID_IFLATTENERSTYLELISTMGR)) : nullptr;
}

// Fits the generic style list to flattener styles. The base supplies the list itself; the
// overrides name the style and command classes, the file type, the texts, and the way one style's
// data is copied, described and edited.
class CFlattenerStyleListMgr : public CGenStyleListMgr {
public:
    explicit CFlattenerStyleListMgr(IZelUnknown* boss) : CGenStyleListMgr(boss)
    {
        // Made ahead of the translation and alive to the end of the constructor, so it spans the
        // Translate call.
        PlugInResourceAccess resources;
        m_separator = ZelString("FlatSt_ListSeparator");
        m_separator.Translate();
    }

    // The indices have gaps, so they are searched for and not used as positions: 3 finds the
    // rename title, while 4 finds nothing, returns kFalse and leaves the text untouched. A null
    // text just asks whether the index is known. The text set is the key, without translation
    // here.
    bool16 GetUIString(int32_t index, ZelString* text) override
    {
        static const std::pair<int32_t, const char*> kKeys[] = {
            {0, "FlatSt_GSEUIDlgTitle"},       {2, "FlatSt_GSEUINewStyleNameTitle"},
            {3, "FlatSt_GSEUIRenameStyleTitle"}, {6, "FlatSt_GSEUIImportTitle"},
            {7, "FlatSt_GSEUIExportTitle"},     {8, "FlatSt_GSEUIExportFileClassName"},
            {9, "FlatSt_GSEUIExportDefFileName"}, {10, "FlatSt_GSEUIAlertCannotLoadStyles"},
        };
        for (auto [i, key] : kKeys)
            if (i == index) {
                if (text)
                    *text = ZelString(key);
                return kTrue;
            }
        return kFalse;
    }
    ClassID GetStyleListClass() override { return kFlattenerStyleListBoss; }
    // Either pointer may be null when the caller wants one of the two codes.
    void GetFileTypeAndCreator(uint32_t* type, uint32_t* creator) override
    {
        if (type)
            *type = FourCC("Mrby");
        if (creator)
            *creator = FourCC("FlSt");
    }
    void GetFileExtension(ZelString* extension) override
    {
        if (extension)
            *extension = ZelString("flst");
    }
    bool16 EditNthStyle(int32_t n) override;
    // Returns 0 on success and 1 when either style lacks a name; that is tested first, so nothing
    // has been copied by then. The target takes over the name too, which the add command then
    // replaces with its own.
    int32_t CopyStyleData(const UIDRef& from, const UIDRef& to) override
    {
        InterfacePtr<IStringData> fromName(from, IStringData::kDefaultIID);
        InterfacePtr<IStringData> toName(to, IStringData::kDefaultIID);
        if (!fromName || !toName)
            return 1;
        InterfacePtr<IFlattenerSettings> a(from, IFlattenerSettings::kDefaultIID);
        InterfacePtr<IFlattenerSettings> b(to, IFlattenerSettings::kDefaultIID);
        if (a && b)
            b->CopyFrom(a);
        toName->Set(fromName->GetString());
        return 0;
    }
    IDescription* QueryNthStyleDescription(int32_t n) override
    {
        // An index outside the list gives no description.
        if (n < 0 || n >= GetNumStyles())
            return nullptr;
        InterfacePtr<IFlattenerSettings> settings(GetNthStyleRef(n), IFlattenerSettings::kDefaultIID);
        return settings ? settings->QueryDescription() : nullptr;
    }
    void GetDescriptionFormat(ZelString* format) override
    {
        if (format)
            *format = ZelString("FlatSt_Style ^1");
    }
    // These class IDs lead the list's add, rename and delete to the commands of flattener styles,
    // which make the changes undoable.
    ClassID GetAddStyleCmdClass() override { return kFlatStAddCmdBoss; }
    ClassID GetSetStyleNameCmdClass() override { return kFlatStSetNameCmdBoss; }
    ClassID GetDeleteStyleCmdClass() override { return kFlatStDeleteCmdBoss; }
    ClassID GetStyleClass() override { return kFlattenerStyleBoss; }
    ZelIID GetStyleListIID() override { return IID_IFLATTENERSTYLELISTMGR; }
    // Translated once, in the constructor.
    ZelString GetListSeparator() override { return m_separator; }
    void ShowAlert(const ZelString& key) override
    {
        // Stays in scope while the alert is shown.
        PlugInResourceAccess resources;
        vistrel::CAlert::ErrorAlert(key);
    }

private:
    ZelString m_separator;
};

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CFlattenerStyleListMgr, kFlattenerStyleListMgrImpl)
ZEL_DECLARE_INTERFACE_TYPE(IGenericStyleListMgr, IID_IFLATTENERSTYLELISTMGR)

// The editor: the transparency user interface's style dialog, run modally
// over a copy of the style; a confirmed dialog becomes an edit command and a
// rename.
bool16 CFlattenerStyleListMgr::EditNthStyle(int32_t n)
{
    const UIDRef style = GetNthStyleRef(n);
    InterfacePtr<IFlattenerSettings> settings(style, IFlattenerSettings::kDefaultIID);
    InterfacePtr<IStringData> name(style, IStringData::kDefaultIID);
    // A style that is missing, or has no settings or name, is refused before any dialog is made.
    if (!name || !settings)
        return kFalse;
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
    if (!dialogs)
        return kFalse;
    RsrcSpec rsrc;
    // The dialog resource is looked up by the locale's language within another plug-in, the one
    // named on the next line.
    rsrc.locale = int16_t(WLocaleSetting::GetLocale().language);
    rsrc.plugin = kOpaquelPluginID;
    rsrc.type = 501;
    rsrc.id = 1600;
    InterfacePtr<IDialog> dialog(dialogs->CreateNewDialog(rsrc, IDialogMgr::kModal));
    InterfacePtr<IFlattenerSettings> panel(dialog, IFlattenerSettings::kDefaultIID);
    InterfacePtr<IStringData> panelName(dialog, IStringData::kDefaultIID);
    InterfacePtr<IBoolData> confirmed(dialog, IBoolData::kDefaultIID);
    // Without the plug-in that owns the dialog these interfaces are absent, and the editor ends
    // with nothing opened or changed.
    if (!panel || !panelName || !confirmed)
        return kFalse;
    panel->CopyFrom(settings);
    // CopyFrom does not carry the flag override mask, so the dialog receives it separately.
    panel->SetFlagOverrideMask(settings->GetFlagOverrideMask());
    panelName->Set(name->GetString());
    // Cleared before opening, so that a true value afterwards can come only from the dialog.
    confirmed->Set(kFalse);
    // The dialog is modal: the code below reads its result at once and relies on it having been
    // closed.
    dialog->Open();
    if (!confirmed->Get())
        return kFalse;
    InterfacePtr<ICommand> edit(CmdUtils::CreateCommand(kFlatStEditCmdBoss));
    InterfacePtr<IIntData> index(edit, IIntData::kDefaultIID);
    InterfacePtr<IFlattenerSettings> values(edit, IFlattenerSettings::kDefaultIID);
    if (!index || !values)
        return kFalse;
    // The command receives the position, not the style, and looks it up in the session's list when
    // it runs.
    index->Set(n);
    values->CopyFrom(panel);
    // The settings and the name are one edit: one undo step, named after it.
    CmdUtils::SequenceContext step{ZelString()};
    CmdUtils::ProcessCommand(edit);
    SetNthStyleName(n, panelName->GetString());
    return kTrue;
}

// ---- scripting objects of styles -------------------------------------------------------

class CFlatStyleScript : public CScript {
public:
    explicit CFlatStyleScript(IZelUnknown* boss) : CScript(boss) {}
    ScriptID GetObjectType() override { return FourCC("flSt"); }
    // The parent is the application object, as the styles belong to the session's workspace and
    // not to a document.
    IScript* QueryParent() override
    {
        Utils<IScriptUtils> utils;
        return utils ? utils->QueryApplicationObject() : nullptr;
    }
};

ZEL_REGISTER_IMPLEMENTATION(CFlatStyleScript, kFlatStyleScriptImpl)

#define XP_AUTOMATION_STUB(Class, code, guid, name)                                                      \
    class Class : public OLEAutomationStub {                                                             \
    public:                                                                                              \
        explicit Class(IZelUnknown* boss) : OLEAutomationStub(boss, FourCC(code), guid, name) {}         \
    };
XP_AUTOMATION_STUB(CFlatStyleAutomation, "flSt", "{6E9F1A42-3C1B-4F0E-9D2A-7B5C8E10F201}", FourCC("pnam"))
XP_AUTOMATION_STUB(CFlatSettingsAutomation, "flSe", "{6E9F1A42-3C1B-4F0E-9D2A-7B5C8E10F202}", 0)
XP_AUTOMATION_STUB(CXPPrefsAutomation, "xpPf", "{6E9F1A42-3C1B-4F0E-9D2A-7B5C8E10F203}", 0)
#undef XP_AUTOMATION_STUB

ZEL_REGISTER_IMPLEMENTATION(CFlatStyleAutomation, kFlatStyleAutomationImpl)
ZEL_REGISTER_IMPLEMENTATION(CFlatSettingsAutomation, kFlatSettingsAutomationImpl)
ZEL_REGISTER_IMPLEMENTATION(CXPPrefsAutomation, kXPPrefsAutomationImpl)

} // namespace transparency
