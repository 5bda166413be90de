// Documents of earlier type-on-path formats, and new documents' defaults.
//
// Format 0.307 stored a path's link to its type-on-path item with one
// reference; 0.12 and later store it twice (the UID, then the reference),
// the rest unchanged. The host's conversion on open walks the steps 0.307 ->
// 0.12 -> 2.1 through this provider; only the first touches data, and only
// the path's type-on-path data. A new document's defaults start as the
// application's; a new or opened document gets its observer attached.
#include "Required/Arcscribe/ArcscribeIDs.h"
#include "Required/Arcscribe/data/IArcscribeData.h"

#include "Platform/Public/IConversionProvider.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IStartup.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"

namespace arcscribe {

namespace {

constexpr PluginID kArcscribePlugin{0xb301};
constexpr ImplementationID kArcscribeConversionImpl{0xb31a};
constexpr ImplementationID kArcscribeNewDocResponderImpl{0xb31b};
constexpr ImplementationID kArcscribeOpenDocResponderImpl{0xb325};
// The document's observer of type on a path (commands/DocumentObserver.cpp).
constexpr ZelIID kArcscribeDocObserverIID{0xb30c};

void AttachDocumentObserver(IDocument* document)
{
    if (InterfacePtr<IObserver> observer{document, kArcscribeDocObserverIID})
        observer->AutoAttach();
}

class CArcscribeConversionProvider final : public CConversionProvider {
public:
    explicit CArcscribeConversionProvider(IZelUnknown* boss) : CConversionProvider(kArcscribePlugin, boss) {}

    void ConvertImplementationData(ImplementationID* outID, ImplementationID id, void*, int32_t n, int32_t length,
                                   IZelStream* in, IZelStream* out, void*) override
    {
        if (outID)
            *outID = id;
        if (n != 0 || id != kArcscribeDataImpl || length <= 0 || !in || !out)
            return;
        UID item = kInvalidUID;
        in->XferReference(item);
        ArcscribeOptions options;
        options.ReadWrite(in);
        ArcscribeRange range;
        range.ReadWrite(in);
        ArcscribePathGeometry offset;
        offset.ReadWrite(in);
        // Data that do not read (cut short, or counts they cannot hold)
        // refuse the open rather than open damaged.
        if (in->GetStreamState() != kStreamStateGood)
            return out->SetFailed();
        out->XferUID(item);
        out->XferReference(item);
        options.ReadWrite(out);
        range.ReadWrite(out);
        offset.ReadWrite(out);
    }
    void ConvertClassID(ClassID* outClass, ClassID cls, void*, int32_t) override
    {
        if (outClass)
            *outClass = cls;
    }
    int32_t CountConversions() override { return 2; }
    void GetNthConversion(int32_t n, VersionID* from, VersionID* to) override
    {
        static constexpr VersionID kSteps[3] = {{kArcscribePlugin, 0, 307}, {kArcscribePlugin, 0, 12}, {kArcscribePlugin, 2, 1}};
        if (n < 0 || n > 1)
            return;
        if (from)
            *from = kSteps[n];
        if (to)
            *to = kSteps[n + 1];
    }
    bool16 ShouldConvertImplementation(ImplementationID id, void*, int32_t n) override
    {
        return n == 0 && id == kArcscribeDataImpl ? kTrue : kFalse;
    }
    int32_t ShouldConvertClass(ClassID, void*, int32_t) override { return kNoConversion; }
    void GetPluginVersionFormat(PluginID plugin, VersionID* format) override
    {
        if (format && plugin == kArcscribePlugin)
            *format = {kArcscribePlugin, 2, 1};
    }
};

// A new document's workspace: its defaults become the application's, made
// valid.
class CArcscribeNewDocResponder final : public CResponder {
public:
    explicit CArcscribeNewDocResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IWorkspaceSignalData> data(mgr, IWorkspaceSignalData::kDefaultIID);
        const UIDRef workspace = data ? data->GetWorkspace() : UIDRef();
        IDataBase* db = workspace.GetDataBase();
        InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, IDocument::kDefaultIID);
        if (!document || document->GetDocWorkSpace() != workspace.GetUID())
            return;
        InterfacePtr<IZYPDefaultOptions> own(db, workspace.GetUID(), IZYPDefaultOptions::kDefaultIID);
        Utils<IFrontDocUtils> utils;
        InterfacePtr<IZYPDefaultOptions> application(
            utils ? static_cast<IZYPDefaultOptions*>(utils->QuerySessionWorkspace(IZYPDefaultOptions::kDefaultIID)) : nullptr);
        if (own && application && own.get() != application.get())
            own->Set(application->GetPtr()->MakeValid());
        AttachDocumentObserver(document);
    }
};

// An opened or reverted document: its observer is attached.
class CArcscribeOpenDocResponder final : public CResponder {
public:
    explicit CArcscribeOpenDocResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IDocumentSignalData> data(mgr, IDocumentSignalData::kDefaultIID);
        const UIDRef ref = data ? data->GetDocument() : UIDRef();
        InterfacePtr<IDocument> document(ref, IDocument::kDefaultIID);
        if (document)
            AttachDocumentObserver(document);
    }
};

} // namespace

} // namespace arcscribe

ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeConversionProvider, arcscribe::kArcscribeConversionImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeNewDocResponder, arcscribe::kArcscribeNewDocResponderImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeOpenDocResponder, arcscribe::kArcscribeOpenDocResponderImpl)
