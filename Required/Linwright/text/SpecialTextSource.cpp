// Page-number and section-marker text from the host's page list and
// sections. The composed item is a page item (a graphic frame showing a
// text frame), or the text frame itself (standing for the page item that
// shows it, as the document's content owners know it); its thread's
// neighbour is the story's frame list's, likewise. A frame without a
// neighbour numbers as itself; a frame on a path is not replaced by the
// path's owner.
#include "Required/Linwright/text/SpecialTextSource.h"

#include "Required/Linwright/chars/CharacterClasses.h"

#include "Platform/Public/IContentOwner.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/UnicodeClass.h"
#include "Platform/Public/ZelString.h"

#include <string>

namespace linwright {
namespace {

constexpr char kPagePlaceholderKey[] = "ClipboardPageNumber";
constexpr char kSectionPlaceholderKey[] = "ClipboardSectionName";

std::string Translated(const char* key)
{
    ZelString text(key);
    text.Translate();
    return text.GetPlatformString();
}

} // namespace

int16_t SpecialTextSource::Classify(const WideString& text)
{
    int16_t flags = 0;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const char16_t c = text[i];
        if (chars::IsSpaceLikeBreak(c))
            return int16_t(flags | kSpecialTextOther);
        if (chars::IsRomanDigit(c))
            flags |= kSpecialTextDigits;
        else if (UnicodeClass::IsRomanLetter(c) || UnicodeClass::IsOfClass(c, 0x600))
            flags |= kSpecialTextLetters;
        else
            return int16_t(flags | kSpecialTextOther);
    }
    return flags;
}

namespace {

// The text frame an item shows: itself, or a graphic frame's content.
UID TextFrameOf(IDataBase* db, UID item)
{
    if (InterfacePtr<ITextFrame> frame{db, item, ITextFrame::kDefaultIID})
        return item;
    InterfacePtr<IGraphicFrameData> data(db, item, IGraphicFrameData::kDefaultIID);
    const UID content = data && data->HasContent() ? data->GetContentUID() : kInvalidUID;
    InterfacePtr<ITextFrame> frame(db, content, ITextFrame::kDefaultIID);
    return frame ? content : kInvalidUID;
}

// The page item whose content is the text frame, as the document knows
// it; kInvalidUID when none.
UID PageItemShowing(IDataBase* db, UID text)
{
    InterfacePtr<IContentOwner> owners(
        static_cast<IContentOwner*>(InstantiateOrNil(db, db->GetRootUID(), IContentOwner::kDefaultIID)));
    return owners ? owners->GetOwnerOfContent(text) : kInvalidUID;
}

} // namespace

UID SpecialTextSource::PageItem() const
{
    if (m_pageItem != kInvalidUID)
        return m_pageItem;
    m_pageItem = m_item;
    InterfacePtr<IHierarchy> tree(m_db, m_item, IHierarchy::kDefaultIID);
    InterfacePtr<ITextFrame> frame(m_db, m_item, ITextFrame::kDefaultIID);
    if (tree || !frame)
        return m_pageItem;
    if (const UID shown = PageItemShowing(m_db, m_item); shown != kInvalidUID)
        m_pageItem = shown;
    return m_pageItem;
}

UID SpecialTextSource::FrameFor(int32_t kind) const
{
    const UID item = PageItem();
    if (kind != kPreviousFramePageNumber && kind != kNextFramePageNumber)
        return item;
    const UID text = TextFrameOf(m_db, item);
    InterfacePtr<ITextFrame> frame(m_db, text, ITextFrame::kDefaultIID);
    InterfacePtr<IFrameList> frames(m_db, frame ? frame->GetStoryUID() : kInvalidUID, IFrameList::kDefaultIID);
    const int32_t at = frames ? frames->FindFrameIndex(text) : -1;
    if (at < 0)
        return item;
    const UID neighbour = frames->GetNthFrameUID(kind == kPreviousFramePageNumber ? at - 1 : at + 1);
    if (neighbour == kInvalidUID)
        return item;
    const UID shown = PageItemShowing(m_db, neighbour);
    return shown == kInvalidUID ? item : shown;
}

UID SpecialTextSource::PageOf(UID item) const
{
    InterfacePtr<IPageList> pages(m_db, m_db ? m_db->GetRootUID() : kInvalidUID, IPageList::kDefaultIID);
    if (!pages)
        return kInvalidUID;
    // The page item at the top of the item's tree (the spread's child) is
    // the one that lies on a page.
    InterfacePtr<IHierarchy> tree(m_db, item, IHierarchy::kDefaultIID);
    const UID spread = tree ? tree->GetSpreadUID() : kInvalidUID;
    for (int32_t depth = 0; tree && spread != kInvalidUID && depth < 64; ++depth) {
        const UID parent = tree->GetParentUID();
        if (parent == spread || parent == kInvalidUID)
            break;
        item = parent;
        tree = InterfacePtr<IHierarchy>(m_db, item, IHierarchy::kDefaultIID);
    }
    return pages->GetPageOfItem(item);
}

int16_t SpecialTextSource::Finish(std::string text, WideString* out) const
{
    WideString wide{ZelString(std::move(text))};
    const int16_t flags = Classify(wide);
    if (wide.IsEmpty())
        wide = WideString(u" ");
    if (out)
        *out = wide;
    return flags;
}

int16_t SpecialTextSource::PageNumberText(int32_t kind, WideString* text) const
{
    if (m_item == kInvalidUID || !m_db)
        return kSpecialTextLetters;
    const UID page = PageOf(FrameFor(kind));
    InterfacePtr<IPageList> pages(m_db, m_db->GetRootUID(), IPageList::kDefaultIID);
    ZelString number;
    if (page == kInvalidUID || !pages || !pages->GetPageString(page, &number))
        return Finish(Translated(kPagePlaceholderKey), text);
    return Finish(number.GetPlatformString(), text);
}

int16_t SpecialTextSource::SectionText(WideString* text) const
{
    if (m_item == kInvalidUID || !m_db)
        return kSpecialTextLetters;
    const UID page = PageOf(PageItem());
    InterfacePtr<ISectionList> sections(m_db, m_db->GetRootUID(), ISectionList::kDefaultIID);
    InterfacePtr<ISection> section(m_db, sections && page != kInvalidUID ? sections->GetSectionOfPage(page) : kInvalidUID,
                                   ISection::kDefaultIID);
    if (!section)
        return Finish(Translated(kSectionPlaceholderKey), text);
    ZelString marker;
    section->GetMarker(&marker);
    return Finish(marker.GetPlatformString(), text);
}

} // namespace linwright
