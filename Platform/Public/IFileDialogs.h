// The host's file dialogs: the save-file dialog (class 0xe12, ISaveFileDialog
// 0xe0e). Shown by the widget layer (headless: answered by the run's dialog
// script); declared here so that the document layer and plug-ins reach it
// by ID.
#pragma once

#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelImplementation.h"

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

protected:
    ~ISaveFileDialog() = default;
};
