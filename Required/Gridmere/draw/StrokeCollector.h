// The stroke collector: the strokes of a frame's cells turned into the
// segments the stroke batch paints. It walks the crossings of the grid
// lines of an area row by row, gives each grid edge the stroke of the cell
// side on it (none inside a merged cell; copied along a merged cell's edge
// instead of resolved again) and decides at both ends of each segment how
// it meets the strokes crossing there: the end moves by half a weight and
// gets the end code the stroke geometry draws it by.
//
// Only about two rows of crossings are alive at once: a crossing goes as
// soon as every segment touching its right or lower neighbour is decided,
// so collecting a frame of n rows holds O(columns) crossings whatever n is.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/InterfacePtr.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/draw/StrokeGeometry.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"

#include <cstdint>
#include <deque>

namespace gridmere {

class ITableLayout;
struct PaintLook;

// Where the collector's segments go: the stroke batch, or a test's log.
class StrokeSegmentSink {
public:
    virtual void AddSegment(IDataBase* db, const StrokeEnd& start, const StrokeEnd& end, const PaintLook& look,
                            ITableAttrGradient* gradient) = 0;

protected:
    ~StrokeSegmentSink() = default;
};

class TableStrokeCollector {
public:
    TableStrokeCollector(StrokeSegmentSink& out, ITableLayout* layout);
    void CollectStrokes(const GridArea& area);
    // The most crossings alive at once during the last sweep.
    size_t PeakVertices() const { return m_peak; }
    // Crossings whose uses were not all spent by the end of the last sweep
    // (0 when every segment position was handled, drawn or not).
    int32_t UnspentVertices() const { return m_unspent; }

private:
    struct Stroke {
        double weight = 0;
        int32_t type = 0;
        UID color = kInvalidUID;
        double tint = 100;
        int16_t overprint = 0;
        int32_t order = 0;
        InterfacePtr<ITableAttrGradient> gradient;
        void CopyFrom(const Stroke& other);
    };
    struct Vertex {
        ZelPoint point;
        Stroke right;
        Stroke down;
        int32_t row = 0;
        int32_t column = 0;
        int32_t uses = 0;
    };
    struct Look {
        double weight = 0;
        int32_t type = 0;
        UID color = kInvalidUID;
        double tint = 0;
    };

    bool Border(int32_t side, const GridAddress& a);
    void ReadSideStroke(Stroke& out, const GridAddress& a, int32_t side);
    void FillRight(Vertex& v);
    void FillDown(Vertex& v);
    void FillPoint(Vertex& v);
    void Append(int32_t row, int32_t column);
    // By creation number; null when it is gone or not yet made.
    Vertex* At(int64_t n);
    int32_t Uses(int32_t row, int32_t column) const;
    void DropUses(int64_t n);
    static Look LookOf(const Stroke& s);
    static bool IsNull(const Look& l);
    static bool Same(const Look& a, const Look& b);
    StrokeEnd Decide(int64_t x, int32_t d, const StrokeEnd& end, const DirectionLine& line);
    void Emit(int64_t from, int64_t to, const Stroke& s, int32_t dStart, int32_t dEnd);

    StrokeSegmentSink& m_out;
    ITableLayout* m_layout;
    IDataBase* m_db = nullptr;
    InterfacePtr<IGridmere> m_grid;
    InterfacePtr<ITableCellStore> m_cells;
    GridArea m_area{};
    int32_t m_width = 0; // crossings per row line
    std::deque<Vertex> m_vertices;
    int64_t m_first = 0; // creation number of m_vertices.front()
    int64_t m_made = 0;
    size_t m_peak = 0;
    int32_t m_unspent = 0;
};

} // namespace gridmere
