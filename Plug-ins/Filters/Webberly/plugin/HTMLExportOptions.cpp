// The HTML export options on the session workspace (the application's
// defaults) and on each document's workspace, the free-standing copy the
// Set HTML Export Options command carries, and the command: one undoable
// step that copies the copy's values into the chosen workspace's options.
//
// Only part of the options is stored (the document's layout and image
// choices; the application's browser settings); the command keeps the old
// values of everything for its own undo, since the host's snapshots put
// back only what is stored.
#include "Plug-ins/Filters/Webberly/HTMLExportSettings.h"
#include "Plug-ins/Filters/Webberly/IHTMLExportOptions.h"
#include "Plug-ins/Filters/Webberly/plugin/HTMLOptionsCopy.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHostCommands.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <filesystem>
#include <system_error>

namespace webberly {
namespace {

using RGB = RGBColor16;

// Whether the options are being put back or done again by the command's
// Undo or Redo: the host is taking or giving back that command's step, so a
// change then is part of it, never a step of its own (which would go on top
// of the undo list and make the next Undo take it back instead of the step
// before).
class HTMLOptionsInStep {
public:
    virtual ~HTMLOptionsInStep() = default;
    // Set and cleared by the command's InStep guard around Undo and Redo, and read by Changed. It
    // is a plain flag, not a counter, so it covers one block at a time.
    bool inStep = false;
};

// The options proper; Document says which stored form they keep.
template <bool Document>
class CHTMLExportOptions final : public CZelImplementation<IHTMLExportOptions>, public HTMLOptionsInStep {
public:
    // The live options start from settings built with true, while the command's free-standing copy
    // and its saved values are built with false.
    explicit CHTMLExportOptions(IZelUnknown* boss) : CZelImplementation(boss), m_values(true)
    {
        // Decided at compile time: the application's variant has no such code, as it would be
        // asking the session preferences for itself while still being built.
        if constexpr (Document) {
            // A document starts with the application's browser settings.
            InterfacePtr<IHTMLExportOptions> app(static_cast<IHTMLExportOptions*>(
                QueryPreferences(IHTMLExportOptions::kDefaultIID, kSessionPreferences, nullptr)));
            // Without session options the document keeps the values m_values was built with. The
            // values go straight into m_values, not through this class's setters, so building the
            // object neither opens a transaction nor marks anything dirty.
            if (app && app.get() != this) {
                m_values.SetInt(HTMLOption::kViewInBrowser, app->GetViewInBrowser());
                // The browser list has three entries, 0 to 2. Save in the command copies the same
                // three, so the two loops have to change together.
                for (int32_t i = 0; i < 3; ++i)
                    m_values.SetBrowserListEntry(i, app->GetBrowserListEntry(i));
                m_values.SetBrowser(app->GetBrowser());
            }
        }
    }

    // Each setter of this class hands the result of its m_values call to Changed. When that result
    // is false, no transaction is opened and nothing is marked dirty, so callers may set a value
    // again without first comparing it.
    void SetExportMode(int32_t v) override { Changed(m_values.SetInt(HTMLOption::kExportMode, v)); }
    void SetPageFile(int32_t i, const SysFile* f) override { Changed(m_values.SetPageFile(i, f)); }
    void SetOutputFile(const SysFile* f) override { Changed(m_values.SetOutputFile(f)); }
    void SetPageTitle(int32_t i, const ZelString* t) override { Changed(m_values.SetPageTitle(i, t)); }
    void SetTitle(const ZelString* t) override { Changed(m_values.SetTitle(t)); }
    void SetPageExport(int32_t i, int32_t v) override { Changed(m_values.SetPageExport(i, v)); }
    void SetBackgroundKind(int32_t i, int32_t v) override { Changed(m_values.SetBackgroundKind(i, v)); }
    void SetBackgroundColor(int32_t i, const RGB* c) override { Changed(m_values.SetBackgroundColor(i, c)); }
    void SetBackgroundImage(int32_t i, const SysFile* f) override { Changed(m_values.SetBackgroundImage(i, f)); }
    void SetTextColorKind(int32_t i, int32_t v) override { Changed(m_values.SetTextColorKind(i, v)); }
    void SetTextColor(int32_t i, const RGB* c) override { Changed(m_values.SetTextColor(i, c)); }
    void SetPageCount(int32_t n) override { Changed(m_values.SetPageCount(n)); }
    // Sets a page's eight values and reports them to Changed once. Calling the eight single
    // setters instead could open up to eight transactions for the same page.
    void SetPage(int32_t i, int32_t pageExport, const SysFile* file, const ZelString* title, int32_t backgroundKind,
                 const RGB* backgroundColor, const SysFile* backgroundImage, int32_t textColorKind,
                 const RGB* textColor) override
    {
        bool changed = m_values.SetPageExport(i, pageExport);
        // The call stands to the left of || on purpose. Written as changed || SetPageFile(...), a
        // page whose export choice had just changed would skip the file, since || stops at the
        // first true value. The lines below keep the same order.
        changed = m_values.SetPageFile(i, file) || changed;
        changed = m_values.SetPageTitle(i, title) || changed;
        changed = m_values.SetBackgroundKind(i, backgroundKind) || changed;
        changed = m_values.SetBackgroundColor(i, backgroundColor) || changed;
        changed = m_values.SetBackgroundImage(i, backgroundImage) || changed;
        changed = m_values.SetTextColorKind(i, textColorKind) || changed;
        changed = m_values.SetTextColor(i, textColor) || changed;
        // True when at least one of the eight values changed. A page set to what it already holds
        // ends here without a step.
        Changed(changed);
    }
    void SetPositioningMode(int32_t v) override { Changed(m_values.SetInt(HTMLOption::kPositioningMode, v)); }
    void SetMaintainMargins(int32_t v) override { Changed(m_values.SetInt(HTMLOption::kMaintainMargins, v)); }
    void SetImageFormat(int32_t v) override { Changed(m_values.SetInt(HTMLOption::kImageFormat, v)); }
    void SetUseImagesSubFolder(int32_t v) override { Changed(m_values.SetInt(HTMLOption::kUseImagesSubFolder, v)); }
    void SetImagesFolder(const SysFile* f) override { Changed(m_values.SetImagesFolder(f)); }
    void SetNavigationBar(int32_t v) override { Changed(m_values.SetInt(HTMLOption::kNavigationBar, v)); }
    void SetGIFPalette(int32_t v) override { Changed(m_values.SetInt(HTMLOption::kGIFPalette, v)); }
    void SetColorDepth(int32_t v) override { Changed(m_values.SetInt(HTMLOption::kColorDepth, v)); }
    void SetJPEGQuality(int32_t v) override { Changed(m_values.SetInt(HTMLOption::kJPEGQuality, v)); }
    void SetReservedChoice(int32_t v) override { Changed(m_values.SetInt(HTMLOption::kReservedChoice, v)); }
    void SetGIFInterlace(int32_t v) override { Changed(m_values.SetInt(HTMLOption::kGIFInterlace, v)); }
    void SetJPEGFormatMethod(int32_t v) override { Changed(m_values.SetInt(HTMLOption::kJPEGFormatMethod, v)); }
    void SetViewInBrowser(int32_t v) override { Changed(m_values.SetInt(HTMLOption::kViewInBrowser, v)); }
    void SetBrowser(const ZelString* b) override { Changed(m_values.SetBrowser(b)); }
    void SetBrowserListEntry(int32_t i, const ZelString* b) override { Changed(m_values.SetBrowserListEntry(i, b)); }
    void SetNonStandardText(int32_t v) override { Changed(m_values.SetInt(HTMLOption::kNonStandardText, v)); }
    void SetEncoding(int32_t v) override { Changed(m_values.SetInt(HTMLOption::kEncoding, v)); }

    // Works on the disk only: the stored values stay as they are, nothing is marked dirty, and
    // Undo does not bring the files back.
    void DeleteOutputFiles() override
    {
        for (const SysFile& file : m_values.OutputFiles()) {
            // The error_code overload does not throw for file system errors, so one file that
            // cannot be removed does not keep the loop from trying the rest.
            std::error_code ignored; // a missing file is not reported
            std::filesystem::remove(file.GetPath(), ignored);
        }
    }

    int32_t GetExportMode() override { return m_values.GetInt(HTMLOption::kExportMode); }
    const SysFile* GetPageFile(int32_t i) override
    {
        const HTMLPageRecord* r = m_values.Page(i);
        // Null stands for both "no record for this page" and "a record without a file". Otherwise
        // the pointer leads to the value held in m_values, not to a copy, so it should not be kept
        // across a later change of the page.
        return r && r->pageFile ? &*r->pageFile : nullptr;
    }
    const SysFile* GetOutputFile() override { return m_values.OutputFile(); }
    const ZelString* GetPageTitle(int32_t i) override
    {
        const HTMLPageRecord* r = m_values.Page(i);
        return r && r->pageTitle ? &*r->pageTitle : nullptr;
    }
    const ZelString* GetTitle() override { return m_values.Title(); }
    int32_t GetPageCount() override { return m_values.PageCount(); }
    int32_t GetPageExport(int32_t i) override
    {
        const HTMLPageRecord* r = m_values.Page(i);
        // A page without a record counts as one to export. The command's data object answers 0 in
        // the same case, so the two getters are not interchangeable.
        return r ? r->pageExport : kHTMLExportPage;
    }
    int32_t GetBackgroundKind(int32_t i) override
    {
        // Reports the kind that can take effect, not the stored one. A record whose kind is
        // kHTMLBackgroundColor but which has no colour yet answers kHTMLBackgroundNone, and the
        // same goes for an image kind without its file. A caller that gets a colour or image kind
        // can therefore count on the matching getter not returning null.
        const HTMLPageRecord* r = m_values.Page(i);
        if (r && r->backgroundKind == kHTMLBackgroundColor && r->backgroundColor)
            return kHTMLBackgroundColor;
        if (r && r->backgroundKind == kHTMLBackgroundImage && r->backgroundImage)
            return kHTMLBackgroundImage;
        return kHTMLBackgroundNone;
    }
    const RGB* GetBackgroundColor(int32_t i) override
    {
        const HTMLPageRecord* r = m_values.Page(i);
        return r && r->backgroundColor ? &*r->backgroundColor : nullptr;
    }
    const SysFile* GetBackgroundImage(int32_t i) override
    {
        const HTMLPageRecord* r = m_values.Page(i);
        return r && r->backgroundImage ? &*r->backgroundImage : nullptr;
    }
    int32_t GetTextColorKind(int32_t i) override
    {
        const HTMLPageRecord* r = m_values.Page(i);
        // Follows the same rule as the background: an override without a colour is reported as the
        // default, so kHTMLTextColorOverride implies that GetTextColor returns a colour.
        return r && r->textColorKind == kHTMLTextColorOverride && r->textColor ? kHTMLTextColorOverride
                                                                               : kHTMLTextColorDefault;
    }
    const RGB* GetTextColor(int32_t i) override
    {
        const HTMLPageRecord* r = m_values.Page(i);
        return r && r->textColor ? &*r->textColor : nullptr;
    }
    int32_t GetPositioningMode() override { return m_values.GetInt(HTMLOption::kPositioningMode); }
    int32_t GetMaintainMargins() override { return m_values.GetInt(HTMLOption::kMaintainMargins); }
    int32_t GetImageFormat() override { return m_values.GetInt(HTMLOption::kImageFormat); }
    int32_t GetUseImagesSubFolder() override { return m_values.GetInt(HTMLOption::kUseImagesSubFolder); }
    const SysFile* GetImagesFolder() override { return m_values.ImagesFolder(); }
    int32_t GetNavigationBar() override { return m_values.GetInt(HTMLOption::kNavigationBar); }
    int32_t GetGIFPalette() override { return m_values.GetInt(HTMLOption::kGIFPalette); }
    int32_t GetColorDepth() override { return m_values.GetInt(HTMLOption::kColorDepth); }
    int32_t GetJPEGQuality() override { return m_values.GetInt(HTMLOption::kJPEGQuality); }
    int32_t GetReservedChoice() override { return m_values.GetInt(HTMLOption::kReservedChoice); }
    int32_t GetGIFInterlace() override { return m_values.GetInt(HTMLOption::kGIFInterlace); }
    int32_t GetJPEGFormatMethod() override { return m_values.GetInt(HTMLOption::kJPEGFormatMethod); }
    int32_t GetViewInBrowser() override { return m_values.GetInt(HTMLOption::kViewInBrowser); }
    const ZelString* GetBrowser() override { return m_values.Browser(); }
    const ZelString* GetBrowserListEntry(int32_t i) override { return m_values.BrowserListEntry(i); }
    int32_t GetNonStandardText() override { return m_values.GetInt(HTMLOption::kNonStandardText); }
    int32_t GetEncoding() override { return m_values.GetInt(HTMLOption::kEncoding); }

    void ReadWrite(IZelStream* stream, ImplementationID)
    {
        // Without a stream the values stay untouched. The call goes to m_values directly and not
        // through Changed, so reading or writing the stored form does not itself mark the options
        // dirty or start a step.
        if (!stream)
            return;
        // The two variants keep different stored forms, and the template argument picks one at
        // compile time. Data written by one variant must be read back by the same one.
        if constexpr (Document)
            m_values.ReadWriteDocument(stream);
        else
            m_values.ReadWriteApplication(stream);
    }

private:
    // A change outside a command is a step of its own; inside one it joins
    // the command's step.
    void Changed(bool changed)
    {
        // Leaves before a transaction is opened, so setting an equal value does not leave an empty
        // step on the undo list.
        if (!changed)
            return;
        // A null database means "no transaction here", either because the command is in Undo or
        // Redo or because the options belong to no database. Do sets no such guard, so the setters
        // it calls still open theirs.
        IDataBase* db = inStep ? nullptr : ::GetDataBase(this);
        if (db)
            db->BeginTransaction("HTML Export Options");
        // Runs in both cases: even without a transaction of its own, the change has to be marked.
        // The new value is already in m_values at this point, since the setter ran while Changed's
        // argument was worked out; what the transaction encloses is the dirty mark.
        ZelUnknownDirty(kInvalidImpl, kTrue);
        if (db)
            db->EndTransaction();
    }

    HTMLExportSettings m_values;
};

using CHTMLApplicationExportOptions = CHTMLExportOptions<false>;
using CHTMLDocumentExportOptions = CHTMLExportOptions<true>;

// The values a command carries until it runs. It holds the same settings type as the live options,
// but its setters drop the "changed" result: nothing is marked dirty and no transaction is opened,
// so a caller can fill it freely. Its getters return page kinds as stored, with 0 for a page
// without a record.
class CHTMLExportOptionsData final : public CZelImplementation<IHTMLExportOptionsData> {
public:
    explicit CHTMLExportOptionsData(IZelUnknown* boss) : CZelImplementation(boss), m_values(false) {}

    void SetExportMode(int32_t v) override { m_values.SetInt(HTMLOption::kExportMode, v); }
    void SetPageFile(int32_t i, const SysFile* f) override { m_values.SetPageFile(i, f); }
    void SetOutputFile(const SysFile* f) override { m_values.SetOutputFile(f); }
    void SetPageTitle(int32_t i, const ZelString* t) override { m_values.SetPageTitle(i, t); }
    void SetTitle(const ZelString* t) override { m_values.SetTitle(t); }
    void SetPageExport(int32_t i, int32_t v) override { m_values.SetPageExport(i, v); }
    void SetBackgroundKind(int32_t i, int32_t v) override { m_values.SetBackgroundKind(i, v); }
    void SetBackgroundColor(int32_t i, const RGB* c) override { m_values.SetBackgroundColor(i, c); }
    void SetBackgroundImage(int32_t i, const SysFile* f) override { m_values.SetBackgroundImage(i, f); }
    void SetTextColorKind(int32_t i, int32_t v) override { m_values.SetTextColorKind(i, v); }
    void SetTextColor(int32_t i, const RGB* c) override { m_values.SetTextColor(i, c); }
    void SetPageCount(int32_t n) override { m_values.SetPageCount(n); }
    void SetPage(int32_t i, int32_t pageExport, const SysFile* file, const ZelString* title, int32_t backgroundKind,
                 const RGB* backgroundColor, const SysFile* backgroundImage, int32_t textColorKind,
                 const RGB* textColor) override
    {
        // The results are not needed here, so the eight calls can stand as plain statements; the
        // live options' SetPage has to gather them for Changed.
        m_values.SetPageExport(i, pageExport);
        m_values.SetPageFile(i, file);
        m_values.SetPageTitle(i, title);
        m_values.SetBackgroundKind(i, backgroundKind);
        m_values.SetBackgroundColor(i, backgroundColor);
        m_values.SetBackgroundImage(i, backgroundImage);
        m_values.SetTextColorKind(i, textColorKind);
        m_values.SetTextColor(i, textColor);
    }
    void SetPositioningMode(int32_t v) override { m_values.SetInt(HTMLOption::kPositioningMode, v); }
    void SetMaintainMargins(int32_t v) override { m_values.SetInt(HTMLOption::kMaintainMargins, v); }
    void SetImageFormat(int32_t v) override { m_values.SetInt(HTMLOption::kImageFormat, v); }
    void SetUseImagesSubFolder(int32_t v) override { m_values.SetInt(HTMLOption::kUseImagesSubFolder, v); }
    void SetImagesFolder(const SysFile* f) override { m_values.SetImagesFolder(f); }
    void SetNavigationBar(int32_t v) override { m_values.SetInt(HTMLOption::kNavigationBar, v); }
    void SetGIFPalette(int32_t v) override { m_values.SetInt(HTMLOption::kGIFPalette, v); }
    void SetColorDepth(int32_t v) override { m_values.SetInt(HTMLOption::kColorDepth, v); }
    void SetJPEGQuality(int32_t v) override { m_values.SetInt(HTMLOption::kJPEGQuality, v); }
    void SetReservedChoice(int32_t v) override { m_values.SetInt(HTMLOption::kReservedChoice, v); }
    void SetGIFInterlace(int32_t v) override { m_values.SetInt(HTMLOption::kGIFInterlace, v); }
    void SetJPEGFormatMethod(int32_t v) override { m_values.SetInt(HTMLOption::kJPEGFormatMethod, v); }
    void SetViewInBrowser(int32_t v) override { m_values.SetInt(HTMLOption::kViewInBrowser, v); }
    void SetBrowser(const ZelString* b) override { m_values.SetBrowser(b); }
    void SetBrowserListEntry(int32_t i, const ZelString* b) override { m_values.SetBrowserListEntry(i, b); }
    void SetNonStandardText(int32_t v) override { m_values.SetInt(HTMLOption::kNonStandardText, v); }
    void SetEncoding(int32_t v) override { m_values.SetInt(HTMLOption::kEncoding, v); }
    // Names the workspace whose options the command changes. SetUpTarget takes the database from
    // it, and FindTarget takes both database and UID, so it has to be set before the command is
    // processed.
    void SetTargetWorkspace(const UIDRef& target) override { m_target = target; }
    void CopyFrom(IHTMLExportOptionsData* other) override
    {
        // With null or with itself as the source the object keeps its values and target.
        if (!other || other == this)
            return;
        // Both are this plug-in's implementation: its class is the interface's only one.
        const auto* source = static_cast<CHTMLExportOptionsData*>(other);
        // Copies the whole settings object, page records included, and with the next line the
        // target too. A command given this copy therefore works on the same workspace as the
        // source unless SetTargetWorkspace is called afterwards.
        m_values.CopyFrom(source->m_values);
        m_target = source->m_target;
    }

    int32_t GetExportMode() override { return m_values.GetInt(HTMLOption::kExportMode); }
    const SysFile* GetPageFile(int32_t i) override
    {
        const HTMLPageRecord* r = m_values.Page(i);
        return r && r->pageFile ? &*r->pageFile : nullptr;
    }
    const SysFile* GetOutputFile() override { return m_values.OutputFile(); }
    const ZelString* GetPageTitle(int32_t i) override
    {
        const HTMLPageRecord* r = m_values.Page(i);
        return r && r->pageTitle ? &*r->pageTitle : nullptr;
    }
    const ZelString* GetTitle() override { return m_values.Title(); }
    int32_t GetPageCount() override { return m_values.PageCount(); }
    int32_t GetPageExport(int32_t i) override
    {
        const HTMLPageRecord* r = m_values.Page(i);
        // Gives 0 for a page without a record, where the live options answer kHTMLExportPage. Code
        // that walks the pages should stay below GetPageCount.
        return r ? r->pageExport : 0;
    }
    int32_t GetBackgroundKind(int32_t i) override
    {
        const HTMLPageRecord* r = m_values.Page(i);
        // The stored kind, not checked against the colour or image. A copy with a colour kind and
        // no colour passes both on as they are, and the live options' getter then reports no
        // background.
        return r ? r->backgroundKind : 0;
    }
    const RGB* GetBackgroundColor(int32_t i) override
    {
        const HTMLPageRecord* r = m_values.Page(i);
        return r && r->backgroundColor ? &*r->backgroundColor : nullptr;
    }
    const SysFile* GetBackgroundImage(int32_t i) override
    {
        const HTMLPageRecord* r = m_values.Page(i);
        return r && r->backgroundImage ? &*r->backgroundImage : nullptr;
    }
    int32_t GetTextColorKind(int32_t i) override
    {
        const HTMLPageRecord* r = m_values.Page(i);
        // Also the stored kind; whether an override has its colour is checked by the live options'
        // getter, not here.
        return r ? r->textColorKind : 0;
    }
    const RGB* GetTextColor(int32_t i) override
    {
        const HTMLPageRecord* r = m_values.Page(i);
        return r && r->textColor ? &*r->textColor : nullptr;
    }
    int32_t GetPositioningMode() override { return m_values.GetInt(HTMLOption::kPositioningMode); }
    int32_t GetMaintainMargins() override { return m_values.GetInt(HTMLOption::kMaintainMargins); }
    int32_t GetImageFormat() override { return m_values.GetInt(HTMLOption::kImageFormat); }
    int32_t GetUseImagesSubFolder() override { return m_values.GetInt(HTMLOption::kUseImagesSubFolder); }
    const SysFile* GetImagesFolder() override { return m_values.ImagesFolder(); }
    int32_t GetNavigationBar() override { return m_values.GetInt(HTMLOption::kNavigationBar); }
    int32_t GetGIFPalette() override { return m_values.GetInt(HTMLOption::kGIFPalette); }
    int32_t GetColorDepth() override { return m_values.GetInt(HTMLOption::kColorDepth); }
    int32_t GetJPEGQuality() override { return m_values.GetInt(HTMLOption::kJPEGQuality); }
    int32_t GetReservedChoice() override { return m_values.GetInt(HTMLOption::kReservedChoice); }
    int32_t GetGIFInterlace() override { return m_values.GetInt(HTMLOption::kGIFInterlace); }
    int32_t GetJPEGFormatMethod() override { return m_values.GetInt(HTMLOption::kJPEGFormatMethod); }
    int32_t GetViewInBrowser() override { return m_values.GetInt(HTMLOption::kViewInBrowser); }
    const ZelString* GetBrowser() override { return m_values.Browser(); }
    const ZelString* GetBrowserListEntry(int32_t i) override { return m_values.BrowserListEntry(i); }
    int32_t GetNonStandardText() override { return m_values.GetInt(HTMLOption::kNonStandardText); }
    UIDRef GetTargetWorkspace() override { return m_target; }
    int32_t GetEncoding() override { return m_values.GetInt(HTMLOption::kEncoding); }

private:
    HTMLExportSettings m_values;
    // Left as default-constructed until SetTargetWorkspace or CopyFrom sets it. FindTarget turns
    // to the application's options when the database is null or the UID is kInvalidUID.
    UIDRef m_target;
};

// Copies the values of the data object on its own boss into the target's options. Do first saves
// the old values in m_saved, which Undo writes back; Redo applies the data object again. The data
// object must therefore keep its values for as long as the command can be redone.
class SetHTMLExportOptionsCmd final : public Command {
public:
    explicit SetHTMLExportOptionsCmd(IZelUnknown* boss) : Command(boss), m_saved(false) {}

protected:
    void Do() override
    {
        InterfacePtr<IHTMLExportOptionsData> data(this, IHTMLExportOptionsData::kDefaultIID);
        InterfacePtr<IHTMLExportOptions> target(FindTarget(data.get()));
        // Returning here leaves m_hasSaved false, so a later Undo of this command does nothing
        // either.
        if (!data || !target)
            return;
        // Has to come before Apply: saved afterwards, the old values would already be overwritten
        // and Undo would put back the new ones.
        Save(*target);
        Apply(*data, *target);
        // Comes last, once the target has its new values, and only in Do. Undo and Redo run while
        // the host is already moving along its steps and must not add another.
        KeepAsStep(data->GetTargetWorkspace().GetDataBase());
    }
    void Undo() override
    {
        InterfacePtr<IHTMLExportOptionsData> data(this, IHTMLExportOptionsData::kDefaultIID);
        InterfacePtr<IHTMLExportOptions> target(FindTarget(data.get()));
        // Undo does not read values from the data object, which only serves to find the target.
        // Without a finished Save there is nothing to put back, and writing the empty m_saved
        // would wipe the target's options.
        if (!target || !m_hasSaved)
            return;
        // Covers the rest of the method, so the setters below mark the options dirty without
        // opening transactions.
        const InStep guard(target.get());
        // False leaves the page records out of this call; they are put back below, where a saved
        // count of zero has to be honoured as well.
        ApplyOptions(m_saved, *target, false);
        // Clears the target's records before the saved ones go back. With 2 pages saved and 5
        // applied by the command, setting only pages 1 and 0 would leave 2, 3 and 4 behind. With
        // no pages saved the loop does not run and the target ends up without records.
        target->SetPageCount(0);
        const int32_t count = m_saved.GetPageCount();
        // Goes from the last page to the first, as Save does: for 3 pages the indexes are 2, 1, 0.
        for (int32_t i = count - 1; i >= 0; --i)
            target->SetPage(i, m_saved.GetPageExport(i), m_saved.GetPageFile(i), m_saved.GetPageTitle(i),
                            m_saved.GetBackgroundKind(i), m_saved.GetBackgroundColor(i), m_saved.GetBackgroundImage(i),
                            m_saved.GetTextColorKind(i), m_saved.GetTextColor(i));
    }
    void Redo() override
    {
        InterfacePtr<IHTMLExportOptionsData> data(this, IHTMLExportOptionsData::kDefaultIID);
        InterfacePtr<IHTMLExportOptions> target(FindTarget(data.get()));
        if (!data || !target)
            return;
        // Redo neither saves nor adds a step: m_saved still holds the values from before Do, and
        // the step made then is the one being done again.
        const InStep guard(target.get());
        Apply(*data, *target);
    }
    // The command keeps no pointer to the new string, so releasing it is up to the caller.
    ZelString* CreateName() override { return new ZelString("Set HTML Export Options"); }
    void SetUpTarget() override
    {
        InterfacePtr<IHTMLExportOptionsData> data(this, IHTMLExportOptionsData::kDefaultIID);
        // Names the database of the chosen workspace as the one the command works on; without a
        // data object it is null.
        SetTargetDataBase(data ? data->GetTargetWorkspace().GetDataBase() : nullptr);
    }

private:
    // Marks the target as being put back or done again for a block.
    class InStep {
    public:
        // A cast across to a sibling base: IHTMLExportOptions knows nothing of the flag, but the
        // live options class derives from both. The cast gives null for a null target or for an
        // implementation without the flag, and the guard then does nothing.
        explicit InStep(IHTMLExportOptions* target) : m_state(dynamic_cast<HTMLOptionsInStep*>(target))
        {
            if (m_state)
                m_state->inStep = true;
        }
        // Clears the flag on each way out of the block, an exception included; if it stayed set,
        // later single changes would no longer be steps of their own. It sets false rather than an
        // earlier value, so two guards on one target must not be nested.
        ~InStep()
        {
            if (m_state)
                m_state->inStep = false;
        }
        // A copy would clear the flag when it is destroyed, while the first guard's block may
        // still be running.
        InStep(const InStep&) = delete;
        InStep& operator=(const InStep&) = delete;

    private:
        // Not owned. Undo and Redo declare the target's InterfacePtr before the guard, so the
        // guard is destroyed first and still finds the object alive.
        HTMLOptionsInStep* m_state;
    };

    // The output file, the title and the browsers are stored nowhere, so a
    // change of those alone leaves the databases as they were, and the host
    // keeps no step for it: Undo would take back the step before. A step
    // command of the host makes it a step of its own; this command's Undo
    // and Redo do the work, the step itself has nothing to put back.
    class OwnStep final : public UndoableStep {
    public:
        // Keeps only the database pointer, which GetDataBase hands to the host to tell whose step
        // this is. It is not owned.
        explicit OwnStep(IDataBase* db) : m_db(db) {}
        void Do() override {}
        void Undo() override {}
        void Redo() override {}
        IDataBase* GetDataBase() override { return m_db; }

    private:
        IDataBase* m_db;
    };
    static void KeepAsStep(IDataBase* db)
    {
        InterfacePtr<ICommand> step(CmdUtils::CreateCommand(kUndoableStepCmdBoss));
        InterfacePtr<IUndoableStepData> stepData(step, IUndoableStepData::kDefaultIID);
        // If the host cannot supply the step command, the options are still changed; only the
        // separate step is left out.
        if (!step || !stepData)
            return;
        // The step command takes over the OwnStep object, and needs it before it is processed.
        stepData->SetStep(std::make_unique<OwnStep>(db));
        CmdUtils::ProcessCommand(step);
    }

    // The chosen workspace's options, else the application's. One reference.
    static IHTMLExportOptions* FindTarget(IHTMLExportOptionsData* data)
    {
        if (data) {
            const UIDRef target = data->GetTargetWorkspace();
            // Both parts are needed: a database without a valid UID, or a UID without a database,
            // names no workspace.
            if (target.GetDataBase() && target.GetUID() != kInvalidUID) {
                // Even a valid UID may yield no options, in which case the null result leads on to
                // the application's options below.
                if (auto* options = static_cast<IHTMLExportOptions*>(
                        target.GetDataBase()->Instantiate(target.GetUID(), IHTMLExportOptions::kDefaultIID)))
                    return options;
            }
        }
        return static_cast<IHTMLExportOptions*>(
            QueryPreferences(IHTMLExportOptions::kDefaultIID, kSessionPreferences, nullptr));
    }

    // Shared by Do and Redo, so both leave the target with the same values. Undo does not use it,
    // because a count of 0 means "leave the pages alone" here but "there were none" there.
    void Apply(IHTMLExportOptionsData& data, IHTMLExportOptions& target)
    {
        // A copy without pages leaves the target's records as they are.
        ApplyOptions(data, target, data.GetPageCount() > 0);
    }

    // What Undo puts back, read through the target's getters.
    void Save(IHTMLExportOptions& target)
    {
        // Starts from fresh settings, so that a second Do does not mix in page records left from
        // the first: 5 old ones would otherwise outlast a new target with 2.
        m_saved = HTMLExportSettings(false);
        // An option missing from this list is not put back by Undo. A new one needs a line here, a
        // getter in SavedValues, its setter and getter in both classes above, and its place in
        // ApplyOptions.
        m_saved.SetInt(HTMLOption::kExportMode, target.GetExportMode());
        m_saved.SetInt(HTMLOption::kUseImagesSubFolder, target.GetUseImagesSubFolder());
        m_saved.SetOutputFile(target.GetOutputFile());
        m_saved.SetTitle(target.GetTitle());
        m_saved.SetInt(HTMLOption::kPositioningMode, target.GetPositioningMode());
        m_saved.SetInt(HTMLOption::kMaintainMargins, target.GetMaintainMargins());
        m_saved.SetInt(HTMLOption::kImageFormat, target.GetImageFormat());
        m_saved.SetImagesFolder(target.GetImagesFolder());
        m_saved.SetInt(HTMLOption::kNavigationBar, target.GetNavigationBar());
        m_saved.SetInt(HTMLOption::kGIFPalette, target.GetGIFPalette());
        m_saved.SetInt(HTMLOption::kColorDepth, target.GetColorDepth());
        m_saved.SetInt(HTMLOption::kJPEGQuality, target.GetJPEGQuality());
        m_saved.SetInt(HTMLOption::kReservedChoice, target.GetReservedChoice());
        m_saved.SetInt(HTMLOption::kGIFInterlace, target.GetGIFInterlace());
        m_saved.SetInt(HTMLOption::kJPEGFormatMethod, target.GetJPEGFormatMethod());
        m_saved.SetInt(HTMLOption::kViewInBrowser, target.GetViewInBrowser());
        m_saved.SetBrowser(target.GetBrowser());
        m_saved.SetInt(HTMLOption::kNonStandardText, target.GetNonStandardText());
        m_saved.SetInt(HTMLOption::kEncoding, target.GetEncoding());
        for (int32_t i = 0; i < 3; ++i)
            m_saved.SetBrowserListEntry(i, target.GetBrowserListEntry(i));
        // The page count is not saved separately: Undo relies on the records these setters make in
        // m_saved. What is kept is what the target's getters report, so a page without a record is
        // saved as kHTMLExportPage, and a colour kind without a colour as no background.
        for (int32_t i = target.GetPageCount() - 1; i >= 0; --i) {
            m_saved.SetPageExport(i, target.GetPageExport(i));
            m_saved.SetPageFile(i, target.GetPageFile(i));
            m_saved.SetPageTitle(i, target.GetPageTitle(i));
            m_saved.SetBackgroundKind(i, target.GetBackgroundKind(i));
            m_saved.SetBackgroundColor(i, target.GetBackgroundColor(i));
            m_saved.SetBackgroundImage(i, target.GetBackgroundImage(i));
            m_saved.SetTextColorKind(i, target.GetTextColorKind(i));
            m_saved.SetTextColor(i, target.GetTextColor(i));
        }
        // Set only after the last value is copied, so Undo does not work from a half-filled
        // m_saved.
        m_hasSaved = true;
    }

    // The saved values through the same getters as a data object's.
    class SavedValues : public HTMLExportSettings {
    public:
        using HTMLExportSettings::HTMLExportSettings;
        // Lets Save assign a plain HTMLExportSettings. The assignment operator generated for this
        // class accepts only SavedValues, and it hides the one of the base.
        SavedValues& operator=(const HTMLExportSettings& other)
        {
            HTMLExportSettings::operator=(other);
            return *this;
        }
        // ApplyOptions is called with an IHTMLExportOptionsData in Apply and with this class in
        // Undo, so these names have to match the interface's getters.
        int32_t GetExportMode() const { return GetInt(HTMLOption::kExportMode); }
        int32_t GetUseImagesSubFolder() const { return GetInt(HTMLOption::kUseImagesSubFolder); }
        const SysFile* GetOutputFile() const { return OutputFile(); }
        const ZelString* GetTitle() const { return Title(); }
        int32_t GetPositioningMode() const { return GetInt(HTMLOption::kPositioningMode); }
        int32_t GetMaintainMargins() const { return GetInt(HTMLOption::kMaintainMargins); }
        int32_t GetImageFormat() const { return GetInt(HTMLOption::kImageFormat); }
        const SysFile* GetImagesFolder() const { return ImagesFolder(); }
        int32_t GetNavigationBar() const { return GetInt(HTMLOption::kNavigationBar); }
        int32_t GetGIFPalette() const { return GetInt(HTMLOption::kGIFPalette); }
        int32_t GetColorDepth() const { return GetInt(HTMLOption::kColorDepth); }
        int32_t GetJPEGQuality() const { return GetInt(HTMLOption::kJPEGQuality); }
        int32_t GetReservedChoice() const { return GetInt(HTMLOption::kReservedChoice); }
        int32_t GetGIFInterlace() const { return GetInt(HTMLOption::kGIFInterlace); }
        int32_t GetJPEGFormatMethod() const { return GetInt(HTMLOption::kJPEGFormatMethod); }
        int32_t GetViewInBrowser() const { return GetInt(HTMLOption::kViewInBrowser); }
        const ZelString* GetBrowser() const { return Browser(); }
        const ZelString* GetBrowserListEntry(int32_t i) const { return BrowserListEntry(i); }
        int32_t GetNonStandardText() const { return GetInt(HTMLOption::kNonStandardText); }
        int32_t GetEncoding() const { return GetInt(HTMLOption::kEncoding); }
        int32_t GetPageCount() const { return PageCount(); }
        // The page getters below look the record up again at each use and test it first, so a page
        // without a record gives 0 or null.
        int32_t GetPageExport(int32_t i) const { return Page(i) ? Page(i)->pageExport : 0; }
        const SysFile* GetPageFile(int32_t i) const { return Page(i) && Page(i)->pageFile ? &*Page(i)->pageFile : nullptr; }
        const ZelString* GetPageTitle(int32_t i) const
        {
            return Page(i) && Page(i)->pageTitle ? &*Page(i)->pageTitle : nullptr;
        }
        // Returned without a check against the colour or image: Save took it from the live
        // options' getter, which has already ruled out a kind without its value.
        int32_t GetBackgroundKind(int32_t i) const { return Page(i) ? Page(i)->backgroundKind : 0; }
        const RGB* GetBackgroundColor(int32_t i) const
        {
            return Page(i) && Page(i)->backgroundColor ? &*Page(i)->backgroundColor : nullptr;
        }
        const SysFile* GetBackgroundImage(int32_t i) const
        {
            return Page(i) && Page(i)->backgroundImage ? &*Page(i)->backgroundImage : nullptr;
        }
        int32_t GetTextColorKind(int32_t i) const { return Page(i) ? Page(i)->textColorKind : 0; }
        const RGB* GetTextColor(int32_t i) const { return Page(i) && Page(i)->textColor ? &*Page(i)->textColor : nullptr; }
    };

    SavedValues m_saved;
    // Stays true after Undo, so the same saved values serve again when the command is redone and
    // undone once more.
    bool m_hasSaved = false;
};

} // namespace
} // namespace webberly

// The two live options are registered as persistent because they have a stored form through
// ReadWrite. The data object and the command have none and use the plain macro.
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(webberly::CHTMLApplicationExportOptions, kHTMLApplicationExportOptionsImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(webberly::CHTMLDocumentExportOptions, kHTMLDocumentExportOptionsImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLExportOptionsData, kHTMLExportOptionsDataImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::SetHTMLExportOptionsCmd, kSetHTMLExportOptionsCmdImpl)
