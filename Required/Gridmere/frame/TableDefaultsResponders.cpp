// The responders that give workspaces their table defaults. A workspace
// that is made (the session's on its first run, each new document's) gets
// its defaults object and its default list (0xb62a) set from it; a document
// opened or reverted that has no defaults object yet (saved without this
// plug-in, or before its workspaces kept defaults) gets them the same way,
// while one that has them keeps its own, which the user may have changed.
// A document converted on open from an older format (the host runs the
// after-open responders after the conversion) gets only the defaults object
// when it has none: its default list, converted with it, is the user's and
// is kept, whatever its defaults object held.
//
// The defaults' colours name the workspace's own swatches: the list is
// never copied from the session's workspace into a document's, whose swatch
// UIDs would name nothing (or something else) in the document. What a
// responder adds to a document just opened or made is no change of the
// user's, so the document is left unmodified when it was.
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IStartup.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"

namespace gridmere {

namespace {

// The workspace's defaults object (made when missing) copied into its
// default list. `onlyWhenMissing`: a workspace that has defaults already
// keeps them and its list.
// `keepList`: only the defaults object is made, the workspace's list stays
// as it is.
void InstallDefaults(const UIDRef& workspace, bool onlyWhenMissing, bool keepList = false)
{
    IDataBase* db = workspace.GetDataBase();
    InterfacePtr<IWorkspaceTableDefaults> defaults(db, workspace.GetUID(), IWorkspaceTableDefaults::kDefaultIID);
    InterfacePtr<ITableAttrList> list(db, workspace.GetUID(), IID_IWORKSPACETABLEATTRLIST);
    if (!defaults || !list || (onlyWhenMissing && defaults->GetDefaultsUID() != kInvalidUID))
        return;
    const bool modified = db->IsModified() != kFalse;
    db->BeginTransaction("Table Defaults");
    const UID made = defaults->GetOrCreateDefaults(defaults);
    InterfacePtr<ITableAttrList> source(db, made, ITableAttrList::kDefaultIID);
    if (source && !keepList) {
        list->ClearAllOverrides();
        list->ApplyAttributes(source->GetList());
    }
    db->EndTransaction();
    if (!modified) // the bracket's end has written every change back
        db->SetModified(kFalse);
}

// A new workspace (IWorkspaceSignalData).
class CNewWorkspaceDefaultsResponder final : public CResponder {
public:
    explicit CNewWorkspaceDefaultsResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IWorkspaceSignalData> data(mgr, IWorkspaceSignalData::kDefaultIID);
        if (data)
            InstallDefaults(data->GetWorkspace(), false);
    }
};

// A document opened or reverted (IDocumentSignalData): its workspace; a
// converted one keeps its list.
class COpenedDocumentDefaultsResponder final : public CResponder {
public:
    explicit COpenedDocumentDefaultsResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IDocumentSignalData> data(mgr, IDocumentSignalData::kDefaultIID);
        const UIDRef document = data ? data->GetDocument() : UIDRef();
        InterfacePtr<IDocument> doc(document.GetDataBase(), document.GetUID(), IDocument::kDefaultIID);
        if (doc)
            InstallDefaults(UIDRef(document.GetDataBase(), doc->GetDocWorkSpace()), true, doc->IsConverted() != kFalse);
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CNewWorkspaceDefaultsResponder, kNewWorkspaceDefaultsResponderImpl)
// One responder for both signals, under the implementation of each.
ZEL_REGISTER_IMPLEMENTATION(COpenedDocumentDefaultsResponder, kAfterOpenDefaultsResponderImpl)
ZEL_REGISTER_IMPLEMENTATION(COpenedDocumentDefaultsResponder, kAfterRevertDefaultsResponderImpl)

} // namespace gridmere
