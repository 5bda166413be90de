// The application's main window and its modal state.
//
// IMainWindow (0x112, on the application boss): the native handle of the
// host's main window, a 32-bit window handle of the Win32 layer
// (Platform/Win32/MessageWindows.h) that plug-ins may make child windows
// under; 0 when there is none.
//
// IModalDialogState (0x136, on the session; the host object answers it):
// true while the application is held in a modal state (a modal dialog, or
// a plug-in's AcquireModalDialogState); clicks that would open windows of
// their own do nothing meanwhile.
#pragma once

#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

class IMainWindow : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x112};
    virtual uint32_t GetNativeWindow() = 0; // 3

protected:
    ~IMainWindow() = default;
};

class IModalDialogState : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x136};
    virtual bool16 GetState() = 0; // 3
    virtual void Enter() = 0;      // 4: one hold more
    virtual void Leave() = 0;      // 5: one hold less

protected:
    ~IModalDialogState() = default;
};

// Holds the application's modal state while it lives; the host object is
// the plug-in's gateway (gPlugInHost). Does nothing without one.
class AcquireModalDialogState {
public:
    explicit AcquireModalDialogState(IZelUnknown* host) : m_state(host, IModalDialogState::kDefaultIID)
    {
        if (m_state)
            m_state->Enter();
    }
    ~AcquireModalDialogState()
    {
        if (m_state)
            m_state->Leave();
    }
    AcquireModalDialogState(const AcquireModalDialogState&) = delete;
    AcquireModalDialogState& operator=(const AcquireModalDialogState&) = delete;

private:
    InterfacePtr<IModalDialogState> m_state;
};
