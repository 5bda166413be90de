// The shared library itself: loading and unloading do nothing; the exports
// come from the core.
#include "Installer/Matchwell/RegexFunctions.h"
