/*
 * Finds a workspace interface by trying the database's root as a document first, then asking the
 * front-document utility for the session's.
 */
#include "Required/Orientyl/tables/Workspaces.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

namespace orientyl {

IZelUnknown* QueryWorkspaceOf(IDataBase* db, ZelIID iid)
{
    if (db) {
        InterfacePtr<IDocument> document(db, db->GetRootUID(), IDocument::kDefaultIID);
        // A document settles the answer: a null here does not fall back to the session workspace.
        if (document)
            return InstantiateUIDRefOrNil(UIDRef(db, document->GetDocWorkSpace()), iid);
    }
    IZelUnknown* utils = UtilsBoss::QueryUtils(IFrontDocUtils::kDefaultIID);
    IZelUnknown* workspace = utils ? static_cast<IFrontDocUtils*>(utils)->QuerySessionWorkspace(iid) : nullptr;
    UtilsBoss::ReleaseUtils(utils);
    return workspace;
}

} // namespace orientyl
