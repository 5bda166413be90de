// The host's text-parcel engine of a text container that is not a story (a
// table's text cell content): a class names it under IParcelModel 0x276
// (kCellParcelEngineImpl) and its invalidation under 0x269
// (kCellParcelInvalidationImpl); the engine reads the container's own
// parcel list (0x191) for its parcels and its thread (ITextStoryThread
// 0x271) for its stretch of the story's text. A container's text is small
// (a cell's), so each composing sets all of it again, in the parcels in
// order, with the same greedy breaks and the same measuring seam as the
// story. Text the last parcel cannot hold is still set below it: it is
// overset (GetFirstUncomposed), and its height counts in the composed
// bounds, which is what a row that grows with its text measures.
#include "Platform/Host/Text/LineBreaking.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Host/Text/TextLooks.h"
#include "Platform/Host/Text/TextMeasure.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>

namespace host {

namespace {

// Slack for comparing sums of line heights with parcel edges, so a line that fills a parcel
// exactly is not pushed out by rounding; it is also the least width and height of a usable parcel.
constexpr double kEpsilon = 1e-8;

// One set line. start and span count characters of the story, not of the cell, and parcel is the
// index in the container's parcel list. The vertical places and left share the coordinates of the
// parcel bounds, with y growing downwards.
struct CellLine {
    int32_t start = 0, span = 0, parcel = 0;
    double top = 0, bottom = 0, baseline = 0, left = 0, advance = 0;
    std::vector<SetRun> runs;
    ZelRect Rect() const { return ZelRect{left, top, left + advance, bottom}; }
};

// The first rectangle counts as empty only when it has neither width nor height. A line with
// height but no advance, such as {10, 0, 10, 12}, therefore still adds its height to the union,
// which keeps an empty paragraph in the composed bounds.
ZelRect Unite(const ZelRect& a, const ZelRect& b)
{
    if (a.left >= a.right && a.top >= a.bottom)
        return b;
    return ZelRect{std::min<double>(a.left, b.left), std::min<double>(a.top, b.top),
                   std::max<double>(a.right, b.right), std::max<double>(a.bottom, b.bottom)};
}

// Passes a glyph's outline to the port, turning font units with y upwards into port coordinates
// with y downwards. At size 12 with 1000 units per em the scale is 0.012, so a point 700 units up
// lands 8.4 above the baseline. m_xScale already holds both scales multiplied, so x must not be
// scaled again.
class Outline final : public fontrel::OutlineSink {
public:
    Outline(IGraphicsPort* port, double x, double baseline, double scale, double xScale)
        : m_port(port), m_x(x), m_baseline(baseline), m_scale(scale), m_xScale(scale * xScale)
    {
    }
    void MoveTo(double x, double y) override { m_port->MoveTo(m_x + x * m_xScale, m_baseline - y * m_scale); }
    void LineTo(double x, double y) override { m_port->LineTo(m_x + x * m_xScale, m_baseline - y * m_scale); }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        m_port->CurveTo(m_x + x1 * m_xScale, m_baseline - y1 * m_scale, m_x + x2 * m_xScale,
                        m_baseline - y2 * m_scale, m_x + x3 * m_xScale, m_baseline - y3 * m_scale);
    }
    void Close() override { m_port->ClosePath(); }

private:
    IGraphicsPort* m_port;
    double m_x, m_baseline, m_scale, m_xScale;
};

class CCellParcelEngine final : public CZelImplementation<IParcelModel> {
public:
    explicit CCellParcelEngine(IZelUnknown* boss) : CZelImplementation(boss) {}

    // Finds a place for a line of the given height from *y in parcel *position onwards. The answer
    // is kTrue even when nothing was found, or when a pointer is null; a found place shows in out,
    // which otherwise stays as reset. position and y are only read, so the caller takes the new
    // place from out.
    bool16 FindRoom(int32_t* position, ZelReal* y, ZelReal height, ParcelRoom* out) override
    {
        if (!position || !y || !out)
            return kTrue;
        *out = ParcelRoom{};
        InterfacePtr<IParcelList> list(this, IParcelList::kDefaultIID);
        const int32_t count = list ? list->GetParcelCount() : 0;
        double from = *y;
        // Only the first parcel tried starts at *y; the very low value makes each later one start
        // at its own top.
        for (int32_t p = std::max(*position, 0); p < count; ++p, from = -1e300) {
            const ZelRect b = list->GetParcelBounds(p);
            const double top = std::max<double>(from, b.top);
            // A line at a parcel's top is taken even if it is higher than the parcel, or it would
            // find no place anywhere. With parcels 0 to 20 and 20 to 60, a line of 12 at y 15
            // would end at 27, so it goes to the second parcel, from 20 to 32.
            if (top + double(height) <= double(b.bottom) + kEpsilon || top <= double(b.top) + kEpsilon) {
                out->parcelIndex = p;
                out->top = top;
                out->bottom = top + double(height);
                out->intervals.push_back(ZelRect{b.left, top, b.right, top + double(height)});
                out->parcelBounds = b;
                out->parcelMatrix = list->GetParcelMatrix(p);
                return kTrue;
            }
        }
        return kTrue;
    }
    IFrameList* QueryDamageTarget() override
    {
        InterfacePtr<ITextModel> story(QueryStory());
        return story ? static_cast<IFrameList*>(story->QueryInterface(IFrameList::kDefaultIID)) : nullptr;
    }
    ITextModel* QueryStory() override
    {
        InterfacePtr<ITextStoryThread> thread(this, ITextStoryThread::kDefaultIID);
        return thread ? thread->QueryTextModel() : nullptr;
    }
    int32_t GetParcelCount() override
    {
        InterfacePtr<IParcelList> list(this, IParcelList::kDefaultIID);
        return list ? list->GetParcelCount() : 0;
    }
    ZelRect GetParcelBounds(int32_t index) override
    {
        InterfacePtr<IParcelList> list(this, IParcelList::kDefaultIID);
        return list ? list->GetParcelBounds(index) : ZelRect{};
    }
    bool16 IsParcelUsable(int32_t index) override
    {
        const ZelRect b = GetParcelBounds(index);
        return b.Width() > kEpsilon && b.Height() > kEpsilon ? kTrue : kFalse;
    }
    // The lines lie in story order, so the first one found in the parcel begins its text. The
    // answer is -1 when no line was set there.
    int32_t GetParcelTextStart(int32_t index) override
    {
        Composed();
        for (const CellLine& line : m_lines)
            if (line.parcel == index)
                return line.start;
        return -1;
    }
    int32_t GetParcelTextSpan(int32_t index) override
    {
        Composed();
        int32_t span = 0;
        for (const CellLine& line : m_lines)
            if (line.parcel == index)
                span += line.span;
        return span;
    }
    // Passing -1 begins the search at the first parcel. position and y are written only when a
    // usable parcel is found, and y is then that parcel's top.
    int32_t NextParcel(int32_t index, int32_t* position, ZelReal* y) override
    {
        const int32_t count = GetParcelCount();
        for (int32_t p = std::max(index + 1, 0); p < count; ++p)
            if (IsParcelUsable(p)) {
                if (position)
                    *position = p;
                if (y)
                    *y = GetParcelBounds(p).top;
                return p;
            }
        return -1;
    }
    // Each line holds [start, start + span), so the index just after the container's text belongs
    // to no parcel and gives -1.
    int32_t FindParcelOfTextIndex(int32_t textIndex) override
    {
        Composed();
        for (const CellLine& line : m_lines)
            if (textIndex >= line.start && textIndex < line.start + line.span)
                return line.parcel;
        return -1;
    }
    void SetStartOption(int32_t) override {} // a cell's parcels take no start options
    // Returns where the overset text begins, or -1 when all of it fits; expected receives the end
    // of the container's text, so the two together bound the overset stretch.
    int32_t GetFirstUncomposed(int32_t* expected) override
    {
        Composed();
        if (expected)
            *expected = m_end;
        return m_overset;
    }
    double GetDepthLimit(int32_t index) override { return GetParcelBounds(index).Height(); }
    // Sets the whole text whichever parcel is asked for, since where one parcel's text begins
    // depends on the lines set before it. Unlike Composed, it does so even if neither place nor
    // bounds have changed.
    void ComposeParcel(int32_t) override { Compose(); }
    void ParcelInserted(int32_t) override { m_composed = false; }
    void ParcelRemoved(int32_t) override { m_composed = false; }
    void ParcelResized(int32_t index, const ZelRect&, const ZelRect&, int32_t* start, int32_t* length) override
    {
        Range(index, start, length);
    }
    void ParcelMoved(int32_t index, int32_t* start, int32_t* length) override { Range(index, start, length); }
    void DepthShrunk(int32_t index, int32_t* start, int32_t* length) override { Range(index, start, length); }
    void DepthGrown(int32_t index, int32_t* start, int32_t* length) override { Range(index, start, length); }
    bool16 AllowsStartOptions() override { return kFalse; }
    // The rectangle unites line boxes, as wide as their advance, rather than glyph outlines. The
    // entries are appended to what the vector holds; they are indices into m_lines and so mean
    // nothing after the next composing.
    void GetInkBounds(int32_t index, ZelRect* ink, std::vector<int32_t>* entries) override
    {
        Composed();
        ZelRect r;
        for (size_t n = 0; n < m_lines.size(); ++n)
            if (m_lines[n].parcel == index) {
                r = Unite(r, m_lines[n].Rect());
                if (entries)
                    entries->push_back(int32_t(n));
            }
        if (ink)
            *ink = r;
    }
    void DrawParcel(int32_t index, IGraphicsPort* port) override
    {
        if (!port)
            return;
        Composed();
        for (const CellLine& line : m_lines) {
            if (line.parcel != index)
                continue;
            for (const SetRun& run : line.runs) {
                if (!run.face || run.glyphs.empty())
                    continue;
                // The outlines come in the face's own units; this brings them to the run's size.
                const double scale = run.size / run.face->Metrics().unitsPerEm;
                // A run's glyphs gather in one path that is filled once, after the loop.
                port->NewPath();
                for (size_t g = 0; g < run.glyphs.size(); ++g) {
                    Outline sink(port, line.left + run.x + run.glyphX[g], line.baseline, scale, run.xScale);
                    run.face->Outline(run.glyphs[g], sink);
                }
                port->SetRGBColor(0, 0, 0);
                port->Fill();
            }
        }
    }
    ZelRect GetComposedBounds(int32_t index) override
    {
        // Lines composed, not their ink: the full width the text was given.
        Composed();
        ZelRect r;
        for (const CellLine& line : m_lines)
            if (line.parcel == index)
                r = Unite(r, ZelRect{line.left, line.top, line.left + std::max(line.advance, 0.0), line.bottom});
        return r;
    }
    void VisitParcel(void*, IZelUnknown*, int32_t, int32_t) override {}

private:
    // Reports the text a parcel change touches, then marks the lines as out of date. The flag is
    // cleared last because GetParcelTextStart and GetParcelTextSpan compose when needed, which
    // would set it again. If the container has no text place, both m_start and m_end are -1, and
    // the caller gets start 0 and length 0.
    void Range(int32_t index, int32_t* start, int32_t* length)
    {
        // The parcel's text, else (nothing composed there yet) all of it.
        int32_t s = GetParcelTextStart(index), n = s < 0 ? 0 : GetParcelTextSpan(index);
        if (s < 0) {
            s = m_start;
            n = m_end - m_start;
        }
        if (start)
            *start = std::max(s, 0);
        if (length)
            *length = std::max(n, 0);
        m_composed = false;
    }
    // Composed as the container now stands: its text's place and its
    // parcels' bounds are what the last composing saw.
    void Composed()
    {
        InterfacePtr<ITextStoryThread> thread(this, ITextStoryThread::kDefaultIID);
        InterfacePtr<IParcelList> list(this, IParcelList::kDefaultIID);
        int32_t span = 0;
        const int32_t start = thread ? thread->GetTextStart(&span) : -1;
        std::vector<ZelRect> bounds;
        for (int32_t p = 0, count = list ? list->GetParcelCount() : 0; p < count; ++p)
            bounds.push_back(list->GetParcelBounds(p));
        if (m_composed && start == m_start && start + span == m_end && bounds == m_bounds)
            return;
        Compose();
    }
    void Compose();

    // In story order and without gaps: each line starts where the one before ends, and parcel
    // indices never go down.
    std::vector<CellLine> m_lines;
    std::vector<ZelRect> m_bounds;
    // m_start and m_end bound the text in the story as last composed, both -1 without a thread;
    // m_overset is -1 while nothing is overset.
    int32_t m_start = -1, m_end = -1, m_overset = -1;
    bool m_composed = false;
};

// Fills the parcels in order, line by line, until the text ends. A parcel before the last hands
// over when the next line would pass its bottom; the last one takes all that is left, however far
// down it reaches.
void CCellParcelEngine::Compose()
{
    m_lines.clear();
    m_bounds.clear();
    m_overset = -1;
    // Set before the early returns, so a container without text or parcels is not composed again
    // at each question. For the same reason the place and bounds are recorded before those
    // returns: Composed compares against them.
    m_composed = true;
    InterfacePtr<ITextStoryThread> thread(this, ITextStoryThread::kDefaultIID);
    InterfacePtr<IParcelList> list(this, IParcelList::kDefaultIID);
    int32_t span = 0;
    m_start = thread ? thread->GetTextStart(&span) : -1;
    m_end = m_start < 0 ? -1 : m_start + span;
    const int32_t count = list ? list->GetParcelCount() : 0;
    for (int32_t p = 0; p < count; ++p)
        m_bounds.push_back(list->GetParcelBounds(p));
    InterfacePtr<ITextModel> model(thread ? thread->QueryTextModel() : nullptr);
    if (!model || m_start < 0 || span <= 0)
        return;
    if (count == 0) {
        // Without a parcel no line can be set, so all the text is overset from its first
        // character.
        m_overset = m_start;
        return;
    }
    TextMeasurer* measurer = GetTextMeasurer();
    // The cell's text in the looks its attributes give, as the story's own.
    TextLooks looks(model.get(), measurer);
    int32_t at = m_start;
    for (int32_t p = 0; p < count && at < m_end; ++p) {
        const ZelRect& b = m_bounds[size_t(p)];
        const bool last = p + 1 == count;
        double y = b.top;
        // Each turn measures all the text still to be set and keeps one line of it.
        while (at < m_end) {
            WideString chunk;
            model->GetText(at, m_end - at, &chunk);
            const std::u16string text(chunk.Get());
            LookedText looked;
            MeasureInLooks(looks, measurer, at, text, &looked);
            // At least one character is taken even when none fits the width; otherwise at would
            // stand still and the loop would not end.
            const int32_t n = std::max(BreakLine(text, int32_t(text.size()), looked.advances, b.Width()), 1);
            const double height = looked.HeightTo(n);
            // The test on y lets a parcel's first line stay even if it is too high for it. In a
            // parcel from 0 to 20 with lines of 12, the first ends at 12; the second would end at
            // 24 and moves on, or, in the last parcel, is set there and marks the overset.
            if (!last && y + height > double(b.bottom) + kEpsilon && y > double(b.top) + kEpsilon)
                break; // the rest goes on in the next parcel
            // The container's closing return alone (an empty cell, an empty
            // last paragraph) holds no text: left below, it is not overset.
            const bool closingReturnOnly = text.size() == 1 && (text[0] == u'\r' || text[0] == u'\n');
            // Only the first line past the bottom is recorded; the test for a negative m_overset
            // keeps later lines from moving the mark.
            if (last && m_overset < 0 && y + height > double(b.bottom) + kEpsilon && !closingReturnOnly)
                m_overset = at;
            CellLine line;
            line.start = at;
            line.span = n;
            line.parcel = p;
            line.top = y;
            line.bottom = y + height;
            line.left = b.left;
            double ascent = 0, descent = 0;
            SetRuns(looked, text, n, &line.runs, &ascent, &descent, &line.advance);
            // The line's top plus its ascent, so runs of different sizes in the line share one
            // baseline.
            line.baseline = y + ascent;
            m_lines.push_back(std::move(line));
            at += n;
            y += height;
        }
    }
}

// Gathers the areas to be redrawn into one rectangle until TakeInvalid collects it. Parcel
// rectangles go through the content matrix first, so a rectangle given to InvalidateRect directly
// must be in the coordinates that matrix leads to, or the union mixes two systems.
class CCellParcelInvalidation final : public CZelImplementation<IParcelInvalidation> {
public:
    explicit CCellParcelInvalidation(IZelUnknown* boss) : CZelImplementation(boss) {}
    void InvalidateRect(const ZelRect& r) override { m_invalid = Unite(m_invalid, r); }
    ZelRect GetParcelRect(int32_t index) override
    {
        InterfacePtr<IParcelList> list(this, IParcelList::kDefaultIID);
        if (!list || index < 0 || index >= list->GetParcelCount())
            return ZelRect{};
        return list->GetContentMatrix(index).TransformRect(list->GetParcelBounds(index));
    }
    // Hands over the gathered area and starts afresh, so the same invalidation is not reported
    // twice.
    ZelRect TakeInvalid() override
    {
        const ZelRect r = m_invalid;
        m_invalid = ZelRect{};
        return r;
    }
    void InvalidateParcel(int32_t index) override { InvalidateRect(GetParcelRect(index)); }

private:
    ZelRect m_invalid;
};

} // namespace

// Ties the two classes, which are local to this source, to the implementation IDs by which a boss
// class names them.
void RegisterCellParcelEngine(HostRegistrar& r)
{
    r.Implementation<CCellParcelEngine>(kCellParcelEngineImpl);
    r.Implementation<CCellParcelInvalidation>(kCellParcelInvalidationImpl);
}

} // namespace host
