// Vistrel's menus, actions and event handlers, and the application's main
// window and modal state:
//
// - the menu and action manager (IActionManager 0xd204 on the application),
//   filled on first use by the providers of the action and menu
//   registration services (host implementations 0xd207 and 0xd20b), whose
//   registrations (0xd204 under IID 0xd206, 0xd20a under IID 0xd20b) hand
//   over their plug-in's resources 509 and 507;
// - the services button (host widget class 0x1108), to which plug-ins add
//   an event handler (IEventHandler 0x108), and ClickWidget, the press of
//   the left mouse button that tests give a widget;
// - the main window (IWindow 0x112 on the application: a hidden window
//   of the Win32 layer, made on first use) and the modal state
//   (IModalDialogState 0x136 on the session), which modal dialogs hold too.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"

#include "Platform/Public/ZelGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vistrel {

constexpr ClassID kServicesButtonWidgetBoss{0x1108};

// Empty text on success; RegisterVistrelPart calls them.
std::string RegisterActionsPart(host::HostRegistrar& registrar);
std::string RegisterApplicationStatePart(host::HostRegistrar& registrar);
// The clipboard's controller on the host object (ClipboardController.cpp).
std::string RegisterClipboardPart(host::HostRegistrar& registrar);

// Presses the left mouse button on the widget: its event handler's answer
// (whether it handled the press), false for a widget without one.
bool ClickWidget(IZelUnknown* widget);

// The event script of pointer and keys at points of a view or widget (its
// window coordinates), through the target's event handler (IEventHandler
// 0x108): a layout view's hands a press to the tracker of the tool in use.
// Each event carries the modifier keys IKeyboardState answers at the time
// (DialogScript::HoldShift, HoldAlt, HoldCommand). Each answers whether the
// handler took the event; false for a target without a handler.
bool PressAt(IZelUnknown* target, const ZelPoint& where);
bool MoveTo(IZelUnknown* target, const ZelPoint& where);
bool ReleaseAt(IZelUnknown* target, const ZelPoint& where);
bool KeyAt(IZelUnknown* target, const ZelPoint& where, uint32_t key);
// The second click of a double click (ButtonDblClk), after a click there.
bool DoubleClickAt(IZelUnknown* target, const ZelPoint& where);
// A press at the first point, a move to each further one and the release at
// the last (a click for one point): whether the press was taken.
bool DragAlong(IZelUnknown* target, const std::vector<ZelPoint>& points);

} // namespace vistrel
