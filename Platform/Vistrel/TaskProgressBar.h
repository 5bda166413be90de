// Progress bars as plug-ins show them: a title, a planned number of tasks,
// one DoTask per task done (its text a key, shown translated) and a status
// line, over the host's progress manager. The bar closes when the object
// goes or on Abort. Headless: the dialog script records every bar and says
// when the user cancels.
#pragma once

#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

namespace vistrel {

class BaseProgressBar {
public:
    BaseProgressBar() = default;
    virtual ~BaseProgressBar() { Abort(); }
    BaseProgressBar(const BaseProgressBar&) = delete;
    BaseProgressBar& operator=(const BaseProgressBar&) = delete;

    // Whether the user pressed the bar's cancel control (it stays so).
    bool16 WasCancelled()
    {
        Utils<IProgressMgr> progress;
        return progress && m_bar ? progress->WasCancelled(m_bar) : kFalse;
    }
    // Closes the bar now.
    void Abort()
    {
        if (!m_bar)
            return;
        Utils<IProgressMgr> progress;
        if (progress)
            progress->CloseBar(m_bar);
        m_bar = 0;
    }

protected:
    int32_t m_bar = 0;
};

class TaskProgressBar : public BaseProgressBar {
public:
    // controlData and options are passed on as the host's; unused headless.
    TaskProgressBar(const ZelString& title, int32_t taskCount, bool16 showCancel = kTrue, bool16 showBar = kTrue,
                    void* controlData = nullptr, int32_t options = 0)
    {
        (void)showCancel, (void)showBar, (void)controlData, (void)options;
        Utils<IProgressMgr> progress;
        if (progress)
            m_bar = progress->OpenBar(title, taskCount);
    }
    void DoTask(const ZelString& text, int32_t count = 1)
    {
        Utils<IProgressMgr> progress;
        if (progress && m_bar)
            progress->DoTask(m_bar, text, count);
    }
    void SetTaskStatus(const ZelString& text)
    {
        Utils<IProgressMgr> progress;
        if (progress && m_bar)
            progress->SetTaskStatus(m_bar, text);
    }
};

} // namespace vistrel
