// The text selection's classes (0x2c0 with the target, 0x2be with the
// suites over the selected text, 0x1905 the concrete selection), the
// command that selects text and the selection commands utility that makes
// it. The selection manager (SelectionPart.cpp) keeps the focus.
#include "Platform/Host/Selection/SelectionPart.h"

#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextHitTest.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace host {

namespace {

// The focus the text selection holds (host-private): set by the selection
// manager, read by the target.
class ITextSelectionFocus : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_ITEXTSELECTIONFOCUS;
    virtual void SetFocus(ITextFocus* focus) = 0; // takes a reference of its own
    virtual ITextFocus* QueryFocus() = 0;         // one reference, or null

protected:
    ~ITextSelectionFocus() = default;
};

class CTextSelectionFocus final : public CZelImplementation<ITextSelectionFocus> {
public:
    explicit CTextSelectionFocus(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetFocus(ITextFocus* focus) override
    {
        if (focus)
            focus->AddRef();
        m_focus = InterfacePtr<ITextFocus>(focus);
    }
    ITextFocus* QueryFocus() override
    {
        if (m_focus)
            m_focus->AddRef();
        return m_focus.get();
    }

private:
    InterfacePtr<ITextFocus> m_focus;
};

class CTextSelectionTarget final : public CZelImplementation<ITextTarget> {
public:
    explicit CTextSelectionTarget(IZelUnknown* boss) : CZelImplementation(boss) {}
    ITextFocus* QueryTextFocus() override
    {
        InterfacePtr<ITextSelectionFocus> held(this, ITextSelectionFocus::kDefaultIID);
        return held ? held->QueryFocus() : nullptr;
    }
};

// The text attributes of the selected range; a text cursor covers no text.
class CTextSelectionAttributeSuite final : public CTextAttributeFocusSuite {
public:
    explicit CTextSelectionAttributeSuite(IZelUnknown* boss) : CTextAttributeFocusSuite(boss) {}
    IDataBase* GetTableDataBase() override
    {
        InterfacePtr<ITextFocus> focus(QueryFocus());
        InterfacePtr<ITextModel> model(focus ? focus->QueryTextModel() : nullptr);
        return model ? ::GetDataBase(model) : nullptr;
    }
    Marrowby::TextRangeList* QueryTextRanges() override
    {
        auto* out = new Marrowby::TextRangeList;
        InterfacePtr<ITextFocus> focus(QueryFocus());
        InterfacePtr<ITextModel> model(focus ? focus->QueryTextModel() : nullptr);
        if (model && focus->GetEnd() > focus->GetStart(nullptr))
            out->emplace_back(model.get(), focus->GetStart(nullptr), focus->GetEnd());
        return out;
    }

private:
    ITextFocus* QueryFocus()
    {
        InterfacePtr<ITextTarget> target(this, ITextTarget::kDefaultIID);
        return target ? target->QueryTextFocus() : nullptr;
    }
};

// Device pixels as runs along rows: [x0, x1) of row y.
struct PixelRun {
    int64_t y, x0, x1;
    bool operator==(const PixelRun&) const = default;
};
using PixelRuns = std::vector<PixelRun>;

// The runs in row order, those that overlap or touch joined: each pixel once.
void JoinRuns(PixelRuns& runs)
{
    std::sort(runs.begin(), runs.end(), [](const PixelRun& a, const PixelRun& b) {
        return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
    });
    size_t kept = 0;
    for (const PixelRun& r : runs) {
        if (kept && runs[kept - 1].y == r.y && r.x0 <= runs[kept - 1].x1)
            runs[kept - 1].x1 = std::max(runs[kept - 1].x1, r.x1);
        else
            runs[kept++] = r;
    }
    runs.resize(kept);
}

// The caret's stroke (device points): the pixels it crosses.
void AddStroke(PixelRuns& runs, const ZelPoint& a, const ZelPoint& b)
{
    const double dx = double(b.x) - double(a.x), dy = double(b.y) - double(a.y);
    const int steps = int(std::ceil(std::max(std::fabs(dx), std::fabs(dy)) * 2)) + 1;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const auto x = int64_t(std::floor(double(a.x) + dx * t));
        runs.push_back({int64_t(std::floor(double(a.y) + dy * t)), x, x + 1});
    }
}

// A quadrilateral (device points, in order round): the pixels whose centres
// lie between its leftmost and rightmost edge on their row, so quadrilaterals
// that share an edge leave no pixel out between them.
void AddQuad(PixelRuns& runs, const ZelPoint* q)
{
    double top = q[0].y, bottom = q[0].y;
    for (int i = 1; i < 4; ++i) {
        top = std::min(top, double(q[i].y));
        bottom = std::max(bottom, double(q[i].y));
    }
    for (auto y = int64_t(std::ceil(top - 0.5)); double(y) + 0.5 <= bottom; ++y) {
        const double c = double(y) + 0.5;
        double left = std::numeric_limits<double>::infinity(), right = -left;
        for (int i = 0; i < 4; ++i) {
            const ZelPoint &p = q[i], &n = q[(i + 1) % 4];
            const double y0 = p.y, y1 = n.y;
            if ((c < std::min(y0, y1)) || (c > std::max(y0, y1)))
                continue;
            const double x = y0 == y1 ? double(p.x) : double(p.x) + (c - y0) / (y1 - y0) * (double(n.x) - double(p.x));
            const double x2 = y0 == y1 ? double(n.x) : x;
            left = std::min({left, x, x2});
            right = std::max({right, x, x2});
        }
        const auto x0 = int64_t(std::ceil(left - 0.5)), x1 = int64_t(std::floor(right - 0.5)) + 1;
        if (x1 > x0)
            runs.push_back({y, x0, x1});
    }
}

// What the text selection shows for the range of the story in a view: the
// caret's pixels for an empty range, else the pixels of the range's
// highlight (ITextHitTest); none when nothing of it is composed.
PixelRuns SelectionPixels(const UIDRef& story, const RangeData& range, const ZelMatrix& toDevice)
{
    PixelRuns runs;
    Utils<ITextHitTest> hits;
    IDataBase* db = story.GetDataBase();
    if (!hits || !db || range.start < 0)
        return runs;
    if (range.end <= range.start) {
        ZelPoint top, bottom;
        if (hits->GetCaretLine(db, story.GetUID(), range.start, &top, &bottom))
            AddStroke(runs, toDevice.Transform(top), toDevice.Transform(bottom));
    } else {
        std::vector<ZelPoint> quads;
        if (hits->GetRangeHighlight(db, story.GetUID(), range.start, range.end, &quads))
            for (size_t i = 0; i + 4 <= quads.size(); i += 4) {
                ZelPoint q[4];
                for (int k = 0; k < 4; ++k)
                    q[k] = toDevice.Transform(quads[i + size_t(k)]);
                AddQuad(runs, q);
            }
    }
    JoinRuns(runs);
    return runs;
}

// Paints the pixels whole in the highlight state: a second paint gives back
// every byte.
void PaintPixels(IGraphicsPort* port, const PixelRuns& runs)
{
    if (!port || runs.empty())
        return;
    InterfacePtr<IPortTransform> transform(port, IPortTransform::kDefaultIID);
    port->GSave();
    if (transform)
        transform->SetPortMatrix(ZelMatrix());
    port->NewPath();
    for (const PixelRun& r : runs)
        port->Rectangle(ZelRect{double(r.x0), double(r.y), double(r.x1), double(r.y + 1)});
    if (transform)
        transform->SetHighlight(1);
    port->Fill();
    if (transform)
        transform->SetHighlight(0);
    port->GRestore();
}

// The text selection in the front view: the caret of an empty range, or the
// highlight of a range. Shown when the range is selected, taken away
// (painted again) when it goes; after each whole draw of the view it is
// found again from the selection's focus, so it follows the text's edits
// (typing, deleting, an undo) and the composition they bring. It keeps the
// pixels it showed, so the ones taken away are the ones shown whatever the
// text did since.
class CTextSelectionHighlighter final : public CZelImplementation<ISelectionHighlighter> {
public:
    explicit CTextSelectionHighlighter(IZelUnknown* boss) : CZelImplementation(boss) {}

    void DrawSelection(GraphicsData* gd, int32_t) override
    {
        // The view was drawn afresh: nothing of what was shown is left on it.
        m_shown.clear();
        InterfacePtr<ILayoutView> v(gd ? gd->GetView() : nullptr, ILayoutView::kDefaultIID);
        InterfacePtr<ITextTarget> target(this, ITextTarget::kDefaultIID);
        InterfacePtr<ITextFocus> focus(target ? target->QueryTextFocus() : nullptr);
        InterfacePtr<ITextModel> model(focus ? focus->QueryTextModel() : nullptr);
        if (!v || !model || ::GetDataBase(model) != v->GetDataBase())
            return;
        m_shown = SelectionPixels(::GetUIDRef(model), focus->GetRange(), v->GetPasteboardToDevice());
        PaintPixels(gd->GetGraphicsPort(), m_shown);
    }
    void HandleHighlightMessage(IZelUnknown* view, const SelectionHighlightMessage& message) override
    {
        InterfacePtr<ILayoutView> v(view, ILayoutView::kDefaultIID);
        const auto* shown = static_cast<const TextCaretHighlightMessage*>(message.content);
        if (shown && shown->viewGone)
            m_shown.clear();
        if (!v || !v->GetPort() || !shown || message.concrete != kTextSelectionBoss)
            return;
        PaintPixels(v->GetPort(), m_shown);
        m_shown.clear();
        if (shown->index < 0 || shown->story.GetDataBase() != v->GetDataBase())
            return;
        RangeData range;
        range.start = shown->index;
        range.end = std::max(shown->index, shown->end);
        m_shown = SelectionPixels(shown->story, range, v->GetPasteboardToDevice());
        PaintPixels(v->GetPort(), m_shown);
    }

private:
    PixelRuns m_shown;
};

class CSelectTextCmd final : public Command {
public:
    explicit CSelectTextCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // What is selected is no part of a document: nothing for a step to keep.
    void Do() override
    {
        SetUndoability(kAutoUndo);
        InterfacePtr<IUIDData> story(this, IUIDData::kDefaultIID);
        InterfacePtr<ITextRangeData> range(this, ITextRangeData::kDefaultIID);
        if (!story || !range || range->GetRangeCount() != 1)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        RangeData r;
        r.start = range->GetStart(0);
        r.end = r.start + range->GetLength(0);
        if (!SelectText(story->GetRef(), r))
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
    }
    ZelString* CreateName() override { return new ZelString("Select Text"); }
};

class CSelectionCmdUtils final : public CZelImplementation<ISelectionCmdUtils> {
public:
    explicit CSelectionCmdUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    ICommand* MakeSelectTextCmd(const RangeData& range, const UIDRef& story) override
    {
        Utils<ICmdUtils> cmds;
        if (!cmds || !story.GetDataBase() || story.GetUID() == kInvalidUID)
            return nullptr;
        ICommand* cmd = cmds->CreateCommand(kSelectTextCmdBoss);
        if (!cmd)
            return nullptr;
        if (InterfacePtr<IUIDData> data{cmd, IUIDData::kDefaultIID})
            data->Set(story);
        if (InterfacePtr<ITextRangeData> data{cmd, ITextRangeData::kDefaultIID})
            data->SetRange(range);
        return cmd;
    }
};

// The focus a cell selection holds on the story of its cells. The story is
// kept beside it: a focus of a closed document's story must not be asked
// for its story again (its database is gone).
class CTextFocusHolder final : public CZelImplementation<ITextFocusHolder> {
public:
    explicit CTextFocusHolder(IZelUnknown* boss) : CZelImplementation(boss) {}

    void SetFocus(ITextModel* story, const RangeData& range) override
    {
        const UIDRef ref = story ? ::GetUIDRef(story) : UIDRef();
        if (m_focus && (ref != m_story || !IsDocumentDataBaseOpen(m_story.GetDataBase())))
            LetGo();
        if (!story)
            return;
        if (m_focus) {
            m_focus->SetRange(range, kTrue);
            return;
        }
        InterfacePtr<ITextFocusManager> foci(story, ITextFocusManager::kDefaultIID);
        if (!foci)
            return;
        m_focus = InterfacePtr<ITextFocus>(foci->NewFocus(range));
        m_story = ref;
    }
    ITextFocus* QueryFocus() override
    {
        if (m_focus && !IsDocumentDataBaseOpen(m_story.GetDataBase()))
            ForgetFocus();
        if (m_focus)
            m_focus->AddRef();
        return m_focus.get();
    }
    void ForgetFocus() override
    {
        m_focus = InterfacePtr<ITextFocus>();
        m_story = UIDRef();
    }

private:
    // Off the story's list while the story is there; else only dropped.
    void LetGo()
    {
        if (IsDocumentDataBaseOpen(m_story.GetDataBase()))
            if (InterfacePtr<ITextFocusManager> foci{m_story, ITextFocusManager::kDefaultIID})
                foci->RemoveFocus(m_focus);
        ForgetFocus();
    }

    InterfacePtr<ITextFocus> m_focus;
    UIDRef m_story;
};

class CTextFocusReset final : public CZelImplementation<ITextFocusReset> {
public:
    explicit CTextFocusReset(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The holder's own check: a focus of a closed story is dropped there.
    void Reset() override
    {
        if (InterfacePtr<ITextFocusHolder> holder{this, ITextFocusHolder::kDefaultIID})
            InterfacePtr<ITextFocus>(holder->QueryFocus());
    }
};

} // namespace

void SetTextSelectionFocus(IZelUnknown* selection, ITextFocus* focus)
{
    if (InterfacePtr<ITextSelectionFocus> held{selection, ITextSelectionFocus::kDefaultIID})
        held->SetFocus(focus);
}

std::string RegisterTextSelectionPart(HostRegistrar& r)
{
    r.Implementation<CTextSelectionFocus>(kTextSelectionFocusImpl);
    r.Implementation<CTextFocusHolder>(kTextFocusHolderImpl);
    r.Implementation<CTextFocusReset>(kTextFocusResetImpl);
    r.Implementation<CTextSelectionTarget>(kTextSelectionTargetImpl);
    r.Implementation<CTextSelectionAttributeSuite>(kTextSelectionAttributeSuiteImpl);
    r.Implementation<CSelectTextCmd>(kSelectTextCmdImpl);
    r.Implementation<CTextSelectionHighlighter>(kTextSelectionHighlighterImpl);
    r.Implementation<CSelectionCmdUtils>(kSelectionCmdUtilsImpl);
    r.AddIn(kUtilsBoss, {{ISelectionCmdUtils::kDefaultIID.Get(), kSelectionCmdUtilsImpl.Get()}});
    std::string e;
    e += r.Class(kTextSelectionTargetBoss, kInvalidClass,
                 {{ITextTarget::kDefaultIID.Get(), kTextSelectionTargetImpl.Get()},
                  {IID_ITEXTSELECTIONFOCUS.Get(), kTextSelectionFocusImpl.Get()}});
    e += r.Class(kTextSelectionSuiteBoss, kTextSelectionTargetBoss,
                 {{ITextAttributeSuite::kDefaultIID.Get(), kTextSelectionAttributeSuiteImpl.Get()}});
    e += r.Class(kTextSelectionBoss, kTextSelectionSuiteBoss,
                 {{ISubject::kDefaultIID.Get(), kSubjectImpl.Get()},
                  {IID_ISELECTIONHIGHLIGHTER.Get(), kTextSelectionHighlighterImpl.Get()}});
    e += r.Class(kSelectTextCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kSelectTextCmdImpl.Get()},
                  {IUIDData::kDefaultIID.Get(), kUIDDataImpl.Get()},
                  {ITextRangeData::kDefaultIID.Get(), kTextRangeDataImpl.Get()}});
    return e;
}

} // namespace host
