// The text-panel library's own plug-in object. A plug-in that links the
// library loads it at the start of its own Load (GetQuilletPlugIn()->Load)
// and unloads it in its Unload; the library's classes then ask the host
// object it keeps for the session, the application and host services.
// Loads are counted: the host object is cleared at the last Unload.
#pragma once

#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/PlugIn.h"

namespace quillet {

class QuilletPlugIn {
public:
    // Keeps the host object; false (nothing kept) for none.
    bool16 Load(IZelUnknown* host);
    // Clears it at the last Unload; false when it was not loaded.
    bool16 Unload();
    IZelUnknown* GetHost() const { return m_host; }
    int32_t LoadCount() const { return m_loads; }

private:
    IZelUnknown* m_host = nullptr; // no reference: the host outlives its plug-ins
    int32_t m_loads = 0;
};

QuilletPlugIn* GetQuilletPlugIn();

// The plug-in object of a plug-in that links the library: it loads the
// library's plug-in object first and itself only when that answered true,
// and unloads the library after itself.
class PlugInWithQuillet : public PlugIn {
public:
    bool16 Load(IZelUnknown* host) override;
    bool16 Unload() override;
};

// The host object the library's classes use: the library's own while it is
// loaded, else the host object of the module that links it.
IZelUnknown* QuilletHost();

} // namespace quillet
