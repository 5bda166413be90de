// The application's main window and its modal state.
//
// The main window: IWindow (0x112, Platform/Public/IWindow.h) on the
// application boss.
//
// IModalDialogState (0x136, on the session; the host object answers it):
// true while the application is held in a modal state (a modal dialog, or
// a plug-in's AcquireModalDialogState); clicks that would open windows of
// their own do nothing meanwhile.
#pragma once

#include "Platform/Public/IWindow.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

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
