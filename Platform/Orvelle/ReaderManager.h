// The reader manager: finds the engine's readers, loads them, and picks the
// one that recognises a stream. Our readers are built into the engine; each
// kind is registered once (ReaderKinds) and the folder the manager is given
// is only recorded as the readers' path. A test adds its own kind through
// ScopedReaderKind, which takes it away again.
#pragma once

#include "Platform/Orvelle/Records.h"

#include <functional>
#include <memory>
#include <vector>

namespace orvelle {

// The reader IDs of the source programs.
enum OVReaderID : int32_t {
    kReaderPageLayoutOld = 4, // the older layout program: no reader here
    kReaderQXP33 = 5,
    kReaderQXP4 = 6,
    kReaderRTF = 7,
    kReaderWord = 8,
    kReaderText = 9,
    kReaderExcel = 10,
};

struct ReaderKind {
    int32_t readerID = 0;
    OVString logicalName;
    std::vector<Format> formats;
    int32_t majorVersion = 1;
    int32_t minorVersion = 0;
    std::function<std::unique_ptr<OVReader>()> create;
    // Run in a helper process (ReaderHelper.h), never in the engine's.
    bool outOfProcess = false;
};

// The kinds the engine knows, in the order they are asked.
std::vector<const ReaderKind*> ReaderKinds();

// Adds a kind ahead of the built-in ones for its lifetime (tests).
class ScopedReaderKind {
public:
    explicit ScopedReaderKind(ReaderKind kind);
    ~ScopedReaderKind();
    ScopedReaderKind(const ScopedReaderKind&) = delete;
    ScopedReaderKind& operator=(const ScopedReaderKind&) = delete;

private:
    std::unique_ptr<ReaderKind> m_kind;
};

class ReaderManager {
public:
    explicit ReaderManager(const OVString& readersFolder);
    ~ReaderManager();
    ReaderManager(const ReaderManager&) = delete;
    ReaderManager& operator=(const ReaderManager&) = delete;

    void DetectReaders();
    void LoadAllReaders();
    int32_t GetNumberOfReaders() const { return static_cast<int32_t>(m_kinds.size()); }

    // The descriptor of the first loaded reader that recognises the stream
    // (asked from its start each time; the stream is left at its start), with
    // answer 1; otherwise an empty descriptor and answer 0. The reader stays
    // the manager's.
    OVReaderData CanImportThis(COVStreamRead& stream, bool16& answer);

    // Every format of the detected readers; the count.
    int32_t GetFormats(std::unique_ptr<Format[]>& formats) const;

private:
    OVString m_folder;
    std::vector<const ReaderKind*> m_kinds;
    std::vector<std::unique_ptr<OVReader>> m_readers; // one a kind once loaded
};

} // namespace orvelle
