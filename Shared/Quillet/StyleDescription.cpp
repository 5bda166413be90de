// Style comparison, copy and description for the style option dialogs. The
// wording of each setting is its attribute's own (IAttributeReporter 0x232);
// this file only decides which settings are told and in what order.
#include "Shared/Quillet/TextPanelUtils.h"

#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <set>

namespace quillet::TextPanelUtils {

namespace {

// Based-on chains longer than this are damaged documents; the walk ends.
constexpr size_t kMaxStyleChain = 1000;

// The key is also the text that Translate() starts from, so a style's own name can pass through
// here as well as the fixed labels.
ZelString Translated(const char* key)
{
    ZelString text(key);
    text.Translate();
    return text;
}

// An empty string stands for no database, no UID and an object without style info alike; the
// description reads all three as no style.
ZelString NameOf(IDataBase* db, UID uid)
{
    if (!db || uid == kInvalidUID)
        return ZelString();
    InterfacePtr<IStyleInfo> info(db, uid, IStyleInfo::kDefaultIID);
    return info ? info->GetName() : ZelString();
}

} // namespace

// Classes left out of this order are not lost: the description tells them in a second pass, after
// these.
std::vector<ClassID> GetPreferredAttrOrder()
{
    static constexpr uint32_t kOrder[] = {
        0x1b2b, 0x1b02, 0x1b03, 0x1b1b, 0x1b0b, 0x1b13, 0x1b06, 0x1b15, 0x1b01, 0x1b2a, 0x1b2c, 0x1b3d,
        0x1b08, 0x1b24, 0x1b05, 0x1b04, 0x1b07, 0x1b0a, 0x1b0c, 0x1b0e, 0x1b0d, 0x1b10, 0x1b11, 0x1b12,
        0x1b16, 0x1b17, 0x1b18, 0x1b1a, 0x1b1d, 0x1b14, 0x1b1f, 0x1b20, 0x1b21, 0x1b22, 0x1b23, 0x1b25,
        0x1b28, 0x1b29, 0x1b26, 0x1b27, 0x1b2d, 0x1b2e, 0x1b2f, 0x1b30, 0x1b31, 0x1b32, 0x1b33, 0x1b34,
        0x1b35, 0x1b36, 0x1b37, 0x1b40, 0x1b38, 0x1b39, 0x1b3a, 0x1b3b, 0x1b3c, 0x1b3e, 0x1b3f,
    };
    std::vector<ClassID> order;
    order.reserve(std::size(kOrder));
    for (uint32_t cls : kOrder)
        order.push_back(ClassID(cls));
    return order;
}

// Looks up each class in the style's own list, in the order given, and appends the attribute's
// text with no separator added. With compare on, a parent at A 1, B 2 and a style at A 1, B 5,
// only "B5; " is added.
void FindAndReportStyleDifferences(IDataBase* db, const std::vector<ClassID>& classes,
                                   const AttributeBossList* parent, const AttributeBossList* style,
                                   std::vector<ClassID>* remaining, bool16 compare, ZelString& out)
{
    if (!style)
        return;
    for (ClassID cls : classes) {
        InterfacePtr<IZelUnknown> value(style->QueryByClassID(cls, IID_IZELUNKNOWN));
        if (!value)
            continue;
        // Struck before the comparison, so a class the style carries leaves the list whether it is
        // told or skipped as equal; classes the style lacks stay. The vector must not be the one
        // being walked as classes, since erasing would invalidate the loop.
        if (remaining)
            remaining->erase(std::remove(remaining->begin(), remaining->end(), cls), remaining->end());
        // A setting the parent lacks has nothing to equal and is told.
        if (compare && parent) {
            InterfacePtr<IZelUnknown> inherited(parent->QueryByClassID(cls, IID_IZELUNKNOWN));
            if (inherited && AttributeBossUtilities::AttrCompletelyEqual(inherited.get(), value.get()))
                continue;
        }
        InterfacePtr<IAttributeReporter> reporter(value.get(), IAttributeReporter::kDefaultIID);
        if (!reporter)
            continue;
        ZelString text;
        reporter->AppendDescription(&text, db, style);
        if (!text.IsEmpty())
            out.Append(text.GetPlatformString());
    }
}

// Writes the parent's name, for a paragraph style the next style's name, then the settings, for
// example "Body + next: BodyB5; ". The scratch style is overwritten, and settings already in it
// would count as the parent's, so it must be a fresh object and not the style described.
void QueryStyleSettingsDescription(IDataBase* db, IStyleInfo* style, ITextAttributes* attrs, IZelUnknown* scratch,
                                   ZelString& out)
{
    if (!style || !attrs)
        return;
    const bool16 paragraph = style->IsParagraphStyle();
    const UID basedOn = style->GetBasedOn();
    const UID next = style->GetNextStyle();
    const ZelString basedOnName = NameOf(db, basedOn);

    // The parent's effective settings, gathered in the scratch style.
    AttributeBossList parent;
    if (InterfacePtr<IZelUnknown> base(db, basedOn, IID_IZELUNKNOWN); base && scratch) {
        // A paragraph style gathers its whole based-on chain. For a character style only the
        // direct base is copied, and its settings are not compared below.
        CopyInheritedStyles(base.get(), scratch, paragraph);
        if (InterfacePtr<ITextAttributes> gathered(scratch, ITextAttributes::kDefaultIID); gathered)
            parent = *gathered->GetList();
    }

    // A based-on style that cannot be read or has no name is worded as no parent.
    if (basedOnName.IsEmpty())
        out.Append(Translated(paragraph ? "[No paragraph style]" : "[No character style]").GetPlatformString());
    else
        out.Append(Translated(basedOnName.GetPlatformString().c_str()).GetPlatformString());

    if (paragraph) {
        out.Append(Translated(" + next: ").GetPlatformString());
        const ZelString nextName = NameOf(db, next);
        // Compared by name and not by UID, so a draft called "Body" whose next style is the stored
        // "Body" still reads as its own next.
        if (next == kInvalidUID || nextName.IsEmpty() || nextName == style->GetName())
            out.Append(Translated("[Same Style]").GetPlatformString());
        else
            out.Append(Translated(nextName.GetPlatformString().c_str()).GetPlatformString());
    }

    const AttributeBossList* own = attrs->GetList();
    std::vector<ClassID> collected;
    for (int32_t i = 0; own && i < own->CountBosses(); ++i)
        collected.push_back(own->GetClassN(i));
    // The first pass tells the preferred classes and strikes them from collected; the second tells
    // what is left in the list's own order. Without the strike a setting could appear twice. The
    // paragraph flag doubles as compare, so a character style tells every setting that has a text.
    FindAndReportStyleDifferences(db, GetPreferredAttrOrder(), &parent, own, &collected, paragraph, out);
    // Null here because collected is now the vector being walked.
    FindAndReportStyleDifferences(db, collected, &parent, own, nullptr, paragraph, out);
}

// The interfaces are checked before identity, so an object that is no style equals nothing, not
// even itself. Parent, next and linked styles are compared as UIDs, not by their contents.
bool16 IsEqualStyles(IZelUnknown* a, IZelUnknown* b)
{
    InterfacePtr<IStyleInfo> infoA(a, IStyleInfo::kDefaultIID), infoB(b, IStyleInfo::kDefaultIID);
    InterfacePtr<ITextAttributes> attrsA(a, ITextAttributes::kDefaultIID), attrsB(b, ITextAttributes::kDefaultIID);
    if (!infoA || !infoB || !attrsA || !attrsB)
        return kFalse;
    if (infoA.get() == infoB.get() && attrsA->GetList() == attrsB->GetList())
        return kTrue;
    return infoA->GetName() == infoB->GetName() && infoA->GetBasedOn() == infoB->GetBasedOn() &&
                   infoA->GetNextStyle() == infoB->GetNextStyle() &&
                   infoA->GetLinkedStyle() == infoB->GetLinkedStyle() &&
                   infoA->IsParagraphStyle() == infoB->IsParagraphStyle() &&
                   attrsA->GetList()->IsEqual(*attrsB->GetList())
               ? kTrue
               : kFalse;
}

// False means that nothing was written, either because an interface is missing or because the two
// already count as equal; a caller cannot tell which.
bool16 CopyStyle(IZelUnknown* src, IZelUnknown* dst)
{
    InterfacePtr<IStyleInfo> from(src, IStyleInfo::kDefaultIID), into(dst, IStyleInfo::kDefaultIID);
    InterfacePtr<ITextAttributes> fromAttrs(src, ITextAttributes::kDefaultIID), intoAttrs(dst, ITextAttributes::kDefaultIID);
    if (!from || !into || !fromAttrs || !intoAttrs || IsEqualStyles(src, dst))
        return kFalse;
    into->SetName(from->GetName());
    into->SetBasedOn(from->GetBasedOn());
    into->SetNextStyle(from->GetNextStyle());
    into->SetLinkedStyle(from->GetLinkedStyle());
    into->SetIsParagraphStyle(from->IsParagraphStyle());
    into->SetKind(from->GetKind());
    int32_t key = 0, modifiers = 0;
    from->GetShortcut(&key, &modifiers);
    into->SetShortcut(key, modifiers);
    // A copy: the source may share its list with the target.
    const AttributeBossList attributes(*fromAttrs->GetList());
    // Applied over what the target holds, so a setting the source lacks stays. CopyInheritedStyles
    // relies on this to lay a child's settings over its parents'.
    intoAttrs->ApplyAttributes(attributes);
    return kTrue;
}

// Walks up the based-on chain, then copies downwards into the target. Head with B 5 on Body with A
// 1, B 2 gives A 1, B 5, and the target ends with Head's name and parent because Head is copied
// last. The answer is true even for a null style or when a copy did nothing.
bool16 CopyInheritedStyles(IZelUnknown* style, IZelUnknown* target, bool16 follow)
{
    if (!style)
        return kTrue;
    // The chain from the style up, each style once: a based-on cycle (a
    // damaged document) ends at its first repeat instead of recursing.
    std::vector<InterfacePtr<IZelUnknown>> chain;
    chain.emplace_back(style, IID_IZELUNKNOWN);
    // The starting style counts as seen, so a loop leading back to it ends before it is added
    // twice.
    std::set<UID> seen{::GetUID(style)};
    IDataBase* db = ::GetDataBase(style);
    // The limit counts the starting style too. With follow off, or without a database to look
    // parents up in, the chain is that style alone.
    while (follow && db && chain.size() < kMaxStyleChain) {
        InterfacePtr<IStyleInfo> info(chain.back().get(), IStyleInfo::kDefaultIID);
        const UID basedOn = info ? info->GetBasedOn() : kInvalidUID;
        if (basedOn == kInvalidUID || !seen.insert(basedOn).second)
            break;
        InterfacePtr<IZelUnknown> base(db, basedOn, IID_IZELUNKNOWN);
        if (!base)
            break;
        chain.push_back(std::move(base));
    }
    // From the far end back to the style, so the nearest setting is written last and wins.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (void)CopyStyle(it->get(), target);
    return kTrue;
}

} // namespace quillet::TextPanelUtils
