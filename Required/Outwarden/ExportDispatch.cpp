// The export dispatcher: every format the export providers can export now,
// sorted by their shown names, offered as file types of one save dialog;
// the chosen provider exports, and the exported file is remembered for the
// document. Also the provider service's implementation that provider
// classes list, the Export action, the save dialog and "Set Export Prefs".
//
// Traps:
// - The file-type lists are parallel and stay so: a format's shown name is
//   inserted in sorted place and its extension, provider and untranslated
//   name go to the same index. The provider is asked only with the
//   untranslated name.
// - The chosen index always names a listed entry: the dialog's integer
//   data starts at 0, and an index outside the list (a dialog that reports
//   nothing sensible) falls back to the first entry.
// - A file that is open (held by another program, or the file of a
//   document open here) is never exported onto: its bytes would be
//   overwritten under its reader.
#include "Required/Outwarden/OutwardenIDs.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/IApplicationState.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFileDialogs.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/SaveFileDialogBase.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace outwarden {

namespace {

// ---- the providers' service --------------------------------------------------

// Listed by provider classes of other plug-ins: it announces the export
// provider service, stands for it by default of nothing, serves no session.
class CExportProviderService : public CServiceProvider {
public:
    explicit CExportProviderService(IZelUnknown* boss) : CServiceProvider(boss, kExportProviderService) {}
    bool16 IsDefaultServiceProvider() override { return kFalse; }
    bool16 IsSessionServiceProvider() override { return kFalse; }
};

class CExportDispatchProvider : public CServiceProvider {
public:
    explicit CExportDispatchProvider(IZelUnknown* boss) : CServiceProvider(boss, kExportDispatchService) {}
};

// ---- the remembered file ------------------------------------------------------

// A string kept with the document's workspace, so the last exported file
// survives a save and a reopen.
class CLastExportFile : public CZelImplementation<IStringData> {
public:
    explicit CLastExportFile(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const ZelString& value) override
    {
        m_value = value;
        ZelUnknownDirty();
    }
    const ZelString& GetString() override { return m_value; }
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferString(m_value); }

private:
    ZelString m_value;
};

// ---- "Set Export Prefs" -------------------------------------------------------

// Swaps its string with the document's remembered file, so an undo (the
// host's snapshot) and a redo bring each back; the document's modified
// state is what it was before, since remembering a path changes nothing
// the user made.
class CSetExportPrefsCmd : public Command {
public:
    explicit CSetExportPrefsCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        const UIDList* items = GetItemList();
        if (!items || items->IsEmpty())
            return;
        InterfacePtr<IDocument> doc(items->GetRef(0), IDocument::kDefaultIID);
        IDataBase* db = items->GetDataBase();
        if (!doc || !db)
            return;
        InterfacePtr<IStringData> remembered(db, doc->GetDocWorkSpace(), IID_ILASTEXPORTFILE);
        InterfacePtr<IStringData> mine(this, IStringData::kDefaultIID);
        if (!remembered || !mine)
            return;
        const bool16 modified = db->IsModified();
        const ZelString old = remembered->GetString();
        remembered->Set(mine->GetString());
        mine->Set(old);
        m_db = db;
        m_modified = modified;
    }
    void DoNotify() override
    {
        // The step's own writes are done by now: the document is as clean
        // as it was.
        if (m_db)
            m_db->SetModified(m_modified);
    }
    ZelString* CreateName() override { return new ZelString("Set Export Prefs"); }

private:
    IDataBase* m_db = nullptr;
    bool16 m_modified = kFalse;
};

// ---- the save dialog -----------------------------------------------------------

class CExportSaveDialog : public vistrel::WSaveFileDialogBase {
public:
    explicit CExportSaveDialog(IZelUnknown* boss) : WSaveFileDialogBase(boss) {}

protected:
    ZelString GetTitle() override
    {
        ZelString title("Export");
        title.Translate();
        return title;
    }
    void AddFileTypes() override
    {
        InterfacePtr<IStringListData> lists(this, IStringListData::kDefaultIID);
        const std::vector<ZelString> all = lists ? lists->GetList() : std::vector<ZelString>();
        const size_t half = all.size() / 2;
        for (size_t i = 0; i < half; ++i)
            AddExtension(all[i], all[half + i]);
    }
    uint32_t GetDialogFlags() override { return 0x8006; }
    ZelString GetDefaultExtension() override { return ZelString("pdf"); }
    void SetInitialLocation(const SysFile& defaultFile, std::string* directory, std::string* name,
                            int32_t* filterIndex) override
    {
        directory->clear();
        InterfacePtr<ILinkResource> file(CreateObjectTyped<ILinkResource>(kLinkResourceBoss));
        std::string path;
        if (file && file->SetFromPath(defaultFile) == 0 && file->GetFilePath(path) == 0)
            *name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
        else
            *name = defaultFile.GetPath();
        *filterIndex = GetDefaultFilterIndex();
    }
    int32_t HandleCDNTypeChange() override
    {
        WSaveFileDialogBase::HandleCDNTypeChange();
        InterfacePtr<IIntData> chosen(this, IIntData::kDefaultIID);
        if (chosen)
            chosen->Set(GetCurrentFilterIndex() - 1);
        return 1;
    }
};

// ---- the dispatcher ------------------------------------------------------------

std::string LeafOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether a path can name the file to write: not empty, and its folder is
// one (a bare name is not a place yet).
bool UsablePath(const std::string& path)
{
    if (path.empty() || path.back() == '/')
        return false;
    const std::filesystem::path p(path);
    std::error_code ec;
    return p.is_absolute() && std::filesystem::is_directory(p.parent_path(), ec);
}

// Open: held by another program (a write lock), or a document open here.
bool IsOpen(ILinkResource* file)
{
    if (!file || !file->Exists())
        return false;
    if (file->IsLocked())
        return true;
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    for (int32_t i = 0; app && i < app->CountDocuments(); ++i) {
        InterfacePtr<IDocument> doc(app->QueryNthDocument(i));
        if (!doc || doc->GetSysFile().GetPath().empty())
            continue;
        InterfacePtr<ILinkResource> theirs(CreateObjectTyped<ILinkResource>(kLinkResourceBoss));
        if (theirs && theirs->SetFromPath(doc->GetSysFile()) == 0 && file->IsSameFile(theirs.get()))
            return true;
    }
    return false;
}

struct Entry {
    ZelString shown;
    ZelString format;
    ZelString extension;
    InterfacePtr<IExportProvider> provider;
};

class CExportDispatch : public CZelImplementation<IExportDispatch> {
public:
    explicit CExportDispatch(IZelUnknown* boss) : CZelImplementation(boss) {}
    void ExportDocument(IZelUnknown* request) override { RunExport(request, 0); }
    void ExportWithPrefs(IZelUnknown* request) override { RunExport(request, 1); }

private:
    void RunExport(IZelUnknown* request, int32_t mode)
    {
        InterfacePtr<IModalDialogState> modal(gPlugInHost, IModalDialogState::kDefaultIID);
        if (modal && modal->GetState()) {
            ErrorUtils::ZelSetGlobalErrorCode(0x106);
            return;
        }
        Utils<IFrontDocUtils> front;
        InterfacePtr<IDocument> document(front ? front->QueryFrontDocument() : nullptr);
        Utils<ISelectionUtils> selections;
        InterfacePtr<IZelUnknown> selection(selections ? selections->QueryActiveSelection() : nullptr);
        // Without a front document there is nothing to export from.
        if (mode == 0 && !document)
            return;

        std::vector<Entry> entries;
        entries.reserve(20);
        Gather(request, mode == 0 ? kExportProviderService : kPrefsExportProviderService, document.get(),
               selection.get(), &entries);
        // No format can be exported now: no dialog to offer nothing in.
        if (entries.empty())
            return;

        ZelString remembered;
        InterfacePtr<IExportPrefs> myPrefs(this, IExportPrefs::kDefaultIID);
        if (mode == 1) {
            if (myPrefs)
                myPrefs->GetFileName(&remembered);
        } else {
            InterfacePtr<IStringData> last(document->GetDocDataBase(), document->GetDocWorkSpace(),
                                           IID_ILASTEXPORTFILE);
            if (last)
                remembered = last->GetString();
            if (remembered.IsEmpty())
                document->GetName(&remembered);
        }

        InterfacePtr<ISaveFileDialog> dialog(CreateObjectTyped<ISaveFileDialog>(kExportSaveDialogBoss));
        InterfacePtr<IStringListData> lists(dialog, IStringListData::kDefaultIID);
        InterfacePtr<IIntData> chosenType(dialog, IIntData::kDefaultIID);
        if (!dialog || !lists || !chosenType)
            return;
        std::vector<ZelString> all;
        for (const Entry& e : entries)
            all.push_back(e.shown);
        for (const Entry& e : entries)
            all.push_back(e.extension);
        lists->Set(all);
        chosenType->Set(0);

        SysFile defaultFile;
        bool16 nameOnly = kTrue;
        InterfacePtr<ILinkResource> start(CreateObjectTyped<ILinkResource>(kLinkResourceBoss));
        std::string startPath;
        if (start && start->SetFilePath(remembered.GetPlatformString()) == 0 && start->GetFile(&defaultFile) == 0 &&
            UsablePath(defaultFile.GetPath())) {
            nameOnly = kFalse;
        } else {
            std::string name = start && start->GetFilePath(startPath) == 0 ? LeafOf(startPath) : std::string();
            if (name.empty()) {
                ZelString fallback;
                if (mode == 1)
                    fallback = remembered;
                else
                    document->GetName(&fallback);
                name = fallback.GetPlatformString();
            }
            defaultFile = SysFile(name);
        }

        SysFile chosen;
        bool16 replaced = kFalse;
        if (!dialog->DoDialogFrom(defaultFile, &chosen, &replaced, nameOnly, kTrue, nullptr))
            return;

        InterfacePtr<ILinkResource> target(CreateObjectTyped<ILinkResource>(kLinkResourceBoss));
        if (!target || target->SetFromPath(chosen) != 0)
            return;
        if (IsOpen(target.get())) {
            ZelString text("Cannot save to the file \"^1\", because it is already open.");
            text.Translate();
            const ZelString name(chosen.GetPath());
            ReplaceStringParameters(&text, &name);
            vistrel::CAlert::WarningAlert(text);
            return;
        }

        int32_t t = chosenType->Get();
        if (t < 0 || t >= int32_t(entries.size()))
            t = 0;
        Entry& entry = entries[size_t(t)];
        InterfacePtr<IBoolData> running(entry.provider, IBoolData::kDefaultIID);
        // Only an export that a request drives runs with the flag up (the
        // host's data answers true until it is set).
        if (running)
            running->Set(request ? kTrue : kFalse);
        if (request && running) {
            InterfacePtr<IExportRequestTarget> door(entry.provider, IExportRequestTarget::kDefaultIID);
            if (door)
                door->SetRequest(request);
        }
        if (mode == 1) {
            InterfacePtr<IExportPrefs> theirs(entry.provider, IExportPrefs::kDefaultIID);
            if (theirs && myPrefs && theirs.get() != myPrefs.get())
                theirs->CopyFrom(myPrefs);
        }
        entry.provider->ExportToFile(chosen, document.get(), selection.get(), entry.format, IExportProvider::kFullUI);
        if (running)
            running->Set(kFalse);

        if (mode == 0 && ErrorUtils::ZelGetGlobalErrorCode() == 0) {
            InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetExportPrefsCmdBoss));
            InterfacePtr<IStringData> path(cmd, IStringData::kDefaultIID);
            if (cmd && path) {
                std::string exported;
                target->GetFilePath(exported);
                path->Set(ZelString(exported));
                IDataBase* db = document->GetDocDataBase();
                cmd->SetItemList(UIDList(db, {db->GetRootUID()}));
                CmdUtils::ProcessCommand(cmd);
            }
        }
    }

    // Step 3: every accepted format of every provider, in sorted place.
    static void Gather(IZelUnknown* request, ServiceID service, IDocument* document, IZelUnknown* selection,
                       std::vector<Entry>* entries)
    {
        InterfacePtr<IK2ServiceRegistry> registry(gPlugInHost, IK2ServiceRegistry::kDefaultIID);
        const int32_t count = registry ? registry->GetServiceProviderCount(service) : 0;
        for (int32_t i = 0; i < count; ++i) {
            InterfacePtr<IK2ServiceProvider> boss(registry->QueryNthServiceProvider(service, i));
            if (!boss)
                continue;
            InterfacePtr<IExportProvider> provider(boss, IExportProvider::kDefaultIID);
            InterfacePtr<IExportRequestTarget> door(boss, IExportRequestTarget::kDefaultIID);
            if ((request && !door) || !provider || !provider->CanExportToFile())
                continue;
            const int32_t formats = provider->CountFormats();
            for (int32_t n = 0; n < formats; ++n) {
                const ZelString name = provider->GetNthFormatName(n);
                if (!provider->CanExportThisFormat(document, selection, name))
                    continue;
                ZelString shown = name;
                shown.Translate();
                // After the equal names already listed: the first provider's
                // entry keeps its place.
                const auto at = std::upper_bound(entries->begin(), entries->end(), shown,
                                                 [](const ZelString& s, const Entry& e) {
                                                     return s.GetPlatformString() < e.shown.GetPlatformString();
                                                 });
                entries->insert(at, Entry{shown, name, provider->GetFormatExtension(name), provider});
            }
        }
    }
};

// ---- the Export action ---------------------------------------------------------

class CExportAction : public CActionComponent {
public:
    explicit CExportAction(IZelUnknown* boss) : CActionComponent(boss) {}
    void DoAction(ActionID) override
    {
        InterfacePtr<IK2ServiceRegistry> registry(gPlugInHost, IK2ServiceRegistry::kDefaultIID);
        InterfacePtr<IK2ServiceProvider> provider(
            registry ? registry->QueryDefaultServiceProvider(kExportDispatchService) : nullptr);
        InterfacePtr<IExportDispatch> dispatch(provider, IExportDispatch::kDefaultIID);
        if (dispatch)
            dispatch->ExportDocument(nullptr);
    }
};

} // namespace

} // namespace outwarden

ZEL_REGISTER_IMPLEMENTATION(outwarden::CExportProviderService, kExportProviderServiceImpl)
ZEL_REGISTER_IMPLEMENTATION(outwarden::CExportDispatchProvider, outwarden::kExportDispatchProviderImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(outwarden::CLastExportFile, outwarden::kLastExportFileImpl)
ZEL_DECLARE_INTERFACE_TYPE(IStringData, outwarden::IID_ILASTEXPORTFILE)
ZEL_REGISTER_IMPLEMENTATION(outwarden::CSetExportPrefsCmd, outwarden::kSetExportPrefsCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(outwarden::CExportSaveDialog, outwarden::kExportSaveDialogImpl)
ZEL_REGISTER_IMPLEMENTATION(outwarden::CExportDispatch, outwarden::kExportDispatchImpl)
ZEL_REGISTER_IMPLEMENTATION(outwarden::CExportAction, outwarden::kExportActionImpl)
