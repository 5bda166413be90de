// What the "Hyperlinks" palette's parts share: the front document and its
// hyperlinks, the palette with its list and selected rows, the text
// selection's hyperlink suite, the sort mode, and the operations a menu
// action, a button and a row run alike. Every change goes through the
// host's hyperlink commands, one user action one undo step.
#pragma once

#include "Plug-ins/Layout/Threadbeam/ThreadbeamIDs.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IHyperlinkModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/ListWidgets.h"

#include <vector>

namespace threadbeam {

using vistrel::IIconSuiteData;
using vistrel::IListBoxController;
using vistrel::ITip;

// The sort-mode preference (IID_IHYPERLINKSORTPREF, on the session's
// workspace): a signed value, 0..2 when valid.
class IHyperlinkSortPref : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IHYPERLINKSORTPREF;
    virtual int32_t Get() = 0; // 3
    virtual void Set(int32_t mode) = 0; // 4

protected:
    ~IHyperlinkSortPref() = default;
};

// The front document's root, or an empty reference.
UIDRef FrontDocument();
bool HasFrontView();
// A document's hyperlink list (on its workspace), or null.
InterfacePtr<IDocHyperlinkList> HyperlinksOf(IDataBase* db);
InterfacePtr<IHyperlinkObject> Hyperlink(const UIDRef& ref);
bool IsOptionAltKeyPressed();
// A key's text in the plug-in's language.
ZelString Translated(const char* key);

// The palette shown, one reference, or null; its rows follow the front
// document first.
IControlView* QueryPalettePanel();
// The palette's list box (no reference), or null.
IControlView* ListBoxOf(IControlView* palette);
// The document the palette shows (its UID data), or null.
IDataBase* ShownDataBase(IControlView* palette);
// The hyperlinks of the selected rows, in row order, on the shown
// document's database; the count (0 without a palette).
int32_t GetSelectedHyperlinks(UIDList* out, IControlView* palette);
// The hyperlinks whose sources lie in the text selection (empty without one).
void GetSelectionHyperlinks(UIDList* out);
InterfacePtr<IHyperlinkSelectionSuite> SelectionSuite();
bool SelectionCanBeSource();
bool SelectionCanBeAnchor();

// The stored sort mode as it stands, and the command that sets it (the
// value modulo 3); the command's error code.
int32_t GetSortMode();
int32_t SetSortMode(int32_t mode);
// The document's hyperlinks in the mode's order (hidden ones are left to
// the caller); any other mode resets the stored one to 0 and answers none.
std::vector<UID> CollectSortedHyperlinks(int32_t mode, IDataBase* db);

// The actions' operations. Delete asks first when confirm is set ("Yes"
// deletes); the error code of the last command, 0 when nothing ran.
int32_t DeleteSelectedHyperlinks(bool confirm, IControlView* palette);
bool CanResetSourceTo(const UIDRef& hyperlink);
void ResetHyperlinkSource(const UIDRef& hyperlink);
void NewHyperlinkFromURL();
// A new URL destination of the document (an empty name: unnamed), or
// kInvalidUID when the command fails.
UID NewURLDestination(IDataBase* db, const ZelString& name, const ZelString& url);

// The New Hyperlink dialog (mode kNewHyperlinkActionID, an empty list of
// the document's database) or Hyperlink Options (kHyperlinkOptionsActionID,
// the hyperlinks to edit); OK is one undo step.
void OpenHyperlinkDialog(ActionID mode, const UIDList& hyperlinks);
// Fills a destination drop-down with the document's named destinations
// and the placeholders ("[None]" when addNone, "[Unnamed]" when
// addUnnamed), keeps choices index for index with the items (kInvalidUID
// for a placeholder) and selects as the mode asks: item 0 in new mode (or
// "[Unnamed]" when the document offers nothing else); in options mode the
// edited hyperlinks' common destination, "[None]" when they have none,
// "[Unnamed]" (standing for it) when it is an unnamed one, nothing when
// they differ.
void FillDestinationDropDown(IControlView* dropDown, IUIDListData* choices, const UIDRef& document, ActionID mode,
                             const UIDList& edited, bool addNone, bool addUnnamed);

// A list of references into any documents (IID_IDOCUMENTCHOICES and
// IID_IOPENEDDOCUMENTS on the hyperlink dialog).
class IUIDRefListData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IDOCUMENTCHOICES;
    virtual const std::vector<UIDRef>& Get() = 0;  // 3
    virtual void Set(std::vector<UIDRef> refs) = 0; // 4

protected:
    ~IUIDRefListData() = default;
};

// Closes every document the dialog opened only to offer its destinations
// (its IID_IOPENEDDOCUMENTS), then empties that list.
void CloseDialogDocuments(IZelUnknown* dialog);

// The destination dialogs for the document: New Hyperlink Destination
// (OK makes one destination, one step) and Hyperlink Destination Options
// (its edits and deletions one step, kept by OK, put back by Cancel).
void OpenNewDestinationDialog(const UIDRef& document);
void OpenDestinationOptionsDialog(const UIDRef& document);
// The options dialog's Destination drop-down: the document's named
// destinations, or "[None]" alone.
void FillOptionsDestinations(IZelUnknown* dialog, IDataBase* db);

// Shows the palette (made the first time), one reference, or null.
IControlView* ShowHyperlinksPalette();
// The row size: small rows 12 units high, large 19; switching makes the
// rows again and keeps the selected indexes.
void SetSmallRows(IControlView* palette, bool small);
bool HasSmallRows(IControlView* palette);
// The palette's size control: steps the sort mode (0 -> 1 -> 2 -> 0) with
// Alt/Option held, else switches the row size.
void RotateDetailLevel(IControlView* palette);

} // namespace threadbeam
