// The implementation base of a workspace's name tables (IStyleNameTable and
// the interfaces derived from it, the composite-font list 0xcb04): the entry
// UIDs in order, the root entry and the default entry. A derived table says
// how an entry's name and based-on entry are found (FindEntryByName,
// BasedOnOf) and may make its root entry on first use (GetRootStyleUID).
//
// Stored form: the entry list (count, references), then the root and the
// default entry as references. A list whose count the stream cannot hold
// fails the read and is left empty.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/ZelImplementation.h"

#include <cstdint>
#include <type_traits>

template <class Interface = IStyleNameTable>
class CStyleNameTable : public CZelImplementation<Interface> {
    static_assert(std::is_base_of_v<IStyleNameTable, Interface>, "a name table's slots are IStyleNameTable's");

public:
    explicit CStyleNameTable(IZelUnknown* boss) : CZelImplementation<Interface>(boss) {}

    int32_t GetNumStyles() override { return m_entries.Length(); }
    void AddStyle(UID style) override
    {
        if (style == kInvalidUID || m_entries.Location(style) >= 0)
            return;
        m_entries.Append(style);
        this->MarkDirty();
    }
    void RemoveStyle(UID style) override
    {
        if (style == kInvalidUID || style == m_root || !m_entries.Remove(style))
            return;
        if (style == m_default)
            m_default = kInvalidUID;
        this->MarkDirty();
    }
    UID GetNthStyle(int32_t n) override { return n >= 0 && n < m_entries.Length() ? m_entries[n] : kInvalidUID; }
    int32_t GetStyleIndex(UID style) override { return style == kInvalidUID ? -1 : m_entries.Location(style); }
    UID GetDefaultStyleUID() override { return m_default != kInvalidUID ? m_default : this->GetRootStyleUID(); }
    void SetDefaultStyleUID(UID style) override
    {
        if (style == m_default)
            return;
        m_default = style;
        this->MarkDirty();
    }
    UID GetRootStyleUID() override { return m_root; }
    bool16 IsBasedOn(UID style, UID base) override
    {
        if (style == kInvalidUID || base == kInvalidUID)
            return kFalse;
        // Bounded by the entry count (plus the root): a based-on chain that
        // loops cannot hold the walk.
        UID at = style;
        for (int32_t step = 0; step <= m_entries.Length(); ++step) {
            at = BasedOnOf(at);
            if (at == kInvalidUID)
                return kFalse;
            if (at == base)
                return kTrue;
        }
        return kFalse;
    }

    void ReadWrite(IZelStream* s, ImplementationID)
    {
        if (s->IsReading()) {
            m_entries.Clear();
            m_root = m_default = kInvalidUID;
        }
        m_entries.ReadWrite(s);
        s->XferReference(m_root);
        s->XferReference(m_default);
        if (s->IsReading() && s->GetStreamState() == kStreamStateFailed) {
            m_entries.Clear();
            m_root = m_default = kInvalidUID;
        }
    }

protected:
    // The entry an entry is based on; kInvalidUID when none (the base's
    // answer: no entry is based on another).
    virtual UID BasedOnOf(UID) { return kInvalidUID; }
    void SetRootStyleUID(UID root)
    {
        m_root = root;
        this->MarkDirty();
    }
    UID StoredRoot() const { return m_root; }
    const UIDList& Entries() const { return m_entries; }

private:
    PersistUIDList m_entries;
    UID m_root = kInvalidUID;
    UID m_default = kInvalidUID;
};
