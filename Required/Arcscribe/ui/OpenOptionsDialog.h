// Opening the options dialog: the menu's "&Options..." and the tools' options
// operation both make it through the application's dialog manager from the
// plug-in's locale index (view 1300) and open it.
#pragma once

#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Arcscribe/ArcscribeIDs.h"

namespace arcscribe {

constexpr uint32_t kArcscribeOptionsDialogView = 1300; // the locale index of the three layouts

inline void OpenOptionsDialog(IDialogMgr::Modality modality)
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
    InterfacePtr<IDialog> dialog(
        dialogs ? dialogs->CreateNewDialog(RsrcSpec{0, kArcscribePlugInID, 501, kArcscribeOptionsDialogView}, modality)
                : nullptr);
    if (dialog)
        (void)dialog->Open();
}

} // namespace arcscribe
