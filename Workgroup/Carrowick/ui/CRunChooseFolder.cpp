/*
 * Runs a modal dialog with one edit field until the path in it names an existing folder, the user
 * cancels or 100 rounds have passed. The last two both answer nothing, so a caller can't tell them
 * apart.
 */
#include "Workgroup/Carrowick/ui/CRunChooseFolder.h"

#include "Platform/MFC/Dialog.h"
#include "Workgroup/Carrowick/ui/RunUiFiles.h"
#include "Workgroup/Carrowick/ui/RunUiStrings.h"

std::optional<std::string> ChooseFolder(const std::string& serverName)
{
    std::string name = serverName.empty() ? RunUiString(3301) : serverName;
    mfc::Dialog dialog(IDD_CHOOSE_FOLDER, FormatRunText(RunUiString(3300), {name}));
    // The edit's text is its prompt until the user replaces it.
    dialog.Add(IDC_CHOOSE_FOLDER_PATH, mfc::ControlKind::Edit);
    dialog.Add(mfc::IDOK, mfc::ControlKind::Button, RunUiString(kTextPromptOk));
    dialog.Add(mfc::IDCANCEL, mfc::ControlKind::Button, RunUiString(kTextPromptCancel));
    dialog.SetDefaultButton(mfc::IDOK);
    // Asked again until a folder that exists is given.
    for (int tries = 0; tries < 100; ++tries) {
        // Every round starts from the prompt again; a rejected path is not kept.
        dialog.Find(IDC_CHOOSE_FOLDER_PATH)->text = RunUiString(kTextChooseFolderPath);
        if (mfc::RunModal(dialog) != mfc::IDOK)
            return std::nullopt;
        std::string folder = dialog.Find(IDC_CHOOSE_FOLDER_PATH)->text;
        if (folder.empty() || !IsExistingFolder(folder))
            continue;
        // "C:\d" gains its backslash here, while a drive root such as "C:\" already has one.
        if (folder.back() != '\\')
            folder += '\\';
        return folder;
    }
    return std::nullopt;
}
