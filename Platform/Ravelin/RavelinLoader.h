// The callers' side of the web component: loading its library by path,
// swapping in a waiting update first, the version gate, and the count of
// the instances that hold the library. The transport's binding and the
// online services' client each keep one loader for their module.
//
// Interface levels: level 1 up to the caller's highest second-generation
// level are served by the factory CreateRavelin_2_Instance (and destroyed
// by DestroyRavelin_2_Instance); any other level by the first generation's
// pair. For levels from 2 up, a library whose file version is 2.x must be
// at least 2.1 (level 2), 2.5 (3), 2.6 (4), 2.7 (5) or 2.8 (6); a library
// of another major version, or whose version cannot be read, is accepted.
//
// A waiting update (the library's path with ".tmp" appended) replaces the
// library when the library is loaded next, but only when it is a regular
// file owned by this user or root that no one else may write; any other
// copy is left where it is and reported (RefusedUpdate).
#pragma once

#include "Platform/Ravelin/Ravelin.h"
#include "Platform/Win32/Modules.h"

#include <cstdint>
#include <string>

namespace ravelin {

inline constexpr int32_t kLoadFailed = 100; // the library file cannot be loaded
inline constexpr int32_t kTooOld = 101;     // no factory, or the library is too old for the level

// The lowest 2.x minor version a level needs; 0 for levels that take any.
int32_t LowestMinorVersion(int32_t level);
// 0 when the library file may serve the level, else kTooOld. Levels above
// highestSecondGeneration are not gated.
int32_t CheckFileVersion(const std::string& nativePath, int32_t level, int32_t highestSecondGeneration);

class ComponentLoader {
public:
    // who names the caller in the line written about a refused update.
    ComponentLoader(const char* who, int32_t highestSecondGeneration);
    ~ComponentLoader();
    ComponentLoader(const ComponentLoader&) = delete;
    ComponentLoader& operator=(const ComponentLoader&) = delete;

    // Loads the library at the native path unless it is loaded, checks it
    // for the level and gives its factory; counts one more instance on
    // success. 0, kLoadFailed (also for an empty path: nothing is loaded by
    // a bare name) or kTooOld; a refused library is unloaded again unless
    // instances hold it.
    [[nodiscard]] int32_t Acquire(const std::string& nativePath, int32_t level, CreateInstanceFn& create);
    // Destroys the instance (null: the factory gave none) with the destroy
    // entry point of the level it was acquired for and counts it gone; the
    // library is freed with the last instance. 0, or kTooOld when the
    // library has no destroy entry point (the instance is then lost).
    int32_t Release(RavelinInstance* instance, int32_t level);

    bool IsLoaded() const { return m_library != nullptr; }
    int32_t Instances() const { return m_instances; }
    // The waiting update last left alone; empty when none was.
    const std::string& RefusedUpdate() const { return m_refusedUpdate; }

private:
    bool IsSecondGeneration(int32_t level) const { return level >= 1 && level <= m_highestSecondGeneration; }
    void InstallWaitingUpdate(const std::string& nativePath);
    void FreeWhenUnused();

    const char* m_who;
    int32_t m_highestSecondGeneration;
    win32::HMODULE m_library = nullptr;
    int32_t m_instances = 0;
    std::string m_refusedUpdate;
};

} // namespace ravelin
