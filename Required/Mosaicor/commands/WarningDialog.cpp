// The warning after an opened document's composite fonts took new names: a
// dialog titled "Composite Font" naming the document, with each old name and
// the new one it took. The show-warning command (0xcb2a) opens it with the
// document's name; the controller lists the first open document of that
// name that has renames, then clears its rename table, so each rename is
// shown once. A rename rolled back (an empty new name) is not listed.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Mosaicor/MosaicorIDs.h"
#include "Required/Mosaicor/model/FontNames.h"

namespace mosaicor {
namespace {

ZelString Translated(const char* key, const ZelString& parameter)
{
    // The key is translated before the parameter goes in, so a font or document name is inserted
    // as it stands and is never part of the text that is looked up.
    PlugInResourceAccess resources;
    ZelString text(key);
    text.SetTranslatable(kTrue);
    text.Translate();
    ReplaceStringParameters(&text, &parameter);
    return text;
}

// Empty when there is no session or no application; both callers have to allow for that.
InterfacePtr<IApplication> Application()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return InterfacePtr<IApplication>(session ? session->QueryApplication() : nullptr);
}

class CCompositeFontWarningCmd final : public Command {
public:
    explicit CCompositeFontWarningCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    // The warning text widget carries the document's name to the controller: the bare name is put
    // there before Open, and InitializeFields reads it back and writes the full sentence over it.
    // With no name data or no dialog panel the command ends quietly, and the rename table is left
    // as it was.
    void Do() override
    {
        InterfacePtr<IStringData> name(this, IStringData::kDefaultIID);
        InterfacePtr<IDialogMgr> dialogs(Application(), IDialogMgr::kDefaultIID);
        InterfacePtr<IDialog> dialog(
            dialogs ? dialogs->CreateNewDialog(RsrcSpec{0, kMosaicorPlugInID, 501, kDuplicateNameDialogIndex},
                                               IDialogMgr::kModal)
                    : nullptr);
        IPanelControlData* panel = dialog ? dialog->GetDialogPanel() : nullptr;
        if (!name || !panel)
            return;
        if (InterfacePtr<ITextControlData> text{panel->FindWidget(kDuplicateNameWarningWidget), ITextControlData::kDefaultIID})
            text->SetString(name->GetString());
        (void)dialog->Open();
    }
    ZelString* CreateName() override { return new ZelString("Show the composite-font warning"); }
};

class CCompositeFontNameDialogController final : public vistrel::CDialogController {
public:
    explicit CCompositeFontNameDialogController(IZelUnknown* boss) : CDialogController(boss) {}
    void InitializeFields() override
    {
        // Read first, because the last step of this method overwrites the same widget with the
        // translated warning.
        const ZelString docName = GetTextControlData(kDuplicateNameWarningWidget);
        InterfacePtr<IApplication> app = Application();
        for (int32_t d = 0; app && d < app->CountDocuments(); ++d) {
            InterfacePtr<IDocument> doc(app->QueryNthDocument(d));
            ZelString name;
            if (doc)
                doc->GetName(&name);
            InterfacePtr<ICompositeFontManager> manager(doc ? doc->GetDocDataBase() : nullptr,
                                                        doc ? doc->GetDocWorkSpace() : kInvalidUID,
                                                        ICompositeFontManager::kDefaultIID);
            // A document of the right name but without renames does not end the search: with two
            // open documents called "A", the first with 0 candidates and the second with 2, the
            // second is listed.
            if (!manager || name != docName || manager->CountRenameCandidates() < 1)
                continue;
            // The list is built before the table is cleared, since ListText reads its names from
            // that table. The loop then stops, so a further document of the same name keeps its
            // renames.
            SetTextControlData(kDuplicateNameListWidget, ListText(*manager));
            manager->ClearRenameTable();
            break;
        }
        // Set even when no document matched or there is no application; the list widget is then
        // not touched here.
        SetTextControlData(kDuplicateNameWarningWidget, Translated("kCompFontWarning", docName));
    }

private:
    static ZelString ListText(ICompositeFontManager& manager)
    {
        const bool japanese = WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet;
        std::string text;
        for (int32_t i = 0; i < manager.CountRenameCandidates(); ++i) {
            ZelString oldName, newName;
            (void)manager.GetRenameCandidate(i, oldName);
            (void)manager.GetNewName(i, newName);
            // If every new name is empty the list text is empty too, and the caller still clears
            // the table.
            if (newName.IsEmpty())
                continue;
            // Outside the Japanese feature set both names are shown in their technology form. The
            // conversion works on the local strings.
            if (!japanese) {
                MakeTechnologyName(oldName);
                MakeTechnologyName(newName);
            }
            // One entry is the old name followed by " :", the translated sentence with the new
            // name on the next line, then a blank line before the next entry.
            text += oldName.GetPlatformString() + " :\n" +
                    Translated("kReplacedFontWarning", newName).GetPlatformString() + "\n\n";
        }
        return ZelString(text);
    }
};

} // namespace
} // namespace mosaicor

ZEL_REGISTER_IMPLEMENTATION(mosaicor::CCompositeFontWarningCmd, kCompositeFontWarningCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(mosaicor::CCompositeFontNameDialogController, kCompositeFontNameDialogControllerImpl)
