// Line states: their tiles' starts, explicit offsets, intrusions carried
// line to line and the baseline offsets of the leading model and grid.
#include "Required/Linwright/lines/LineState.h"

namespace linwright {

namespace {
// Holds the arithmetic and bookkeeping of one line's state. LinePlacer copies a state for the next
// line, carries the intrusions over, has ComputeOffsets derive the baseline offsets from metrics
// and paragraph, and then fills the tiles. A state owns one reference to its cached successor, and
// changes that would make that successor stale, such as a new intrusion, drop it.
constexpr double kTolerance = 1e-8;
}

LineState* LineState::Create(int32_t column, double y, int32_t tilerKey, int32_t lineNumber, int32_t heightMetric)
{
    auto* s = new LineState();
    s->column = column;
    s->y = y;
    s->tilerKey = tilerKey;
    // Placement adds one again: 1 is stored as 0 and the next line is 1, while 10 is stored as 9
    // and gives 10, not a first line.
    s->lineNumber = int16_t(lineNumber - 1);
    s->heightMetric = heightMetric;
    return s;
}

void LineState::CopyFrom(const LineState& o)
{
    metrics = o.metrics;
    tiles.clear();
    intrusions.reset();
    y = o.y;
    frameStart = o.frameStart;
    frameEnd = o.frameEnd;
    roomLeft = o.roomLeft;
    roomWidth = o.roomWidth;
    startOffset = o.startOffset;
    keptStartOffset = o.keptStartOffset;
    alignmentOffset = o.alignmentOffset;
    leadingOffset = o.leadingOffset;
    frame = o.frame;
    column = o.column;
    currentTile = o.currentTile;
    tilerKey = o.tilerKey;
    alignmentMode = o.alignmentMode;
    heightMetric = o.heightMetric;
    leadingModel = o.leadingModel;
    lineNumber = o.lineNumber;
    hostA = o.hostA;
    hostB = o.hostB;
    hostC = o.hostC;
    multiTile = o.multiTile;
    keepOffset = o.keepOffset;
    // The cached next line was placed from the old values.
    DropCachedNext();
}

void LineState::AddIntrusion(double width, int32_t lines)
{
    if (lines < 1)
        return;
    if (!intrusions)
        intrusions = std::make_unique<std::vector<Intrusion>>();
    intrusions->push_back(Intrusion{width, lines});
    DropCachedNext();
}

// Appends to into without clearing it, so the caller resets first. An intrusion of 3 lines arrives
// as 2, then 1, then no more.
void LineState::CarryIntrusions(LineState& into) const
{
    if (!intrusions)
        return;
    for (const Intrusion& i : *intrusions)
        if (i.lines > 1)
            into.AddIntrusion(i.width, i.lines - 1);
}

double LineState::TotalTileWidth() const
{
    double sum = 0;
    for (const LineTile& t : tiles)
        sum += t.width;
    return sum;
}

int32_t LineState::TotalTileCapacity() const
{
    int32_t sum = 0;
    for (const LineTile& t : tiles)
        sum += t.count;
    return sum;
}

// With multiTile set, starts are relative to the first tile, hence 0 for it and also for an index
// out of range. Otherwise an explicit offset replaces the indents.
double LineState::TileStart(int32_t i, const LineParagraph& p) const
{
    if (multiTile)
        return i == 0 || i >= int32_t(tiles.size()) ? 0.0 : tiles[size_t(i)].x;
    if (keptStartOffset > kTolerance)
        return keptStartOffset;
    return p.leftIndent + (lineNumber == 1 ? p.firstLineIndent : 0.0);
}

void LineState::SetStartOffset(double value, const LineParagraph& p)
{
    if (value <= kTolerance) {
        startOffset = keptStartOffset = 0;
        return;
    }
    startOffset = keptStartOffset = value;
    // The left indent is already out of the tile's width, so only the excess is cut: an offset of
    // 30 with an indent of 12 takes 18.
    const double cut = value - p.leftIndent;
    if (!multiTile && !tiles.empty() && cut > kTolerance)
        tiles.front().width -= cut;
}

void LineState::SetStartOffsetChecked(double value, const LineParagraph& p)
{
    // On a hanging first line, an offset that does not reach past the hang is ignored: with -10, a
    // value of 8 is dropped and 15 is applied.
    if (lineNumber == 1 && p.firstLineIndent < -kTolerance && value + p.firstLineIndent <= kTolerance)
        return;
    SetStartOffset(value, p);
}

void LineState::SetMetricPart(double leading, double emBoxHeight, double offset, int32_t model)
{
    metrics[0] = leading;
    metrics[3] = emBoxHeight;
    leadingOffset = offset;
    leadingModel = model;
}

double LineState::HeightMetricValue() const
{
    // Value 5 is filled in only after the frame has answered, so it falls back to the leading, as
    // does an index out of range.
    const size_t m = heightMetric == 5 || heightMetric < 0 || heightMetric > 8 ? 0 : size_t(heightMetric);
    return metrics[m];
}

void LineState::ComputeOffsets(const LineParagraph& p)
{
    leadingModel = p.japanese ? p.leadingModel : 0;
    leadingOffset = 0;
    if (p.japanese) {
        switch (leadingModel) {
        case 0:
            leadingOffset = -metrics[6];
            break;
        case 1:
            leadingOffset = -metrics[3];
            break;
        case 3:
            leadingOffset = -(metrics[3] / 2);
            break;
        // The remaining models, 2 among them, keep the offset of 0.
        default:
            break;
        }
    }
    alignmentOffset = 0;
    if (p.gridAlignFirstLine && lineNumber != 1) {
        alignmentMode = 0;
        return;
    }
    alignmentMode = p.gridAlignment;
    if (!p.japanese)
        return;
    switch (alignmentMode) {
    case 1:
        alignmentOffset = -metrics[6];
        break;
    case 2:
        alignmentOffset = -metrics[3];
        break;
    case 3:
        alignmentOffset = -(metrics[3] / 2);
        break;
    case 5:
        alignmentOffset = metrics[8] - metrics[3];
        break;
    case 6:
        alignmentOffset = metrics[7];
        break;
    default:
        break;
    }
}

// Takes over the caller's reference and gives up the old one, which may delete that state and,
// through its destructor, release the states cached after it.
void LineState::SetCachedNext(LineState* next, double width)
{
    LineState* old = m_cachedNext;
    m_cachedNext = next;
    m_cachedWidth = width;
    if (old)
        old->Release();
}

} // namespace linwright
