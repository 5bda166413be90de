// The shared library itself: its exports come from the core. Loading it runs
// nothing; the registry script is imported only when VMImportRegistryScript
// is called.
#include "Legacy/SpooldenApi.h"
