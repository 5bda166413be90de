// Method tables of broker stream instances. A stream handle carries its
// signature (the text the broker gives it) after its primary part and a method
// table pointer after that; the table is looked up once per signature and kind
// through the container's GetMethod, cached in a node from the broker's memory,
// and looked up again when the broker's unregister count moves. The caches are
// freed when the glue terminates.
#pragma once

#include "Workgroup/Shared/WrenloClient.h"

enum class WrenloStreamKind { Simple, Rewindable, Positionable };

// Procedures of each kind, in table order.
enum WrenloSimpleStreamMethod { kWrenloStreamRead, kWrenloStreamWrite };
enum WrenloRewindableStreamMethod { kWrenloStreamCreateIndependentlyRewindable, kWrenloStreamRewind };
enum WrenloPositionableStreamMethod {
    kWrenloStreamCreateIndependentlyPositionable,
    kWrenloStreamMark,
    kWrenloStreamSeek
};

// Points the stream's method table at the cached procedures of the kind and
// returns them. Throws JVRException "couldn't get signature" for a null stream
// or signature, "couldn't initialize v-table" when a procedure is missing, and
// std::bad_alloc when no node can be allocated.
const WrenloProc* WrenloSetStreamVTab(WrenloInstance* stream, WrenloStreamKind kind);
