// The managed-link text widgets: multi-line static texts that show the front
// document's server URL, the server URL of the selected managed link and the
// check-out status of the selection. Each widget's observer follows the
// front selection (the host's selection observer base), the workgroup
// session's changes and, for the document URL, the documents made, opened
// and closed. A panel of another component places them; their texts are the
// widgets' own.
#include "Plug-ins/Workflow/Lumerin/LinkRecords.h"
#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "Plug-ins/Workflow/Lumerin/OperationSteps.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Shared/IKestrumSession.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/CSelectionObserver.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/GraphicsPort.h"

#include <memory>

namespace lumerin {

namespace {

// The widget's own changes, and the classes of the commands and operations
// that change a link's workgroup state.
constexpr ZelIID IID_IWIDGETCHANGEPROTOCOL{0x62b};
constexpr uint32_t kLinkStateChanges[] = {0x9d6a, 0x9d6b, 0x9d6c, 0x9d74, 0x9d78, 0x9d7e};
// The host's group (an item the selection holds while its content is worked on).
constexpr ClassID kHostGroupItemClass{0x401};

bool16 IsManagedItem(const UIDRef& item)
{
    ZelString url;
    GetItemLinkURL(item, &url);
    return url.IsEmpty() ? kFalse : kTrue;
}

// The document of the database has a management record of this plug-in's
// document class.
bool16 HasDocumentRecord(IDataBase* db, bool16 mustBeManaged)
{
    InterfacePtr<IWorkflowDocumentData> data(db, db ? db->GetRootUID() : kInvalidUID, IWorkflowDocumentData::kDefaultIID);
    if (!data || !data->HasRecord() || !data->IsRecordOfClass(kDocumentURLDataBoss))
        return kFalse;
    return !mustBeManaged || data->IsManaged() ? kTrue : kFalse;
}

bool16 ManagedSelectionTest(const UIDList& items)
{
    if (items.IsEmpty() || !HasDocumentRecord(items.GetDataBase(), kFalse))
        return kFalse;
    if (items.Length() == 1)
        return IsManagedItem(items.GetRef(0));
    for (int32_t i = 0; i < items.Length(); ++i) {
        const UIDRef item = items.GetRef(i);
        ZelString url;
        GetItemLinkURL(item, &url);
        if (url.IsEmpty())
            return kFalse;
        // The replica counts as checked out here only against the lock
        // token the link keeps: without one the session cannot tell.
        bool16 checkedOut = kFalse;
        ZelString token = GetLinkLockToken(item);
        GetReplicaState(url, nullptr, nullptr, nullptr, nullptr, &checkedOut, token.IsEmpty() ? nullptr : &token);
        if (checkedOut && !LinkTargetFlag(item) && !FirstLinkFlag(item))
            return kFalse;
    }
    return kTrue;
}

// The selected items of a managed front document when they pass the
// selection test; null otherwise. The caller owns the list.
UIDList* CreateManagedSelection()
{
    Utils<IFrontDocUtils> front;
    if (!front)
        return nullptr;
    const UIDRef document = front->GetFrontDocumentRef();
    if (!document.GetDataBase() || !HasDocumentRecord(document.GetDataBase(), kTrue))
        return nullptr;
    InterfacePtr<IFrontSelection> selection(static_cast<IFrontSelection*>(front->QueryFrontSelection(IFrontSelection::kDefaultIID)));
    if (!selection)
        return nullptr;
    UIDList items = selection->GetItemList();
    if (!selection->IsItemSelection() && items.Length() == 1) {
        const UIDRef item = items.GetRef(0);
        InterfacePtr<IHierarchy> tree(item, IHierarchy::kDefaultIID);
        if (tree && item.GetDataBase()->GetClass(item.GetUID()) == kHostGroupItemClass)
            return nullptr;
    }
    return ManagedSelectionTest(items) ? new UIDList(items) : nullptr;
}

ZelString Translated(const char* key)
{
    ZelString text(key);
    text.Translate();
    return text;
}

// The observer of one text widget: attached to the front selection (the
// base), the widget's own subject and the workgroup session's changes.
class CLinkTextObserver : public CSelectionObserver {
public:
    explicit CLinkTextObserver(IZelUnknown* boss) : CSelectionObserver(boss, kWidgetObserverIID) {}

    void AutoAttach() override
    {
        CSelectionObserver::AutoAttach();
        WatchSubject(this, this, IID_IWIDGETCHANGEPROTOCOL, AttachedAs(), true);
        for (ZelIID protocol : WorkspaceProtocols())
            WatchWorkspace(protocol, true);
    }
    void AutoDetach() override
    {
        CSelectionObserver::AutoDetach();
        WatchSubject(this, this, IID_IWIDGETCHANGEPROTOCOL, AttachedAs(), false);
        for (ZelIID protocol : WorkspaceProtocols())
            WatchWorkspace(protocol, false);
    }

protected:
    virtual std::vector<ZelIID> WorkspaceProtocols() { return {IID_IKESTRUMSESSION}; }

    // The widget's text data gets the string, then the widget is redrawn.
    void SetText(const ZelString& text)
    {
        InterfacePtr<ITextControlData> data(this, ITextControlData::kDefaultIID);
        if (data)
            data->SetString(text);
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        if (view) {
            vistrel::GraphicsPort port = vistrel::GraphicsPort::ForWidget(view);
            view->Draw(port);
        }
    }

private:
    void WatchWorkspace(ZelIID protocol, bool attach)
    {
        Utils<IFrontDocUtils> front;
        InterfacePtr<IZelUnknown> workspace(front ? front->QuerySessionWorkspace(IID_IZELUNKNOWN) : nullptr);
        WatchSubject(this, workspace, protocol, AttachedAs(), attach);
    }
};

// The front document's URL, from every update and every hook.
class CDocumentURLObserver : public CLinkTextObserver {
public:
    explicit CDocumentURLObserver(IZelUnknown* boss) : CLinkTextObserver(boss) {}
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override
    {
        CLinkTextObserver::Update(change, subject, protocol, changedBy);
        ShowDocumentURL();
    }

protected:
    std::vector<ZelIID> WorkspaceProtocols() override
    {
        return {IID_IKESTRUMSESSION, IID_IMODELCHANGEPROTOCOL, IID_IDOCUMENTPROTOCOL};
    }
    void HandleNoSelection() override { ShowDocumentURL(); }
    void HandleSingleSelection(const UIDList&) override { ShowDocumentURL(); }
    void HandleMultipleSelection(const UIDList&) override { ShowDocumentURL(); }

private:
    void ShowDocumentURL()
    {
        Utils<IFrontDocUtils> front;
        const UIDRef document = front ? front->GetFrontDocumentRef() : UIDRef();
        ZelString url;
        InterfacePtr<IWorkflowDocumentData> data(document, IWorkflowDocumentData::kDefaultIID);
        if (data && data->IsManaged()) {
            InterfacePtr<IWorkflowURLData> record(GetDocumentRecordURLData(document));
            const std::unique_ptr<ZelString> u(record ? record->GetURL() : nullptr);
            if (u)
                url = *u;
        }
        SetText(url);
    }
};

// The two observers of the selected managed links work on the managed
// selection.
class CManagedSelectionObserver : public CLinkTextObserver {
public:
    explicit CManagedSelectionObserver(IZelUnknown* boss) : CLinkTextObserver(boss) {}

protected:
    UIDList* CreateSelectionUIDList() override { return CreateManagedSelection(); }
};

class CSelectionURLObserver : public CManagedSelectionObserver {
public:
    explicit CSelectionURLObserver(IZelUnknown* boss) : CManagedSelectionObserver(boss) {}

protected:
    void HandleNoSelection() override { SetText(ZelString()); }
    void HandleSingleSelection(const UIDList& items) override
    {
        ZelString url;
        GetItemLinkURL(items.GetRef(0), &url);
        SetText(url);
    }
    void HandleMultipleSelection(const UIDList&) override { SetText(Translated("Ewsku_TooMany")); }
};

class CSelectionStatusObserver : public CManagedSelectionObserver {
public:
    explicit CSelectionStatusObserver(IZelUnknown* boss) : CManagedSelectionObserver(boss) {}
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override
    {
        CManagedSelectionObserver::Update(change, subject, protocol, changedBy);
        if (protocol != IID_IKESTRUMSESSION || !IsLinkStateChange(change))
            return;
        HandleSelectionChanged();
    }

protected:
    void HandleNoSelection() override { SetText(Translated("NoSelection")); }
    void HandleSingleSelection(const UIDList& items) override { SetText(OneItemStatus(items.GetRef(0))); }
    void HandleMultipleSelection(const UIDList& items) override
    {
        bool anyManaged = false;
        for (int32_t i = 0; i < items.Length() && !anyManaged; ++i)
            anyManaged = IsManagedItem(items.GetRef(i));
        if (!anyManaged)
            HandleNoSelection();
        else if (ManagedSelectionTest(items))
            SetText(OneItemStatus(items.GetRef(0)));
        else
            SetText(Translated("Ewsku_MixedStatus"));
    }

private:
    static bool IsLinkStateChange(ClassID change)
    {
        for (uint32_t c : kLinkStateChanges)
            if (change.Get() == c)
                return true;
        return false;
    }
    static ZelString OneItemStatus(const UIDRef& item)
    {
        ZelString url;
        GetItemLinkURL(item, &url);
        if (url.IsEmpty())
            return ZelString();
        if (FirstLinkFlag(item))
            return Translated("Ewsku_Dummy");
        return Translated(IsLinkReserved(item) ? "Ewsku_Reserved" : "Ewsku_UnReserved");
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CSelectionURLObserver, kSelectionURLObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(CDocumentURLObserver, kDocumentURLObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(CSelectionStatusObserver, kSelectionStatusObserverImpl)
ZEL_DECLARE_INTERFACE_TYPE(IObserver, IID_IDOCUMENTURLOBSERVER)

} // namespace lumerin
