// Every sub-layer's part of the host, registered in dependency order: what a
// host (the host program, a test) calls before it loads plug-ins.
#pragma once

#include "Platform/Host/Model/IDBlocks.h"
#include "Platform/Host/Model/PlugInHost.h"

#include <span>

namespace host {

// One sub-layer's registration, in the order RegisterHostParts runs them.
struct HostPart {
    SubLayer layer;
    std::string (*registration)(HostRegistrar&);
};
std::span<const HostPart> HostPartList();

// Database, commands and notification, attributes, documents, structure
// (links, page items), images, linguistic services, layout (drawing, windows),
// selection, scripting, widgets. Empty text on success.
std::string RegisterHostParts(PlugInHost& host);

} // namespace host
