// The readers built into the engine, in the order the manager asks them.
#include "Platform/Orvelle/ReaderManager.h"

namespace orvelle {

std::vector<const ReaderKind*> BuiltInReaderKinds() { return {}; }

} // namespace orvelle
