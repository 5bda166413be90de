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
#include "Platform/Host/Text/FontsPart.h"
#include "Platform/Host/Text/LinguisticPart.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Vistrel/VistrelPart.h"

namespace host {

std::string RegisterHostParts(PlugInHost& host)
{
    for (auto part : {&RegisterDatabasePart, &RegisterCommandsPart, &RegisterAttributesPart, &RegisterDocumentsPart,
                      &RegisterStructurePart, &RegisterImagesPart, &RegisterLinguisticPart, &RegisterStoryPart, &RegisterFontsPart,
                      &RegisterPathGeometryPart, &RegisterLayoutPart, &RegisterSelectionPart, &RegisterScriptingPart,
                      &vistrel::RegisterVistrelPart}) {
        std::string error = host.RegisterHostPart(part);
        if (!error.empty())
            return error;
    }
    return {};
}

} // namespace host
