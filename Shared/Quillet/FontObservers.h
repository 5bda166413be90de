// Widget observers behind a font family box and a font style box: an edit
// (ITextControlData 0x603) with a drop-down list of choices
// (IDropDownListController 0xfeed) on one widget boss. The family box lists
// the installed families from the host's font manager, then the families
// the target's document names that are not installed, as "[name]"; the
// style box lists the styles of the target's families. Choosing an item
// puts it into the edit and commits it as typed text.
//
// Trap: a name in square brackets is how a missing family or face is
// shown, so typed text loses one pair of brackets when nothing matches it
// as it stands; a text of one character is never stripped ("[" stays "[").
#pragma once

#include "Shared/Quillet/TextTargetObserver.h"

#include <vector>

class IFontMgr;

namespace quillet {

// The style classes the font boxes compare styles by: regular (an empty
// name, "Regular", "Book", "Roman", "Normal", "Plain"), bold, italic (or
// oblique) and bold italic; -1 for any other style (light, condensed...).
int32_t FontStyleClass(const ZelString& style);

class CFontFamilyObserver : public TextTargetObserver {
public:
    enum InitResult : int32_t { kRebuilt = 0, kMissingEntriesChanged = 1, kUnchanged = 2 };

    explicit CFontFamilyObserver(IZelUnknown* boss);

    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override;
    void AutoAttach() override;
    void AutoDetach() override;
    bool16 ApplyAttrToWidget(const IZelUnknown*, bool16) override { return kFalse; }
    bool16 SetAttribute(IZelUnknown*) const override { return kFalse; }
    // The target's family in the edit: "[name]" when it is not installed,
    // empty when the target holds several families.
    bool16 TargetToWidget(const ITextTargetAttributes* target) override;
    // The typed family (found by its name, else without one pair of
    // brackets) with the style it keeps or is remapped to; false for a name
    // the target's workspace does not know.
    bool16 WidgetToTarget(ITextTargetAttributes* target) override;

    // Hides an installed family from the menu; none is hidden here.
    virtual bool16 SkipFont(const ZelString& family) const;
    // Rebuilds the menu when the installed fonts changed since the last
    // build (or `force`), else only the entries of missing families of
    // `db` (the document whose families are listed; null: none).
    virtual InitResult Init(bool16 force, IDataBase* db = nullptr);
    virtual bool16 WidgetToTargetApplyAttr(ITextTargetAttributes* target, IZelUnknown* attr);
    // The style to take with the new family: the current one when the new
    // family has it, else its face of the same style class, else its
    // first face. False when the family has no installed faces.
    virtual bool16 RemapFontStyles(ITextTargetAttributes* target, const ZelString& family, ZelString* style);

    int32_t GetFirstMissingFontEntry() const { return m_firstMissing; }
    void SetFirstMissingFontEntry(int32_t n) { m_firstMissing = n; }
    void AdjustMissingFontIndex(int32_t delta) { m_firstMissing += delta; }
    bool16 IsMixed() const { return m_mixed; }

private:
    void AddMissingFonts(IDataBase* db);

    int32_t m_stamp = -1;
    int32_t m_firstMissing = 0;
    bool16 m_mixed = kFalse;
    IDataBase* m_listedDb = nullptr; // whose missing families the menu lists
};

class CFontStyleObserver : public TextTargetObserver {
public:
    explicit CFontStyleObserver(IZelUnknown* boss);

    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override;
    void AutoAttach() override;
    void AutoDetach() override;
    bool16 ApplyAttrToWidget(const IZelUnknown*, bool16) override { return kFalse; }
    bool16 SetAttribute(IZelUnknown*) const override { return kFalse; }
    // The target's style: "-" in a disabled box when a family is missing,
    // empty when styles are mixed, a multiple-master instance by its design
    // values, "[style]" for a face its family lacks.
    bool16 TargetToWidget(const ITextTargetAttributes* target) override;
    bool16 WidgetToTarget(ITextTargetAttributes* target) override;

    // The styles of the target's families, "-" between families; false
    // (and the menu "-", the box disabled) when a family is not installed,
    // or without a database, target or menu.
    virtual bool16 InitMenuStuff(IDataBase* db, const ITextTargetAttributes* target);
    virtual void ClearMenuStuff();
    virtual bool16 WidgetToTargetApplyAttr(ITextTargetAttributes* target, IZelUnknown* attr);

    // The first menu item of name's style class, written into name; its
    // index, -1 for an empty name or when none.
    int32_t MapToOtherVariant(ZelString& name) const;
    bool16 AreAttributesMixed(const ITextTargetAttributes* target) const;
    bool16 FacesAreSame(const ZelString& a, const ZelString& b) const;
    void EnableCombobox(bool16 enable);
    // The first regular item of the menu, else its first item.
    bool16 GetDefaultStyleName(ZelString* out) const;

private:
    std::vector<ZelString> Menu() const;

    ZelString m_lastShown{"???"};
    bool16 m_mixed = kFalse;
};

} // namespace quillet
