// The SDK's page-item helpers: matrices through ITransform, the layout
// window of a view, and the workspace preferences.
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/InterfacePtr.h"

ZelMatrix InnerToPasteboardMatrix(const IZelUnknown* item)
{
    InterfacePtr<ITransform> t(item, ITransform::kDefaultIID);
    return t ? t->GetInnerToPasteboardMatrix() : ZelMatrix();
}

ZelMatrix InnerToParentMatrix(const IZelUnknown* item)
{
    InterfacePtr<ITransform> t(item, ITransform::kDefaultIID);
    return t ? t->GetInnerToParentMatrix() : ZelMatrix();
}

ZelRect PasteboardToInner(const IZelUnknown* item, const ZelRect& r)
{
    return InnerToPasteboardMatrix(item).Inverse().TransformRect(r);
}

IWindow* QueryLayoutWindowOfView(IZelUnknown* view)
{
    if (!view)
        return nullptr;
    if (auto* window = static_cast<IWindow*>(view->QueryInterface(IWindow::kDefaultIID)))
        return window;
    InterfacePtr<IWidgetParent> parent(view, IWidgetParent::kDefaultIID);
    return parent ? static_cast<IWindow*>(parent->QueryParentFor(IWindow::kDefaultIID)) : nullptr;
}

IZelUnknown* QueryPreferences(ZelIID iid, int32_t flag, IDocument* document)
{
    if (flag == kDocumentPreferences && document) {
        IDataBase* db = document->GetDocDataBase();
        return InstantiateOrNil(db, document->GetDocWorkSpace(), iid);
    }
    Utils<IFrontDocUtils> utils;
    return utils ? utils->QuerySessionWorkspace(iid) : nullptr;
}
