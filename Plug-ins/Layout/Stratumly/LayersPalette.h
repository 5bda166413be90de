// The "Layers" palette's widget tree and its rows (LayersPalette.cpp).
#pragma once

#include "Platform/Vistrel/VistrelInterfaces.h"

namespace stratumly {

// Shows the palette (made the first time), one reference, or null.
IControlView* ShowLayersPalette();
// Rows 12 units high instead of 19; the rows are made again.
void SetSmallRows(IControlView* palette, bool small);
bool HasSmallRows(IControlView* palette);
// A row's cells from its layer; the active-pen cell alone.
void SetRowCells(IControlView* row);
void SetActiveCell(IControlView* row);

} // namespace stratumly
