// Reader kinds, the test seam beside them and the manager.
#include "Platform/Orvelle/ReaderManager.h"

#include "Platform/Orvelle/Errors.h"
#include "Platform/Orvelle/ReaderHelper.h"

#include <algorithm>

namespace orvelle {

namespace {
// The list holds plain pointers; each ScopedReaderKind owns its kind. As a function-local static
// it is built on first use, so registration doesn't depend on static initialisation order.
std::vector<const ReaderKind*>& ScopedKinds()
{
    static std::vector<const ReaderKind*> kinds;
    return kinds;
}
} // namespace

std::vector<const ReaderKind*> BuiltInReaderKinds();

std::vector<const ReaderKind*> ReaderKinds()
{
    // Newest first: with A and then B registered, the order is B, A, then the built-in kinds, so a
    // later test kind is asked before an earlier one.
    std::vector<const ReaderKind*> kinds(ScopedKinds().rbegin(), ScopedKinds().rend());
    for (const ReaderKind* kind : BuiltInReaderKinds())
        kinds.push_back(kind);
    return kinds;
}

ScopedReaderKind::ScopedReaderKind(ReaderKind kind) : m_kind(std::make_unique<ReaderKind>(std::move(kind)))
{
    ScopedKinds().push_back(m_kind.get());
}

ScopedReaderKind::~ScopedReaderKind()
{
    auto& kinds = ScopedKinds();
    // Removal goes by address, so scoped kinds may end in any order.
    kinds.erase(std::remove(kinds.begin(), kinds.end(), m_kind.get()), kinds.end());
}

ReaderManager::ReaderManager(const OVString& readersFolder) : m_folder(readersFolder) {}

ReaderManager::~ReaderManager() = default;

void ReaderManager::DetectReaders()
{
    m_kinds = ReaderKinds();
    // Destroys readers loaded earlier, so pointers from CanImportThis end here. Afterwards
    // m_readers[i] belongs to m_kinds[i] and stays null until LoadAllReaders.
    m_readers.clear();
    m_readers.resize(m_kinds.size());
}

void ReaderManager::LoadAllReaders()
{
    for (size_t i = 0; i < m_kinds.size(); ++i) {
        if (m_readers[i])
            continue;
        // outOfProcess wins over create. A kind with neither keeps a null slot, which
        // CanImportThis skips.
        if (m_kinds[i]->outOfProcess)
            m_readers[i] = std::make_unique<HelperReader>(*m_kinds[i]);
        else if (m_kinds[i]->create)
            m_readers[i] = m_kinds[i]->create();
        if (m_readers[i])
            m_readers[i]->SetReaderID(m_kinds[i]->readerID);
    }
}

OVReaderData ReaderManager::CanImportThis(COVStreamRead& stream, bool16& answer)
{
    answer = 0;
    for (size_t i = 0; i < m_kinds.size(); ++i) {
        OVReader* reader = m_readers[i].get();
        if (!reader || !stream.Seek(0))
            continue;
        const bool16 recognised = reader->CanReadStream(stream);
        // Rewinds before the answer is looked at, so the stream is back at its start for a match
        // and a refusal alike.
        stream.Seek(0);
        if (!recognised)
            continue;
        const ReaderKind& kind = *m_kinds[i];
        OVReaderData data;
        data.SetLogicalName(kind.logicalName);
        data.SetReaderID(kind.readerID);
        data.SetMajorVersionNumber(kind.majorVersion);
        data.SetMinorVersionNumber(kind.minorVersion);
        data.SetLastFormatVersion(kind.majorVersion, kind.minorVersion);
        data.SetPathName(OVSysFile(m_folder));
        // The descriptor gets a bare pointer, which must not outlive the manager or its next
        // DetectReaders.
        data.SetReaderRoot(reader);
        data.SetLoadStatus(OVReaderData::kLoaded);
        data.SetCanLoad(1);
        answer = 1;
        return data;
    }
    return {};
}

int32_t ReaderManager::GetFormats(std::unique_ptr<Format[]>& formats) const
{
    size_t count = 0;
    for (const ReaderKind* kind : m_kinds)
        count += kind->formats.size();
    formats = std::make_unique<Format[]>(count);
    size_t at = 0;
    for (const ReaderKind* kind : m_kinds)
        for (const Format& format : kind->formats)
            formats[at++] = format;
    return static_cast<int32_t>(count);
}

} // namespace orvelle
