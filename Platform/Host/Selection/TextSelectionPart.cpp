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

#include <cmath>
#include <set>
#include <utility>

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

// The caret's stroke (pasteboard points) as the device pixels it crosses,
// each a whole pixel: painted in the highlight state, a second paint gives
// back every byte, at any angle the caret stands at.
void PaintCaret(IGraphicsPort* port, const ZelMatrix& toDevice, const ZelPoint& top, const ZelPoint& bottom)
{
    if (!port)
        return;
    const ZelPoint a = toDevice.Transform(top), b = toDevice.Transform(bottom);
    const double dx = double(b.x) - double(a.x), dy = double(b.y) - double(a.y);
    const int steps = int(std::ceil(std::max(std::fabs(dx), std::fabs(dy)) * 2)) + 1;
    std::set<std::pair<int64_t, int64_t>> pixels;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        pixels.insert({int64_t(std::floor(double(a.x) + dx * t)), int64_t(std::floor(double(a.y) + dy * t))});
    }
    InterfacePtr<IPortTransform> transform(port, IPortTransform::kDefaultIID);
    port->GSave();
    if (transform)
        transform->SetPortMatrix(ZelMatrix());
    port->NewPath();
    for (const auto& [x, y] : pixels)
        port->Rectangle(ZelRect{double(x), double(y), double(x + 1), double(y + 1)});
    if (transform)
        transform->SetHighlight(1);
    port->Fill();
    if (transform)
        transform->SetHighlight(0);
    port->GRestore();
}

// The caret of an empty selected range, in the front view: shown when the
// range is selected, taken away (painted again) when it goes, and painted
// again after each draw of the view. It keeps the stroke it showed, so the
// one taken away is the one shown whatever the text did since.
class CTextSelectionHighlighter final : public CZelImplementation<ISelectionHighlighter> {
public:
    explicit CTextSelectionHighlighter(IZelUnknown* boss) : CZelImplementation(boss) {}

    void DrawSelection(GraphicsData* gd, int32_t) override
    {
        if (gd && m_shown)
            PaintCaret(gd->GetGraphicsPort(), gd->GetTransform(), m_top, m_bottom);
    }
    void HandleHighlightMessage(IZelUnknown* view, const SelectionHighlightMessage& message) override
    {
        InterfacePtr<ILayoutView> v(view, ILayoutView::kDefaultIID);
        const auto* caret = static_cast<const TextCaretHighlightMessage*>(message.content);
        if (caret && caret->viewGone)
            m_shown = false;
        if (!v || !v->GetPort() || !caret || message.concrete != kTextSelectionBoss)
            return;
        if (m_shown)
            PaintCaret(v->GetPort(), v->GetPasteboardToDevice(), m_top, m_bottom);
        m_shown = false;
        Utils<ITextHitTest> hits;
        if (caret->index < 0 || !hits || caret->story.GetDataBase() != v->GetDataBase() ||
            !hits->GetCaretLine(caret->story.GetDataBase(), caret->story.GetUID(), caret->index, &m_top, &m_bottom))
            return;
        PaintCaret(v->GetPort(), v->GetPasteboardToDevice(), m_top, m_bottom);
        m_shown = true;
    }

private:
    bool m_shown = false;
    ZelPoint m_top{}, m_bottom{};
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
