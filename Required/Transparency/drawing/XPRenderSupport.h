// What the adornments and the draw-event handler share: the drawing-state
// stack through which nested drawing learns that a mask is being rendered
// or a group is open, the painted-bounds guard, the renderer of an item's
// silhouette into an 8-bit mask, the test whether an effect image of an
// item may be kept, the blending context of a document, and redraws.
//
// The stack and the guard are process-wide and unlocked: all drawing runs
// on the host's thread.
#pragma once

#include "Platform/Blitwell/Blitwell.h"
#include "Platform/Public/GraphicsData.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/ZelMatrix.h"
#include "Required/Transparency/effects/XPBlurImage.h"

#include <memory>

class IDocument;

namespace transparency {

// Kinds of drawing-state records.
enum : int32_t {
    kXPSpreadState = 1,          // a spread being drawn: UID, drawing mode, spread group
    kXPOverprintState = 2,       // an item drawn into the separations
    kXPMaskState = 4,            // an item's mask being rendered: database, UID
    kXPFeatherState = 6,         // an open feather: database, UID
};

struct XPDrawState {
    XPDrawState(int32_t k, int32_t a, int32_t b) : kind(k), value1(a), value2(b) {}
    virtual ~XPDrawState() = default;
    int32_t kind;
    int32_t value1;
    int32_t value2;
};

void XPPushDrawState(std::unique_ptr<XPDrawState> record);
// 0 when the newest record had the kind and was removed; else the newest
// record's kind (0 when empty), unchanged.
int32_t XPPopDrawState(int32_t kind);
// The n-th record from the newest; null outside.
XPDrawState* XPGetDrawState(int32_t n);
// The position (from the newest) of the first record of the kind at or after
// start; -1 when none or start is negative.
int32_t XPLocateDrawState(int32_t kind, int32_t start);

int32_t XPAdjustBoundsGuard(int32_t delta);
ZelRect XPGetPaintedBounds(const UIDRef& item, const ZelMatrix& matrix);

// A database as the 32-bit value the state records keep.
int32_t XPDataBaseValue(IDataBase* db);

struct XPMaskRequest {
    UIDRef item;
    ZelMatrix matrix;
    double resolution = 72;
    ZelRect margins;        // left, top, right, bottom amounts in points
    ZelPoint* origin = nullptr;
    GraphicsData* gd = nullptr;
    int32_t flags = 0;      // bit 0: hard mask
    int32_t bandThreshold = 0;
};

// The item's silhouette as an 8-bit image (caller's reference), or empty.
XPImageRef XPRenderItemMask(const XPMaskRequest& request);
bool XPCanCacheItemImage(const UIDRef& item);
BlitwellObject XPBeginBlendContext(IDocument* document);
void XPPassToRenderService(BlitwellObject space);
// The first non-zero IsEffectActive of the item's adornments, else 0.
int32_t XPQueryItemTransparencyData(const UIDRef& item);
void XPInvalidateItemsInViews(const UIDList& items);
void XPInvalidateDocumentViews(IDataBase* document);
UID XPGetHierarchyUID(const UIDRef& item);
bool XPIsItemInCurrentDatabase(const UIDRef& item);

// The document of a database (its root's IDocument), one reference.
IDocument* XPDocumentOf(IDataBase* db);
// The effect-image cache of the session workspace, one reference.
IImageCache* XPQueryImageCache();

// Sixtieths of a second of the tick count.
int32_t XPTicks();

} // namespace transparency
