// The Synchronize Options dialog's model: the book's synchronize settings
// as groups of style kinds, each entry with its flag, the tri-state of a
// group, a group or an entry set as the tree's check boxes set them, and
// which documents a synchronisation takes.
#pragma once

#include "Platform/Public/IBookSync.h"
#include "Platform/Public/IDataBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace binderon {

// The book's settings as the host keeps them (IBookSync.h).
using SyncEntry = BookSyncEntry;
using SyncGroup = BookSyncGroup;
using SyncSettings = BookSyncSettings;

// A group's check box: unselected when no entry is set, selected when all
// are, mixed otherwise (a group without entries: unselected).
enum class TriState : int32_t { kUnselected = 0, kSelected = 1, kMixed = 2 };
TriState GroupState(const SyncGroup& group);

// The first group of the name: with wholeGroup every entry takes the flag,
// else every entry of that kind and name; a name no group has changes
// nothing.
void UpdateSyncSettings(SyncSettings& settings, int32_t kind, const std::string& group, const std::string& entry,
                        bool flag, bool wholeGroup);

// Whether a synchronisation is of the whole book: nothing selected, or
// every document but the style source selected. (A selection that leaves
// out another document never takes it.)
bool SyncWholeBook(const std::vector<UID>& selected, const std::vector<UID>& documents, UID styleSource);

} // namespace binderon
