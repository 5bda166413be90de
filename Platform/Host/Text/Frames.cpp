// Text frames, the story's frame list with its wax lines and parcels, and
// the default composer. One implementation holds the state (CFrameList,
// the frame list on the story); the story's wax strand, parcel list, parcel
// model and invalidation are thin faces over it, so they can never disagree.
//
// Wax lines lie in a keyed list by text position (KeyedList.h), one entry
// per line with its span and its depth (lead, height, space after): an
// edit changes the length of the lines it touches and marks them damaged in
// log(lines), and the lines after it keep their entries, so their text
// positions follow without being visited. A line's record holds no place
// on the page: the frame list counts the lines of each parcel, and a line
// stands below the lines before it in its parcel (Placed), so lines pushed
// on by an edit keep their records.
//
// Composing starts at the first damaged line (damage marks the line before
// an edit too: a word may move up) and stops at the first old line that is
// undamaged and whose record holds where the composer stands (a slot as
// wide; an inline object exactly where it was composed). Then the parcels
// from the first one composed into settle: each takes the lines that fit
// it, pushing the rest on to the next or taking lines back from it, until
// one ends with the line it ended with before; settling reads only the line
// list's sums and the lines that cross a parcel's edge. An edit costs the
// lines it reflows and a step per parcel whose last line changes.
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Host/Text/ComposedLinesPart.h"

#include "Platform/Host/Text/KeyedList.h"
#include "Platform/Host/Text/LineBreaking.h"
#include "Platform/Host/Text/TextLooks.h"
#include "Platform/Host/Text/TextMeasure.h"
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Documents/PageNumberingGeneration.h"
#include "Platform/Host/Model/Guarded.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/IComposedLine.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextComposer.h"
#include "Platform/Public/ITextFrameColumns.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace host {

namespace {

constexpr double kEpsilon = 1e-8;

// A text frame's own transform (the identity unless it was turned).
ZelMatrix FrameMatrix(IDataBase* db, UID frame);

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

// The composer in force: the default provider of the composer service under
// ITextComposer, one reference; null when no composer is registered (the
// host then sets every line with its greedy breaks). Asked once a pass.
PlugInHost* RunningHost()
{
    InterfacePtr<IHostLink> link(static_cast<IHostLink*>(UtilsBoss::QueryUtils(IHostLink::kDefaultIID)));
    return link ? link->GetHost() : nullptr;
}

ITextComposer* QueryComposerInForce()
{
    PlugInHost* host = RunningHost();
    if (!host)
        return nullptr;
    InterfacePtr<IK2ServiceRegistry> registry(
        static_cast<IK2ServiceRegistry*>(QueryInterfaceOrNil(host->HostObject(), IK2ServiceRegistry::kDefaultIID)));
    InterfacePtr<IK2ServiceProvider> provider(registry ? registry->QueryDefaultServiceProvider(kTextComposerService)
                                                       : nullptr);
    return provider ? static_cast<ITextComposer*>(QueryInterfaceOrNil(provider.get(), ITextComposer::kDefaultIID))
                    : nullptr;
}

// The line the recomposer asks a composer for: where it goes and how far
// the text runs; what the composer hands back (a span, or a composed line
// with its span: the last call wins).
class ComposerLineTarget final : public LocalObject<IComposerLineTarget> {
public:
    ComposerLineTarget(int32_t parcel, double y, int32_t end) : m_parcel(parcel), m_y(y), m_end(end) {}
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        return Answer<IComposerLineTarget>(iid == IID_IZELUNKNOWN ? IComposerLineTarget::kDefaultIID : iid);
    }
    void Prepare() override {}
    void GetPlace(int32_t* parcel, ZelReal* y) override
    {
        if (parcel)
            *parcel = m_parcel;
        if (y)
            *y = m_y;
    }
    int32_t GetTextEnd() override { return m_end; }
    void SetLineSpan(int32_t span) override
    {
        m_span = span;
        m_line = InterfacePtr<IComposedRunContainer>();
    }
    void SetComposedLine(IZelUnknown* line, int32_t span) override
    {
        m_span = span;
        m_line = InterfacePtr<IComposedRunContainer>(line, IComposedRunContainer::kDefaultIID);
    }
    int32_t Span() const { return m_span; }
    InterfacePtr<IComposedRunContainer> TakeLine() { return std::move(m_line); }

private:
    int32_t m_parcel;
    double m_y;
    int32_t m_end;
    int32_t m_span = 0;
    InterfacePtr<IComposedRunContainer> m_line;
};

// The lines of a paragraph a composer composed for the pass (its
// ComposeParagraph): by their start index, each with its span, its composed
// line (or none: the host sets the span) and the width of the room it was
// composed in. A restart the composer asked for is kept for the recomposer.
class ParagraphLines final : public LocalObject<IComposerLineContainer> {
public:
    struct Line {
        int32_t span = 0;
        double roomWidth = 0;
        InterfacePtr<IComposedRunContainer> line;
    };
    // continuesAt: the start of the line that keeps the breaks before it
    // (-1: none does).
    ParagraphLines(int32_t parcel, double y, int32_t end, int32_t continuesAt)
        : m_parcel(parcel), m_y(y), m_end(end), m_continuesAt(continuesAt)
    {
    }
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        return Answer<IComposerLineContainer>(iid == IID_IZELUNKNOWN ? IComposerLineContainer::kDefaultIID : iid);
    }
    void GetPlace(int32_t* parcel, ZelReal* y) override
    {
        if (parcel)
            *parcel = m_parcel;
        if (y)
            *y = m_y;
    }
    int32_t GetTextEnd() override { return m_end; }
    // A paragraph is composed from its start (or the line end before), but
    // for its last line when an edit after the paragraph is what damaged
    // it: the breaks before it stand, its text unchanged.
    bool16 LineContinues(int32_t index) override { return index == m_continuesAt ? kTrue : kFalse; }
    void RestartAt(int32_t index, int32_t, int32_t*, ZelReal*) override { m_restart = index; }
    void AddLines(int32_t startIndex, int32_t count, IZelUnknown* const* lines, const int32_t* spans,
                  const ZelReal* roomWidths) override
    {
        if (!spans || !roomWidths)
            return;
        int32_t at = startIndex;
        for (int32_t i = 0; i < count; ++i) {
            // Only lines that follow one another inside the text are kept.
            if (spans[i] <= 0 || at < 0 || at + spans[i] > m_end)
                return;
            Line& line = m_lines[at];
            line.span = spans[i];
            line.roomWidth = double(roomWidths[i]);
            line.line = InterfacePtr<IComposedRunContainer>(lines ? lines[i] : nullptr,
                                                            IComposedRunContainer::kDefaultIID);
            at += spans[i];
            m_reach = std::max(m_reach, at);
        }
    }
    const Line* At(int32_t start) const
    {
        auto it = m_lines.find(start);
        return it == m_lines.end() ? nullptr : &it->second;
    }
    int32_t Restart() const { return m_restart; }
    // Where the last line it holds ends (-1: it holds none).
    int32_t Reach() const { return m_reach; }

private:
    int32_t m_parcel;
    double m_y;
    int32_t m_end;
    int32_t m_continuesAt;
    int32_t m_restart = -1;
    int32_t m_reach = -1;
    std::map<int32_t, Line> m_lines;
};

} // namespace

// ---- the frame list ---------------------------------------------------

using WaxRunData = SetRun;

struct WaxInlineData {
    int32_t offset = 0;
    UID item = kInvalidUID;
    ZelRect bounds; // from the line's left and top
};

// A wax line as it is kept: where it stands relative to the flow of its
// parcel, never as a place on the page. Its parcel is the one whose run of
// lines holds it (the frame list counts lines per parcel), its top is
// where the line before it in that parcel leaves off (that line's bottom
// and space after; the parcel's top for a first line) plus its own lead.
// So lines pushed down, or on into the next parcel, by an edit before them
// keep their records; their places follow from the lines before them
// (CFrameList::Placed, the one way to a line's place).
struct WaxLineData {
    double lead = 0;           // below where the line before it leaves off
    double height = 0;         // its top to its bottom
    double after = 0;          // space kept below it (an inline object's space after)
    double baselineOffset = 0; // its baseline below its top
    double leftOffset = 0;     // its left from its parcel's left
    double width = 0;          // the slot it was broken for
    double measure = -1;       // a composer's composed line: the room it was composed in
    double ascent = 0, descent = 0, advance = 0;
    bool damaged = false;
    bool special = false; // it shows a page number or section marker (a composer's composed line)
    bool placeValid = true;
    // Where it was composed: an inline object's content depends on its place,
    // so one that would stand anywhere else is composed again.
    int32_t composedParcel = -1;
    double composedTop = 0;
    std::vector<WaxRunData> runs;
    std::vector<WaxInlineData> inlines;
    // Set when a frame's glyph drawer laid the line's glyphs off the
    // straight line: the union of its glyph boxes through their matrices,
    // from the line's left and baseline (so it moves with the line). Its
    // ink and what it invalidates are this, not the straight rectangle.
    bool offStraight = false;
    ZelRect pathInk{};
    double Extent() const { return lead + height + after; }
    bool IsInline() const { return !inlines.empty(); }
};

// A line's place on the page, worked out from the records before it.
struct PlacedLine {
    int32_t parcel = -1;
    double top = 0, bottom = 0, baseline = 0, left = 0;
    ZelRect Rect(const WaxLineData& line) const
    {
        if (line.offStraight)
            return ZelRect{left + double(line.pathInk.left), baseline + double(line.pathInk.top),
                           left + double(line.pathInk.right), baseline + double(line.pathInk.bottom)};
        return ZelRect{left, top, left + std::max(line.advance, 0.0), bottom};
    }
};

// Lines per parcel in a Fenwick tree: the first line of a parcel and the
// parcel of a line cost log(parcels).
class ParcelCounts {
public:
    int32_t Size() const { return int32_t(m_counts.size()); }
    int32_t Count(int32_t p) const { return p >= 0 && p < Size() ? m_counts[size_t(p)] : 0; }
    int32_t Total() const { return Before(Size()); }
    void Clear()
    {
        std::fill(m_counts.begin(), m_counts.end(), 0);
        std::fill(m_tree.begin(), m_tree.end(), 0);
    }
    void Assign(std::vector<int32_t> counts)
    {
        m_counts = std::move(counts);
        Resize(Size());
    }
    // Keeps the counts of the parcels that stay.
    void Resize(int32_t n)
    {
        m_counts.resize(size_t(std::max(n, 0)), 0);
        m_tree.assign(m_counts.size() + 1, 0);
        for (size_t i = 0; i < m_counts.size(); ++i)
            for (size_t j = i + 1; j < m_tree.size(); j += j & (~j + 1))
                m_tree[j] += m_counts[i];
    }
    void Add(int32_t p, int32_t delta)
    {
        if (p < 0 || delta == 0)
            return;
        if (p >= Size())
            Resize(p + 1);
        m_counts[size_t(p)] += delta;
        for (size_t j = size_t(p) + 1; j < m_tree.size(); j += j & (~j + 1))
            m_tree[j] += delta;
    }
    // The lines of the parcels before p.
    int32_t Before(int32_t p) const
    {
        int32_t sum = 0;
        for (size_t j = size_t(std::clamp(p, 0, Size())); j > 0; j -= j & (~j + 1))
            sum += m_tree[j];
        return sum;
    }
    // The parcel that holds line place; Size() past the last.
    int32_t Find(int32_t place) const
    {
        size_t pos = 0;
        int32_t left = place;
        size_t step = 1;
        while (step * 2 < m_tree.size())
            step *= 2;
        for (; step > 0; step /= 2)
            if (pos + step < m_tree.size() && m_tree[pos + step] <= left) {
                pos += step;
                left -= m_tree[pos];
            }
        return int32_t(pos);
    }

private:
    std::vector<int32_t> m_counts;
    std::vector<int32_t> m_tree;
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
        CatchUpNumbering();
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
    const WaxLineData& Line(int32_t place) { return *m_wax.at(m_lines.KeyAt(place)); }
    // The record itself, shared with the line objects handed out for it: a
    // change to a record that one still holds goes to a copy (Mutable), so
    // a handed-out line stays as it was composed without copying the line
    // for every caller (text on a path is one line of the whole story).
    std::shared_ptr<WaxLineData> SharedLine(int32_t place) { return m_wax.at(m_lines.KeyAt(place)); }
    uint32_t LineKey(int32_t place) { return m_lines.KeyAt(place); }
    // The one way to where a line stands: its parcel's top, the lines before
    // it in that parcel, its own lead.
    PlacedLine Placed(int32_t place);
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
            r = Union(r, Placed(first + i).Rect(Line(first + i)));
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
    bool HasDamage()
    {
        CatchUpNumbering();
        return m_whole || !m_damaged.empty();
    }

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
            Parcels();
            const uint32_t key = NewLine(0);
            m_wax[key]->damaged = true;
            m_wax[key]->placeValid = false;
            m_damaged.insert(key);
            m_counts.Add(0, 1);
        }
    }
    void ClearWax()
    {
        // What the lines covered: the parcels that held any.
        for (int32_t p = 0; p < m_counts.Size() && p < int32_t(m_parcels.size()); ++p)
            if (m_counts.Count(p) > 0)
                Invalidate(m_parcels[size_t(p)].bounds);
        m_lines.Clear();
        m_wax.clear();
        m_damaged.clear();
        m_counts.Clear();
        m_overset = -1;
    }
    uint32_t NewLine(int32_t place, int32_t span = 0)
    {
        const uint32_t key = m_nextKey++;
        m_lines.Insert(place, key, span);
        m_wax[key] = std::make_shared<WaxLineData>();
        return key;
    }
    void EraseLine(int32_t place)
    {
        const uint32_t key = m_lines.KeyAt(place);
        const WaxLineData& line = *m_wax.at(key);
        const PlacedLine at = Placed(place);
        Invalidate(at.Rect(line));
        if (at.parcel < m_counts.Size())
            m_counts.Add(at.parcel, -1);
        m_damaged.erase(key);
        m_wax.erase(key);
        m_lines.Erase(place);
    }
    void MarkDamaged(int32_t place, bool placeToo)
    {
        if (place < 0 || place >= m_lines.Size())
            return;
        const uint32_t key = m_lines.KeyAt(place);
        WaxLineData& line = Mutable(key);
        line.damaged = true;
        if (placeToo)
            line.placeValid = false;
        m_damaged.insert(key);
    }
    // Puts lines [from, to) of parcel `from`'s run into parcel p (their
    // records stay as they are).
    void Rehome(int32_t from, int32_t to, int32_t p);
    // Puts the composed line in at place, as the record of where it stands
    // after the line before it.
    void PutLine(int32_t place, int32_t span, WaxLineData line);
    // The frame of the line's parcel, when its class carries a glyph drawer
    // that answers it is on a path, lays the line's glyphs onto the path.
    void TellFrameDrawer(int32_t place, WaxLineData& line);
    // After composing: each parcel from `first` on takes the lines that fit
    // it, the rest going on to the next, until a parcel ends with the line
    // it ended with before (and no earlier than `through`). Lines that reach
    // a parcel of another width, and inline objects that would stand
    // elsewhere, are damaged for composing again; the lines past the last
    // parcel are overset.
    void Settle(int32_t first, int32_t through);
    // Whether the record of the undamaged line at place holds where the
    // composer stands (parcel, y): then the lines from it on need no
    // composing; the parcel it stands in.
    bool Holds(int32_t place, int32_t parcel, double y, int32_t* standsIn);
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
    // The lines that show a page number or section marker are damaged once
    // the document's page numbering has changed since they were composed.
    void CatchUpNumbering();
    static void KeepPathInk(WaxLineData& line);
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
    // The span the composer in force gives the line at start (parcel, y);
    // 0 when none is registered or it composed no line. *line: the
    // composed line it handed back with the span, if any. The line comes
    // from the paragraph the composer composed in this pass (asked for
    // first, unless lineOnly), with the width of the room it was composed
    // in (*roomWidth; -1 for a line asked alone); -1 when the composer
    // composed its paragraph from an earlier line (m_passRestart).
    int32_t AskComposer(ITextModel* model, int32_t start, int32_t end, int32_t parcel, double y,
                        InterfacePtr<IComposedRunContainer>* line, double* roomWidth, bool lineOnly);
    // The span of the line a paragraph composed in this pass holds at
    // start; 0 when it holds none.
    int32_t ParagraphSpanAt(int32_t start) const
    {
        const ParagraphLines::Line* held = m_passParagraph ? m_passParagraph->At(start) : nullptr;
        return held ? held->span : 0;
    }

    PersistUIDList m_frames;
    std::vector<ParcelGeometry> m_parcels;
    std::vector<int32_t> m_frameFirstParcel;
    bool m_parcelsValid = false;
    bool m_oneWidth = true; // every parcel of the chain as wide as the first
    KeyedList<uint32_t> m_lines;
    // A record to change: its own again when a handed-out line shares it.
    WaxLineData& Mutable(uint32_t key)
    {
        std::shared_ptr<WaxLineData>& record = m_wax.at(key);
        if (record.use_count() > 1)
            record = std::make_shared<WaxLineData>(*record);
        return *record;
    }
    std::unordered_map<uint32_t, std::shared_ptr<WaxLineData>> m_wax;
    std::set<uint32_t> m_damaged;
    // The lines composed with a page number or section marker (a key whose
    // line went is dropped when next met), and the page numbering's count
    // they were composed at.
    std::set<uint32_t> m_special;
    uint64_t m_numberingSeen = 0;
    ParcelCounts m_counts; // lines per parcel, in the lines' order
    uint32_t m_nextKey = 1;
    bool m_whole = true;
    int32_t m_overset = -1;
    int32_t m_lastFirst = 0, m_lastCount = 0, m_lastMoved = 0;
    int32_t m_startOption = 0;
    ZelRect m_invalid;
    TextLooks* m_passLooks = nullptr; // while composing
    // The composer in force for the pass (null: none registered, the greedy
    // breaks set every line); m_passComposerAsked tells a pass that found
    // none from no pass.
    ITextComposer* m_passComposer = nullptr;
    bool m_passComposerAsked = false;
    // The lines of the paragraph last composed in the pass; the start a
    // composition asked to restart at (-1: none); starts below
    // m_passLinesOnlyTo ask the composer for their line alone.
    InterfacePtr<ParagraphLines> m_passParagraph;
    int32_t m_passRestart = -1;
    int32_t m_passLinesOnlyTo = -1;
    std::set<int32_t> m_passRestarts;
    // The first damaged line of a run when it is its paragraph's last (its
    // last character a return): the host damages the line before an edit,
    // so that line was damaged by an edit after its paragraph.
    int32_t m_passContinuesAt = -1;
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
    m_oneWidth = true;
    for (const ParcelGeometry& g : m_parcels)
        if (std::fabs(g.bounds.Width() - m_parcels.front().bounds.Width()) > kEpsilon)
            m_oneWidth = false;
    // The counts follow the parcels; lines of parcels that went are the
    // last one's until the frame change that took them is composed.
    const int32_t n = int32_t(m_parcels.size());
    if (n == 0) {
        if (m_lines.Size() > 0) {
            m_lines.Clear();
            m_wax.clear();
            m_damaged.clear();
            m_whole = true;
        }
        m_counts.Assign({});
        return;
    }
    std::vector<int32_t> counts(size_t(n), 0);
    for (int32_t p = 0; p < m_counts.Size(); ++p)
        counts[size_t(std::min(p, n - 1))] += m_counts.Count(p);
    m_counts.Assign(std::move(counts));
}

int32_t CFrameList::FirstLineOfParcel(int32_t parcel, int32_t* count)
{
    Rebuild();
    *count = 0;
    if (parcel < 0 || m_counts.Count(parcel) <= 0)
        return -1;
    *count = m_counts.Count(parcel);
    return m_counts.Before(parcel);
}

PlacedLine CFrameList::Placed(int32_t place)
{
    PlacedLine at;
    Parcels();
    if (place < 0 || place >= m_lines.Size())
        return at;
    at.parcel = m_counts.Find(place);
    const WaxLineData& line = Line(place);
    const int32_t first = m_counts.Before(at.parcel);
    const ZelRect bounds = at.parcel < int32_t(m_parcels.size()) ? m_parcels[size_t(at.parcel)].bounds : ZelRect{};
    at.top = double(bounds.top) + (m_lines.ExtentBefore(place) - m_lines.ExtentBefore(first)) + line.lead;
    at.bottom = at.top + line.height;
    at.baseline = at.top + line.baselineOffset;
    at.left = double(bounds.left) + line.leftOffset;
    return at;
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
    if (m_lines.Size() == 0 || m_parcels.empty()) {
        m_whole = m_frames.Length() > 0;
        return;
    }
    const int32_t parcel = std::min(frame < int32_t(m_frameFirstParcel.size()) ? m_frameFirstParcel[size_t(frame)]
                                                                               : int32_t(m_parcels.size()),
                                    int32_t(m_parcels.size()) - 1);
    // The frames before it keep their parcels and lines; every line from
    // the frame on stands in its first parcel until composing settles them.
    const int32_t first = m_counts.Before(parcel);
    std::vector<int32_t> counts(m_parcels.size(), 0);
    for (int32_t p = 0; p < parcel; ++p)
        counts[size_t(p)] = m_counts.Count(p);
    counts[size_t(parcel)] = m_lines.Size() - first;
    m_counts.Assign(std::move(counts));
    Invalidate(m_parcels[size_t(parcel)].bounds);
    MarkDamaged(std::max(first - 1, 0), first == 0);
    MarkDamaged(first, true);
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
    Parcels();
    const double parcelLeft =
        parcelOut < int32_t(m_parcels.size()) ? double(m_parcels[size_t(parcelOut)].bounds.left) : 0.0;
    *out = WaxLineData{};
    out->composedParcel = parcelOut;
    out->composedTop = bounds.top;
    out->height = bounds.Height();
    out->after = std::max(after, 0.0);
    out->baselineOffset = bounds.Height();
    out->leftOffset = double(bounds.left) - parcelLeft;
    out->width = bounds.Width();
    out->advance = bounds.Width();
    out->ascent = bounds.Height();
    out->inlines.push_back(WaxInlineData{0, item, ZelRect{0, 0, bounds.Width(), bounds.Height()}});
    *nextParcel = parcelOut;
    *nextY = double(bounds.bottom) + std::max(after, 0.0);
    // The object stands for its rows' characters; at least its own, never
    // past the text composed here.
    return std::clamp(rows, 1, end - start);
}

int32_t CFrameList::AskComposer(ITextModel* model, int32_t start, int32_t end, int32_t parcel, double y,
                                InterfacePtr<IComposedRunContainer>* line, double* roomWidth, bool lineOnly)
{
    *roomWidth = -1;
    InterfacePtr<ITextComposer> own(m_passComposerAsked ? nullptr : QueryComposerInForce());
    ITextComposer* composer = m_passComposerAsked ? m_passComposer : own.get();
    if (!composer)
        return 0;
    InterfacePtr<IParcelModel> frameObject(this, IParcelModel::kDefaultIID);
    IZelUnknown* story = model;
    // A composer is plug-in code: what it throws stays on this side, its
    // text in the model's last error, and the greedy breaks set the line.
    PlugInHost* host = RunningHost();
    std::string scratch;
    std::string* errors = host ? host->Model().ErrorSink() : &scratch;
    lineOnly = lineOnly || start < m_passLinesOnlyTo;
    if (!lineOnly && !(m_passParagraph && m_passParagraph->At(start))) {
        InterfacePtr<ParagraphLines> lines(new ParagraphLines(parcel, y, end, m_passContinuesAt));
        int32_t key = 0;
        ZelReal offset = 0;
        const bool16 composed = Guarded(errors, "ComposeParagraph", bool16(kFalse), [&] {
            return composer->ComposeParagraph(story, start, frameObject.get(), &key, &offset, lines.get());
        });
        if (composed) {
            m_passParagraph = lines;
            const int32_t restart = lines->Restart();
            // Once a pass for each start: a line the host ends elsewhere
            // (before an inline object) is not restarted again.
            if (restart >= 0 && restart < start && lines->At(restart) && m_passRestarts.insert(restart).second) {
                m_passRestart = restart;
                return -1;
            }
        }
        // A paragraph that holds no line here is not asked for again over
        // the text it holds: the composer is asked for each line alone.
        if (!composed || !lines->At(start))
            m_passLinesOnlyTo = std::max(start + 1, composed ? lines->Reach() : 0);
    }
    if (const ParagraphLines::Line* held = lineOnly || !m_passParagraph ? nullptr : m_passParagraph->At(start)) {
        if (held->span > end - start)
            return 0;
        *line = held->line;
        *roomWidth = held->roomWidth;
        return held->span;
    }
    InterfacePtr<ComposerLineTarget> target(new ComposerLineTarget(parcel, y, end));
    const bool16 composed = Guarded(errors, "ComposeLineAt", bool16(kFalse),
                                    [&] { return composer->ComposeLineAt(target.get(), start, story, frameObject.get()); });
    const int32_t span = target->Span();
    if (!composed || span <= 0 || span > end - start)
        return 0;
    *line = target->TakeLine();
    return span;
}

namespace {

// The wax runs of a composer's composed line. Each glyph run (its groups'
// too, from the group's place) becomes glyph runs of the faces that draw its
// glyphs (a composite font's components split it), with the run's size and
// scale, its offset from the baseline and each glyph's x and advance as the
// composer placed them (a group's transform is not carried); a record
// without a glyph (a line end) stands for its character and draws nothing.
// Tab and inline runs stand for one character each, and so does the glyph
// run of a marker's text (kComposedRunSpecialText). A glyph run flagged as
// the line's hyphen (kComposedRunLineHyphen) stands for none: its glyphs
// are set after the line's characters, in a run of their own that spans
// nothing, each glyph at the character it follows. *right: where its
// furthest run ends. False when the line is not complete, its runs stand
// for other than span characters, or a hyphen run is not the line's last
// run: then they are not this line's.
bool RunsOfComposedLine(IComposedRunContainer* line, int32_t span, std::vector<SetRun>* runs, double* right)
{
    if (!line || !line->IsComplete())
        return false;
    runs->clear();
    int32_t chars = 0;
    *right = 0;
    bool hyphenSet = false, afterHyphen = false;
    std::function<void(IComposedRunContainer*, double)> walk = [&](IComposedRunContainer* c, double x0) {
        for (int32_t n = 0; n < c->GetRunCount(); ++n) {
            InterfacePtr<IZelUnknown> object(c->QueryRun(n));
            InterfacePtr<IComposedRun> run(object, IComposedRun::kDefaultIID);
            if (!run)
                continue;
            afterHyphen = afterHyphen || hyphenSet;
            const ClassID cls = run->GetRunClass();
            const double x = x0 + double(run->GetX());
            if (InterfacePtr<IComposedRunContainer> group{object, IComposedRunContainer::kDefaultIID}) {
                walk(group.get(), x);
                continue;
            }
            *right = std::max(*right, x + double(run->GetWidth()));
            // A ruby run's glyphs stand for no character: they are drawn
            // where the composer set them, as a wax run of span 0 at the
            // character its run came before (its base's first).
            const bool ruby = cls == kComposedRubyRunBoss;
            if (cls != kComposedGlyphRunBoss && !ruby) {
                ++chars; // a tab or an inline object
                continue;
            }
            // The line's hyphen: only the last run of the line itself.
            const bool hyphen = (run->GetFlags() & kComposedRunLineHyphen) != 0;
            if (hyphen && (c != line || n + 1 != c->GetRunCount())) {
                afterHyphen = true;
                continue;
            }
            hyphenSet = hyphenSet || hyphen;
            // A marker's text: its glyphs stand for its one character.
            const bool special = !ruby && !hyphen && (run->GetFlags() & kComposedRunSpecialText) != 0;
            const uint32_t font = run->GetFont();
            SetRun* current = nullptr;
            for (int32_t g = 0; g < run->GetGlyphCount(); ++g, chars += (ruby || hyphen || special) ? 0 : 1) {
                const int32_t glyph = run->GetGlyph(g);
                if (glyph < 0)
                    continue;
                uint32_t faceGlyph = uint32_t(glyph);
                const fontrel::Face* face = fontrel::FaceOfGlyph(font, uint32_t(glyph), &faceGlyph);
                const double gx = x + double(run->GetGlyphX(g));
                if (!current || current->face != face) {
                    if (current)
                        current->span = chars - current->offset;
                    current = &runs->emplace_back();
                    current->face = face;
                    current->size = run->GetPointSize();
                    current->xScale = run->GetScale();
                    current->offset = chars;
                    current->x = gx;
                    current->y = double(run->GetY());
                }
                const double advance = run->GetGlyphAdvance(g) / 65536.0;
                current->glyphs.push_back(faceGlyph);
                current->glyphX.push_back(gx - current->x);
                current->glyphUnits.push_back(ruby ? 0 : chars - current->offset - (hyphen ? 1 : 0));
                current->glyphWidths.push_back(advance);
                current->width = gx + advance - current->x;
            }
            if (special && run->GetGlyphCount() > 0)
                ++chars;
            if (current)
                current->span = chars - current->offset;
        }
    };
    walk(line, 0);
    return chars == span && !afterHyphen;
}

} // namespace

int32_t CFrameList::ComposeLine(ITextModel* model, int32_t start, int32_t end, int32_t parcel, double y,
                                bool keepPlace, WaxLineData* out, int32_t* nextParcel, double* nextY)
{
    IDataBase* db = ::GetDataBase(this);
    InterfacePtr<IStrand> items(static_cast<IStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IStrand::kDefaultIID)));
    TextMeasurer* measurer = GetTextMeasurer();
    std::unique_ptr<TextLooks> ownLooks;
    TextLooks* looks = m_passLooks;
    if (!looks) {
        ownLooks = std::make_unique<TextLooks>(model, measurer);
        looks = ownLooks.get();
    }

    // The composer in force chooses where the line ends; without one, or
    // when it sets no line, the greedy breaks do. Either way the line is
    // measured and set here, in the looks of its text.
    InterfacePtr<IComposedRunContainer> composedLine;
    double roomWidth = -1; // a paragraph's line: the width of the room it was composed in
    int32_t composerSpan = AskComposer(model, start, end, parcel, y, &composedLine, &roomWidth, false);
    if (composerSpan < 0)
        return -1; // the composer's paragraph starts at an earlier line
    // The composer's own line, when it stands for its span: its runs, glyphs,
    // positions and measure are the line's, so the text is not measured
    // again here; the looks still give its height.
    std::vector<SetRun> composedRuns;
    double composedRight = 0;
    bool composed = false;
    // A window of the text, widened while the line could reach its end.
    int32_t window = 0;
    auto takeComposer = [&] {
        composedRuns.clear();
        composed = composedLine && composerSpan > 0 &&
                   RunsOfComposedLine(composedLine.get(), composerSpan, &composedRuns, &composedRight);
        window = std::min(end - start, composerSpan > 0 ? std::max(composerSpan, 1) : 256);
    };
    takeComposer();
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
        // An inline object inside the composer's line ends the host's line
        // first, which the host then sets itself.
        const bool takeComposed = composed && limit >= composerSpan;
        WideString chunk;
        model->GetText(start, window, &chunk);
        const std::u16string text(chunk.Get());
        LookedText looked;
        MeasureInLooks(*looks, measurer, start, text, &looked, !takeComposed);
        // The line is as high as the highest look it holds; the first
        // stretch is always on it, so its height is the first guess, and a
        // line that turns out higher asks for room again.
        double height = looked.HeightTo(0);
        ParcelRoom room;
        int32_t span = 0;
        for (int tries = 0;; ++tries) {
            room = ParcelRoom{};
            int32_t position = parcel;
            ZelReal at = y;
            for (int asks = 0; asks < 8 && !FindRoom(&position, &at, height, &room); ++asks) {
            }
            if (room.parcelIndex < 0)
                return 0;
            span = composerSpan > 0 ? std::min(composerSpan, limit)
                                    : BreakLine(text, limit, looked.advances, room.intervals.front().Width());
            const double need = looked.HeightTo(span);
            if (std::fabs(need - height) < kEpsilon || tries == 3)
                break;
            height = need;
        }
        if (composerSpan <= 0 && span >= window && window < end - start && limit == window) {
            window = std::min(end - start, window * 4);
            continue;
        }
        const ZelRect& slot = room.intervals.front();
        // A paragraph's line composed for a room of another width is not
        // this room's: the composer is asked for the line alone, and for
        // the paragraph again from the next line.
        if (roomWidth >= 0 && std::fabs(double(slot.Width()) - roomWidth) > kEpsilon) {
            m_passParagraph = InterfacePtr<ParagraphLines>();
            composedLine = InterfacePtr<IComposedRunContainer>();
            composerSpan = std::max(AskComposer(model, start, end, parcel, y, &composedLine, &roomWidth, true), 0);
            roomWidth = -1;
            takeComposer();
            continue;
        }
        *out = WaxLineData{};
        out->composedParcel = room.parcelIndex;
        out->composedTop = room.top;
        out->height = double(room.bottom) - double(room.top);
        if (takeComposed) {
            LineExtents(looked, span, &out->ascent, &out->descent);
            out->runs = std::move(composedRuns);
            out->advance = composedRight;
            out->measure = composedLine->GetMeasure(-1);
            out->special = composedLine->HoldsSpecialText() != kFalse;
        } else {
            SetRuns(looked, text, span, &out->runs, &out->ascent, &out->descent, &out->advance);
        }
        out->baselineOffset = out->ascent;
        out->leftOffset = double(slot.left) - double(room.parcelBounds.left);
        out->width = slot.Width();
        *nextParcel = room.parcelIndex;
        *nextY = room.bottom;
        return span;
    }
}

void CFrameList::Rehome(int32_t from, int32_t to, int32_t p)
{
    for (int32_t place = from; place < to;) {
        const int32_t q = m_counts.Find(place);
        if (q >= m_counts.Size())
            break;
        const int32_t runEnd = std::min(to, m_counts.Before(q) + m_counts.Count(q));
        if (q != p) {
            m_counts.Add(q, -(runEnd - place));
            m_counts.Add(p, runEnd - place);
        }
        place = runEnd;
    }
}

void CFrameList::PutLine(int32_t place, int32_t span, WaxLineData line)
{
    const int32_t q = line.composedParcel;
    // Old lines after it still counted in parcels before its own go with it.
    if (place < m_lines.Size()) {
        const int32_t r = m_counts.Find(place);
        if (r < q)
            Rehome(place, m_counts.Before(q), q);
    }
    // Where the line before it leaves off in the same parcel, else the
    // parcel's top: the record keeps only the difference.
    double expected = q < int32_t(m_parcels.size()) ? double(m_parcels[size_t(q)].bounds.top) : 0.0;
    if (place > 0 && m_counts.Find(place - 1) == q) {
        const PlacedLine before = Placed(place - 1);
        expected = before.bottom + Line(place - 1).after;
    }
    line.lead = line.composedTop - expected;
    if (std::fabs(line.lead) < kEpsilon)
        line.lead = 0;
    const uint32_t key = m_nextKey++;
    // Marked: a record that is more than its height (an inline object, a
    // lead, space after), whose place the settling checks.
    m_lines.Insert(place, key, span, line.Extent(), line.IsInline() || line.lead != 0 || line.after != 0);
    m_counts.Add(q, +1);
    WaxLineData& kept = *(m_wax[key] = std::make_shared<WaxLineData>(std::move(line)));
    if (kept.special) {
        m_special.insert(key);
        m_numberingSeen = PageNumberingGeneration(::GetDataBase(this));
    }
    TellFrameDrawer(place, kept);
    Invalidate(Placed(place).Rect(kept));
}

bool CFrameList::Holds(int32_t place, int32_t parcel, double y, int32_t* standsIn)
{
    const WaxLineData& old = Line(place);
    if (old.damaged || !old.placeValid || m_startOption != kStartAnywhere || parcel < 0)
        return false;
    ParcelRoom room;
    int32_t position = parcel;
    ZelReal at = y;
    for (int asks = 0; asks < 8 && !FindRoom(&position, &at, old.height, &room); ++asks) {
    }
    if (room.parcelIndex < 0)
        return false;
    const double expected = room.parcelIndex == parcel ? y : double(m_parcels[size_t(room.parcelIndex)].bounds.top);
    if (std::fabs(double(room.top) - (expected + old.lead)) > kEpsilon)
        return false; // it would not stand where its record says
    if (old.IsInline()) {
        // Its content was laid out for the place it was composed at.
        if (room.parcelIndex != old.composedParcel || std::fabs(double(room.top) - old.composedTop) > kEpsilon)
            return false;
    } else if (std::fabs(room.intervals.front().Width() - old.width) > kEpsilon ||
               std::fabs(double(room.intervals.front().left) - double(room.parcelBounds.left) - old.leftOffset) >
                   kEpsilon) {
        return false; // broken for a slot of another width
    }
    *standsIn = room.parcelIndex;
    return true;
}

void CFrameList::Settle(int32_t first, int32_t through)
{
    const int32_t parcels = int32_t(m_parcels.size());
    int32_t entered = 0;      // lines at the parcel's start that came from the one before
    bool changedHere = true;  // the composer changed the first parcel's lines
    for (int32_t p = std::max(first, 0); p < parcels; ++p) {
        const int32_t f = m_counts.Before(p), c = m_counts.Count(p), total = m_lines.Size();
        const ZelRect& bounds = m_parcels[size_t(p)].bounds;
        int32_t fit = 0;
        if (bounds.Width() > kEpsilon && bounds.Height() > kEpsilon && f < total) {
            // The lines whose extents (space after included) fit, then one
            // more whose bottom does; a first line stands at the top however
            // tall it is.
            const double base = m_lines.ExtentBefore(f), depth = bounds.Height();
            fit = std::clamp(m_lines.CountWithinExtent(base + depth + kEpsilon) - f, 0, total - f);
            if (f + fit < total) {
                // A text line's extent is its height (no lead, nothing
                // after); only an inline object's record is read.
                double own = 0;
                bool marked = false;
                double bottom = m_lines.ExtentBefore(f + fit, &own, &marked) - base;
                if (marked) {
                    const WaxLineData& next = Line(f + fit);
                    bottom += next.lead + next.height;
                } else {
                    bottom += own;
                }
                if (fit == 0 || bottom <= depth + kEpsilon)
                    ++fit;
            }
        }
        int32_t pulled = 0, pushed = 0;
        if (fit < c) {
            pushed = c - fit;
            if (p + 1 >= parcels) {
                // No parcel is left for them: overset.
                m_overset = m_lines.Start(f + fit);
                while (m_lines.Size() > f + fit)
                    EraseLine(f + fit);
                m_lastMoved += pushed;
                return;
            }
            m_counts.Add(p, -pushed);
            m_counts.Add(p + 1, pushed);
        } else if (fit > c) {
            pulled = fit - c;
            int32_t need = pulled;
            m_counts.Add(p, pulled);
            for (int32_t q = p + 1; q < parcels && need > 0; ++q) {
                const int32_t take = std::min(need, m_counts.Count(q));
                m_counts.Add(q, -take);
                need -= take;
            }
        }
        m_lastMoved += pushed + pulled;
        // Lines that now stand in this parcel and were broken for another
        // width are composed again, and so is an inline object that would
        // stand anywhere but where it was composed.
        const double width = bounds.Width();
        auto check = [&](int32_t from, int32_t to) {
            if (m_oneWidth)
                return; // every parcel as wide: text keeps its breaks
            for (int32_t n = from; n < to; ++n) {
                const WaxLineData& line = Line(n);
                if (!line.IsInline() && std::fabs(line.width - width) > kEpsilon)
                    MarkDamaged(n, true);
            }
        };
        check(f, f + std::min(entered, fit));
        check(f + fit - pulled, f + fit);
        if (entered > 0 || pulled > 0 || changedHere || pushed > 0)
            for (int32_t n = m_lines.FirstMarked(f); n < f + fit; n = m_lines.FirstMarked(n + 1)) {
                const WaxLineData& line = Line(n);
                const PlacedLine at = Placed(n);
                if (at.parcel != line.composedParcel || std::fabs(at.top - line.composedTop) > kEpsilon)
                    MarkDamaged(n, true);
            }
        if (pulled > 0 && m_overset >= 0 && f + fit == m_lines.Size())
            MarkDamaged(m_lines.Size() - 1, false); // room for text that was overset
        changedHere = false;
        entered = pushed;
        if (pushed == 0 && pulled == 0 && p >= through)
            return; // the parcel ends with the line it ended with: the rest stands
    }
}

void CFrameList::CatchUpNumbering()
{
    if (m_special.empty())
        return;
    const uint64_t now = PageNumberingGeneration(::GetDataBase(this));
    if (now == m_numberingSeen)
        return;
    m_numberingSeen = now;
    for (auto it = m_special.begin(); it != m_special.end();) {
        const int32_t place = m_lines.Find(*it);
        if (place < 0) {
            it = m_special.erase(it);
            continue;
        }
        MarkDamaged(place, false);
        ++it;
    }
}

int32_t CFrameList::RecomposeThruIndex(int32_t index)
{
    Rebuild();
    Parcels();
    CatchUpNumbering();
    m_lastFirst = 0;
    m_lastCount = 0;
    m_lastMoved = 0;
    InterfacePtr<ITextModel> model(this, ITextModel::kDefaultIID);
    if (!model || m_parcels.empty() || m_damaged.empty())
        return 0;
    const int32_t end = model->GetPrimaryStoryThreadSpan();
    // The looks of this pass: styles may change between passes.
    TextLooks looks(model.get(), GetTextMeasurer());
    m_passLooks = &looks;
    InterfacePtr<ITextComposer> composer(QueryComposerInForce());
    m_passComposer = composer.get();
    m_passComposerAsked = true;
    struct PassEnd {
        CFrameList* list;
        ~PassEnd()
        {
            list->m_passLooks = nullptr;
            list->m_passComposer = nullptr;
            list->m_passComposerAsked = false;
            list->m_passParagraph = InterfacePtr<ParagraphLines>();
            list->m_passRestart = -1;
            list->m_passLinesOnlyTo = -1;
            list->m_passRestarts.clear();
            list->m_passContinuesAt = -1;
        }
    } passEnd{this};
    int32_t composed = 0;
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
        m_passContinuesAt = -1;
        if (place > 0 && m_lines.LengthAt(place) > 0 && start + m_lines.LengthAt(place) <= end) {
            WideString last;
            model->GetText(start + m_lines.LengthAt(place) - 1, 1, &last);
            if (last.Length() == 1 && last.Get()[0] == kParagraphEnd)
                m_passContinuesAt = start;
        }
        int32_t parcel = 0;
        double y = m_parcels.front().bounds.top;
        if (place > 0) {
            const PlacedLine before = Placed(place - 1);
            parcel = before.parcel;
            y = before.bottom + Line(place - 1).after;
        } else {
            parcel = NextParcel(-1, nullptr, nullptr);
            y = parcel >= 0 ? double(m_parcels[size_t(parcel)].bounds.top) : 0.0;
        }
        if (firstRun) {
            m_lastFirst = place;
            firstRun = false;
        }
        int32_t firstParcel = -1, through = -1;
        for (;;) {
            if (start >= end) {
                // The text ends here: lines past it are gone.
                while (place < m_lines.Size())
                    EraseLine(place);
                m_overset = -1;
                break;
            }
            const bool oldHere = place < m_lines.Size();
            int32_t standsIn = -1;
            // Inside the paragraph composed in this pass no old line holds:
            // a paragraph's lines are chosen together, so a line the same
            // as before may be followed by others.
            if (oldHere && ParagraphSpanAt(start) == 0 && Holds(place, parcel, y, &standsIn)) {
                // Its record holds here, and so do those after it: they
                // only settle into their parcels.
                const int32_t r = m_counts.Find(place);
                if (r < standsIn)
                    Rehome(place, m_counts.Before(standsIn), standsIn);
                else if (r > standsIn)
                    Rehome(place, m_counts.Before(r) + m_counts.Count(r), standsIn);
                through = standsIn;
                break;
            }
            const bool keepPlace = oldHere && Line(place).placeValid && Line(place).composedParcel == parcel &&
                                   std::fabs(Line(place).composedTop - y) < kEpsilon;
            WaxLineData line;
            int32_t nextParcel = parcel;
            double nextY = y;
            int32_t span = ComposeLine(model.get(), start, end, parcel, y, keepPlace, &line, &nextParcel, &nextY);
            if (span < 0) {
                // The composer composed the paragraph from an earlier line:
                // the lines from that one on are composed again (the pass
                // goes on from the first damaged line).
                const int32_t restart = m_passRestart;
                const int32_t from = PlaceOfIndex(restart);
                m_passRestart = -1;
                if (from >= 0 && from < place && m_lines.Start(from) == restart) {
                    // The lines before this one stand when the paragraph
                    // breaks them where they are and goes on from here.
                    bool same = ParagraphSpanAt(start) > 0;
                    for (int32_t p = from; p < place && same; ++p)
                        same = ParagraphSpanAt(m_lines.Start(p)) == m_lines.LengthAt(p);
                    if (!same) {
                        for (int32_t p = from; p < place; ++p)
                            MarkDamaged(p, false);
                        break;
                    }
                } else {
                    m_passLinesOnlyTo = std::max(m_passLinesOnlyTo, start + 1);
                }
                span = ComposeLine(model.get(), start, end, parcel, y, keepPlace, &line, &nextParcel, &nextY);
            }
            if (span <= 0) {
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
            if (firstParcel < 0)
                firstParcel = line.composedParcel;
            PutLine(place, span, std::move(line));
            ++place;
            ++composed;
            start += span;
            parcel = nextParcel;
            y = nextY;
        }
        if (through >= 0)
            Settle(firstParcel < 0 ? through : firstParcel, through);
    }
    m_lastCount = composed;
    return composed;
}

namespace {

// Glyph outlines in font units into the port: the glyph's matrix (glyph
// space in points, x right, y down, into the line's) and then the line's
// left and baseline. A glyph set straight has the translation to its x.
class PortOutline final : public fontrel::OutlineSink {
public:
    PortOutline(IGraphicsPort* port, double left, double baseline, double scale, double xScale)
        : m_port(port), m_left(left), m_baseline(baseline), m_scale(scale), m_xScale(scale * xScale)
    {
    }
    void MoveTo(double x, double y) override
    {
        const ZelPoint p = Map(x, y);
        m_port->MoveTo(p.x, p.y);
    }
    void LineTo(double x, double y) override
    {
        const ZelPoint p = Map(x, y);
        m_port->LineTo(p.x, p.y);
    }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        const ZelPoint a = Map(x1, y1), b = Map(x2, y2), c = Map(x3, y3);
        m_port->CurveTo(a.x, a.y, b.x, b.y, c.x, c.y);
    }
    void Close() override { m_port->ClosePath(); }
    void SetGlyphMatrix(const ZelMatrix& m) { m_m = m; }

private:
    ZelPoint Map(double x, double y) const
    {
        const ZelPoint p = m_m.Transform(ZelPoint{x * m_xScale, -y * m_scale});
        return {m_left + double(p.x), m_baseline + double(p.y)};
    }
    IGraphicsPort* m_port;
    double m_left, m_baseline, m_scale, m_xScale;
    ZelMatrix m_m;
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
        const PlacedLine at = Placed(first + i);
        for (const WaxRunData& run : line.runs) {
            if (!run.face || run.glyphs.empty())
                continue;
            const double scale = run.size / run.face->Metrics().unitsPerEm;
            port->NewPath();
            PortOutline sink(port, at.left, at.baseline, scale, run.xScale);
            const bool own = run.glyphMatrices.size() == run.glyphs.size();
            for (size_t g = 0; g < run.glyphs.size(); ++g) {
                sink.SetGlyphMatrix(own ? run.glyphMatrices[g] : ZelMatrix::Translation(run.x + run.glyphX[g], run.y));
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
    // Run n of the line (shared with it, never written unless live); live:
    // the run of a line being composed, which SetGlyphMatrix writes to.
    WaxRun(std::shared_ptr<WaxLineData> line, size_t n, int32_t lineStart, WaxRunData* live = nullptr)
        : m_owner(std::move(line)), m_run(m_owner->runs[n]), m_lineStart(lineStart), m_live(live)
    {
    }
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
    bool16 GetGlyphMatrix(int32_t n, ZelMatrix* m) override
    {
        if (!m)
            return kFalse;
        *m = ZelMatrix{};
        if (n < 0 || size_t(n) >= m_run.glyphs.size())
            return kFalse;
        *m = m_run.glyphMatrices.size() == m_run.glyphs.size() ? m_run.glyphMatrices[size_t(n)]
                                                               : ZelMatrix::Translation(GetGlyphX(n), m_run.y);
        return kTrue;
    }
    int32_t GetGlyphTextIndex(int32_t n) override
    {
        return n >= 0 && size_t(n) < m_run.glyphUnits.size() ? m_lineStart + m_run.offset + m_run.glyphUnits[size_t(n)]
                                                              : -1;
    }
    ZelReal GetGlyphWidth(int32_t n) override
    {
        return n >= 0 && size_t(n) < m_run.glyphWidths.size() ? m_run.glyphWidths[size_t(n)] : 0.0;
    }
    bool16 SetGlyphMatrix(int32_t n, const ZelMatrix& m) override
    {
        if (!m_live || n < 0 || size_t(n) >= m_run.glyphs.size())
            return kFalse;
        for (WaxRunData* run : {&m_run, m_live}) {
            if (run->glyphMatrices.size() != run->glyphs.size()) {
                run->glyphMatrices.resize(run->glyphs.size());
                for (size_t g = 0; g < run->glyphs.size(); ++g)
                    run->glyphMatrices[g] = ZelMatrix::Translation(run->x + run->glyphX[g], run->y);
            }
            run->glyphMatrices[size_t(n)] = m;
        }
        return kTrue;
    }

private:
    std::shared_ptr<WaxLineData> m_owner;
    WaxRunData& m_run;
    int32_t m_lineStart;
    WaxRunData* m_live;
};

class WaxInline final : public LocalObject<IWaxInlineRun> {
public:
    WaxInline(const WaxInlineData& data, int32_t lineStart, const PlacedLine& at)
        : m_data(data), m_lineStart(lineStart)
    {
        m_data.bounds = ZelRect{at.left + double(data.bounds.left), at.top + double(data.bounds.top),
                                at.left + double(data.bounds.right), at.top + double(data.bounds.bottom)};
    }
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
    explicit WaxMetrics(std::shared_ptr<WaxLineData> line) : m_owner(std::move(line)), m_line(*m_owner) {}
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        return iid == IID_IZELUNKNOWN ? Answer<IWaxLineMetrics>(IWaxLineMetrics::kDefaultIID)
                                      : Answer<IWaxLineMetrics>(iid);
    }
    ZelReal GetAscent() override { return m_line.ascent; }
    ZelReal GetDescent() override { return m_line.descent; }
    ZelReal GetLeading() override { return std::max(0.0, m_line.height - m_line.ascent - m_line.descent); }
    ZelReal GetLineHeight() override { return m_line.height; }
    ZelReal GetWidth() override { return m_line.advance; }

private:
    std::shared_ptr<WaxLineData> m_owner;
    const WaxLineData& m_line;
};

// The line as it was composed when asked for (its record shared, not
// copied: the frame list changes a copy of a record a line still holds); its metrics are an
// object of their own (IWaxLineMetrics, also through QueryInterface).
class WaxLine final : public LocalObject<IWaxLine> {
public:
    // live: the record of a line being composed, whose runs' glyph
    // matrices the handed-out runs may set.
    WaxLine(std::shared_ptr<WaxLineData> line, const PlacedLine& at, int32_t start, int32_t span, int32_t index, UID frame,
            int32_t frameIndex, WaxLineData* live = nullptr)
        : m_owner(std::move(line)), m_line(*m_owner), m_at(at), m_start(start), m_span(span), m_index(index), m_frame(frame),
          m_frameIndex(frameIndex), m_live(live)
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
    int32_t GetParcelIndex() override { return m_at.parcel; }
    ZelReal GetBaseline() override { return m_at.baseline; }
    ZelReal GetTop() override { return m_at.top; }
    ZelReal GetBottom() override { return m_at.bottom; }
    ZelReal GetLeft() override { return m_at.left; }
    ZelReal GetWidth() override { return m_line.measure >= 0 ? m_line.measure : m_line.width; }
    int32_t GetRunCount() override { return int32_t(m_line.runs.size()); }
    IWaxRun* QueryRun(int32_t n) override
    {
        if (n < 0 || size_t(n) >= m_line.runs.size())
            return nullptr;
        return new WaxRun(m_owner, size_t(n), m_start, m_live ? &m_live->runs[size_t(n)] : nullptr);
    }
    int32_t GetInlineCount() override { return int32_t(m_line.inlines.size()); }
    IWaxInlineRun* QueryInline(int32_t n) override
    {
        return n >= 0 && size_t(n) < m_line.inlines.size() ? new WaxInline(m_line.inlines[size_t(n)], m_start, m_at)
                                                          : nullptr;
    }
    IWaxLineMetrics* QueryMetrics() override { return new WaxMetrics(m_owner); }
    int32_t GetLineIndex() override { return m_index; }
    bool16 IsDamaged() override { return m_line.damaged ? kTrue : kFalse; }
    bool16 IsPlaceValid() override { return m_line.placeValid ? kTrue : kFalse; }

private:
    std::shared_ptr<WaxLineData> m_owner;
    const WaxLineData& m_line;
    PlacedLine m_at;
    int32_t m_start, m_span, m_index;
    UID m_frame;
    int32_t m_frameIndex;
    WaxLineData* m_live;
};

IWaxLine* MakeLine(CFrameList* core, int32_t place)
{
    if (!core || place < 0 || place >= core->LineCount())
        return nullptr;
    const PlacedLine at = core->Placed(place);
    const ParcelGeometry* g = core->Parcel(at.parcel);
    return new WaxLine(core->SharedLine(place), at, core->LineStart(place), core->LineSpan(place), place,
                       g ? g->frame : kInvalidUID, g ? g->frameIndex : -1);
}

} // namespace

void CFrameList::TellFrameDrawer(int32_t place, WaxLineData& line)
{
    if (line.runs.empty())
        return;
    const PlacedLine at = Placed(place);
    const ParcelGeometry* g = Parcel(at.parcel);
    IDataBase* db = ::GetDataBase(this);
    if (!g || !db || g->frame == kInvalidUID)
        return;
    InterfacePtr<IArcscribeGlyphDrawer> drawer(db, g->frame, IArcscribeGlyphDrawer::kDefaultIID);
    if (!drawer)
        return;
    // The drawer is plug-in code: what it throws stays on this side, its
    // text in the model's last error, and the line is drawn straight rather
    // than half laid on the path.
    PlugInHost* host = RunningHost();
    std::string scratch;
    std::string* sink = host ? host->Model().ErrorSink() : &scratch;
    if (!Guarded(sink, "IsOnPath", bool16(kFalse), [&] { return drawer->IsOnPath(); }))
        return;
    InterfacePtr<IWaxLine> handed(
        new WaxLine(std::make_shared<WaxLineData>(line), at, m_lines.Start(place), m_lines.LengthAt(place), place,
                    g->frame, g->frameIndex, &line));
    if (!GuardedVoid(sink, "ApplyPathTransforms", [&] { drawer->ApplyPathTransforms(handed.get()); })) {
        for (WaxRunData& run : line.runs)
            run.glyphMatrices.clear();
        return;
    }
    KeepPathInk(line);
}

void CFrameList::KeepPathInk(WaxLineData& line)
{
    bool turned = false;
    for (const WaxRunData& run : line.runs)
        turned = turned || (!run.glyphMatrices.empty() && run.glyphMatrices.size() == run.glyphs.size());
    line.offStraight = turned;
    line.pathInk = ZelRect{};
    if (!turned)
        return;
    // Each glyph's box (font units, y up) in glyph space as the drawing
    // takes it (PortOutline::Map), its corners through the glyph's matrix:
    // the box holds every point of the outline, so their union holds all
    // that is drawn. A run the drawer left alone keeps its straight places.
    for (const WaxRunData& run : line.runs) {
        if (!run.face)
            continue;
        const double scale = run.size / run.face->Metrics().unitsPerEm, xScale = scale * run.xScale;
        const bool own = run.glyphMatrices.size() == run.glyphs.size();
        for (size_t g = 0; g < run.glyphs.size(); ++g) {
            fontrel::GlyphBox box;
            if (!run.face->Box(run.glyphs[g], &box) || (box.right <= box.left && box.top <= box.bottom))
                continue; // a blank: no ink
            const ZelMatrix m = own ? run.glyphMatrices[g] : ZelMatrix::Translation(run.x + run.glyphX[g], run.y);
            const ZelPoint corners[4] = {
                m.Transform(ZelPoint{box.left * xScale, -box.top * scale}),
                m.Transform(ZelPoint{box.right * xScale, -box.top * scale}),
                m.Transform(ZelPoint{box.left * xScale, -box.bottom * scale}),
                m.Transform(ZelPoint{box.right * xScale, -box.bottom * scale}),
            };
            ZelRect r{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
            for (const ZelPoint& c : corners)
                r = ZelRect{std::min<double>(r.left, c.x), std::min<double>(r.top, c.y),
                            std::max<double>(r.right, c.x), std::max<double>(r.bottom, c.y)};
            line.pathInk = Union(line.pathInk, r);
        }
    }
}

namespace {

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
    ZelMatrix GetParcelMatrix() override
    {
        const UID frame = GetFrameUID();
        return frame != kInvalidUID ? FrameMatrix(::GetDataBase(m_story), frame) : ZelMatrix();
    }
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
    ZelMatrix GetParcelMatrix(int32_t index) override
    {
        const UID frame = GetFrameUID(index);
        return frame != kInvalidUID ? FrameMatrix(::GetDataBase(this), frame) : ZelMatrix();
    }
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
        return place < 0 ? -1 : core->Placed(place).parcel;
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
        if (!Fits(Inside(bounds, Insets()), m_columns, m_gutter))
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
        if (!Fits(Inside(m_bounds, Insets()), count, gutter))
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
        // Insets that leave the columns no room (a file from elsewhere) are
        // not laid out: the columns take the whole frame.
        ZelRect inner = Inside(m_bounds, Insets());
        if (!Fits(inner, m_columns, m_gutter))
            inner = m_bounds;
        const double width = (inner.Width() - double(m_gutter) * (m_columns - 1)) / m_columns;
        const double left = double(inner.left) + column * (width + double(m_gutter));
        return ZelRect{left, inner.top, left + width, inner.bottom};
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

    // The frame's insets: left, top, right, bottom (none on a frame class
    // without them).
    std::array<double, 4> Insets()
    {
        std::array<double, 4> v{0, 0, 0, 0};
        if (InterfacePtr<ITextInset> inset{this, ITextInset::kDefaultIID}) {
            ZelReal l = 0, t = 0, r = 0, b = 0;
            inset->GetInsets(&l, &t, &r, &b);
            v = {double(l), double(t), double(r), double(b)};
        }
        return v;
    }
    static ZelRect Inside(const ZelRect& bounds, const std::array<double, 4>& insets)
    {
        return ZelRect{double(bounds.left) + insets[0], double(bounds.top) + insets[1],
                       double(bounds.right) - insets[2], double(bounds.bottom) - insets[3]};
    }
    // Whether these insets leave the frame's columns room.
    bool InsetsFit(const std::array<double, 4>& insets) { return Fits(Inside(m_bounds, insets), m_columns, m_gutter); }
    bool BoundsFit(const ZelRect& bounds) { return Fits(Inside(bounds, Insets()), m_columns, m_gutter); }
    void LayoutChanged() { Tell(m_bounds); }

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

// A text frame's own transform. The identity is the state no stored
// section gives: a frame never turned (and every frame stored before frames
// could turn) has no section, and setting the identity again takes it away.
class CTextFrameTransform final : public CZelImplementation<ITransform> {
public:
    explicit CTextFrameTransform(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelMatrix GetInnerToParentMatrix() override { return m_matrix; }
    ZelMatrix GetInnerToPasteboardMatrix() override { return m_matrix; }
    void Set(const ZelMatrix& m)
    {
        if (m == m_matrix)
            return;
        m_matrix = m;
        InterfacePtr<IBossIdentity> boss(this, IID_IBOSSIDENTITY);
        if (m == ZelMatrix() && boss)
            boss->DirtyUnstored(this, kTextFrameTransformImpl);
        else
            ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        double v[6] = {m_matrix.a, m_matrix.b, m_matrix.c, m_matrix.d, m_matrix.tx, m_matrix.ty};
        for (double& x : v)
            s->XferReal(x);
        if (s->IsReading()) {
            const ZelMatrix m{v[0], v[1], v[2], v[3], v[4], v[5]};
            // A damaged matrix reads as none.
            const bool finite = std::all_of(std::begin(v), std::end(v), [](double x) { return std::isfinite(x); });
            m_matrix = finite && std::fabs(m.Determinant()) > 1e-12 ? m : ZelMatrix();
        }
    }

private:
    ZelMatrix m_matrix;
};

ZelMatrix FrameMatrix(IDataBase* db, UID frame)
{
    InterfacePtr<ITransform> t(db, frame, ITransform::kDefaultIID);
    return t ? t->GetInnerToPasteboardMatrix() : ZelMatrix();
}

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

bool TextFrameInsetsFit(IZelUnknown* frame, double left, double top, double right, double bottom)
{
    InterfacePtr<ITextFrame> f(frame, ITextFrame::kDefaultIID);
    auto* own = dynamic_cast<CTextFrame*>(f.get());
    return !own || own->InsetsFit({left, top, right, bottom});
}

bool TextFrameBoundsFit(IZelUnknown* frame, const ZelRect& bounds)
{
    InterfacePtr<ITextFrame> f(frame, ITextFrame::kDefaultIID);
    auto* own = dynamic_cast<CTextFrame*>(f.get());
    return !own || own->BoundsFit(bounds);
}

void TextFrameLayoutChanged(IZelUnknown* frame)
{
    InterfacePtr<ITextFrame> f(frame, ITextFrame::kDefaultIID);
    if (auto* own = dynamic_cast<CTextFrame*>(f.get()))
        own->LayoutChanged();
}

void TextFramesLayoutChanged(const UIDList& items)
{
    for (int32_t i = 0; i < items.Length(); ++i)
        if (InterfacePtr<ITextFrame> frame{items.GetRef(i), ITextFrame::kDefaultIID})
            TextFrameLayoutChanged(frame);
}

bool GetWaxLineRecord(IDataBase* db, UID story, int32_t line, WaxLineRecord* out)
{
    InterfacePtr<IFrameList> list(db, story, IFrameList::kDefaultIID);
    CFrameList* core = static_cast<CFrameList*>(list.get());
    if (!core || !out || line < 0 || line >= core->LineCount())
        return false;
    const WaxLineData& data = core->Line(line);
    *out = WaxLineRecord{core->LineKey(line), data.lead, data.height, data.after};
    return true;
}

TextMeasurer* GetTextMeasurer() { return gMeasurer ? gMeasurer : DefaultMeasurer(); }
void SetTextMeasurer(TextMeasurer* measurer) { gMeasurer = measurer; }

UID NewTextFrame(IDataBase* db, UID story, const ZelRect& bounds, int32_t columns, ZelReal gutter, ClassID cls)
{
    if (!db || story == kInvalidUID || !CTextFrame::Fits(bounds, columns, gutter))
        return kInvalidUID;
    InterfacePtr<IFrameList> list(db, story, IFrameList::kDefaultIID);
    if (!list)
        return kInvalidUID;
    const UID frame = db->NewUID(cls);
    InterfacePtr<ITextFrame> text(db, frame, ITextFrame::kDefaultIID);
    if (!text) {
        db->DeleteUID(frame); // a class that makes no text frame leaves nothing behind
        return kInvalidUID;
    }
    text->SetBounds(bounds);
    text->SetColumns(columns, gutter);
    list->InsertFrame(-1, frame);
    return frame;
}

bool SetTextFrameMatrix(IDataBase* db, UID frame, const ZelMatrix& matrix)
{
    InterfacePtr<ITextFrame> text(db, frame, ITextFrame::kDefaultIID);
    InterfacePtr<ITransform> t(text, ITransform::kDefaultIID);
    if (!text || !t || !(std::fabs(matrix.Determinant()) > 1e-12))
        return false;
    static_cast<CTextFrameTransform*>(t.get())->Set(matrix);
    return true;
}

namespace {

// A graphic frame's text: a text frame of its bounds, one column, at the end
// of the story's chain (a new story's when none is named), the frame's
// content. The text frame is the frame's content only, not a child in the
// tree.
class CTextFrameContentCmd final : public Command {
public:
    explicit CTextFrameContentCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        InterfacePtr<IUIDData> of(this, IUIDData::kDefaultIID);
        InterfacePtr<IGraphicFrameData> frame(db, items.Length() == 1 ? items[0] : kInvalidUID, IGraphicFrameData::kDefaultIID);
        InterfacePtr<IGeometry> geometry(frame, IGeometry::kDefaultIID);
        if (!frame || !geometry || frame->HasContent())
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        UID story = of && of->GetItemDataBase() == db ? of->GetUID() : kInvalidUID;
        if (story == kInvalidUID)
            story = NewStory(db);
        else if (db->GetClass(story) != kTextStoryBoss)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        InterfacePtr<IClassIDData> cls(this, IClassIDData::kDefaultIID);
        const ClassID frameClass = cls && cls->GetClassID() != kInvalidClass ? cls->GetClassID() : kTextFrameBoss;
        const UID text = NewTextFrame(db, story, geometry->GetBounds(), 1, 0.0, frameClass);
        if (text == kInvalidUID)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        frame->SetContentUID(text);
    }
    ZelString* CreateName() override { return new ZelString("Text Frame"); }
};

} // namespace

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
    r.Implementation<CTextFrameContentCmd>(kTextFrameContentCmdImpl);
    e += r.Class(kTextFrameContentCmdBoss, kInvalidClass,
                 {{0x1001, kTextFrameContentCmdImpl.Get()}, {IUIDData::kDefaultIID.Get(), kUIDDataImpl.Get()},
                  {IClassIDData::kDefaultIID.Get(), kClassIDDataImpl.Get()}});
    e += r.Class(kTextFrameBoss, kInvalidClass,
                 {{ITextFrame::kDefaultIID.Get(), kTextFrameImpl.Get()},
                  {ITransform::kDefaultIID.Get(), kTextFrameTransformImpl.Get()},
                  {IParcelInvalidate::kDefaultIID.Get(), kTextFrameInvalImpl.Get()},
                  {ITextInset::kDefaultIID.Get(), kTextFrameInsetImpl.Get()},
                  {ITextColumnData::kDefaultIID.Get(), kTextFrameColumnDataImpl.Get()}});
    e += RegisterFrameColumnsPart(r);
    e += r.Class(kTextColumnBoss, kTextFrameBoss, {});
    e += RegisterComposedLinesPart(r);
    RegisterRunFontStyle(r);
    return e;
}

} // namespace host
