// The persisted image of a replica record and the database file that holds
// it, over the ISAM kit.
//
// Image: a 176-byte fixed part (the 128-byte key field at offset 4 holds the
// last 127 characters of the key) followed by four NUL-terminated texts:
// key head, lock token, lock owner, entity tag. Keys that share their last
// 127 characters share one index entry and are told apart by the key head.
#pragma once

#include "Workgroup/Kestrum/replica/ReplicaRecord.h"

#include "Platform/Isam/Isam.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrum {

inline constexpr size_t kIsamFixedLength = 176;
inline constexpr size_t kKeyFieldOffset = 4;
inline constexpr size_t kKeyFieldLength = 128;
inline constexpr size_t kKeyFieldText = kKeyFieldLength - 1;
inline constexpr size_t kIndexKeyLength = kKeyFieldLength + 4; // plus the position of a duplicate
inline constexpr int kIsamKeyType = 4;
inline constexpr int kStoreSlots = 99;
inline constexpr size_t kReadBufferLength = 4096;
inline constexpr const char* kDatabaseFileName = "workflow_database.sys";

// Own numbers of CIsamFile beside the kit's.
inline constexpr int kIsamNoImage = 540;      // image missing or its key field empty
inline constexpr int kIsamNoMemory = 82;
inline constexpr int kIsamNoSlot = 46;        // all slots in use

enum IsamText { kKeyHead = 0, kLockToken = 1, kLockOwner = 2, kEtag = 3 };

struct IsamRecord {
    std::array<uint8_t, kIsamFixedLength> fixed{};
    std::array<std::optional<std::string>, 4> texts; // nullopt: absent

    std::string KeyField() const; // text of the key field, up to its NUL
    bool HasKeyHead() const { return texts[kKeyHead] && !texts[kKeyHead]->empty(); }
};

// 0; -6666 for an empty key or one longer than 32767 characters.
[[nodiscard]] int ToIsamRecord(const ReplicaRecord& record, IsamRecord& image);
void FromIsamRecord(const IsamRecord& image, ReplicaRecord& record);

std::vector<uint8_t> Pack(const IsamRecord& image);
// False when the bytes are not a whole image (too short, a text unterminated).
[[nodiscard]] bool Unpack(std::span<const uint8_t> bytes, IsamRecord& image);
void FreeTexts(IsamRecord& image);

// The database file of one folder in one of 99 process-wide slots. Results
// are kit numbers (0 for success) or the three own numbers above.
class CIsamFile {
public:
    CIsamFile() = default;
    CIsamFile(const CIsamFile&) = delete;
    CIsamFile& operator=(const CIsamFile&) = delete;
    ~CIsamFile();

    // A damaged or foreign file is moved aside (DamagedCopy names it) and the
    // folder starts with an empty database.
    [[nodiscard]] int Open(const std::string& folder);
    void Close();
    // 0 with the image filled and the record current; kit 101 when no record
    // has the image's key and key head.
    [[nodiscard]] int Find(IsamRecord* image);
    // Rewrites the record of the same key and head, else adds one; the search
    // and the write are one transaction.
    [[nodiscard]] int Store(IsamRecord* image);
    [[nodiscard]] int Rewrite(IsamRecord* image);
    [[nodiscard]] int Delete();

    bool IsOpen() const { return m_slot >= 0; }
    const std::string& DamagedCopy() const { return m_damagedCopy; }

private:
    int OpenMember();
    int RewriteCurrent(IsamRecord& image);
    int MemberNumber() const { return m_member.fileNumber; }
    int IndexNumber() const { return m_member.fileNumber + 1; }

    isam::FileDescription m_container;
    isam::FileDescription m_member;
    int m_slot = -1;
    std::string m_damagedCopy;
};

} // namespace kestrum
