/*
 * Keeps one ordered table that pairs registration functions with their sub-layers, and runs it
 * against a host. The host program, the benches and the ID block test all draw on this table, so a
 * row added here reaches each of them. Registration has to come before StartUp.
 */
#include "Platform/Host/Program/HostParts.h"

#include "Platform/Host/Attributes/AttributesPart.h"
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Database/DatabasePart.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Images/ImagesPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Layout/PathGeometry.h"
#include "Platform/Host/Scripting/ScriptingPart.h"
#include "Platform/Host/Selection/SelectionPart.h"
#include "Platform/Host/Structure/StructurePart.h"
#include "Platform/Host/Text/CompositeFontLoad.h"
#include "Platform/Host/Text/FontsPart.h"
#include "Platform/Host/Text/LinguisticPart.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Host/Text/TextHits.h"
#include "Platform/Host/Tools/ToolsPart.h"
#include "Platform/Vistrel/VistrelPart.h"

namespace host {

// The ID block test walks these rows itself and charges new private IDs to the row's layer, so a
// class first registered by a kText row must lie in a kText block.
std::span<const HostPart> HostPartList()
{
    // Static storage keeps the returned span valid after the call; a local array would leave it
    // dangling.
    static constexpr HostPart kParts[] = {
        {SubLayer::kDatabase, &RegisterDatabasePart},
        {SubLayer::kCommands, &RegisterCommandsPart},
        {SubLayer::kAttributes, &RegisterAttributesPart},
        {SubLayer::kDocuments, &RegisterDocumentsPart},
        {SubLayer::kStructure, &RegisterStructurePart},
        {SubLayer::kImages, &RegisterImagesPart},
        {SubLayer::kText, &RegisterLinguisticPart},
        {SubLayer::kText, &RegisterStoryPart},
        {SubLayer::kText, &RegisterFontsPart},
        {SubLayer::kText, &RegisterFramesPart},
        {SubLayer::kText, &RegisterTextHitTestPart},
        {SubLayer::kText, &RegisterCompositeFontLoadPart},
        {SubLayer::kLayout, &RegisterPathGeometryPart},
        {SubLayer::kLayout, &RegisterLayoutPart},
        {SubLayer::kSelection, &RegisterSelectionPart},
        {SubLayer::kScripting, &RegisterScriptingPart},
        {SubLayer::kTools, &RegisterToolsPart},
        {SubLayer::kWidgets, &vistrel::RegisterVistrelPart},
    };
    return kParts;
}

std::string RegisterHostParts(PlugInHost& host)
{
    // The first error text ends the walk: later parts are not called, and nothing here undoes
    // earlier ones.
    for (const HostPart& part : HostPartList()) {
        std::string error = host.RegisterHostPart(part.registration);
        if (!error.empty())
            return error;
    }
    return {};
}

} // namespace host
