// Where one line sits and how much room it has: its metrics, its place in
// the frame, the tiles the frame's shape and text wrap cut it into,
// obstacles carried from earlier lines (a drop cap), the baseline offsets of
// the leading model and the grid alignment, and the frame's identifiers.
// Reference counted: every break record ending a line holds one.
#pragma once

#include "Required/Linwright/lines/LineMetrics.h"

#include "Platform/Public/IDType.h"

#include <memory>
#include <vector>

namespace linwright {

// The paragraph's values a line state reads (the composer context's).
struct LineParagraph {
    double leftIndent = 0, firstLineIndent = 0, rightIndent = 0;
    int32_t japanese = 0;
    int32_t leadingModel = 0;   // 0 roman, 1 aki below, 2 aki above, 3 centre
    int32_t gridAlignment = 0;  // 1 baseline, 2 em top, 3 em centre, 5/6 ideographic face
    int16_t gridAlignFirstLine = 0;
    bool dropCapActive = false;
    double dropCapWidth = 0;
};

struct LineTile {
    double width = 0;
    double x = 0; // from the frame start
    int32_t count = 0;
};

struct Intrusion {
    double width = 0;
    int32_t lines = 0;
};

class LineState {
public:
    // A new state with one reference; line number as the store passes it (1
    // at a paragraph start, 10 otherwise), kept as the number - 1 so the
    // first line placed after it is line 1 or not a first line.
    static LineState* Create(int32_t column, double y, int32_t tilerKey, int32_t lineNumber, int32_t heightMetric);
    static LineState* CreateEmpty(int32_t heightMetric) { return Create(-1, 0, -1, -1, heightMetric); }

    void AddRef() { ++m_refs; }
    void Release()
    {
        if (--m_refs == 0)
            delete this;
    }
    int32_t References() const { return m_refs; }

    // Everything but the count; the copy's cache, tiles and intrusions are
    // empty.
    void CopyFrom(const LineState& other);

    void AddIntrusion(double width, int32_t lines);
    void CarryIntrusions(LineState& into) const;
    double TotalTileWidth() const;
    int32_t TotalTileCapacity() const;
    double TileStart(int32_t i, const LineParagraph& p) const;
    void SetStartOffset(double value, const LineParagraph& p);
    void SetStartOffsetChecked(double value, const LineParagraph& p);
    void SetMetricPart(double leading, double emBoxHeight, double leadingOffset, int32_t leadingModel);
    double HeightMetricValue() const;
    // The leading and alignment offsets (Roman: both 0, the mode kept).
    void ComputeOffsets(const LineParagraph& p);
    // The cached state of the next line (held here), and its width.
    LineState* CachedNext() const { return m_cachedNext; }
    double CachedWidth() const { return m_cachedWidth; }
    void SetCachedNext(LineState* next, double width); // takes one reference
    void DropCachedNext() { SetCachedNext(nullptr, 0); }

    LineMetrics metrics;
    std::vector<LineTile> tiles;
    std::unique_ptr<std::vector<Intrusion>> intrusions;
    double y = 0;
    double frameStart = 0, frameEnd = 0;
    // The left of the first free interval the frame answered, from the
    // frame start (the tiles start from the frame start, indents counted).
    double roomLeft = 0;
    // The width of that first free interval (what a host slot is).
    double roomWidth = 0;
    double startOffset = 0, keptStartOffset = 0;
    double alignmentOffset = 0, leadingOffset = 0;
    UID frame = kInvalidUID;
    int32_t column = -1;
    int32_t currentTile = 0;
    int32_t tilerKey = -1;
    int32_t alignmentMode = 0;
    int32_t heightMetric = 0;
    int32_t leadingModel = 0;
    int16_t lineNumber = 0;
    int16_t hostA = 0, hostB = 1, hostC = 0;
    int16_t multiTile = 0;
    int16_t keepOffset = 0;

    LineState(const LineState&) = delete;
    LineState& operator=(const LineState&) = delete;

private:
    LineState() = default;
    ~LineState() { DropCachedNext(); }

    int32_t m_refs = 1;
    double m_cachedWidth = 0;
    LineState* m_cachedNext = nullptr;
};

// A counted holder of a line state.
class LineStateRef {
public:
    LineStateRef() = default;
    explicit LineStateRef(LineState* adopted) : m_p(adopted) {}
    LineStateRef(const LineStateRef& o) : m_p(o.m_p)
    {
        if (m_p)
            m_p->AddRef();
    }
    LineStateRef& operator=(const LineStateRef& o)
    {
        if (o.m_p)
            o.m_p->AddRef();
        if (m_p)
            m_p->Release();
        m_p = o.m_p;
        return *this;
    }
    LineStateRef(LineStateRef&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    LineStateRef& operator=(LineStateRef&& o) noexcept
    {
        if (this != &o) {
            if (m_p)
                m_p->Release();
            m_p = o.m_p;
            o.m_p = nullptr;
        }
        return *this;
    }
    ~LineStateRef()
    {
        if (m_p)
            m_p->Release();
    }
    LineState* get() const { return m_p; }
    LineState* operator->() const { return m_p; }
    LineState& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    LineState* m_p = nullptr;
};

} // namespace linwright
