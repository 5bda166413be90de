// The adornment bosses the plug-in builds itself, and their recycling.
//
// A boss holds its three implementations (adornment shape, effect test and,
// for two of them, an ink report). Released bosses of a class are kept on a
// free list while the host's session runs (state 2) and reused; in state 1
// (undecided) the session's state decides at the next release; in state 0
// (off: after shut-down, or a session past running) they are deleted. Low
// memory (level 3 or more) empties the list.
#pragma once

#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/IStartup.h"
#include "Platform/Public/ImplementationGlue.h"
#include "Platform/Public/Utils.h"
#include "Required/Transparency/interfaces/IXPDocPrefs.h"

#include <atomic>
#include <memory>
#include <vector>

namespace transparency {

// What every boss of these classes answers about itself (IID 0x108fe).
class IXPBossClass : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x108fe};
    virtual ClassID GetBossClass() = 0;

protected:
    ~IXPBossClass() = default;
};

class XPBossPool;

class XPPooledBoss final : public IXPBossClass {
public:
    XPPooledBoss(ClassID cls, XPBossPool& pool) : m_class(cls), m_pool(pool) {}
    ~XPPooledBoss();
    XPPooledBoss(const XPPooledBoss&) = delete;
    XPPooledBoss& operator=(const XPPooledBoss&) = delete;

    IZelUnknown* QueryInterface(ZelIID iid) override;
    void AddRef() override { ++m_refs; }
    void Release() override;
    ClassID GetBossClass() override { return m_class; }

    // One implementation object of the boss and how it goes.
    struct Part {
        IZelUnknown* object = nullptr;
        void (*destroy)(IZelUnknown*) = nullptr;
    };
    template <class T>
    void Set(Part& part)
    {
        part = {ImplementationGlue<T>::Create(static_cast<IXPBossClass*>(this)), &ImplementationGlue<T>::Destroy};
    }
    Part shape, test, inks;

private:
    friend class XPBossPool;
    const ClassID m_class;
    XPBossPool& m_pool;
    std::atomic<int32_t> m_refs{0};
};

class XPBossPool {
public:
    using Make = void (*)(XPPooledBoss& boss);
    XPBossPool(ClassID cls, Make make) : m_class(cls), m_make(make) {}
    // A boss with one reference: the newest of the free list, or a new one.
    IZelUnknown* Create();
    // The last reference went.
    void Released(XPPooledBoss* boss);
    int32_t State() const { return m_state; }
    size_t Pooled() const { return m_free.size(); }
    // The host shuts down: no more recycling.
    void ShutDown();
    void LowMemory(int32_t level);

private:
    static void OnShutdown(void* pool);
    static void OnMemory(void* pool, int32_t level);
    void Empty();

    const ClassID m_class;
    const Make m_make;
    int32_t m_state = 1; // 1 undecided, 2 recycling, 0 off
    bool m_notifiers = false;
    std::vector<XPPooledBoss*> m_free;
};

} // namespace transparency
