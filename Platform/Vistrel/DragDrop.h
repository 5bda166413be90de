// Drop targets (0x7503): a widget or dialog that takes what is dragged onto
// it. The host asks CouldAcceptTypes first and, when the target accepts,
// hands it the drag in the format it named. Header-only: plug-ins subclass
// CDragDropTarget; DropOnWidget (VistrelPart.cpp) is the drop itself.
#pragma once

#include "Platform/Public/IDataExchange.h"
#include "Platform/Public/ZelImplementation.h"

struct DragDropResponse {
    bool16 accept = kFalse;
    ExternalFormat format = 0;
    bool16 copy = kFalse; // the drag is copied, not moved
};

class IDragDropTarget : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7503};
    virtual DragDropResponse CouldAcceptTypes(IPasteboardData* drag) = 0; // 3
    virtual void DragEnter() = 0;                                          // 4
    virtual void DragWithin() = 0;                                         // 5
    virtual void DragLeave() = 0;                                          // 6
    // 7: 0 when the drop was taken, 1 when it failed.
    virtual int32_t ProcessDragDrop(IPasteboardData* drag, ExternalFormat format) = 0;

protected:
    ~IDragDropTarget() = default;
};

// The base: refuses every drag; entering, moving and leaving do nothing.
class CDragDropTarget : public CZelImplementation<IDragDropTarget> {
public:
    explicit CDragDropTarget(IZelUnknown* boss) : CZelImplementation(boss) {}
    DragDropResponse CouldAcceptTypes(IPasteboardData*) override { return {}; }
    void DragEnter() override {}
    void DragWithin() override {}
    void DragLeave() override {}
    int32_t ProcessDragDrop(IPasteboardData*, ExternalFormat) override { return 1; }
};

namespace vistrel {

// Drags the pasteboard onto the target: -1 when it refuses, else the result
// of its drop.
int32_t DropOnWidget(IZelUnknown* target, IPasteboardData* drag);

} // namespace vistrel
