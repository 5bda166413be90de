// Pasting the scrap table onto the layout: a new 150-point text frame on the
// view's active layer, placed on the spread within the visible area, and in
// its text a new table by "Paste", all in one step "Paste". A locked or
// hidden active layer is unlocked or shown first when the user answers
// "OK" to "PasteAlert"; any other answer, or no active layer, pastes
// nothing and changes nothing.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IObjectCopy.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CAlert.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Gridmere/clipboard/ITableClipboard.h"
#include "Required/Gridmere/clipboard/TablePasteHelper.h"

namespace gridmere {
namespace {

constexpr double kFrameSide = 150.0; // points
constexpr double kTolerance = 1e-8;

bool Within(const ZelRect& inner, const ZelRect& outer)
{
    return double(inner.left) >= double(outer.left) - kTolerance && double(inner.top) >= double(outer.top) - kTolerance &&
           double(inner.right) <= double(outer.right) + kTolerance &&
           double(inner.bottom) <= double(outer.bottom) + kTolerance;
}

// Where the new frame goes, in pasteboard coordinates: centred on the
// spread when the spread is all in view, else centred on the view and
// moved up or down as little as keeps it on the spread's height.
ZelRect FrameBounds(const ZelRect& visible, const ZelRect& spread)
{
    const ZelRect& around = Within(spread, visible) ? spread : visible;
    const double cx = (double(around.left) + double(around.right)) / 2;
    const double cy = (double(around.top) + double(around.bottom)) / 2;
    double top = cy - kFrameSide / 2;
    if (&around == &visible) {
        if (top < double(spread.top) - kTolerance)
            top = double(spread.top);
        else if (top + kFrameSide > double(spread.bottom) + kTolerance)
            top = double(spread.bottom) - kFrameSide;
    }
    const double left = cx - kFrameSide / 2;
    return {left, top, left + kFrameSide, top + kFrameSide};
}

int32_t Process(ClassID cls, const UIDList& items, bool16 value)
{
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> cmd(cmds ? cmds->CreateCommand(cls) : nullptr);
    InterfacePtr<IBoolData> data(cmd, IBoolData::kDefaultIID);
    if (!cmd || !data)
        return IErrorUtils::kFailure;
    data->Set(value);
    cmd->SetItemList(items);
    return cmds->ProcessCommand(cmd);
}

// The layer check and the new frame; its UID, or kInvalidUID when none was
// made (no active layer, the alert not answered "OK", a command failed).
UIDRef MakeTextFrame(IZelUnknown* view)
{
    InterfacePtr<ILayoutControlData> layout(view, ILayoutControlData::kDefaultIID);
    InterfacePtr<ILayoutView> shown(view, ILayoutView::kDefaultIID);
    InterfacePtr<IDocumentLayer> layer(layout ? layout->QueryActiveLayer() : nullptr);
    if (!layer || !shown)
        return {};
    const UIDRef layerRef = ::GetUIDRef(layer);
    if (layer->IsLocked() || !layer->IsVisible()) {
        const int32_t answer = vistrel::CAlert::ModalAlert(ZelString("PasteAlert"), ZelString("OK"),
                                                           ZelString("Cancel"), ZelString(), 1, 2);
        if (answer != 1)
            return {};
        const UIDList items(layerRef.GetDataBase(), {layerRef.GetUID()});
        if (layer->IsLocked() && Process(kLockLayerCmdBoss, items, kFalse) != 0)
            return {};
        if (!layer->IsVisible() && Process(kShowLayerCmdBoss, items, kTrue) != 0)
            return {};
    }
    const UIDRef parent = layout->GetActiveSpreadLayer();
    InterfacePtr<IHierarchy> tree(parent, IHierarchy::kDefaultIID);
    InterfacePtr<IGeometry> spread(parent.GetDataBase(), tree ? tree->GetSpreadUID() : kInvalidUID, IGeometry::kDefaultIID);
    if (!spread)
        return {};
    const ZelRect visible = shown->GetPasteboardToDevice().Inverse().TransformRect(shown->GetBounds());
    const ZelRect onSpread = InnerToPasteboardMatrix(spread).TransformRect(spread->GetBounds());
    const ZelRect bounds = PasteboardToInner(tree, FrameBounds(visible, onSpread));

    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> create(cmds ? cmds->CreateCommand(kNewPageItemCmdBoss) : nullptr);
    InterfacePtr<INewPageItemCmdData> item(create, INewPageItemCmdData::kDefaultIID);
    InterfacePtr<IPageItemContentData> content(create, IPageItemContentData::kDefaultIID);
    if (!create || !item || !content)
        return {};
    item->Set(parent.GetDataBase(), kSplineItemBoss, 0, parent.GetUID(),
              {{bounds.left, bounds.top}, {bounds.left + kFrameSide, bounds.top + kFrameSide}});
    content->Set(UIDRef(layerRef.GetDataBase(), kInvalidUID), IPageItemContentData::kTextContent);
    if (cmds->ProcessCommand(create) != 0 || create->GetItemList()->Length() == 0)
        return {};
    return create->GetItemList()->GetRef(0);
}

// The text the table goes into: the frame's, less the story's final
// character when the frame's text runs to the end of the story.
ITextFocus* QueryFrameFocus(const UIDRef& frame)
{
    InterfacePtr<IGraphicFrameData> holder(frame, IGraphicFrameData::kDefaultIID);
    InterfacePtr<ITextFrame> text(frame.GetDataBase(), holder ? holder->GetContentUID() : kInvalidUID,
                                  ITextFrame::kDefaultIID);
    InterfacePtr<ITextModel> model(frame.GetDataBase(), text ? text->GetStoryUID() : kInvalidUID, ITextModel::kDefaultIID);
    InterfacePtr<IFrameList> frames(model, IFrameList::kDefaultIID);
    InterfacePtr<ITextFocusManager> foci(model, ITextFocusManager::kDefaultIID);
    if (!frames || !foci)
        return nullptr;
    const int32_t n = frames->FindFrameIndex(::GetUID(text));
    int32_t start = n >= 0 ? frames->GetFrameTextStart(n) : -1;
    int32_t length = start >= 0 ? frames->GetFrameTextSpan(n) : 0;
    if (start < 0) // not composed yet: a new story's frame holds it from its start
        start = 0, length = model->GetPrimaryStoryThreadSpan();
    if (length > 0 && start + length >= model->GetPrimaryStoryThreadSpan())
        --length;
    return foci->NewFocus({start, start + length, 0});
}

class CLayoutTablePasteHelper : public CTablePasteHelper {
public:
    explicit CLayoutTablePasteHelper(IZelUnknown* boss) : CTablePasteHelper(boss) {}
    int32_t GetHelperKind() override { return 2; }

    // The target is not looked at: any layout target takes a table.
    void CanPasteFromScrap(DataExchangeResponse* response, IZelUnknown*, IDataExchangeController* controller,
                           IZelUnknown*) override
    {
        if (!response)
            return;
        *response = kInvalidDataExchangeResponse;
        if (!controller || !controller->CanUseClipboard())
            return;
        DataExchangeResponse answer;
        InterfacePtr<IDataExchangeHandler> handler(QueryTableHandler(controller, &answer));
        if (handler)
            *response = answer;
    }
    int32_t PasteFromScrap(IZelUnknown* target, IDataExchangeController* controller, IZelUnknown* view) override
    {
        if (!controller || !controller->CanUseClipboard())
            return IErrorUtils::kFailure;
        InterfacePtr<IDataExchangeHandler> handler(controller->QueryCurrentHandler());
        if (!handler || handler->GetDefaultFormat() != kZelTableFlavor || handler->IsEmpty() ||
            !ScrapTableOf(handler).GetDataBase())
            return IErrorUtils::kFailure;
        // The layer's unlocking, the frame and the table are one step; a
        // failure on the way puts back what was done.
        CmdUtils::SequenceContext step(ZelString("Paste"));
        const UIDRef frame = MakeTextFrame(view);
        InterfacePtr<ITextFocus> focus(frame.GetDataBase() ? QueryFrameFocus(frame) : nullptr);
        InterfacePtr<ITextModel> model(focus ? focus->QueryTextModel() : nullptr);
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> paste(cmds && model ? cmds->CreateCommand(kPasteTableCmdBoss) : nullptr);
        InterfacePtr<IPasteData> data(paste, IPasteData::kDefaultIID);
        if (!paste || !data) {
            step.Abort();
            return IErrorUtils::kFailure;
        }
        data->Set(focus, handler);
        InterfacePtr<IDataBaseCopyBracket> bracket(gPlugInHost, IDataBaseCopyBracket::kDefaultIID);
        const bool open = bracket && bracket->BeginCopy(controller->GetScrapDataBase(), ::GetDataBase(model));
        TransferPasteOption(target, paste);
        const int32_t result = cmds->ProcessCommand(paste);
        if (open)
            bracket->EndCopy();
        if (InterfacePtr<ITextFocusManager> foci{model, ITextFocusManager::kDefaultIID}; foci && result != 0)
            foci->RemoveFocus(focus);
        if (result != 0) {
            step.Abort();
            return result;
        }
        return step.End();
    }
    void TransferPasteOption(IZelUnknown* source, ICommand* command) override { TransferPasteBool(source, command); }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CLayoutTablePasteHelper, kLayoutTablePasteHelperImpl)

} // namespace gridmere
