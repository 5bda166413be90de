// The hyperlinks as plug-ins see them: one face over the document's own
// hyperlink model (IIndexHyperlinks.h), never a second store. The
// document's workspace answers the list (IDocHyperlinkList 0x13501), each
// hyperlink, destination and source its own face, the text selection
// the hyperlink suite (0x1350f), and the workspaces whether hyperlinks are
// shown (0x13510). Every change is a command below: one undo step each,
// grouped by the caller's sequence, announced on the document's subject
// under kHyperlinksProtocol (the command's class as the change, the command
// as the changer) once done; undo and redo reach observers through the
// model-change protocol (0x110) like every command's.
#pragma once

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/WideString.h"
#include "Platform/Public/ZelString.h"

// The protocol of hyperlink changes on the document's subject.
constexpr ZelIID kHyperlinksProtocol{0x13501};

// IDocHyperlinkList (0x13501) on the document's workspace: its hyperlinks
// and destinations in the order they were made.
class IDocHyperlinkList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x13501};
    virtual int32_t GetHyperlinkCount() = 0;                              // 3
    virtual void GetNthHyperlink(UID* out, int32_t index) = 0;            // 4: kInvalidUID outside
    virtual int32_t GetDestinationCount() = 0;                            // 5
    virtual void GetNthDestination(UID* out, int32_t index) = 0;          // 6
    // 7, 8: the name made one no destination or source (7), no hyperlink
    // (8) has yet: " 1", " 2" ... appended; flag reserved (0).
    virtual void GetUniqueSourceName(WideString* name, int32_t flag) = 0;
    virtual void GetUniqueHyperlinkName(WideString* name, int32_t flag) = 0;
    // 9: whether a hyperlink can be followed to its destination: its
    // destination is known (all destinations are this document's here).
    virtual bool16 CanGoToDestination(bool16 hasDestination) = 0;

protected:
    ~IDocHyperlinkList() = default;
};

// IHyperlinkObject (0x13502) on a hyperlink.
class IHyperlinkObject : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x13502};
    virtual void GetName(ZelString* out) = 0;         // 3
    virtual UID GetSourceUID() = 0;                   // 4: kInvalidUID: none
    virtual UID GetDestinationUID() = 0;              // 5: kInvalidUID: none
    virtual bool16 IsHidden() = 0;                    // 6
    // 7: its destination information can be refreshed from another
    // document; never here (every destination is the document's own).
    virtual bool16 NeedsUpdate() = 0;
    // 8: the source's text selected in the front layout view (kFalse when
    // there is none to show).
    virtual bool16 GoToSource() = 0;
    // 9: a text anchor selected in the front view; a URL opened by the
    // system's opener when it is http, https, ftp or mailto without control
    // characters (anything else is refused, kFalse).
    virtual bool16 GoToDestination() = 0;
    // 10: the icon of its kind (resource of the host's plug-in 0x16401):
    // kURLIcon, kTextAnchorIcon, kNoDestinationIcon.
    virtual void GetIcon(int32_t* resourceID, int32_t* pluginID) = 0;
    enum : int32_t { kURLIcon = 3002, kTextAnchorIcon = 3003, kNoDestinationIcon = 3004, kIconPlugin = 0x16401 };

protected:
    ~IHyperlinkObject() = default;
};

// IHyperlinkDestObject (0x13503) on a destination.
class IHyperlinkDestObject : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x13503};
    virtual bool16 IsUnnamed() = 0;                   // 3: its name is empty
    virtual void GetName(ZelString* out) = 0;         // 4
    virtual void GetDescription(ZelString* out) = 0;  // 5: a URL's address; empty for an anchor
    // 6: its kind as the class that stands for it: kPageDestinationClass,
    // kTextAnchorDestinationClass or kURLDestinationClass.
    virtual ClassID GetDestinationClass() = 0;

protected:
    ~IHyperlinkDestObject() = default;
};

// The kinds of destination, as the classes the dialogs compare with.
constexpr ClassID kTextAnchorDestinationClass{0x13504};
constexpr ClassID kPageDestinationClass{0x13505};
constexpr ClassID kURLDestinationClass{0x13506};

// IHyperlinkPageDestData (0x1350e) on a destination: a page destination's
// page and zoom (kInvalidUID, kind 0 and factor 0 for another kind). Zoom
// kinds: 0 fixed at the factor (factor 0: the reader's zoom), 1 fit in
// window, 2 fit width, 3 fit height, 4 fit view, 6 fit visible.
class IHyperlinkPageDestData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1350e};
    virtual UID GetPageUID() = 0;          // 3
    virtual double GetZoomFactor() = 0;    // 4
    virtual int32_t GetZoomKind() = 0;     // 5

protected:
    ~IHyperlinkPageDestData() = default;
};

// IHyperlinkSourceObject (0x13504) on a source.
class IHyperlinkSourceObject : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x13504};
    virtual void GetName(ZelString* out) = 0;         // 3

protected:
    ~IHyperlinkSourceObject() = default;
};

// IHyperlinkSelectionSuite (0x1350f) on the text selection: a source is
// the selected range (not a caret).
class IHyperlinkSelectionSuite : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1350f};
    virtual bool16 CanCreateSource() = 0;                                  // 3: a range is selected
    virtual bool16 CanCreateTextAnchor() = 0;                              // 4: a range or a caret
    // 5: whether the source may be moved to the selected range: it exists
    // in the selection's document and the selection is a range.
    virtual bool16 CanReplaceSource(const UIDRef& source) = 0;
    // 6: a source over the selected range with the name; kInvalidUID when
    // none can be made. Changes the document: inside a command or sequence.
    virtual void CreateSource(UID* out, const WideString& name) = 0;
    // 7: nothing to refresh in this host (a source follows its text).
    virtual void UpdateSource(UID* out, const UIDRef& source, const WideString& name) = 0;
    // 8: the selected text (flag 0), at most 255 characters.
    virtual void ProposeAnchorName(WideString* text, int32_t flag) = 0;
    // 9: the hyperlinks whose sources overlap the selected text (for a
    // caret: contain it), in the document's order.
    virtual void GetHyperlinks(UIDList* out) = 0;
    // 10: a text anchor with the name at the start of the selection (a
    // caret or a range); kInvalidUID when none can be made there. Changes
    // the document: inside a command or sequence.
    virtual void CreateTextAnchor(UID* out, const WideString& name) = 0;
    // 11: whether the destination is a text anchor of the selection's
    // document that can move to the selection's start.
    virtual bool16 CanMoveTextAnchor(const UIDRef& destination) = 0;
    // 12: the text anchor moved to the selection's start and, with a name
    // that is not empty, renamed; kInvalidUID when it cannot move there.
    virtual void MoveTextAnchor(UID* out, const UIDRef& destination, const WideString& name) = 0;

protected:
    ~IHyperlinkSelectionSuite() = default;
};

// IHyperlinkShowPref (0x13510) on the session's and each document's
// workspace: whether hyperlinks are shown (kFalse until set).
class IHyperlinkShowPref : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x13510};
    virtual bool16 Get() = 0;                         // 3
    virtual void Set(bool16 shown) = 0;               // 4

protected:
    ~IHyperlinkShowPref() = default;
};

// IHyperlinkCmdData (0x13506) on the new-hyperlink (0x1350c) and
// change-hyperlinks (0x1350e) commands.
class IHyperlinkCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x13506};
    virtual void SetDestinationAndName(const UIDRef& destination, const WideString& name) = 0; // 3
    virtual void SetName(const WideString& name) = 0;                                           // 4
    virtual void SetDestination(const UIDRef& destination) = 0;                                 // 5
    virtual UIDRef GetDestination() = 0;                                                        // 6
    virtual WideString GetName() = 0;                                                           // 7
    virtual bool16 HasDestination() = 0;                                                        // 8: set by 3 or 5
    virtual bool16 HasName() = 0;                                                               // 9: set by 3 or 4

protected:
    ~IHyperlinkCmdData() = default;
};

// The name of a new destination (0x1350c on 0x13515): a string data of its
// own interface ID.
class IHyperlinkNameData : public IStringData {
public:
    static constexpr ZelIID kDefaultIID{0x1350c};

protected:
    ~IHyperlinkNameData() = default;
};

// The commands. Each runs on its item list's database.
// New hyperlink: item list the source; 0x13506 the destination (may be
// none) and name. Done, its item list is the new hyperlink.
constexpr ClassID kNewHyperlinkCmdBoss{0x1350c};
// Delete hyperlinks: the hyperlinks (their sources stay).
constexpr ClassID kDeleteHyperlinksCmdBoss{0x1350d};
// Change hyperlinks: the hyperlinks take the source of the UIDRef data
// (0x1004) when set, the destination and name of 0x13506 where set.
constexpr ClassID kChangeHyperlinksCmdBoss{0x1350e};
// Delete sources: the sources, which no hyperlink may still use.
constexpr ClassID kDeleteSourcesCmdBoss{0x13512};
// New URL destination: item list the document's workspace (or the
// document); 0x1350c the name (empty: unnamed), 0x1007 the URL. Done, its
// item list is the new destination.
constexpr ClassID kNewURLDestinationCmdBoss{0x13515};
// New page destination: item list the document's workspace (or the
// document); 0x1350c the name (empty: unnamed), UID data 0x1004 the page,
// int data 0x1002 the zoom kind, real data 0x1008 the zoom factor. Done,
// its item list is the new destination.
constexpr ClassID kNewPageDestinationCmdBoss{0x13514};
// Delete destinations: the destinations; hyperlinks to them keep no
// destination, in the same step.
constexpr ClassID kDeleteDestinationsCmdBoss{0x13517};
// Rename a destination: item list the destination, 0x1350c the name.
constexpr ClassID kRenameDestinationCmdBoss{0x13528};
// Change a page destination: item list the destination; the data of
// 0x13514 (a name that is not empty renames it).
constexpr ClassID kChangePageDestinationCmdBoss{0x13529};
// Change a URL destination: item list the destination; 0x1350c a name (not
// empty: renames it), 0x1007 the URL (not empty: replaces it).
constexpr ClassID kChangeURLDestinationCmdBoss{0x1352a};
// Show or hide hyperlinks: bool data 0x1003 the new value; item list the
// document, or none (an invalid reference) for the session's preference.
constexpr ClassID kShowHideHyperlinksCmdBoss{0x1352c};
// Update hyperlinks: their destination information refreshed (nothing
// needs it here; the step is kept for the callers).
constexpr ClassID kUpdateHyperlinksCmdBoss{0x13539};
