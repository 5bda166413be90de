/*
 * Stores replica records in an ISAM database file, one variable-length record per key.
 * ToIsamRecord and Pack turn a record into the bytes on disk; Unpack and FromIsamRecord lead back.
 * CIsamFile must be opened first, which claims a process-wide slot and with it the file numbers
 * passed to the kit. Find makes a record current, and Rewrite and Delete then act on that current
 * record, while Store does its own search. All open stores share one read buffer, which lives from
 * the first Open until the last Close.
 */
#include "Workgroup/Kestrum/replica/IsamFile.h"

#include "Workgroup/Kestrum/broker/KestrumResult.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace kestrum {

namespace {

// The fixed part after the key field, which ends at byte 131: 16 digest bytes at 132 to 147, two
// 8-byte numbers at 148 and 156, and two flag bytes. The bytes from 166 to 175 stay zero. These
// offsets are the stored format, so moving one makes existing files unreadable.
constexpr size_t kDigestOffset = 132;
constexpr size_t kFileTimeOffset = 148;
constexpr size_t kFileSizeOffset = 156;
constexpr size_t kMetadataChangedOffset = 164;
constexpr size_t kNoLocalFileOffset = 165;
constexpr size_t kMaxKeyLength = 32767; // the key length is a signed 16-bit count

// Process-wide, shared by every database file of the library.
struct StoreShared {
    std::array<bool, kStoreSlots> used{};
    int openStores = 0;
    // Holds one record during a search. Unpack copies what it needs out of it, so no image points
    // into the buffer afterwards.
    std::unique_ptr<uint8_t[]> readBuffer;
};

StoreShared& Shared()
{
    static StoreShared shared;
    return shared;
}

// Lowest byte first whatever the machine's own byte order, so that the stored form is fixed.
// GetWord reads the same order, and PutWide puts the low word before the high one.
void PutWord(std::span<uint8_t> at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetWord(std::span<const uint8_t> at)
{
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

void PutWide(IsamRecord& image, size_t offset, uint64_t v)
{
    PutWord(std::span(image.fixed).subspan(offset, 4), static_cast<uint32_t>(v));
    PutWord(std::span(image.fixed).subspan(offset + 4, 4), static_cast<uint32_t>(v >> 32));
}

uint64_t GetWide(const IsamRecord& image, size_t offset)
{
    return GetWord(std::span(image.fixed).subspan(offset, 4)) |
           (static_cast<uint64_t>(GetWord(std::span(image.fixed).subspan(offset + 4, 4))) << 32);
}

// An absent head and an empty one count as the same, because Pack writes both as a lone NUL.
bool HeadsMatch(const IsamRecord& found, const std::optional<std::string>& wanted)
{
    bool wantedHead = wanted && !wanted->empty();
    if (found.HasKeyHead() != wantedHead)
        return false;
    return !wantedHead || *found.texts[kKeyHead] == *wanted;
}

// Turns a failed allocation into a result number, so that callers of CIsamFile have one kind of
// failure to check.
template <class Body>
int NoThrow(Body body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return kIsamNoMemory;
    }
}

// The kit results for which OpenMember moves the file aside. Adding a number here makes that
// failure replace the database with an empty one; for other failures the file is left in place.
bool IsDamaged(int kitResult)
{
    switch (kitResult) {
    case 14: case 20: case 45: case 107: case 115: case 124:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string IsamRecord::KeyField() const
{
    auto first = fixed.begin() + kKeyFieldOffset;
    return std::string(first, std::find(first, first + kKeyFieldLength, 0));
}

int ToIsamRecord(const ReplicaRecord& record, IsamRecord& image)
{
    try {
        // Starting from an empty image clears the texts of an earlier record and leaves zeros
        // behind a short key, which end the key field.
        image = IsamRecord{};
        const std::string& key = record.key;
        // The key field is NUL-terminated text, so a NUL cannot be part of a key.
        if (key.empty() || key.size() > kMaxKeyLength || key.find('\0') != std::string::npos)
            return kIllegalURL;
        // The end of the key goes into the field and the rest into the head. A key of 200
        // characters gives a field of 127 and a head of the first 73; one of up to 127 has no
        // head. The 128th byte of the field stays zero as its terminator.
        const size_t fieldLength = std::min(key.size(), kKeyFieldText);
        const size_t headLength = key.size() - fieldLength;
        std::memcpy(image.fixed.data() + kKeyFieldOffset, key.data() + headLength, fieldLength);
        if (headLength > 0)
            image.texts[kKeyHead] = key.substr(0, headLength);
        std::memcpy(image.fixed.data() + kDigestOffset, record.contentDigest.data(), record.contentDigest.size());
        PutWide(image, kFileTimeOffset, record.fileTime);
        PutWide(image, kFileSizeOffset, record.fileSize);
        image.fixed[kMetadataChangedOffset] = record.metadataChanged ? 1 : 0;
        image.fixed[kNoLocalFileOffset] = record.noLocalFile ? 1 : 0;
        // The texts are stored NUL-terminated: each is kept up to its first
        // NUL, or a NUL from a server's text would shift the texts after it.
        for (auto [slot, text] : {std::pair{kLockToken, &record.lockToken}, std::pair{kLockOwner, &record.lockOwner},
                                  std::pair{kEtag, &record.etag}}) {
            const std::string stored = text->substr(0, text->find('\0'));
            if (!stored.empty())
                image.texts[slot] = stored;
        }
        return kOK;
    } catch (const std::bad_alloc&) {
        image = IsamRecord{};
        return kMemoryFailure;
    }
}

void FromIsamRecord(const IsamRecord& image, ReplicaRecord& record)
{
    auto text = [&](IsamText t) { return image.texts[t].value_or(std::string()); };
    record.key = text(kKeyHead) + image.KeyField();
    record.lockToken = text(kLockToken);
    record.lockOwner = text(kLockOwner);
    record.etag = text(kEtag);
    std::memcpy(record.contentDigest.data(), image.fixed.data() + kDigestOffset, record.contentDigest.size());
    record.fileTime = GetWide(image, kFileTimeOffset);
    record.fileSize = GetWide(image, kFileSizeOffset);
    record.metadataChanged = image.fixed[kMetadataChangedOffset] == 1;
    record.noLocalFile = image.fixed[kNoLocalFileOffset] == 1;
}

// Each text costs its length plus one NUL, even when absent, so the four stay in their places. The
// shortest image has 180 bytes; one with just the lock token "abc" has 183.
std::vector<uint8_t> Pack(const IsamRecord& image)
{
    size_t length = kIsamFixedLength;
    for (const auto& t : image.texts)
        length += (t ? t->size() : 0) + 1;
    std::vector<uint8_t> bytes;
    bytes.reserve(length);
    bytes.insert(bytes.end(), 4, 0); // reserved
    bytes.insert(bytes.end(), image.fixed.begin() + 4, image.fixed.end());
    for (const auto& t : image.texts) {
        if (t)
            bytes.insert(bytes.end(), t->begin(), t->end());
        bytes.push_back(0);
    }
    return bytes;
}

bool Unpack(std::span<const uint8_t> bytes, IsamRecord& image)
{
    if (bytes.size() < kIsamFixedLength)
        return false;
    // The four reserved bytes are skipped here, and Pack writes them as zero, so they carry
    // nothing between the two.
    std::memcpy(image.fixed.data() + 4, bytes.data() + 4, kIsamFixedLength - 4);
    size_t at = kIsamFixedLength;
    for (auto& t : image.texts) {
        auto end = std::find(bytes.begin() + at, bytes.end(), 0);
        // A text without its NUL means a cut-off image. The texts are cleared, but the fixed part
        // has been overwritten by then, so a caller must not use the image after false.
        if (end == bytes.end()) {
            FreeTexts(image);
            return false;
        }
        size_t n = static_cast<size_t>(end - (bytes.begin() + at));
        if (n > 0)
            t.emplace(reinterpret_cast<const char*>(bytes.data() + at), n);
        else
            t.reset();
        at += n + 1;
    }
    return true;
}

void FreeTexts(IsamRecord& image)
{
    for (auto& t : image.texts)
        t.reset();
}

CIsamFile::~CIsamFile()
{
    Close();
}

int CIsamFile::Open(const std::string& folder)
{
    return NoThrow([&] {
        StoreShared& shared = Shared();
        if (!shared.readBuffer)
            shared.readBuffer.reset(new uint8_t[kReadBufferLength]);
        // Takes the lowest free slot, but marks it used only once the member is open. A failed
        // Open therefore uses up no slot, and Close then has nothing to do.
        auto freeSlot = std::find(shared.used.begin(), shared.used.end(), false);
        if (freeSlot == shared.used.end())
            return kIsamNoSlot;
        const int slot = static_cast<int>(freeSlot - shared.used.begin());
        const std::string base = folder + "\\" + kDatabaseFileName;
        m_damagedCopy.clear();

        m_container = {};
        m_container.name = base;
        // Three numbers per slot keep open stores apart: slot 0 has 23 for the container, 24 for
        // the member and 25 for its index, slot 1 has 26 to 28. IndexNumber relies on the index
        // following the member.
        m_container.fileNumber = 23 + 3 * slot;
        m_container.recordLength = 8192;
        m_container.extent = 16384;
        m_container.fileMode = isam::kSuperfile | isam::kVariableLength | isam::kPermanent | isam::kShared;
        m_container.indexMode = isam::kSuperfile | isam::kShared;
        // The container is opened just to make sure that it exists, and closed again before the
        // member inside it is opened. The result of Open comes from OpenMember.
        int rc = isam::Open(m_container);
        if (rc == isam::kNoFile)
            rc = isam::Create(m_container);
        if (rc == isam::kNoError)
            isam::Close(m_container);

        m_member = {};
        m_member.name = base + "!FxAx";
        m_member.fileNumber = 24 + 3 * slot;
        m_member.recordLength = kIsamFixedLength;
        m_member.extent = 1024;
        m_member.hasIndex = true;
        m_member.index.keyLength = kIndexKeyLength;
        m_member.index.keyType = kIsamKeyType;
        // Needed because keys with the same last 127 characters have equal key fields; Find tells
        // them apart by the head.
        m_member.index.duplicates = true;
        m_member.index.extent = 1024;
        m_member.index.mode = isam::kShared;
        m_member.index.segment = {static_cast<int>(kKeyFieldOffset), static_cast<int>(kKeyFieldLength), 0};
        rc = OpenMember();
        if (rc != isam::kNoError)
            return rc;
        shared.used[slot] = true;
        ++shared.openStores;
        m_slot = slot;
        return isam::kNoError;
    });
}

// Opens the member, creates it when it is missing, and replaces it when it is damaged. A failure
// of another kind is returned with the file left as it is.
int CIsamFile::OpenMember()
{
    const int normalFileMode = isam::kVariableLength | isam::kShared;
    const int normalIndexMode = isam::kShared;
    m_member.fileMode = normalFileMode;
    m_member.indexMode = normalIndexMode;
    auto startEmpty = [&] {
        int rc = isam::Create(m_member);
        if (rc != isam::kNoError) {
            // Another process may have created it since our open.
            return isam::Open(m_member) == isam::kNoError ? isam::kNoError : rc;
        }
        isam::Close(m_member);
        return isam::Open(m_member);
    };
    int rc = isam::Open(m_member);
    if (rc == isam::kNoError)
        return rc;
    if (rc == isam::kNoFile)
        return startEmpty();
    if (!IsDamaged(rc))
        return rc;
    // Damaged or foreign: keep the file beside under a new name, so that its
    // locks and records can still be recovered, and start empty.
    isam::Close(m_member);
    m_member.fileMode = isam::kVariableLength | isam::kPermanent | isam::kOpenCorrupt;
    m_member.indexMode = isam::kPermanent | isam::kOpenCorrupt;
    rc = isam::Open(m_member);
    if (rc == isam::kNoError)
        rc = isam::SetAside(m_member, &m_damagedCopy);
    // The normal modes must be back before startEmpty, which creates and opens with whatever
    // m_member holds. A file that has vanished since the first open also leads to a fresh start.
    m_member.fileMode = normalFileMode;
    m_member.indexMode = normalIndexMode;
    if (rc == isam::kNoError || rc == isam::kNoFile)
        return startEmpty();
    return rc;
}

// The slot number doubles as the open mark, so a second call, or the destructor after an explicit
// Close, does nothing.
void CIsamFile::Close()
{
    if (m_slot < 0)
        return;
    StoreShared& shared = Shared();
    isam::Close(m_member);
    m_member.name.clear();
    if (m_container.open)
        isam::Close(m_container);
    m_container.name.clear();
    --shared.openStores;
    shared.used[m_slot] = false;
    m_slot = -1;
    if (shared.openStores == 0)
        shared.readBuffer.reset();
}

int CIsamFile::Find(IsamRecord* image)
{
    if (!image || image->KeyField().empty())
        return kIsamNoImage;
    return NoThrow([&] {
        std::array<uint8_t, kIndexKeyLength> target{};
        std::copy_n(image->fixed.begin() + kKeyFieldOffset, kKeyFieldLength, target.begin());
        // The image is both question and answer, so the wanted head is copied before the texts are
        // cleared and each candidate is unpacked over it.
        const std::optional<std::string> wantedHead = image->texts[kKeyHead];
        FreeTexts(*image);

        int rc = isam::Lock(MemberNumber(), isam::kLockEnable);
        if (rc != isam::kNoError)
            return rc;
        rc = isam::TransformKey(IndexNumber(), target);
        // Compares the 128 bytes of the key field and leaves out the last four of the target, so
        // the search walks through all records with that field.
        if (rc == isam::kNoError)
            rc = isam::FirstInSet(IndexNumber(), target, image->fixed, static_cast<int>(kKeyFieldLength));
        std::vector<uint8_t> large;
        while (rc == isam::kNoError) {
            const int64_t length = isam::CurrentLength(MemberNumber());
            std::span<uint8_t> buffer;
            // Lengths up to 4095 use the shared buffer; from 4096 on the record gets memory of its
            // own.
            if (length > 0 && static_cast<size_t>(length) < kReadBufferLength) {
                buffer = std::span(Shared().readBuffer.get(), static_cast<size_t>(length));
            } else if (length > 0) {
                // Too long for the shared buffer: the search still needs its texts.
                large.assign(static_cast<size_t>(length), 0);
                buffer = large;
            }
            std::fill(buffer.begin(), buffer.end(), 0);
            // A record that cannot be read or is not a whole image is passed over, and the search
            // goes on with the next one in the set.
            bool read = !buffer.empty() && isam::ReadCurrent(MemberNumber(), buffer) == isam::kNoError &&
                        Unpack(buffer, *image);
            if (read && HeadsMatch(*image, wantedHead))
                break;
            FreeTexts(*image);
            rc = isam::NextInSet(IndexNumber(), image->fixed);
        }
        // Reached after a match as well as at the end of the set, so the lock is freed either way.
        // A search failure outranks one from freeing.
        const int freed = isam::Lock(MemberNumber(), isam::kLockFree);
        return rc != isam::kNoError ? rc : freed;
    });
}

int CIsamFile::Store(IsamRecord* image)
{
    if (!image)
        return kIsamNoImage;
    return NoThrow([&] {
        // Find overwrites the image it is given, so the search runs on a copy of the key field and
        // head. Passing the caller's image would replace the new values with the stored ones.
        IsamRecord probe;
        std::copy_n(image->fixed.begin() + kKeyFieldOffset, kKeyFieldLength, probe.fixed.begin() + kKeyFieldOffset);
        probe.texts[kKeyHead] = image->texts[kKeyHead];
        // One transaction from the search to the write, so that a second
        // process cannot add the same key in between.
        int rc = isam::Lock(MemberNumber(), isam::kLockEnable);
        if (rc != isam::kNoError)
            return rc;
        if (Find(&probe) == isam::kNoError)
            rc = RewriteCurrent(*image);
        else
            rc = isam::AddRecord(MemberNumber(), Pack(*image));
        const int freed = isam::Lock(MemberNumber(), isam::kLockFree);
        return rc != isam::kNoError ? rc : freed;
    });
}

// Replaces the current record without comparing keys, so a successful Find for the same key has to
// come first.
int CIsamFile::Rewrite(IsamRecord* image)
{
    if (!image)
        return kIsamNoImage;
    return NoThrow([&] { return RewriteCurrent(*image); });
}

int CIsamFile::RewriteCurrent(IsamRecord& image)
{
    int rc = isam::Lock(MemberNumber(), isam::kLockEnable);
    if (rc != isam::kNoError)
        return rc;
    rc = isam::RewriteCurrent(MemberNumber(), Pack(image));
    const int freed = isam::Lock(MemberNumber(), isam::kLockFree);
    return rc != isam::kNoError ? rc : freed;
}

// Removes whichever record is current, so it too depends on the Find before it.
int CIsamFile::Delete()
{
    int rc = isam::Lock(MemberNumber(), isam::kLockEnable);
    if (rc != isam::kNoError)
        return rc;
    rc = isam::DeleteCurrent(MemberNumber());
    const int freed = isam::Lock(MemberNumber(), isam::kLockFree);
    return rc != isam::kNoError ? rc : freed;
}

} // namespace kestrum
