/*
 * Gives out bosses whose parts share one reference count, and parks them for reuse when the last
 * reference goes. Create hands out a boss with one reference, Release passes it back to its pool
 * at zero, and Released either deletes it or puts it on the free list according to the pool's
 * state. The host's shutdown and low-memory notifiers reach the pool through static functions that
 * get it as their context pointer.
 */
#include "Required/Transparency/drawing/XPPooledBoss.h"

#include "Platform/Public/InterfacePtr.h"

namespace transparency {

XPPooledBoss::~XPPooledBoss()
{
    // Set fills object and destroy together, so a null object marks a part this class never had,
    // such as the ink report.
    for (Part* p : {&shape, &test, &inks})
        if (p->object)
            p->destroy(p->object);
}

IZelUnknown* XPPooledBoss::QueryInterface(ZelIID iid)
{
    IZelUnknown* answer = nullptr;
    if (iid == IID_IZELUNKNOWN || iid == IXPBossClass::kDefaultIID)
        answer = static_cast<IXPBossClass*>(this);
    else if (iid == IAdornmentShape::kDefaultIID)
        answer = shape.object;
    else if (iid == IXPEffectTest::kDefaultIID)
        answer = test.object;
    else if (iid == IInkReport::kDefaultIID)
        answer = inks.object;
    // The reference is counted on the boss even when the answer is one of its parts.
    if (answer)
        AddRef();
    return answer;
}

void XPPooledBoss::Release()
{
    // Released may delete the boss, so no member may be touched after this call.
    if (--m_refs == 0)
        m_pool.Released(this);
}

IZelUnknown* XPBossPool::Create()
{
    XPPooledBoss* boss = nullptr;
    if (m_state == 2 && !m_free.empty()) {
        boss = m_free.back();
        m_free.pop_back();
    } else {
        boss = new XPPooledBoss(m_class, *this);
        m_make(*boss);
    }
    // New and recycled bosses both arrive here with a count of zero, so one AddRef gives the
    // caller its single reference.
    boss->AddRef();
    return static_cast<IXPBossClass*>(boss);
}

void XPBossPool::Released(XPPooledBoss* boss)
{
    if (m_state == 1) {
        Utils<IHostNotifiers> host;
        // With no host the value 3 turns recycling off for good. A state below 2 leaves the pool
        // undecided, and this boss is deleted.
        const int32_t session = host ? host->GetSessionState() : 3;
        if (session > 2)
            m_state = 0;
        else if (session == 2)
            m_state = 2;
    }
    if (m_state != 2) {
        delete boss;
        return;
    }
    // Registered when the first boss is parked. The flag stays set through low memory, so later
    // releases don't register again.
    if (!m_notifiers) {
        if (Utils<IHostNotifiers> host; host) {
            host->AddShutdownNotifier(&OnShutdown, this);
            host->AddMemoryNotifier(&OnMemory, this);
            m_notifiers = true;
        }
    }
    m_free.push_back(boss);
}

void XPBossPool::Empty()
{
    for (XPPooledBoss* b : m_free)
        delete b;
    m_free.clear();
}

void XPBossPool::ShutDown()
{
    // Turned off before the list is emptied, so bosses still in use are deleted when they are
    // released later.
    m_state = 0;
    if (m_notifiers)
        if (Utils<IHostNotifiers> host; host)
            host->RemoveMemoryNotifier(&OnMemory, this);
    m_notifiers = false;
    Empty();
}

void XPBossPool::LowMemory(int32_t level)
{
    if (level < 3)
        return;
    Empty();
    // Recycling is not ended: the next release asks for the session state again. A pool that is
    // off stays off.
    if (m_state == 2)
        m_state = 1;
}

void XPBossPool::OnShutdown(void* pool) { static_cast<XPBossPool*>(pool)->ShutDown(); }
void XPBossPool::OnMemory(void* pool, int32_t level) { static_cast<XPBossPool*>(pool)->LowMemory(level); }

ClassID AdornmentClassOf(IZelUnknown* adornment)
{
    InterfacePtr<IXPBossClass> own(adornment, IXPBossClass::kDefaultIID);
    return own ? own->GetBossClass() : kInvalidClass;
}

} // namespace transparency
