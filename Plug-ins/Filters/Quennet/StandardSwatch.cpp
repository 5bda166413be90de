// Standard swatches by name.
#include "Plug-ins/Filters/Quennet/StandardSwatch.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"

namespace quennet {

namespace {
// Holds one target document reference for the whole process and resolves a swatch kind through it.
// The kind picks a name, and the target leads to the document, its workspace and that workspace's
// swatch list, which is searched by name. The target has to be set before a lookup of a valid
// kind, which otherwise throws.
UIDRef& Target()
{
    static UIDRef target;
    return target;
}
} // namespace

void SetTargetDocument(const UIDRef& document) { Target() = document; }

const UIDRef& GetTargetDocument() { return Target(); }

UID LookUpStandardSwatch(int32_t kind)
{
    // Indexed by kind, so the order must follow StandardSwatchKind: kind 2 gives "Paper".
    static const char* const kNames[] = {"None", "Black", "Paper", "Registration"};
    if (kind < kSwatchNone || kind > kSwatchRegistration)
        return kInvalidUID;
    ZelString name;
    name.SetCString(kNames[kind], 0);

    const UIDRef& target = Target();
    InterfacePtr<IDocument> document(target, IDocument::kDefaultIID);
    ThrowIfNil(document.get(), "Unable to acquire IDocument");
    InterfacePtr<IWorkspace> workspace(target.GetDataBase(), document->GetDocWorkSpace(), IWorkspace::kDefaultIID);
    ThrowIfNil(workspace.get(), "Unable to acquire IWorkspace");
    InterfacePtr<ISwatchList> swatches(workspace, ISwatchList::kDefaultIID);
    ThrowIfNil(swatches.get(), "Unable to acquire SwatchList");
    return swatches->FindSwatch(name);
}

} // namespace quennet
