// The start-up service of composite fonts: once the session stands, the
// composite-font folder is emptied (files the font engine still holds are
// released first) and every composite font of the session workspace gets its
// file again, so the engine sees exactly the session's fonts; at shut-down
// the folder is emptied again (no release: the engine goes with the session).
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IStartup.h"
#include "Platform/Public/IZelFont.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/Paths.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Mosaicor/MosaicorIDs.h"
#include "Required/Mosaicor/commands/FontFolder.h"

#include <string>

namespace mosaicor {

// Writes the font file of the composite font `font` of the workspace unless
// a font of its name is installed outside the composite-font folder (a font
// of its own, which a file of the folder would shadow). 1 when the workspace
// has its list, else 0; the write's errors are cleared.
int16_t EnsureFontFile(IDataBase* db, UID workspace, UID font)
{
    InterfacePtr<ICompositeFontList> list(db, workspace, ICompositeFontList::kDefaultIID);
    InterfacePtr<ICompositeFontData> data(db, font, ICompositeFontData::kDefaultIID);
    InterfacePtr<ICompositeFontManager> manager(db, workspace, ICompositeFontManager::kDefaultIID);
    if (!list)
        return 0;
    Utils<ICmdUtils> cmds;
    if (!data || !manager || !cmds)
        return 1;
    const ZelString name = WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet ? data->GetName()
                                                                                        : data->GetPostScriptName();
    if (InterfacePtr<IFontMgr> fonts{gPlugInHost, IFontMgr::kDefaultIID}; fonts && fonts->CountFontGroupFaces(name) > 0) {
        InterfacePtr<IZelFont> face(fonts->QueryFontGroupFace(name, 0));
        const std::string path = manager->GetFontFilePath(face.get()).GetPlatformString();
        std::string folder;
        (void)CompositeFontFolderPath(folder);
        const std::string inFolder = win32::ToNativePath(folder) + "/";
        if (!path.empty() && (folder.empty() || path.compare(0, inFolder.size(), inFolder) != 0))
            return 1;
    }
    InterfacePtr<ICommand> cmd(cmds->CreateCommand(kWriteCompositeFontFileCmdBoss));
    InterfacePtr<IUIDData> uid(cmd, IUIDData::kDefaultIID);
    InterfacePtr<ICompositeFontData> description(cmd, ICompositeFontData::kDefaultIID);
    if (!cmd || !uid || !description)
        return 1;
    cmd->SetItemList(UIDList(db, {workspace}));
    uid->Set(UIDRef(db, font));
    description->SetName(data->GetName());
    (void)cmds->ProcessCommand(cmd);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    return 1;
}

namespace {

class CCompositeFontStartup final : public CZelImplementation<IStartupShutdown> {
public:
    explicit CCompositeFontStartup(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Startup() override
    {
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        IDataBase* db = session ? session->GetWorkspaceDataBase() : nullptr;
        if (!db || m_started != 0)
            return;
        const UID workspace = db->GetRootUID();
        InterfacePtr<ICompositeFontList> list(db, workspace, ICompositeFontList::kDefaultIID);
        if (!list)
            return;
        if (InterfacePtr<IFontMgr> fonts{gPlugInHost, IFontMgr::kDefaultIID})
            m_fontListGeneration = fonts->GetFontListState(0);
        if (std::string folder; GetCompositeFontFolder(folder))
            (void)ScanFontFolder(folder, 1);
        const UID root = list->GetRootStyleUID();
        for (int32_t i = 0; i < list->GetNumStyles(); ++i)
            if (const UID font = list->GetNthStyle(i); font != kInvalidUID && font != root)
                (void)EnsureFontFile(db, workspace, font);
        m_started = 1;
        if (InterfacePtr<ICompositeFontManager> manager{db, workspace, ICompositeFontManager::kDefaultIID})
            manager->ResetFonts(m_fontListGeneration);
    }
    void Shutdown() override
    {
        if (std::string folder; GetCompositeFontFolder(folder))
            (void)ScanFontFolder(folder, 0);
    }

private:
    int16_t m_started = 0;
    int32_t m_fontListGeneration = 0;
};

} // namespace
} // namespace mosaicor

ZEL_REGISTER_IMPLEMENTATION(mosaicor::CCompositeFontStartup, kCompositeFontStartupImpl)
