/*
 * Keeps a set of attribute bosses, one for each class, and carries it to and from a stream. The
 * entries are sorted by class ID, which gives binary search, and each holds one reference that the
 * list must release. In the stream an entry is a class ID, a section count and the sections, each
 * with an implementation ID and a byte length; kInvalidClass ends the list. The writer leaves room
 * for counts and lengths and patches them afterwards, while the reader opens entries on demand and
 * uses the lengths to skip what nobody read. Work on a single boss goes to IAttributeBossUtils and
 * reports failure when that is not available.
 */
#include "Platform/Public/AttributeBossList.h"

#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <algorithm>

// ---- single attributes --------------------------------------------------------

namespace AttributeBossUtilities {

// A boss without an identity gives kInvalidClass. That value cannot be stored in the list, since
// it is also the end mark of the stream form.
ClassID ClassOf(const IZelUnknown* boss)
{
    InterfacePtr<IBossIdentity> identity(boss, IID_IBOSSIDENTITY);
    return identity ? identity->GetClass() : kInvalidClass;
}

bool16 WriteBoss(AttributeBossStream& out, const IZelUnknown* boss)
{
    Utils<IAttributeBossUtils> utils;
    return utils ? utils->WriteBoss(out, boss) : kFalse;
}

IZelUnknown* ReadBoss(AttributeBossStream& in)
{
    Utils<IAttributeBossUtils> utils;
    return utils ? utils->ReadBoss(in) : nullptr;
}

bool16 AttrCompletelyEqual(const IZelUnknown* a, const IZelUnknown* b)
{
    // Also covers two nulls. Two different bosses need the utility, and without it they count as
    // unequal.
    if (a == b)
        return kTrue;
    if (!a || !b)
        return kFalse;
    Utils<IAttributeBossUtils> utils;
    return utils ? utils->CompletelyEqual(a, b) : kFalse;
}

IZelUnknown* AttrDuplicate(const IZelUnknown* boss)
{
    Utils<IAttributeBossUtils> utils;
    return utils && boss ? utils->Duplicate(boss) : nullptr;
}

bool16 AttrCopyInto(const IZelUnknown* source, IZelUnknown* target)
{
    Utils<IAttributeBossUtils> utils;
    return utils && source && target ? utils->CopyInto(source, target) : kFalse;
}

} // namespace AttributeBossUtilities

// ---- the list -------------------------------------------------------------------

AttributeBossList::AttributeBossList(const AttributeBossList& other) : m_entries(other.m_entries)
{
    // The copied entries are bare pointers, so the new list takes its own references. The bosses
    // are shared: a change made to one in place shows in both lists.
    for (const Entry& e : m_entries)
        e.boss->AddRef();
}

AttributeBossList::AttributeBossList(AttributeBossList&& other) noexcept : m_entries(std::move(other.m_entries))
{
    // The references moved along with the entries; the source must hold none of them, or its
    // destructor would release them again.
    other.m_entries.clear();
}

AttributeBossList& AttributeBossList::operator=(const AttributeBossList& other)
{
    if (this != &other) {
        // The copy takes its references before the old ones are released, so a boss found in both
        // lists stays alive throughout.
        AttributeBossList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

AttributeBossList& AttributeBossList::operator=(AttributeBossList&& other) noexcept
{
    // Without this test, assigning a list to itself would clear it.
    if (this != &other) {
        ClearAllOverrides();
        m_entries = std::move(other.m_entries);
        other.m_entries.clear();
    }
    return *this;
}

AttributeBossList::~AttributeBossList() { ClearAllOverrides(); }

// The result points into the vector and holds only until the next insertion or removal.
const AttributeBossList::Entry* AttributeBossList::Find(ClassID cls) const
{
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), cls,
                               [](const Entry& e, ClassID c) { return e.cls < c; });
    return it != m_entries.end() && it->cls == cls ? &*it : nullptr;
}

void AttributeBossList::ApplyAttribute(const IZelUnknown* attribute)
{
    const ClassID cls = AttributeBossUtilities::ClassOf(attribute);
    if (cls == kInvalidClass)
        return;
    // This query takes the reference the entry will keep. It comes after the class test, so the
    // early return above has nothing to release.
    IZelUnknown* boss = QueryInterfaceOrNil(attribute, IID_IZELUNKNOWN);
    if (!boss)
        return;
    // One search serves both cases. In a list of 3, 7 and 9, class 7 finds its entry and replaces
    // the boss, while class 5 gets the position before 7 and keeps the order.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), cls,
                               [](const Entry& e, ClassID c) { return e.cls < c; });
    if (it != m_entries.end() && it->cls == cls) {
        // The new boss is in place before the old one is released, so the list is whole if that
        // release destroys it. Applying the same boss again is harmless for the same reason.
        IZelUnknown* old = it->boss;
        it->boss = boss;
        old->Release();
    } else {
        m_entries.insert(it, Entry{cls, boss});
    }
}

void AttributeBossList::ApplyAttributes(const AttributeBossList* list)
{
    if (!list || list == this)
        return;
    for (const Entry& e : list->m_entries)
        ApplyAttribute(e.boss);
}

void AttributeBossList::ClearOverride(ClassID cls)
{
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), cls,
                               [](const Entry& e, ClassID c) { return e.cls < c; });
    if (it == m_entries.end() || it->cls != cls)
        return;
    IZelUnknown* old = it->boss;
    // Erased before the release, so the list no longer shows a boss that may be going away; the
    // pointer is saved because erasing invalidates the iterator.
    m_entries.erase(it);
    old->Release();
}

void AttributeBossList::ClearOverrides(const AttributeBossList* list)
{
    if (!list)
        return;
    // The loop below would erase from the very vector it walks.
    if (list == this)
        return ClearAllOverrides();
    for (const Entry& e : list->m_entries)
        ClearOverride(e.cls);
}

void AttributeBossList::ClearAllOverrides()
{
    std::vector<Entry> entries;
    // The list is already empty while the bosses are released, so a release that led back here
    // would find no stale entries.
    entries.swap(m_entries);
    for (const Entry& e : entries)
        e.boss->Release();
}

// n counts from 0 in class order, not in the order the attributes were applied.
ClassID AttributeBossList::GetClassN(int32_t n) const
{
    return n >= 0 && size_t(n) < m_entries.size() ? m_entries[size_t(n)].cls : kInvalidClass;
}

IZelUnknown* AttributeBossList::QueryBossN(int32_t n, ZelIID iid) const
{
    return n >= 0 && size_t(n) < m_entries.size() ? m_entries[size_t(n)].boss->QueryInterface(iid) : nullptr;
}

IZelUnknown* AttributeBossList::QueryByClassID(ClassID cls, ZelIID iid) const
{
    const Entry* e = Find(cls);
    return e ? e->boss->QueryInterface(iid) : nullptr;
}

bool16 AttributeBossList::IsEqual(const AttributeBossList& other) const
{
    if (this == &other)
        return kTrue;
    if (m_entries.size() != other.m_entries.size())
        return kFalse;
    // Both lists are sorted and hold a class once, so comparing position by position is enough,
    // whatever order the attributes were applied in.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].cls != other.m_entries[i].cls)
            return kFalse;
        if (!AttributeBossUtilities::AttrCompletelyEqual(m_entries[i].boss, other.m_entries[i].boss))
            return kFalse;
    }
    return kTrue;
}

// The caller owns the new list; its bosses are shared with this one, not duplicated.
AttributeBossList* AttributeBossList::Duplicate() const { return new AttributeBossList(*this); }

void AttributeBossList::ReadWrite(IZelStream* stream, ImplementationID)
{
    AttributeBossIterator boss(nullptr, stream);
    if (stream->IsWriting()) {
        for (const Entry& e : m_entries)
            AttributeBossUtilities::WriteBoss(boss, e.boss);
        boss.Close();
        return;
    }
    // Reading replaces what the list held; it does not merge.
    ClearAllOverrides();
    while (!boss.AtEnd()) {
        InterfacePtr<IZelUnknown> attribute(AttributeBossUtilities::ReadBoss(boss));
        if (attribute)
            ApplyAttribute(attribute);
        // Passes over the sections ReadBoss left unread, including those of an entry that gave no
        // boss.
        boss.Advance();
    }
    // A stream that failed midway leaves an empty list, not the part read until then.
    if (stream->GetStreamState() == kStreamStateFailed)
        ClearAllOverrides();
}

// ---- the stream form ------------------------------------------------------------

AttributeBossStream::AttributeBossStream(IZelStream* stream, int countBytes) : m_stream(stream), m_countBytes(countBytes)
{
}

// Marks the stream and ends the iteration, so that loops on AtEnd stop. Returns false so a caller
// can fail and return in one statement.
bool AttributeBossStream::Fail()
{
    m_stream->SetFailed();
    m_open = false;
    m_ended = true;
    return false;
}

namespace {
void XferCount(IZelStream* s, int bytes, uint32_t& count)
{
    if (bytes == 2) {
        int16_t c = int16_t(count);
        s->XferInt16(c);
        // The way through uint16_t undoes the sign: 40000 travels as -25536 and comes back as
        // 40000, where a direct conversion would give 4294941760.
        count = uint32_t(uint16_t(c));
    } else {
        s->XferUInt32(count);
    }
}

// Writes `value` at `at` and comes back to the end.
void Patch(IZelStream* s, int64_t at, int bytes, uint32_t value)
{
    const int64_t end = s->Tell();
    if (s->Seek(at, kSeekFromStart) < 0) {
        s->SetFailed();
        return;
    }
    XferCount(s, bytes, value);
    s->Seek(end, kSeekFromStart);
}
} // namespace

void AttributeBossStream::BeginEntry(ClassID cls)
{
    m_stream->XferClassID(cls);
    m_countAt = m_stream->Tell();
    m_sections = 0;
    // A placeholder of the final width. The count is known only once the sections are written, and
    // EndEntry puts it here.
    uint32_t none = 0;
    XferCount(m_stream, m_countBytes, none);
}

void AttributeBossStream::BeginSection(ImplementationID impl)
{
    m_stream->XferImplementationID(impl);
    m_lengthAt = m_stream->Tell();
    uint32_t none = 0;
    m_stream->XferUInt32(none);
}

void AttributeBossStream::EndSection()
{
    if (m_lengthAt < 0)
        return;
    // The 4 is the length field itself: with the field at 100 and 12 bytes of data the stream
    // stands at 116, and 116 - 100 - 4 = 12.
    const int64_t length = m_stream->Tell() - m_lengthAt - 4;
    Patch(m_stream, m_lengthAt, 4, uint32_t(length));
    // -1 means no section is open, so a second call changes nothing and the section is counted
    // once.
    m_lengthAt = -1;
    ++m_sections;
}

void AttributeBossStream::EndEntry()
{
    if (m_countAt < 0)
        return;
    Patch(m_stream, m_countAt, m_countBytes, m_sections);
    m_countAt = -1;
}

void AttributeBossStream::Close()
{
    ClassID end = kInvalidClass;
    m_stream->XferClassID(end);
}

// Reads the head of the next entry if none is open; until Advance closes it, further calls return
// at once without touching the stream.
bool AttributeBossStream::OpenEntry()
{
    if (m_open)
        return true;
    // Once the end mark is read, no more is taken, so what follows the list in the stream is left
    // for its own reader.
    if (m_ended || m_stream->GetStreamState() != kStreamStateGood)
        return false;
    m_stream->XferClassID(m_class);
    if (m_stream->GetStreamState() != kStreamStateGood)
        return Fail();
    if (m_class == kInvalidClass) {
        m_ended = true;
        return false;
    }
    uint32_t count = 0;
    XferCount(m_stream, m_countBytes, count);
    // Bounds the count before it is believed: with 20 bytes left, 2 sections (16 bytes) pass and 3
    // (24 bytes) fail.
    const int64_t left = m_stream->Size() - m_stream->Tell();
    // A section takes at least its ID and its length.
    if (m_stream->GetStreamState() != kStreamStateGood || int64_t(count) * 8 > left || ++m_entries > kMaxEntries)
        return Fail();
    m_sectionsLeft = count;
    m_sectionEnd = -1;
    m_open = true;
    return true;
}

// Not a mere query: it may read an entry's head. It is also true after a failure, so the stream's
// state has to be asked, as ReadWrite does.
bool AttributeBossStream::AtEnd()
{
    return !OpenEntry();
}

ClassID AttributeBossStream::PeekClass()
{
    return OpenEntry() ? m_class : kInvalidClass;
}

bool AttributeBossStream::NextSection(ImplementationID& impl)
{
    // Finishes the section before this one. That can fail and close the entry, so m_open is looked
    // at only afterwards.
    SkipSection();
    if (!m_open || m_sectionsLeft == 0)
        return false;
    m_stream->XferImplementationID(impl);
    uint32_t length = 0;
    m_stream->XferUInt32(length);
    const int64_t left = m_stream->Size() - m_stream->Tell();
    if (m_stream->GetStreamState() != kStreamStateGood || int64_t(length) > left)
        return Fail();
    m_sectionEnd = m_stream->Tell() + int64_t(length);
    --m_sectionsLeft;
    return true;
}

void AttributeBossStream::SkipSection()
{
    if (m_sectionEnd < 0)
        return;
    // A reader may stop short of its section: if it ends at 116 and the stream stands at 110, the
    // seek makes up the rest, while 118 is a failure.
    const int64_t end = m_sectionEnd;
    m_sectionEnd = -1;
    // A section's reader that ran past its bytes read someone else's.
    if (m_stream->GetStreamState() != kStreamStateGood || m_stream->Tell() > end ||
        m_stream->Seek(end, kSeekFromStart) < 0)
        Fail();
}

void AttributeBossStream::Advance()
{
    // Opens the entry if nobody has yet, so a caller can skip one without looking at it.
    if (!OpenEntry())
        return;
    ImplementationID impl;
    while (NextSection(impl))
        ;
    SkipSection();
    // Makes the next OpenEntry read a new head.
    m_open = false;
}
