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
constexpr ImplementationID kTransformImpl{0xfee7};
constexpr ImplementationID kSpreadImpl{0xfee8};
constexpr ImplementationID kAdornmentListImpl{0xfee9};
constexpr ImplementationID kDrawEventDispatcherImpl{0xfeea};
constexpr ImplementationID kItemWalkerImpl{0xfeeb};
constexpr ImplementationID kPageItemUtilsImpl{0xfeec};
constexpr ImplementationID kLayoutWindowImpl{0xfeed};
constexpr ImplementationID kLayoutViewImpl{0xfeee};
constexpr ImplementationID kViewParentImpl{0xfeef};
constexpr ImplementationID kDocWindowListImpl{0xfef0};
constexpr ImplementationID kAppWindowListImpl{0xfef1};
constexpr ImplementationID kImageCacheImpl{0xfef2};
constexpr ImplementationID kImageCacheEntryImpl{0xfef3};
constexpr ClassID kLayoutViewBoss{0xfee6};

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
