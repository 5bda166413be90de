// Placing files: the place options of a dialog, the place preferences the
// session workspace keeps, and the place utility that puts a file into the
// one selected frame or loads it into the place cursor.
#include "Platform/Host/Selection/SelectionPart.h"

#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPlace.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <filesystem>
#include <system_error>

namespace host {

namespace {

// Holds place options and decides where a file to be placed goes. The options have a plain holder
// and a variant that marks itself changed and streams its values with the session workspace.
// PlaceFile checks the front document and the file, then reads those preferences: with the replace
// option on and exactly one item of that document selected, it runs the place command on that
// item. Otherwise, or when the command fails, the file is remembered as loaded until it is cleared
// or another one takes its place.
class CPlaceOptionsData : public CZelImplementation<IPlaceOptionsData> {
public:
    explicit CPlaceOptionsData(IZelUnknown* boss) : CZelImplementation(boss) {}
    PlaceFileOptions Get() override { return m_options; }
    void Set(const PlaceFileOptions& options) override { m_options = options; }

protected:
    PlaceFileOptions m_options;
};

// The session's place preferences, saved with the workspace.
class CPlacePreferences : public CPlaceOptionsData {
public:
    explicit CPlacePreferences(IZelUnknown* boss) : CPlaceOptionsData(boss) {}
    void Set(const PlaceFileOptions& options) override
    {
        // Setting equal options again must not mark the workspace as changed.
        if (options == m_options)
            return;
        m_options = options;
        MarkDirty();
    }
    // The order of these transfers is the layout of the stored record. Moving or inserting one
    // would make records written earlier read into the wrong options.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferBool16(m_options.showImportOptions);
        s->XferBool16(m_options.retainFormat);
        s->XferBool16(m_options.convertQuotes);
        s->XferBool16(m_options.replaceSelectedItem);
        s->XferBool16(m_options.applyCharacterGrid);
    }
};

class CPlaceUtils : public CZelImplementation<IPlaceUtils> {
public:
    explicit CPlaceUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t PlaceFile(const SysFile& file, int32_t uiChoice) override
    {
        Utils<IFrontDocUtils> front;
        const UIDRef document = front ? front->GetFrontDocumentRef() : UIDRef();
        // With an error code given, is_regular_file doesn't throw on a missing or unreadable path
        // but answers false, so such a file is refused with -1.
        std::error_code ec;
        if (!document.GetDataBase() || file.GetPath().empty() || !std::filesystem::is_regular_file(file.GetPath(), ec))
            return -1;
        // A file that went into the selected frame returns here, and a file loaded earlier stays
        // loaded.
        if (ReplaceSelectedItem(document.GetDataBase(), file))
            return 0;
        m_loaded = file;
        m_choice = uiChoice;
        return 0;
    }
    // Either pointer may be null when the caller doesn't want that part. When nothing is loaded
    // neither is written.
    bool16 GetLoadedFile(SysFile* file, int32_t* uiChoice) override
    {
        // An empty path can stand for "nothing loaded" because PlaceFile refuses files without a
        // path.
        if (m_loaded.GetPath().empty())
            return kFalse;
        if (file)
            *file = m_loaded;
        if (uiChoice)
            *uiChoice = m_choice;
        return kTrue;
    }
    void ClearLoadedFile() override
    {
        m_loaded = SysFile();
        m_choice = 0;
    }

private:
    // Into the one selected frame of the document, when the preferences
    // say so; false when the file goes to the place cursor instead.
    static bool ReplaceSelectedItem(IDataBase* db, const SysFile& file)
    {
        Utils<IFrontDocUtils> front;
        InterfacePtr<IPlaceOptionsData> prefs(
            front ? static_cast<IPlaceOptionsData*>(front->QuerySessionWorkspace(IPlaceOptionsData::kDefaultIID)) : nullptr);
        PlugInHost* running = HostOf(Utils<ICmdUtils>());
        InterfacePtr<ISession> session(running ? running->HostObject() : nullptr, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<ISelectionManager> selection(app, ISelectionManager::kDefaultIID);
        // Without preferences, without a selection manager or with the option off, the file is
        // left to the cursor.
        if (!prefs || !prefs->Get().replaceSelectedItem || !selection)
            return false;
        const UIDList items = selection->GetSelectedItems();
        // The item must belong to the front document; a selection in another document is not
        // replaced.
        if (items.Length() != 1 || items.GetDataBase() != db)
            return false;
        InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kPlaceFileCmdBoss));
        InterfacePtr<IPlaceFileCmdData> data(place, IPlaceFileCmdData::kDefaultIID);
        if (!place || !data)
            return false;
        data->Set(UIDRef(db, items[0]), file);
        if (CmdUtils::ProcessCommand(place) == 0)
            return true;
        ErrorUtils::ZelSetGlobalErrorCode(0); // no frame to take it: the cursor does
        return false;
    }

    // Has an empty path while no file is loaded; m_choice belongs to it and is reset with it.
    SysFile m_loaded;
    int32_t m_choice = 0;
};

} // namespace

// The preferences go on the session workspace and the utility on the utilities boss, where the
// code above asks for them. The empty text returned adds nothing to what RegisterSelectionPart
// gathers.
std::string RegisterPlacePart(HostRegistrar& r)
{
    r.Implementation<CPlaceOptionsData>(kPlaceOptionsDataImpl);
    r.Implementation<CPlacePreferences>(kPlacePreferencesImpl);
    r.Implementation<CPlaceUtils>(kPlaceUtilsImpl);
    r.AddIn(kSessionWorkspaceBoss, {{IPlaceOptionsData::kDefaultIID.Get(), kPlacePreferencesImpl.Get()}});
    r.AddIn(kUtilsBoss, {{IPlaceUtils::kDefaultIID.Get(), kPlaceUtilsImpl.Get()}});
    return {};
}

} // namespace host
