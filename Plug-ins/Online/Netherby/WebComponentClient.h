// The online services' client of the shared web component: finds the
// library in the component folder, loads it through the component loader
// (a guarded waiting update swapped in first, the version gate for the API
// level), makes one instance and forwards each online function to it.
//
// Failures to load do not stop creation: the client keeps the code as its
// status and every function answers 4 (or the status's own 0, 9, 20, 148),
// so that the online service offers the download. Every operation puts the
// process's current folder back, as the component moves it.
#pragma once

#include "Platform/Ravelin/Ravelin.h"

#include <cstdint>
#include <string>

namespace netherby {

// Results of the functions beyond the component's own.
inline constexpr int32_t kComponentMissing = 4;
inline constexpr int32_t kFolderUnusable = 107; // the component folder cannot be prepared

// The second-generation factory serves API levels 1 to this.
inline constexpr int32_t kHighestSecondGeneration = 5;

struct ClientSetup {
    int32_t apiLevel = 5;
    int32_t applicationCode = 0;
    std::string applicationName;
    int32_t language = 10;
    std::string interfaceFont;
    int32_t pair[2] = {5, 0};
    int32_t quadruple[4] = {5, 1, 1, 0};
    // The public key that downloads must be signed with (native path), and
    // where they come from.
    std::string publicKeyFile;
    std::string contentBaseAddress;
};

class CWebComponentClient {
public:
    explicit CWebComponentClient(const ClientSetup& setup);
    ~CWebComponentClient();
    CWebComponentClient(const CWebComponentClient&) = delete;
    CWebComponentClient& operator=(const CWebComponentClient&) = delete;

    // 0 with an instance, else the code of the last load.
    int32_t Status() const { return m_status; }
    // The record as the component is handed it.
    const ravelin::RavelinAppInfo& AppInfo() const { return m_info; }

    int32_t OpenHome(uint32_t parentWindow, int32_t value);
    // The component's second general entry: GoToURL with the parent window
    // and no address, which opens the services' home page.
    int32_t SecondEntry(uint32_t parentWindow, int32_t value);
    int32_t OpenSettings(uint32_t parentWindow);
    int32_t OpenTopIssues(uint32_t parentWindow);
    int32_t OpenDownloadables(uint32_t parentWindow);
    int32_t OpenLink(int32_t index, bool secondMenu, uint32_t parentWindow);
    int32_t OpenNews(uint32_t parentWindow);
    int32_t UpdateLinks(int32_t a, int32_t b);

    bool HasNewDownloadables();
    int16_t QueryLinkState(int32_t a, int32_t b);
    void AttachWindow(uint32_t window, int32_t value);
    void DoPendingWork(int32_t value);
    void ShutDownComponent();

    // Unloads the instance, downloads the library, loads it again and
    // answers the new instance's confirmation (slot 5); the download's code
    // when it fails. A download that succeeded but left no usable library
    // answers 0: the status keeps the load's code.
    int32_t DownloadAndReload();

private:
    void LocateAndLoad();
    void Unload();
    template <class Body>
    int32_t Function(bool checkLevel, bool secondEntry, Body body);
    bool Callable() const { return m_info.version > 0 && m_instance; }

    ravelin::RavelinAppInfo m_info{};
    int32_t m_pair[2] = {5, 0};
    int32_t m_quadruple[4] = {5, 1, 1, 0};
    std::string m_publicKeyFile;
    std::string m_contentBaseAddress;
    int32_t m_status = 0;
    ravelin::RavelinInstance* m_instance = nullptr;
};

} // namespace netherby
