// What tells composed text that its page numbers may read otherwise: a
// document's count that grows whenever its pages' numbers may have changed
// (a spread's pages added or removed, the spreads reordered, a section's
// settings changed, undone or redone). Text that shows a page number or a
// section marker keeps the count it was composed at and composes again
// when the count has moved on.
#pragma once

#include "Platform/Public/IDataBase.h"

#include <cstdint>

namespace host {

// The document's count; asking settles the page list's index first, as
// any page question does. 0 for a database without a page list.
uint64_t PageNumberingGeneration(IDataBase* db);

} // namespace host
