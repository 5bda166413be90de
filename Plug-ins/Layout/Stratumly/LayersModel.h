// What the "Layers" palette's parts share: the front document, view and
// active layer, the palette and its list box, the palette's selection, and
// the builders of the layer commands, so that a button, a drag, a cell and
// a menu item do the same thing. Builders hand back a new command (one
// reference, the caller processes and releases it) or null when there is
// nothing to do; none changes the document itself.
#pragma once

#include "Plug-ins/Layout/Stratumly/StratumlyIDs.h"

#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/ListWidgets.h"

#include <vector>

namespace stratumly {

using vistrel::IIconSuiteData;
using vistrel::IListBoxController;
using vistrel::ITextTruncation;
using vistrel::ITip;

constexpr int32_t kNormalRowHeight = 19;
constexpr int32_t kSmallRowHeight = 12;

// The front document's root, or an empty reference.
UIDRef FrontDocument();
// The front layout view's data (its active layer), or null.
InterfacePtr<ILayoutControlData> FrontLayoutData();
// The front view's active layer, or kInvalidUID.
UID ActiveLayer();
bool IsOptionAltKeyPressed();
bool IsCommandKeyPressed();

// The palette shown with that widget ID, one reference, or null.
IControlView* QueryPalettePanel(WidgetID id);
// The palette's list box (no reference), or null.
IControlView* ListBoxOf(IControlView* palette);
// A layer's data, or null.
InterfacePtr<IDocumentLayer> LayerData(const UIDRef& layer);
// The layer a row stands for (its UID data), or an empty reference.
UIDRef RowLayer(IControlView* row);
// The number of layers of the front document matching the filters.
int32_t CountLayers(const LayerFilters& filters);
int32_t CountListedLayers();

// The palette's selected rows, top to bottom, and their layers (on the
// front document's database), parallel. Empty without the palette.
void GetSelectedLayers(std::vector<int32_t>& rows, UIDList& layers, IControlView* palette);

bool16 CanDeleteSelectedLayers(IControlView* palette);
bool16 CanDuplicateLayers();

// Mode 0 plain, 1 directly above the active layer, 2 directly below it.
ICommand* MakeNewLayerCommand(int32_t mode);
ICommand* MakeDuplicateLayersCommand(IControlView* palette);
// Asks before deleting layers that hold something when `warn` is set.
ICommand* MakeDeleteLayersCommand(bool warn, IControlView* palette);
ICommand* MakeMergeLayersCommand(IControlView* palette);
// A named group (possibly empty) that shows, hides, locks or unlocks the
// listed layers as the kind says, keeping `kept`.
ICommand* MakeVisibilityLockCommand(UID kept, int32_t kind);
// Delete Unused Layers: every listed deletable layer that holds nothing,
// bottom up, keeping at least one listed deletable layer; null for none.
ICommand* MakeDeleteUnusedLayersCommand();

// Opens the Layer Options dialog for an action (New Layer, Layer Options,
// Duplicate Layer) and a placement mode.
void OpenLayerOptionsDialog(ActionID action, int32_t mode, IControlView* palette);

// A new command group with the name (translated; empty: none).
ICommand* NewCommandGroup(const char* nameKey);
void AppendCommand(ICommand* group, ICommand* command);
int32_t CountCommands(ICommand* group);
// A command of the class on the layers with the flag (0x307, 0x308, 0x30d,
// 0x30e).
ICommand* MakeFlagCommand(ClassID cls, const UIDList& layers, bool value);

} // namespace stratumly
