// The Glyphs panel plug-in's object: the text-panel library is loaded with
// it, so the library's classes (the font boxes, the servers) always have a
// host object, and unloaded after it.
#include "Shared/Quillet/QuilletPlugIn.h"

#include "PluginFrame/PlugIn.h"

namespace runeboard {

class RuneboardPlugIn final : public PlugIn {
public:
    bool16 Load(IZelUnknown* host) override
    {
        if (!quillet::GetQuilletPlugIn()->Load(host))
            return kFalse;
        return PlugIn::Load(host);
    }
    bool16 Unload() override
    {
        const bool16 unloaded = PlugIn::Unload();
        (void)quillet::GetQuilletPlugIn()->Unload();
        return unloaded;
    }
};

} // namespace runeboard

ZEL_PLUGIN_OBJECT(runeboard::RuneboardPlugIn)
