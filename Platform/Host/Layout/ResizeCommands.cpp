// "Resize Items": each listed item takes new bounds in its own coordinates,
// a text frame through its ITextFrame (so its columns and its story's
// parcels follow), any other page item through its geometry.
//
// Undo: bounds are stored with the document, so the host's undo gives them
// back (and tells the frames' stories); a command that changed no bounds is no step of its own. Nothing is
// changed unless every item takes its bounds: the frames are checked before
// any is set.
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Text/TextFrames.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/InterfacePtr.h"

#include <cmath>

namespace host {

namespace {

class CBoundsData final : public CZelImplementation<IBoundsData> {
public:
    explicit CBoundsData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const std::vector<ZelRect>& bounds) override { m_bounds = bounds; }
    const std::vector<ZelRect>& Get() override { return m_bounds; }

private:
    std::vector<ZelRect> m_bounds;
};

bool Finite(const ZelRect& r)
{
    return std::isfinite(double(r.left)) && std::isfinite(double(r.top)) && std::isfinite(double(r.right)) &&
           std::isfinite(double(r.bottom)) && double(r.right) >= double(r.left) && double(r.bottom) >= double(r.top);
}

class CResizeItemsCmd final : public Command {
public:
    explicit CResizeItemsCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IBoundsData> data(this, IBoundsData::kDefaultIID);
        const UIDList& items = *GetItemList();
        if (!data || data->Get().size() != size_t(items.Length()))
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        const std::vector<ZelRect>& bounds = data->Get();
        bool changed = false;
        for (int32_t i = 0; i < items.Length(); ++i) {
            if (!Finite(bounds[size_t(i)]))
                return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            InterfacePtr<ITextFrame> frame(items.GetRef(i), ITextFrame::kDefaultIID);
            InterfacePtr<IGeometry> geometry(items.GetRef(i), IGeometry::kDefaultIID);
            if (frame) {
                // Bounds its columns cannot share inside its insets are
                // refused before anything changes (the frame itself would
                // only ignore them).
                if (!TextFrameBoundsFit(frame, bounds[size_t(i)]))
                    return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
                const ZelRect& r = bounds[size_t(i)];
                changed = changed || !(frame->GetBounds() == r);
            } else if (geometry) {
                changed = changed || !(geometry->GetBounds() == bounds[size_t(i)]);
            } else {
                return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            }
        }
        if (!changed) {
            SetUndoability(kAutoUndo);
            return;
        }
        for (int32_t i = 0; i < items.Length(); ++i) {
            if (InterfacePtr<ITextFrame> frame{items.GetRef(i), ITextFrame::kDefaultIID})
                frame->SetBounds(bounds[size_t(i)]);
            else if (InterfacePtr<IGeometry> geometry{items.GetRef(i), IGeometry::kDefaultIID})
                geometry->SetBounds(bounds[size_t(i)]);
        }
    }
    // The bounds put back are the stored ones; the text frames' stories are
    // told, so their text is laid out in the frames as they are again.
    void Undo() override { TextFramesLayoutChanged(*GetItemList()); }
    void Redo() override { TextFramesLayoutChanged(*GetItemList()); }
    ZelString* CreateName() override { return new ZelString("Resize Items"); }
};

} // namespace

std::string RegisterResizeCommands(HostRegistrar& r)
{
    r.Implementation<CResizeItemsCmd>(kResizeItemsCmdImpl);
    r.Implementation<CBoundsData>(kBoundsDataImpl);
    return r.Class(kResizeItemsCmdBoss, kInvalidClass,
                   {{ICommand::kDefaultIID.Get(), kResizeItemsCmdImpl.Get()},
                    {IBoundsData::kDefaultIID.Get(), kBoundsDataImpl.Get()}});
}

} // namespace host
