// The host's file dialogs: the open-file dialog (class 0xe11, IOpenFileDialog
// 0xe13), the save-file dialog (class 0xe12, ISaveFileDialog 0xe0e) and the
// folder chooser (class 0x9e0f, IFolderChooser 0xe1d); and the
// reveal of a file or folder in the system's file browser (host-private
// 0x7f104 on the utilities boss, FileUtils::ShowFile). Shown by the widget layer (headless: answered by the run's dialog
// script); declared here so that the document layer and plug-ins reach it
// by ID.
#pragma once

#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelImplementation.h"

#include <vector>

// The extension of the host's own documents (without the point): the type
// the document dialogs offer and the only files opened as documents.
constexpr const char* kHostDocumentExtension = "mrbd";

// The files an open-file dialog answers, in the order chosen.
class SysFileList {
public:
    int32_t Length() const { return int32_t(m_files.size()); }
    const SysFile& GetNthSysFile(int32_t i) const { return m_files.at(size_t(i)); }
    void Append(const SysFile& file) { m_files.push_back(file); }
    void Clear() { m_files.clear(); }

private:
    std::vector<SysFile> m_files;
};

constexpr ClassID kOpenFileDialogBoss{0xe11};

class IOpenFileDialog : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xe13};
    virtual void SetTitle(const ZelString& title) = 0;            // 3: a key; empty: the host's own ("Open")
    virtual void SetFileTypeOption(int32_t option) = 0;           // 4: which file types it offers
    virtual void SetDefaultExtension(const ZelString& extension) = 0; // 5: without the point
    // 6: offers one more file type (its shown name, its extension without
    // the point, "*" for any file), in the order added.
    virtual void AddExtension(const ZelString& name, const ZelString& extension) = 0;
    // 7: offers every type of document the host can open, after those added.
    virtual void AddStandardTypes() = 0;
    // 8: the type chosen, from 1 for the first offered; 0 without types.
    virtual int32_t GetFilterIndex() = 0;
    // 9: asks, starting on startFile when it is given; title null or empty
    // keeps the dialog's own. kTrue and the chosen files (one, or several
    // with allowMultiple), or kFalse when the user cancelled.
    virtual bool16 DoDialog(const SysFile* startFile, SysFileList* chosen, bool16 allowMultiple,
                            const ZelString* title) = 0;

protected:
    ~IOpenFileDialog() = default;
};

constexpr ClassID kSaveFileDialogBoss{0xe12};

class ISaveFileDialog : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xe0e};
    virtual void SetTitle(const ZelString& title) = 0;       // 3: a key; empty: the host's own ("Save As")
    virtual void SetFileTypeOption(int32_t option) = 0;      // 4: which file types it offers
    virtual void SetDefaultName(const ZelString& name) = 0;  // 5
    virtual void SetFileType(int32_t fileType) = 0;          // 6
    // 7: asks; kTrue and the chosen file, or kFalse when the user cancelled.
    virtual bool16 DoDialog(SysFile* chosen) = 0;
    // 8: offers one more file type (its shown name, its extension without
    // the point); a dialog with types offers them in the order added.
    virtual void AddExtension(const ZelString& name, const ZelString& extension) = 0;
    // 9: the type chosen, from 1 for the first added (SetFileType sets the
    // one the dialog starts on); 0 for a dialog without types.
    virtual int32_t GetFilterIndex() = 0;
    // 10: asks, starting on defaultFile (on its name alone with nameOnly);
    // title null or empty keeps the dialog's own. kTrue and the chosen
    // file, or kFalse when the user cancelled. *replaced (may be null)
    // tells whether the chosen file existed.
    virtual bool16 DoDialogFrom(const SysFile& defaultFile, SysFile* chosen, bool16* replaced, bool16 nameOnly,
                                bool16 askToReplace, const ZelString* title) = 0;

protected:
    ~ISaveFileDialog() = default;
};

constexpr ClassID kFolderChooserBoss{0x9e0f};

class IFolderChooser : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xe1d};
    virtual void SetPrompt(const ZelString& prompt) = 0; // 3: shown as it is (translate it first)
    // 4: asks; kTrue and the chosen folder, or kFalse when the user cancelled.
    virtual bool16 DoDialog(SysFile* chosen) = 0;

protected:
    ~IFolderChooser() = default;
};

class IRevealFile : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f104};
    virtual void Reveal(const SysFile& file) = 0; // 3

protected:
    ~IRevealFile() = default;
};
