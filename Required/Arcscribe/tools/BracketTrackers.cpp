// The bracket trackers: the end-point tracker moves the start or the end of
// the text along its path, the centre tracker moves the whole text and
// flips it to the side of the path the mouse is on.
#include "Required/Arcscribe/tools/ArcscribeTools.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Arcscribe/commands/CommandIDs.h"
#include "Required/Arcscribe/commands/ICommandData.h"
#include "Required/Arcscribe/data/IArcscribeData.h"

#include <cmath>
#include <optional>

namespace arcscribe {

namespace {

class CBracketTrackerData final : public CZelImplementation<IArcscribeBracketTrackerData> {
public:
    explicit CBracketTrackerData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& path, int32_t hitCode) override
    {
        m_path = path;
        m_hitCode = hitCode;
    }
    bool16 GetResult(ArcscribeOptions& options, ArcscribeRange& range) override
    {
        if (!m_result)
            return kFalse;
        options = m_result->first;
        range = m_result->second;
        return kTrue;
    }

    UIDRef m_path;
    int32_t m_hitCode = 0;
    std::optional<std::pair<ArcscribeOptions, ArcscribeRange>> m_result;
};

// What both trackers share: the path they drag on, its data and points
// mapped into its inner coordinates.
class CBracketTracker : public CTracker {
public:
    explicit CBracketTracker(IZelUnknown* boss) : CTracker(boss) {}

protected:
    CBracketTrackerData* Data()
    {
        InterfacePtr<IArcscribeBracketTrackerData> data(this, IArcscribeBracketTrackerData::kDefaultIID);
        return dynamic_cast<CBracketTrackerData*>(data.get());
    }
    // The options and range of the path's text; false without them.
    bool ReadPath(ArcscribeOptions& options, ArcscribeRange& range)
    {
        CBracketTrackerData* d = Data();
        if (!d)
            return false;
        d->m_result.reset();
        InterfacePtr<IArcscribeData> data(d->m_path, IArcscribeData::kDefaultIID);
        return data && data->GetOptions(options) && data->GetRange(range);
    }
    ZelPoint InnerPoint(const ZelPoint& window)
    {
        CBracketTrackerData* d = Data();
        const ZelPoint pasteboard = PasteboardPoint(window);
        InterfacePtr<IZelUnknown> item(d ? d->m_path.GetDataBase() : nullptr, d ? d->m_path.GetUID() : kInvalidUID,
                                       IID_IZELUNKNOWN);
        return item ? InnerToPasteboardMatrix(item).Inverse().Transform(pasteboard) : pasteboard;
    }
    // The drag's end: "Change Size and Position" gives the path the new
    // range and options (merge 0: what the drag leaves mixed stays).
    void Finish(const ArcscribeOptions& options, const ArcscribeRange& range)
    {
        CBracketTrackerData* d = Data();
        if (!d)
            return;
        d->m_result = std::make_pair(options, range);
        InterfacePtr<ICommand> change(CmdUtils::CreateCommand(kZYPChangeSizeAndPositionCmdBoss));
        InterfacePtr<IZYPRangeCmdData> data(change, IZYPRangeCmdData::kDefaultIID);
        if (!data)
            return;
        data->SetReference(d->m_path.GetDataBase(), d->m_path.GetUID());
        data->SetMerge(0);
        data->SetOptions(options);
        data->SetRange(range);
        change->SetItemList(UIDList(d->m_path.GetDataBase(), {d->m_path.GetUID()}));
        CmdUtils::ProcessCommand(change);
    }
};

class CEndPointTracker final : public CBracketTracker {
public:
    explicit CEndPointTracker(IZelUnknown* boss) : CBracketTracker(boss) {}

private:
    bool Pressed(const ZelEvent&) override
    {
        m_moved = false;
        if (!ReadPath(m_options, m_range))
            return false;
        m_draggingStart = Data()->m_hitCode == 0;
        m_feedback.Show(this, Data()->m_path, m_range.geometry, m_options.GetAlign(), false);
        return true;
    }
    void Moved(const ZelEvent& e) override
    {
        const ArcscribePathGeometry& g = m_range.geometry;
        double position = g.NearestPosition(InnerPoint(e.where));
        position = LimitEndPoint(g.IsOpen(), g.GetFlip() != kFalse, m_draggingStart, position, m_range.GetStart(),
                                 m_range.GetEnd());
        const double current = m_draggingStart ? m_range.GetStart() : m_range.GetEnd();
        if (std::fabs(position - current) < kEpsilon)
            return;
        if (m_draggingStart)
            m_range.SetStart(position);
        else
            m_range.SetEnd(position);
        m_moved = true;
        m_feedback.Show(this, Data()->m_path, m_range.geometry, m_options.GetAlign(), false);
    }
    void Released(const ZelEvent& e) override
    {
        Moved(e);
        m_feedback.Erase(this);
        if (m_moved)
            Finish(m_options, m_range);
    }
    void Aborted() override { m_feedback.Erase(this); }

    BracketFeedback m_feedback;
    ArcscribeOptions m_options;
    ArcscribeRange m_range;
    bool m_draggingStart = false;
    bool m_moved = false;
};

// The three lines of the path's stroke a centre drag chooses from. Without
// a stroke weight read from the path item the three lie on the path itself,
// so the text keeps its line; the candidates still decide toPath and flip.
class CCentreTracker final : public CBracketTracker {
public:
    explicit CCentreTracker(IZelUnknown* boss) : CBracketTracker(boss) {}

private:
    bool Pressed(const ZelEvent& e) override
    {
        m_dragging = false;
        m_press = e.where;
        m_mode = (e.modifiers & kControlModifier) != 0;
        return ReadPath(m_options, m_range);
    }
    void Moved(const ZelEvent& e) override
    {
        if (!m_dragging) {
            m_mode = (e.modifiers & kControlModifier) != 0;
            if (std::fabs(e.where.x - m_press.x) <= kCentreDragThreshold &&
                std::fabs(e.where.y - m_press.y) <= kCentreDragThreshold)
                return;
            m_dragging = true;
            BeginDrag();
        }
        if (m_mode)
            return; // the lines of an unweighted stroke coincide: no other line is nearer
        ZelPoint p = InnerPoint(e.where);
        // The side of the path the point lies on, seen along the path as drawn.
        ArcscribePathGeometry drawn = m_current.geometry;
        drawn.SetFlip(kFalse);
        const int32_t side = drawn.SideOf(p);
        m_current.geometry.SetFlip(side == 1 ? kTrue : kFalse);
        double start = 0, end = 0;
        m_current.geometry.CenterRange(m_textLength, InnerPoint(e.where), &start, &end);
        m_current.SetStart(start);
        m_current.SetEnd(end);
        m_feedback.Show(this, Data()->m_path, m_current.geometry, m_options.GetAlign(), true);
    }
    void Released(const ZelEvent& e) override
    {
        if (!m_dragging)
            return;
        Moved(e);
        m_feedback.Erase(this);
        const CentreDragResult r = CentreDragOptions(m_candidate, m_flipAtPress, m_current.geometry.GetFlip() != kFalse);
        ArcscribeOptions options = m_options;
        options.SetToPath(static_cast<int16_t>(r.toPath));
        options.SetFlip(r.flip ? 1 : 0);
        Finish(options.MakeValid(), m_current);
    }
    void BeginDrag()
    {
        m_current = m_range;
        m_candidate = m_options.GetToPath();
        m_flipAtPress = m_range.geometry.GetFlip() != kFalse;
        m_textLength = m_range.geometry.GetTextLength();
        m_feedback.Show(this, Data()->m_path, m_current.geometry, m_options.GetAlign(), true);
    }
    void Aborted() override { m_feedback.Erase(this); }

    BracketFeedback m_feedback;
    ZelPoint m_press;
    bool m_mode = false, m_dragging = false, m_flipAtPress = false;
    ArcscribeOptions m_options;
    ArcscribeRange m_range, m_current;
    int32_t m_candidate = 3;
    double m_textLength = 0;
};

} // namespace

} // namespace arcscribe

ZEL_REGISTER_IMPLEMENTATION(arcscribe::CBracketTrackerData, arcscribe::kArcscribeBracketTrackerDataImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CEndPointTracker, arcscribe::kArcscribeEndPointTrackerImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CCentreTracker, arcscribe::kArcscribeCentreTrackerImpl)
