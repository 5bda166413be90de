// The SDK's observer of the active selection (header-only): attached to the
// abstract selection's subject for what is selected (0x7f110) and for the
// suites' messages (0x18d, the abstract selection's own broadcasts of a
// SelectionMessageList). AutoAttach runs the selection-changed hook once,
// so a panel shows the selection as it stands when it opens.
#pragma once

#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

class ActiveSelectionObserver : public CObserver {
public:
    ActiveSelectionObserver(IZelUnknown* boss, ZelIID attachedAs) : CObserver(boss, attachedAs) {}

    void AutoAttach() override
    {
        if (InterfacePtr<ISubject> subject{static_cast<ISubject*>(Selection(ISubject::kDefaultIID))}) {
            for (ZelIID protocol : {IID_ISELECTIONCHANGEDPROTOCOL, IID_ISELECTIONMESSAGEPROTOCOL})
                if (!subject->IsAttached(this, protocol, AttachedAs()))
                    subject->AttachObserver(this, protocol, AttachedAs());
        }
        HandleSelectionChanged(nullptr);
    }
    void AutoDetach() override
    {
        if (InterfacePtr<ISubject> subject{static_cast<ISubject*>(Selection(ISubject::kDefaultIID))})
            for (ZelIID protocol : {IID_ISELECTIONCHANGEDPROTOCOL, IID_ISELECTIONMESSAGEPROTOCOL})
                subject->DetachObserver(this, protocol, AttachedAs());
    }
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        if (protocol == IID_ISELECTIONCHANGEDPROTOCOL) {
            HandleSelectionChanged(nullptr);
        } else if (protocol == IID_ISELECTIONMESSAGEPROTOCOL && change == kAbstractSelectionBoss && changedBy) {
            const auto* messages = static_cast<const SelectionMessageList*>(changedBy);
            // An entry without data says the suite's selection changed; one
            // with data names what changed.
            bool plain = false, data = false;
            for (const auto& entry : messages->Entries())
                (entry.second ? data : plain) = true;
            if (plain)
                HandleSelectionChanged(messages);
            if (data)
                HandleSelectionAttributeChanged(messages);
        }
    }

protected:
    // What is selected changed; the message list when a suite's message
    // says so, else null.
    virtual void HandleSelectionChanged(const SelectionMessageList* messages) { (void)messages; }
    // A suite's message about attributes of what is selected.
    virtual void HandleSelectionAttributeChanged(const SelectionMessageList* messages) { (void)messages; }

    // The active selection under the interface, one reference.
    static IZelUnknown* Selection(ZelIID iid)
    {
        Utils<IFrontDocUtils> front;
        return front ? front->QueryFrontSelection(iid) : nullptr;
    }
    // Whether page items are selected as items (the layout selection).
    static bool IsLayoutSelection()
    {
        InterfacePtr<IFrontSelection> selection(static_cast<IFrontSelection*>(Selection(IFrontSelection::kDefaultIID)));
        return selection && selection->IsItemSelection();
    }
};
