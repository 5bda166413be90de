/*
 * Finds a database's workspace UID through the IDocument on its root object, or answers the root
 * UID when there is none.
 */
#include "Platform/Public/IDocument.h"

#include "Platform/Public/InterfacePtr.h"

UID GetWorkspaceUID(IDataBase* db)
{
    if (!db)
        return kInvalidUID;
    InterfacePtr<IDocument> document(db, db->GetRootUID(), IDocument::kDefaultIID);
    return document ? document->GetDocWorkSpace() : db->GetRootUID();
}
