// The application's main window and its modal state. The main window is a
// hidden window of the Win32 layer's own class, made on the first question
// for it and destroyed with the application boss, on the host's main
// thread; plug-ins make their message windows under it.
#include "Platform/Vistrel/ActionsPart.h"

#include "Platform/Public/IApplicationState.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Win32/MessageWindows.h"

namespace vistrel {

namespace {

constexpr ImplementationID kMainWindowImpl{0xfea8};
constexpr ImplementationID kModalDialogStateImpl{0xfea9};
constexpr const char* kMainWindowClass = "MarrowbyMainWindow";

win32::LRESULT MainWindowProcedure(win32::HWND window, uint32_t message, win32::WPARAM wParam, win32::LPARAM lParam)
{
    return win32::DefWindowProcA(window, message, wParam, lParam);
}

win32::HMODULE ThisModule() { return win32::GetModuleHandleFromAddress(reinterpret_cast<const void*>(&MainWindowProcedure)); }

class CMainWindow : public CZelImplementation<IWindow> {
public:
    explicit CMainWindow(IZelUnknown* boss) : CZelImplementation(boss) {}
    ILayoutView* QueryView() override { return nullptr; }
    IDataBase* GetDataBase() override { return nullptr; }
    ~CMainWindow() override
    {
        if (m_window) {
            win32::DestroyWindow(m_window);
            win32::UnregisterClassA(kMainWindowClass, ThisModule());
        }
    }
    uint32_t GetNativeWindow() override
    {
        if (!m_window) {
            win32::WNDCLASSA c;
            c.lpfnWndProc = MainWindowProcedure;
            c.hInstance = ThisModule();
            c.lpszClassName = kMainWindowClass;
            (void)win32::RegisterClassA(&c); // registered already by an earlier host of the process
            m_window = win32::CreateWindowExA(0, kMainWindowClass, "", 0, 0, 0, 0, 0, 0, 0, ThisModule(), nullptr);
        }
        return m_window;
    }

private:
    win32::HWND m_window = 0;
};

class CModalDialogState : public CZelImplementation<IModalDialogState> {
public:
    explicit CModalDialogState(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 GetState() override { return m_holds > 0 ? kTrue : kFalse; }
    void Enter() override { ++m_holds; }
    void Leave() override
    {
        if (m_holds > 0)
            --m_holds;
    }

private:
    int32_t m_holds = 0;
};

} // namespace

std::string RegisterApplicationStatePart(host::HostRegistrar& r)
{
    r.Implementation<CMainWindow>(kMainWindowImpl);
    r.Implementation<CModalDialogState>(kModalDialogStateImpl);
    r.AddIn(host::kApplicationBoss, {{IWindow::kDefaultIID.Get(), kMainWindowImpl.Get()}});
    r.AddIn(host::kSessionBoss, {{IModalDialogState::kDefaultIID.Get(), kModalDialogStateImpl.Get()}});
    return {};
}

} // namespace vistrel
