// A text frame's insets (ITextInset 0x370c) and column settings
// (ITextColumnData 0x256), and the inset (0x370e) and column (0x267)
// commands over a list of frames (SDK ITextFrameColumns.h).
//
// Both are kept with the frame only while they differ from a new frame's
// (insets 0, width not fixed), so frames that never had them keep their
// stored bytes. Undo: the values are stored with the document, so the
// host's undo gives them back; a command that changed nothing is no step.
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Database/FourSides.h"
#include "Platform/Host/Database/StoredUnlessDefault.h"
#include "Platform/Host/Text/TextFrames.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ITextFrameColumns.h"
#include "Platform/Public/InterfacePtr.h"

#include <cmath>

namespace host {

namespace {

// Holds a frame's insets and fixed column width, and runs the two commands that change them. The
// frame-side classes check new values against the frame before storing them; column count and
// gutter are not kept here but passed through to ITextFrame. A command's boss answers the same
// interfaces with plain value holders, so Apply reads the holder and writes the frame through one
// interface. The shared Do records the frames' state, applies, compares, and puts the old state
// back when a frame refuses.
class CFrameInset final : public CStoredUnlessDefault<ITextInset> {
public:
    explicit CFrameInset(IZelUnknown* boss) : CStoredUnlessDefault(boss) {}
    void GetInsets(ZelReal* left, ZelReal* top, ZelReal* right, ZelReal* bottom) override
    {
        m_sides.Get(left, top, right, bottom);
    }
    bool16 SetInsets(ZelReal left, ZelReal top, ZelReal right, ZelReal bottom) override
    {
        const FourSides sides(left, top, right, bottom);
        if (!sides.AllMeasures())
            return kFalse;
        // Equal values succeed without marking or composing anything; the command then finds the
        // same state as before and makes no step.
        if (sides == m_sides)
            return kTrue;
        if (!TextFrameInsetsFit(this, sides.v[0], sides.v[1], sides.v[2], sides.v[3]))
            return kFalse; // no room left for the frame's columns
        // The sides must be stored before TextFrameLayoutChanged: during that call the story works
        // out its column bounds again, and the frame reads these insets for them.
        m_sides = sides;
        MarkDirty(kTextFrameInsetImpl, sides.AllEqual(0));
        TextFrameLayoutChanged(this);
        return kTrue;
    }
    // A damaged inset reads as none.
    void ReadWrite(IZelStream* s, ImplementationID) { m_sides.ReadWrite(s, 0); }

private:
    FourSides m_sides;
};

class CFrameColumnData final : public CStoredUnlessDefault<ITextColumnData> {
public:
    explicit CFrameColumnData(IZelUnknown* boss) : CStoredUnlessDefault(boss) {}
    int32_t GetColumnCount() override
    {
        // Count and gutter belong to ITextFrame on the same boss; without one the answers are one
        // column and no gutter.
        InterfacePtr<ITextFrame> frame(this, ITextFrame::kDefaultIID);
        return frame ? frame->GetColumnCount() : 1;
    }
    ZelReal GetGutter() override
    {
        InterfacePtr<ITextFrame> frame(this, ITextFrame::kDefaultIID);
        return frame ? frame->GetGutter() : ZelReal(0);
    }
    // A fixed width is given as stored. Otherwise the width is worked out anew on each call, so it
    // follows the bounds, insets, count and gutter.
    ZelReal GetColumnWidth() override
    {
        if (m_fixed)
            return m_width;
        InterfacePtr<ITextFrame> frame(this, ITextFrame::kDefaultIID);
        if (!frame)
            return 0;
        ZelReal l = 0, t = 0, r = 0, b = 0;
        if (InterfacePtr<ITextInset> inset{this, ITextInset::kDefaultIID})
            inset->GetInsets(&l, &t, &r, &b);
        const int32_t n = frame->GetColumnCount();
        // What the insets and the n - 1 gutters leave, shared by n columns: a frame 300 wide with
        // two columns, gutter 12 and side insets 6 and 8 gives (300 - 6 - 8 - 12) / 2 = 137.
        return (frame->GetBounds().Width() - double(l) - double(r) - double(frame->GetGutter()) * (n - 1)) / n;
    }
    int32_t GetFixedWidth() override { return m_fixed ? 1 : 0; }
    // For each argument -1 means "keep the frame's own". The values are resolved and checked first
    // and SetColumns is the last step that can refuse, so a kFalse leaves both the frame and this
    // data unchanged.
    bool16 Set(int32_t count, ZelReal gutter, ZelReal width, int32_t fixed) override
    {
        InterfacePtr<ITextFrame> frame(this, ITextFrame::kDefaultIID);
        if (!frame)
            return kFalse;
        const int32_t n = count == -1 ? frame->GetColumnCount() : count;
        const ZelReal g = double(gutter) == -1 ? frame->GetGutter() : gutter;
        const bool f = fixed == -1 ? m_fixed : fixed != 0;
        // Must be read before SetColumns below: fixing a frame without naming a width takes the
        // width its columns have now, 144 for a 300 wide frame with two columns and gutter 12,
        // even when the same call changes the count.
        double w = double(width) == -1 ? (m_fixed ? m_width : double(GetColumnWidth())) : double(width);
        // Not fixed always goes with width 0, so the comparison below sees one such state. A width
        // given to a frame that stays unfixed is dropped here.
        if (!f)
            w = 0;
        if (f && !(std::isfinite(w) && w > 0))
            return kFalse;
        // The frame refuses a count or gutter that leaves its columns no width, and tells its
        // story itself when either changes; so no layout notice is sent from here.
        if (!frame->SetColumns(n, g))
            return kFalse;
        if (f != m_fixed || w != m_width) {
            m_fixed = f;
            m_width = w;
            MarkDirty(kTextFrameColumnDataImpl, !f);
        }
        return kTrue;
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // The stream transfers through references in both directions, so locals stand in for the
        // members. When writing they carry the members out; when reading they are checked before
        // they are taken over.
        bool16 fixed = m_fixed ? kTrue : kFalse;
        double w = m_width;
        s->XferBool16(fixed);
        s->XferReal(w);
        if (s->IsReading()) {
            // A stored width that is not finite and above 0 reads as not fixed, which keeps the
            // rule that a fixed frame has a usable width.
            m_fixed = fixed && std::isfinite(w) && w > 0;
            m_width = m_fixed ? w : 0;
        }
    }

private:
    bool m_fixed = false;
    double m_width = 0;
};

// The values a command applies.
class CInsetData final : public CZelImplementation<ITextInset> {
public:
    explicit CInsetData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void GetInsets(ZelReal* left, ZelReal* top, ZelReal* right, ZelReal* bottom) override
    {
        m_sides.Get(left, top, right, bottom);
    }
    // Takes the values unchecked. The frame's own SetInsets judges them when the command is
    // applied, after masked sides have been replaced.
    bool16 SetInsets(ZelReal left, ZelReal top, ZelReal right, ZelReal bottom) override
    {
        m_sides = FourSides(left, top, right, bottom);
        return kTrue;
    }

private:
    FourSides m_sides;
};

class CColumnData final : public CZelImplementation<ITextColumnData> {
public:
    explicit CColumnData(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetColumnCount() override { return m_count; }
    ZelReal GetGutter() override { return m_gutter; }
    ZelReal GetColumnWidth() override { return m_width; }
    int32_t GetFixedWidth() override { return m_fixed; }
    bool16 Set(int32_t count, ZelReal gutter, ZelReal width, int32_t fixed) override
    {
        m_count = count;
        m_gutter = double(gutter);
        m_width = double(width);
        m_fixed = fixed;
        return kTrue;
    }

private:
    // With nothing set, all four fields say "keep", so a caller names just the values it wants to
    // change.
    int32_t m_count = -1;
    double m_gutter = -1, m_width = -1;
    int32_t m_fixed = -1;
};

// What a frame looks like to the command before and after (to tell a
// change from none).
struct FrameState {
    int32_t count = 0;
    double gutter = 0, width = 0, insets[4] = {0, 0, 0, 0};
    int32_t fixed = 0;
    bool operator==(const FrameState& o) const
    {
        return count == o.count && gutter == o.gutter && width == o.width && fixed == o.fixed &&
               std::equal(std::begin(insets), std::end(insets), std::begin(o.insets));
    }
};

// An interface the object lacks leaves its fields at 0, both before and after, and so counts as no
// change.
FrameState StateOf(const UIDRef& ref)
{
    FrameState s;
    if (InterfacePtr<ITextColumnData> c{ref, ITextColumnData::kDefaultIID}) {
        s.count = c->GetColumnCount();
        s.gutter = double(c->GetGutter());
        s.fixed = c->GetFixedWidth();
        // The width counts just when it is fixed. A worked-out width follows from the other values
        // and is not something Restore could set.
        s.width = s.fixed ? double(c->GetColumnWidth()) : 0;
    }
    if (InterfacePtr<ITextInset> i{ref, ITextInset::kDefaultIID}) {
        ZelReal v[4];
        i->GetInsets(&v[0], &v[1], &v[2], &v[3]);
        for (int k = 0; k < 4; ++k)
            s.insets[k] = double(v[k]);
    }
    return s;
}

// Applies one change to every text frame of the item list: first tried on
// all of them (a refusal changes nothing), then kept.
class CFrameSettingsCmd : public Command {
public:
    using Command::Command;

protected:
    // Applies the command's values to one frame; false when it refuses.
    virtual bool Apply(const UIDRef& frame) = 0;

    void Do() override
    {
        const UIDList& items = *GetItemList();
        std::vector<UIDRef> frames;
        std::vector<FrameState> before;
        for (int32_t i = 0; i < items.Length(); ++i) {
            // Items that are not text frames are passed over; they neither fail the command nor
            // count as changed.
            if (!InterfacePtr<ITextFrame>(items.GetRef(i), ITextFrame::kDefaultIID))
                continue;
            frames.push_back(items.GetRef(i));
            // All states are taken before the first Apply, so a frame listed twice is still
            // compared with, and restored to, what it had before the command.
            before.push_back(StateOf(items.GetRef(i)));
        }
        bool changed = false;
        for (size_t i = 0; i < frames.size(); ++i) {
            // If the second frame refuses, i is 1 and frames 0 and 1 are both put back; the later
            // ones were not touched yet.
            if (!Apply(frames[i])) {
                // Back to what each frame had: nothing of this command stays.
                for (size_t k = 0; k <= i; ++k)
                    Restore(frames[k], before[k]);
                return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            }
            // Apply also succeeds when the values were already there, so the states decide whether
            // anything changed.
            changed = changed || !(StateOf(frames[i]) == before[i]);
        }
        if (!changed)
            SetUndoability(kAutoUndo);
    }

    // The values put back are the stored ones; the frames' stories are told.
    void Undo() override { TextFramesLayoutChanged(*GetItemList()); }
    void Redo() override { TextFramesLayoutChanged(*GetItemList()); }

private:
    // Goes through the ordinary setters. A command changes either insets or columns, so the setter
    // for the other finds equal values and does nothing.
    static void Restore(const UIDRef& ref, const FrameState& s)
    {
        if (InterfacePtr<ITextInset> i{ref, ITextInset::kDefaultIID})
            i->SetInsets(s.insets[0], s.insets[1], s.insets[2], s.insets[3]);
        if (InterfacePtr<ITextColumnData> c{ref, ITextColumnData::kDefaultIID})
            c->Set(s.count, s.gutter, s.fixed ? s.width : -1.0, s.fixed);
    }
};

class CTextColumnsCmd final : public CFrameSettingsCmd {
public:
    using CFrameSettingsCmd::CFrameSettingsCmd;

protected:
    bool Apply(const UIDRef& ref) override
    {
        InterfacePtr<ITextColumnData> data(this, ITextColumnData::kDefaultIID);
        InterfacePtr<ITextColumnData> frame(ref, ITextColumnData::kDefaultIID);
        if (!data || !frame)
            return false;
        const int32_t count = data->GetColumnCount();
        const double gutter = double(data->GetGutter()), width = double(data->GetColumnWidth());
        // The -1 markers pass; anything else must be usable: at least one column, a gutter that is
        // a measure, a finite width above 0. A NaN differs from -1, so it is checked too and
        // refused.
        if ((count != -1 && count < 1) || (gutter != -1 && !IsMeasure(gutter)) ||
            (width != -1 && !(std::isfinite(width) && width > 0)))
            return false;
        return frame->Set(count, gutter, width, data->GetFixedWidth()) != kFalse;
    }
    ZelString* CreateName() override { return new ZelString("Set Text Frame Columns"); }
};

class CTextInsetCmd final : public CFrameSettingsCmd {
public:
    using CFrameSettingsCmd::CFrameSettingsCmd;

protected:
    bool Apply(const UIDRef& ref) override
    {
        InterfacePtr<ITextInset> data(this, ITextInset::kDefaultIID);
        InterfacePtr<ITextInset> frame(ref, ITextInset::kDefaultIID);
        if (!data || !frame)
            return false;
        InterfacePtr<IIntData> maskData(this, IIntData::kDefaultIID);
        // Bit k keeps side k of the frame, in the order left, top, right, bottom: mask 5 (1 | 4)
        // keeps left and right. Mask 0 applies all four sides.
        const int32_t mask = maskData ? maskData->Get() : 0;
        ZelReal want[4], have[4];
        data->GetInsets(&want[0], &want[1], &want[2], &want[3]);
        frame->GetInsets(&have[0], &have[1], &have[2], &have[3]);
        for (int k = 0; k < 4; ++k)
            if (mask & (1 << k))
                want[k] = have[k];
        return frame->SetInsets(want[0], want[1], want[2], want[3]) != kFalse;
    }
    ZelString* CreateName() override { return new ZelString("Set Text Frame Insets"); }
};

} // namespace

// The first two implementations are put on the text frame's boss by RegisterFramesPart, which
// calls this; the two command bosses are described here. Messages from both class registrations
// are joined in the result.
std::string RegisterFrameColumnsPart(HostRegistrar& r)
{
    r.Implementation<CFrameInset>(kTextFrameInsetImpl);
    r.Implementation<CFrameColumnData>(kTextFrameColumnDataImpl);
    r.Implementation<CInsetData>(kTextInsetDataImpl);
    r.Implementation<CColumnData>(kTextColumnDataImpl);
    r.Implementation<CTextInsetCmd>(kTextInsetCmdImpl);
    r.Implementation<CTextColumnsCmd>(kTextColumnsCmdImpl);
    std::string e;
    e += r.Class(kTextInsetCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kTextInsetCmdImpl.Get()},
                  {ITextInset::kDefaultIID.Get(), kTextInsetDataImpl.Get()},
                  {IIntData::kDefaultIID.Get(), kIntDataImpl.Get()}});
    e += r.Class(kTextColumnsCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kTextColumnsCmdImpl.Get()},
                  {ITextColumnData::kDefaultIID.Get(), kTextColumnDataImpl.Get()}});
    return e;
}

} // namespace host
