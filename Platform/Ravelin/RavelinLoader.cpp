#include "Platform/Ravelin/RavelinLoader.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/Security.h"
#include "Platform/Win32/VersionStamp.h"

#include <array>
#include <cstdio>

namespace ravelin {

int32_t LowestMinorVersion(int32_t level)
{
    static const int32_t minimum[] = {0, 0, 1, 5, 6, 7, 8};
    return level >= 2 && level <= 6 ? minimum[level] : 0;
}

int32_t CheckFileVersion(const std::string& nativePath, int32_t level, int32_t highestSecondGeneration)
{
    if (level < 2 || level > highestSecondGeneration)
        return 0;
    std::array<uint16_t, 4> stamp{};
    if (win32::GetFileVersionStamp(nativePath, stamp) && stamp[0] == 2 && stamp[1] < LowestMinorVersion(level))
        return kTooOld;
    return 0;
}

ComponentLoader::ComponentLoader(const char* who, int32_t highestSecondGeneration)
    : m_who(who), m_highestSecondGeneration(highestSecondGeneration)
{
}

ComponentLoader::~ComponentLoader()
{
    // Instances still alive keep the library mapped, as their code is in it.
    if (m_library && m_instances == 0)
        win32::FreeLibrary(m_library);
}

void ComponentLoader::InstallWaitingUpdate(const std::string& path)
{
    const std::string waiting = path + ".tmp";
    if (win32::GetFileAttributesA(waiting.c_str()) == win32::INVALID_FILE_ATTRIBUTES)
        return;
    if (!win32::IsFileGuardedFromOthers(waiting.c_str())) {
        m_refusedUpdate = waiting;
        std::fprintf(stderr, "%s: the waiting update %s is not installed: it must be owned by this user or root "
                             "and writable by no one else\n", m_who, waiting.c_str());
        return;
    }
    // One rename: the library is never missing, and a failure leaves both.
    (void)win32::MoveFileExA(waiting.c_str(), path.c_str(), win32::MOVEFILE_REPLACE_EXISTING);
}

void ComponentLoader::FreeWhenUnused()
{
    if (m_instances == 0 && m_library) {
        win32::FreeLibrary(m_library);
        m_library = nullptr;
    }
}

int32_t ComponentLoader::Acquire(const std::string& path, int32_t level, CreateInstanceFn& create)
{
    create = nullptr;
    if (!m_library) {
        if (path.empty() || path.front() != '/')
            return kLoadFailed;
        InstallWaitingUpdate(path);
        m_library = win32::LoadLibraryA(path.c_str());
        if (!m_library)
            return kLoadFailed;
    }
    const char* name = IsSecondGeneration(level) ? "CreateRavelin_2_Instance" : "CreateRavelin_1_Instance";
    create = reinterpret_cast<CreateInstanceFn>(win32::GetProcAddress(m_library, name));
    const int32_t status = !create ? kTooOld : CheckFileVersion(path, level, m_highestSecondGeneration);
    if (status != 0) {
        create = nullptr;
        FreeWhenUnused();
        return status;
    }
    ++m_instances;
    return 0;
}

int32_t ComponentLoader::Release(RavelinInstance* instance, int32_t level)
{
    if (m_instances > 0)
        --m_instances;
    if (!m_library)
        return 0;
    int32_t status = 0;
    if (instance) {
        const char* name = IsSecondGeneration(level) ? "DestroyRavelin_2_Instance" : "DestroyRavelin_1_Instance";
        if (auto destroy = reinterpret_cast<DestroyInstanceFn>(win32::GetProcAddress(m_library, name)))
            destroy(instance);
        else
            status = kTooOld;
    }
    FreeWhenUnused();
    return status;
}

} // namespace ravelin
