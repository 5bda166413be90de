// The target server of a text panel or dialog: an observer on the panel's
// own boss that follows the active selection and the text defaults, makes
// the current target on request and relays between the panel's widget
// observers and that target over the panel's subject.
//
// The panel protocol (all on the panel boss's ISubject): observers attach
// with protocol GetObserverIID() and send requests with protocol
// GetTargetServerIID(); the server attaches with that protocol. Every
// broadcast the server sends is bracketed by its own Mute, and a muted
// server ignores everything but a request for a target (kCreateTargetChange),
// so an observer's echo never loops back into a commit.
#pragma once

#include "Shared/Quillet/ITextTargetAttributes.h"

#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISubject.h"

namespace quillet {

// Changes of the panel protocol (changedBy in brackets).
constexpr ClassID kWidgetToTargetChange{0xe1e0};  // server -> one observer [the target]: write your value into it
constexpr ClassID kTargetToWidgetChange{0xe1e1};  // server -> observers [the target or null]: show it
constexpr ClassID kWidgetChangedChange{0xe1e2};   // observer -> server [IObserver*]: the user changed my widget
constexpr ClassID kObserverAttachedChange{0xe1e3}; // observer -> server [IObserver*]: send me the target
constexpr ClassID kEnableWidgetsChange{0xe1e4};   // server -> observers: enable your widgets
constexpr ClassID kDisableWidgetsChange{0xe1e5};  // server -> observers: disable them
constexpr ClassID kCreateTargetChange{0xe1e6};    // observer -> server [ITextTargetAttributes**, a null slot]
constexpr ClassID kResetAttributeChange{0xe1e7};  // reset to the initial value; then server -> observers [the target]
constexpr ClassID kRefreshWidgetsChange{0xe1dd};  // to the server: show everything again

constexpr ZelIID IID_ITEXTTARGETOBSERVERPROTOCOL{0xe108};
constexpr ZelIID IID_ITEXTTARGETSERVER{0xe109};
// The text's own changes (a command on the selected text's document) go to
// the observers on this protocol instead.
constexpr ZelIID IID_ITEXTFREQUENTUPDATEPROTOCOL{0xe10d};
// A dialog's working attribute set (an ITextAttributes on the panel boss):
// the dialog edits it, not the selection, until it commits.
constexpr ZelIID IID_IWORKINGATTRIBUTES{0xe10a};
// The working set's values at attach, for resets.
constexpr ZelIID IID_IINITIALATTRIBUTES{0x1b64};

class CTargetServer : public CObserver {
public:
    CTargetServer(IZelUnknown* boss, ZelIID iid);
    ~CTargetServer() override = default;

    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override;
    // Attaches to the panel's subject, the text defaults' workspace and the
    // active selection, and fills a dialog's working set from the target.
    void AutoAttach() override;
    void AutoDetach() override;

    virtual void HandleActiveSelectionChanged();
    // Enables or disables the widgets only when "no text" changes, so a
    // panel without text hears kDisableWidgetsChange once.
    virtual void HandleSelectionChanged(const SelectionMessageList* messages);
    virtual void HandleFrequentSelectionChanged() {}
    // Acts only when the messages name the text-attribute suite.
    virtual void HandleSelectionAttributeChanged(const SelectionMessageList* messages);
    // Shows the current target in every observer. True.
    virtual bool16 SetupWidget();
    virtual void Mute(bool16 mute);
    virtual bool16 IsMuted() const { return m_muteCount > 0; }

    // A new target for the object (the caller deletes it), or null.
    virtual ITextTargetAttributes* CreateTarget(IZelUnknown* object) const = 0;
    // What the selection edits (one reference), or null.
    virtual IZelUnknown* QueryModelTarget() = 0;
    virtual ZelIID GetTargetServerIID() const = 0;
    virtual ZelIID GetWorkspaceIID() const = 0;
    virtual ZelIID GetObserverIID() const = 0;
    virtual void TextAttributesChanged(ITextAttributeSuite*) {}

    // A dialog's edits so far (those of its working set) applied to what
    // the selection edits, as one commit; true when there was nothing to
    // apply. The dialog's OK and its preview run it.
    bool16 ApplyDialogEdits();

protected:
    // The preview of the dialog the panel sits in is on.
    bool16 IsPreviewOn() const;
    // Enable or disable the panel's widgets (kEnableWidgetsChange,
    // kDisableWidgetsChange) and, for a panel that is no dialog, its view;
    // false when they were so already.
    virtual bool16 EnableWidget();
    virtual bool16 DisableWidget();
    virtual void OnDocumentChange();

    // Broadcasts the change to the observers, muted meanwhile.
    void Notify(ClassID change, void* changedBy);
    // The dialog's working set when the boss has one, else the server's
    // target of the model target. The caller deletes it.
    static ITextTargetAttributes* CreateTheTarget(CTargetServer* server);
    // The active selection's text-attribute suite, one reference; null.
    static ITextAttributeSuite* QuerySelectionSuite();

private:
    // The widget-changed request: the observer writes into a fresh target,
    // which (through a dialog's working set, if any) is committed.
    void CommitWidgetChange(IObserver* observer);
    ISubject* QueryOwnSubject() const;

    // The dialog the panel sits in (the nearest widget up from the boss with
    // a dialog controller), or null; no reference.
    IZelUnknown* FindDialog() const;

    bool16 m_attached = kFalse;
    bool16 m_enabled = kFalse;
    // What a dialog changed in its working set since it opened, and the
    // strand its edits were made with.
    AttributeBossList m_dialogEdits;
    AttributeBossList m_dialogRemovals;
    ClassID m_dialogStrand = kInvalidClass;
    int32_t m_muteCount = 0;
    int32_t m_lastNoText = -1; // -1: neither state known yet
};

// The server of the text panels: the active selection's attribute suite,
// the text defaults (0x21b) of the session workspace.
class CTextTargetServer : public CTargetServer {
public:
    CTextTargetServer(IZelUnknown* boss, ZelIID iid) : CTargetServer(boss, iid) {}

    void HandleFrequentSelectionChanged() override;
    ITextTargetAttributes* CreateTarget(IZelUnknown* object) const override;
    IZelUnknown* QueryModelTarget() override;
    ZelIID GetTargetServerIID() const override { return IID_ITEXTTARGETSERVER; }
    ZelIID GetWorkspaceIID() const override { return ZelIID(0x21b); }
    ZelIID GetObserverIID() const override { return IID_ITEXTTARGETOBSERVERPROTOCOL; }
    // Shows the widgets again when there is a suite, or when the last one went.
    void TextAttributesChanged(ITextAttributeSuite* suite) override;

private:
    bool16 m_hasSuite = kFalse;
};

// Mutes a server for a scope.
class TargetServerMuter {
public:
    explicit TargetServerMuter(CTargetServer* server) : m_server(server)
    {
        if (m_server)
            m_server->Mute(kTrue);
    }
    ~TargetServerMuter()
    {
        if (m_server)
            m_server->Mute(kFalse);
    }
    TargetServerMuter(const TargetServerMuter&) = delete;
    TargetServerMuter& operator=(const TargetServerMuter&) = delete;

private:
    CTargetServer* m_server;
};

} // namespace quillet
