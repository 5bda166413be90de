// The table's adornment list and the plug-in's two adornments: diagonal
// lines across a cell (under or over its text) and the overset mark, a red
// dot with a white rim in the cell's bottom right corner, drawn in device
// units so that it keeps its size at every zoom.
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/draw/DrawIDs.h"
#include "Required/Gridmere/draw/ICellAdornment.h"
#include "Required/Gridmere/draw/StrokeGeometry.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellContent.h"
#include "Required/Gridmere/grid/ITableCellStore.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gridmere {

namespace {

// Holds the classes of a table's adornments and paints two kinds of adornment into a graphics
// port, cell by cell. GetDrawPasses names the passes in which an adornment's Draw does anything;
// in other passes Draw returns at once. The diagonal lines take their look from cell attributes,
// read through the helpers below, while the overset mark reads none and works from the cell's
// bounds and its parcel's matrix. The drawing classes keep no state between calls, and what they
// change in the port for a cell lies between a GSave and its GRestore.
template <class T>
InterfacePtr<T> CellValue(ITableCellStore* cells, const GridAddress& cell, ClassID cls)
{
    // The cast relies on asking for T's own interface ID, so T and the attribute class must go
    // together: a class without a T interface has no value to give here.
    return InterfacePtr<T>(static_cast<T*>(cells->QueryCellAttribute(cell, cls, T::kDefaultIID, nullptr)));
}

// A missing attribute reads as false, the same as one that is stored as false.
bool CellBool(ITableCellStore* cells, const GridAddress& cell, ClassID cls)
{
    InterfacePtr<ITableAttrBoolean> value = CellValue<ITableAttrBoolean>(cells, cell, cls);
    return value && value->GetValue();
}

// The list starts with the diagonal lines alone; the overset mark is not in it unless added. Order
// is the order of adding. Duplicates are kept: after adding a class twice, one RemoveAdornment
// takes out the first entry and HasAdornment still answers true.
class CTableAdornmentList final : public CZelImplementation<ITableAdornmentList> {
public:
    explicit CTableAdornmentList(IZelUnknown* boss) : CZelImplementation(boss), m_classes{kCellDiagonalLineAttrBoss} {}
    int32_t GetCount() override { return int32_t(m_classes.size()); }
    ClassID GetNthAdornment(int32_t n) override
    {
        // With the one starting entry, 0 gives its class, while -1 and 1 give kInvalidClass.
        return n >= 0 && n < GetCount() ? m_classes[size_t(n)] : kInvalidClass;
    }
    void AddAdornment(ClassID cls) override { m_classes.push_back(cls); }
    bool16 HasAdornment(ClassID cls) override
    {
        return std::find(m_classes.begin(), m_classes.end(), cls) != m_classes.end();
    }
    void RemoveAdornment(ClassID cls) override
    {
        const auto it = std::find(m_classes.begin(), m_classes.end(), cls);
        if (it != m_classes.end())
            m_classes.erase(it);
    }

private:
    std::vector<ClassID> m_classes;
};

// Draw runs for both passes over the cells, and each cell's switch picks the one pass in which its
// lines appear.
class CCellDiagonalLines final : public CZelImplementation<ICellAdornment> {
public:
    explicit CCellDiagonalLines(IZelUnknown* boss) : CZelImplementation(boss) {}

    void GetDrawPasses(std::vector<DrawPass>& passes) override
    {
        passes.push_back(-1);
        passes.push_back(1);
    }

    void Draw(IGraphicsPort* port, int32_t, DrawPass pass, ITableLayout* layout,
              const std::vector<GridAddress>& cells) override
    {
        if ((pass != -1 && pass != 1) || !port || !layout)
            return;
        InterfacePtr<IGridmere> grid(layout->QueryGridmere());
        InterfacePtr<ITableCellStore> store(grid, ITableCellStore::kDefaultIID);
        if (!store)
            return;
        IDataBase* db = layout->GetTableRef().GetDataBase();
        for (const GridAddress& cell : cells) {
            // Trap: despite its name, the in-back switch set true draws the
            // lines after the text (pass 1) and false draws them under it
            // (pass -1). Stored tables carry the switch with that meaning.
            const bool afterText = CellBool(store, cell, kCellDiagonalLineInBackAttrBoss);
            // With the switch true, pass -1 compares true with false and skips the cell, and pass
            // 1 draws it. A cell without the switch counts as false and is drawn in pass -1.
            if (afterText != (pass == 1))
                continue;
            DrawCell(port, store, db, cell, layout->GetCellBounds(cell, kCellInsideStrokes));
        }
    }

private:
    static void DrawCell(IGraphicsPort* port, ITableCellStore* store, IDataBase* db, const GridAddress& cell,
                         const ZelRect& rect)
    {
        const bool topLeft = CellBool(store, cell, kCellDiagonalLineTopLeftAttrBoss);
        const bool topRight = CellBool(store, cell, kCellDiagonalLineTopRightAttrBoss);
        InterfacePtr<ITableAttrReal> weightValue =
            CellValue<ITableAttrReal>(store, cell, kCellDiagonalLineStrokeWeightAttrBoss);
        InterfacePtr<ITableAttrReal> tintValue = CellValue<ITableAttrReal>(store, cell, kCellDiagonalLineStrokeTintAttrBoss);
        InterfacePtr<ITableAttrStrokeType> typeValue =
            CellValue<ITableAttrStrokeType>(store, cell, kCellDiagonalLineStrokeTypeAttrBoss);
        InterfacePtr<ITableAttrUID> colorValue = CellValue<ITableAttrUID>(store, cell, kCellDiagonalLineStrokeColorAttrBoss);
        const bool overprint = CellBool(store, cell, kCellDiagonalLineStrokeOverprintAttrBoss);
        InterfacePtr<ITableAttrGradient> gradient = CellValue<ITableAttrGradient>(store, cell, kCellGradientStrokeAttrBoss);
        // Weight, type and colour are required, tint and gradient are not. Every early return
        // stands before GSave, so the port's saved states stay paired.
        if (!weightValue || !typeValue || !colorValue || !db)
            return;
        const double w = double(weightValue->GetValue());
        const int32_t type = typeValue->GetValue();
        const UID colorUID = colorValue->GetValue();
        if (type == kStrokeNone || std::fabs(w) < 1e-8 || colorUID == kInvalidUID ||
            db->GetClass(colorUID) == kNoneSwatchBoss)
            return;
        InterfacePtr<ISwatchColor> color(db, colorUID, ISwatchColor::kDefaultIID);
        if (!color)
            return;
        port->GSave();
        // The tint goes in always, 100 too.
        AttributeBossList list;
        InterfacePtr<IDrawTint> tint(CreateObjectTyped<IDrawTint>(kStrokeDrawTintAttrBoss));
        if (tint) {
            tint->SetValue(tintValue ? tintValue->GetValue() : ZelReal(100.0));
            list.ApplyAttribute(tint);
        }
        // The list must be complete before SetPortPaintFor is given it; an attribute applied later
        // would miss the paint.
        if (gradient)
            list.ApplyAttribute(gradient);
        color->SetPortPaintFor(port, &list, rect, kPaintStroke);
        port->SetOverprint(overprint, overprint);
        // The lines end in the corners of the rectangle, where a stroke with any width reaches
        // past its sides. The clip cuts that off and lasts until GRestore.
        port->NewPath();
        port->Rectangle(rect);
        port->Clip();
        const StrokeGeometry& geometry = GetStrokeGeometry(type);
        // For a rectangle from (0, 0) to (100, 50), down runs from (0, 0) to (100, 50) and up from
        // (100, 0) to (0, 50).
        const StrokeSegment down{{{rect.left, rect.top}, kStrokeEndPlain}, {{rect.right, rect.bottom}, kStrokeEndPlain}};
        const StrokeSegment up{{{rect.right, rect.top}, kStrokeEndPlain}, {{rect.left, rect.bottom}, kStrokeEndPlain}};
        // A stroke type may consist of several lines. Line i of both diagonals goes into the path
        // first, and one Stroke then paints them together.
        for (int32_t i = 0; i < geometry.GetLineCount(); ++i) {
            geometry.BeginLine(port, w, i);
            if (topLeft)
                geometry.AddSegmentLine(port, down, w, i);
            if (topRight)
                geometry.AddSegmentLine(port, up, w, i);
            port->Stroke();
        }
        port->GRestore();
    }
};

// Nothing here tests whether text is overset: each cell handed in gets the mark if it has a first
// parcel, so the choice of cells is the caller's.
class CCellOversetMark final : public CZelImplementation<ICellAdornment> {
public:
    explicit CCellOversetMark(IZelUnknown* boss) : CZelImplementation(boss) {}

    void GetDrawPasses(std::vector<DrawPass>& passes) override { passes.push_back(1); }

    // Not when printing (0x200) or rendering a mask (0x1000).
    void Draw(IGraphicsPort* port, int32_t drawFlags, DrawPass pass, ITableLayout* layout,
              const std::vector<GridAddress>& cells) override
    {
        if ((drawFlags & 0x1200) != 0 || pass != 1 || !port || !layout)
            return;
        InterfacePtr<IGridmere> grid(layout->QueryGridmere());
        if (!grid)
            return;
        for (const GridAddress& cell : cells) {
            ZelRect rect = layout->GetCellBounds(cell, kCellGridLines);
            InterfacePtr<ITableCellContent> content(grid->QueryCellContent(cell));
            InterfacePtr<IParcelList> parcels(content, IParcelList::kDefaultIID);
            InterfacePtr<IParcel> parcel(parcels ? parcels->QueryParcel(0) : nullptr);
            if (!parcel)
                continue;
            // The rectangle goes through the content matrix and the port through its inverse, so
            // the two cancel and the mark still lands in the cell. What changes is which corner
            // counts as bottom right: with content turned a quarter, it is that of the turned
            // rectangle.
            ZelMatrix m = parcel->GetContentMatrix();
            rect = m.TransformRect(rect);
            m = m.Inverse();
            port->GSave();
            port->Concat(m);
            DrawMark(port, rect);
            port->GRestore();
        }
    }

private:
    static void DrawMark(IGraphicsPort* port, const ZelRect& rect)
    {
        InterfacePtr<IPortTransform> transform(port, IPortTransform::kDefaultIID);
        ZelMatrix t;
        if (transform)
            transform->GetPortMatrix(t);
        // The inset of 4 is taken before the transform and so grows with the zoom, unlike the dot.
        // At a scale of 2, a corner at (100, 50) gives (96, 46) and then (192, 92).
        ZelPoint p = t.Transform({double(rect.right) - 4, double(rect.bottom) - 4});
        // Rounds to whole device units, halves upward: 192.5 becomes 193.
        p = {std::floor(double(p.x) + 0.5), std::floor(double(p.y) + 0.5)};
        // From here coordinates are device units, which is why p had to be transformed first.
        if (transform)
            transform->SetPortMatrix(ZelMatrix{});
        const double left = double(p.x) - 2, top = double(p.y) - 2, right = double(p.x) + 2, bottom = double(p.y) + 2;
        const double c = double(p.y);
        port->NewPath();
        port->MoveTo(left, c);
        // Each curve has its control points at the full height of 2 but reaches only three
        // quarters of it, 1.5, so the dot is 4 wide and 3 high.
        port->CurveTo(left, top, right, top, right, c);
        port->CurveTo(right, bottom, left, bottom, left, c);
        port->ClosePath();
        // Stroke uses up the path, and the saved state brings it back for Fill. The white line of
        // width 2 lies half inside the outline; the red covers that half and leaves a rim of 1.
        port->GSave();
        port->SetRGBColor(1, 1, 1);
        port->SetLineWidth(2);
        port->Stroke();
        port->GRestore(); // the path stays
        port->SetRGBColor(1, 0, 0);
        port->Fill();
        // The inner GSave came after the matrix was replaced, so its GRestore did not bring t
        // back; this does.
        if (transform)
            transform->SetPortMatrix(t);
    }
};

// The diagonal lines tell the frame's outline no colour of their own.
class CDiagonalLineOutline final : public CZelImplementation<IOutline> {
public:
    explicit CDiagonalLineOutline(IZelUnknown* boss) : CZelImplementation(boss) {}
    void AddOutline(IOutlineTarget*) override {}
};

} // namespace

// The classes are local to this source, so they have to be registered here, where their names can
// be seen.
ZEL_REGISTER_IMPLEMENTATION(CTableAdornmentList, kTableAdornmentListImpl)
ZEL_REGISTER_IMPLEMENTATION(CCellDiagonalLines, kCellDiagonalLinesImpl)
ZEL_REGISTER_IMPLEMENTATION(CCellOversetMark, kCellOversetMarkImpl)
ZEL_REGISTER_IMPLEMENTATION(CDiagonalLineOutline, kDiagonalLineOutlineImpl)

} // namespace gridmere
