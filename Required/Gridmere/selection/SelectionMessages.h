// The messages a table selection sends its observers (the selection's
// subject, protocol 0x18d): type 0 when what is selected changed, type 1
// for a suite whose answers changed. A selection change also runs the
// suites' selection hooks, as the suite extensions pass it on: the anchor is
// checked, the attribute report dropped, the keyboard steps' memory kept
// only when a step made the change.
#pragma once

#include "Platform/Public/IDType.h"

class IZelUnknown;

namespace gridmere {

void BroadcastSelectionChanged(IZelUnknown* boss);
void BroadcastSuiteChanged(IZelUnknown* boss, ZelIID suite);

} // namespace gridmere
