// Attribute lists: an AttributeBossList holds at most one attribute object
// (a boss of its own class carrying one value interface) per class, ordered
// by class ID; applying an attribute of a class already present replaces
// it. Attributes are not changed once they are in a list, so lists that are
// copied share their attribute objects (each list holds one reference per
// member).
//
// The stream form of a list, and of any run of attribute objects, is the
// attribute-boss stream: per object its ClassID, a count of sections and per
// persistent implementation {ImplementationID, uint32 byte length, its
// ReadWrite's bytes}; ClassID 0 ends the run. The lengths let a reader pass
// over objects of classes it cannot create, which read as null.
#pragma once

#include "Platform/Public/IZelStream.h"

#include <cstdint>
#include <vector>

class AttributeBossStream;

class AttributeBossList {
public:
    AttributeBossList() = default;
    AttributeBossList(const AttributeBossList& other);
    AttributeBossList(AttributeBossList&& other) noexcept;
    AttributeBossList& operator=(const AttributeBossList& other);
    AttributeBossList& operator=(AttributeBossList&& other) noexcept;
    ~AttributeBossList();

    // Adds the attribute (one reference taken), replacing the one of its
    // class. An object the host did not build has no class and is ignored.
    void ApplyAttribute(const IZelUnknown* attribute);
    void ApplyAttributes(const AttributeBossList* list);
    void ClearOverride(ClassID cls);
    // Removes the classes present in `list`.
    void ClearOverrides(const AttributeBossList* list);
    void ClearAllOverrides();

    int32_t CountBosses() const { return int32_t(m_entries.size()); }
    // In ascending class ID; kInvalidClass outside the list.
    ClassID GetClassN(int32_t n) const;
    // The member under the interface, with one reference; null outside the
    // list or when it lacks the interface.
    IZelUnknown* QueryBossN(int32_t n, ZelIID iid) const;
    IZelUnknown* QueryByClassID(ClassID cls, ZelIID iid) const;
    bool ContainsClass(ClassID cls) const { return Find(cls) != nullptr; }

    // Same classes, and members equal in every persistent implementation.
    bool16 IsEqual(const AttributeBossList& other) const;
    // A new list (the caller deletes it) sharing this list's members.
    AttributeBossList* Duplicate() const;

    // Reading empties the list first; an unreadable member is left out, a
    // damaged stream fails and leaves the list empty.
    void ReadWrite(IZelStream* stream, ImplementationID impl = kInvalidImpl);

private:
    struct Entry {
        ClassID cls;
        IZelUnknown* boss;
    };
    const Entry* Find(ClassID cls) const;

    std::vector<Entry> m_entries; // ascending class
};

// Reads and writes the attribute-boss stream. One object serves one run in
// one direction; the caller closes a written run with Close.
class AttributeBossStream {
public:
    // countBytes: the width of an entry's section count (2 or 4).
    AttributeBossStream(IZelStream* stream, int countBytes);
    AttributeBossStream(const AttributeBossStream&) = delete;
    AttributeBossStream& operator=(const AttributeBossStream&) = delete;

    IZelStream* Stream() const { return m_stream; }

    // Writing. A section's bytes are what the caller transfers between
    // BeginSection and EndSection.
    void BeginEntry(ClassID cls);
    void BeginSection(ImplementationID impl);
    void EndSection();
    void EndEntry();
    void Close();

    // Reading. AtEnd is true at the end mark and on a failed stream.
    bool AtEnd();
    ClassID PeekClass();
    // The next section of the current entry: its implementation, with the
    // stream at its first byte; false when the entry has no more. After the
    // caller read the bytes (or none), SkipSection moves to the section's end.
    bool NextSection(ImplementationID& impl);
    void SkipSection();
    // Past the current entry, skipping what is left of it.
    void Advance();

    // Entries of one run at most; a stream promising more fails.
    static constexpr uint32_t kMaxEntries = 1u << 20;

private:
    bool OpenEntry();
    bool Fail();

    IZelStream* m_stream;
    int m_countBytes;
    // writing
    int64_t m_countAt = -1;
    int64_t m_lengthAt = -1;
    uint32_t m_sections = 0;
    // reading
    bool m_open = false;
    bool m_ended = false;
    ClassID m_class;
    uint32_t m_sectionsLeft = 0;
    int64_t m_sectionEnd = -1;
    uint32_t m_entries = 0;
};

// The attribute-boss stream with a 16-bit section count: the form of
// attribute lists and of the rows of an attribute matrix.
template <class Count>
class AttributeBossListIterator : public AttributeBossStream {
public:
    static_assert(sizeof(Count) == 2 || sizeof(Count) == 4);
    // The boss is the owner of what is read (none for attribute lists).
    AttributeBossListIterator(IZelUnknown* /*boss*/, IZelStream* stream) : AttributeBossStream(stream, sizeof(Count)) {}
};
using AttributeBossIterator = AttributeBossListIterator<int16_t>;

// Host-private (0xfe38, on the utilities boss): the work on single attribute
// objects that needs the host's bosses.
class IAttributeBossUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe38};
    // 3: one entry for the boss (its persistent implementations); kFalse for
    // an object the host did not build.
    virtual bool16 WriteBoss(AttributeBossStream& out, const IZelUnknown* boss) = 0;
    // 4: a new object of the entry's class read from its sections, with one
    // reference; null when the class cannot be made. The entry stays current.
    virtual IZelUnknown* ReadBoss(AttributeBossStream& in) = 0;
    // 5: same class and the same bytes in every persistent implementation.
    virtual bool16 CompletelyEqual(const IZelUnknown* a, const IZelUnknown* b) = 0;
    // 6: a new object of the same class and value, with one reference.
    virtual IZelUnknown* Duplicate(const IZelUnknown* boss) = 0;
    // 7: gives `target` (of the same class) the value of `source`.
    virtual bool16 CopyInto(const IZelUnknown* source, IZelUnknown* target) = 0;

protected:
    ~IAttributeBossUtils() = default;
};

namespace AttributeBossUtilities {
// The class of an attribute object; kInvalidClass for one the host did not build.
ClassID ClassOf(const IZelUnknown* boss);
bool16 WriteBoss(AttributeBossStream& out, const IZelUnknown* boss);
IZelUnknown* ReadBoss(AttributeBossStream& in);
bool16 AttrCompletelyEqual(const IZelUnknown* a, const IZelUnknown* b);
IZelUnknown* AttrDuplicate(const IZelUnknown* boss);
bool16 AttrCopyInto(const IZelUnknown* source, IZelUnknown* target);
} // namespace AttributeBossUtilities
