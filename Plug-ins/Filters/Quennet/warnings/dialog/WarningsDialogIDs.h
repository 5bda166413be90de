// The IDs of the Conversion Warnings dialog (plug-in 0x12201).
#pragma once

#include "Plug-ins/Filters/Quennet/ConversionProgress.h"

#include "Platform/Vistrel/VistrelInterfaces.h"

namespace quennet {

constexpr PluginID kQuennetPluginID{0x12201};
constexpr ClassID kWarningDialogBoss{0x12205};
// The command that opens the dialog on its string data (0x1007).
constexpr ImplementationID kOpenWarningsDlgCmdImpl{0x12202};
constexpr ImplementationID kWarningDialogControllerImpl{0x12203};
constexpr ImplementationID kWarningDialogObserverImpl{0x12204};
// The dialog's view resource, found through the locale index 2201.
constexpr uint32_t kWarningsDialogView = 2201;
// Close is the dialog's OK button: it closes it.
constexpr WidgetID kWarningsCloseWidget = kOKButtonWidgetID;
constexpr WidgetID kWarningsSaveWidget{0x12201};
constexpr WidgetID kWarningsTextWidget{0x12203};

} // namespace quennet
