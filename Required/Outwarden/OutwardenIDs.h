// IDs of the export plug-in Outwarden (plug-in 0x7801, IDs 0x7800-0x78ff).
// The numbers other plug-ins name (the provider service, its provider
// implementation, the export preferences) are in the SDK's
// IExportProvider.h.
#pragma once

#include "Platform/Public/IExportProvider.h"

namespace outwarden {

constexpr PluginID kOutwardenPluginID{0x7801};

// Classes.
constexpr ClassID kExportActionBoss{0x7808};
constexpr ClassID kSetExportPrefsCmdBoss{0x7806};
constexpr ClassID kExportSaveDialogBoss{0x7809};

// Implementations.
constexpr ImplementationID kExportActionImpl{0x7802};
constexpr ImplementationID kExportDispatchImpl{0x7803};
constexpr ImplementationID kSetExportPrefsCmdImpl{0x780b};
constexpr ImplementationID kExportSaveDialogImpl{0x780d};
// The file last exported from a document, kept with its workspace.
constexpr ImplementationID kLastExportFileImpl{0x780f};
// The dispatcher's own service provider (it announces 0x7802).
constexpr ImplementationID kExportDispatchProviderImpl{0x7810};

// Interfaces.
constexpr ZelIID IID_ILASTEXPORTFILE{0x7803};

// The File menu's "Export..." action.
constexpr ActionID kExportActionID{0x7801};

// The integer data of the save dialog (IIntData 0x1002): the chosen type,
// 0 for the first listed.
// The string list of the save dialog (IStringListData 0x102b): the shown
// names of the types, then their extensions, as many of each.

} // namespace outwarden
