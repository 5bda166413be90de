// The ID maps over one first-match container.
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"

#include "Plug-ins/Filters/Quennet/SourceTextTranslator.h"

#include <algorithm>
#include <deque>
#include <map>
#include <unordered_map>

namespace quennet {

namespace {

// Entries in the order added; the index holds each key's first entry.
template <class Key, class Value>
class FirstMatchMap {
public:
    // try_emplace keeps the index of a key already present, so a repeated key is stored but Find
    // never returns it. Adding key 7 twice to an empty map gives Size 2, and Find(7) answers entry
    // 0. The size must be read before the entry is appended.
    void Add(Key key, Value value)
    {
        m_index.try_emplace(key, m_entries.size());
        m_entries.emplace_back(key, std::move(value));
    }
    // The pointer leads into the vector, so the next Add may invalidate it; null means the key is
    // absent.
    Value* Find(const Key& key)
    {
        const auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }
    int32_t IndexOf(const Key& key) const
    {
        const auto it = m_index.find(key);
        return it == m_index.end() ? -1 : static_cast<int32_t>(it->second);
    }
    size_t Size() const { return m_entries.size(); }
    // The index is not checked, so callers test it against Size or take it from IndexOf.
    std::pair<Key, Value>& At(size_t index) { return m_entries[index]; }
    void Clear()
    {
        m_entries.clear();
        m_index.clear();
    }

private:
    std::vector<std::pair<Key, Value>> m_entries;
    std::unordered_map<Key, size_t> m_index;
};

struct ElementUIDEntry {
    UID uid;
    ElementID elementID;
};

// An element the map owns, or one it only refers to (the walked tree's).
struct ElementEntry {
    // Null for a borrowed element. Look-ups read the plain pointer below, which is set for both
    // kinds.
    std::unique_ptr<orvelle::Element> owned;
    orvelle::Element* element = nullptr;
};

// The plain pointer is taken before the move, which empties the parameter; the element's address
// stays the same.
ElementEntry Owned(std::unique_ptr<orvelle::Element> element)
{
    orvelle::Element* raw = element.get();
    return ElementEntry{std::move(element), raw};
}

struct GroupList {
    int32_t key;
    UIDList members;
};

struct Maps {
    // Element UIDs: one array, indexed both ways; a UID's entries all, since
    // a replaced UID passes its look-ups to its next entry.
    std::vector<ElementUIDEntry> elementUIDs;
    // The position of the first entry added for the element; later entries for the same ID do not
    // change it.
    std::unordered_map<ElementID, size_t> byElement;
    // Positions stay ascending and a list left empty is erased, so front() can be used on any list
    // found.
    std::unordered_map<uint32_t, std::vector<size_t>> byUID;

    FirstMatchMap<ElementID, std::unique_ptr<AttributeBossList>> hjAttributes;
    FirstMatchMap<ElementID, ElementEntry> elements;
    FirstMatchMap<ElementID, UID> styleUIDs;
    FirstMatchMap<uint32_t, ZelString> charStyleTexts;
    FirstMatchMap<uint32_t, std::unique_ptr<ParaAttrs>> paraStyleAttrs;
    FirstMatchMap<ElementID, IndexTopicRecord> indexTopics;
    std::unordered_map<int32_t, std::deque<int32_t>> inlinePositions;
    std::unordered_map<ElementID, UID> frameUIDs;
    // Lists in the order their keys came; the UID index names the lists
    // that hold it, ascending.
    std::deque<GroupList> groups;
    std::unordered_map<int32_t, size_t> groupByKey;
    // The inner map is ordered by list position, so its begin() is the earliest list that holds
    // the UID.
    std::unordered_map<uint32_t, std::map<size_t, int32_t>> groupsOfUID; // list -> times held
};

// All functions here share this one instance, so entries last from one conversion into the next
// until ResetConversionMaps clears them.
Maps& M()
{
    static Maps maps;
    return maps;
}

void InsertSorted(std::vector<size_t>& indexes, size_t index)
{
    indexes.insert(std::lower_bound(indexes.begin(), indexes.end(), index), index);
}

} // namespace

// For the element the first UID wins, but for the UID every position is kept, because
// ReplaceElementUID may take the first one away.
void AddElementUID(UID uid, ElementID elementID)
{
    Maps& m = M();
    const size_t index = m.elementUIDs.size();
    m.elementUIDs.push_back({uid, elementID});
    m.byElement.try_emplace(elementID, index);
    m.byUID[uid.Get()].push_back(index);
}

// On false the output is left as it was, unlike GetStyleUID and GetFrameUID, which set it to the
// invalid UID.
bool GetUIDForElement(ElementID elementID, UID& uid)
{
    Maps& m = M();
    const auto it = m.byElement.find(elementID);
    if (it == m.byElement.end())
        return false;
    uid = m.elementUIDs[it->second].uid;
    return true;
}

bool GetElementForUID(UID uid, ElementID& elementID)
{
    Maps& m = M();
    const auto it = m.byUID.find(uid.Get());
    if (it == m.byUID.end())
        return false;
    elementID = m.elementUIDs[it->second.front()].elementID;
    return true;
}

// Moves only the first entry of the old UID. If UID 50 is at positions 0 and 2, replacing it with
// 60 gives position 0 to 60, and 50 then answers with the element at position 2.
void ReplaceElementUID(UID oldUID, UID newUID)
{
    Maps& m = M();
    const auto it = m.byUID.find(oldUID.Get());
    if (it == m.byUID.end() || oldUID == newUID)
        return;
    // The position is copied out first, since the list it comes from may be erased just below.
    const size_t index = it->second.front();
    it->second.erase(it->second.begin());
    if (it->second.empty())
        m.byUID.erase(it);
    m.elementUIDs[index].uid = newUID;
    // The new UID may already have entries, so the position goes in by order: position 0 added to
    // a list holding 3 gives 0, 3, and GetElementForUID then answers entry 0.
    InsertSorted(m.byUID[newUID.Get()], index);
}

void AddHJStyleAttributes(ElementID elementID, std::unique_ptr<AttributeBossList> list)
{
    M().hjAttributes.Add(elementID, std::move(list));
}

// The result tells whether there is an entry, not whether the list is set: an entry added with a
// null list gives true and null. The map keeps ownership.
bool GetHJStyleAttributes(ElementID elementID, AttributeBossList*& list)
{
    auto* found = M().hjAttributes.Find(elementID);
    list = found ? found->get() : nullptr;
    return found != nullptr;
}

void AddElementByID(ElementID elementID, std::unique_ptr<orvelle::Element> element)
{
    M().elements.Add(elementID, Owned(std::move(element)));
}

// The map does not extend the element's life, so the caller must keep it alive for as long as
// look-ups can return it.
void AddBorrowedElementByID(ElementID elementID, orvelle::Element* element)
{
    M().elements.Add(elementID, ElementEntry{nullptr, element});
}

bool GetElementByID(ElementID elementID, orvelle::Element*& element)
{
    auto* found = M().elements.Find(elementID);
    element = found ? found->element : nullptr;
    return found != nullptr;
}

// Destroys an element the map owned under this ID, so pointers got earlier from GetElementByID go
// stale. An unknown ID returns -1, adds nothing, and the element passed in is destroyed on return.
int32_t SetElementByID(ElementID elementID, std::unique_ptr<orvelle::Element> element)
{
    Maps& m = M();
    const int32_t index = m.elements.IndexOf(elementID);
    if (index >= 0)
        m.elements.At(static_cast<size_t>(index)).second = Owned(std::move(element));
    return index;
}

void AddStyleUID(UID uid, ElementID elementID) { M().styleUIDs.Add(elementID, uid); }

bool GetStyleUID(ElementID elementID, UID& uid)
{
    const UID* found = M().styleUIDs.Find(elementID);
    uid = found ? *found : kInvalidUID;
    return found != nullptr;
}

// Counts entries in the order added, repeated element IDs included, and so matches CountStyleUIDs.
bool GetNthStyleUID(int32_t index, UID& uid)
{
    Maps& m = M();
    if (index < 0 || static_cast<size_t>(index) >= m.styleUIDs.Size())
        return false;
    uid = m.styleUIDs.At(static_cast<size_t>(index)).second;
    return true;
}

int32_t CountStyleUIDs() { return static_cast<int32_t>(M().styleUIDs.Size()); }

void AddCharStyleText(UID style, const ZelString& text) { M().charStyleTexts.Add(style.Get(), text); }

// The text stays inside the map's vector, so the pointer holds only until the next
// AddCharStyleText or a reset.
bool GetCharStyleText(UID style, const ZelString*& text)
{
    text = M().charStyleTexts.Find(style.Get());
    return text != nullptr;
}

void AddParaStyleAttrs(UID style, std::unique_ptr<ParaAttrs> record)
{
    M().paraStyleAttrs.Add(style.Get(), std::move(record));
}

// The record is a separate allocation, so unlike the style texts its pointer survives later
// additions.
bool GetParaStyleAttrs(UID style, ParaAttrs*& record)
{
    auto* found = M().paraStyleAttrs.Find(style.Get());
    record = found ? found->get() : nullptr;
    return found != nullptr;
}

void AddIndexTopic(ElementID elementID, const IndexTopicRecord& record) { M().indexTopics.Add(elementID, record); }

bool GetIndexTopic(ElementID elementID, IndexTopicRecord& record)
{
    const IndexTopicRecord* found = M().indexTopics.Find(elementID);
    if (found)
        record = *found;
    return found != nullptr;
}

void PushInlinePosition(int32_t key, int32_t position) { M().inlinePositions[key].push_back(position); }

// Positions come back in the order they were pushed under the key: after 3 and 8 the calls give 3,
// 8 and then -1.
int32_t PopInlinePosition(int32_t key)
{
    Maps& m = M();
    const auto it = m.inlinePositions.find(key);
    if (it == m.inlinePositions.end() || it->second.empty())
        return -1;
    const int32_t position = it->second.front();
    it->second.pop_front();
    return position;
}

// A second UID for the same element is ignored.
void AddFrameUID(ElementID elementID, UID uid) { M().frameUIDs.try_emplace(elementID, uid); }

bool GetFrameUID(ElementID elementID, UID& uid)
{
    Maps& m = M();
    const auto it = m.frameUIDs.find(elementID);
    uid = it == m.frameUIDs.end() ? kInvalidUID : it->second;
    return it != m.frameUIDs.end();
}

// The database counts only with the first member of a key, when the list is made; later calls for
// that key do not use it.
void AddGroupMember(IDataBase* db, int32_t key, UID uid)
{
    Maps& m = M();
    // The size offered as the new list's position is right only because the list is appended
    // straight after.
    auto [it, added] = m.groupByKey.try_emplace(key, m.groups.size());
    if (added)
        m.groups.push_back({key, UIDList(db)});
    m.groups[it->second].members.Append(uid);
    // A count, not a flag, because the same UID can be appended to one list more than once.
    ++m.groupsOfUID[uid.Get()][it->second];
}

// The lists sit in a deque, so adding other keys leaves this pointer valid; a reset does not.
const UIDList* GetGroupMembers(int32_t key)
{
    Maps& m = M();
    const auto it = m.groupByKey.find(key);
    return it == m.groupByKey.end() ? nullptr : &m.groups[it->second].members;
}

bool ReplaceGroupMember(int32_t key, UID oldUID, UID newUID)
{
    Maps& m = M();
    const auto it = m.groupByKey.find(key);
    if (it == m.groupByKey.end())
        return false;
    UIDList& members = m.groups[it->second].members;
    const int32_t at = members.Location(oldUID);
    if (at < 0)
        return false;
    // The list is rebuilt from a changed copy, so the new UID takes the old one's place and the
    // order of members is kept.
    std::vector<UID> uids = members.UIDs();
    uids[size_t(at)] = newUID;
    members = UIDList(members.GetDataBase(), std::move(uids));
    auto held = m.groupsOfUID.find(oldUID.Get());
    if (held != m.groupsOfUID.end()) {
        // The old UID loses one holding in this list, and the list leaves its index only when none
        // remain.
        auto inList = held->second.find(it->second);
        if (inList != held->second.end() && --inList->second == 0)
            held->second.erase(inList);
        if (held->second.empty())
            m.groupsOfUID.erase(held);
    }
    ++m.groupsOfUID[newUID.Get()][it->second];
    return true;
}

// Works on one list per call, the earliest made that holds the UID. A UID held once each in lists
// 0 and 2 leaves list 0 on the first call and list 2 on the second.
void RemoveGroupMember(UID uid)
{
    Maps& m = M();
    const auto it = m.groupsOfUID.find(uid.Get());
    if (it == m.groupsOfUID.end())
        return;
    auto first = it->second.begin();
    m.groups[first->first].members.Remove(uid);
    if (--first->second == 0)
        it->second.erase(first);
    // Dropping the empty map keeps begin() above valid for every UID that is found.
    if (it->second.empty())
        m.groupsOfUID.erase(it);
}

// The indexes hold positions into the arrays, so both must be cleared together. Owned elements,
// attribute lists and records are destroyed here, and pointers handed out earlier go stale;
// borrowed elements are only forgotten.
void ResetConversionMaps()
{
    ResetSourceTextCaches();
    Maps& m = M();
    m.elementUIDs.clear();
    m.byElement.clear();
    m.byUID.clear();
    m.hjAttributes.Clear();
    m.elements.Clear();
    m.styleUIDs.Clear();
    m.charStyleTexts.Clear();
    m.paraStyleAttrs.Clear();
    m.indexTopics.Clear();
    m.inlinePositions.clear();
    m.frameUIDs.clear();
    m.groups.clear();
    m.groupByKey.clear();
    m.groupsOfUID.clear();
}

} // namespace quennet
