// The asset-management services of the plug-in (AssetServices.cpp) and the
// workgroup state of a document as the menus and operations read it.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>

class IDialog;

namespace lumerin {

// Document workgroup states and lock relations (meaningful in state 3).
enum WorkgroupState : int32_t { kNoDocument = 0, kNotManaged = 1, kManagedNotLocked = 2, kManagedLocked = 3 };
enum LockRelation : int32_t { kLockedByMeHere = 1, kLockedByMeElsewhere = 2, kLockedByOtherHere = 3, kLockedByOtherElsewhere = 4 };

// The state of the document (null: the front document), and in
// lockRelation who holds its lock.
int32_t GetDocumentWorkgroupState(int32_t* lockRelation, const UIDRef* document);
// Who holds a lock, from the five texts of the session's lock state (the
// lock's user and computer against ours).
int32_t LockRelationOf(const ZelString texts[5]);

// The Place from Workgroup dialog for the front document, or null when the
// session cannot ask its server (one reference).
IDialog* CreatePlaceFromServerDialog();

} // namespace lumerin
