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

protected:
    ~IDocumentLayer() = default;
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
// with the document's top layer active; the active layer is the view's,
// not stored.
class ILayoutControlData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x80c};
    virtual UIDRef GetDocument() = 0; // 3: the document's root
    virtual UIDRef GetSpread() = 0;   // 4: the spread shown
    // 5: the active layer, one reference; null when it is none of the
    // document's (a view of no document, or a layer set that is not there).
    virtual IDocumentLayer* QueryActiveLayer() = 0;
    virtual void SetActiveLayer(UID layer) = 0; // 6: kInvalidUID for none
    // 7: the active layer's part on the shown spread, where a new item
    // goes; an empty reference without an active layer.
    virtual UIDRef GetActiveSpreadLayer() = 0;

protected:
    ~ILayoutControlData() = default;
};
