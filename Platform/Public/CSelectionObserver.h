// The base of observers that follow the front selection: attached to the
// abstract selection's subject, it is told each time what is selected
// changes, builds the list to show (CreateSelectionUIDList, which a subclass
// may replace) and calls one of three hooks by the list's length. A subclass
// attaches to its own subjects after the base's AutoAttach and passes their
// updates on to the base's Update, which ignores what is not the selection's.
#pragma once

#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <memory>

class CSelectionObserver : public CObserver {
public:
    CSelectionObserver(IZelUnknown* boss, ZelIID attachedAs) : CObserver(boss, attachedAs) {}

    void AutoAttach() override
    {
        InterfacePtr<ISubject> selection(Selection());
        if (selection && !selection->IsAttached(this, IID_ISELECTIONCHANGEDPROTOCOL, AttachedAs()))
            selection->AttachObserver(this, IID_ISELECTIONCHANGEDPROTOCOL, AttachedAs());
    }
    // The selection lives as long as the application: it is asked again
    // rather than held.
    void AutoDetach() override
    {
        InterfacePtr<ISubject> selection(Selection());
        if (selection)
            selection->DetachObserver(this, IID_ISELECTIONCHANGEDPROTOCOL, AttachedAs());
    }
    void Update(ClassID, ISubject*, ZelIID protocol, void*) override
    {
        if (protocol == IID_ISELECTIONCHANGEDPROTOCOL)
            HandleSelectionChanged();
    }

protected:
    // The list the hooks get (the caller owns it); null for none. The base
    // gives the front selection's items.
    virtual UIDList* CreateSelectionUIDList()
    {
        Utils<IFrontDocUtils> front;
        InterfacePtr<IFrontSelection> selection(
            front ? static_cast<IFrontSelection*>(front->QueryFrontSelection(IFrontSelection::kDefaultIID)) : nullptr);
        if (!selection)
            return nullptr;
        UIDList items = selection->GetItemList();
        return items.IsEmpty() ? nullptr : new UIDList(items);
    }
    virtual void HandleNoSelection() {}
    virtual void HandleSingleSelection(const UIDList& items) { (void)items; }
    virtual void HandleMultipleSelection(const UIDList& items) { (void)items; }

    // Builds the list and calls the hook for its length.
    void HandleSelectionChanged()
    {
        const std::unique_ptr<UIDList> items(CreateSelectionUIDList());
        if (!items || items->IsEmpty())
            HandleNoSelection();
        else if (items->Length() == 1)
            HandleSingleSelection(*items);
        else
            HandleMultipleSelection(*items);
    }

private:
    static ISubject* Selection()
    {
        Utils<IFrontDocUtils> front;
        return front ? static_cast<ISubject*>(front->QueryFrontSelection(ISubject::kDefaultIID)) : nullptr;
    }
};
