// The interface helpers every plug-in compiles: the
// implementation base lives in the SDK, shared with the host's own classes.
#pragma once

#include "Platform/Public/ZelImplementation.h"
