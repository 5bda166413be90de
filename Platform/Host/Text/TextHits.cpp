// The text under a point and the caret at a text index (ITextHitTest, SDK
// ITextHitTest.h): the line is found through the story's wax strand (a
// parcel's lines by their tops, log(lines)), the boundary among that line's
// glyphs alone, so a click or a caret costs one line whatever the story's
// length. Text on a path is asked of its frame's glyph drawer, guarded: it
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
// closing return.
std::vector<Boundary> LineBoundaries(IWaxLine* line, ITextModel* text)
{
    std::vector<Boundary> out;
    const int32_t start = line->GetTextStart();
    int32_t end = start + line->GetTextSpan();
    if (text && end > start && IsLineEnd(text->GetChar(end - 1)))
        --end;
    double right = 0;
    for (int32_t r = 0; r < line->GetRunCount(); ++r) {
        InterfacePtr<IWaxRun> run(line->QueryRun(r));
        if (!run)
            continue;
        for (int32_t g = 0; g < run->GetGlyphCount(); ++g) {
            const int32_t index = run->GetGlyphTextIndex(g);
            const double width = run->GetGlyphWidth(g), x = run->GetGlyphX(g);
            if (index < start || index >= end || std::fabs(width) < kNoWidth)
                continue;
            if (out.empty() || index > out.back().index)
                out.push_back({x, index});
            right = std::max(right, x + width);
        }
    }
    if (out.empty() || end > out.back().index)
        out.push_back({out.empty() ? 0.0 : right, end});
    return out;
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
        if (textIndex)
            *textIndex = NearestIndex(LineBoundaries(line.get(), text.get()), x);
        return kTrue;
    }

    bool16 GetCaretLine(IDataBase* db, UID story, int32_t textIndex, ZelPoint* top, ZelPoint* bottom) override
    {
        InterfacePtr<IWaxStrand> wax(db, story, IWaxStrand::kDefaultIID);
        InterfacePtr<ITextModel> text(db, story, ITextModel::kDefaultIID);
        InterfacePtr<IWaxLine> line(wax && textIndex >= 0 ? wax->QueryWaxLine(textIndex, nullptr) : nullptr);
        if (!line || line->GetFrameUID() == kInvalidUID)
            return kFalse;
        const std::vector<Boundary> places = LineBoundaries(line.get(), text.get());
        if (textIndex > places.back().index)
            return kFalse;
        InterfacePtr<IWaxLineMetrics> metrics(line->QueryMetrics());
        const double x = CaretX(places, textIndex);
        ZelPoint ends[2] = {{x, metrics ? -double(metrics->GetAscent()) : 0.0},
                            {x, metrics ? double(metrics->GetDescent()) : 0.0}};
        if (InterfacePtr<IArcscribeGlyphDrawer> drawer = PathDrawer(db, line->GetFrameUID())) {
            // Where the drawer puts a glyph of no width at each end: the
            // caret stands across the path as the glyphs do.
            std::string scratch;
            for (ZelPoint& end : ends) {
                ZelPoint drawn;
                if (!Guarded(ErrorSink(scratch), "MapLinePoint", bool16(kFalse),
                             [&] { return drawer->MapLinePoint(line.get(), end, &drawn); }))
                    return kFalse;
                end = drawn;
            }
        }
        const ZelPoint origin{double(line->GetLeft()), double(line->GetBaseline())};
        if (top)
            *top = ZelPoint{double(origin.x) + double(ends[0].x), double(origin.y) + double(ends[0].y)};
        if (bottom)
            *bottom = ZelPoint{double(origin.x) + double(ends[1].x), double(origin.y) + double(ends[1].y)};
        return kTrue;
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
