// Progress bars of long operations: a title key (translated when the bar
// opens, from the current resource file's strings), a range and a position
// in it, and the user's cancel. A task bar's range is its planned tasks:
// each task done (its text a key, shown translated) moves it on, with a
// status line beneath. The bar closes when the object goes. The
// host behind it is headless: it records every bar, and a test may cancel
// one.
#pragma once

#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelString.h"

// Host utility (0xfeb2, on the utilities boss).
class IProgressBars : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfeb2};
    // 3: a new bar; 0 when none can be shown.
    virtual int32_t OpenBar(const ZelString& title, int32_t minimum, int32_t maximum) = 0;
    virtual void SetPosition(int32_t bar, int32_t position) = 0; // 4
    virtual bool16 WasCancelled(int32_t bar) = 0;                // 5: it stays so
    virtual void CloseBar(int32_t bar) = 0;                      // 6
    // 7: a task done; the position moves on by count.
    virtual void DoTask(int32_t bar, const ZelString& text, int32_t count) = 0;
    virtual void SetTaskStatus(int32_t bar, const ZelString& text) = 0; // 8: shown as given

protected:
    ~IProgressBars() = default;
};

class BaseProgressBar {
public:
    BaseProgressBar() = default;
    virtual ~BaseProgressBar() { Abort(); }
    BaseProgressBar(const BaseProgressBar&) = delete;
    BaseProgressBar& operator=(const BaseProgressBar&) = delete;

    // Whether the user cancelled; checkNow asks the bar at once (headless,
    // every call does).
    bool16 WasCancelled(bool16 checkNow = kTrue)
    {
        (void)checkNow;
        Utils<IProgressBars> bars;
        return bars && m_bar ? bars->WasCancelled(m_bar) : kFalse;
    }
    // Closes the bar now.
    void Abort()
    {
        if (!m_bar)
            return;
        Utils<IProgressBars> bars;
        if (bars)
            bars->CloseBar(m_bar);
        m_bar = 0;
    }

protected:
    int32_t m_bar = 0;
};

class RangeProgressBar : public BaseProgressBar {
public:
    // showNow, allowCancel, taskList and options are the host's; headless,
    // a bar always shows and can always be cancelled.
    RangeProgressBar(const ZelString& title, int32_t minimum, int32_t maximum, bool16 showNow = kFalse,
                     bool16 allowCancel = kTrue, void* taskList = nullptr, int32_t options = 0)
    {
        (void)showNow, (void)allowCancel, (void)taskList, (void)options;
        Utils<IProgressBars> bars;
        if (bars)
            m_bar = bars->OpenBar(title, minimum, maximum);
    }
    void SetPosition(int32_t position)
    {
        Utils<IProgressBars> bars;
        if (bars && m_bar)
            bars->SetPosition(m_bar, position);
    }
    // The line beneath the bar, shown as given.
    void SetTaskText(const ZelString& text)
    {
        Utils<IProgressBars> bars;
        if (bars && m_bar)
            bars->SetTaskStatus(m_bar, text);
    }
};

class TaskProgressBar : public BaseProgressBar {
public:
    // showCancel, showBar, controlData and options are the host's; headless,
    // a bar always shows and can always be cancelled.
    TaskProgressBar(const ZelString& title, int32_t taskCount, bool16 showCancel = kTrue, bool16 showBar = kTrue,
                    void* controlData = nullptr, int32_t options = 0)
    {
        (void)showCancel, (void)showBar, (void)controlData, (void)options;
        Utils<IProgressBars> bars;
        if (bars)
            m_bar = bars->OpenBar(title, 0, taskCount);
    }
    void DoTask(const ZelString& text, int32_t count = 1)
    {
        Utils<IProgressBars> bars;
        if (bars && m_bar)
            bars->DoTask(m_bar, text, count);
    }
    void SetTaskStatus(const ZelString& text)
    {
        Utils<IProgressBars> bars;
        if (bars && m_bar)
            bars->SetTaskStatus(m_bar, text);
    }
};
