// Record store: finding and rewriting replica records in a database of a
// thousand, short keys and keys past the 127-character key field.
#include "Workgroup/Kestrum/replica/RecordStore.h"

#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

class Database {
public:
    explicit Database(const std::string& keyPrefix)
    {
        m_store.Open(m_folder.Path());
        for (int i = 0; i < Count(); ++i) {
            kestrum::ReplicaRecord r;
            r.key = Key(keyPrefix, i);
            r.etag = "\"etag-" + std::to_string(i) + "\"";
            r.lockToken = "opaquelocktoken:" + std::to_string(i);
            (void)m_store.Store(r);
        }
    }
    // Every store is a durable transaction: the smoke run fills fewer.
    static int Count() { return std::getenv("VELTRANE_BENCH_SMOKE") ? 100 : 1000; }
    static std::string Key(const std::string& prefix, int i) { return prefix + "folder/document-" + std::to_string(i); }
    kestrum::CIsamRecordStore& Store() { return m_store; }

private:
    win32::TempFolder m_folder; // outlives the store
    kestrum::CIsamRecordStore m_store;
};

void BM_RecordStoreFind(benchmark::State& state)
{
    const std::string prefix(static_cast<size_t>(state.range(0)), 'p');
    Database db(prefix);
    kestrum::ReplicaRecord r;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.Store().Find(Database::Key(prefix, i), r));
        i = (i + 7) % Database::Count();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordStoreFind)->Arg(0)->Arg(200);

void BM_RecordStoreFindAndRewrite(benchmark::State& state)
{
    Database db("");
    kestrum::ReplicaRecord r;
    int i = 0;
    for (auto _ : state) {
        if (db.Store().Find(Database::Key("", i), r) == 0) {
            r.fileSize++;
            benchmark::DoNotOptimize(db.Store().Rewrite(r));
        }
        i = (i + 7) % Database::Count();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordStoreFindAndRewrite);

} // namespace
