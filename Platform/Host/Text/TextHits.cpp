// The text under a point, the caret at a text index and the highlight of a
// range (ITextHitTest, SDK ITextHitTest.h): the line is found through the
// story's wax strand (a parcel's lines by their tops, log(lines)), the
// boundary among that line's glyphs alone, so a click or a caret costs one
// line whatever the story's length, and a highlight the lines it covers. Text on a path is asked of its frame's glyph drawer, guarded: it
// is plug-in code.
#include "Platform/Host/Text/TextHits.h"

#include "Platform/Host/Model/Guarded.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextHitTest.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace host {

namespace {

constexpr double kNoWidth = 1e-8;

// A place between characters on a line: x from the line's left.
struct Boundary {
    double x = 0;
    int32_t index = 0;
};

bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029; }

// The caret places of a line in text order: before each glyph that has an
// advance (a ligature's later characters, a mark and a glyph sharing its
// character have none of their own), then the line's end, before its
// closing return. Only those near from..to are gathered: the last place at
// or before from, every place between, and the first after to (the line's
// end when it comes next), each run's glyphs found by binary search on
// their text indices, which rise along a run. A caret or a highlight on a
// long line (text on a long path is one line) so costs what it covers.
std::vector<Boundary> LineBoundaries(IWaxLine* line, ITextModel* text, int32_t from = std::numeric_limits<int32_t>::min(),
                                     int32_t to = std::numeric_limits<int32_t>::max())
{
    std::vector<Boundary> out;
    const int32_t start = line->GetTextStart();
    int32_t end = start + line->GetTextSpan();
    if (text && end > start && IsLineEnd(text->GetChar(end - 1)))
        --end;
    const auto counts = [&](IWaxRun* run, int32_t g) {
        const int32_t index = run->GetGlyphTextIndex(g);
        return index >= start && index < end && std::fabs(double(run->GetGlyphWidth(g))) >= kNoWidth;
    };
    double right = 0;
    bool reachesEnd = true; // whether the glyphs gathered run to the line's last
    for (int32_t r = 0; r < line->GetRunCount(); ++r) {
        InterfacePtr<IWaxRun> run(line->QueryRun(r));
        if (!run)
            continue;
        const int32_t count = run->GetGlyphCount();
        // The first glyph whose index lies past the bound.
        const auto past = [&](int32_t bound) {
            int32_t lo = 0, hi = count;
            while (lo < hi) {
                const int32_t mid = lo + (hi - lo) / 2;
                if (run->GetGlyphTextIndex(mid) > bound)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            return lo;
        };
        int32_t first = past(from);
        while (first > 0 && !counts(run.get(), --first)) {
        }
        int32_t last = past(to);
        while (last < count && !counts(run.get(), last))
            ++last;
        last = std::min(last + 1, count);
        reachesEnd = last == count;
        for (int32_t g = first; g < last; ++g) {
            if (!counts(run.get(), g))
                continue;
            const int32_t index = run->GetGlyphTextIndex(g);
            const double x = run->GetGlyphX(g), width = run->GetGlyphWidth(g);
            if (out.empty() || index > out.back().index)
                out.push_back({x, index});
            right = std::max(right, x + width);
        }
    }
    if (reachesEnd && (out.empty() || end > out.back().index))
        out.push_back({out.empty() ? 0.0 : right, end});
    return out;
}

// The text indices of the glyphs on either side of x on the line (x from
// its left): the last that starts at or before x and the first after it, by
// binary search on their x, which rises along a run; the line's ends where
// x lies beyond its glyphs. LineBoundaries between them holds the place
// nearest x.
void IndicesAroundX(IWaxLine* line, double x, int32_t* from, int32_t* to)
{
    *from = line->GetTextStart();
    *to = line->GetTextStart() + line->GetTextSpan();
    double before = -std::numeric_limits<double>::infinity(), after = std::numeric_limits<double>::infinity();
    for (int32_t r = 0; r < line->GetRunCount(); ++r) {
        InterfacePtr<IWaxRun> run(line->QueryRun(r));
        const int32_t count = run ? run->GetGlyphCount() : 0;
        int32_t lo = 0, hi = count; // the first glyph past x
        while (lo < hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (double(run->GetGlyphX(mid)) > x)
                hi = mid;
            else
                lo = mid + 1;
        }
        if (lo > 0 && double(run->GetGlyphX(lo - 1)) > before) {
            before = run->GetGlyphX(lo - 1);
            *from = run->GetGlyphTextIndex(lo - 1);
        }
        if (lo < count && double(run->GetGlyphX(lo)) < after) {
            after = run->GetGlyphX(lo);
            *to = run->GetGlyphTextIndex(lo);
        }
    }
}

int32_t NearestIndex(const std::vector<Boundary>& places, double x)
{
    int32_t best = places.front().index;
    double distance = std::numeric_limits<double>::infinity();
    for (const Boundary& b : places)
        if (std::fabs(b.x - x) < distance) {
            distance = std::fabs(b.x - x);
            best = b.index;
        }
    return best;
}

// The x of the caret at index: the last place at or before it.
double CaretX(const std::vector<Boundary>& places, int32_t index)
{
    double x = places.front().x;
    for (const Boundary& b : places)
        if (b.index <= index)
            x = b.x;
    return x;
}

std::string* ErrorSink(std::string& scratch)
{
    InterfacePtr<IHostLink> link(static_cast<IHostLink*>(UtilsBoss::QueryUtils(IHostLink::kDefaultIID)));
    PlugInHost* h = link ? link->GetHost() : nullptr;
    return h ? h->Model().ErrorSink() : &scratch;
}

// The frame's glyph drawer while its text lies on a path; null otherwise
// (or when asking it threw).
InterfacePtr<IArcscribeGlyphDrawer> PathDrawer(IDataBase* db, UID frame)
{
    InterfacePtr<IArcscribeGlyphDrawer> drawer(db, frame, IArcscribeGlyphDrawer::kDefaultIID);
    if (!drawer)
        return {};
    std::string scratch;
    if (!Guarded(ErrorSink(scratch), "IsOnPath", bool16(kFalse), [&] { return drawer->IsOnPath(); }))
        return {};
    return drawer;
}

// Of the parcel's lines (first, count: in order down the parcel), the one
// whose band holds y, else the nearest: a binary search by their tops.
InterfacePtr<IWaxLine> LineAtY(IWaxStrand* wax, int32_t first, int32_t count, double y)
{
    int32_t lo = 0, hi = count - 1;
    while (lo < hi) { // the last line whose top lies at or above y
        const int32_t mid = lo + (hi - lo + 1) / 2;
        InterfacePtr<IWaxLine> line(wax->QueryNthLine(first + mid));
        if (line && double(line->GetTop()) <= y)
            lo = mid;
        else
            hi = mid - 1;
    }
    InterfacePtr<IWaxLine> line(wax->QueryNthLine(first + lo));
    if (line && y > double(line->GetBottom()) && lo + 1 < count) {
        InterfacePtr<IWaxLine> next(wax->QueryNthLine(first + lo + 1));
        if (next && double(next->GetTop()) - y < y - double(line->GetBottom()))
            return next;
    }
    return line;
}

double Distance(const ZelRect& r, const ZelPoint& p)
{
    const double dx = std::max({double(r.left) - double(p.x), 0.0, double(p.x) - double(r.right)});
    const double dy = std::max({double(r.top) - double(p.y), 0.0, double(p.y) - double(r.bottom)});
    return std::hypot(dx, dy);
}

bool Inside(const ZelRect& r, const ZelPoint& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Points of a line (x from its left, y down from its baseline) on the
// pasteboard: moved by the line's origin, and on a path first laid where the
// frame's glyph drawer puts a glyph of no width there, so they stand across
// the path as the glyphs do.
struct LinePoints {
    LinePoints(IDataBase* db, IWaxLine* line)
        : origin{double(line->GetLeft()), double(line->GetBaseline())}, m_line(line),
          m_drawer(PathDrawer(db, line->GetFrameUID()))
    {
        InterfacePtr<IWaxLineMetrics> metrics(line->QueryMetrics());
        ascent = metrics ? double(metrics->GetAscent()) : 0.0;
        descent = metrics ? double(metrics->GetDescent()) : 0.0;
    }
    bool OnPath() const { return bool(m_drawer); }
    bool Map(ZelPoint p, ZelPoint* out) const
    {
        if (m_drawer) {
            std::string scratch;
            ZelPoint drawn;
            if (!Guarded(ErrorSink(scratch), "MapLinePoint", bool16(kFalse),
                         [&] { return m_drawer->MapLinePoint(m_line, p, &drawn); }))
                return false;
            p = drawn;
        }
        *out = ZelPoint{double(origin.x) + double(p.x), double(origin.y) + double(p.y)};
        return true;
    }

    ZelPoint origin;
    double ascent = 0, descent = 0;

private:
    IWaxLine* m_line;
    InterfacePtr<IArcscribeGlyphDrawer> m_drawer;
};

// The story composed through index when its damage starts there or before:
// a caret, highlight or click reads the lines of the text as it is, not as
// it was before its last edit (drawing composes the same way).
void ComposedThrough(IFrameList* frames, int32_t index)
{
    const int32_t damaged = frames ? frames->GetFirstDamagedIndex() : -1;
    if (damaged >= 0 && damaged <= index)
        frames->RecomposeThruIndex(index);
}

class CTextHitTest final : public CZelImplementation<ITextHitTest> {
public:
    explicit CTextHitTest(IZelUnknown* boss) : CZelImplementation(boss) {}

    bool16 HitTestFrame(IDataBase* db, UID frameUID, const ZelPoint& p, int32_t* textIndex) override
    {
        InterfacePtr<ITextFrame> frame(db, frameUID, ITextFrame::kDefaultIID);
        InterfacePtr<IFrameList> frames(frame ? InterfacePtr<IFrameList>(db, frame->GetStoryUID(), IFrameList::kDefaultIID)
                                              : InterfacePtr<IFrameList>());
        InterfacePtr<IWaxStrand> wax(frames ? frames->QueryWaxStrand() : nullptr);
        InterfacePtr<ITextModel> text(frames ? frames->QueryTextModel() : nullptr);
        const int32_t n = frames ? frames->FindFrameIndex(frameUID) : -1;
        if (!wax || n < 0)
            return kFalse;
        ComposedThrough(frames.get(), std::numeric_limits<int32_t>::max());
        InterfacePtr<IArcscribeGlyphDrawer> drawer = PathDrawer(db, frameUID);
        double x = 0;
        if (drawer) {
            ZelReal position = 0;
            int32_t side = 0;
            std::string scratch;
            if (!Guarded(ErrorSink(scratch), "HitTest", bool16(kFalse),
                         [&] { return drawer->HitTest(p, &position, &side); }))
                return kFalse;
            x = position;
        } else if (!Inside(frame->GetBounds(), p)) {
            return kFalse;
        }
        const int32_t start = frames->GetFrameTextStart(n);
        InterfacePtr<IWaxLine> line(start >= 0 ? wax->QueryWaxLine(start, nullptr) : nullptr);
        if (!line || line->GetFrameUID() != frameUID) {
            // A frame that holds no text: only the start of an empty story.
            if (wax->GetLineCount() != 0 || n != 0)
                return kFalse;
            if (textIndex)
                *textIndex = 0;
            return kTrue;
        }
        if (!drawer) {
            // The column under p (or the nearest of the frame's), its line.
            InterfacePtr<IParcelList> parcels(frames->QueryParcelList());
            int32_t best = line->GetParcelIndex();
            double bestDistance = std::numeric_limits<double>::infinity();
            for (int32_t c = line->GetParcelIndex(); parcels && parcels->GetFrameUID(c) == frameUID; ++c) {
                if (wax->GetLineCountOfParcel(c) <= 0)
                    continue;
                const double d = Distance(parcels->GetParcelBounds(c), p);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = c;
                }
            }
            line = LineAtY(wax, wax->GetFirstLineOfParcel(best), wax->GetLineCountOfParcel(best), p.y);
            if (!line)
                return kFalse;
            x = double(p.x) - double(line->GetLeft());
        }
        int32_t from = 0, to = 0;
        IndicesAroundX(line.get(), x, &from, &to);
        const std::vector<Boundary> places = LineBoundaries(line.get(), text.get(), from, to);
        if (places.empty())
            return kFalse;
        if (textIndex)
            *textIndex = NearestIndex(places, x);
        return kTrue;
    }

    bool16 GetCaretLine(IDataBase* db, UID story, int32_t textIndex, ZelPoint* top, ZelPoint* bottom) override
    {
        InterfacePtr<IWaxStrand> wax(db, story, IWaxStrand::kDefaultIID);
        InterfacePtr<ITextModel> text(db, story, ITextModel::kDefaultIID);
        if (textIndex >= 0)
            ComposedThrough(InterfacePtr<IFrameList>(db, story, IFrameList::kDefaultIID).get(), textIndex);
        InterfacePtr<IWaxLine> line(wax && textIndex >= 0 ? wax->QueryWaxLine(textIndex, nullptr) : nullptr);
        if (!line || line->GetFrameUID() == kInvalidUID)
            return kFalse;
        const std::vector<Boundary> places = LineBoundaries(line.get(), text.get(), textIndex, textIndex);
        if (places.empty() || textIndex > places.back().index)
            return kFalse;
        const LinePoints map(db, line.get());
        const double x = CaretX(places, textIndex);
        ZelPoint ends[2];
        if (!map.Map({x, -map.ascent}, &ends[0]) || !map.Map({x, map.descent}, &ends[1]))
            return kFalse;
        if (top)
            *top = ends[0];
        if (bottom)
            *bottom = ends[1];
        return kTrue;
    }

    bool16 GetRangeHighlight(IDataBase* db, UID story, int32_t start, int32_t end, std::vector<ZelPoint>* quads) override
    {
        InterfacePtr<IWaxStrand> wax(db, story, IWaxStrand::kDefaultIID);
        InterfacePtr<ITextModel> text(db, story, ITextModel::kDefaultIID);
        if (!wax || !quads || start < 0 || end <= start)
            return kFalse;
        ComposedThrough(InterfacePtr<IFrameList>(db, story, IFrameList::kDefaultIID).get(), end);
        const size_t before = quads->size();
        for (int32_t n = wax->FindLine(start); n >= 0 && n < wax->GetLineCount(); ++n) {
            InterfacePtr<IWaxLine> line(wax->QueryNthLine(n));
            if (!line || line->GetTextStart() >= end || line->GetFrameUID() == kInvalidUID)
                break;
            const std::vector<Boundary> places = LineBoundaries(line.get(), text.get(), start, end);
            if (places.empty())
                continue;
            // From the last place at or before the range's start on the line
            // to the first at or after its end (the line's end when the
            // range runs past it).
            const int32_t a = std::max(start, line->GetTextStart());
            size_t first = 0, last = places.size() - 1;
            while (first + 1 < places.size() && places[first + 1].index <= a)
                ++first;
            for (size_t i = first; i < places.size(); ++i)
                if (places[i].index >= end) {
                    last = i;
                    break;
                }
            if (last <= first)
                continue;
            const LinePoints map(db, line.get());
            // A frame's line is one band; on a path each place is its own,
            // laid as that place's glyphs are.
            const size_t step = map.OnPath() ? 1 : last - first;
            for (size_t i = first; i < last; i += step) {
                const double x0 = places[i].x, x1 = places[i + step].x;
                ZelPoint q[4];
                if (!map.Map({x0, -map.ascent}, &q[0]) || !map.Map({x1, -map.ascent}, &q[1]) ||
                    !map.Map({x1, map.descent}, &q[2]) || !map.Map({x0, map.descent}, &q[3])) {
                    quads->resize(before);
                    return kFalse;
                }
                quads->insert(quads->end(), q, q + 4);
            }
        }
        return quads->size() > before ? kTrue : kFalse;
    }
};

} // namespace

std::string RegisterTextHitTestPart(HostRegistrar& r)
{
    r.Implementation<CTextHitTest>(kTextHitTestImpl);
    r.AddIn(kUtilsBoss, {{ITextHitTest::kDefaultIID.Get(), kTextHitTestImpl.Get()}});
    return {};
}

} // namespace host
