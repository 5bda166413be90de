// The base of plug-ins' open-file dialogs: a plug-in's class puts a
// subclass under IOpenFileDialog (0xe13) and overrides what its dialog adds
// (file types after the caller's, its flags, its default extension) and
// which chosen files it takes. Asking goes through the host's open-file
// dialog (class 0xe11), so a plug-in's dialog is answered as the host's is.
// Files the dialog refuses keep it open: the host's dialog is asked again
// until the files are taken or the user cancels. Header-only.
#pragma once

#include "Platform/Public/IFileDialogs.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <string>
#include <utility>
#include <vector>

namespace vistrel {

class WOpenFileDialogBase : public CZelImplementation<IOpenFileDialog> {
public:
    // Flags a subclass answers in GetAdditionalFlags.
    static constexpr int32_t kAllowMultiSelect = 0x200;
    static constexpr int32_t kHideReadOnly = 0x4;
    static constexpr int32_t kShareAware = 0x4000;

    explicit WOpenFileDialogBase(IZelUnknown* boss) : CZelImplementation(boss) {}

    void SetTitle(const ZelString& title) override { m_title = title; }
    void SetFileTypeOption(int32_t option) override { m_option = option; }
    void SetDefaultExtension(const ZelString& extension) override { m_extension = extension; }
    void AddExtension(const ZelString& name, const ZelString& extension) override
    {
        m_types.emplace_back(name, extension);
    }
    void AddStandardTypes() override { m_standardTypes = true; }
    int32_t GetFilterIndex() override { return m_filterIndex; }

    // Several files are chosen only when the caller allows them and the
    // dialog's flags do.
    bool16 DoDialog(const SysFile* startFile, SysFileList* chosen, bool16 allowMultiple, const ZelString* title) override
    {
        std::vector<std::pair<ZelString, ZelString>> types = m_types;
        PostResolveExtensionList(types);
        const ZelString extension = m_extension.IsEmpty() ? GetDefaultExtension() : m_extension;
        const bool multiple = allowMultiple && (GetAdditionalFlags() & kAllowMultiSelect) != 0;
        const ZelString shown = title && !title->IsEmpty() ? *title : m_title;
        for (;;) {
            InterfacePtr<IOpenFileDialog> dialog(CreateObjectTyped<IOpenFileDialog>(kOpenFileDialogBoss));
            if (!dialog)
                return kFalse;
            for (const auto& [name, ext] : types)
                dialog->AddExtension(name, ext);
            if (m_standardTypes)
                dialog->AddStandardTypes();
            dialog->SetFileTypeOption(m_option);
            dialog->SetDefaultExtension(extension);
            SysFileList picked;
            if (!dialog->DoDialog(startFile, &picked, multiple ? kTrue : kFalse, &shown))
                return kFalse;
            m_filterIndex = dialog->GetFilterIndex();
            if (!FileOK(picked))
                continue;
            if (chosen)
                *chosen = picked;
            return kTrue;
        }
    }

protected:
    // Types the dialog adds after the caller's.
    virtual void PostResolveExtensionList(std::vector<std::pair<ZelString, ZelString>>& types) {}
    // Whether the chosen files are taken; false keeps the dialog open.
    virtual bool FileOK(const SysFileList& chosen) { return true; }
    virtual int32_t GetAdditionalFlags() { return 0; }
    // The extension given to a name typed without one, when the caller set none.
    virtual ZelString GetDefaultExtension() { return ZelString(); }

private:
    ZelString m_title, m_extension;
    int32_t m_option = 0, m_filterIndex = 0;
    bool m_standardTypes = false;
    std::vector<std::pair<ZelString, ZelString>> m_types;
};

} // namespace vistrel
