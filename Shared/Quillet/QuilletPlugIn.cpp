// The library's plug-in object and the host object its classes use.
#include "Shared/Quillet/QuilletPlugIn.h"

#include "PluginFrame/PlugIn.h"

namespace quillet {

// Keeps one shared, load-counted holder of the host, which PlugInWithQuillet loads before its base
// and unloads after it, so that QuilletHost still finds the host after, say, two loads and one
// unload.
bool16 QuilletPlugIn::Load(IZelUnknown* host)
{
    if (!host)
        return kFalse;
    m_host = host;
    ++m_loads;
    return kTrue;
}

bool16 QuilletPlugIn::Unload()
{
    if (m_loads == 0)
        return kFalse;
    if (--m_loads == 0)
        m_host = nullptr;
    return kTrue;
}

QuilletPlugIn* GetQuilletPlugIn()
{
    static QuilletPlugIn instance;
    return &instance;
}

bool16 PlugInWithQuillet::Load(IZelUnknown* host)
{
    if (!GetQuilletPlugIn()->Load(host))
        return kFalse;
    return PlugIn::Load(host);
}

bool16 PlugInWithQuillet::Unload()
{
    // The base goes first, while the library's host is still held; its answer alone is returned.
    const bool16 unloaded = PlugIn::Unload();
    (void)GetQuilletPlugIn()->Unload();
    return unloaded;
}

IZelUnknown* QuilletHost()
{
    IZelUnknown* own = GetQuilletPlugIn()->GetHost();
    return own ? own : gPlugInHost;
}

} // namespace quillet
