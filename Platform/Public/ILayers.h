// A document's layers: the ordered list of its layers (0x301 on the
// document), each layer's name and its show and lock flags (0x302), the
// part of a layer on each spread (0x303), the active layer of a layout view
// (0x80c), and the commands that add a layer (0x304), lock or unlock
// layers (0x307), show or hide them (0x308) and delete them (0x30b).
//
// Every document has at least one layer. The first (index 0, the
// bottom-most) is the document's own: its UID is the document's root, and
// its part on a spread is the spread itself, so the page items directly
// under a spread lie on it and a document made before it had layers reads
// with that one layer and keeps its bytes. Layers added later are objects
// of class 0x7f601, each with a spread layer (class 0x7f602, a child of the
// spread that holds the layer's page items) on every spread.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelString.h"

constexpr ClassID kDocumentLayerBoss{0x7f601};
constexpr ClassID kSpreadLayerBoss{0x7f602};
// Item list: the new layer. IUIDData 0x1004: the document (its root);
// IStringData 0x1007: the name, empty for the next free "Layer N".
constexpr ClassID kNewLayerCmdBoss{0x304};
// Item list: the layers; IBoolData 0x1003: locked (0x307) or shown (0x308).
constexpr ClassID kLockLayerCmdBoss{0x307};
constexpr ClassID kShowLayerCmdBoss{0x308};
// "Delete Layer": the layers of the item list go, each with its part on
// every spread and what lies on it (the page items through the host's
// delete 0xf03, inside the step). The first layer, the document's own,
// cannot go: a list that names it, or anything but the document's layers,
// fails and changes nothing. Announced on the document's subject under the
// layer list's protocol 0x301, before (not done) and after (done).
constexpr ClassID kDeleteLayerCmdBoss{0x30b};
// Item list: the layer to move (empty in a group: the layer the command
// before it made); IUIDData 0x1004: the layer it goes directly under in the
// palette's top-down order, or none for the top. The first layer stays
// first. Announced under 0x301.
constexpr ClassID kMoveLayerCmdBoss{0x305};
// Item list: the layer (empty in a group: the one the command before it
// made); IObjectData 0x1018: the layout view whose active layer it becomes
// (none: the front view's); IBoolData 0x1003: whether a palette's selection
// should follow (passed through). After Do, IUIDData 0x1004 holds the layer
// that was active. The active layer is the view's, not stored: the command
// puts it back itself on undo and forward on redo. Announced under 0x301.
constexpr ClassID kSetActiveLayerCmdBoss{0x306};
// Item list: the layers; IStringData 0x1007: the name (not empty).
constexpr ClassID kSetLayerNameCmdBoss{0x309};
// Item list: the layers; IIntData 0x1002: the colour, an index of the
// interface colours (0 or more).
constexpr ClassID kSetLayerColorCmdBoss{0x30c};
// Item list: the layers; IBoolData 0x1003: guides shown (0x30d) or locked (0x30e).
constexpr ClassID kShowLayerGuidesCmdBoss{0x30d};
constexpr ClassID kLockLayerGuidesCmdBoss{0x30e};
// Item list: the target layer, then the layer merged into it: the
// source's page items move onto the target's part of each spread, after
// the target's own, in their order; the source stays (empty). Announced
// under 0x301.
constexpr ClassID kMergeLayerCmdBoss{0x313};
// Item list: the source layer; IStringData 0x1007: the copy's name (empty:
// the source's unique copy name). The copy goes to the top with the source's
// flags and colour and a copy of each of its page items on its part of every
// spread; the item list then names the copy. Announced under 0x301.
constexpr ClassID kDuplicateLayerCmdBoss{0x317};
// A group of commands run as one (ICommandListData 0x100f; IStringData
// 0x1007, when set, names the step): each runs in order, a command without
// an item list first gets the one of the command before it, and the first
// failure fails the group (and puts back what the others did). Afterwards
// the group's item list is that of its first command, or, when it holds
// groups, their item lists one after the other.
constexpr ClassID kCommandGroupBoss{0x1018};
// Bits of what a layer holds (ILayerQueries slot 3).
enum : int32_t { kLayerHoldsItems = 1, kLayerHoldsGuides = 2 };
// The filters of ILayerQueries::CountLayers: each must be set (1), must be
// clear (0) or either (kAnyLayerState); in the order locked, visible, guides
// locked, guides visible, listed, deletable and one more, always either.
constexpr int32_t kAnyLayerState = -32767;
struct LayerFilters {
    int32_t locked = kAnyLayerState, visible = kAnyLayerState, guidesLocked = kAnyLayerState,
            guidesVisible = kAnyLayerState, listed = kAnyLayerState, deletable = kAnyLayerState,
            reserved = kAnyLayerState;
};

class IDocumentLayer;

// The document's layers, bottom-most first (on the document boss).
class ILayerList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x301};
    virtual int32_t CountLayers() = 0;            // 3: at least 1
    virtual UID GetNthLayer(int32_t n) = 0;       // 4: kInvalidUID outside
    virtual int32_t GetLayerIndex(UID layer) = 0; // 5: -1 for none of the document's
    // 6: the layer's part on the spread (the spread itself for the first
    // layer); kInvalidUID when either is not the document's.
    virtual UID GetSpreadLayer(UID spread, UID layer) = 0;
    // 7: adds a layer object at the top (inside the running command): the
    // caller has made it; its spread layers are made on every spread.
    virtual void AddLayer(UID layer) = 0;
    // 8: takes a layer above the first out of the list (inside the running
    // command) and deletes it with its parts, which must hold nothing by
    // then; false, changing nothing, for the first layer, one not the
    // document's or a part that still holds items.
    virtual bool16 RemoveLayer(UID layer) = 0;
    // 9: moves a layer above the first to index `to` (1 to count - 1; the
    // others move up or down by one) with its parts on every spread (inside
    // the running command); false, changing nothing, outside those.
    virtual bool16 MoveLayer(UID layer, int32_t to) = 0;
    // 10: a name no layer has: for a copy (copy set) "<name> copy", then
    // "<name> copy 2", ...; else `name` when free, or, for an empty name,
    // the first free "Layer N".
    virtual ZelString GetUniqueLayerName(const ZelString& name, bool16 copy) = 0;
    // 11: the colour a new layer gets: the interface colours in turn.
    virtual int32_t GetNextLayerColor() = 0;

protected:
    ~ILayerList() = default;
};

// A layer of the document (on the document boss for the first layer, on
// class 0x7f601 for the others). Setters are for commands: 0x307 and 0x308
// change the flags as a step.
class IDocumentLayer : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x302};
    virtual void GetName(ZelString* name) = 0;       // 3
    virtual void SetName(const ZelString& name) = 0; // 4
    virtual bool16 IsLocked() = 0;                   // 5: its items cannot be changed or added to
    virtual void SetLocked(bool16 locked) = 0;       // 6
    virtual bool16 IsVisible() = 0;                  // 7: shown (drawn)
    virtual void SetVisible(bool16 visible) = 0;     // 8
    // 9-18: the ruler guides' flags, the colour of the layer's selection
    // marks (an index of the interface colours), and whether the palette
    // lists the layer and may delete it. A new layer's: guides shown and
    // unlocked, listed, deletable, the list's next colour. The first layer
    // is never deletable (the document's own).
    virtual bool16 IsGuideLocked() = 0;                // 9
    virtual void SetGuideLocked(bool16 locked) = 0;    // 10
    virtual bool16 IsGuideVisible() = 0;               // 11
    virtual void SetGuideVisible(bool16 visible) = 0;  // 12
    virtual int32_t GetColor() = 0;                    // 13
    virtual void SetColor(int32_t color) = 0;          // 14
    virtual bool16 IsListed() = 0;                     // 15
    virtual void SetListed(bool16 listed) = 0;         // 16
    virtual bool16 IsDeletable() = 0;                  // 17
    virtual void SetDeletable(bool16 deletable) = 0;   // 18

protected:
    ~IDocumentLayer() = default;
};

// Questions about layers (0x30c, on the utilities boss: Utils<ILayerQueries>).
class ILayerQueries : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x30c};
    // 3: what the layer holds on any spread: kLayerHoldsItems (guides are
    // not modelled, so kLayerHoldsGuides never shows); 0 nothing or no layer.
    virtual int32_t GetLayerContents(const UIDRef& layer) = 0;
    // 4: the number of the document's layers matching every filter.
    virtual int32_t CountLayers(const UIDRef& document, const LayerFilters& filters) = 0;
    // 5, 6: whether a listed layer is hidden (locked); *count (when given)
    // gets how many are.
    virtual bool16 AnyHiddenLayers(const UIDRef& document, int32_t* count) = 0;
    virtual bool16 AnyLockedLayers(const UIDRef& document, int32_t* count) = 0;
    // 7: the spread layer (ISpreadLayer) a page item lies in; kInvalidUID
    // for what is not on a spread.
    virtual UID GetSpreadLayerOf(const UIDRef& item) = 0;

protected:
    ~ILayerQueries() = default;
};

// A layer's part on one spread (on the spread for the first layer, on class
// 0x7f602 for the others).
class ISpreadLayer : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x303};
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual UID GetDocLayerUID() = 0; // 5: the document layer it belongs to
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    // 9: kFalse for the part that holds page items (the only one there is:
    // guides have no part of their own).
    virtual bool16 IsGuideLayer() = 0;

protected:
    ~ISpreadLayer() = default;
};

// What a layout view shows (on the view boss, 0x80c): its document and
// spread, and its active layer, where new page items go. A view starts
// with the document's top layer active, and goes back to it when the layer
// set has gone; the active layer is the view's, not stored.
class ILayoutControlData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x80c};
    virtual UIDRef GetDocument() = 0; // 3: the document's root
    virtual UIDRef GetSpread() = 0;   // 4: the spread shown
    // 5: the active layer, one reference; null for a view of no document
    // or after SetActiveLayer(kInvalidUID).
    virtual IDocumentLayer* QueryActiveLayer() = 0;
    virtual void SetActiveLayer(UID layer) = 0; // 6: kInvalidUID for none
    // 7: the active layer's part on the shown spread, where a new item
    // goes; an empty reference without an active layer.
    virtual UIDRef GetActiveSpreadLayer() = 0;

protected:
    ~ILayoutControlData() = default;
};
