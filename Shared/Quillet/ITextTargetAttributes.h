// What a text panel edits: a target answers which values of an attribute
// class the edited thing carries and collects the panel's edits as two
// pending lists (attributes to apply, classes to remove) until ApplyToTarget
// commits them in one step. BaseTextTarget keeps the pending lists once for
// every concrete target (TextTargets.h); reads merge the pending edits over
// the object's own state, so a panel shows what a commit would leave.
//
// Trap: a value equal to the object's only current value is not recorded,
// so committing an unchanged widget makes no edit; an object showing two
// values (count 2) records it even when value 0 equals it.
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ITextAttributeSuite.h"

namespace quillet {

// The pending data of an apply-style command is the apply command's
// attribute list (0x235): one interface, named for the panels' use.
using IApplyStyleData = IAttributeListData;

class ITextTargetAttributes {
public:
    ITextTargetAttributes() = default;
    // Copying copies nothing: the interface has no data.
    ITextTargetAttributes(const ITextTargetAttributes&) {}
    ITextTargetAttributes& operator=(const ITextTargetAttributes&) { return *this; }
    virtual ~ITextTargetAttributes() = default;

    // The edited object under iid, one reference; null when it lacks it.
    virtual IZelUnknown* QueryTarget(const ZelIID& iid) = 0;
    // Distinct values of the class (pending edits first).
    virtual int32_t CountAttributes(const ClassID& cls) const = 0;
    // The n-th value under iid, one reference; null outside.
    virtual const IZelUnknown* QueryAttributeN(int32_t n, const ClassID& cls, const ZelIID& iid) const = 0;
    // Pending edits; each answers whether it recorded anything.
    virtual bool16 ApplyAttribute(const IZelUnknown* attr, const ClassID& strand) = 0;
    virtual bool16 RemoveAttribute(const ClassID& cls) = 0;
    virtual bool16 ResetAttribute(const ClassID& cls, AttributeBossList* reference) = 0;
    virtual bool16 ApplyAttributes(const AttributeBossList* list, const ClassID& strand) = 0;
    virtual bool16 RemoveAttributes(const AttributeBossList* list) = 0;
    virtual void SetAcceptingUnknownValues(bool16 accept) = 0;
    virtual bool16 IsAcceptingUnknownValues() const = 0;
    virtual void SetReadOnly(bool16 readOnly) = 0;
    virtual bool16 IsReadOnly() const = 0;
    // Drops every pending edit; true when something was pending.
    virtual bool16 Reset() = 0;
    // The preferences that govern the edited object under iid, one reference.
    virtual IZelUnknown* QueryPreferences(const ZelIID& iid) = 0;
    // Commits the pending edits to the object.
    virtual bool16 ApplyToTarget() = 0;
    // The object's attributes with the pending edits over them, into list
    // (emptied first); true when the list ends non-empty.
    virtual bool16 ApplyToList(AttributeBossList* list) const = 0;
    // The pending lists, or null when empty. Owned by the target.
    virtual const AttributeBossList* GetAppliedAttributes() const = 0;
    virtual const AttributeBossList* GetRemovedAttributes() const = 0;
    virtual const ClassID GetNthStrandID(int32_t n) const = 0;
    // No reference.
    virtual IDataBase* GetTargetDataBase() = 0;
    virtual bool16 SetTargetDataBase(IDataBase* db) = 0;
    virtual bool16 IsDummyTarget() const = 0;

    // A new target for the object (the caller deletes it), or null: a text
    // selection that can take attributes now, else the pending data of an
    // apply-style command, else an attribute set.
    static ITextTargetAttributes* CreateTargetAttributes(IZelUnknown* object);
};

class BaseTextTarget : public ITextTargetAttributes {
public:
    BaseTextTarget() = default;
    BaseTextTarget(const BaseTextTarget& other) = default;
    BaseTextTarget& operator=(const BaseTextTarget& other) = default;
    ~BaseTextTarget() override = default;

    int32_t CountAttributes(const ClassID& cls) const override;
    const IZelUnknown* QueryAttributeN(int32_t n, const ClassID& cls, const ZelIID& iid) const override;
    bool16 ApplyAttribute(const IZelUnknown* attr, const ClassID& strand) override;
    bool16 RemoveAttribute(const ClassID& cls) override;
    // Takes the class's current value, then drops *all* pending edits, then
    // records the reference's value of the class, else removes the current one.
    bool16 ResetAttribute(const ClassID& cls, AttributeBossList* reference) override;
    bool16 ApplyAttributes(const AttributeBossList* list, const ClassID& strand) override;
    bool16 RemoveAttributes(const AttributeBossList* list) override;
    void SetAcceptingUnknownValues(bool16 accept) override { m_acceptUnknown = accept; }
    bool16 IsAcceptingUnknownValues() const override { return m_acceptUnknown; }
    void SetReadOnly(bool16 readOnly) override { m_readOnly = readOnly; }
    bool16 IsReadOnly() const override { return m_readOnly; }
    bool16 Reset() override;
    // The workspace of the edited object's document, else the session's.
    IZelUnknown* QueryPreferences(const ZelIID& iid) override;
    const AttributeBossList* GetAppliedAttributes() const override;
    const AttributeBossList* GetRemovedAttributes() const override;
    // The strand the last apply named, whatever the index.
    const ClassID GetNthStrandID(int32_t) const override { return m_strand; }
    // The stored database, else the edited object's when a document roots
    // it, else the preferences'.
    IDataBase* GetTargetDataBase() override;
    bool16 SetTargetDataBase(IDataBase* db) override;
    bool16 IsDummyTarget() const override { return kFalse; }

    void Dirty() {}
    // True when either list is null or b is empty; else whether every value
    // of b (up to its first invalid class) has a completely equal one in a.
    bool16 IsEqual(const AttributeBossList* a, const AttributeBossList* b) const;

protected:
    // The edited object's own values.
    virtual int32_t DoCountAttributes(const ClassID& cls) const = 0;
    virtual const IZelUnknown* DoQueryAttributeN(int32_t n, const ClassID& cls, const ZelIID& iid) const = 0;

    // Copies the pending lists over `list`: applied put in, removed classes out.
    void MergePending(AttributeBossList* list) const;
    bool HasPending() const { return m_applied.CountBosses() > 0 || m_removed.CountBosses() > 0; }

    ClassID m_strand = kInvalidClass;
    bool16 m_acceptUnknown = kFalse;
    bool16 m_readOnly = kFalse;
    // One value per class; a class is never in both lists.
    AttributeBossList m_applied;
    // Per class to remove, the value being removed.
    AttributeBossList m_removed;
    IDataBase* m_targetDB = nullptr; // not owned
};

} // namespace quillet
