// The concrete text targets: the text focus of an edit, the active text
// selection through its attribute suite, a free attribute set (a style's, a
// dialog's private copy), and the pending data of an apply-style command.
// Each holds one reference on what it wraps, a copy one of its own (a copy
// without one would release the object twice).
#pragma once

#include "Shared/Quillet/ITextTargetAttributes.h"

#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextStyles.h"

namespace quillet {

// Over a text focus (ITextFocus, held with a reference; null allowed). Its
// values are the report of its range (CopyRangeAttributesToLists: count 1
// when the range agrees, 2 when it differs); a text cursor reports the
// character it stands at.
class TextFocusTarget : public BaseTextTarget {
public:
    explicit TextFocusTarget(ITextFocus* focus);
    TextFocusTarget(const TextFocusTarget& other);
    TextFocusTarget& operator=(const TextFocusTarget& other);
    ~TextFocusTarget() override;

    IZelUnknown* QueryTarget(const ZelIID& iid) override;
    // The workspace of the focus's document; the session's without a focus.
    IZelUnknown* QueryPreferences(const ZelIID& iid) override;
    // One undo step over the focus's range: an apply command with the
    // applied list (plug-ins may keep their values unless Ctrl and Alt are
    // both held), then a removal per removed class. False when nothing was
    // pending or the focus has no story.
    bool16 ApplyToTarget() override;
    bool16 ApplyToList(AttributeBossList* list) const override;
    // The database of the focus's story.
    IDataBase* GetTargetDataBase() override;
    bool16 SetTargetDataBase(IDataBase*) override { return kFalse; }

protected:
    int32_t DoCountAttributes(const ClassID& cls) const override;
    const IZelUnknown* DoQueryAttributeN(int32_t n, const ClassID& cls, const ZelIID& iid) const override;

private:
    // The report of the focus's range.
    void Report(AttributeBossList* common, AttributeBossList* mixed) const;

    ITextFocus* m_focus;
};

// Over ITextAttributeSuite 0x277 (null allowed: an empty target). The count
// of a class is 1 when every selected run agrees on its value, 2 when they
// differ (value 0 is then the first run's), 0 when no run has it.
class TextSelectionTarget : public BaseTextTarget {
public:
    explicit TextSelectionTarget(ITextAttributeSuite* suite);
    TextSelectionTarget(const TextSelectionTarget& other);
    TextSelectionTarget& operator=(const TextSelectionTarget& other);
    ~TextSelectionTarget() override;

    IZelUnknown* QueryTarget(const ZelIID& iid) override;
    // The selected text's document preferences; null without a document.
    IZelUnknown* QueryPreferences(const ZelIID& iid) override;
    // The suite applies the pending lists in one step. Always false: the
    // panels learn of the change from the selection's own notice.
    bool16 ApplyToTarget() override;
    bool16 ApplyToList(AttributeBossList* list) const override;
    // The database of the selected text.
    IDataBase* GetTargetDataBase() override;
    bool16 SetTargetDataBase(IDataBase*) override { return kFalse; }

protected:
    int32_t DoCountAttributes(const ClassID& cls) const override;
    const IZelUnknown* DoQueryAttributeN(int32_t n, const ClassID& cls, const ZelIID& iid) const override;

private:
    ITextAttributeSuite* m_suite;
};

// Over ITextAttributes 0x21b: one value per class, count 0 or 1.
class TextAttributesTarget : public BaseTextTarget {
public:
    explicit TextAttributesTarget(ITextAttributes* attributes);
    TextAttributesTarget(const TextAttributesTarget& other);
    TextAttributesTarget& operator=(const TextAttributesTarget& other);
    ~TextAttributesTarget() override;

    IZelUnknown* QueryTarget(const ZelIID& iid) override;
    // The set takes the applied list, then loses the removed classes; true
    // when anything was pending.
    bool16 ApplyToTarget() override;
    bool16 ApplyToList(AttributeBossList* list) const override;

protected:
    int32_t DoCountAttributes(const ClassID& cls) const override;
    const IZelUnknown* DoQueryAttributeN(int32_t n, const ClassID& cls, const ZelIID& iid) const override;

private:
    ITextAttributes* m_attributes;
};

// Over the apply command's attribute list (IApplyStyleData 0x235), as the
// attribute set target over a set.
class ApplyStyleDataTarget : public BaseTextTarget {
public:
    explicit ApplyStyleDataTarget(IApplyStyleData* data);
    ApplyStyleDataTarget(const ApplyStyleDataTarget& other);
    ApplyStyleDataTarget& operator=(const ApplyStyleDataTarget& other);
    ~ApplyStyleDataTarget() override;

    IZelUnknown* QueryTarget(const ZelIID& iid) override;
    bool16 ApplyToTarget() override;
    bool16 ApplyToList(AttributeBossList* list) const override;

protected:
    int32_t DoCountAttributes(const ClassID& cls) const override;
    const IZelUnknown* DoQueryAttributeN(int32_t n, const ClassID& cls, const ZelIID& iid) const override;

private:
    const AttributeBossList* List() const { return m_data ? m_data->GetAttributeList() : nullptr; }

    IApplyStyleData* m_data;
};

} // namespace quillet
