// The online service: the dispatcher of the component's functions with its
// reports and its offer to download a missing component, and the plug-in's
// one client, hidden message window and main window, which every boss's
// service shares. The component posts WM_USER to the message window from a
// thread of its own; the window's procedure then runs the component's
// pending work on the host's main thread, where the window's queue is
// pumped.
#include "Plug-ins/Online/Netherby/ComponentDownload.h"
#include "Plug-ins/Online/Netherby/IOnlineService.h"
#include "Plug-ins/Online/Netherby/NetherbyIDs.h"
#include "Plug-ins/Online/Netherby/OnlineMessages.h"
#include "Plug-ins/Online/Netherby/OnlineService.h"
#include "Plug-ins/Online/Netherby/WebComponentClient.h"

#include "Platform/Public/IApplicationState.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/LocaleIDConversionUtils.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Win32/MessageWindows.h"
#include "Platform/Win32/Paths.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <memory>
#include <new>

namespace {

using netherby::CWebComponentClient;

constexpr const char* kMessageWindowClass = "MarrowbyMessageProc";
constexpr uint32_t kBackgroundBrush = 6;
constexpr const char* kPublicKeyFileName = "Netherby.pem";
constexpr int32_t kApiLevel = 2;
constexpr int32_t kApplicationCode = 43;
constexpr size_t kApplicationNameBytes = 31;

// What the plug-in holds for all its bosses' services.
struct OnlineState {
    std::unique_ptr<CWebComponentClient> client;
    win32::HWND messageWindow = 0;
    win32::HWND mainWindow = 0;
};

OnlineState& State()
{
    static OnlineState state;
    return state;
}

win32::LRESULT MessageProcedure(win32::HWND window, uint32_t message, win32::WPARAM wParam, win32::LPARAM lParam)
{
    if (message == win32::WM_USER) {
        if (CWebComponentClient* client = State().client.get())
            client->DoPendingWork(0);
        return 0;
    }
    return win32::DefWindowProcA(window, message, wParam, lParam);
}

win32::HMODULE ModuleInstance()
{
    return win32::GetModuleHandleFromAddress(reinterpret_cast<const void*>(&MessageProcedure));
}

win32::HWND MainWindowOfHost()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IWindow> main(application, IWindow::kDefaultIID);
    return main ? main->GetNativeWindow() : 0;
}

std::string ApplicationName()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    ZelString name;
    if (application)
        application->GetApplicationName(&name);
    std::string text = name.GetPlatformString();
    if (text.size() > kApplicationNameBytes)
        text.resize(kApplicationNameBytes);
    return text;
}

// The public key downloads must be signed with: installed beside the plug-in.
std::string PublicKeyFile()
{
    const std::string module = win32::ToNativePath(GetPlugIn()->GetPlugInFile().GetPlatformString());
    const size_t slash = module.rfind('/');
    return slash == std::string::npos ? std::string() : module.substr(0, slash + 1) + kPublicKeyFileName;
}

win32::HWND MakeMessageWindow(win32::HWND parent)
{
    win32::WNDCLASSA c;
    c.lpfnWndProc = MessageProcedure;
    c.hInstance = ModuleInstance();
    c.hbrBackground = kBackgroundBrush;
    c.lpszClassName = kMessageWindowClass;
    // Registered once in the module instance: a second StartUp finds it.
    if (!win32::RegisterClassA(&c) && win32::GetLastError() != win32::ERROR_CLASS_ALREADY_EXISTS)
        return 0;
    return win32::CreateWindowExA(0, kMessageWindowClass, "", win32::WS_CHILD, 0, 0, 0, 0, parent, 0,
                                  ModuleInstance(), nullptr);
}

int32_t Run(CWebComponentClient& client, int32_t function, int32_t argument)
{
    const win32::HWND main = State().mainWindow;
    auto modal = [](auto body) {
        AcquireModalDialogState hold(gPlugInHost);
        return body();
    };
    switch (function) {
    case kOpenServicesHome: return modal([&] { return client.OpenHome(main, 0); });
    case kGeneralEntry: return client.SecondEntry(main, argument);
    case kOpenOnlineSettings: return modal([&] { return client.OpenSettings(main); });
    case kOpenTopIssues: return modal([&] { return client.OpenTopIssues(main); });
    case kOpenDownloadables: return modal([&] { return client.OpenDownloadables(main); });
    case kOpenCorporateNews: return client.OpenNews(main);
    default: return 1; // not enabled
    }
}

class COnlineService : public CZelImplementation<IOnlineService> {
public:
    explicit COnlineService(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t RunFunction(int32_t function, int32_t argument) override
    {
        CWebComponentClient* client = State().client.get();
        if (!client)
            return 0;
        if (function == kDoPendingWork) {
            client->DoPendingWork(0);
            return 0;
        }
        PlugInResourceAccess resources;
        int32_t result = Run(*client, function, argument);
        if (result == 0)
            return 0;
        if (result == netherby::kComponentMissing) {
            const int32_t answer = vistrel::CAlert::ModalAlert(ZelString(netherby::kDownloadQuestionKey),
                                                               ZelString("OK"), ZelString("Cancel"), ZelString(), 1, 0);
            if (answer != 1)
                return 0;
            result = client->DownloadAndReload();
            if (result == 0) {
                result = Run(*client, function, argument);
                if (result == netherby::kComponentMissing)
                    result = netherby::kDownloadRefused;
            }
            if (result == 0)
                return 0;
        }
        vistrel::CAlert::ErrorAlert(ZelString(netherby::MessageKeyOfCode(result)));
        return result;
    }
    bool16 HasNewDownloadables() override
    {
        CWebComponentClient* client = State().client.get();
        return client && client->HasNewDownloadables() ? kTrue : kFalse;
    }
    bool16 QueryLinkState(int32_t a, int32_t b) override
    {
        CWebComponentClient* client = State().client.get();
        return client && client->QueryLinkState(a, b) ? kTrue : kFalse;
    }
    void UpdateLinks(int32_t a, int32_t b) override
    {
        if (CWebComponentClient* client = State().client.get())
            (void)client->UpdateLinks(a, b);
    }
    int32_t OpenLink(int32_t index, bool16 secondMenu) override
    {
        CWebComponentClient* client = State().client.get();
        return client ? client->OpenLink(index, secondMenu != kFalse, State().mainWindow) : 0;
    }
    CWebComponentClient* GetClient() override { return State().client.get(); }
    void StartUp() override { netherby::StartOnlineService(); }
    void ShutDown() override { netherby::ShutDownOnlineService(); }
};

} // namespace

namespace netherby {

void StartOnlineService()
{
    OnlineState& state = State();
    if (state.client)
        return;
    state.mainWindow = MainWindowOfHost();
    if (!state.mainWindow)
        return;
    if (!state.messageWindow)
        state.messageWindow = MakeMessageWindow(state.mainWindow);

    PlugInResourceAccess resources;
    ClientSetup setup;
    setup.apiLevel = kApiLevel;
    setup.applicationCode = kApplicationCode;
    setup.applicationName = ApplicationName();
    setup.language = LocaleIDConversionUtils::GetRavelinLocale();
    ZelString font("WStartupScreenFontName");
    font.Translate();
    setup.interfaceFont = font.GetPlatformString();
    setup.pair[0] = 5, setup.pair[1] = 0;
    setup.quadruple[0] = 5, setup.quadruple[1] = 1, setup.quadruple[2] = 1, setup.quadruple[3] = 0;
    setup.publicKeyFile = PublicKeyFile();
    state.client.reset(new (std::nothrow) CWebComponentClient(setup));
    if (state.client)
        state.client->AttachWindow(state.messageWindow, 0);
}

void ShutDownOnlineService()
{
    OnlineState& state = State();
    if (state.messageWindow) {
        win32::DestroyWindow(state.messageWindow);
        win32::UnregisterClassA(kMessageWindowClass, ModuleInstance());
        state.messageWindow = 0;
    }
    if (state.client) {
        state.client->ShutDownComponent();
        state.client.reset();
    }
    state.mainWindow = 0;
}

} // namespace netherby

ZEL_REGISTER_IMPLEMENTATION(COnlineService, kOnlineServiceImpl)
