// The panels' target servers. Every broadcast goes out under the server's
// own mute; targets made here are deleted before the call returns.
#include "Shared/Quillet/CTargetServer.h"

#include "Shared/Quillet/TextTargets.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/PreviewManager.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <memory>

namespace quillet {

namespace {

// Keeps a text panel's widgets and the selected text in step. Requests from widget observers,
// selection messages and changes of the text defaults enter through Update, which builds a
// short-lived target, has it commit or show, and drops it. Notify carries the answer to the
// observers on the panel's own subject. A boss with a working attribute set is treated as a
// dialog: its target is that set, and its edits are gathered in two lists that ApplyDialogEdits
// writes to the text. AutoAttach has to run before requests over the subject are heard.
ISubject* QuerySelectionSubject()
{
    Utils<IFrontDocUtils> front;
    return front ? static_cast<ISubject*>(front->QueryFrontSelection(ISubject::kDefaultIID)) : nullptr;
}

// The subject of the front-most preferences that carry iid (the session
// workspace's text defaults): their changes arrive as model changes.
ISubject* QueryWorkspaceSubject(ZelIID iid)
{
    // Holds the preferences only for this function; the subject returned has a reference of its
    // own, which the caller gives back.
    InterfacePtr<IZelUnknown> preferences(::QueryPreferences(iid, kSessionPreferences, nullptr));
    return preferences ? static_cast<ISubject*>(preferences->QueryInterface(ISubject::kDefaultIID)) : nullptr;
}

} // namespace

CTargetServer::CTargetServer(IZelUnknown* boss, ZelIID iid) : CObserver(boss, iid) {}

ISubject* CTargetServer::QueryOwnSubject() const
{
    return static_cast<ISubject*>(const_cast<CTargetServer*>(this)->QueryInterface(ISubject::kDefaultIID));
}

ITextAttributeSuite* CTargetServer::QuerySelectionSuite()
{
    Utils<ISelectionUtils> utils;
    InterfacePtr<IZelUnknown> active(utils ? utils->QueryActiveSelection() : nullptr);
    InterfacePtr<IAbstractSelection> selection(active.get(), IAbstractSelection::kDefaultIID);
    if (!selection)
        return nullptr;
    ITextAttributeSuite* first = nullptr;
    // Each suite arrives with a reference: of three suites the first is handed on and the other
    // two are released here, or they would leak.
    for (IZelUnknown* suite : selection->QueryConcreteSuites(ITextAttributeSuite::kDefaultIID)) {
        if (!first)
            first = static_cast<ITextAttributeSuite*>(suite); // keeps its reference
        else
            suite->Release();
    }
    return first;
}

// A count and not a flag, because mutes nest: a refresh request takes it to 1 in Update, 2 in
// SetupWidget and 3 in Notify, and the server listens again only when it is back at 0. An unmute
// at zero is ignored, so the count can't go negative.
void CTargetServer::Mute(bool16 mute)
{
    if (mute)
        ++m_muteCount;
    else if (m_muteCount > 0)
        --m_muteCount;
}

void CTargetServer::Notify(ClassID change, void* changedBy)
{
    InterfacePtr<ISubject> subject(QueryOwnSubject());
    if (!subject)
        return;
    TargetServerMuter muter(this);
    subject->Change(change, GetObserverIID(), changedBy);
}

// The working set wins over the selection, so a dialog's widgets read and write the set, and
// CommitWidgetChange has to reach the text by a separate target.
ITextTargetAttributes* CTargetServer::CreateTheTarget(CTargetServer* server)
{
    if (!server)
        return nullptr;
    if (InterfacePtr<ITextAttributes> working(server, IID_IWORKINGATTRIBUTES); working)
        return new TextAttributesTarget(working.get());
    InterfacePtr<IZelUnknown> model(server->QueryModelTarget());
    return server->CreateTarget(model.get());
}

void CTargetServer::AutoAttach()
{
    if (m_attached)
        return;
    m_attached = kTrue;
    InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
    // Taken from the view as it stands, so that EnableWidget and DisableWidget broadcast only a
    // real change. A boss without a view counts as disabled.
    m_enabled = view && view->IsEnabled() ? kTrue : kFalse;

    const ZelIID server = GetTargetServerIID();
    // Requests come in under the server's id and Notify answers under GetObserverIID(), which
    // keeps the two directions apart on one subject.
    if (InterfacePtr<ISubject> own(QueryOwnSubject()); own && !own->IsAttached(this, server, server))
        own->AttachObserver(this, server, server);
    if (InterfacePtr<ISubject> workspace(QueryWorkspaceSubject(GetWorkspaceIID()));
        workspace && !workspace->IsAttached(this, IID_IMODELCHANGEPROTOCOL, server))
        workspace->AttachObserver(this, IID_IMODELCHANGEPROTOCOL, server);
    if (InterfacePtr<ISubject> selection(QuerySelectionSubject()); selection) {
        for (ZelIID protocol : {IID_ISELECTIONCHANGEDPROTOCOL, IID_ISELECTIONMESSAGEPROTOCOL})
            if (!selection->IsAttached(this, protocol, server))
                selection->AttachObserver(this, protocol, server);
    }

    // A dialog starts from what the selection holds now.
    if (InterfacePtr<ITextAttributes> working(this, IID_IWORKINGATTRIBUTES); working) {
        // Emptied first, so that nothing from an earlier opening stays when the selection yields
        // no values. The recorded edits and their strand start over with it.
        working->SetList(AttributeBossList());
        m_dialogEdits.ClearAllOverrides();
        m_dialogRemovals.ClearAllOverrides();
        m_dialogStrand = kInvalidClass;
        InterfacePtr<IZelUnknown> model(QueryModelTarget());
        // Made by CreateTarget and not by CreateTheTarget, which would return the very working set
        // that is being filled.
        std::unique_ptr<ITextTargetAttributes> target(CreateTarget(model.get()));
        AttributeBossList current;
        if (target && target->ApplyToList(&current))
            working->ApplyAttributes(current);
        // The reset values come from the same target. Without a target the list is empty and still
        // replaces the old one.
        if (InterfacePtr<ITextAttributes> initial(this, IID_IINITIALATTRIBUTES); initial) {
            AttributeBossList values;
            if (target)
                (void)target->ApplyToList(&values);
            initial->SetList(values);
        }
    }
}

void CTargetServer::AutoDetach()
{
    if (!m_attached)
        return;
    m_attached = kFalse;
    // In CTextTargetServer this clears m_hasSuite and, if it was set, runs SetupWidget one more
    // time.
    TextAttributesChanged(nullptr);
    const ZelIID server = GetTargetServerIID();
    if (InterfacePtr<ISubject> own(QueryOwnSubject()); own)
        own->DetachObserver(this, server, server);
    if (InterfacePtr<ISubject> workspace(QueryWorkspaceSubject(GetWorkspaceIID())); workspace)
        workspace->DetachObserver(this, IID_IMODELCHANGEPROTOCOL, server);
    if (InterfacePtr<ISubject> selection(QuerySelectionSubject()); selection)
        for (ZelIID protocol : {IID_ISELECTIONCHANGEDPROTOCOL, IID_ISELECTIONMESSAGEPROTOCOL})
            selection->DetachObserver(this, protocol, server);
}

// The order matters: a request for a target is answered first, then the mute is checked, then the
// rest runs under a mute of its own. Requests on the server protocol are handled in the first
// block, save refresh and reset, which go on to the chain below.
void CTargetServer::Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy)
{
    const ZelIID server = GetTargetServerIID();
    if (protocol == server && change == kCreateTargetChange) {
        auto** slot = static_cast<ITextTargetAttributes**>(changedBy);
        // A filled slot is left alone, since writing over it would lose the target it points to.
        if (slot && !*slot)
            *slot = CreateTheTarget(this);
        return; // answered even while muted
    }
    if (IsMuted())
        return;
    TargetServerMuter muter(this);

    if (protocol == server) {
        if (change == kWidgetChangedChange) {
            CommitWidgetChange(static_cast<IObserver*>(changedBy));
        } else if (change == kObserverAttachedChange) {
            // Only the newly attached observer is told, by a direct call, so the others don't show
            // the same values again. The target may be null, which the observer has to allow for.
            std::unique_ptr<ITextTargetAttributes> target(CreateTheTarget(this));
            InterfacePtr<ISubject> own(QueryOwnSubject());
            if (auto* observer = static_cast<IObserver*>(changedBy))
                observer->Update(kTargetToWidgetChange, own.get(), GetObserverIID(), target.get());
        }
        if (change != kRefreshWidgetsChange && change != kResetAttributeChange)
            return;
    }
    if (protocol == IID_ISELECTIONCHANGEDPROTOCOL) {
        HandleActiveSelectionChanged();
    } else if (protocol == IID_ISELECTIONMESSAGEPROTOCOL) {
        // Only the abstract selection's own broadcasts carry a message list;
        // a concrete selection's internal messages (its class the change)
        // carry data for one suite, a highlighter's among them.
        if (change != kAbstractSelectionBoss)
            return;
        const auto* messages = static_cast<const SelectionMessageList*>(changedBy);
        // Messages that name the attribute suite mean changed values. Other messages, or a null
        // list, matter only if text came or went, which HandleSelectionChanged checks.
        if (messages && messages->Has(ITextAttributeSuite::kDefaultIID))
            HandleSelectionAttributeChanged(messages);
        else
            HandleSelectionChanged(messages);
    } else if (protocol == IID_IMODELCHANGEPROTOCOL || change == kRefreshWidgetsChange) {
        SetupWidget();
    } else if (change == kResetAttributeChange) {
        // Back to the values the dialog opened with: nothing is edited.
        m_dialogEdits.ClearAllOverrides();
        m_dialogRemovals.ClearAllOverrides();
        std::unique_ptr<ITextTargetAttributes> target(CreateTheTarget(this));
        if (target) {
            Notify(kResetAttributeChange, target.get());
            Notify(kTargetToWidgetChange, target.get());
        }
    }
}

// Asks one observer for its value, then commits it in one of three ways: straight to the selection
// for a plain panel, to the working set and the preview for a dialog that has one, or to the
// working set and the text together.
void CTargetServer::CommitWidgetChange(IObserver* observer)
{
    std::unique_ptr<ITextTargetAttributes> target(CreateTheTarget(this));
    if (!target || !observer)
        return;
    InterfacePtr<ISubject> own(QueryOwnSubject());
    observer->Update(kWidgetToTargetChange, own.get(), GetObserverIID(), target.get());

    InterfacePtr<ITextAttributes> working(this, IID_IWORKINGATTRIBUTES);
    // The observer may have written nothing; then no edit is recorded and the dialog part is
    // skipped.
    const bool pending = target->GetAppliedAttributes() || target->GetRemovedAttributes();
    if (working && pending) {
        InterfacePtr<IZelUnknown> model(QueryModelTarget());
        // Null without a selection: the working set still takes the edit, but nothing reaches the
        // text.
        std::unique_ptr<ITextTargetAttributes> real(model ? CreateTarget(model.get()) : nullptr);
        const ClassID strand = target->GetNthStrandID(0);
        InterfacePtr<IPreviewManager> preview(FindDialog(), IPreviewManager::kDefaultIID);
        if (real && IsPreviewOn()) {
            // A field the dialog finds wrong previews nothing and keeps
            // nothing: the widgets show the text again.
            InterfacePtr<IDialogController> dialog(FindDialog(), IDialogController::kDefaultIID);
            if (dialog && dialog->ValidateFields() != WidgetID(0)) {
                // Returns before the edit is recorded or the working set changes: with 22 in the
                // text, a wrong 30 leaves the 22 everywhere.
                Notify(kTargetToWidgetChange, real.get());
                return;
            }
        }
        // The two blocks keep an attribute in one list at most. If a size was removed and then set
        // again, it must leave the removals, because ApplyDialogEdits applies first and removes
        // after, and would drop the newer value.
        if (const AttributeBossList* applied = target->GetAppliedAttributes()) {
            m_dialogEdits.ApplyAttributes(applied);
            m_dialogRemovals.ClearOverrides(applied);
        }
        if (const AttributeBossList* removed = target->GetRemovedAttributes()) {
            m_dialogRemovals.ApplyAttributes(removed);
            m_dialogEdits.ClearOverrides(removed);
        }
        // The first strand is kept for later edits, because ApplyDialogEdits sends the whole list
        // in one call with one strand.
        if (m_dialogStrand == kInvalidClass)
            m_dialogStrand = strand;
        if (preview) {
            // A dialog that previews changes the text only as its preview,
            // one step the next replaces, and at OK.
            if (IsPreviewOn() && preview->BeginStep()) {
                (void)ApplyDialogEdits();
                // Ends the step whatever ApplyDialogEdits returned, so that each successful
                // BeginStep is paired.
                preview->EndStep();
            }
        } else if (real) {
            // Without a preview the working set goes first.
            (void)real->ApplyAttributes(working->GetList(), strand);
            (void)real->ApplyAttributes(target->GetAppliedAttributes(), strand);
            (void)real->RemoveAttributes(target->GetRemovedAttributes());
            (void)real->ApplyToTarget();
        }
    }
    (void)target->ApplyToTarget();
    // Goes to all observers and not just the one that wrote, since others may show the same
    // attribute.
    Notify(kTargetToWidgetChange, target.get());
}

// Sends only the recorded edits, not the whole working list, so attributes the user left alone
// keep their values in the text.
bool16 CTargetServer::ApplyDialogEdits()
{
    if (m_dialogEdits.CountBosses() == 0 && m_dialogRemovals.CountBosses() == 0)
        return kTrue;
    InterfacePtr<IZelUnknown> model(QueryModelTarget());
    std::unique_ptr<ITextTargetAttributes> real(model ? CreateTarget(model.get()) : nullptr);
    // There are edits but nowhere to put them, which is a failure, unlike the empty case above.
    if (!real)
        return kFalse;
    (void)real->ApplyAttributes(&m_dialogEdits, m_dialogStrand);
    (void)real->RemoveAttributes(&m_dialogRemovals);
    return real->ApplyToTarget();
}

IZelUnknown* CTargetServer::FindDialog() const
{
    InterfacePtr<IControlView> view(const_cast<CTargetServer*>(this), IControlView::kDefaultIID);
    // Begins at the panel's own view, so a boss that is itself the dialog finds itself.
    for (IControlView* w = view.get(); w; w = w->GetParentWidget()) {
        if (InterfacePtr<IDialogController> dialog(w, IDialogController::kDefaultIID); dialog)
            return w;
    }
    return nullptr;
}

bool16 CTargetServer::IsPreviewOn() const
{
    InterfacePtr<IPreviewManager> preview(FindDialog(), IPreviewManager::kDefaultIID);
    return preview && preview->IsPreviewOn() ? kTrue : kFalse;
}

bool16 CTargetServer::SetupWidget()
{
    TargetServerMuter muter(this);
    std::unique_ptr<ITextTargetAttributes> target(CreateTheTarget(this));
    // Without a target nothing is broadcast, and the widgets keep what they last showed.
    if (target)
        Notify(kTargetToWidgetChange, target.get());
    return kTrue;
}

// The first call acts only when text comes or goes; the rest runs on each switch. When both act
// the widgets are shown twice: from a cursor to selected text gives enable, show, show.
void CTargetServer::HandleActiveSelectionChanged()
{
    HandleSelectionChanged(nullptr);
    InterfacePtr<ITextAttributeSuite> suite(QuerySelectionSuite());
    if (suite && suite->CanApplyAttributes())
        EnableWidget();
    else
        DisableWidget();
    TextAttributesChanged(suite.get());
}

void CTargetServer::HandleSelectionChanged(const SelectionMessageList*)
{
    InterfacePtr<ITextAttributeSuite> suite(QuerySelectionSuite());
    // 0 is text that takes attributes, 1 is none. m_lastNoText starts at -1, so the first call
    // acts whichever it finds.
    const int32_t noText = suite && suite->CanApplyAttributes() ? 0 : 1;
    if (noText == m_lastNoText)
        return;
    m_lastNoText = noText;
    if (noText)
        DisableWidget();
    else
        EnableWidget();
    TextAttributesChanged(suite.get());
}

// Skips no repeat as HandleSelectionChanged does, because values can change while the same text
// stays selected.
void CTargetServer::HandleSelectionAttributeChanged(const SelectionMessageList* messages)
{
    if (!messages || !messages->Has(ITextAttributeSuite::kDefaultIID))
        return;
    InterfacePtr<ITextAttributeSuite> suite(QuerySelectionSuite());
    if (suite && suite->CanApplyAttributes())
        EnableWidget();
    else
        DisableWidget();
    TextAttributesChanged(suite.get());
}

bool16 CTargetServer::EnableWidget()
{
    if (m_enabled)
        return kFalse;
    m_enabled = kTrue;
    InterfacePtr<IDialogController> dialog(this, IDialogController::kDefaultIID);
    InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
    if (!dialog && view)
        view->Enable(kTrue);
    // The view is already enabled when the observers hear of it; DisableWidget keeps the mirror
    // order and tells them first.
    Notify(kEnableWidgetsChange, nullptr);
    return kTrue;
}

bool16 CTargetServer::DisableWidget()
{
    if (!m_enabled)
        return kFalse;
    m_enabled = kFalse;
    Notify(kDisableWidgetsChange, nullptr);
    InterfacePtr<IDialogController> dialog(this, IDialogController::kDefaultIID);
    InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
    if (!dialog && view)
        view->Enable(kFalse); // a dialog is never greyed as a whole
    return kTrue;
}

void CTargetServer::OnDocumentChange()
{
    // Detaching comes first, as AutoAttach does nothing while m_attached is set. A dialog's
    // recorded edits are dropped by the new attach.
    AutoDetach();
    AutoAttach();
}

// --- the text server ---

void CTextTargetServer::HandleFrequentSelectionChanged()
{
    std::unique_ptr<ITextTargetAttributes> target(CreateTheTarget(this));
    InterfacePtr<ISubject> subject(this, ISubject::kDefaultIID);
    if (!target || !subject)
        return;
    TargetServerMuter muter(this);
    // Notify would use GetObserverIID(); this goes only to observers on the frequent protocol, so
    // the mute is taken by hand.
    subject->Change(kTargetToWidgetChange, IID_ITEXTFREQUENTUPDATEPROTOCOL, target.get());
}

ITextTargetAttributes* CTextTargetServer::CreateTarget(IZelUnknown* object) const
{
    return ITextTargetAttributes::CreateTargetAttributes(object);
}

IZelUnknown* CTextTargetServer::QueryModelTarget()
{
    return QuerySelectionSuite();
}

// The calls suite, null, null give a refresh, a refresh and nothing. Only the presence of a suite
// is remembered, not the pointer, which isn't owned here.
void CTextTargetServer::TextAttributesChanged(ITextAttributeSuite* suite)
{
    if (!suite && !m_hasSuite)
        return;
    m_hasSuite = suite ? kTrue : kFalse;
    SetupWidget();
}

} // namespace quillet
