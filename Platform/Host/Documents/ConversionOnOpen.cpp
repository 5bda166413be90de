// Opening a file written with older formats: before anything of it is read,
// its stored data are brought up to the loaded plug-ins' formats.
//
// By the stored versions: every conversion a provider of the conversion
// service (0x7f02a) offers whose source version some section is in runs, in
// turn, until no section is left in a version any conversion starts from
// (each step moves its sections on and runs once, so the passes end). A step drops or
// renames the classes the provider names, drops its removed
// implementations, converts the implementations it names through the
// provider and relabels the plug-in's other sections of that version. Then
// every section still older than its plug-in's format whose layout the
// plug-in describes (its schemas, 600, and its schema history, 605) is read
// in its old layout and written in the current one (SchemaUtil::Conform).
// Sections with no layout keep their version: their implementation reads
// its own older data through the stream's version.
#include "Platform/Host/Documents/DocumentsPart.h"

#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Public/ContentIterators.h"
#include "Platform/Public/IConversionProvider.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <set>
#include <tuple>

namespace host {

namespace {

struct Section {
    UID uid;
    ClassID cls;
    ImplementationID impl;
    VersionID version;
};

std::vector<Section> Sections(const DataBase& db)
{
    std::vector<Section> out;
    db.ForEachStoredSection([&](UID uid, ClassID cls, ImplementationID impl, const VersionID& version) {
        out.push_back({uid, cls, impl, version});
    });
    return out;
}

// One conversion step of one provider over every section in its source
// version. Empty text, or why the document cannot be converted.
std::string RunStep(DataBase& db, IConversionProvider* provider, int32_t n, const VersionID& from, const VersionID& to)
{
    std::set<uint32_t> removed;
    for (int32_t i = 0; i < provider->CountRemovedImplementations(n); ++i)
        removed.insert(provider->GetNthRemovedImplementation(n, i).Get());
    // Classes first, every record's (an object of a removed class may hold
    // no data at all).
    for (const auto& [uid, cls] : db.StoredRecords()) {
        const int32_t what = provider->ShouldConvertClass(cls, nullptr, n);
        if (what == IConversionProvider::kNoConversion)
            continue;
        ClassID to = kInvalidClass;
        if (what != IConversionProvider::kRemoveClass)
            provider->ConvertClassID(&to, cls, nullptr, n);
        if (to != cls)
            db.ConvertStoredClass(uid, to);
    }
    for (const Section& s : Sections(db)) {
        if (s.version != from || !db.IsValidUID(s.uid))
            continue;
        std::vector<uint8_t> bytes;
        if (!db.StoredSection(s.uid, s.impl, bytes))
            continue;
        if (removed.count(s.impl.Get())) {
            db.ConvertStoredSection(s.uid, s.impl, nullptr, to);
            continue;
        }
        if (!provider->ShouldConvertImplementation(s.impl, nullptr, n)) {
            db.ConvertStoredSection(s.uid, s.impl, &bytes, to);
            continue;
        }
        std::vector<uint8_t> converted;
        MemoryStream in{std::span<const uint8_t>(bytes)}, out(&converted);
        in.SetDataBase(&db);
        out.SetDataBase(&db);
        ImplementationID outImpl = s.impl;
        provider->ConvertImplementationData(&outImpl, s.impl, nullptr, n, int32_t(bytes.size()), &in, &out, nullptr);
        if (out.GetStreamState() != kStreamStateGood || in.GetStreamState() == kStreamStateFailed)
            return "object " + std::to_string(s.uid.Get()) + ": the data of implementation " + std::to_string(s.impl.Get()) +
                   " cannot be converted from format " + std::to_string(from.major) + "." + std::to_string(from.minor);
        if (outImpl != s.impl)
            db.ConvertStoredSection(s.uid, s.impl, nullptr, to);
        if (outImpl != kInvalidImpl)
            db.ConvertStoredSection(s.uid, outImpl, &converted, to);
    }
    return {};
}

// The sections still older than their plug-in's format, read in the layout
// of their version and written in the current one.
std::string ConformToSchemas(DataBase& db, const SchemaSource& schemas)
{
    Utils<ISchemaUtils> layouts;
    if (!layouts)
        return {};
    for (const Section& s : Sections(db)) {
        const VersionID now = schemas.CurrentVersion(s.impl);
        if (s.version.plugin != now.plugin || !(s.version < now))
            continue;
        SchemaFields old, current;
        if (!layouts->FindSchema(0, s.impl.Get(), s.version, old) || !layouts->FindSchema(0, s.impl.Get(), now, current))
            continue;
        std::vector<uint8_t> bytes, written;
        if (!db.StoredSection(s.uid, s.impl, bytes))
            continue;
        MemoryStream in{std::span<const uint8_t>(bytes)}, out(&written);
        in.SetDataBase(&db);
        out.SetDataBase(&db);
        SchemaRecord record;
        SchemaReadIterator reader(old, &in);
        if (!reader.Read(record))
            return "object " + std::to_string(s.uid.Get()) + ": the data of implementation " + std::to_string(s.impl.Get()) +
                   " do not match their format " + std::to_string(s.version.major) + "." + std::to_string(s.version.minor);
        SchemaBasedWriteIterator writer(&out);
        if (!writer.Write(SchemaUtil::Conform(record, current)))
            return "object " + std::to_string(s.uid.Get()) + ": the data of implementation " + std::to_string(s.impl.Get()) +
                   " cannot be written in the current format";
        db.ConvertStoredSection(s.uid, s.impl, &written, now);
    }
    return {};
}

} // namespace

std::string ConvertOnOpen(DataBase& db, IK2ServiceRegistry* registry, const SchemaSource& schemas, bool* converted)
{
    if (converted)
        *converted = false;
    std::vector<InterfacePtr<IConversionProvider>> providers;
    for (int32_t i = 0; registry && i < registry->GetServiceProviderCount(kConversionService); ++i) {
        InterfacePtr<IK2ServiceProvider> service(registry->QueryNthServiceProvider(kConversionService, i));
        if (InterfacePtr<IConversionProvider> provider{service, IConversionProvider::kDefaultIID})
            providers.push_back(std::move(provider));
    }
    // Every step moves its sections to another version and each (provider,
    // step) runs at most once, so the passes end when none applies, even for
    // steps that go round in circles. A step need not go to a higher number:
    // development formats were numbered apart from the releases (0.307
    // came before 0.12).
    std::set<std::tuple<size_t, int32_t>> ran;
    for (bool progress = true; progress;) {
        progress = false;
        std::set<VersionID> present;
        for (const Section& s : Sections(db))
            present.insert(s.version);
        for (size_t p = 0; p < providers.size(); ++p) {
            for (int32_t n = 0; n < providers[p]->CountConversions(); ++n) {
                VersionID from, to;
                providers[p]->GetNthConversion(n, &from, &to);
                if (!present.count(from) || from == to || !ran.insert({p, n}).second)
                    continue;
                if (std::string error = RunStep(db, providers[p].get(), n, from, to); !error.empty())
                    return error;
                progress = true;
                if (converted)
                    *converted = true;
            }
        }
    }
    const std::vector<Section> before = Sections(db);
    if (std::string error = ConformToSchemas(db, schemas); !error.empty())
        return error;
    if (converted && !*converted) {
        const std::vector<Section> after = Sections(db);
        for (size_t i = 0; i < before.size() && i < after.size() && !*converted; ++i)
            *converted = before[i].version != after[i].version;
    }
    return {};
}

} // namespace host
