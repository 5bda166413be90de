// Asset URL data, the URL data-exchange handler and the Place Asset command.
// A URL read from a drop or the clipboard is cut at its first CR or LF, so
// no line break of outside text reaches a request.
#include "Plug-ins/Workflow/Workflow/WorkflowIDs.h"

#include "Plug-ins/Workflow/Shared/URLFormats.h"
#include "Plug-ins/Workflow/Shared/WorkflowURLText.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDataExchange.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <memory>
#include <unordered_set>

namespace workflow {

namespace {

// The two URL formats in the order they are preferred.
std::pair<ExternalFormat, ExternalFormat> URLFormats()
{
    // Without a clipboard both formats are 0, the value that the callers below treat as no format.
    Utils<IHostClipboard> clipboard;
    if (!clipboard)
        return {0, 0};
    return {clipboard->RegisterFormat(kBookmarkURLFormat), clipboard->RegisterFormat(kURLLocatorFormat)};
}

bool IsURLFormat(ExternalFormat f)
{
    const auto [a, b] = URLFormats();
    // The test for 0 is needed because URLFormats gives {0, 0} without a clipboard, and format 0
    // would then match.
    return f != 0 && (f == a || f == b);
}

// The URL text of dropped bytes: up to a zero byte, cut at the first CR or LF.
ZelString DroppedURL(const std::vector<uint8_t>& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    // Without a zero byte find returns npos, and substr then keeps the whole text.
    text = text.substr(0, text.find('\0'));
    const size_t cut = text.find_first_of("\r\n");
    if (cut != std::string::npos)
        text.erase(cut);
    return ZelString(text);
}

// Holds the optional URL for both data classes below. A null m_url means that none is set, which
// differs from a URL with empty text: after SetURL with an empty string IsEmpty answers false.
template <class Interface>
class CAssetFrameDataBase : public CZelImplementation<Interface> {
public:
    explicit CAssetFrameDataBase(IZelUnknown* boss) : CZelImplementation<Interface>(boss) {}
    void ClearURL() override { m_url.reset(); }
    bool16 IsEmpty() override { return m_url ? kFalse : kTrue; }
    // The caller owns the copy returned here and must delete it. PeekURL lends the stored object
    // instead, and that pointer lasts only until the next SetURL or ClearURL, or the end of this
    // object.
    ZelString* GetURL() override { return m_url ? new ZelString(*m_url) : nullptr; }
    const ZelString* PeekURL() override { return m_url.get(); }
    int32_t GetURLLength() override { return m_url ? int32_t(m_url->CharCount()) : 0; }
    const ZelString* SetURL(const ZelString& url) override
    {
        // The new string is built before the old one is freed, so passing in the text lent by
        // PeekURL works.
        m_url = std::make_unique<ZelString>(url);
        return m_url.get();
    }

private:
    std::unique_ptr<ZelString> m_url;
};

class CAssetFrameData : public CAssetFrameDataBase<IAssetFrameData> {
public:
    using CAssetFrameDataBase::CAssetFrameDataBase;
};

// Adds the item to place into, on which it holds one reference of its own.
class CPlaceAssetCmdData : public CAssetFrameDataBase<IPlaceAssetCmdData> {
public:
    using CAssetFrameDataBase::CAssetFrameDataBase;
    ~CPlaceAssetCmdData() override
    {
        if (m_target)
            m_target->Release();
    }
    void SetTargetItem(IZelUnknown* target) override
    {
        // The new target is referenced before the old one is released; setting the same item again
        // therefore cannot drop its last reference in between. Null just clears the target.
        if (target)
            target->AddRef();
        if (m_target)
            m_target->Release();
        m_target = target;
    }
    // Lent without an added reference; a caller that keeps it must add its own.
    IZelUnknown* GetTargetItem() override { return m_target; }

private:
    IZelUnknown* m_target = nullptr;
};

// Keeps no URL itself: each method asks its own object for IAssetFrameData and reads or changes
// the URL there.
class CAssetURLDataExchangeHandler : public CZelImplementation<IDataExchangeHandler> {
public:
    explicit CAssetURLDataExchangeHandler(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Clear() override
    {
        if (InterfacePtr<IAssetFrameData> data{this, IAssetFrameData::kDefaultIID})
            data->ClearURL();
    }
    bool16 IsEmpty() override
    {
        InterfacePtr<IAssetFrameData> data(this, IAssetFrameData::kDefaultIID);
        // An object without the data interface counts as empty.
        return !data || data->IsEmpty();
    }
    ExternalFormat GetDefaultFormat() override { return URLFormats().first; }
    ExternalFormat WhichFormat(IPasteboardData* source, bool16* found) override
    {
        const auto [a, b] = URLFormats();
        // The order of the pair decides: a source offering both formats is read as a bookmark URL.
        // A format of 0 is skipped, and a null source finds nothing.
        for (ExternalFormat f : {a, b})
            if (source && f && source->HasFormat(f)) {
                if (found)
                    *found = kTrue;
                return f;
            }
        if (found)
            *found = kFalse;
        return 0;
    }
    bool16 HandlesFormat(ExternalFormat format) override { return IsURLFormat(format); }
    void AddFormats(IPasteboardData* destination) override
    {
        const auto [a, b] = URLFormats();
        if (destination) {
            destination->AddFormat(a);
            destination->AddFormat(b);
        }
    }
    int32_t Export(ExternalFormat format, IPasteboardData* destination) override
    {
        InterfacePtr<IAssetFrameData> data(this, IAssetFrameData::kDefaultIID);
        // An error already pending stops the export before anything is written.
        if (ErrorUtils::ZelGetGlobalErrorCode() != 0 || !data || !destination)
            return 1;
        if (format == kTEXTExternalFlavor && !data->IsEmpty()) {
            const std::string& url = data->PeekURL()->GetPlatformString();
            destination->SetData(format, std::vector<uint8_t>(url.begin(), url.end())); // no terminating zero
            return 0;
        }
        return IsURLFormat(format) ? 0 : 1; // the URL formats themselves are not written
    }
    int32_t Import(IPasteboardData* source, ExternalFormat format) override
    {
        InterfacePtr<IAssetFrameData> data(this, IAssetFrameData::kDefaultIID);
        std::vector<uint8_t> bytes;
        // The checks run left to right, so GetData is reached only with a source and a URL format.
        // On failure the URL held so far stays as it was.
        if (!data || !source || !IsURLFormat(format) || !source->GetData(format, bytes))
            return 1;
        data->SetURL(DroppedURL(bytes));
        // The URL is already replaced here; a global error changes only the returned status.
        return ErrorUtils::ZelGetGlobalErrorCode() != 0 ? 1 : 0;
    }
    int32_t ImportFrom(IPasteboardData* source) override
    {
        bool16 found = kFalse;
        const ExternalFormat f = WhichFormat(source, &found);
        // WhichFormat also covers a null source, which leaves found false and ends here with 1.
        if (!found || Import(source, f) != 0 || ErrorUtils::ZelGetGlobalErrorCode() != 0)
            return 1;
        return 0;
    }
};

class CPlaceAssetCmd : public Command {
public:
    explicit CPlaceAssetCmd(IZelUnknown* boss) : Command(boss) { SetTarget(kFrontDocTarget); }

protected:
    void Do() override
    {
        InterfacePtr<IPlaceAssetCmdData> data(this, IPlaceAssetCmdData::kDefaultIID);
        if (!data || data->IsEmpty())
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        std::string url;
        if (UnescapeURLKeepingBytes(data->PeekURL()->GetPlatformString(), url) != 0)
            url = data->PeekURL()->GetPlatformString();
        InterfacePtr<IWorkflowUtils> utils(gPlugInHost, IWorkflowUtils::kDefaultIID);
        InterfacePtr<IAssetManagementService> service(utils ? utils->GetManagementService() : nullptr);
        if (!service)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        // The target when it is a frame, else the first frame down its hierarchy.
        InterfacePtr<IGraphicFrameData> frame(data->GetTargetItem(), IGraphicFrameData::kDefaultIID);
        InterfacePtr<IHierarchy> walk(data->GetTargetItem(), IHierarchy::kDefaultIID);
        std::unordered_set<uint32_t> seen; // an item its own first child ends the walk
        // Only child 0 is followed at each level, so a frame among later siblings is not found.
        // The insert fails for a UID met before, which keeps a cyclic hierarchy from looping
        // forever.
        while (!frame && walk && seen.insert(::GetUID(walk.get()).Get()).second) {
            walk = InterfacePtr<IHierarchy>(walk->QueryChild(0));
            frame = InterfacePtr<IGraphicFrameData>(walk, IGraphicFrameData::kDefaultIID);
        }
        if (!frame)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        // The link goes to the frame that was found, which may lie below the target item.
        service->DragPlaceLink(GetUIDRef(frame), ZelString(url));
        DirectChangesAreDone();
    }
    ZelString* CreateName() override
    {
        auto* name = new ZelString("Place Asset");
        // Declared before Translate and alive until the return, so the plug-in's resource access
        // spans the lookup.
        PlugInResourceAccess access;
        name->Translate();
        return name;
    }
};

} // namespace

// The shared template base is not registered; only the concrete classes get an implementation ID.
ZEL_REGISTER_IMPLEMENTATION(CAssetFrameData, kAssetFrameDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CPlaceAssetCmdData, kPlaceAssetCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CAssetURLDataExchangeHandler, kAssetURLDataExchangeHandlerImpl)
ZEL_REGISTER_IMPLEMENTATION(CPlaceAssetCmd, kPlaceAssetCmdImpl)

} // namespace workflow
