// Where the next line goes: the frame object answers which horizontal
// pieces of a column are free at a place (a tile query); placement turns
// the answer into the tiles of a line state, narrowed by indents, a drop
// cap and explicit offsets, caches it on the line before, and steps down the
// frame until a line of the width asked for fits. A failing query is asked
// once more after the default height metric is restored; a search that
// finds no tile steps at least 3.0 a round, and past the frame's end the
// line is overset (column -1): the search never loops.
#pragma once

#include "Required/Linwright/lines/LineState.h"

#include "Platform/Public/ZelGeometry.h"

#include <vector>

class IParcelModel;
class IParcelList;

namespace linwright {

constexpr int32_t kMaxTiles = 5;
constexpr double kNoFrameMinimumWidth = 360;
constexpr double kMinimumStep = 3.0;
constexpr double kWidthReduction = 0.000122;
// The rounds a search may take before the line is taken for overset.
constexpr int32_t kMaxPlacementRounds = 1 << 16;

struct TileRequest {
    double minWidth = 0;
    double lineHeight = 0;
    double heightMetricValue = 0;
    double alignmentOffset = 0;
    int32_t alignmentMode = 0;
    int32_t tilerKey = 0;
    const LineState* state = nullptr;
};

// In: column, y and height metric as asked; out: as the frame answers.
struct TileAnswer {
    int32_t column = -1; // -1: past the frame's end (overset)
    double y = 0;
    int32_t heightMetric = 0;
    std::vector<ZelRect> rects;
    int16_t hostA = 0, hostB = 1, hostC = 0;
    double frameStart = 0, frameEnd = 0;
    double frameTop = 0, frameBottom = 0; // the column's top and bottom
};

class TileQuery {
public:
    virtual ~TileQuery() = default;
    // False when the query failed (it may be asked again).
    virtual bool Query(const TileRequest& request, TileAnswer* answer) = 0;
    virtual UID FrameOf(int32_t column) = 0;
    virtual double ColumnOffset(int32_t column) = 0;
};

// The host's frame object: the story's parcel model, a column its parcel.
class ParcelTileQuery final : public TileQuery {
public:
    ParcelTileQuery(IParcelModel* model, IParcelList* parcels) : m_model(model), m_parcels(parcels) {}
    bool Query(const TileRequest& request, TileAnswer* answer) override;
    UID FrameOf(int32_t column) override;
    double ColumnOffset(int32_t column) override;

private:
    IParcelModel* m_model;
    IParcelList* m_parcels;
};

class LinePlacer {
public:
    LinePlacer(TileQuery* query, const LineParagraph& paragraph) : m_query(query), m_paragraph(paragraph) {}

    // The state of the line after current for metrics and min width: the
    // cached one when it still fits, else a new one cached on current.
    // Borrowed (current's cache holds it).
    LineState* NextLineState(LineState& current, const LineMetrics& metrics, double minWidth);
    // A new state (one reference) for the line after current.
    LineState* PlaceNext(const LineState& current, const LineMetrics& metrics, double minWidth);
    void QueryTiles(LineState& state, double y, double minWidth, bool ignoreIntrusions);

    int32_t DefaultHeightMetric() const { return m_defaultHeightMetric; }
    void SetDefaultHeightMetric(int32_t metric) { m_defaultHeightMetric = metric; }
    int32_t Queries() const { return m_queries; }

private:
    LineState* PlaceNextIn(const LineState& current, const LineMetrics& metrics, double minWidth, int32_t depth);

    TileQuery* m_query;
    LineParagraph m_paragraph;
    int32_t m_defaultHeightMetric = 0;
    int32_t m_initialHeightMetric = 0;
    int32_t m_queries = 0;
    std::vector<ZelRect> m_rects;
};

} // namespace linwright
