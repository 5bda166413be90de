// The layout layer's part of the host: how page items draw (the drawer
// with its adornments and draw events, the dispatcher of draw events, the
// items' transforms and adornment lists, the spread object, the item
// walker, the page-item utilities), layout windows and their views, and the
// image cache of drawn effects.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IPageItems.h"

namespace host {

constexpr ImplementationID kPageItemDrawerImpl{0xfea6};
constexpr ImplementationID kTransformImpl{0xffe7};
constexpr ImplementationID kSpreadImpl{0xffe8};
constexpr ImplementationID kAdornmentListImpl{0xffe9};
constexpr ImplementationID kDrawEventDispatcherImpl{0xffea};
constexpr ImplementationID kItemWalkerImpl{0xffeb};
constexpr ImplementationID kPageItemUtilsImpl{0xffec};
constexpr ImplementationID kLayoutWindowImpl{0xffed};
constexpr ImplementationID kLayoutViewImpl{0xffee};
constexpr ImplementationID kViewParentImpl{0xffef};
constexpr ImplementationID kLayoutViewScrollImpl{0x7fa25}; // ILayoutViewScroll 0x612 on the view
constexpr ImplementationID kDocWindowListImpl{0xfff0};
constexpr ImplementationID kAppWindowListImpl{0xfff1};
constexpr ImplementationID kImageCacheImpl{0xfff2};
constexpr ImplementationID kImageCacheEntryImpl{0xfff3};
constexpr ImplementationID kLayoutPasteHelperProviderImpl{0xf12}; // service kLayoutPasteHelperService
constexpr ClassID kLayoutViewBoss{0xffe6};
constexpr ImplementationID kAddAdornmentCmdImpl{0x7fa01};
constexpr ImplementationID kRemoveAdornmentCmdImpl{0x7fa02};
constexpr ImplementationID kAddHandleAdornmentCmdImpl{0x7fa03};
constexpr ImplementationID kRemoveHandleAdornmentCmdImpl{0x7fa04};
constexpr ImplementationID kSetPathPointsCmdImpl{0x7fa12};
constexpr ImplementationID kPathPointsCmdDataImpl{0x7fa13};
constexpr ImplementationID kGroupItemsCmdImpl{0x7fa14}; // class kGroupItemsCmdBoss 0x405
constexpr ImplementationID kItemLockImpl{0x7fa15};      // IItemLock 0x2c19 on page items
constexpr ImplementationID kLockItemsCmdImpl{0x7fa16};  // class kLockItemsCmdBoss 0x2c21
constexpr ImplementationID kResizeItemsCmdImpl{0x7fa20}; // class kResizeItemsCmdBoss 0x2c26
constexpr ImplementationID kBoundsDataImpl{0x7fa21};     // IBoundsData 0x2c1d
constexpr ImplementationID kDeleteLayerCmdImpl{0x7fa22}; // class kDeleteLayerCmdBoss 0x30b
constexpr ImplementationID kDeleteSpreadCmdImpl{0x7fa23}; // class kDeleteSpreadCmdBoss 0x506
constexpr ImplementationID kSpreadAnnouncerImpl{0x7fa24};

// Empty text on success. Registers after the documents and images layers.
std::string RegisterLayoutPart(HostRegistrar& registrar);

// Opens a layout window on the spread of a document, whose view draws at
// the zoom (device pixels per point) into a bitmap of width x height
// pixels, the spread's top-left corner at the bitmap's. The window boss with
// one reference; null when the view cannot be made. It becomes the front view.
IZelUnknown* OpenLayoutWindow(IDataBase* db, UID spread, double zoom, int32_t width, int32_t height);
// Closes it (its lists let it go); the caller still releases its reference.
void CloseLayoutWindow(IZelUnknown* window);

} // namespace host
