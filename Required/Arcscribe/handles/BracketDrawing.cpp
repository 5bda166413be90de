/*
 * Draws the start, end and centre brackets of a path's text range on a graphics port, and returns
 * the same shapes as line segments. DrawHandles gathers the item and view matrices and the state
 * of the text frame, then draws the start, the end and the centre in that order. Drawing and
 * outlines build their shapes with the same functions from the same context, so they agree. Shape
 * points are in the item's own coordinates and are mapped to the pasteboard as they are added to a
 * path. The Add helpers only extend the port's current path; starting and painting it is left to
 * their callers.
 */
#include "Required/Arcscribe/handles/BracketDrawing.h"

#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>

namespace arcscribe {

namespace {

// The first line's band when the line's own metrics are not at hand: a
// line of the default 12 points.
constexpr double kDefaultAscent = 12 * 0.8;
// The 12 points split into 9.6 above the baseline and 2.4 below it; ContextOf passes the ascent
// negated, as a height above the baseline.
constexpr double kDefaultDescent = 12 * 0.2;

// The thinnest line the device shows: one device pixel. The host's port
// draws nothing for a width of 0, so the hairline is asked for by its width.
void SetHairline(IGraphicsPort* port, const BracketContext& c)
{
    const double scale = std::max(c.view.XScale(), c.view.YScale());
    // At a view scale of 4 the width is 0.25, which the view turns back into 1. A scale of
    // practically 0 would make the division blow up, so it gets a width of 1.
    port->SetLineWidth(scale > 1e-12 ? 1.0 / scale : 1.0);
}

void MoveTo(IGraphicsPort* port, const ZelMatrix& m, const ZelPoint& p)
{
    const ZelPoint q = m.Transform(p);
    port->MoveTo(q.x, q.y);
}

void LineTo(IGraphicsPort* port, const ZelMatrix& m, const ZelPoint& p)
{
    const ZelPoint q = m.Transform(p);
    port->LineTo(q.x, q.y);
}

void AddLine(IGraphicsPort* port, const BracketContext& c, const BracketShapes& s)
{
    MoveTo(port, c.item, s.line[0]);
    LineTo(port, c.item, s.line[1]);
}

// m, o, t, u and back to m.
void AddBox(IGraphicsPort* port, const BracketContext& c, const BracketShapes& s)
{
    MoveTo(port, c.item, s.box[0]);
    LineTo(port, c.item, s.box[1]);
    LineTo(port, c.item, s.box[2]);
    LineTo(port, c.item, s.box[3]);
    // Returns to the first corner with a line, so that stroking draws all four sides without a
    // ClosePath.
    LineTo(port, c.item, s.box[0]);
}

// Leaves the third side open; the ClosePath at the end of DrawBracket adds it.
void AddArrow(IGraphicsPort* port, const BracketContext& c, const BracketShapes& s)
{
    MoveTo(port, c.item, s.arrow[0]);
    LineTo(port, c.item, s.arrow[1]);
    LineTo(port, c.item, s.arrow[2]);
}

void AddPlus(IGraphicsPort* port, const BracketContext& c, const BracketShapes& s)
{
    MoveTo(port, c.item, s.plus[0]);
    LineTo(port, c.item, s.plus[1]);
    MoveTo(port, c.item, s.plus[2]);
    LineTo(port, c.item, s.plus[3]);
}

} // namespace

// An align of 0 stands for the item's own setting, or the baseline when the item has no
// IArcscribeData.
BracketContext ContextOf(IZelUnknown* pathItem, const GraphicsData& gd, int32_t align)
{
    BracketContext c;
    c.item = InnerToPasteboardMatrix(pathItem);
    c.view = gd.GetTransform();
    if (align == 0) {
        align = kAlignBaseline;
        if (InterfacePtr<IArcscribeData> data{pathItem, IArcscribeData::kDefaultIID})
            align = data->GetOptionsPtr()->GetAlign();
    }
    AlignOffsets(align, -kDefaultAscent, kDefaultDescent, &c.first, &c.second);
    return c;
}

// The result tells whether the item has a ghost spline in a database; the flags are a separate
// answer. Once the spline is known the result is true, even if its story or frame can't be found,
// and the flags then stay 0.
bool GetPortFlags(IZelUnknown* pathItem, int32_t* flags)
{
    // Cleared before anything can return, so callers don't read an old value.
    if (flags)
        *flags = 0;
    InterfacePtr<IArcscribeData> data{pathItem, IArcscribeData::kDefaultIID};
    IDataBase* db = ::GetDataBase(pathItem);
    const UID spline = data ? data->GetGhostSplineUID() : kInvalidUID;
    if (!db || spline == kInvalidUID)
        return false;
    InterfacePtr<ITextFrame> frame(db, spline, ITextFrame::kDefaultIID);
    const UID story = frame ? frame->GetStoryUID() : kInvalidUID;
    InterfacePtr<IFrameList> frames(db, story, IFrameList::kDefaultIID);
    InterfacePtr<ITextModel> text(db, story, ITextModel::kDefaultIID);
    if (!frames || !text || !flags)
        return true;
    const int32_t n = frames->FindFrameIndex(spline);
    if (n < 0)
        return true;
    *flags = PortFlags(frames->GetFrameTextStart(n), frames->GetFrameTextSpan(n), text->TotalLength(),
                       n == frames->GetFrameCount() - 1, frames->GetFirstOversetIndex());
    return true;
}

// Adds to the current path without starting or painting it. The port must not be null.
void PathBracketLine(IGraphicsPort* port, const BracketContext& context, const ArcscribePathGeometry& range, int32_t kind)
{
    AddLine(port, context, BuildBracketShapes(range, kind, context));
}

void PathBracketBox(IGraphicsPort* port, const BracketContext& context, const ArcscribePathGeometry& range, int32_t kind)
{
    AddBox(port, context, BuildBracketShapes(range, kind, context));
}

void DrawBracket(IGraphicsPort* port, const BracketContext& context, const ArcscribePathGeometry& range, int32_t kind,
                 const HandleState& state)
{
    if (!port)
        return;
    // Set before the first GSave, so the width holds through each GRestore below.
    SetHairline(port, context);
    port->NewPath();
    const BracketShapes shapes = BuildBracketShapes(range, kind, context);
    AddLine(port, context, shapes);
    port->Stroke();
    port->GSave();
    port->NewPath();

    // Depends on the overset flag alone, so the box is outlined in red even when text after the
    // frame makes the mark inside it an arrow.
    if (state.ghostSpline && kind == kEndBracket && (state.flags & kPortOverset))
        port->SetRGBColor(1, 0, 0);

    AddBox(port, context, shapes);
    // The white fill is wrapped in its own save, because the Stroke after GRestore needs both the
    // outline colour and the box path back.
    port->GSave();
    port->SetRGBColor(1, 1, 1);
    port->Fill();
    port->GRestore();
    port->Stroke();
    port->GRestore();
    // Drops the box, so that the closing stroke and fill below don't paint it again.
    port->NewPath();

    if (state.ghostSpline) {
        if (kind == kEndBracket) {
            // Text after the frame takes precedence over overset: with both flags set the arrow is
            // added and the plus is not.
            if (state.flags & kPortTextAfter) {
                AddArrow(port, context, shapes);
            } else if (state.flags & kPortOverset) {
                port->GSave();
                port->SetRGBColor(1, 0, 0);
                AddPlus(port, context, shapes);
                port->Stroke();
                // The plus is painted and cleared here, so the ClosePath and Fill meant for the
                // arrow don't get it.
                port->NewPath();
                port->GRestore();
            }
        } else if (state.flags & kPortTextBefore) {
            AddArrow(port, context, shapes);
        }
    }

    // The arrow, when one was added.
    port->ClosePath();
    port->Stroke();
    port->Fill();
    port->NewPath();
}

void DrawCenterBracket(IGraphicsPort* port, const BracketContext& context, const ArcscribePathGeometry& range)
{
    if (!port)
        return;
    const CenterShape shape = BuildCenterShape(range, context);
    SetHairline(port, context);
    port->NewPath();
    MoveTo(port, context.item, shape.line[0]);
    LineTo(port, context.item, shape.line[1]);
    MoveTo(port, context.item, shape.tick[0]);
    LineTo(port, context.item, shape.tick[1]);
    port->Stroke();
}

// Every two successive points form one segment, in pasteboard coordinates. A bracket gives its
// line and four box sides, 10 points, so the result has 20 points, or 24 with the centre.
std::vector<ZelPoint> BracketOutlines(const BracketContext& context, const ArcscribePathGeometry& range, bool centre)
{
    std::vector<ZelPoint> out;
    const auto piece = [&](const ZelPoint& a, const ZelPoint& b) {
        out.push_back(context.item.Transform(a));
        out.push_back(context.item.Transform(b));
    };
    for (const int32_t kind : {kStartBracket, kEndBracket}) {
        const BracketShapes s = BuildBracketShapes(range, kind, context);
        piece(s.line[0], s.line[1]);
        for (int i = 0; i < 4; ++i)
            piece(s.box[i], s.box[(i + 1) % 4]);
    }
    if (centre) {
        const CenterShape c = BuildCenterShape(range, context);
        piece(c.line[0], c.line[1]);
        piece(c.tick[0], c.tick[1]);
    }
    return out;
}

void DrawHandles(IZelUnknown* pathItem, GraphicsData* gd)
{
    InterfacePtr<IArcscribeData> data{pathItem, IArcscribeData::kDefaultIID};
    if (!data || !gd || !gd->GetGraphicsPort())
        return;
    const BracketContext context = ContextOf(pathItem, *gd);
    const ArcscribePathGeometry& range = data->GetRangePtr()->geometry;
    HandleState state;
    state.ghostSpline = GetPortFlags(pathItem, &state.flags);
    IGraphicsPort* port = gd->GetGraphicsPort();
    DrawBracket(port, context, range, kStartBracket, state);
    DrawBracket(port, context, range, kEndBracket, state);
    DrawCenterBracket(port, context, range);
}

} // namespace arcscribe
