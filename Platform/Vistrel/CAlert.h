// Alerts as plug-ins show them: the text (a string key) is translated with
// the caller's resources and shown by the host's alert manager. Headless:
// the dialog script records it, and answers questions.
#pragma once

#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

namespace vistrel {

class CAlert {
public:
    static int32_t ErrorAlert(const ZelString& key) { return Show(IAlertMgr::kError, key); }
    static int32_t WarningAlert(const ZelString& key) { return Show(IAlertMgr::kWarning, key); }
    static int32_t InformationAlert(const ZelString& key) { return Show(IAlertMgr::kInformation, key); }
    // The text (a key), with the box that turns the alert of the identifier
    // off; the button arguments and the box's label are the host's defaults.
    static int32_t WarningAlertWithDontShowAgain(const ZelString& key, int32_t identifier, int32_t, int32_t,
                                                 const ZelString&)
    {
        ZelString text = key;
        text.Translate();
        Utils<IAlertMgr> alerts;
        return alerts ? alerts->ShowAlertWithDontShowAgain(IAlertMgr::kWarning, text, identifier) : 1;
    }
    // A question with up to three buttons (labels are keys; an empty one is
    // no button): the button pressed, 1 for the first. Without an alert
    // manager, the default button.
    static int32_t ModalAlert(const ZelString& key, const ZelString& button1, const ZelString& button2,
                              const ZelString& button3, int32_t defaultButton, int32_t iconKind)
    {
        ZelString text = key;
        text.Translate();
        Utils<IAlertMgr> alerts;
        return alerts ? alerts->ModalAlert(text, button1, button2, button3, defaultButton, iconKind) : defaultButton;
    }

private:
    static int32_t Show(IAlertMgr::Kind kind, const ZelString& key)
    {
        ZelString text = key;
        text.Translate();
        Utils<IAlertMgr> alerts;
        return alerts ? alerts->ShowAlert(kind, text) : 1;
    }
};

} // namespace vistrel
