// The tools layer of the host: the tool manager (IToolManager 0x134 on the
// application) whose first tool is the pointer tool, the tracker registry
// (host-private 0x7fd00 on the application) filled by plug-ins' tracker
// registrations (0x135), the tool registration that reads a plug-in's
// resource 506 (0x19e, its provider 0x1d4), the event handler (0x152) and
// feedback (0x1637) that tracker classes carry, and the layout view's event
// handler, which gives a press to the tracker of the tool in use; the zoom
// command (0x647) that sets a layout view's scale; the tool change (0x141);
// the gradient service (0x550c) on the active selection.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"

#include <string>

namespace host {

constexpr ImplementationID kToolManagerImpl{0x7fd02};
constexpr ImplementationID kTrackerRegistryImpl{0x7fd03};
constexpr ImplementationID kToolUtilsImpl{0x7fd04};
constexpr ImplementationID kViewEventHandlerImpl{0x7fd05};
// The gradient service (0x550c on the abstract selection).
constexpr ImplementationID kGradientFillSuiteImpl{0x7fd06};
// The page-item transform command (class 0x2c44) and its data (0x2c28).
constexpr ImplementationID kTransformPageItemsCmdImpl{0x7fd07};
constexpr ImplementationID kTransformCmdDataImpl{0x7fd08};
// The tool change (class 0x141) and its data (0x1013).
constexpr ImplementationID kSetToolCmdImpl{0x7fd09};
constexpr ImplementationID kToolChangeDataImpl{0x7fd0a};
// The zoom command (class 0x647) and its data (0x61d).
constexpr ImplementationID kZoomCmdImpl{0x7f150};
constexpr ImplementationID kZoomCmdDataImpl{0x7f151};

// Empty text on success.
std::string RegisterToolsPart(HostRegistrar& registrar);

} // namespace host
