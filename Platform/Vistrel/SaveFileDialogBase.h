// The base of plug-ins' save-file dialogs: a plug-in's class puts a
// subclass under ISaveFileDialog (0xe0e) and overrides what its dialog says
// (title, file types, flags, default extension, where it starts, what a
// change of type does). Asking goes through the host's save-file dialog
// (class 0xe12), which shows the types and takes the script's answer, so a
// plug-in's dialog is answered as the host's is. Header-only.
#pragma once

#include "Platform/Public/IFileDialogs.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <string>
#include <utility>
#include <vector>

namespace vistrel {

class WSaveFileDialogBase : public CZelImplementation<ISaveFileDialog> {
public:
    explicit WSaveFileDialogBase(IZelUnknown* boss) : CZelImplementation(boss) {}

    void SetTitle(const ZelString& title) override { m_title = title; }
    void SetFileTypeOption(int32_t option) override { m_option = option; }
    void SetDefaultName(const ZelString& name) override { m_defaultName = name; }
    void SetFileType(int32_t fileType) override { m_filterIndex = fileType; }
    bool16 DoDialog(SysFile* chosen) override
    {
        return DoDialogFrom(SysFile(m_defaultName.GetPlatformString()), chosen, nullptr, kTrue, kTrue, nullptr);
    }
    void AddExtension(const ZelString& name, const ZelString& extension) override
    {
        m_types.emplace_back(name, extension);
    }
    int32_t GetFilterIndex() override { return m_filterIndex; }

    bool16 DoDialogFrom(const SysFile& defaultFile, SysFile* chosen, bool16* replaced, bool16 nameOnly,
                        bool16 askToReplace, const ZelString* title) override
    {
        m_types.clear();
        AddFileTypes();
        std::string directory, name;
        int32_t filterIndex = GetDefaultFilterIndex();
        SetInitialLocation(defaultFile, &directory, &name, &filterIndex);
        m_filterIndex = filterIndex;
        InterfacePtr<ISaveFileDialog> dialog(CreateObjectTyped<ISaveFileDialog>(ClassID(0xe12)));
        if (!dialog)
            return kFalse;
        for (const auto& [typeName, extension] : m_types)
            dialog->AddExtension(typeName, extension);
        dialog->SetFileType(m_filterIndex);
        ZelString shownTitle = title && !title->IsEmpty() ? *title : GetTitle();
        const std::string start = directory.empty() ? name : directory + "/" + name;
        SysFile picked;
        const bool16 ok = dialog->DoDialogFrom(SysFile(start), &picked, replaced, nameOnly, askToReplace, &shownTitle);
        const int32_t before = m_filterIndex;
        m_filterIndex = dialog->GetFilterIndex();
        if (ok && m_filterIndex != before)
            HandleCDNTypeChange();
        if (ok && chosen)
            *chosen = picked;
        return ok;
    }

protected:
    // What a subclass says of its dialog; the defaults are the host's.
    virtual ZelString GetTitle() { return m_title; }
    // Adds the file types (AddExtension for each).
    virtual void AddFileTypes() {}
    virtual uint32_t GetDialogFlags() { return 0; }
    virtual ZelString GetDefaultExtension() { return ZelString(); }
    // Where the dialog starts: a folder, a file name in it, the type (from 1).
    virtual void SetInitialLocation(const SysFile& defaultFile, std::string* directory, std::string* name,
                                    int32_t* filterIndex)
    {
        const std::string& path = defaultFile.GetPath();
        const size_t slash = path.find_last_of('/');
        *directory = slash == std::string::npos ? std::string() : path.substr(0, slash);
        *name = slash == std::string::npos ? path : path.substr(slash + 1);
        *filterIndex = GetDefaultFilterIndex();
    }
    virtual int32_t GetDefaultFilterIndex() { return m_types.empty() ? 0 : 1; }
    // The user chose another type; answers 1 when handled.
    virtual int32_t HandleCDNTypeChange() { return 1; }
    // The type in force, from 1 for the first.
    int32_t GetCurrentFilterIndex() const { return m_filterIndex; }
    const std::vector<std::pair<ZelString, ZelString>>& FileTypes() const { return m_types; }

private:
    ZelString m_title, m_defaultName;
    int32_t m_option = 0, m_filterIndex = 0;
    std::vector<std::pair<ZelString, ZelString>> m_types;
};

} // namespace vistrel
