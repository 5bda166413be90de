// The workgroup panel of the host's Preferences dialog: the switch of the
// workgroup functions and the five open and place policies. The panel works
// on its widgets; confirming the dialog runs Apply Workgroup Options when
// anything differs from the session's preferences. The switch cannot be
// turned while a managed document is open, and the two groups follow it.
#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"
#include "Plug-ins/Workflow/Lumerin/LumerinInterfaces.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/CDialogController.h"

#include <array>

namespace lumerin {

namespace {

// Moves six settings between the session's workgroup preferences and the panel's widgets, while
// observers react to the enable box as the user works. The parts hold no pointers to each other:
// the controller and the observers reach the box by its widget ID, the observers searching from
// their own view or from its parent. Policy values travel both ways through one table of popups
// and member pointers. The controller keeps no copy from when it filled the panel, so on
// confirmation it compares the widgets with the preferences as they stand at that moment.
constexpr int32_t kPanelListResource = 2300;
// The panel's test repeats some of these IDs as plain numbers, so a changed value has to be
// changed there too.
constexpr WidgetID kEnableBoxWidgetID{0x9e27};
constexpr WidgetID kCheckOutPopupWidgetID{0x9e2d};
constexpr WidgetID kUpdatePopupWidgetID{0x9e2e};
constexpr WidgetID kUpdateLinksPopupWidgetID{0x9e2f};
constexpr WidgetID kUpdateLinkPopupWidgetID{0x9e30};
constexpr WidgetID kReplacePopupWidgetID{0x9e31};

// The popups and the options they show, in storage order.
struct Policy {
    WidgetID popup;
    // Member pointers are bound to no object, so one row reads the session's preferences and also
    // writes the command's own IWorkgroupPrefs.
    int32_t (IWorkgroupPrefs::*get)();
    void (IWorkgroupPrefs::*set)(int32_t);
};
// Filling, comparing and storing all loop over this table, so a further policy needs only its row
// and a larger array size. A size above the number of rows would leave null member pointers for
// those loops to call.
constexpr std::array<Policy, 5> kPolicies = {{
    {kCheckOutPopupWidgetID, &IWorkgroupPrefs::GetCheckOutOnOpen, &IWorkgroupPrefs::SetCheckOutOnOpen},
    {kUpdatePopupWidgetID, &IWorkgroupPrefs::GetUpdateOnOpen, &IWorkgroupPrefs::SetUpdateOnOpen},
    {kUpdateLinksPopupWidgetID, &IWorkgroupPrefs::GetUpdateLinksOnOpen, &IWorkgroupPrefs::SetUpdateLinksOnOpen},
    {kUpdateLinkPopupWidgetID, &IWorkgroupPrefs::GetUpdateLinkOnPlace, &IWorkgroupPrefs::SetUpdateLinkOnPlace},
    {kReplacePopupWidgetID, &IWorkgroupPrefs::GetReplaceLinkedFile, &IWorkgroupPrefs::SetReplaceLinkedFile},
}};

class CWorkgroupPrefsPanelController : public vistrel::CDialogController {
public:
    explicit CWorkgroupPrefsPanelController(IZelUnknown* boss) : CDialogController(boss) {}
    void InitializeFields() override
    {
        // Without preferences the widgets keep the state they were made with, and ApplyFields does
        // nothing either.
        InterfacePtr<IWorkgroupPrefs> prefs(GetWorkgroupPrefs());
        if (!prefs)
            return;
        SetTriStateControlData(kEnableBoxWidgetID, prefs->IsEnabled());
        // The policy's value serves directly as the popup's item and is read back the same way, so
        // the order of the items must agree with the IWorkgroupPrefs constants.
        for (const Policy& p : kPolicies)
            SelectDropDownItem(p.popup, (prefs.get()->*p.get)());
    }
    void ApplyFields(WidgetID) override
    {
        InterfacePtr<IWorkgroupPrefs> prefs(GetWorkgroupPrefs());
        if (!prefs)
            return;
        const bool16 enabled = IsTriStateSelected(kEnableBoxWidgetID);
        bool changed = enabled != prefs->IsEnabled();
        // Once a difference is found, the remaining popups are not read. With the switch untouched
        // and only the replace popup moved, the first four rows compare equal and the fifth sets
        // the flag.
        for (const Policy& p : kPolicies)
            changed = changed || GetSelectedDropDownItem(p.popup) != (prefs.get()->*p.get)();
        if (!changed)
            return;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kApplyWorkgroupOptionsCmdBoss));
        // The command carries the wanted values in an IWorkgroupPrefs of its own; the session's
        // object is not written here.
        InterfacePtr<IWorkgroupPrefs> wanted(cmd, IWorkgroupPrefs::kDefaultIID);
        if (!cmd || !wanted)
            return;
        // All six values are handed over, not just those that differ, so a single changed popup
        // still sends the switch and the other four policies as the widgets show them.
        wanted->SetEnabled(enabled);
        for (const Policy& p : kPolicies)
            (wanted.get()->*p.set)(GetSelectedDropDownItem(p.popup));
        // A failure ends here without a message; the global error code is cleared so that it does
        // not stay set after the dialog.
        if (CmdUtils::ProcessCommand(cmd) != 0)
            ErrorUtils::ZelSetGlobalErrorCode(0);
    }
};

class CWorkgroupPrefsPanelCreator : public vistrel::CPanelCreator {
public:
    explicit CWorkgroupPrefsPanelCreator(IZelUnknown* boss) : CPanelCreator(boss) {}
    int32_t GetPanelRsrcID() override { return kPanelListResource; }
};

// The enable box of the panel that holds the widget (its parent's, for a group).
IControlView* EnableBox(IZelUnknown* widget, bool fromParent)
{
    InterfacePtr<IControlView> view(widget, IControlView::kDefaultIID);
    // A group's observer sits on the group, a sibling of the box, so its search has to start one
    // level up. A missing view or parent ends in null, not in a failure.
    IControlView* owner = fromParent && view ? view->GetParentWidget() : view.get();
    InterfacePtr<IPanelControlData> panel(owner, IPanelControlData::kDefaultIID);
    return panel ? panel->FindWidget(kEnableBoxWidgetID) : nullptr;
}

// Stops at the first managed document; documents without workflow data are passed over. No session
// or no application counts as none open.
bool AnyManagedDocumentOpen()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    for (int32_t i = 0; app && i < app->CountDocuments(); ++i) {
        InterfacePtr<IDocument> doc(app->QueryNthDocument(i));
        InterfacePtr<IWorkflowDocumentData> data(doc, IWorkflowDocumentData::kDefaultIID);
        if (data && data->IsManaged())
            return true;
    }
    return false;
}

// Observes the enable box of the panel (or of the panel around it).
class CEnableBoxObserver : public CObserver {
public:
    CEnableBoxObserver(IZelUnknown* boss, bool fromParent) : CObserver(boss, kWidgetObserverIID), m_fromParent(fromParent) {}
    void AutoAttach() override
    {
        // Attaching and detaching name the same subject, protocol and observer ID, and must go on
        // doing so for the detach to match.
        WatchSubject(this, EnableBox(this, m_fromParent), ITriStateControlData::kDefaultIID, AttachedAs(), true);
        // Runs once without any change, so that a group takes the box's state at once and the
        // switch's observer gets its starting value. It cannot move to the constructor, where the
        // derived Changed is not yet reachable.
        Changed();
    }
    void AutoDetach() override
    {
        WatchSubject(this, EnableBox(this, m_fromParent), ITriStateControlData::kDefaultIID, AttachedAs(), false);
    }
    void Update(ClassID, ISubject*, ZelIID protocol, void*) override
    {
        if (protocol == ITriStateControlData::kDefaultIID)
            Changed();
    }

protected:
    virtual void Changed() = 0;
    ITriStateControlData* Box()
    {
        // The caller owns the reference and puts it into an InterfacePtr; null when the box is not
        // found.
        return static_cast<ITriStateControlData*>(
            QueryInterfaceOrNil(EnableBox(this, m_fromParent), ITriStateControlData::kDefaultIID));
    }

private:
    bool m_fromParent;
};

// The switch stands only while no managed document is open.
class CWorkgroupPrefsPanelObserver : public CEnableBoxObserver {
public:
    explicit CWorkgroupPrefsPanelObserver(IZelUnknown* boss) : CEnableBoxObserver(boss, false) {}

protected:
    void Changed() override
    {
        InterfacePtr<ITriStateControlData> box(Box());
        if (!box)
            return;
        const ITriStateControlData::State now = box->GetState();
        // The first call only records the state. Later, with the box last seen selected and now
        // unselected while a managed document is open, the change is refused; turning it on is
        // refused in the same way.
        if (m_attached && now != m_last && AnyManagedDocumentOpen()) {
            ShowErrorAlert(Message(now == ITriStateControlData::kSelected ? "0x9e_0073" : "0x9e_0074"));
            // m_last still holds the accepted state, so if putting it back brings another Update,
            // the states are equal and no second alert appears.
            box->SetState(m_last, kFalse);
            return;
        }
        // Reached only by an accepted state; the refusal returns earlier so that the rejected one
        // is never remembered.
        m_last = now;
        m_attached = true;
    }

private:
    // Means nothing until m_attached is set by the first Changed.
    ITriStateControlData::State m_last = ITriStateControlData::kUnselected;
    bool m_attached = false;
};

// A group of policies is enabled while the switch is on.
class CPrefsGroupEnableObserver : public CEnableBoxObserver {
public:
    explicit CPrefsGroupEnableObserver(IZelUnknown* boss) : CEnableBoxObserver(boss, true) {}

protected:
    void Changed() override
    {
        InterfacePtr<ITriStateControlData> box(Box());
        InterfacePtr<IControlView> group(this, IControlView::kDefaultIID);
        if (box && group)
            group->Enable(box->IsSelected());
    }
};

// This class and the next add no behaviour; each gives its group a class to register under its own
// implementation ID.
class COpeningGroupObserver : public CPrefsGroupEnableObserver {
public:
    using CPrefsGroupEnableObserver::CPrefsGroupEnableObserver;
};
class CPlacingGroupObserver : public CPrefsGroupEnableObserver {
public:
    using CPrefsGroupEnableObserver::CPrefsGroupEnableObserver;
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CWorkgroupPrefsPanelController, kWorkgroupPrefsPanelControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(CWorkgroupPrefsPanelCreator, kWorkgroupPrefsPanelCreatorImpl)
ZEL_REGISTER_IMPLEMENTATION(CWorkgroupPrefsPanelObserver, kWorkgroupPrefsPanelObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(COpeningGroupObserver, kOpeningGroupObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(CPlacingGroupObserver, kPlacingGroupObserverImpl)

} // namespace lumerin
