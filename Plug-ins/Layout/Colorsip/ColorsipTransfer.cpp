// The transfer engine of the pick-up tool: finding and classifying the page
// item under a sample's point, and copying the picked attributes onto a
// target through the host's attribute command; colours and text styles of
// another document are brought into the target's first by the apply command.
#include "Plug-ins/Layout/Colorsip/ColorsipIDs.h"
#include "Plug-ins/Layout/Colorsip/ColorsipTool.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IObjectCopy.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/selection/ITableSelection.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace colorsip {

namespace {

// Points this near an item's outline (pasteboard units) are on it.
constexpr double kOutlineSlop = 2.0;

// The option classes of the stroke and fill groups and the host attribute
// classes that carry them. Options without a host attribute (caps, joins,
// corner effects, line ends) take part in nothing.
struct ClassPair {
    uint32_t option;
    ClassID host;
};
constexpr uint32_t kStrokeColourOption = 0x6e64, kStrokeTintOption = 0x6e66;
constexpr uint32_t kFillColourOption = 0x6e68, kFillTintOption = 0x6e69;
// The text attributes of the colour text is filled and stroked with.
constexpr ClassID kTextFillColourClass{0x1b01}, kTextStrokeColourClass{0x1b12};
const ClassPair kGraphicClasses[] = {
    {kStrokeColourOption, kStrokeColorAttrBoss}, {0x6e65, kStrokeWeightAttrBoss},
    {kStrokeTintOption, kStrokeTintAttrBoss},    {0x6e67, kOverprintStrokeAttrBoss},
    {kFillColourOption, kFillColorAttrBoss},     {kFillTintOption, kFillTintAttrBoss},
    {0x6e6a, kOverprintFillAttrBoss},            {0x6e6d, kMiterLimitAttrBoss},
    {0x6e6e, kStrokeTypeAttrBoss},
};

// The host class of an option class: the graphic attribute that carries
// it, or the class itself (the transparency attributes are their own).
ClassID HostClassOf(ClassID option)
{
    for (const ClassPair& p : kGraphicClasses)
        if (p.option == option.Get())
            return p.host;
    return option;
}

double DistanceToSegment(const ZelPoint& p, const ZelPoint& a, const ZelPoint& b)
{
    const double dx = double(b.x) - double(a.x), dy = double(b.y) - double(a.y);
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((double(p.x) - double(a.x)) * dx + (double(p.y) - double(a.y)) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double cx = double(a.x) + t * dx - double(p.x), cy = double(a.y) + t * dy - double(p.y);
    return std::sqrt(cx * cx + cy * cy);
}

ZelPoint Bezier(const ZelPoint& a, const ZelPoint& b, const ZelPoint& c, const ZelPoint& d, double t)
{
    const double u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    return ZelPoint{w0 * double(a.x) + w1 * double(b.x) + w2 * double(c.x) + w3 * double(d.x),
                    w0 * double(a.y) + w1 * double(b.y) + w2 * double(c.y) + w3 * double(d.y)};
}

// The distance from the point to the item's outline: its paths' segments
// (curves flattened), or the edges of its bounds for an item without paths.
double DistanceToOutline(const UIDRef& item, const ZelPoint& p)
{
    double best = INFINITY;
    InterfacePtr<IPathGeometry> paths(item, IPathGeometry::kDefaultIID);
    for (int32_t path = 0, n = paths ? paths->GetNumPaths() : 0; path < n; ++path) {
        std::vector<ZelPathPoint> points;
        if (!paths->GetPathPoints(path, points) || points.empty())
            continue;
        const size_t count = points.size(), segments = paths->IsPathOpen(path) ? count - 1 : count;
        for (size_t i = 0; i < segments; ++i) {
            const ZelPathPoint& from = points[i];
            const ZelPathPoint& to = points[(i + 1) % count];
            ZelPoint last = from.GetAnchorPoint();
            constexpr int kPieces = 16;
            for (int k = 1; k <= kPieces; ++k) {
                const ZelPoint next =
                    Bezier(from.GetAnchorPoint(), from.GetRightDirPoint(), to.GetLeftDirPoint(), to.GetAnchorPoint(),
                           double(k) / kPieces);
                best = std::min(best, DistanceToSegment(p, last, next));
                last = next;
            }
        }
    }
    if (std::isfinite(best))
        return best;
    InterfacePtr<IGeometry> geometry(item, IGeometry::kDefaultIID);
    if (!geometry)
        return best;
    const ZelRect r = geometry->GetBounds();
    const ZelPoint tl{r.left, r.top}, tr{r.right, r.top}, br{r.right, r.bottom}, bl{r.left, r.bottom};
    return std::min({DistanceToSegment(p, tl, tr), DistanceToSegment(p, tr, br), DistanceToSegment(p, br, bl),
                     DistanceToSegment(p, bl, tl)});
}

bool Near(const ZelRect& r, const ZelPoint& p, double slop)
{
    const double left = std::min(double(r.left), double(r.right)), right = std::max(double(r.left), double(r.right));
    const double top = std::min(double(r.top), double(r.bottom)), bottom = std::max(double(r.top), double(r.bottom));
    return double(p.x) >= left - slop && double(p.x) <= right + slop && double(p.y) >= top - slop &&
           double(p.y) <= bottom + slop;
}

// The topmost page item of the spread (one that keeps graphic attributes)
// whose bounds, widened by the outline's slop, hold the point. The spread's
// children are asked from the top down, so a click costs the items above
// the one found.
UIDRef TopItemAt(IDataBase* db, UID spread, const ZelPoint& p)
{
    InterfacePtr<IHierarchy> tree(db, spread, IHierarchy::kDefaultIID);
    for (int32_t i = tree ? tree->GetChildCount() - 1 : -1; i >= 0; --i) {
        const UIDRef child(db, tree->GetChildUID(i));
        InterfacePtr<IGraphicAttributeList> attributes(child, IGraphicAttributeList::kDefaultIID);
        InterfacePtr<IGeometry> geometry(child, IGeometry::kDefaultIID);
        if (attributes && geometry && Near(geometry->GetBounds(), p, kOutlineSlop))
            return child;
    }
    return UIDRef();
}

UIDRef ItemOf(IColorsipSampleKind* sample)
{
    InterfacePtr<IColorsipSampleItem> item(sample, IID_ICOLORSIPSAMPLEITEM);
    return item ? item->GetItem() : UIDRef();
}

// The swatch or text style of the source database as the target database
// has it, made there by the apply command when the target has none of its
// name; an invalid UID when it cannot be brought across.
UID BringAcross(IDataBase* source, UID swatch, IDataBase* target)
{
    if (source == target)
        return swatch;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kColorsipApplyCmdBoss));
    InterfacePtr<IColorsipApplyCmdData> data(cmd, IID_ICOLORSIPAPPLYCMDDATA);
    if (!cmd || !data)
        return kInvalidUID;
    data->Set(source, target);
    cmd->SetItemList(UIDList(source, {swatch}));
    if (CmdUtils::ProcessCommand(cmd) != 0)
        return kInvalidUID;
    const UIDList* copied = cmd->GetItemList();
    return copied && copied->Length() > 0 ? (*copied)[0] : kInvalidUID;
}

// The story the item shows: its text content's text frame (or the item
// itself, a text frame) and that frame's story; the empty reference when
// it shows none.
UIDRef StoryOf(const UIDRef& item, UID* frameOut = nullptr)
{
    InterfacePtr<IGraphicFrameData> content(item, IGraphicFrameData::kDefaultIID);
    UID frame = content && content->HasContent() ? content->GetContentUID() : kInvalidUID;
    if (frame == kInvalidUID) // a text frame itself
        if (InterfacePtr<ITextFrame> own(item, ITextFrame::kDefaultIID); own)
            frame = item.GetUID();
    InterfacePtr<ITextFrame> text(item.GetDataBase(), frame, ITextFrame::kDefaultIID);
    const UID story = text ? text->GetStoryUID() : kInvalidUID;
    if (story == kInvalidUID)
        return UIDRef();
    if (frameOut)
        *frameOut = frame;
    return UIDRef(item.GetDataBase(), story);
}

// The character under the point among the lines the item's text frame
// holds: the line whose band holds the point, then the glyph whose advance
// holds it; before a line's first glyph its first character, past its last
// its last character. -1 when no line of the frame holds the point. Costs
// the frame's lines, not the story.
int32_t CharacterAt(const UIDRef& item, const ZelPoint& p)
{
    UID frame = kInvalidUID;
    const UIDRef story = StoryOf(item, &frame);
    InterfacePtr<IFrameList> frames(story, IFrameList::kDefaultIID);
    if (!frames)
        return -1;
    InterfacePtr<IWaxStrand> wax(frames->QueryWaxStrand());
    InterfacePtr<IParcelList> parcels(frames->QueryParcelList());
    const int32_t n = frames->FindFrameIndex(frame);
    const int32_t start = n >= 0 ? frames->GetFrameTextStart(n) : -1;
    if (!wax || !parcels || start < 0)
        return -1;
    for (int32_t line = wax->FindLine(start), count = wax->GetLineCount(); line >= 0 && line < count; ++line) {
        InterfacePtr<IWaxLine> l(wax->QueryNthLine(line));
        if (!l || l->GetFrameUID() != frame)
            break;
        InterfacePtr<IParcel> parcel(parcels->QueryParcel(l->GetParcelIndex()));
        if (!parcel)
            continue;
        const ZelPoint q = parcel->GetParcelMatrix().Inverse().Transform(p);
        const double x = double(q.x) - double(l->GetLeft()), y = double(q.y);
        if (y < double(l->GetTop()) || y > double(l->GetBottom()) || x < 0 || x > double(l->GetWidth()) ||
            l->GetTextSpan() <= 0)
            continue;
        int32_t found = l->GetTextStart() + l->GetTextSpan() - 1;
        for (int32_t r = 0, runs = l->GetRunCount(); r < runs; ++r) {
            InterfacePtr<IWaxRun> run(l->QueryRun(r));
            for (int32_t g = 0, glyphs = run ? run->GetGlyphCount() : 0; g < glyphs; ++g) {
                const double left = double(run->GetGlyphX(g));
                if (r == 0 && g == 0 && x < left)
                    return l->GetTextStart();
                if (x < left + double(run->GetGlyphWidth(g)))
                    return std::max(run->GetGlyphTextIndex(g), l->GetTextStart());
            }
        }
        return found;
    }
    return -1;
}

// The attributes of the list as the target database may hold them: an
// attribute naming a swatch of another document names the target's copy
// (brought there by the apply command); one naming another object of that
// document (a font, a language ...) is left out, since the target cannot
// resolve it.
AttributeBossList ForDataBase(const AttributeBossList& list, IDataBase* source, IDataBase* target)
{
    if (source == target)
        return list;
    AttributeBossList out;
    for (int32_t i = 0, n = list.CountBosses(); i < n; ++i) {
        InterfacePtr<IZelUnknown> attribute(list.QueryBossN(i, IID_IZELUNKNOWN));
        InterfacePtr<ITextAttrUID> named(attribute, ITextAttrUID::kDefaultIID);
        if (!named || named->Get() == kInvalidUID) {
            out.ApplyAttribute(attribute);
            continue;
        }
        InterfacePtr<ISwatchColor> swatch(source, named->Get(), ISwatchColor::kDefaultIID);
        const UID brought = swatch ? BringAcross(source, named->Get(), target) : kInvalidUID;
        if (brought == kInvalidUID)
            continue;
        InterfacePtr<ITextAttrUID> copy(static_cast<ITextAttrUID*>(CreateObject(list.GetClassN(i), ITextAttrUID::kDefaultIID)));
        if (!copy)
            continue;
        copy->Set(brought);
        out.ApplyAttribute(copy);
    }
    return out;
}

// The list over [start, start + length) of the story through the host's
// text attribute command, with the style (kInvalidUID: none) given first:
// a character style to the range, a paragraph style to its paragraphs.
void ApplyTextAttributes(ITextModel* model, int32_t start, int32_t length, const AttributeBossList& list,
                         UID style = kInvalidUID)
{
    if ((list.CountBosses() == 0 && style == kInvalidUID) || length <= 0)
        return;
    Utils<ITextAttrUtils> utils;
    InterfacePtr<ICommand> cmd(utils ? utils->MakeApplyAttributesCmd(model, start, length, 0, 0) : nullptr);
    InterfacePtr<IAttributeListData> data(cmd, IAttributeListData::kDefaultIID);
    if (!data)
        return;
    data->SetStyle(style);
    data->GetAttributeList()->ApplyAttributes(&list);
    CmdUtils::ProcessCommand(cmd);
}

// The picked style as the target database has it when the group asks for
// styles: the same UID in its own document, else the one the apply command
// brings across; kInvalidUID when none was picked or it cannot be had.
UID StyleFor(IColorsipGroupPrefs* group, UID style, IDataBase* source, IDataBase* target)
{
    if (!group || !group->GetStyleFlag() || style == kInvalidUID)
        return kInvalidUID;
    return BringAcross(source, style, target);
}

// The stroke types of a table's cells and the graphic stroke-type classes
// they are as page-item attributes.
struct StrokeTypePair {
    int32_t cell;
    uint32_t graphic;
};
constexpr StrokeTypePair kStrokeTypes[] = {{1, 0x5a29}, {2, 0xb007}, {3, 0xb004}, {4, 0xb006},
                                           {5, 0xb005}, {6, 0xb009}, {7, 0xb008}};

// The cell stroke type of a graphic stroke-type class; -1 for one no cell
// stroke has.
int32_t CellStrokeType(uint32_t graphicType)
{
    for (const StrokeTypePair& p : kStrokeTypes)
        if (p.graphic == graphicType)
            return p.cell;
    return -1;
}

bool SameStroke(const gridmere::CellStrokeInfo& a, const gridmere::CellStrokeInfo& b)
{
    constexpr double kClose = 1e-8;
    return std::fabs(double(a.weight) - double(b.weight)) < kClose && a.color == b.color &&
           a.strokeType == b.strokeType && std::fabs(double(a.tint) - double(b.tint)) < kClose &&
           a.overprint == b.overprint;
}

// The table and cell area a sample's table target holds, with the table's
// model and commands; empty when the sample holds no table or it is gone.
struct SampledTable {
    explicit SampledTable(IColorsipSampleKind* sample)
    {
        InterfacePtr<gridmere::ITableTarget> target(sample, gridmere::ITableTarget::kDefaultIID);
        if (!target)
            return;
        table = target->GetTableRef();
        area = target->GetArea();
        grid = InterfacePtr<gridmere::IGridmere>(target->QueryTable());
        commands = InterfacePtr<gridmere::ITableCommands>(grid, gridmere::ITableCommands::kDefaultIID);
        cells = InterfacePtr<gridmere::ITableCellStore>(grid, gridmere::ITableCellStore::kDefaultIID);
    }
    explicit operator bool() const { return grid && commands && cells; }

    UIDRef table;
    GridArea area;
    InterfacePtr<gridmere::IGridmere> grid;
    InterfacePtr<gridmere::ITableCommands> commands;
    InterfacePtr<gridmere::ITableCellStore> cells;
};

// The table cell under the point among the table frames the item's text
// frame shows: the table and the area of the anchor cell there. Asks the
// frames of the tables of the item's story, each frame once, not their
// rows or cells.
bool TableCellAt(const UIDRef& item, const ZelPoint& p, UIDRef* table, GridArea* area)
{
    UID frame = kInvalidUID;
    const UIDRef story = StoryOf(item, &frame);
    InterfacePtr<gridmere::ITableTextRanges> tables(story, gridmere::ITableTextRanges::kDefaultIID);
    for (int32_t t = 0, n = tables ? tables->GetTableCount() : 0; t < n; ++t) {
        InterfacePtr<gridmere::IGridmere> grid(tables->QueryTable(t));
        InterfacePtr<gridmere::ITableFrameList> frames(grid, gridmere::ITableFrameList::kDefaultIID);
        for (int32_t row = 0, rows = grid ? grid->GetRowCount() : 0; frames && row < rows;) {
            InterfacePtr<gridmere::ITableLayout> layout(frames->QueryLayoutForRow(row));
            const GridArea shown = layout ? layout->GetGridArea() : GridArea();
            if (!layout || shown.bottomRow <= row)
                break; // rows no frame shows yet
            row = shown.bottomRow;
            if (layout->GetParcelFrameRef().GetUID() != frame)
                continue;
            const ZelPoint q = layout->GetInnerToPasteboard().Inverse().Transform(p);
            if (!Near(layout->GetBounds(), q, 0))
                continue;
            const gridmere::TableHit hit = layout->HitTest(q);
            if ((hit.zone != 0 && hit.zone != 1) || !grid->IsValidAddress(GridAddress(hit.row, hit.column)))
                continue;
            *table = ::GetUIDRef(grid);
            *area = grid->GetCellArea(grid->GetAnchor(GridAddress(hit.row, hit.column)));
            return true;
        }
    }
    return false;
}

class CColorsipTransfer final : public CZelImplementation<IColorsipTransfer> {
public:
    explicit CColorsipTransfer(IZelUnknown* boss) : CZelImplementation(boss) {}

    void Apply(IColorsipSampleKind* source, IColorsipSampleKind* target) override
    {
        if (!source || !target)
            return;
        const int32_t from = source->GetKind(), to = target->GetKind();
        if (to == kColorsipTableCell) {
            if (from == kColorsipTableCell || from == kColorsipItemOutline || from == kColorsipItemInside)
                ApplyToTableCells(source, target);
            return;
        }
        if (to == kColorsipText) {
            if (from == kColorsipText) {
                ApplyTextToText(source, target);
            } else if (from == kColorsipItemOutline) {
                ApplyColourToText(source, target, kStrokeColorAttrBoss);
            } else if (from == kColorsipItemInside) {
                // With the shift flag the part picked stands for the one colour.
                ApplyColourToText(source, target, kFillColorAttrBoss);
                if (!m_shift)
                    ApplyColourToText(source, target, kStrokeColorAttrBoss);
            }
            return;
        }
        if ((from != kColorsipItemOutline && from != kColorsipItemInside) ||
            (to != kColorsipItemOutline && to != kColorsipItemInside))
            return;
        ApplyGraphicAttributes(source, target, to);
    }

    void Locate(IColorsipSampleKind* sample, IZelUnknown* layoutView) override
    {
        InterfacePtr<IColorsipSampleItem> data(sample, IID_ICOLORSIPSAMPLEITEM);
        if (!data)
            return;
        InterfacePtr<ILayoutView> view(layoutView, ILayoutView::kDefaultIID);
        if (!view) {
            Utils<IFrontDocUtils> utils;
            InterfacePtr<IZelUnknown> front(utils ? utils->QueryFrontView() : nullptr);
            view = InterfacePtr<ILayoutView>(front, ILayoutView::kDefaultIID);
        }
        if (!view)
            return;
        const ZelPoint p = data->GetPoint();
        const UIDRef item = TopItemAt(view->GetDataBase(), view->GetSpread(), p);
        if (item.GetDataBase() == nullptr) {
            Clear(sample);
            return;
        }
        data->SetItem(item);
        sample->SetKind(Classify(sample, item, p));
        if (sample->GetKind() == kColorsipText)
            PickUpText(sample, item, p);
        else if (sample->GetKind() == kColorsipTableCell)
            PickUpTableCell(sample);
    }

    void Clear(IColorsipSampleKind* sample) override
    {
        if (!sample)
            return;
        if (InterfacePtr<IColorsipSampleItem> data(sample, IID_ICOLORSIPSAMPLEITEM); data)
            data->ClearItem();
        sample->SetKind(kColorsipNothing);
    }

    void SetShiftFlag(int16_t shift) override { m_shift = shift; }
    int16_t GetShiftFlag() override { return m_shift; }
    void ReleaseCaches() override {}
    IColorsipSampleKind* QueryPickupSample() override { return colorsip::QueryPickupSample(); }

    // The selected page items that keep graphic attributes take what was
    // picked up, as a click on each would give them (the part picked
    // standing for the part clicked); the scope says whether there were any.
    void ApplyToSelection(IColorsipSampleKind* pickup) override
    {
        InterfacePtr<IColorsipApplyScope> scope(pickup, IID_ICOLORSIPAPPLYSCOPE);
        const int32_t kind = pickup ? pickup->GetKind() : kColorsipNothing;
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<ISelectionManager> selection(app, ISelectionManager::kDefaultIID);
        const UIDList selected = selection ? selection->GetSelectedItems() : UIDList();
        UIDList items(selected.GetDataBase());
        for (int32_t i = 0; i < selected.Length(); ++i)
            if (InterfacePtr<IGraphicAttributeList> list{selected.GetRef(i), IGraphicAttributeList::kDefaultIID})
                items.Append(selected[i]);
        if (kind == kColorsipText && selection && ApplyToSelectedText(pickup, selection))
            return;
        if (kind == kColorsipTableCell && ApplyToSelectedCells(pickup))
            return;
        if (scope)
            scope->SetScope(items.IsEmpty() ? kColorsipCurrentOnly : kColorsipSelectedItemsToo);
        if (!items.IsEmpty() && (kind == kColorsipItemOutline || kind == kColorsipItemInside))
            ApplyToItems(pickup, kind, items);
    }

    int32_t TextIndexAt(const UIDRef& item, const ZelPoint& p) override { return CharacterAt(item, p); }

    // The strokes of the anchor cell's four edges (left, right, bottom, top
    // as edges 0, 1, 3, 2) and its fill, as the table's cell store resolves
    // them, into the sample.
    void PickUpTableCell(IColorsipSampleKind* sample) override
    {
        SampledTable table(sample);
        InterfacePtr<IColorsipCellStrokes> strokes(sample, IID_ICOLORSIPCELLSTROKES);
        if (!table || !strokes)
            return;
        const GridAddress at = table.grid->GetAnchor(GridAddress(table.area.topRow, table.area.leftCol));
        auto read = [&](int32_t side, uint32_t mask) {
            gridmere::CellStrokeInfo r;
            r.edges = mask;
            r.valueMask = gridmere::CellStrokeInfo::kAllValues;
            UID colour = kInvalidUID;
            table.cells->GetStrokeColor(colour, at, side, nullptr, nullptr);
            r.color = colour;
            double weight = 0, tint = 100;
            table.cells->GetStrokeWeight(weight, at, side, nullptr, nullptr);
            r.weight = weight;
            r.strokeType = table.cells->GetStrokeType(at, side, nullptr, nullptr);
            table.cells->GetStrokeTint(tint, at, side, nullptr, nullptr);
            r.tint = tint;
            r.overprint = table.cells->GetStrokeOverprint(at, side, nullptr, nullptr);
            return r;
        };
        strokes->SetEdge0(read(gridmere::kLeftSide, 1));
        strokes->SetEdge1(read(gridmere::kRightSide, 2));
        strokes->SetEdge3(read(gridmere::kBottomSide, 8));
        strokes->SetEdge2(read(gridmere::kTopSide, 4));
        UID fill = kInvalidUID;
        double tint = 100;
        table.cells->GetFillColor(fill, at);
        table.cells->GetFillTint(tint, at);
        strokes->SetFillColour(fill);
        strokes->SetFillTint(tint);
        strokes->SetFillOverprint(int16_t(table.cells->GetFillOverprint(at) ? 1 : 0));
    }

    // With the shift flag one colour: the stroke colour from a cell's or an
    // outline's stroke, else the fill colour. Without it the fill colour and
    // tint and the stroke colour, and from a page item its stroke weight,
    // type and tint too (a cell's strokes go whole with its colour).
    void ApplyToTableCells(IColorsipSampleKind* source, IColorsipSampleKind* target) override
    {
        if (!source || !target)
            return;
        const bool cell = source->GetKind() == kColorsipTableCell;
        if (m_shift) {
            if (source->GetKind() == kColorsipItemOutline)
                ApplyCellAttribute(source, target, kStrokeColourOption, true, true);
            else
                ApplyCellAttribute(source, target, kFillColourOption, false, true);
            return;
        }
        ApplyCellAttribute(source, target, kFillColourOption, false, true);
        ApplyCellAttribute(source, target, kFillTintOption, false, false);
        ApplyCellAttribute(source, target, kStrokeColourOption, true, true);
        if (!cell) {
            ApplyCellAttribute(source, target, 0x6e65, true, false);
            ApplyCellAttribute(source, target, 0x6e6e, true, false);
            ApplyCellAttribute(source, target, kStrokeTintOption, true, false);
        }
    }

    int32_t Classify(IColorsipSampleKind* sample, const UIDRef& item, const ZelPoint& p) override
    {
        InterfacePtr<IGeometry> geometry(item, IGeometry::kDefaultIID);
        if (!geometry)
            return kColorsipNothing;
        UIDRef table;
        GridArea area;
        if (TableCellAt(item, p, &table, &area)) {
            InterfacePtr<gridmere::ITableTarget> target(sample, gridmere::ITableTarget::kDefaultIID);
            if (target) {
                target->SetTableRef(table);
                target->SetArea(area);
                return kColorsipTableCell;
            }
        }
        if (CharacterAt(item, p) >= 0)
            return kColorsipText;
        if (DistanceToOutline(item, p) <= kOutlineSlop)
            return kColorsipItemOutline;
        return Near(geometry->GetBounds(), p, 0) ? kColorsipItemInside : kColorsipNothing;
    }

private:
    // Text picked up while text is selected goes over the selected range at
    // once, in the pick-up's step; false when no text is selected.
    bool ApplyToSelectedText(IColorsipSampleKind* pickup, ISelectionManager* selection)
    {
        InterfacePtr<IZelUnknown> concrete(selection->QueryConcreteSelection());
        InterfacePtr<ITextTarget> textTarget(concrete, ITextTarget::kDefaultIID);
        InterfacePtr<ITextFocus> focus(textTarget ? textTarget->QueryTextFocus() : nullptr);
        InterfacePtr<ITextModel> model(focus ? focus->QueryTextModel() : nullptr);
        InterfacePtr<IFrameList> frames(model, IFrameList::kDefaultIID);
        if (!frames || frames->GetFrameCount() == 0)
            return false;
        InterfacePtr<IColorsipSampleKind> target(NewTargetSample());
        InterfacePtr<IColorsipSampleItem> item(target, IID_ICOLORSIPSAMPLEITEM);
        InterfacePtr<IColorsipTextSample> text(target, IID_ICOLORSIPTEXTSAMPLE);
        InterfacePtr<IColorsipApplyScope> scope(pickup, IID_ICOLORSIPAPPLYSCOPE);
        if (!item || !text)
            return false;
        item->SetItem(UIDRef(::GetDataBase(model), frames->GetNthFrameUID(0)));
        target->SetKind(kColorsipText);
        text->SetRange(focus->GetRange());
        const int32_t saved = scope ? scope->GetScope() : kColorsipCurrentOnly;
        if (scope)
            scope->SetScope(kColorsipSelectedItemsToo);
        Apply(pickup, target);
        if (scope)
            scope->SetScope(saved);
        return true;
    }

    // A cell picked up while cells of a table are selected goes onto them
    // at once, in the pick-up's step; false when no cells are selected.
    bool ApplyToSelectedCells(IColorsipSampleKind* pickup)
    {
        Utils<ISelectionUtils> utils;
        InterfacePtr<IZelUnknown> helper(utils ? utils->QueryTableSelectionHelper() : nullptr);
        InterfacePtr<gridmere::ITableTarget> selected(helper, gridmere::ITableTarget::kDefaultIID);
        InterfacePtr<gridmere::IGridmere> model(selected ? selected->QueryTable() : nullptr);
        if (!model || selected->GetArea().IsEmpty())
            return false;
        InterfacePtr<IColorsipSampleKind> target(NewTargetSample());
        InterfacePtr<gridmere::ITableTarget> cells(target, gridmere::ITableTarget::kDefaultIID);
        InterfacePtr<IColorsipApplyScope> scope(pickup, IID_ICOLORSIPAPPLYSCOPE);
        if (!cells)
            return false;
        cells->SetTableRef(::GetUIDRef(model));
        cells->SetArea(selected->GetArea());
        target->SetKind(kColorsipTableCell);
        if (scope)
            scope->SetScope(kColorsipSelectedItemsToo);
        Apply(pickup, target);
        return true;
    }

    // Reads the text under the point into the sample: its range becomes the
    // character there; unless the shift flag is set, the character
    // attributes of the character groups that take part (and the character
    // style when the group asks for styles); then the paragraph attributes
    // of the paragraph groups, which with the shift flag take part whether
    // or not they are enabled. Classes are read from the last to the first.
    void PickUpText(IColorsipSampleKind* sample, const UIDRef& item, const ZelPoint& p)
    {
        InterfacePtr<IColorsipTextSample> text(sample, IID_ICOLORSIPTEXTSAMPLE);
        const UIDRef story = StoryOf(item);
        InterfacePtr<ITextAttributeAccess> reader(story, ITextAttributeAccess::kDefaultIID);
        if (!text || !reader)
            return;
        const int32_t i = std::max(CharacterAt(item, p), 0);
        text->SetRange(RangeData{i, i + 1, 0});
        UID styles[2] = {kInvalidUID, kInvalidUID};
        auto read = [&](ZelIID groupID, bool force, int32_t styleSlot, ClassID strandClass, AttributeBossList* into) {
            InterfacePtr<IColorsipGroupPrefs> group(QueryToolGroup(groupID));
            if (!group || !(group->IsEnabled() || force))
                return;
            if (styleSlot >= 0 && group->GetStyleFlag()) {
                InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
                InterfacePtr<IAttributeStrand> strand(
                    model ? static_cast<IAttributeStrand*>(model->QueryStrand(strandClass, IAttributeStrand::kDefaultIID))
                          : nullptr);
                if (strand)
                    styles[styleSlot] = strand->GetStyleUID(i, nullptr, nullptr);
            }
            for (int32_t k = group->CountClasses() - 1; k >= 0; --k) {
                InterfacePtr<IZelUnknown> attribute(reader->QueryAttributeAt(i, i + 1, group->GetClassAt(k), IID_IZELUNKNOWN));
                if (attribute)
                    into->ApplyAttribute(attribute);
            }
        };
        AttributeBossList* characters = text->GetCharacterAttributes();
        AttributeBossList* paragraphs = text->GetParagraphAttributes();
        const bool shift = m_shift != 0;
        if (!shift) {
            characters->ClearAllOverrides();
            read(IID_ICOLORSIPCHARACTERGROUP, false, 0, kCharacterStrandBoss, characters);
            read(IID_ICOLORSIPJAPANESECHARACTERGROUP, false, -1, kCharacterStrandBoss, characters);
        }
        paragraphs->ClearAllOverrides();
        read(IID_ICOLORSIPPARAGRAPHGROUP, shift, 1, kParagraphStrandBoss, paragraphs);
        read(IID_ICOLORSIPJAPANESEPARAGRAPHGROUP, shift, -1, kParagraphStrandBoss, paragraphs);
        text->SetStyles(styles[0], styles[1]);
    }

    // The picked text attributes over the target's range: the paragraph
    // part (with the shift flag alone), then the character part. An empty
    // range (a click into text) still takes the paragraph part, over the
    // paragraph that holds it. Attributes naming objects of another document
    // are brought into the target's first, or left out.
    void ApplyTextToText(IColorsipSampleKind* source, IColorsipSampleKind* target)
    {
        InterfacePtr<IColorsipTextSample> from(source, IID_ICOLORSIPTEXTSAMPLE);
        InterfacePtr<IColorsipTextSample> to(target, IID_ICOLORSIPTEXTSAMPLE);
        const UIDRef sourceItem = ItemOf(source), targetItem = ItemOf(target);
        InterfacePtr<ITextModel> model(StoryOf(targetItem), ITextModel::kDefaultIID);
        if (!from || !to || !model)
            return;
        const RangeData r = to->GetRange();
        const int32_t last = model->TotalLength() - 1;
        if (r.start < 0 || r.end < r.start || r.end > last + 1)
            return;
        IDataBase* sourceDB = sourceItem.GetDataBase();
        IDataBase* targetDB = targetItem.GetDataBase();
        const bool shift = m_shift != 0;
        InterfacePtr<IColorsipGroupPrefs> paragraphGroup(QueryToolGroup(IID_ICOLORSIPPARAGRAPHGROUP));
        if (shift || (paragraphGroup && paragraphGroup->IsEnabled())) {
            const int32_t start = std::min(r.start, last), length = std::max(r.end - start, 1);
            const UID style = StyleFor(paragraphGroup, from->GetParagraphStyle(), sourceDB, targetDB);
            ApplyTextAttributes(model, start, std::min(length, last + 1 - start),
                                ForDataBase(*from->GetParagraphAttributes(), sourceDB, targetDB), style);
        }
        InterfacePtr<IColorsipGroupPrefs> characterGroup(QueryToolGroup(IID_ICOLORSIPCHARACTERGROUP));
        if (!shift && characterGroup && characterGroup->IsEnabled() && r.end > r.start) {
            const UID style = StyleFor(characterGroup, from->GetCharacterStyle(), sourceDB, targetDB);
            ApplyTextAttributes(model, r.start, r.end - r.start,
                                ForDataBase(*from->GetCharacterAttributes(), sourceDB, targetDB), style);
        }
    }

    // The source item's fill or stroke colour (the graphic attribute class)
    // as the text's fill or stroke colour over the target's range, the
    // swatch brought into the target's document first.
    void ApplyColourToText(IColorsipSampleKind* source, IColorsipSampleKind* target, ClassID graphicClass)
    {
        const UIDRef from = ItemOf(source), to = ItemOf(target);
        InterfacePtr<IColorsipTextSample> text(target, IID_ICOLORSIPTEXTSAMPLE);
        InterfacePtr<ITextModel> model(StoryOf(to), ITextModel::kDefaultIID);
        InterfacePtr<IGraphicAttributeList> attributes(from, IGraphicAttributeList::kDefaultIID);
        InterfacePtr<ISwatchReference> colour(
            attributes ? static_cast<ISwatchReference*>(attributes->QueryAttribute(graphicClass, ISwatchReference::kDefaultIID))
                       : nullptr);
        if (!text || !model || !colour)
            return;
        const RangeData r = text->GetRange();
        if (r.start < 0 || r.end <= r.start || r.end > model->TotalLength())
            return;
        const UID swatch = BringAcross(from.GetDataBase(), colour->GetReferenceUID(), to.GetDataBase());
        const ClassID textClass = graphicClass == kFillColorAttrBoss ? kTextFillColourClass : kTextStrokeColourClass;
        InterfacePtr<ITextAttrUID> attribute(static_cast<ITextAttrUID*>(CreateObject(textClass, ITextAttrUID::kDefaultIID)));
        if (swatch == kInvalidUID || !attribute)
            return;
        attribute->Set(swatch);
        AttributeBossList list;
        list.ApplyAttribute(attribute);
        ApplyTextAttributes(model, r.start, r.end - r.start, list);
    }

    // The option classes that take part for a target of the kind: with the
    // shift flag one colour and its tint (the outline's stroke, the
    // inside's fill); else every class of the stroke, fill and transparency
    // groups that is on.
    std::vector<ClassID> OptionClasses(int32_t targetKind)
    {
        if (m_shift) {
            if (targetKind == kColorsipItemOutline)
                return {ClassID(kStrokeColourOption), ClassID(kStrokeTintOption)};
            return {ClassID(kFillColourOption), ClassID(kFillTintOption)};
        }
        std::vector<ClassID> out;
        for (ZelIID group : {IID_ICOLORSIPSTROKEGROUP, IID_ICOLORSIPFILLGROUP, IID_ICOLORSIPTRANSPARENCYGROUP}) {
            InterfacePtr<IColorsipGroupPrefs> prefs(QueryToolGroup(group));
            if (!prefs || !prefs->IsEnabled())
                continue;
            for (int32_t i = 0, n = prefs->CountClasses(); i < n; ++i) {
                const ClassID c = prefs->GetClassAt(i);
                if (std::find(out.begin(), out.end(), c) == out.end())
                    out.push_back(c);
            }
        }
        return out;
    }

    // The source's attributes of the classes that take part, onto the
    // target through one attribute command.
    void ApplyGraphicAttributes(IColorsipSampleKind* source, IColorsipSampleKind* target, int32_t targetKind)
    {
        const UIDRef to = ItemOf(target);
        if (to.GetDataBase())
            ApplyToItems(source, targetKind, UIDList(to.GetDataBase(), {to.GetUID()}));
    }

    // The source's attributes of the classes that take part for a target of
    // the kind, onto the items through one attribute command. Swatches of
    // another document are brought into the items' first; one that cannot
    // be is left out.
    void ApplyToItems(IColorsipSampleKind* source, int32_t targetKind, const UIDList& items)
    {
        const UIDRef from = ItemOf(source);
        InterfacePtr<IGraphicAttributeList> sourceList(from, IGraphicAttributeList::kDefaultIID);
        IDataBase* target = items.GetDataBase();
        if (!sourceList || !target || items.IsEmpty())
            return;
        const AttributeBossList& attributes = sourceList->GetAttributes();
        AttributeBossList list;
        for (const ClassID option : OptionClasses(targetKind)) {
            const ClassID host = HostClassOf(option);
            if (list.ContainsClass(host))
                continue;
            InterfacePtr<IGraphicAttributeInfo> info(
                static_cast<IGraphicAttributeInfo*>(attributes.QueryByClassID(host, IGraphicAttributeInfo::kDefaultIID)));
            InterfacePtr<IZelUnknown> copy(info ? info->Duplicate() : nullptr);
            if (!copy && m_shift && (option.Get() == kStrokeTintOption || option.Get() == kFillTintOption))
                copy = InterfacePtr<IZelUnknown>(FullTint(host)); // a source without a tint has it at 100
            if (!copy)
                continue;
            if (InterfacePtr<ISwatchReference> swatch(copy, ISwatchReference::kDefaultIID); swatch) {
                const UID brought = BringAcross(from.GetDataBase(), swatch->GetReferenceUID(), target);
                if (brought == kInvalidUID)
                    continue;
                swatch->SetReferenceUID(brought);
            }
            list.ApplyAttribute(copy);
        }
        if (list.CountBosses() == 0)
            return;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kApplyGraphicAttrCmdBoss));
        InterfacePtr<IApplyGraphicAttrCmdData> data(cmd, IApplyGraphicAttrCmdData::kDefaultIID);
        if (!cmd || !data)
            return;
        data->SetKeepOtherAttributes();
        data->SetApplyToItems();
        data->SetNotifyTargets();
        data->SetAttributeList(&list);
        cmd->SetItemList(items);
        CmdUtils::ProcessCommand(cmd);
    }

    // One attribute of the source (option class c; k: a stroke, f: a
    // colour) onto the target's cells through the target table's commands.
    // A cell's strokes go as its four edge records, one record with the
    // edge selection 15 when its edges are equal, a command per cell of the
    // area; a page item's stroke values go to every edge of the area (63)
    // in one command, fills in one cell-attribute command.
    void ApplyCellAttribute(IColorsipSampleKind* source, IColorsipSampleKind* target, uint32_t c, bool k, bool f)
    {
        SampledTable to(target);
        if (!to || to.area.IsEmpty())
            return;
        IDataBase* targetDB = to.table.GetDataBase();
        const bool fromCell = source->GetKind() == kColorsipTableCell;
        if (fromCell && k) {
            if (c == kStrokeColourOption)
                ApplyCellStrokes(source, to);
            return;
        }
        InterfacePtr<IColorsipCellStrokes> strokes(source, IID_ICOLORSIPCELLSTROKES);
        SampledTable from(source);
        const UIDRef item = ItemOf(source);
        InterfacePtr<IGraphicAttributeList> graphic(item, IGraphicAttributeList::kDefaultIID);
        if (fromCell ? !strokes : !graphic)
            return;
        IDataBase* sourceDB = fromCell ? from.table.GetDataBase() : item.GetDataBase();
        auto real = [&](ClassID host, double* out) {
            InterfacePtr<IGraphicAttrRealNumber> v(
                static_cast<IGraphicAttrRealNumber*>(graphic->QueryAttribute(host, IGraphicAttrRealNumber::kDefaultIID)));
            if (v)
                *out = v->Get();
            return bool(v);
        };
        if (f) {
            UID colour = kInvalidUID;
            if (fromCell) {
                colour = strokes->GetFillColour();
            } else {
                InterfacePtr<ISwatchReference> ref(static_cast<ISwatchReference*>(
                    graphic->QueryAttribute(HostClassOf(ClassID(c)), ISwatchReference::kDefaultIID)));
                colour = ref ? ref->GetReferenceUID() : kInvalidUID;
            }
            if (colour == kInvalidUID || !sourceDB)
                return;
            colour = BringAcross(sourceDB, colour, targetDB);
            if (colour == kInvalidUID)
                return;
            if (k) {
                gridmere::CellStrokeInfo r;
                r.edges = gridmere::CellStrokeInfo::kAllEdges;
                r.valueMask = gridmere::CellStrokeInfo::kColor;
                r.color = colour;
                to.commands->ApplyCellStroke(to.area, r);
            } else {
                AttributeBossList list;
                gridmere::ApplyNewTableAttr<gridmere::ITableAttrUID>(list, gridmere::kCellFillColorAttrBoss, colour);
                to.commands->ApplyCellAttributes(to.area, &list);
            }
            return;
        }
        double value = 0;
        if (c == kFillTintOption) {
            if (fromCell)
                value = strokes->GetFillTint();
            else if (!real(kFillTintAttrBoss, &value))
                return;
            AttributeBossList list;
            gridmere::ApplyNewTableAttr<gridmere::ITableAttrReal>(list, gridmere::kCellFillTintAttrBoss, ZelReal(value));
            to.commands->ApplyCellAttributes(to.area, &list);
            return;
        }
        gridmere::CellStrokeInfo r;
        r.edges = gridmere::CellStrokeInfo::kAllEdges;
        if (c == 0x6e65 && real(kStrokeWeightAttrBoss, &value)) {
            r.valueMask = gridmere::CellStrokeInfo::kWeight;
            r.weight = value;
        } else if (c == kStrokeTintOption && real(kStrokeTintAttrBoss, &value)) {
            r.valueMask = gridmere::CellStrokeInfo::kTint;
            r.tint = value;
        } else if (c == 0x6e6e) {
            InterfacePtr<IGraphicAttrInt32> type(
                static_cast<IGraphicAttrInt32*>(graphic->QueryAttribute(kStrokeTypeAttrBoss, IGraphicAttrInt32::kDefaultIID)));
            const int32_t cellType = type ? CellStrokeType(uint32_t(type->Get())) : -1;
            if (cellType < 0)
                return;
            r.valueMask = gridmere::CellStrokeInfo::kStrokeType;
            r.strokeType = cellType;
        } else {
            return;
        }
        to.commands->ApplyCellStroke(to.area, r);
    }

    // The picked cell's four edge records onto each cell of the area: one
    // record for all four edges when they are equal, else each edge's own,
    // edge 0, 2, 1, 3; the colours brought into the target's document.
    void ApplyCellStrokes(IColorsipSampleKind* source, SampledTable& to)
    {
        InterfacePtr<IColorsipCellStrokes> strokes(source, IID_ICOLORSIPCELLSTROKES);
        SampledTable from(source);
        if (!strokes)
            return;
        gridmere::CellStrokeInfo edges[4];
        strokes->GetEdge0(edges[0]);
        strokes->GetEdge2(edges[1]);
        strokes->GetEdge1(edges[2]);
        strokes->GetEdge3(edges[3]);
        IDataBase* sourceDB = from.table.GetDataBase();
        IDataBase* targetDB = to.table.GetDataBase();
        for (gridmere::CellStrokeInfo& r : edges)
            if (r.color != kInvalidUID && sourceDB && sourceDB != targetDB)
                r.color = BringAcross(sourceDB, r.color, targetDB);
        std::vector<gridmere::CellStrokeInfo> records;
        if (SameStroke(edges[0], edges[1]) && SameStroke(edges[0], edges[2]) && SameStroke(edges[0], edges[3])) {
            records.push_back(edges[0]);
            records.back().edges = 15;
        } else {
            records.assign(std::begin(edges), std::end(edges));
        }
        for (gridmere::CellStrokeInfo& r : records)
            if (r.color == kInvalidUID)
                r.valueMask &= ~uint32_t(gridmere::CellStrokeInfo::kColor);
        for (const gridmere::CellStrokeInfo& r : records)
            for (auto it = to.grid->BeginCells(to.area), end = to.grid->EndCells(to.area); it != end; ++it)
                if (to.commands->ApplyCellStroke(to.grid->GetCellArea(*it), r) != 0)
                    return;
    }

    static IZelUnknown* FullTint(ClassID tintClass)
    {
        auto* tint = static_cast<IGraphicAttrRealNumber*>(CreateObject(tintClass, IGraphicAttrRealNumber::kDefaultIID));
        if (tint)
            tint->Set(100.0);
        return tint;
    }

    int16_t m_shift = 0;
};

// The apply command's data.
class CColorsipApplyCmdData final : public CZelImplementation<IColorsipApplyCmdData> {
public:
    explicit CColorsipApplyCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(IDataBase* source, IDataBase* target) override
    {
        m_source = source;
        m_target = target;
    }
    IDataBase* GetSourceDataBase() override { return m_source; }
    IDataBase* GetTargetDataBase() override { return m_target; }

private:
    IDataBase* m_source = nullptr;
    IDataBase* m_target = nullptr;
};

// Brings the swatch or text style its item list names from the source
// database into the target's: the reserved swatches are the target's own, a
// named swatch the target's of that name when it has one, else a copy
// listed there (a style: CopyStyle below). The
// item list then names the swatch in the target ({kInvalidUID} when none
// could be had). What it makes in the target is undone with its step.
class CColorsipApplyCmd final : public Command {
public:
    explicit CColorsipApplyCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void SetUpTarget() override
    {
        InterfacePtr<IColorsipApplyCmdData> data(this, IID_ICOLORSIPAPPLYCMDDATA);
        if (IDataBase* target = data ? data->GetTargetDataBase() : nullptr)
            SetTargetDataBase(target);
    }
    void Do() override
    {
        InterfacePtr<IColorsipApplyCmdData> data(this, IID_ICOLORSIPAPPLYCMDDATA);
        const UIDList* items = GetItemList();
        IDataBase* source = data ? data->GetSourceDataBase() : nullptr;
        IDataBase* target = data ? data->GetTargetDataBase() : nullptr;
        const UID swatch = items && items->Length() > 0 ? (*items)[0] : kInvalidUID;
        UID copied = kInvalidUID;
        if (source && target && swatch != kInvalidUID)
            copied = InterfacePtr<IStyleInfo>(source, swatch, IStyleInfo::kDefaultIID) ? CopyStyle(source, swatch, target, 0)
                                                                                     : Copy(source, swatch, target);
        SetItemList(UIDList(target, {copied}));
    }

private:
    static UID Workspace(IDataBase* db)
    {
        InterfacePtr<IDocument> document(db, db->GetRootUID(), IDocument::kDefaultIID);
        return document ? document->GetDocWorkSpace() : kInvalidUID;
    }

    // A text style as the target has it: the source's root style the
    // target's root, a style the target's of its kind and name, else a new
    // style of that name made there by the host's create command, with the
    // source's settings, its based-on style brought first (a chain that
    // loops or runs past the bound stops there) and its attributes as the
    // target can hold them; a next style only when it is the style itself
    // or the target has one of its name.
    static UID CopyStyle(IDataBase* source, UID style, IDataBase* target, int depth)
    {
        constexpr int kLongestChain = 64;
        InterfacePtr<IStyleInfo> info(source, style, IStyleInfo::kDefaultIID);
        const bool paragraph = info && info->IsParagraphStyle();
        const ZelIID tableID = paragraph ? IStyleNameTable::kDefaultIID : IID_ICHARSTYLENAMETABLE;
        const UID home = Workspace(target);
        InterfacePtr<IStyleNameTable> from(source, Workspace(source), tableID), to(target, home, tableID);
        if (!info || !from || !to)
            return kInvalidUID;
        if (style == from->GetRootStyleUID())
            return to->GetRootStyleUID();
        if (from->GetStyleIndex(style) < 0)
            return kInvalidUID; // not a style of the source's list
        if (const UID same = to->FindEntryByName(info->GetName()); same != kInvalidUID)
            return same;
        if (depth >= kLongestChain)
            return kInvalidUID;
        const UID basedOn = info->GetBasedOn() != kInvalidUID && info->GetBasedOn() != style
                                ? CopyStyle(source, info->GetBasedOn(), target, depth + 1)
                                : kInvalidUID;
        if (const UID same = to->FindEntryByName(info->GetName()); same != kInvalidUID)
            return same; // made while its chain came across
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(paragraph ? kCreateParaStyleCmdBoss : kCreateCharStyleCmdBoss));
        InterfacePtr<IStyleInfo> made(cmd, IStyleInfo::kDefaultIID);
        InterfacePtr<ITextAttributes> attributes(cmd, ITextAttributes::kDefaultIID);
        InterfacePtr<ITextAttributes> own(source, style, ITextAttributes::kDefaultIID);
        if (!made || !attributes)
            return kInvalidUID;
        made->SetName(info->GetName());
        made->SetBasedOn(basedOn != kInvalidUID ? basedOn : to->GetRootStyleUID());
        if (info->GetNextStyle() != kInvalidUID && info->GetNextStyle() != style) {
            InterfacePtr<IStyleInfo> next(source, info->GetNextStyle(), IStyleInfo::kDefaultIID);
            if (next)
                made->SetNextStyle(to->FindEntryByName(next->GetName()));
        }
        int32_t key = 0, modifiers = 0;
        info->GetShortcut(&key, &modifiers);
        made->SetShortcut(key, modifiers);
        made->SetKind(info->GetKind());
        if (own && own->GetList())
            attributes->SetList(ForDataBase(*own->GetList(), source, target));
        cmd->SetItemList(UIDList(target, {home}));
        if (CmdUtils::ProcessCommand(cmd) != 0)
            return kInvalidUID;
        const UID copy = to->FindEntryByName(info->GetName());
        if (InterfacePtr<IStyleInfo> result(target, copy, IStyleInfo::kDefaultIID);
            result && info->GetNextStyle() == style)
            result->SetNextStyle(copy);
        return copy;
    }

    static UID Copy(IDataBase* source, UID swatch, IDataBase* target)
    {
        Utils<ISwatchListUtils> lists;
        if (!lists)
            return kInvalidUID;
        InterfacePtr<ISwatchList> from(lists->QuerySwatchList(source));
        InterfacePtr<ISwatchList> to(lists->QuerySwatchList(target));
        if (!from || !to)
            return kInvalidUID;
        if (swatch == from->GetBlackSwatchUID())
            return to->GetBlackSwatchUID();
        if (swatch == from->GetNoneSwatchUID())
            return to->GetNoneSwatchUID();
        InterfacePtr<ISwatchColor> colour(source, swatch, ISwatchColor::kDefaultIID);
        const ZelString name = colour ? colour->GetSwatchName() : ZelString();
        if (!name.IsEmpty())
            if (const UID same = to->FindSwatch(name); same != kInvalidUID)
                return same;
        Utils<IObjectCopyUtils> copier;
        UID made = kInvalidUID;
        if (!copier || !copier->CopyObject(&made, UIDRef(source, swatch), target, 0) || made == kInvalidUID)
            return kInvalidUID;
        if (!name.IsEmpty())
            to->AddSwatch(made);
        return made;
    }
};

} // namespace

} // namespace colorsip

ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipTransfer, kColorsipTransferImpl)
ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipApplyCmdData, kColorsipApplyCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipApplyCmd, kColorsipApplyCmdImpl)
