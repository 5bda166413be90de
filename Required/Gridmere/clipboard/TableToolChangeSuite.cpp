// The table selection's tool-change suite (0x1d0 on the selection base
// class): when another tool comes into use, a tool that cannot work on
// cells gets the page items that show the selected cells instead: the
// frames that hold the cells' text, as page items on the front view's
// spread and active layer, a path's text giving its path item.
#include "Required/Gridmere/clipboard/ClipboardIDs.h"

#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/IObjectModel.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionTextRanges.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/IToolChangeSuite.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Gridmere/clipboard/ITableClipboard.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"

#include <algorithm>
#include <map>

namespace gridmere {

namespace {

void AddOnce(UIDList& frames, UID frame)
{
    if (frame != kInvalidUID && frames.Location(frame) < 0)
        frames.Append(frame);
}

// The frames a thread's parcels lie in, in parcel order, each once.
void CollectThreadFrames(IZelUnknown* thread, int32_t start, int32_t length, UIDList& frames)
{
    InterfacePtr<IParcelModel> parcels(thread, IParcelModel::kDefaultIID);
    InterfacePtr<IParcelList> list(thread, IParcelList::kDefaultIID);
    if (!parcels || !list)
        return;
    const int32_t first = parcels->FindParcelOfTextIndex(start);
    if (first < 0)
        return;
    int32_t last = parcels->FindParcelOfTextIndex(start + std::max(length, 1) - 1);
    if (last < 0)
        last = parcels->GetParcelCount() - 1;
    UID previous = list->GetFrameUID(first);
    AddOnce(frames, previous);
    for (int32_t i = first + 1; i <= last; ++i) {
        const UID frame = list->GetFrameUID(i);
        if (frame == kInvalidUID)
            continue;
        if (frame != previous)
            AddOnce(frames, frame);
        previous = frame;
    }
}

// The page items to select for the frames: each frame's item on the view's
// spread and active layer, in the frames' order. A text frame is the
// content of a graphic frame (the host keeps no link back from the text
// frame, so the items of the active layer's part of the spread are asked
// once); a path's text is the ghost spline of its path item (a spline on
// no path stands for itself, as any text frame).
UIDList ItemsOfFrames(ILayoutControlData* layout, const UIDList& frames)
{
    UIDList items(frames.GetDataBase());
    const UIDRef layer = layout ? layout->GetActiveSpreadLayer() : UIDRef();
    if (!layer.GetDataBase() || layer.GetDataBase() != frames.GetDataBase())
        return items;
    InterfacePtr<IHierarchy> tree(layer, IHierarchy::kDefaultIID);
    if (!tree)
        return items;
    std::map<UID, UID> holders; // text frame -> the page item whose content it is
    const UIDList onLayer = tree->GetDescendantItems();
    for (int32_t i = 0; i < onLayer.Length(); ++i) {
        InterfacePtr<IGraphicFrameData> frame(onLayer.GetDataBase(), onLayer[i], IGraphicFrameData::kDefaultIID);
        if (frame && frame->HasContent())
            holders.emplace(frame->GetContentUID(), onLayer[i]);
    }
    for (int32_t i = 0; i < frames.Length(); ++i) {
        InterfacePtr<IArcscribeSplineData> spline(frames.GetDataBase(), frames[i], IArcscribeSplineData::kDefaultIID);
        const UID path = spline ? spline->GetPathItemUID() : kInvalidUID;
        if (path != kInvalidUID) {
            if (onLayer.Location(path) >= 0)
                AddOnce(items, path);
            continue;
        }
        const auto holder = holders.find(frames[i]);
        if (holder != holders.end())
            AddOnce(items, holder->second);
    }
    return items;
}

class CTableToolChangeSuite final : public CToolChangeSuite {
public:
    explicit CTableToolChangeSuite(IZelUnknown* boss) : CToolChangeSuite(boss) {}

    void ToolChanged(ITool* tool) override
    {
        if (!tool || IsToolOfType(tool, kToolTypeKeepsNothing))
            return;
        Utils<IFrontDocUtils> front;
        InterfacePtr<IZelUnknown> view(front ? front->QueryFrontView() : nullptr);
        InterfacePtr<ILayoutControlData> layout(view, ILayoutControlData::kDefaultIID);
        if (!IsToolOfType(tool, kToolTypesOnCells))
            SelectFramesOfCells(layout);
        if (IsToolOfType(tool, kToolTypePathManipulation)) {
            HandlePathManipulation(tool, layout);
        } else {
            InterfacePtr<IBossIdentity> identity(tool, IBossIdentity::kDefaultIID);
            if (identity && identity->GetClass() == kPointerToolBoss)
                HandlePointerTool(tool, layout);
        }
    }

private:
    static constexpr int32_t kToolTypesOnCells = 0x4 | 0x20 | 0x100;
    static constexpr int32_t kToolTypePathManipulation = 0x200;
    static constexpr int32_t kToolTypeKeepsNothing = 0x400;

    void SelectFramesOfCells(ILayoutControlData* layout)
    {
        InterfacePtr<ITableTargetObserver> selected(this, ITableTargetObserver::kDefaultIID);
        InterfacePtr<IGridmere> table(selected ? selected->QueryTable() : nullptr);
        InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
        InterfacePtr<ITextModel> model(link ? link->QueryStoryTextModel() : nullptr);
        InterfacePtr<ISelectionTextWalk> walk(this, ISelectionTextWalk::kDefaultIID);
        // No table selected: nothing to hand over, and the selection in
        // force is not this one's to clear.
        if (!model || !walk)
            return;
        UIDList frames(::GetDataBase(model));
        UIDRef story;
        int32_t start = 0, end = 0;
        for (bool16 more = walk->GetFirstRange(story, start, end); more; more = walk->GetNextRange(story, start, end)) {
            InterfacePtr<ITextModel> text(story, ITextModel::kDefaultIID);
            int32_t at = start;
            while (text) {
                int32_t threadStart = 0, threadLength = 0;
                InterfacePtr<IZelUnknown> thread(text->QueryTextObject(at, &threadStart, &threadLength));
                const int32_t threadEnd = threadStart + threadLength;
                if (!thread || threadEnd > end)
                    break;
                CollectThreadFrames(thread, threadStart, threadLength, frames);
                if (threadEnd >= end || threadEnd <= at)
                    break;
                at = threadEnd;
            }
        }
        const UIDList items = ItemsOfFrames(layout, frames);
        InterfacePtr<ISelectionManager> manager(SelectionManager());
        if (!manager)
            return;
        manager->DeselectAll();
        if (items.Length() > 0)
            manager->SelectItems(items);
    }

    static ISelectionManager* SelectionManager()
    {
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        return app ? static_cast<ISelectionManager*>(app->QueryInterface(ISelectionManager::kDefaultIID)) : nullptr;
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableToolChangeSuite, kTableToolChangeSuiteImpl)

} // namespace gridmere

