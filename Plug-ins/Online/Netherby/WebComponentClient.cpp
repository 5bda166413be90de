#include "Plug-ins/Online/Netherby/WebComponentClient.h"

#include "Plug-ins/Online/Netherby/ComponentDownload.h"
#include "Plug-ins/Online/Netherby/ComponentFolder.h"
#include "Plug-ins/Online/Netherby/CurrentFolder.h"

#include "Platform/Ravelin/RavelinLoader.h"
#include "Platform/Win32/Paths.h"

#include <cstring>

namespace netherby {

namespace {

using ravelin::RavelinInstance;
using ravelin::Slot;

// The process's hold on the library, for every client of this plug-in.
ravelin::ComponentLoader& Loader()
{
    static ravelin::ComponentLoader loader("Netherby", kHighestSecondGeneration);
    return loader;
}

void CopyText(char* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// Results the component may give back as they are; any other is "missing".
bool PassesOn(int32_t result, bool secondEntry)
{
    return result == 0 || result == 9 || result == 148 || (!secondEntry && result == 20);
}

} // namespace

CWebComponentClient::CWebComponentClient(const ClientSetup& setup)
    : m_publicKeyFile(setup.publicKeyFile), m_contentBaseAddress(setup.contentBaseAddress)
{
    CurrentFolderKeeper keep;
    m_info.version = setup.apiLevel;
    m_info.application = setup.applicationCode;
    CopyText(m_info.name, sizeof m_info.name, setup.applicationName);
    m_info.language = setup.language;
    CopyText(m_info.interfaceFont, sizeof m_info.interfaceFont, setup.interfaceFont);
    std::memcpy(m_pair, setup.pair, sizeof m_pair);
    std::memcpy(m_quadruple, setup.quadruple, sizeof m_quadruple);
    LocateAndLoad();
}

CWebComponentClient::~CWebComponentClient()
{
    CurrentFolderKeeper keep;
    Unload();
}

void CWebComponentClient::LocateAndLoad()
{
    m_instance = nullptr;
    std::string folder;
    if (FindComponentFolder(folder) != 0) {
        m_status = kFolderUnusable;
        return;
    }
    // Without a folder there is no path: nothing is loaded by a bare name.
    const std::string path = folder.empty() ? std::string() : win32::ToNativePath(folder + "\\" + kLibraryFileName);
    ravelin::CreateInstanceFn create = nullptr;
    m_status = Loader().Acquire(path, m_info.version, create);
    if (m_status == 9)
        m_status = kComponentMissing;
    if (m_status != 0)
        return;
    try {
        m_instance = create();
        if (m_instance)
            Slot<ravelin::InitializeFn>(m_instance, ravelin::kSlotInitialize)(m_instance, &m_info, m_pair, m_quadruple);
    } catch (...) {
        // The component failed inside: it is not used.
    }
    if (!m_instance) {
        (void)Loader().Release(nullptr, m_info.version);
        m_status = ravelin::kRavelinError;
    }
}

void CWebComponentClient::Unload()
{
    if (!m_instance)
        return;
    RavelinInstance* instance = m_instance;
    m_instance = nullptr;
    try {
        (void)Loader().Release(instance, m_info.version);
    } catch (...) {
    }
}

template <class Body>
int32_t CWebComponentClient::Function(bool checkLevel, bool secondEntry, Body body)
{
    CurrentFolderKeeper keep;
    if (checkLevel && m_info.version <= 0)
        return kComponentMissing;
    int32_t result = m_status;
    if (m_instance) {
        try {
            result = body(m_instance);
        } catch (...) {
            result = ravelin::kRavelinError;
        }
    }
    return PassesOn(result, secondEntry) ? result : kComponentMissing;
}

int32_t CWebComponentClient::OpenHome(uint32_t parent, int32_t value)
{
    return Function(false, false, [&](RavelinInstance* i) {
        return Slot<ravelin::OpenHomeFn>(i, ravelin::kSlotOpenHome)(i, parent, value);
    });
}

int32_t CWebComponentClient::SecondEntry(uint32_t parent, int32_t)
{
    // The value is a 32-bit number here: it cannot carry an address.
    return Function(false, true, [&](RavelinInstance* i) {
        return Slot<ravelin::GoToURLFn>(i, ravelin::kSlotGoToURL)(i, static_cast<int32_t>(parent), nullptr);
    });
}

int32_t CWebComponentClient::OpenSettings(uint32_t parent)
{
    return Function(true, false, [&](RavelinInstance* i) {
        return Slot<ravelin::OpenPageFn>(i, ravelin::kSlotOpenSettings)(i, parent);
    });
}

int32_t CWebComponentClient::OpenTopIssues(uint32_t parent)
{
    return Function(true, false, [&](RavelinInstance* i) {
        return Slot<ravelin::OpenPageFn>(i, ravelin::kSlotOpenTopIssues)(i, parent);
    });
}

int32_t CWebComponentClient::OpenDownloadables(uint32_t parent)
{
    return Function(true, false, [&](RavelinInstance* i) {
        return Slot<ravelin::OpenPageFn>(i, ravelin::kSlotOpenDownloadables)(i, parent);
    });
}

int32_t CWebComponentClient::OpenLink(int32_t index, bool secondMenu, uint32_t parent)
{
    return Function(true, false, [&](RavelinInstance* i) {
        return Slot<ravelin::OpenLinkFn>(i, ravelin::kSlotOpenLink)(i, index, secondMenu ? 1 : 0, parent);
    });
}

int32_t CWebComponentClient::OpenNews(uint32_t parent)
{
    return Function(true, false, [&](RavelinInstance* i) {
        return Slot<ravelin::OpenPageFn>(i, ravelin::kSlotOpenNews)(i, parent);
    });
}

int32_t CWebComponentClient::UpdateLinks(int32_t a, int32_t b)
{
    return Function(true, false, [&](RavelinInstance* i) {
        Slot<ravelin::UpdateLinksFn>(i, ravelin::kSlotUpdateLinks)(i, a, b);
        return 0;
    });
}

bool CWebComponentClient::HasNewDownloadables()
{
    CurrentFolderKeeper keep;
    try {
        return Callable() &&
               (Slot<ravelin::HasNewDownloadablesFn>(m_instance, ravelin::kSlotHasNewDownloadables)(m_instance) & 0xff);
    } catch (...) {
        return false;
    }
}

int16_t CWebComponentClient::QueryLinkState(int32_t a, int32_t b)
{
    CurrentFolderKeeper keep;
    try {
        return Callable() ? Slot<ravelin::LinkStateFn>(m_instance, ravelin::kSlotLinkState)(m_instance, a, b) : 0;
    } catch (...) {
        return 0;
    }
}

void CWebComponentClient::AttachWindow(uint32_t window, int32_t value)
{
    CurrentFolderKeeper keep;
    try {
        if (Callable())
            Slot<ravelin::AttachWindowFn>(m_instance, ravelin::kSlotAttachWindow)(m_instance, window, value);
    } catch (...) {
    }
}

void CWebComponentClient::DoPendingWork(int32_t value)
{
    CurrentFolderKeeper keep;
    try {
        if (Callable())
            Slot<ravelin::DoPendingWorkFn>(m_instance, ravelin::kSlotDoPendingWork)(m_instance, value);
    } catch (...) {
    }
}

void CWebComponentClient::ShutDownComponent()
{
    CurrentFolderKeeper keep;
    try {
        if (Callable())
            Slot<ravelin::ShutDownFn>(m_instance, ravelin::kSlotShutDown)(m_instance);
    } catch (...) {
    }
}

int32_t CWebComponentClient::DownloadAndReload()
{
    CurrentFolderKeeper keep;
    Unload();
    if (m_contentBaseAddress.empty())
        m_contentBaseAddress = GetContentBaseAddress();
    const int32_t downloaded = DownloadComponent(m_contentBaseAddress, m_publicKeyFile);
    // Loaded again either way: a failed download leaves the library that was.
    LocateAndLoad();
    if (downloaded != 0)
        return downloaded;
    if (!m_instance)
        return 0;
    try {
        return Slot<ravelin::ConfirmInstallationFn>(m_instance, ravelin::kSlotConfirmInstallation)(m_instance);
    } catch (...) {
        return ravelin::kRavelinError;
    }
}

} // namespace netherby
