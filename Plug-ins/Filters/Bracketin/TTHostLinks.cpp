/*
 * Turns the index entries, cross references and hyperlinks of an import into entries of the
 * workspace's lists, and places text anchors in the story. The methods use the index, the
 * hyperlinks and the text model unchecked, so IsValid has to be true before any other call. Page
 * references are made while text is still arriving and are remembered in m_markers; Finish then
 * marks their characters once the text is complete. Undo records of the text and attribute edits
 * go out through the collector.
 */
#include "Plug-ins/Filters/Bracketin/TTHostLinks.h"

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WideString.h"

namespace bracketin {

namespace {

// The character a text anchor takes in the story.
constexpr char16_t kAnchorCharacter = 0xFEFF;

IndexTopic HostTopic(const TTIndexTopic& topic)
{
    IndexTopic out;
    for (const TTIndexTopic::Level& level : topic.levels)
        out.levels.push_back({WideString(level.display), WideString(level.sort)});
    return out;
}

} // namespace

TTHostLinks::TTHostLinks(IDataBase* db, UID workspace, UID story, Collector collect)
    : m_db(db), m_story(story), m_index(db, workspace, IDocIndex::kDefaultIID),
      m_hyperlinks(db, workspace, IDocHyperlinks::kDefaultIID), m_model(db, story, ITextModel::kDefaultIID),
      m_collect(std::move(collect))
{
}

void TTHostLinks::AddPageReference(const TTIndexTopic& topic, int32_t rangeType, UID pageNumberStyle,
                                   UID nextUseStyle, int32_t count, int32_t markerIndex)
{
    // A negative topic number means that the topic could not be added, and no reference is made
    // then. A reference that fails is not remembered either, so Finish sees only real ones.
    const int32_t t = m_index->AddTopic(HostTopic(topic));
    if (t < 0)
        return;
    const UID reference =
        m_index->NewPageReference(m_story, markerIndex, t, rangeType, pageNumberStyle, nextUseStyle, count);
    if (reference != kInvalidUID)
        m_markers.push_back(reference);
}

void TTHostLinks::Finish()
{
    // Each marker's character carries the marker attribute: set once the
    // text after it is in, which would otherwise take the attribute too.
    InterfacePtr<IAttributeStrand> characters(
        static_cast<IAttributeStrand*>(m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    // The position is asked of each marker now, not taken from the index given to
    // AddPageReference. Each marker gets an attribute object of its own, applied to exactly one
    // character. A marker with no position is passed over and the others still go on.
    for (UID reference : m_markers) {
        InterfacePtr<IOwnedItem> marker(m_db, reference, IOwnedItem::kDefaultIID);
        InterfacePtr<IZelUnknown> attribute(static_cast<IZelUnknown*>(CreateObject(kIndexMarkerAttrBoss, IID_IZELUNKNOWN)));
        InterfacePtr<ITextAttrBoolean> value(attribute, ITextAttrBoolean::kDefaultIID);
        if (!characters || !marker || marker->GetTextIndex() < 0 || !value)
            continue;
        value->Set(kTrue);
        AttributeBossList list;
        list.ApplyAttribute(attribute);
        m_collect(characters->ApplyOverrides(marker->GetTextIndex(), 1, list));
    }
    // With the list emptied, a second Finish does not mark the same references again.
    m_markers.clear();
}

void TTHostLinks::AddCrossReference(const TTIndexTopic& topic, int32_t type, const std::u16string& customText,
                                    const TTIndexTopic& referenced)
{
    // The topic itself is added if needed, but the one it refers to is only looked up. It has to
    // be in the index already, or no cross reference is made.
    const int32_t t = m_index->AddTopic(HostTopic(topic));
    const int32_t to = m_index->FindTopic(HostTopic(referenced));
    if (t >= 0 && to >= 0)
        m_index->AddCrossReference({t, type, WideString(customText), to});
}

std::u16string TTHostLinks::UniqueHyperlinkName(const std::u16string& name)
{
    return m_hyperlinks->UniqueName(WideString(name)).Get();
}

UID TTHostLinks::NewPageDestination(const std::u16string&, int32_t, int32_t, double) { return kInvalidUID; }

UID TTHostLinks::NewURLDestination(const std::u16string& name, const std::string& url)
{
    return m_hyperlinks->NewURLDestination(WideString(name), ZelString(url));
}

UID TTHostLinks::NewTextDestination(const std::u16string& name, int32_t index)
{
    // The anchor character goes in first, so that the destination has a character to stand on at
    // this index. Text from the index onwards moves up by one.
    std::unique_ptr<UndoInfo> inserted = m_model->Insert(index, WideString(std::u16string(1, kAnchorCharacter)));
    if (!inserted)
        return kInvalidUID;
    const UID destination = m_hyperlinks->NewTextDestination(WideString(name), m_story, index);
    if (destination == kInvalidUID) {
        inserted->Undo(); // no anchor: its character goes again
        return kInvalidUID;
    }
    // The record is handed over only once the destination exists. On the failure path above it has
    // been used to undo the insertion, and must not reach the compound undo as well.
    m_collect(std::move(inserted));
    return destination;
}

void TTHostLinks::HideDestination(UID destination)
{
    if (InterfacePtr<IHyperlinkDestination> d{m_db, destination, IHyperlinkDestination::kDefaultIID})
        d->SetHidden(kTrue);
}

UID TTHostLinks::FindDestination(const std::u16string& name)
{
    // The search runs from the end, so of several destinations with one name the last in the list
    // is found.
    for (int32_t n = m_hyperlinks->CountDestinations() - 1; n >= 0; --n) {
        const UID uid = m_hyperlinks->GetDestination(n);
        if (InterfacePtr<IHyperlinkDestination> d{m_db, uid, IHyperlinkDestination::kDefaultIID};
            d && d->GetName().Get() == name)
            return uid;
    }
    return kInvalidUID;
}

UID TTHostLinks::NewHyperlinkSource(const std::u16string& name, int32_t first, int32_t last)
{
    // The caller's last character is included in the range, while the list takes the position
    // after it: 4 to 6 is passed as 4 and 7.
    return m_hyperlinks->NewTextSource(WideString(name), m_story, first, last + 1);
}

void TTHostLinks::NewHyperlink(UID source, const std::u16string& name, UID destination,
                               const TTHyperlinkAppearance& appearance)
{
    m_hyperlinks->NewHyperlink(WideString(name), source, destination, appearance);
}

} // namespace bracketin
