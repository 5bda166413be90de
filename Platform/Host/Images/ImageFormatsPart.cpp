/*
 * Records what progress bars are told, and offers image export, the current plug-in's module
 * handle and the list of importable file extensions as interfaces. CProgressBars keeps no state of
 * its own: its calls look up the IProgressScript on the same boss and work on the ProgressScript
 * inside, where the bars and the wanted cancels live. A bar is known by its number, counted from
 * 1, and 0 means no bar. RegisterImageFormatsPart ties these classes, and the attribute list, to
 * their bosses.
 */
#include "Platform/Host/Images/ImageFormatsPart.h"

#include "Platform/Host/Images/ImageAttributes.h"
#include "Platform/Host/Images/ImageExport.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IImageFormats.h"
#include "Platform/Public/IImportProvider.h"
#include "Platform/Public/IPlace.h"
#include "Platform/Public/IResourceModule.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/RangeProgressBar.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Win32/Modules.h"

#include <algorithm>

namespace host {

// The number handed out is the count after the push, so the first bar is 1. A closed bar stays in
// the list, so its number is not used again until Clear, after which counting restarts at 1.
int32_t ProgressScript::Open(std::string title, int32_t minimum, int32_t maximum)
{
    ProgressRecord r;
    r.title = std::move(title);
    r.minimum = minimum;
    r.maximum = maximum;
    m_bars.push_back(std::move(r));
    return int32_t(m_bars.size());
}

// Null for 0, for negative numbers and for numbers past the last bar. The pointer stays good while
// more bars open, because adding at the end of a deque does not move its elements; Clear ends it.
ProgressRecord* ProgressScript::Bar(int32_t bar)
{
    return bar > 0 && size_t(bar) <= m_bars.size() ? &m_bars[size_t(bar) - 1] : nullptr;
}

// Cancels are weighed only when somebody asks, and only against the latest position. With a cancel
// at 50, a bar that went to 60 and back to 10 between two questions is not cancelled; one asked
// about at 60 is, and stays so whatever positions follow.
bool ProgressScript::CancelledNow(int32_t bar)
{
    ProgressRecord* r = Bar(bar);
    if (!r)
        return false;
    // A bar with no position yet is not cancelled, even by a cancel at its minimum. A cancel is
    // not used up by a match, so it holds for later bars of that title too.
    if (!r->cancelled && !r->positions.empty())
        for (const auto& [title, position] : m_cancels)
            if ((title.empty() || title == r->title) && r->positions.back() >= position)
                r->cancelled = true;
    return r->cancelled;
}

namespace {

class CProgressScript : public CZelImplementation<IProgressScript> {
public:
    explicit CProgressScript(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The script is a member of this object, so the pointer is good only as long as the object
    // lives.
    ProgressScript* Script() override { return &m_script; }

private:
    ProgressScript m_script;
};

class CProgressBars : public CZelImplementation<IProgressBars> {
public:
    explicit CProgressBars(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The title is recorded translated, so CancelAt has to be given the translated text to match
    // it. Without a script the answer is 0, which the other calls take for no bar and ignore.
    int32_t OpenBar(const ZelString& title, int32_t minimum, int32_t maximum) override
    {
        ProgressScript* s = Script();
        ZelString shown = title;
        shown.Translate();
        return s ? s->Open(shown.GetPlatformString(), minimum, maximum) : 0;
    }
    void SetPosition(int32_t bar, int32_t position) override
    {
        if (ProgressRecord* r = Script() ? Script()->Bar(bar) : nullptr)
            r->positions.push_back(position);
    }
    void DoTask(int32_t bar, const ZelString& text, int32_t count) override
    {
        ProgressRecord* r = Script() ? Script()->Bar(bar) : nullptr;
        if (!r)
            return;
        ZelString shown = text;
        shown.Translate();
        r->tasks.emplace_back(shown.GetPlatformString(), count);
        // A task moves the bar on by its count from the last position, or from the minimum when it
        // is the first. A bar starting at 10 with tasks of 3 and 4 records 13 and 17.
        r->positions.push_back((r->positions.empty() ? r->minimum : r->positions.back()) + count);
    }
    void SetTaskStatus(int32_t bar, const ZelString& text) override
    {
        // Status text is stored as it comes, without the translation that titles and task texts
        // get.
        if (ProgressRecord* r = Script() ? Script()->Bar(bar) : nullptr)
            r->statuses.push_back(text.GetPlatformString());
    }
    bool16 WasCancelled(int32_t bar) override { return Script() && Script()->CancelledNow(bar) ? kTrue : kFalse; }
    void CloseBar(int32_t bar) override
    {
        if (ProgressRecord* r = Script() ? Script()->Bar(bar) : nullptr)
            r->closed = true;
    }

private:
    // Looked up anew for each use on this object's own boss; null when no script is there.
    ProgressScript* Script()
    {
        InterfacePtr<IProgressScript> script(this, IProgressScript::kDefaultIID);
        return script ? script->Script() : nullptr;
    }
};

class CImageExportUtils : public CZelImplementation<IImageExportUtils> {
public:
    explicit CImageExportUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 ExportImage(ClassID format, IImageAttributeList* attributes, IImageRowSource* source,
                       const SysFile& file) override
    {
        // The host:: is needed, since the bare name would find this method itself. The error text
        // is dropped here: the caller learns only whether the export succeeded.
        return host::ExportImage(format, attributes, source, file.GetPath()).ok ? kTrue : kFalse;
    }
};

// The module of the plug-in whose resource accessor is live.
class CResourceModule : public CZelImplementation<IResourceModule> {
public:
    explicit CResourceModule(IZelUnknown* boss) : CZelImplementation(boss) {}
    void* GetResourceModule() override
    {
        // Null is answered when no resource file is current or its path is empty.
        const SysFile* file = WBaseResourceAccess::CurrentResourceFile();
        if (!file || file->GetPath().empty())
            return nullptr;
        return win32::GetModuleHandleA(file->GetPath().c_str());
    }
};

// The extensions of every importer in the service registry, each once: the
// image readers' and then the import providers'.
class CFileTypeRegistry : public CZelImplementation<IFileTypeRegistry> {
public:
    explicit CFileTypeRegistry(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Extensions are appended, and those the caller's vector already holds count as seen. When no
    // host or registry is found, the vector is left as it was.
    void GetImportExtensions(std::vector<ZelString>& extensions) override
    {
        PlugInHost* running = HostOf(Utils<ICmdUtils>());
        InterfacePtr<IK2ServiceRegistry> registry(running ? running->HostObject() : nullptr,
                                                  IK2ServiceRegistry::kDefaultIID);
        if (!registry)
            return;
        const int32_t n = registry->GetServiceProviderCount(kImageReadFormatService);
        for (int32_t i = 0; i < n; ++i) {
            InterfacePtr<IImageReadFormatInfo> info(CreateObjectTyped<IImageReadFormatInfo>(
                registry->GetNthServiceProviderClass(kImageReadFormatService, i)));
            std::vector<ZelString> own;
            // A class that gives no info interface leaves the list empty and adds nothing; the
            // search goes on with the next provider.
            if (info)
                info->GetFileExtensions(own);
            for (const ZelString& e : own)
                AddOnce(extensions, e);
        }
        const int32_t m = registry->GetServiceProviderCount(kImportService);
        for (int32_t i = 0; i < m; ++i) {
            InterfacePtr<IImportProvider> provider(
                CreateObjectTyped<IImportProvider>(registry->GetNthServiceProviderClass(kImportService, i)));
            if (!provider)
                continue;
            // A provider's extensions hang under its formats, so two formats may name the same
            // one; AddOnce keeps the first.
            for (int32_t f = 0; f < provider->CountFormats(); ++f)
                for (int32_t k = 0; k < provider->CountExtensions(f); ++k)
                    AddOnce(extensions, provider->GetExtension(f, k));
        }
    }

private:
    // Drops empty strings and repeats while keeping the order of first sight: jpg, gif, jpg
    // becomes jpg, gif. The search is linear.
    static void AddOnce(std::vector<ZelString>& extensions, const ZelString& e)
    {
        if (!e.IsEmpty() && std::find(extensions.begin(), extensions.end(), e) == extensions.end())
            extensions.push_back(e);
    }
};

} // namespace

std::string RegisterImageFormatsPart(HostRegistrar& r)
{
    r.Implementation<CFileTypeRegistry>(kFileTypeRegistryImpl);
    r.Implementation<CProgressScript>(kProgressScriptImpl);
    r.Implementation<CProgressBars>(kProgressBarsImpl);
    r.Implementation<CImageExportUtils>(kImageExportUtilsImpl);
    r.Implementation<CResourceModule>(kResourceModuleImpl);
    r.Implementation<CImageAttributeList>(kImageAttributeListImpl);
    // The script and the bars must go on the same boss, because CProgressBars looks for the script
    // on its own.
    r.AddIn(kUtilsBoss, {{IProgressScript::kDefaultIID.Get(), kProgressScriptImpl.Get()},
                         {IProgressBars::kDefaultIID.Get(), kProgressBarsImpl.Get()},
                         {IImageExportUtils::kDefaultIID.Get(), kImageExportUtilsImpl.Get()}});
    r.AddIn(kSessionBoss, {{IResourceModule::kDefaultIID.Get(), kResourceModuleImpl.Get()}});
    std::string e = r.Class(kFileTypeRegistryBoss, kInvalidClass,
                            {{IFileTypeRegistry::kDefaultIID.Get(), kFileTypeRegistryImpl.Get()}});
    // The second class is registered even when the first gave an error; the texts are joined, so
    // an empty result means that both succeeded.
    return e + r.Class(kImageAttributesBoss, kInvalidClass,
                       {{IImageAttributeList::kDefaultIID.Get(), kImageAttributeListImpl.Get()}});
}

} // namespace host
