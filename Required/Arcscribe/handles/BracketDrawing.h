// Drawing the handles of text on a path through the host's graphics port,
// whose user space is the pasteboard (the view's matrix set on the port).
// The order of the calls is part of the look: the box is filled white
// inside a save and restore and then outlined in the colour in force, so an
// overset end bracket's box is outlined in red while a threaded one's
// arrow is drawn in the port's own colour.
#pragma once

#include "Platform/Public/GraphicsData.h"
#include "Required/Arcscribe/data/IArcscribeData.h"
#include "Required/Arcscribe/handles/BracketShapes.h"

#include <vector>

namespace arcscribe {

// What chooses a box's content: whether the path item has a ghost spline
// and the port state flags of its text frame.
struct HandleState {
    bool ghostSpline = false;
    int32_t flags = 0;
};

// The handles' context of a path item drawn with gd: its inner-to-pasteboard
// matrix, the drawing's matrix and the text band of its align option (of
// align instead, when given: a range being dragged before it is stored).
BracketContext ContextOf(IZelUnknown* pathItem, const GraphicsData& gd, int32_t align = 0);

// Whether the path item has a ghost spline; its port state flags into flags.
bool GetPortFlags(IZelUnknown* pathItem, int32_t* flags);

// Adds a bracket's line, or its box outline, to the current path.
void PathBracketLine(IGraphicsPort* port, const BracketContext& context, const ArcscribePathGeometry& range, int32_t kind);
void PathBracketBox(IGraphicsPort* port, const BracketContext& context, const ArcscribePathGeometry& range, int32_t kind);

void DrawBracket(IGraphicsPort* port, const BracketContext& context, const ArcscribePathGeometry& range, int32_t kind,
                 const HandleState& state);
void DrawCenterBracket(IGraphicsPort* port, const BracketContext& context, const ArcscribePathGeometry& range);
// The start and end brackets' lines and box outlines (and the centre
// bracket's when asked) as straight pieces in pasteboard points, in pairs of
// ends: what a tracker's feedback shows of them.
std::vector<ZelPoint> BracketOutlines(const BracketContext& context, const ArcscribePathGeometry& range, bool centre);

// The three handles of a selected path item that carries text (start, end,
// centre), from its range and align option; nothing without IArcscribeData.
void DrawHandles(IZelUnknown* pathItem, GraphicsData* gd);

} // namespace arcscribe
