// The selection layer's part of the host: the selection manager on the
// application, the abstract selection (class 0x19d), the layout selection
// (0x2c60) with its target, selected items and graphic-attribute target,
// the document and session defaults (0x199, 0x19c) with their defaults
// suite, and the suite extensions that resource 529 pairs with suites.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/ISelection.h"

namespace host {

constexpr ImplementationID kSelectionManagerImpl{0xffc5};
constexpr ImplementationID kSelectionObserverImpl{0xfff7};
constexpr ImplementationID kLayoutTargetImpl{0xfff8};
constexpr ImplementationID kSelectedItemsImpl{0xfff9};
constexpr ImplementationID kGraphicAttributeTargetImpl{0xfffa};
constexpr ImplementationID kDefaultsSuiteImpl{0xfffb};
constexpr ImplementationID kDefaultsDatabaseImpl{0xfffc};
constexpr ImplementationID kAbstractSelectionImpl{0xfffd};

// Placing files (PlacePart.cpp): the plain place options, the session
// workspace's place preferences and the place utility.
constexpr ImplementationID kPlacePreferencesImpl{0x7f100};
constexpr ImplementationID kPlaceUtilsImpl{0x7f101};
// The front selection plug-ins ask (ISelection.h).
constexpr ImplementationID kFrontSelectionImpl{0x7f111};

// The objects by ID and the selection utilities (SelectionUtilsPart.cpp):
// the pointer tool.
constexpr ImplementationID kUtilityServicesImpl{0x7f022};
constexpr ImplementationID kPointerToolImpl{0x7f023};
constexpr ImplementationID kSelectionUtilsImpl{0x7f024};
constexpr ImplementationID kViewHookUtilsImpl{0x7fb00};

// Empty text on success. Registers after the layout layer, with the place part.
std::string RegisterSelectionPart(HostRegistrar& registrar);
std::string RegisterPlacePart(HostRegistrar& registrar);
std::string RegisterSelectionUtilsPart(HostRegistrar& registrar);

// The table plug-in's table selection (class 0xb605) as its ITableSelection
// (0xb618), one reference; null without the plug-in. The selection manager
// keeps it with the other concrete selections.
IZelUnknown* QueryTableSelection();

// The active selection (the abstract selection boss), one reference; from
// the first request on, the highlight messages on its subject are shown in
// the front view.
IZelUnknown* QueryActiveSelection();
// The highlighters of the concrete selections paint over a drawing (a
// hooked view's).
void DrawSelectionHighlights(GraphicsData* gd);

// Whether the pointer tool is in use (a host without a toolbox keeps it so
// unless a test says otherwise).
void SetPointerToolInUse(bool inUse);

} // namespace host
