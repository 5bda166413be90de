// The table plug-in's services that belong to no single table. Of them the
// defaults lookup of a document is built.
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"
#include "Required/Gridmere/commands/ITableUtils.h"

namespace gridmere {

namespace {

class CTableUtils : public CZelImplementation<ITableUtils> {
public:
    explicit CTableUtils(IZelUnknown* boss) : CZelImplementation(boss) {}

    UID GetDefaultsUID(IDataBase* db) override
    {
        InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, IDocument::kDefaultIID);
        if (!document)
            return kInvalidUID;
        InterfacePtr<IWorkspace> workspace(db, document->GetDocWorkSpace(), IWorkspace::kDefaultIID);
        InterfacePtr<IWorkspaceTableDefaults> defaults(workspace, IWorkspaceTableDefaults::kDefaultIID);
        return defaults ? defaults->GetDefaultsRef().GetUID() : kInvalidUID;
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableUtils, kTableUtilsImpl)

} // namespace gridmere
