// Text frames, the story's frame list with its wax lines and parcels, and
// the default composer. One implementation holds the state (CFrameList,
// the frame list on the story); the story's wax strand, parcel list, parcel
// model and invalidation are thin faces over it, so they can never disagree.
//
// Wax lines lie in a keyed list by text position (KeyedList.h), one entry
// per line with its span: an edit changes the length of the lines it
// touches and marks them damaged in log(lines), and the lines after it keep
// their entries, so their text positions follow without being visited.
// Composing starts at the line before the first damaged one (a word may
// move up) and stops at the first old line that is undamaged and would be
// placed where it already stands: an edit costs the lines it reflows.
#include "Platform/Host/Text/TextFrames.h"

#include "Platform/Host/Text/KeyedList.h"
#include "Platform/Host/Text/LineBreaking.h"
#include "Platform/Host/Text/TextMeasure.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <set>
#include <unordered_map>

namespace host {

namespace {

constexpr double kEpsilon = 1e-8;
// The story's text is set in one face and size until text attributes name
// fonts to the composer.
constexpr double kPointSize = 12;

TextMeasurer* gMeasurer = nullptr;

TextMeasurer* DefaultMeasurer()
{
    static std::unique_ptr<TextMeasurer> measurer = NewFaceMeasurer();
    return measurer.get();
}

ZelRect Union(const ZelRect& a, const ZelRect& b)
{
    if (a.left >= a.right && a.top >= a.bottom)
        return b;
    if (b.left >= b.right && b.top >= b.bottom)
        return a;
    return ZelRect{std::min<double>(a.left, b.left), std::min<double>(a.top, b.top),
                   std::max<double>(a.right, b.right), std::max<double>(a.bottom, b.bottom)};
}

// An object the host hands out for one question and that lives while
// someone holds it (wax lines, their runs, parcels): reference counted on
// its own, no boss.
template <class... Interfaces>
class LocalObject : public Interfaces... {
public:
    virtual ~LocalObject() = default;
    void AddRef() override { ++m_refs; }
    void Release() override
    {
        if (--m_refs == 0)
            delete this;
    }

protected:
    template <class I>
    IZelUnknown* Answer(ZelIID iid)
    {
        if (iid == I::kDefaultIID) {
            AddRef();
            return static_cast<I*>(this);
        }
        return nullptr;
    }

private:
    int32_t m_refs = 1;
};

} // namespace

// ---- the frame list ---------------------------------------------------

struct WaxRunData {
    const fontrel::Face* face = nullptr;
    double size = kPointSize;
    int32_t offset = 0; // from the line's start
    int32_t span = 0;
    double x = 0;
    double width = 0;
    std::vector<uint32_t> glyphs;
    std::vector<double> glyphX; // from the run's start
};

struct WaxInlineData {
    int32_t offset = 0;
    UID item = kInvalidUID;
    ZelRect bounds;
};

struct WaxLineData {
    int32_t parcel = -1;
    double top = 0, bottom = 0, baseline = 0, left = 0, width = 0;
    double ascent = 0, descent = 0, advance = 0;
    bool damaged = false;
    bool placeValid = true;
    std::vector<WaxRunData> runs;
    std::vector<WaxInlineData> inlines;
    ZelRect Rect() const { return ZelRect{left, top, left + std::max(advance, 0.0), bottom}; }
};

struct ParcelGeometry {
    UID frame = kInvalidUID;
    int32_t frameIndex = 0;
    ZelRect bounds;
};

class CFrameList final : public CZelImplementation<IFrameList> {
public:
    explicit CFrameList(IZelUnknown* boss) : CZelImplementation(boss) {}

    // IFrameList
    int32_t GetFrameCount() override { return m_frames.Length(); }
    UID GetNthFrameUID(int32_t n) override { return n >= 0 && n < m_frames.Length() ? m_frames[n] : kInvalidUID; }
    int32_t FindFrameIndex(UID frame) override { return m_frames.Location(frame); }
    void Damage(int32_t start, int32_t length, int32_t kind) override;
    int32_t GetFirstDamagedIndex() override
    {
        if (m_whole)
            return m_frames.Length() ? 0 : -1;
        const int32_t place = FirstDamagedPlace();
        return place < 0 ? -1 : m_lines.Start(place);
    }
    int32_t Recompose() override { return RecomposeThruIndex(INT32_MAX); }
    int32_t RecomposeThruIndex(int32_t index) override;
    int32_t GetFrameTextStart(int32_t n) override;
    int32_t GetFrameTextSpan(int32_t n) override;
    IParcelList* QueryParcelList() override { return Query<IParcelList>(); }
    ITextModel* QueryTextModel() override { return Query<ITextModel>(); }
    IWaxStrand* QueryWaxStrand() override { return Query<IWaxStrand>(); }
    bool16 InsertFrame(int32_t at, UID frame) override;
    bool16 RemoveFrame(int32_t n) override;
    void GetLastComposed(int32_t* firstLine, int32_t* lineCount) override
    {
        if (firstLine)
            *firstLine = m_lastFirst;
        if (lineCount)
            *lineCount = m_lastCount;
    }
    int32_t GetLastMoved() override { return m_lastMoved; }
    int32_t GetFirstOversetIndex() override
    {
        Rebuild();
        return m_overset;
    }

    void ReadWrite(IZelStream* s, ImplementationID)
    {
        m_frames.ReadWrite(s);
        if (s->IsReading()) {
            std::vector<UID> frames = m_frames.UIDs();
            frames.erase(std::remove(frames.begin(), frames.end(), kInvalidUID), frames.end());
            SetFrames(std::move(frames));
            m_parcelsValid = false;
            m_whole = true;
        }
    }

    // For the story's other faces.
    int32_t LineCount() { return Rebuild(), m_lines.Size(); }
    int32_t LineStart(int32_t place) { return m_lines.Start(place); }
    int32_t LineSpan(int32_t place) { return m_lines.LengthAt(place); }
    const WaxLineData& Line(int32_t place) { return m_wax.at(m_lines.KeyAt(place)); }
    int32_t PlaceOfIndex(int32_t index)
    {
        Rebuild();
        if (m_lines.Size() == 0 || index < 0)
            return -1;
        if (index >= m_lines.Length())
            return index == m_lines.Length() ? m_lines.Size() - 1 : -1;
        return m_lines.FirstEnding(index, false);
    }
    int32_t ParcelCount() { return Parcels(), int32_t(m_parcels.size()); }
    const ParcelGeometry* Parcel(int32_t i)
    {
        Parcels();
        return i >= 0 && i < int32_t(m_parcels.size()) ? &m_parcels[size_t(i)] : nullptr;
    }
    int32_t FirstLineOfParcel(int32_t parcel, int32_t* count);
    int32_t ParcelTextStart(int32_t parcel)
    {
        int32_t n = 0;
        const int32_t first = FirstLineOfParcel(parcel, &n);
        return first < 0 ? -1 : m_lines.Start(first);
    }
    int32_t ParcelTextSpan(int32_t parcel)
    {
        int32_t n = 0;
        const int32_t first = FirstLineOfParcel(parcel, &n);
        return first < 0 ? 0 : m_lines.Start(first + n) - m_lines.Start(first);
    }
    ZelRect ParcelInk(int32_t parcel, std::vector<int32_t>* entries)
    {
        int32_t n = 0;
        const int32_t first = FirstLineOfParcel(parcel, &n);
        ZelRect r;
        for (int32_t i = 0; first >= 0 && i < n; ++i) {
            r = Union(r, Line(first + i).Rect());
            if (entries)
                entries->push_back(first + i);
        }
        return r;
    }
    bool16 FindRoom(int32_t* position, ZelReal* y, ZelReal height, ParcelRoom* out);
    int32_t NextParcel(int32_t index, int32_t* position, ZelReal* y);
    void SetStartOption(int32_t option) { m_startOption = option; }
    void DrawParcel(int32_t parcel, IGraphicsPort* port);
    void Invalidate(const ZelRect& r) { m_invalid = Union(m_invalid, r); }
    ZelRect TakeInvalid()
    {
        const ZelRect r = m_invalid;
        m_invalid = ZelRect{};
        return r;
    }
    void FrameChanged(UID frame)
    {
        m_parcelsValid = false;
        const int32_t n = m_frames.Location(frame);
        if (n >= 0)
            DamageFromFrame(n);
    }
    bool HasDamage() { return m_whole || !m_damaged.empty(); }

private:
    void SetFrames(std::vector<UID> frames) { m_frames = PersistUIDList(::GetDataBase(this), std::move(frames)); }
    template <class I>
    I* Query()
    {
        return static_cast<I*>(QueryInterface(I::kDefaultIID));
    }
    void Parcels();
    // Brings the wax lines in line with the text after a re-read.
    void Rebuild()
    {
        if (!m_whole)
            return;
        // The text model first: read now, it reports the whole story
        // replaced, which this rebuild already takes in.
        const int32_t end = PrimaryEnd();
        m_whole = false;
        ClearWax();
        if (m_frames.Length() > 0 && end > 0) {
            const uint32_t key = NewLine(0);
            m_wax[key].damaged = true;
            m_damaged.insert(key);
        }
    }
    void ClearWax()
    {
        for (int32_t p = 0; p < m_lines.Size(); ++p)
            Invalidate(Line(p).Rect());
        m_lines.Clear();
        m_wax.clear();
        m_damaged.clear();
        m_parcelLines.clear();
        m_overset = -1;
    }
    uint32_t NewLine(int32_t place, int32_t span = 0)
    {
        const uint32_t key = m_nextKey++;
        m_lines.Insert(place, key, span);
        m_wax[key] = WaxLineData{};
        return key;
    }
    void EraseLine(int32_t place)
    {
        const uint32_t key = m_lines.KeyAt(place);
        const WaxLineData& line = m_wax.at(key);
        CountInParcel(line.parcel, -1);
        Invalidate(line.Rect());
        m_damaged.erase(key);
        m_wax.erase(key);
        m_lines.Erase(place);
    }
    void MarkDamaged(int32_t place, bool placeToo)
    {
        if (place < 0 || place >= m_lines.Size())
            return;
        const uint32_t key = m_lines.KeyAt(place);
        WaxLineData& line = m_wax.at(key);
        line.damaged = true;
        if (placeToo)
            line.placeValid = false;
        m_damaged.insert(key);
    }
    void CountInParcel(int32_t parcel, int32_t delta)
    {
        if (parcel < 0)
            return;
        if (size_t(parcel) >= m_parcelLines.size())
            m_parcelLines.resize(size_t(parcel) + 1, 0);
        m_parcelLines[size_t(parcel)] += delta;
    }
    int32_t FirstDamagedPlace() const
    {
        int32_t best = -1;
        for (uint32_t key : m_damaged) {
            const int32_t place = m_lines.Find(key);
            if (place >= 0 && (best < 0 || place < best))
                best = place;
        }
        return best;
    }
    void DamageFromFrame(int32_t frame);
    int32_t PrimaryEnd()
    {
        InterfacePtr<ITextModel> model(this, ITextModel::kDefaultIID);
        return model ? model->GetPrimaryStoryThreadSpan() : 0;
    }
    // One line at (start, parcel, y); its span, 0 when no parcel is left.
    int32_t ComposeLine(ITextModel* model, int32_t start, int32_t end, int32_t parcel, double y, bool keepPlace,
                        WaxLineData* out, int32_t* nextParcel, double* nextY);
    int32_t ComposeInline(IInlineFrame* frame, UID item, int32_t start, int32_t end, int32_t parcel, double y,
                          bool keepPlace, WaxLineData* out, int32_t* nextParcel, double* nextY);
    // The old line at place, undamaged, moved to (parcel, y) when it keeps
    // its breaks there; the place after it.
    bool MoveLine(int32_t place, int32_t* parcel, double* y);
    static bool StandsAt(const WaxLineData& line, int32_t parcel, double y)
    {
        return !line.damaged && line.placeValid && line.parcel == parcel && std::fabs(line.top - y) < kEpsilon;
    }

    PersistUIDList m_frames;
    std::vector<ParcelGeometry> m_parcels;
    std::vector<int32_t> m_frameFirstParcel;
    bool m_parcelsValid = false;
    KeyedList<uint32_t> m_lines;
    std::unordered_map<uint32_t, WaxLineData> m_wax;
    std::set<uint32_t> m_damaged;
    std::vector<int32_t> m_parcelLines; // lines per parcel
    uint32_t m_nextKey = 1;
    bool m_whole = true;
    int32_t m_overset = -1;
    int32_t m_lastFirst = 0, m_lastCount = 0, m_lastMoved = 0;
    int32_t m_startOption = 0;
    ZelRect m_invalid;
};

void CFrameList::Parcels()
{
    if (m_parcelsValid)
        return;
    m_parcelsValid = true;
    m_parcels.clear();
    m_frameFirstParcel.clear();
    IDataBase* db = ::GetDataBase(this);
    for (int32_t f = 0; f < m_frames.Length(); ++f) {
        m_frameFirstParcel.push_back(int32_t(m_parcels.size()));
        InterfacePtr<ITextFrame> frame(db, m_frames[f], ITextFrame::kDefaultIID);
        if (!frame)
            continue;
        for (int32_t c = 0; c < frame->GetColumnCount(); ++c)
            m_parcels.push_back(ParcelGeometry{m_frames[f], f, frame->GetColumnBounds(c)});
    }
}

int32_t CFrameList::FirstLineOfParcel(int32_t parcel, int32_t* count)
{
    Rebuild();
    *count = 0;
    if (parcel < 0 || size_t(parcel) >= m_parcelLines.size() || m_parcelLines[size_t(parcel)] <= 0)
        return -1;
    int32_t first = 0;
    for (int32_t p = 0; p < parcel; ++p)
        first += m_parcelLines[size_t(p)];
    *count = m_parcelLines[size_t(parcel)];
    return first;
}

void CFrameList::Damage(int32_t start, int32_t length, int32_t kind)
{
    if (start < 0) { // the whole story was replaced (read again)
        m_whole = true;
        return;
    }
    if (m_whole)
        return; // everything is composed again anyway
    const int32_t covered = m_lines.Length();
    if (m_lines.Size() == 0) {
        if (m_frames.Length() > 0)
            m_whole = true;
        return;
    }
    if (kind == kDamageInsert) {
        if (length <= 0)
            return;
        if (start > covered) // in text that no line holds (overset, or the cells' threads)
            return;
        const int32_t place = start == covered ? m_lines.Size() - 1 : m_lines.FirstEnding(start, true);
        m_lines.AddLength(place, length);
        MarkDamaged(place, false);
        MarkDamaged(place - 1, false);
        return;
    }
    if (kind == kDamageDelete) {
        if (length <= 0 || start >= covered)
            return;
        int32_t left = std::min(length, covered - start);
        int32_t place = m_lines.FirstEnding(start, false);
        MarkDamaged(place - 1, false);
        bool first = true;
        while (left > 0 && place < m_lines.Size()) {
            const int32_t lineStart = m_lines.Start(place);
            const int32_t lineEnd = lineStart + m_lines.LengthAt(place);
            const int32_t from = std::max(start, lineStart);
            const int32_t take = std::min(lineEnd, from + left) - from;
            if (take == lineEnd - lineStart && !first) {
                EraseLine(place); // wholly deleted; the next line moves here
            } else {
                m_lines.AddLength(place, -take);
                MarkDamaged(place, !first);
                ++place;
            }
            left -= take;
            first = false;
        }
        return;
    }
    // A change of what [start, start + length) looks like.
    if (start > covered)
        return;
    int32_t place = start == covered ? m_lines.Size() - 1 : m_lines.FirstEnding(start, false);
    MarkDamaged(place - 1, false);
    for (; place < m_lines.Size(); ++place) {
        MarkDamaged(place, false);
        if (m_lines.Start(place) + m_lines.LengthAt(place) >= start + std::max(length, 1))
            break;
    }
}

void CFrameList::DamageFromFrame(int32_t frame)
{
    Parcels();
    if (m_whole)
        return;
    if (m_lines.Size() == 0) {
        m_whole = m_frames.Length() > 0;
        return;
    }
    const int32_t parcel = frame < int32_t(m_frameFirstParcel.size()) ? m_frameFirstParcel[size_t(frame)]
                                                                      : int32_t(m_parcels.size());
    // The first line at or after the frame's first parcel; lines keep their
    // parcels in text order, so a binary search finds it.
    int32_t lo = 0, hi = m_lines.Size();
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        const int32_t p = Line(mid).parcel;
        if (p >= 0 && p < parcel)
            lo = mid + 1;
        else
            hi = mid;
    }
    MarkDamaged(std::max(lo - 1, 0), lo == 0);
    MarkDamaged(lo, true);
}

bool16 CFrameList::InsertFrame(int32_t at, UID frame)
{
    InterfacePtr<ITextFrame> text(::GetDataBase(this), frame, ITextFrame::kDefaultIID);
    if (!text || text->GetStoryUID() != kInvalidUID || m_frames.Location(frame) >= 0)
        return kFalse;
    if (at < 0 || at > m_frames.Length())
        at = m_frames.Length();
    std::vector<UID> frames = m_frames.UIDs();
    frames.insert(frames.begin() + at, frame);
    SetFrames(std::move(frames));
    text->SetStoryUID(::GetUID(this));
    ZelUnknownDirty();
    m_parcelsValid = false;
    DamageFromFrame(at);
    return kTrue;
}

bool16 CFrameList::RemoveFrame(int32_t n)
{
    if (n < 0 || n >= m_frames.Length())
        return kFalse;
    InterfacePtr<ITextFrame> text(::GetDataBase(this), m_frames[n], ITextFrame::kDefaultIID);
    if (text)
        text->SetStoryUID(kInvalidUID);
    // The lines of the frame leave with it; the text flows on from the
    // frame before.
    ClearWax();
    std::vector<UID> frames = m_frames.UIDs();
    frames.erase(frames.begin() + n);
    SetFrames(std::move(frames));
    ZelUnknownDirty();
    m_parcelsValid = false;
    m_whole = true;
    return kTrue;
}

int32_t CFrameList::GetFrameTextStart(int32_t n)
{
    Parcels();
    if (n < 0 || n >= int32_t(m_frameFirstParcel.size()))
        return -1;
    const int32_t last = n + 1 < int32_t(m_frameFirstParcel.size()) ? m_frameFirstParcel[size_t(n) + 1]
                                                                    : int32_t(m_parcels.size());
    for (int32_t p = m_frameFirstParcel[size_t(n)]; p < last; ++p) {
        const int32_t start = ParcelTextStart(p);
        if (start >= 0)
            return start;
    }
    return -1;
}

int32_t CFrameList::GetFrameTextSpan(int32_t n)
{
    Parcels();
    if (n < 0 || n >= int32_t(m_frameFirstParcel.size()))
        return 0;
    const int32_t last = n + 1 < int32_t(m_frameFirstParcel.size()) ? m_frameFirstParcel[size_t(n) + 1]
                                                                    : int32_t(m_parcels.size());
    int32_t span = 0;
    for (int32_t p = m_frameFirstParcel[size_t(n)]; p < last; ++p)
        span += ParcelTextSpan(p);
    return span;
}

bool16 CFrameList::FindRoom(int32_t* position, ZelReal* y, ZelReal height, ParcelRoom* out)
{
    Parcels();
    *out = ParcelRoom{};
    const int32_t count = int32_t(m_parcels.size());
    if (m_startOption != kStartAnywhere) {
        // The block starts in a new column, or in a new frame (there are no
        // pages in a chain of frames: the page options start a new frame).
        const int32_t option = m_startOption;
        m_startOption = kStartAnywhere;
        int32_t p = std::max(*position, 0);
        if (p < count) {
            int32_t next = p + 1;
            if (option != kStartNextColumn)
                while (next < count && m_parcels[size_t(next)].frame == m_parcels[size_t(p)].frame)
                    ++next;
            if (next >= count)
                return kTrue; // no parcel left
            *position = next;
            *y = m_parcels[size_t(next)].bounds.top;
            return kFalse;
        }
    }
    int32_t p = *position < 0 ? 0 : *position;
    double top = *position < 0 || p >= count ? 0 : double(*y);
    for (; p < count; ++p) {
        const ParcelGeometry& g = m_parcels[size_t(p)];
        if (!(g.bounds.Width() > kEpsilon && g.bounds.Height() > kEpsilon)) {
            top = -1e300;
            continue;
        }
        const double from = std::max<double>(top, g.bounds.top);
        // A block taller than the parcel stands at its top rather than in
        // no parcel at all.
        if (from + double(height) <= double(g.bounds.bottom) + kEpsilon || from <= double(g.bounds.top) + kEpsilon) {
            out->parcelIndex = p;
            out->top = from;
            out->bottom = from + double(height);
            out->intervals.push_back(ZelRect{g.bounds.left, from, g.bounds.right, from + double(height)});
            out->parcelBounds = g.bounds;
            return kTrue;
        }
        top = -1e300;
    }
    return kTrue;
}

int32_t CFrameList::NextParcel(int32_t index, int32_t* position, ZelReal* y)
{
    Parcels();
    for (int32_t p = std::max(index + 1, 0); p < int32_t(m_parcels.size()); ++p) {
        const ZelRect& b = m_parcels[size_t(p)].bounds;
        if (b.Width() > kEpsilon && b.Height() > kEpsilon) {
            if (position)
                *position = p;
            if (y)
                *y = b.top;
            return p;
        }
    }
    return -1;
}

int32_t BreakLine(const std::u16string& text, int32_t limit, const std::vector<double>& advances, double width)
{
    // The last break opportunity whose text, less its trailing white space,
    // fits; a hard break (after a return) ends the line where it stands.
    // One iterator per thread: making one loads the break rules.
    thread_local std::unique_ptr<icu::BreakIterator> breaks = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> b(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        return U_FAILURE(status) ? nullptr : std::move(b);
    }();
    thread_local icu::UnicodeString holder;
    int32_t best = 0;
    double sum = 0;
    int32_t summed = 0;
    auto widthTo = [&](int32_t end) {
        while (summed < end)
            sum += advances[size_t(summed++)];
        double w = sum;
        for (int32_t i = end - 1; i >= 0 && (text[size_t(i)] == u' ' || text[size_t(i)] == u'\t'); --i)
            w -= advances[size_t(i)];
        return w;
    };
    if (breaks) {
        holder.setTo(false, reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()));
        breaks->setText(holder);
        for (int32_t b = breaks->following(0); b != icu::BreakIterator::DONE && b <= limit;
             b = breaks->next()) {
            if (widthTo(b) > width + kEpsilon)
                break;
            best = b;
            if (text[size_t(b) - 1] == kParagraphEnd || text[size_t(b) - 1] == u'\n')
                return b;
        }
    }
    if (best > 0)
        return best;
    // No opportunity fits: as many characters as fit, at least one (a
    // surrogate pair stays whole).
    sum = 0;
    summed = 0;
    int32_t n = 0;
    while (n < limit) {
        const int32_t step = (text[size_t(n)] >= 0xd800 && text[size_t(n)] < 0xdc00 && n + 1 < limit) ? 2 : 1;
        if (n > 0 && widthTo(n + step) > width + kEpsilon)
            break;
        n += step;
        if (text[size_t(n) - 1] == kParagraphEnd)
            break;
    }
    return std::max(n, 1);
}

int32_t CFrameList::ComposeInline(IInlineFrame* frame, UID item, int32_t start, int32_t end, int32_t parcel,
                                  double y, bool keepPlace, WaxLineData* out, int32_t* nextParcel, double* nextY)
{
    InterfacePtr<IParcelModel> model(this, IParcelModel::kDefaultIID);
    int32_t parcelOut = -1, rows = 0, nextDamaged = -1, lastRow = -1;
    ZelRect bounds;
    bool16 placed = kFalse, composed = kFalse, oldRows = kFalse;
    frame->Compose(start, start, model.get(), parcel, y, keepPlace ? kTrue : kFalse, &parcelOut, &bounds, &rows,
                   &placed, &composed, &nextDamaged, &lastRow, &oldRows);
    if (parcelOut < 0)
        return 0;
    double after = 0;
    frame->GetSpaceAfter(&after);
    *out = WaxLineData{};
    out->parcel = parcelOut;
    out->top = bounds.top;
    out->bottom = bounds.bottom;
    out->baseline = bounds.bottom;
    out->left = bounds.left;
    out->width = bounds.Width();
    out->advance = bounds.Width();
    out->ascent = bounds.Height();
    out->inlines.push_back(WaxInlineData{0, item, bounds});
    *nextParcel = parcelOut;
    *nextY = double(bounds.bottom) + std::max(after, 0.0);
    // The object stands for its rows' characters; at least its own, never
    // past the text composed here.
    return std::clamp(rows, 1, end - start);
}

int32_t CFrameList::ComposeLine(ITextModel* model, int32_t start, int32_t end, int32_t parcel, double y,
                                bool keepPlace, WaxLineData* out, int32_t* nextParcel, double* nextY)
{
    IDataBase* db = ::GetDataBase(this);
    InterfacePtr<IStrand> items(static_cast<IStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IStrand::kDefaultIID)));
    TextMeasurer* measurer = GetTextMeasurer();
    const fontrel::Face* face = measurer->FindFace("", "");
    const LineMetrics metrics = measurer->GetMetrics(face, kPointSize);
    const double height = metrics.ascent + metrics.descent + metrics.lineGap;

    // A window of the text, widened while the line could reach its end.
    int32_t window = std::min(end - start, 256);
    for (;;) {
        // Inline objects in the window end the line before them, or are the line.
        int32_t limit = window;
        if (items) {
            UIDList found(db);
            items->CollectItems(start, window, &found);
            for (int32_t i = 0; i < found.Length(); ++i) {
                InterfacePtr<IInlineFrame> inl(db, found[i], IInlineFrame::kDefaultIID);
                InterfacePtr<IOwnedItem> owned(db, found[i], IOwnedItem::kDefaultIID);
                if (!inl || !owned)
                    continue;
                const int32_t at = owned->GetTextIndex();
                if (at == start)
                    return ComposeInline(inl.get(), found[i], start, end, parcel, y, keepPlace, out, nextParcel,
                                         nextY);
                if (at > start && at - start < limit)
                    limit = at - start;
                break;
            }
        }
        ParcelRoom room;
        int32_t position = parcel;
        ZelReal at = y;
        for (int asks = 0; asks < 8 && !FindRoom(&position, &at, height, &room); ++asks) {
        }
        if (room.parcelIndex < 0)
            return 0;
        const ZelRect& slot = room.intervals.front();
        WideString chunk;
        model->GetText(start, window, &chunk);
        const std::u16string text(chunk.Get());
        MeasuredRun measured;
        measurer->MeasureRun(face, kPointSize, text, &measured);
        const int32_t span = BreakLine(text, limit, measured.advances, slot.Width());
        if (span >= window && window < end - start && limit == window) {
            window = std::min(end - start, window * 4);
            continue;
        }
        *out = WaxLineData{};
        out->parcel = room.parcelIndex;
        out->top = room.top;
        out->bottom = room.bottom;
        out->ascent = metrics.ascent;
        out->descent = metrics.descent;
        out->baseline = double(room.top) + metrics.ascent;
        out->left = slot.left;
        out->width = slot.Width();
        WaxRunData run;
        run.face = face;
        run.span = span;
        double x = 0;
        for (size_t g = 0, u = 0; u < size_t(span); ++u) {
            if (measured.advances[u] != 0 && g < measured.glyphs.size()) {
                run.glyphs.push_back(measured.glyphs[g]);
                run.glyphX.push_back(x);
                ++g;
            }
            x += measured.advances[u];
        }
        run.width = x;
        // The line's width is that of its text less its trailing blanks.
        for (int32_t u = span - 1; u >= 0 && (text[size_t(u)] == u' ' || text[size_t(u)] == u'\t'); --u)
            x -= measured.advances[size_t(u)];
        out->advance = x;
        out->runs.push_back(std::move(run));
        *nextParcel = room.parcelIndex;
        *nextY = room.bottom;
        return span;
    }
}

int32_t CFrameList::RecomposeThruIndex(int32_t index)
{
    Rebuild();
    Parcels();
    m_lastFirst = 0;
    m_lastCount = 0;
    m_lastMoved = 0;
    InterfacePtr<ITextModel> model(this, ITextModel::kDefaultIID);
    if (!model || m_parcels.empty() || m_damaged.empty())
        return 0;
    const int32_t end = model->GetPrimaryStoryThreadSpan();
    int32_t composed = 0, moved = 0;
    bool firstRun = true;
    while (!m_damaged.empty()) {
        int32_t place = FirstDamagedPlace();
        if (place < 0) {
            m_damaged.clear();
            break;
        }
        if (m_lines.Start(place) > index)
            break;
        // Damage marks the line before an edit too (a word may move up to
        // it), so composing starts at the first damaged line.
        int32_t start = m_lines.Start(place);
        int32_t parcel = 0;
        double y = m_parcels.front().bounds.top;
        if (place > 0) {
            const WaxLineData& before = Line(place - 1);
            parcel = before.parcel;
            y = before.bottom;
        } else if (!m_parcels.empty()) {
            parcel = NextParcel(-1, nullptr, nullptr);
            y = parcel >= 0 ? double(m_parcels[size_t(parcel)].bounds.top) : 0.0;
        }
        if (firstRun) {
            m_lastFirst = place;
            firstRun = false;
        }
        bool overset = false;
        for (;;) {
            if (start >= end) {
                // The text ends here: lines past it are gone.
                while (place < m_lines.Size())
                    EraseLine(place);
                m_overset = -1;
                break;
            }
            const bool oldHere = place < m_lines.Size();
            if (oldHere && MoveLine(place, &parcel, &y)) {
                // Its text did not change and its new place is as wide: it
                // keeps its breaks and only moves.
                start += m_lines.LengthAt(place);
                ++place;
                ++moved;
                if (place < m_lines.Size() && StandsAt(Line(place), parcel, y))
                    break;
                if (place < m_lines.Size())
                    m_wax.at(m_lines.KeyAt(place)).placeValid = false;
                continue;
            }
            const bool keepPlace = oldHere && Line(place).placeValid && Line(place).parcel == parcel &&
                                   std::fabs(Line(place).top - y) < kEpsilon;
            WaxLineData line;
            int32_t nextParcel = parcel;
            double nextY = y;
            const int32_t span = ComposeLine(model.get(), start, end, parcel, y, keepPlace, &line, &nextParcel, &nextY);
            if (span <= 0) {
                overset = true;
                while (place < m_lines.Size())
                    EraseLine(place);
                m_overset = start;
                break;
            }
            // The new line takes the old lines' characters it covers.
            int32_t taken = 0;
            while (place < m_lines.Size() && taken < span) {
                const int32_t length = m_lines.LengthAt(place);
                if (taken + length <= span) {
                    EraseLine(place);
                    taken += length;
                } else {
                    m_lines.AddLength(place, -(span - taken));
                    MarkDamaged(place, true); // its start moved
                    taken = span;
                }
            }
            const uint32_t key = NewLine(place, span);
            CountInParcel(line.parcel, +1);
            Invalidate(line.Rect());
            m_wax[key] = std::move(line);
            ++place;
            ++composed;
            start += span;
            parcel = nextParcel;
            y = nextY;
            // An old line that was not touched and would stand where it
            // stands: the rest is composed already.
            if (place < m_lines.Size()) {
                if (StandsAt(Line(place), parcel, y))
                    break;
                m_wax.at(m_lines.KeyAt(place)).placeValid = false;
            }
        }
        (void)overset;
    }
    m_lastCount = composed;
    m_lastMoved = moved;
    return composed;
}

bool CFrameList::MoveLine(int32_t place, int32_t* parcel, double* y)
{
    WaxLineData& old = m_wax.at(m_lines.KeyAt(place));
    if (old.damaged || !old.inlines.empty() || old.runs.empty())
        return false;
    ParcelRoom room;
    int32_t position = *parcel;
    ZelReal at = *y;
    for (int asks = 0; asks < 8 && !FindRoom(&position, &at, old.bottom - old.top, &room); ++asks) {
    }
    if (room.parcelIndex < 0)
        return false;
    const ZelRect& slot = room.intervals.front();
    if (std::fabs(slot.Width() - old.width) > kEpsilon)
        return false;
    Invalidate(old.Rect());
    CountInParcel(old.parcel, -1);
    const double dy = double(room.top) - old.top;
    old.top += dy;
    old.bottom += dy;
    old.baseline += dy;
    old.left = slot.left; // the runs lie from the line's left
    old.parcel = room.parcelIndex;
    old.placeValid = true;
    CountInParcel(old.parcel, +1);
    Invalidate(old.Rect());
    *parcel = room.parcelIndex;
    *y = room.bottom;
    return true;
}

namespace {

// Glyph outlines in font units into the port: x right, y down from the
// baseline.
class PortOutline final : public fontrel::OutlineSink {
public:
    PortOutline(IGraphicsPort* port, double x, double baseline, double scale)
        : m_port(port), m_x(x), m_baseline(baseline), m_scale(scale)
    {
    }
    void MoveTo(double x, double y) override { m_port->MoveTo(X(x), Y(y)); }
    void LineTo(double x, double y) override { m_port->LineTo(X(x), Y(y)); }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        m_port->CurveTo(X(x1), Y(y1), X(x2), Y(y2), X(x3), Y(y3));
    }
    void Close() override { m_port->ClosePath(); }
    void MoveOrigin(double x) { m_x = x; }

private:
    double X(double x) const { return m_x + x * m_scale; }
    double Y(double y) const { return m_baseline - y * m_scale; }
    IGraphicsPort* m_port;
    double m_x, m_baseline, m_scale;
};

} // namespace

void CFrameList::DrawParcel(int32_t parcel, IGraphicsPort* port)
{
    if (!port)
        return;
    Recompose();
    int32_t n = 0;
    const int32_t first = FirstLineOfParcel(parcel, &n);
    for (int32_t i = 0; first >= 0 && i < n; ++i) {
        const WaxLineData& line = Line(first + i);
        for (const WaxRunData& run : line.runs) {
            if (!run.face || run.glyphs.empty())
                continue;
            const double scale = run.size / run.face->Metrics().unitsPerEm;
            port->NewPath();
            PortOutline sink(port, 0, line.baseline, scale);
            for (size_t g = 0; g < run.glyphs.size(); ++g) {
                sink.MoveOrigin(line.left + run.x + run.glyphX[g]);
                run.face->Outline(run.glyphs[g], sink);
            }
            port->SetRGBColor(0, 0, 0);
            port->Fill();
        }
        // An inline object placed in the line (a table frame) draws itself
        // in the parcel's coordinates, under the same matrix.
        if (!line.inlines.empty()) {
            GraphicsData gd(port, port->GetMatrix());
            IDataBase* db = ::GetDataBase(this);
            for (const WaxInlineData& item : line.inlines)
                if (InterfacePtr<IInlineFrame> inl{db, item.item, IInlineFrame::kDefaultIID})
                    inl->Draw(&gd, 0, 0, 0, 0, nullptr);
        }
    }
}

namespace {

CFrameList* CoreOf(const IZelUnknown* object)
{
    InterfacePtr<IFrameList> list(const_cast<IZelUnknown*>(object), IFrameList::kDefaultIID);
    // The boss keeps its implementations while it lives.
    return static_cast<CFrameList*>(list.get());
}

// ---- wax lines and runs handed out -------------------------------------

class WaxRun final : public LocalObject<IWaxRun> {
public:
    WaxRun(const WaxRunData& run, int32_t lineStart) : m_run(run), m_lineStart(lineStart) {}
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        return iid == IID_IZELUNKNOWN ? Answer<IWaxRun>(IWaxRun::kDefaultIID) : Answer<IWaxRun>(iid);
    }
    int32_t GetTextStart() override { return m_lineStart + m_run.offset; }
    int32_t GetTextSpan() override { return m_run.span; }
    ZelString GetFontPostScriptName() override
    {
        return ZelString(m_run.face ? m_run.face->PostScriptName().c_str() : "");
    }
    ZelReal GetPointSize() override { return m_run.size; }
    int32_t GetGlyphCount() override { return int32_t(m_run.glyphs.size()); }
    uint32_t GetGlyphID(int32_t n) override
    {
        return n >= 0 && size_t(n) < m_run.glyphs.size() ? m_run.glyphs[size_t(n)] : 0;
    }
    ZelReal GetGlyphX(int32_t n) override
    {
        return n >= 0 && size_t(n) < m_run.glyphX.size() ? m_run.x + m_run.glyphX[size_t(n)] : 0.0;
    }
    ZelReal GetX() override { return m_run.x; }
    ZelReal GetWidth() override { return m_run.width; }

private:
    WaxRunData m_run;
    int32_t m_lineStart;
};

class WaxInline final : public LocalObject<IWaxInlineRun> {
public:
    WaxInline(const WaxInlineData& data, int32_t lineStart) : m_data(data), m_lineStart(lineStart) {}
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        return iid == IID_IZELUNKNOWN ? Answer<IWaxInlineRun>(IWaxInlineRun::kDefaultIID)
                                      : Answer<IWaxInlineRun>(iid);
    }
    int32_t GetTextIndex() override { return m_lineStart + m_data.offset; }
    UID GetItemUID() override { return m_data.item; }
    ZelRect GetBounds() override { return m_data.bounds; }

private:
    WaxInlineData m_data;
    int32_t m_lineStart;
};

class WaxMetrics final : public LocalObject<IWaxLineMetrics> {
public:
    explicit WaxMetrics(const WaxLineData& line) : m_line(line) {}
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        return iid == IID_IZELUNKNOWN ? Answer<IWaxLineMetrics>(IWaxLineMetrics::kDefaultIID)
                                      : Answer<IWaxLineMetrics>(iid);
    }
    ZelReal GetAscent() override { return m_line.ascent; }
    ZelReal GetDescent() override { return m_line.descent; }
    ZelReal GetLeading() override
    {
        return std::max(0.0, m_line.bottom - m_line.top - m_line.ascent - m_line.descent);
    }
    ZelReal GetLineHeight() override { return m_line.bottom - m_line.top; }
    ZelReal GetWidth() override { return m_line.advance; }

private:
    WaxLineData m_line;
};

// A copy of the line as it was composed when asked for; its metrics are an
// object of their own (IWaxLineMetrics, also through QueryInterface).
class WaxLine final : public LocalObject<IWaxLine> {
public:
    WaxLine(const WaxLineData& line, int32_t start, int32_t span, int32_t index, UID frame, int32_t frameIndex)
        : m_line(line), m_start(start), m_span(span), m_index(index), m_frame(frame), m_frameIndex(frameIndex)
    {
    }
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        if (iid == IID_IZELUNKNOWN)
            return Answer<IWaxLine>(IWaxLine::kDefaultIID);
        if (iid == IWaxLineMetrics::kDefaultIID)
            return QueryMetrics();
        return Answer<IWaxLine>(iid);
    }
    int32_t GetTextStart() override { return m_start; }
    int32_t GetTextSpan() override { return m_span; }
    UID GetFrameUID() override { return m_frame; }
    int32_t GetFrameIndex() override { return m_frameIndex; }
    int32_t GetParcelIndex() override { return m_line.parcel; }
    ZelReal GetBaseline() override { return m_line.baseline; }
    ZelReal GetTop() override { return m_line.top; }
    ZelReal GetBottom() override { return m_line.bottom; }
    ZelReal GetLeft() override { return m_line.left; }
    ZelReal GetWidth() override { return m_line.width; }
    int32_t GetRunCount() override { return int32_t(m_line.runs.size()); }
    IWaxRun* QueryRun(int32_t n) override
    {
        return n >= 0 && size_t(n) < m_line.runs.size() ? new WaxRun(m_line.runs[size_t(n)], m_start) : nullptr;
    }
    int32_t GetInlineCount() override { return int32_t(m_line.inlines.size()); }
    IWaxInlineRun* QueryInline(int32_t n) override
    {
        return n >= 0 && size_t(n) < m_line.inlines.size() ? new WaxInline(m_line.inlines[size_t(n)], m_start)
                                                          : nullptr;
    }
    IWaxLineMetrics* QueryMetrics() override { return new WaxMetrics(m_line); }
    int32_t GetLineIndex() override { return m_index; }
    bool16 IsDamaged() override { return m_line.damaged ? kTrue : kFalse; }
    bool16 IsPlaceValid() override { return m_line.placeValid ? kTrue : kFalse; }

private:
    WaxLineData m_line;
    int32_t m_start, m_span, m_index;
    UID m_frame;
    int32_t m_frameIndex;
};

IWaxLine* MakeLine(CFrameList* core, int32_t place)
{
    if (!core || place < 0 || place >= core->LineCount())
        return nullptr;
    const WaxLineData& line = core->Line(place);
    const ParcelGeometry* g = core->Parcel(line.parcel);
    return new WaxLine(line, core->LineStart(place), core->LineSpan(place), place, g ? g->frame : kInvalidUID,
                       g ? g->frameIndex : -1);
}

class CWaxStrand final : public CZelImplementation<IWaxStrand> {
public:
    explicit CWaxStrand(IZelUnknown* boss) : CZelImplementation(boss) {}
    IWaxLine* QueryWaxLine(int32_t textIndex, int32_t* lineIndex) override
    {
        CFrameList* core = CoreOf(this);
        const int32_t place = core ? core->PlaceOfIndex(textIndex) : -1;
        if (lineIndex)
            *lineIndex = place;
        return MakeLine(core, place);
    }
    int32_t GetLineCount() override
    {
        CFrameList* core = CoreOf(this);
        return core ? core->LineCount() : 0;
    }
    IWaxLine* QueryNthLine(int32_t n) override { return MakeLine(CoreOf(this), n); }
    int32_t FindLine(int32_t textIndex) override
    {
        CFrameList* core = CoreOf(this);
        return core ? core->PlaceOfIndex(textIndex) : -1;
    }
    int32_t GetFirstLineOfParcel(int32_t parcel) override
    {
        CFrameList* core = CoreOf(this);
        int32_t n = 0;
        return core ? core->FirstLineOfParcel(parcel, &n) : -1;
    }
    int32_t GetLineCountOfParcel(int32_t parcel) override
    {
        CFrameList* core = CoreOf(this);
        int32_t n = 0;
        if (core)
            core->FirstLineOfParcel(parcel, &n);
        return n;
    }
};

// ---- parcels of the story ----------------------------------------------

class StoryParcel final : public LocalObject<IParcel, IParcelInk> {
public:
    StoryParcel(IZelUnknown* story, int32_t index) : m_story(story), m_index(index) { m_story->AddRef(); }
    ~StoryParcel() override { m_story->Release(); }
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        if (iid == IID_IZELUNKNOWN)
            return Answer<IParcel>(IParcel::kDefaultIID);
        if (IZelUnknown* a = Answer<IParcel>(iid))
            return a;
        return Answer<IParcelInk>(iid);
    }
    IParcelList* QueryParcelList() override
    {
        return static_cast<IParcelList*>(m_story->QueryInterface(IParcelList::kDefaultIID));
    }
    int32_t GetIndex() override { return m_index; }
    ZelRect GetBounds() override { return Geometry() ? Geometry()->bounds : ZelRect{}; }
    bool16 IsValid() override { return Geometry() ? kTrue : kFalse; }
    ZelRect GetBoundsInFrame() override { return GetBounds(); }
    ZelMatrix GetContentMatrix() override { return ZelMatrix(); }
    UID GetFrameUID() override { return Geometry() ? Geometry()->frame : kInvalidUID; }
    IZelUnknown* QueryFrame() override
    {
        const UID frame = GetFrameUID();
        if (frame == kInvalidUID)
            return nullptr;
        InterfacePtr<ITextFrame> f(::GetDataBase(m_story), frame, ITextFrame::kDefaultIID);
        return f.forget();
    }
    ZelMatrix GetParcelMatrix() override { return ZelMatrix(); }
    bool16 GetAcceptingInvals() override { return kTrue; }
    bool16 HasContentOutside() override { return kFalse; }
    // IParcelInk
    void GetInkBounds(ZelRect* out) override
    {
        if (!m_inkValid) {
            CFrameList* core = CoreOf(m_story);
            m_ink = core ? core->ParcelInk(m_index, nullptr) : ZelRect{};
            m_inkValid = true;
        }
        if (out)
            *out = m_ink;
    }
    void Invalidate() override { m_inkValid = false; }
    void Draw(GraphicsData* gd, int32_t) override
    {
        if (CFrameList* core = CoreOf(m_story); core && gd)
            core->DrawParcel(m_index, gd->GetGraphicsPort());
    }
    void Visit(void*, IZelUnknown*, int32_t) override {}

private:
    const ParcelGeometry* Geometry()
    {
        CFrameList* core = CoreOf(m_story);
        return core ? core->Parcel(m_index) : nullptr;
    }
    IZelUnknown* m_story;
    int32_t m_index;
    ZelRect m_ink;
    bool m_inkValid = false;
};

class CStoryParcelList final : public CZelImplementation<IParcelList> {
public:
    explicit CStoryParcelList(IZelUnknown* boss) : CZelImplementation(boss) {}
    UIDRef GetStoryRef() override { return ::GetUIDRef(this); }
    int32_t GetParcelCount() override { return Core() ? Core()->ParcelCount() : 0; }
    IParcel* QueryParcel(int32_t index) override
    {
        if (!Core() || !Core()->Parcel(index))
            return nullptr;
        InterfacePtr<IZelUnknown> story(this, IID_IZELUNKNOWN);
        return story ? new StoryParcel(story.get(), index) : nullptr;
    }
    int32_t ToFrameIndex(int32_t index) override { return index; }
    int32_t FromFrameIndex(int32_t index) override { return index; }
    int32_t ToChainIndex(int32_t index) override { return index; }
    int32_t FromChainIndex(int32_t index) override { return index; }
    ZelRect GetParcelBounds(int32_t index) override
    {
        const ParcelGeometry* g = Core() ? Core()->Parcel(index) : nullptr;
        return g ? g->bounds : ZelRect{};
    }
    bool16 IsRotated() override { return kFalse; }
    ZelRect GetParcelBoundsInFrame(int32_t index) override { return GetParcelBounds(index); }
    ZelMatrix GetContentMatrix(int32_t) override { return ZelMatrix(); }
    UID GetFrameUID(int32_t index) override
    {
        const ParcelGeometry* g = Core() ? Core()->Parcel(index) : nullptr;
        return g ? g->frame : kInvalidUID;
    }
    IZelUnknown* QueryFrame(int32_t index) override
    {
        const UID frame = GetFrameUID(index);
        if (frame == kInvalidUID)
            return nullptr;
        InterfacePtr<ITextFrame> f(::GetDataBase(this), frame, ITextFrame::kDefaultIID);
        return f.forget();
    }
    ZelMatrix GetParcelMatrix(int32_t) override { return ZelMatrix(); }
    bool16 GetAcceptingInvals(int32_t) override { return kTrue; }
    bool16 NeedsComposing(int32_t index) override
    {
        return Core() && Core()->Parcel(index) && Core()->HasDamage() ? kTrue : kFalse;
    }
    int32_t FirstParcelNeedingComposing() override
    {
        CFrameList* core = Core();
        if (!core || !core->HasDamage())
            return -1;
        const int32_t first = core->GetFirstDamagedIndex();
        InterfacePtr<IParcelModel> model(this, IParcelModel::kDefaultIID);
        const int32_t parcel = model && first >= 0 ? model->FindParcelOfTextIndex(first) : -1;
        return parcel >= 0 ? parcel : (core->ParcelCount() > 0 ? 0 : -1);
    }
    void UpdateOverset(int32_t) override
    {
        if (Core())
            Core()->Recompose();
    }
    bool16 HasContentOutside(int32_t) override { return kFalse; }
    ZelRect GetComposedBounds(int32_t index) override
    {
        return Core() ? Core()->ParcelInk(index, nullptr) : ZelRect{};
    }

private:
    CFrameList* Core() { return CoreOf(this); }
};

class CStoryParcelModel final : public CZelImplementation<IParcelModel> {
public:
    explicit CStoryParcelModel(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 FindRoom(int32_t* position, ZelReal* y, ZelReal height, ParcelRoom* out) override
    {
        if (!position || !y || !out)
            return kTrue;
        if (!Core()) {
            *out = ParcelRoom{};
            return kTrue;
        }
        return Core()->FindRoom(position, y, height, out);
    }
    IFrameList* QueryDamageTarget() override { return static_cast<IFrameList*>(QueryInterface(IFrameList::kDefaultIID)); }
    ITextModel* QueryStory() override { return static_cast<ITextModel*>(QueryInterface(ITextModel::kDefaultIID)); }
    int32_t GetParcelCount() override { return Core() ? Core()->ParcelCount() : 0; }
    ZelRect GetParcelBounds(int32_t index) override
    {
        const ParcelGeometry* g = Core() ? Core()->Parcel(index) : nullptr;
        return g ? g->bounds : ZelRect{};
    }
    bool16 IsParcelUsable(int32_t index) override
    {
        const ParcelGeometry* g = Core() ? Core()->Parcel(index) : nullptr;
        return g && g->bounds.Width() > kEpsilon && g->bounds.Height() > kEpsilon ? kTrue : kFalse;
    }
    int32_t GetParcelTextStart(int32_t index) override { return Core() ? Core()->ParcelTextStart(index) : -1; }
    int32_t GetParcelTextSpan(int32_t index) override { return Core() ? Core()->ParcelTextSpan(index) : 0; }
    int32_t NextParcel(int32_t index, int32_t* position, ZelReal* y) override
    {
        return Core() ? Core()->NextParcel(index, position, y) : -1;
    }
    int32_t FindParcelOfTextIndex(int32_t textIndex) override
    {
        CFrameList* core = Core();
        const int32_t place = core ? core->PlaceOfIndex(textIndex) : -1;
        return place < 0 ? -1 : core->Line(place).parcel;
    }
    void SetStartOption(int32_t option) override
    {
        if (Core())
            Core()->SetStartOption(option);
    }
    int32_t GetFirstUncomposed(int32_t* expected) override
    {
        if (expected) {
            InterfacePtr<ITextModel> model(this, ITextModel::kDefaultIID);
            *expected = model ? model->GetPrimaryStoryThreadSpan() : 0;
        }
        return Core() ? Core()->GetFirstOversetIndex() : -1;
    }
    double GetDepthLimit(int32_t index) override { return GetParcelBounds(index).Height(); }
    void ComposeParcel(int32_t) override
    {
        if (Core())
            Core()->Recompose();
    }
    void ParcelInserted(int32_t) override {}
    void ParcelRemoved(int32_t) override {}
    void ParcelResized(int32_t index, const ZelRect&, const ZelRect&, int32_t* start, int32_t* length) override
    {
        Range(index, start, length);
    }
    void ParcelMoved(int32_t index, int32_t* start, int32_t* length) override { Range(index, start, length); }
    void DepthShrunk(int32_t index, int32_t* start, int32_t* length) override { Range(index, start, length); }
    void DepthGrown(int32_t index, int32_t* start, int32_t* length) override { Range(index, start, length); }
    bool16 AllowsStartOptions() override { return kTrue; }
    void GetInkBounds(int32_t index, ZelRect* ink, std::vector<int32_t>* entries) override
    {
        const ZelRect r = Core() ? Core()->ParcelInk(index, entries) : ZelRect{};
        if (ink)
            *ink = r;
    }
    void DrawParcel(int32_t index, IGraphicsPort* port) override
    {
        if (Core())
            Core()->DrawParcel(index, port);
    }
    ZelRect GetComposedBounds(int32_t index) override { return Core() ? Core()->ParcelInk(index, nullptr) : ZelRect{}; }
    void VisitParcel(void*, IZelUnknown*, int32_t, int32_t) override {}

private:
    CFrameList* Core() { return CoreOf(this); }
    void Range(int32_t index, int32_t* start, int32_t* length)
    {
        const int32_t s = GetParcelTextStart(index);
        if (start)
            *start = s < 0 ? 0 : s;
        if (length)
            *length = s < 0 ? 0 : GetParcelTextSpan(index);
    }
};

class CStoryInvalidation final : public CZelImplementation<IParcelInvalidation> {
public:
    explicit CStoryInvalidation(IZelUnknown* boss) : CZelImplementation(boss) {}
    void InvalidateRect(const ZelRect& r) override
    {
        if (CFrameList* core = CoreOf(this))
            core->Invalidate(r);
    }
    ZelRect GetParcelRect(int32_t index) override
    {
        CFrameList* core = CoreOf(this);
        const ParcelGeometry* g = core ? core->Parcel(index) : nullptr;
        return g ? g->bounds : ZelRect{};
    }
    ZelRect TakeInvalid() override
    {
        CFrameList* core = CoreOf(this);
        return core ? core->TakeInvalid() : ZelRect{};
    }
    void InvalidateParcel(int32_t index) override { InvalidateRect(GetParcelRect(index)); }
};

// ---- the text frame ------------------------------------------------------

class CTextFrame final : public CZelImplementation<ITextFrame> {
public:
    explicit CTextFrame(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelRect GetBounds() override { return m_bounds; }
    void SetBounds(const ZelRect& bounds) override
    {
        if (bounds == m_bounds)
            return;
        if (!Fits(bounds, m_columns, m_gutter))
            return;
        Tell(m_bounds);
        m_bounds = bounds;
        ZelUnknownDirty();
        Tell(m_bounds);
    }
    int32_t GetColumnCount() override { return m_columns; }
    ZelReal GetGutter() override { return m_gutter; }
    bool16 SetColumns(int32_t count, ZelReal gutter) override
    {
        if (!Fits(m_bounds, count, gutter))
            return kFalse;
        if (count == m_columns && double(gutter) == double(m_gutter))
            return kTrue;
        m_columns = count;
        m_gutter = gutter;
        ZelUnknownDirty();
        Tell(m_bounds);
        return kTrue;
    }
    UID GetStoryUID() override { return m_story; }
    ZelRect GetColumnBounds(int32_t column) override
    {
        if (column < 0 || column >= m_columns)
            return ZelRect{};
        const double width = (m_bounds.Width() - double(m_gutter) * (m_columns - 1)) / m_columns;
        const double left = double(m_bounds.left) + column * (width + double(m_gutter));
        return ZelRect{left, m_bounds.top, left + width, m_bounds.bottom};
    }
    void SetStoryUID(UID story) override
    {
        if (story == m_story)
            return;
        m_story = story;
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferReference(m_story);
        double l = m_bounds.left, t = m_bounds.top, r = m_bounds.right, b = m_bounds.bottom, g = m_gutter;
        s->XferReal(l);
        s->XferReal(t);
        s->XferReal(r);
        s->XferReal(b);
        s->XferInt32(m_columns);
        s->XferReal(g);
        if (s->IsReading()) {
            // A stored frame whose columns leave no width reads as one column.
            if (!Fits(ZelRect{l, t, r, b}, m_columns, g)) {
                m_columns = 1;
                g = 0;
            }
            m_bounds = ZelRect{l, t, r, b};
            m_gutter = g;
        }
    }

    static bool Fits(const ZelRect& bounds, int32_t columns, ZelReal gutter)
    {
        if (columns < 1 || columns > 1000 || !(double(gutter) >= 0) || !std::isfinite(double(gutter)))
            return false;
        if (!(std::isfinite(double(bounds.left)) && std::isfinite(double(bounds.right)) &&
              std::isfinite(double(bounds.top)) && std::isfinite(double(bounds.bottom))))
            return false;
        return bounds.Width() - double(gutter) * (columns - 1) > kEpsilon && bounds.Height() >= 0;
    }

private:
    // The story composes again from this frame; what it showed is drawn again.
    void Tell(const ZelRect& drawn)
    {
        if (m_story == kInvalidUID)
            return;
        InterfacePtr<IFrameList> list(::GetDataBase(this), m_story, IFrameList::kDefaultIID);
        if (CFrameList* core = static_cast<CFrameList*>(list.get())) {
            core->Invalidate(drawn);
            core->FrameChanged(::GetUID(this));
        }
    }
    UID m_story = kInvalidUID;
    ZelRect m_bounds;
    int32_t m_columns = 1;
    ZelReal m_gutter = 0;
};

class CTextFrameTransform final : public CZelImplementation<ITransform> {
public:
    explicit CTextFrameTransform(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelMatrix GetInnerToParentMatrix() override { return ZelMatrix(); }
    ZelMatrix GetInnerToPasteboardMatrix() override { return ZelMatrix(); }
};

class CTextFrameInval final : public CZelImplementation<IParcelInvalidate> {
public:
    explicit CTextFrameInval(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 IsInvalidationSuspended() override { return kFalse; }
    void Invalidate(const ZelRect& r) override
    {
        InterfacePtr<ITextFrame> frame(this, ITextFrame::kDefaultIID);
        if (!frame || frame->GetStoryUID() == kInvalidUID)
            return;
        InterfacePtr<IParcelInvalidation> story(::GetDataBase(this), frame->GetStoryUID(),
                                                IParcelInvalidation::kDefaultIID);
        if (story)
            story->InvalidateRect(r);
    }
};

} // namespace

TextMeasurer* GetTextMeasurer() { return gMeasurer ? gMeasurer : DefaultMeasurer(); }
void SetTextMeasurer(TextMeasurer* measurer) { gMeasurer = measurer; }

UID NewTextFrame(IDataBase* db, UID story, const ZelRect& bounds, int32_t columns, ZelReal gutter)
{
    if (!db || story == kInvalidUID || !CTextFrame::Fits(bounds, columns, gutter))
        return kInvalidUID;
    InterfacePtr<IFrameList> list(db, story, IFrameList::kDefaultIID);
    if (!list)
        return kInvalidUID;
    const UID frame = db->NewUID(kTextFrameBoss);
    InterfacePtr<ITextFrame> text(db, frame, ITextFrame::kDefaultIID);
    if (!text)
        return kInvalidUID;
    text->SetBounds(bounds);
    text->SetColumns(columns, gutter);
    list->InsertFrame(-1, frame);
    return frame;
}

void RegisterCellParcelEngine(HostRegistrar& r);

std::string RegisterFramesPart(HostRegistrar& r)
{
    std::string e;
    RegisterCellParcelEngine(r);
    r.Implementation<CFrameList>(kFrameListImpl);
    r.Implementation<CWaxStrand>(kWaxStrandImpl);
    r.Implementation<CStoryParcelList>(kStoryParcelListImpl);
    r.Implementation<CStoryParcelModel>(kStoryParcelModelImpl);
    r.Implementation<CStoryInvalidation>(kStoryInvalidationImpl);
    r.Implementation<CTextFrame>(kTextFrameImpl);
    r.Implementation<CTextFrameTransform>(kTextFrameTransformImpl);
    r.Implementation<CTextFrameInval>(kTextFrameInvalImpl);
    r.AddIn(kTextStoryBoss, {{IFrameList::kDefaultIID.Get(), kFrameListImpl.Get()},
                             {IWaxStrand::kDefaultIID.Get(), kWaxStrandImpl.Get()},
                             {IParcelList::kDefaultIID.Get(), kStoryParcelListImpl.Get()},
                             {IParcelModel::kDefaultIID.Get(), kStoryParcelModelImpl.Get()},
                             {IParcelInvalidation::kDefaultIID.Get(), kStoryInvalidationImpl.Get()}});
    e += r.Class(kTextFrameBoss, kInvalidClass,
                 {{ITextFrame::kDefaultIID.Get(), kTextFrameImpl.Get()},
                  {ITransform::kDefaultIID.Get(), kTextFrameTransformImpl.Get()},
                  {IParcelInvalidate::kDefaultIID.Get(), kTextFrameInvalImpl.Get()}});
    return e;
}

} // namespace host
