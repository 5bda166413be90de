// What each element of the file being converted became, for the elements
// after it that name it by ID. Every map keeps all its entries in the order
// added and answers the first match, as the parallel arrays it stands in for
// did, but finds it through a hash index: a look-up costs the same at 10^6
// entries as at 10. The maps are conversion-wide and emptied together
// (ResetConversionMaps), the frame UIDs with the rest, so no file's IDs reach
// the next file's objects. What a map owns (attribute lists, texts, records,
// elements, member lists) it deletes once, when emptied or replaced.
#pragma once

#include "Plug-ins/Filters/Quennet/attributes/ParaAttrs.h"

#include "Platform/Orvelle/Element.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quennet {

using ElementID = uint32_t;

// An index topic's levels (text and sort key each), copied whole.
struct IndexTopicRecord {
    struct Entry {
        ZelString text;
        ZelString sortAs;
        bool operator==(const Entry&) const = default;
    };
    int16_t count = 0;
    std::vector<Entry> entries;
    bool operator==(const IndexTopicRecord&) const = default;
};

// Element UIDs: both ways, duplicates kept, the first answering.
void AddElementUID(UID uid, ElementID elementID);
bool GetUIDForElement(ElementID elementID, UID& uid);
bool GetElementForUID(UID uid, ElementID& elementID);
// The first entry holding the old UID takes the new one.
void ReplaceElementUID(UID oldUID, UID newUID);

// The map owns the list.
void AddHJStyleAttributes(ElementID elementID, std::unique_ptr<AttributeBossList> list);
// The list stays the map's; null when absent.
bool GetHJStyleAttributes(ElementID elementID, AttributeBossList*& list);

// Elements kept by ID (fills, strokes, unsupported elements): the map owns
// them and frees each once.
void AddElementByID(ElementID elementID, std::unique_ptr<orvelle::Element> element);
// An element the map refers to but never frees: one of the element tree
// being walked. Valid while that tree lives: whoever frees the tree empties
// the maps first.
void AddBorrowedElementByID(ElementID elementID, orvelle::Element* element);
bool GetElementByID(ElementID elementID, orvelle::Element*& element);
// Replaces the first entry's element of a known ID (freeing the old one when
// the map owned it); its index, or -1 (the element is then freed) for an
// unknown ID.
int32_t SetElementByID(ElementID elementID, std::unique_ptr<orvelle::Element> element);

void AddStyleUID(UID uid, ElementID elementID);
// kInvalidUID when absent.
bool GetStyleUID(ElementID elementID, UID& uid);
bool GetNthStyleUID(int32_t index, UID& uid);
int32_t CountStyleUIDs();

void AddCharStyleText(UID style, const ZelString& text);
bool GetCharStyleText(UID style, const ZelString*& text);

void AddParaStyleAttrs(UID style, std::unique_ptr<ParaAttrs> record);
bool GetParaStyleAttrs(UID style, ParaAttrs*& record);

void AddIndexTopic(ElementID elementID, const IndexTopicRecord& record);
bool GetIndexTopic(ElementID elementID, IndexTopicRecord& record);

// A queue of text positions per story key.
void PushInlinePosition(int32_t key, int32_t position);
// The oldest position of the key, removed; -1 for an unknown key or an
// empty queue.
int32_t PopInlinePosition(int32_t key);

// Only an ID's first registration counts.
void AddFrameUID(ElementID elementID, UID uid);
bool GetFrameUID(ElementID elementID, UID& uid);

// Member lists per group key, each in the database of its first member.
void AddGroupMember(IDataBase* db, int32_t key, UID uid);
// The key's list (the map's); null for an unknown key.
const UIDList* GetGroupMembers(int32_t key);
// Out of the first list that holds the UID.
void RemoveGroupMember(UID uid);
// In the key's list, the first entry holding the old UID takes the new one;
// false (nothing changed) when the list has no such entry.
bool ReplaceGroupMember(int32_t key, UID oldUID, UID newUID);

// Empties every map, the source-text translators and scripts by font name
// too.
void ResetConversionMaps();

} // namespace quennet
