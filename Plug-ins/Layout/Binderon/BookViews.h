// The module's view of a book's panel, shared by the panel, its menu and
// the dialogs opened from them: the panel of a widget and its book, the
// document list and its selection, and the operations on the chosen rows.
#pragma once

#include "Platform/Public/IBooks.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <string>
#include <vector>

namespace binderon {

InterfacePtr<IApplication> Application();
IBookShelf* Shelf(); // one reference, or null
// The book open at a panel's path, or null (not reference-counted).
IBookModel* BookOfPath(const std::string& path);
// The book's panel a widget sits in (itself included), or null.
IControlView* PanelOf(IControlView* widget);
std::string PanelBookPath(IControlView* panel);
// The entry a row shows.
UIDRef RowEntry(IControlView* row);
IControlView* ListOfPanel(IControlView* panel);
// The list's selected rows in row order.
std::vector<int32_t> SelectedRowsOf(IControlView* list);

// The panel whose menu and controls are in use: the panel of the host's
// active book (every gesture on a panel makes its book the active one),
// one reference, or null.
IControlView* QueryFrontBookView();

// Closes the book, asking whether to save a modified one; its panel goes
// with it. False when the user cancelled (or the save failed): the book
// and its panel stay.
bool CloseBook(IBookModel* book);
// A book saved under another path: its panel follows it.
void BookPanelRenamed(const std::string& from, const std::string& to);

int32_t RemoveSelectedDocuments(IControlView* panel);
int32_t SynchronizeBook(IControlView* panel);
int32_t OutputBook(IControlView* panel, bool exportPDF);

// A modal dialog of this plug-in's view resource, one reference; null when
// the host cannot make it.
IDialog* CreateModalDialog(int32_t view);

// The Book Page Numbering Options dialog on the book (modal); nothing when
// the host cannot make it.
void OpenPageNumberingOptions(IBookModel* book);
// The Document Information dialog on the panel's first selected document
// (modal); nothing without a selection.
void ShowDocumentInformation(IControlView* panel);
// The Synchronize Options dialog over the panel's selected documents
// (modal); nothing when the panel's book is not open.
void OpenSyncOptionsDialog(IControlView* panel);

} // namespace binderon
