// The schemas of the loaded plug-ins (utility 0xfe25): the layouts of their
// schema-based data by format version, from each plug-in's own Schema and
// SchemaHistory resources.
#include "Platform/Host/Database/DatabasePart.h"

#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/ContentIterators.h"
#include "Platform/Public/ZelImplementation.h"

#include <utility>

namespace host {

namespace {

// Finds the layout that applied at a given format version: it settles which plug-in to ask, scans
// that plug-in's resources and keeps the highest version not above the one asked for. With layouts
// at 3.0, 4.1 and 5.0, a request for 4.2 gets 4.1. Nothing is cached between calls, and when none
// fits, the caller's fields are left untouched.
class CSchemaUtils : public CZelImplementation<ISchemaUtils> {
public:
    explicit CSchemaUtils(IZelUnknown* boss) : CZelImplementation(boss) {}

    bool16 FindSchema(uint16_t kind, uint32_t id, const VersionID& version, SchemaFields& out) override
    {
        PlugInHost* host = HostOf(this);
        if (!host || kind > 1)
            return kFalse;
        // The plug-in that wrote the data, else the one that owns the ID now.
        PluginID plugin = version.plugin;
        // Kind 0 takes the ID as an implementation and kind 1 as a class, so each has its own way
        // to an owner when the version names no plug-in.
        if (plugin == kInvalidPlugin && kind == 0)
            plugin = host->Model().PlugInOf(ImplementationID(id));
        IClassInfo* info = plugin == kInvalidPlugin && kind == 1 ? host->Model().QueryClassInfo(ClassID(id)) : nullptr;
        if (info)
            plugin = info->GetPlugIn();
        const LoadedPlugIn* p = host->Find(plugin);
        if (!p)
            return kFalse;
        // Negative parts count as 0, since a direct cast to unsigned would turn -1 into a huge
        // limit that admits every layout.
        const std::pair<uint32_t, uint32_t> limit(uint32_t(std::max<int16_t>(version.major, 0)),
                                                  uint32_t(std::max<int16_t>(version.minor, 0)));
        bool found = false;
        std::pair<uint32_t, uint32_t> best;
        auto consider = [&](uint32_t major, uint32_t minor, const SchemaFields& fields) {
            const std::pair<uint32_t, uint32_t> at(major, minor);
            // Pairs compare major first, then minor. On equal versions the resource met first
            // stays.
            if (at > limit || (found && at <= best))
                return;
            found = true;
            best = at;
            out = fields;
        };
        for (const PlugInResource& r : p->resources) {
            if (const auto* schema = std::get_if<zelres::Schema>(&r.content)) {
                if (schema->kind == kind && schema->id == id)
                    consider(schema->major, schema->minor, schema->fields);
            } else if (const auto* history = std::get_if<zelres::SchemaHistory>(&r.content); history && kind == 0) {
                // One history resource can hold entries for several implementations and versions,
                // so every entry is tried.
                for (const zelres::SchemaHistoryEntry& e : history->entries)
                    if (e.impl == id)
                        consider(e.major, e.minor, e.fields);
            }
        }
        return found ? kTrue : kFalse;
    }
};

} // namespace

void RegisterSchemas(HostRegistrar& r)
{
    r.Implementation<CSchemaUtils>(kSchemaUtilsImpl);
    r.AddIn(kUtilsBoss, {{ISchemaUtils::kDefaultIID.Get(), kSchemaUtilsImpl.Get()}});
}

} // namespace host
